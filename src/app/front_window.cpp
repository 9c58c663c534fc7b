/*
 * Keeps track of the program's window the user had last and brings it forward on request. The
 * constructor follows the application's focus-window changes through remember(), which keeps only
 * non-null windows in a guarded pointer. front() tries the active modal widget first, then that
 * remembered window if it still has an on-screen top-level widget, then the registry's loaded
 * forms from last to first. raise() acts on front()'s choice.
 */
#include "app/front_window.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include "store/log.h"
#include "ui/form.h"
#include "ui/form_registry.h"

namespace mantivo {
namespace {

bool on_screen(const QWidget* widget) {
    return widget && widget->isWindow() && widget->isVisible();
}

// The top-level widget of a window of the program, if it has one on screen.
QWidget* widget_of(const QWindow* window) {
    if (!window) {
        return nullptr;
    }
    // The first widget whose handle matches decides: a hidden one yields nullptr instead of the
    // search going on.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window) {
            return on_screen(widget) ? widget : nullptr;
        }
    }
    return nullptr;
}

}  // namespace

FrontWindow::FrontWindow(const ui::FormRegistry& forms, QObject* parent)
    : QObject(parent), forms_(forms) {
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &FrontWindow::remember);
    // The signal reports only later changes, so the window focused now is recorded at once.
    remember(QGuiApplication::focusWindow());
}

void FrontWindow::remember(QWindow* window) {
    // Losing the focus to another program leaves the last window as it was.
    if (window) {
        last_active_ = window;
    }
}

QWidget* FrontWindow::front() const {
    if (QWidget* modal = QApplication::activeModalWidget(); on_screen(modal)) {
        return modal;
    }
    if (QWidget* last = widget_of(last_active_)) {
        return last;
    }
    const QList<ui::Form*> loaded = forms_.loaded();
    for (auto it = loaded.crbegin(); it != loaded.crend(); ++it) {
        if (on_screen(*it)) {
            return *it;
        }
    }
    return nullptr;
}

bool FrontWindow::raise() {
    QWidget* window = front();
    if (!window) {
        return false;
    }
    if (window->isMinimized()) {
        // Clears only the minimised bit, so a maximised or full-screen state survives the restore.
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
    }
    window->raise();
    window->activateWindow();
    const QString name = window->objectName().isEmpty()
                             ? QString::fromLatin1(window->metaObject()->className())
                             : window->objectName();
    qCInfo(lcMantivo).noquote() << "A second start on this data folder: brought" << name
                                << "to the front";
    return true;
}

}  // namespace mantivo
