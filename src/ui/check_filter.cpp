#include "ui/check_filter.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QWindow>

#include "ui/form.h"
#include "ui/grid.h"

namespace mantivo::ui {
namespace {

bool is_move_key(int key) {
    return key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_PageDown ||
           key == Qt::Key_PageUp || key == Qt::Key_Home || key == Qt::Key_End;
}

}  // namespace

void CheckFilter::install() {
    // One filter per application: it is the application's child and goes with
    // it, and the guard then lets a later application get a filter of its own.
    static QPointer<CheckFilter> filter;
    if (!filter && qApp) {
        filter = new CheckFilter;
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
    }
}

bool CheckFilter::focused_checked_box(Form*& form, QLineEdit*& box) {
    box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!box) {
        return false;
    }
    form = qobject_cast<Form*>(box->window());
    return form && form->has_check(box);
}

QWidget* CheckFilter::focus_target_at(QWidget* child) {
    // The widget that a click on child gives the focus to: child or the
    // nearest ancestor that takes focus by clicking, through focus proxies.
    for (QWidget* w = child; w; w = w->parentWidget()) {
        QWidget* target = w;
        while (target->focusProxy()) {
            target = target->focusProxy();
        }
        if (target->isEnabled() && (target->focusPolicy() & Qt::ClickFocus)) {
            return target;
        }
        if (w->isWindow()) {
            break;
        }
    }
    return nullptr;
}

QWidget* CheckFilter::next_tab_target(QWidget* from, bool forward) {
    QWidget* w = from;
    do {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (w->window() == from->window() && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
            return w;
        }
    } while (w != from);
    return nullptr;
}

bool CheckFilter::leaves_box_for(QLineEdit* box, QWidget* target) {
    return target && target != box && target->window() == box->window() &&
           Form::causes_checks(target);
}

bool CheckFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // Seen while still addressed to the window, before any widget.
            auto* window = qobject_cast<QWindow*>(watched);
            if (!window) {
                break;
            }
            Form* form = nullptr;
            QLineEdit* box = nullptr;
            if (!focused_checked_box(form, box) || box->window()->windowHandle() != window) {
                break;
            }
            const auto* mouse = static_cast<QMouseEvent*>(event);
            QWidget* top = box->window();
            QWidget* child = top->childAt(mouse->position().toPoint());
            QWidget* target = focus_target_at(child ? child : top);
            if (leaves_box_for(box, target) && !form->run_check(box)) {
                return true;
            }
            break;
        }
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            auto* receiver = qobject_cast<QWidget*>(watched);
            if (!receiver || QApplication::activePopupWidget()) {
                break;
            }
            auto* form = qobject_cast<Form*>(receiver->window());
            if (!form || receiver != QApplication::focusWidget()) {
                break;
            }
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            const bool escape = key->key() == Qt::Key_Escape;
            const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            // Enter on a focused push button presses that button, as in every
            // Windows dialog; anywhere else (a box, an option button, a check
            // box, a list) it presses the window's default button.
            if (enter && plain) {
                if (auto* push = qobject_cast<QPushButton*>(receiver)) {
                    if (push->isEnabled()) {
                        push->click();
                    }
                    return true;
                }
                if (form->default_button() && !qobject_cast<QTextEdit*>(receiver) &&
                    !qobject_cast<QPlainTextEdit*>(receiver)) {
                    if (form->default_button()->isEnabled()) {
                        form->default_button()->click();
                    }
                    return true;
                }
            }
            // The first arrow key in a list with nothing selected marks the
            // first line (the view's own handling would move on from the line
            // it made current on getting the focus), so what is shown as
            // selected is always what the buttons act on. A grid's buttons act
            // on row 1 until another is chosen: its arrows move from there.
            if (auto* view = qobject_cast<QAbstractItemView*>(receiver);
                view && !qobject_cast<Grid*>(view) && is_move_key(key->key()) && view->model() &&
                view->selectionModel() && view->model()->rowCount() > 0 &&
                !view->selectionModel()->hasSelection()) {
                view->setCurrentIndex(view->model()->index(0, 0));
                view->selectionModel()->select(view->currentIndex(),
                                               QItemSelectionModel::ClearAndSelect);
                return true;
            }
            if (escape && plain && form->cancel_button()) {
                if (form->cancel_button()->isEnabled()) {
                    form->cancel_button()->click();
                }
                return true;
            }
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                Form* box_form = nullptr;
                QLineEdit* box = nullptr;
                if (focused_checked_box(box_form, box) && box == receiver) {
                    const bool forward =
                        key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
                    if (leaves_box_for(box, next_tab_target(box, forward)) &&
                        !box_form->run_check(box)) {
                        return true;
                    }
                }
            }
            break;
        }
        case QEvent::Shortcut: {
            // Alt+letter moves the focus to the control it names.
            auto* target = qobject_cast<QWidget*>(watched);
            Form* form = nullptr;
            QLineEdit* box = nullptr;
            if (target && focused_checked_box(form, box) && leaves_box_for(box, target) &&
                !form->run_check(box)) {
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace mantivo::ui
