/*
 * Base window behaviour: layout before showing, per-box checks, default and cancel buttons, frame
 * flags and centring. A user close is ignored and passed to query_unload; on consent the
 * registry's unload marks the form unloading, so the close it then calls passes. A failing check
 * or refuse returns the focus to the box with all its text selected.
 */
#include "ui/form.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "ui/form_registry.h"
#include "ui/message_box.h"
#include "ui/twips.h"
#include "ui/window_memory.h"

namespace mantivo::ui {
namespace {
// Dynamic property name under which set_causes_checks stores its flag on a control.
const char* const kCausesChecks = "mantivoCausesChecks";

// Activates child layouts before the parent's, recursing into child widgets but not into separate
// top-level windows, so inner sizes are settled first.
void activate_layouts(QWidget* widget) {
    for (QObject* child : widget->children()) {
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) {
            activate_layouts(w);
        }
    }
    if (QLayout* layout = widget->layout()) {
        layout->activate();
    }
}

}  // namespace

Form::Form(AppContext& context, FormRegistry& registry, const QString& name)
    : QWidget(nullptr), context_(context), registry_(registry) {
    setObjectName(name);
    // Closing must not delete the form; the registry deletes it later through deleteLater after
    // unloading.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

Form::~Form() = default;

void Form::show_form() {
    lay_out();
    show();
    map_backing_store(this);
    raise();
    activateWindow();
}

void Form::lay_out() {
    // A button asks for a new layout when its posted polish request arrives.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
    ensurePolished();
    activate_layouts(this);
}

void Form::unload() {
    registry_.unload(this);
}

void Form::set_check(QLineEdit* box, std::function<bool()> check) {
    checks_.insert(box, std::move(check));
}

bool Form::has_check(QWidget* box) const {
    return checks_.contains(box);
}

bool Form::run_check(QLineEdit* box) {
    const auto it = checks_.constFind(box);
    // A box without a check passes, as does one whose check returns true.
    if (it == checks_.constEnd() || (*it)()) {
        return true;
    }
    keep_focus_in(box);
    return false;
}

bool Form::refuse(QLineEdit* box, const QString& message) {
    MessageBoxes::warning(this, message);
    keep_focus_in(box);
    return false;
}

void Form::keep_focus_in(QLineEdit* box) {
    // The selection is repeated once the event that moved the focus is over,
    // because the line edit's own focus handling may undo it.
    QPointer<QLineEdit> guard(box);
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    // Guarded so the delayed selection does nothing if the box has been destroyed in between.
    QTimer::singleShot(0, box, [guard] {
        if (guard) {
            guard->selectAll();
        }
    });
}

void Form::set_causes_checks(QWidget* control, bool causes) {
    control->setProperty(kCausesChecks, causes);
}

bool Form::causes_checks(const QWidget* control) {
    const QVariant v = control->property(kCausesChecks);
    // Controls never marked cause checks; only an explicit false stops them.
    return !v.isValid() || v.toBool();
}

void Form::set_default_button(QAbstractButton* button) {
    default_button_ = button;
    if (auto* push = qobject_cast<QPushButton*>(button)) {
        push->setDefault(true);
    }
}

void Form::set_cancel_button(QAbstractButton* button) {
    cancel_button_ = button;
}

void Form::set_border(Border border, bool minimise_button) {
    Qt::WindowFlags flags = (border == Border::FixedTool ? Qt::Tool : Qt::Window) |
                            Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (minimise_button) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    // Fixed and FixedTool both get the fixed-size hint; only Resizable leaves it off.
    if (border != Border::Resizable) {
        flags |= Qt::MSWindowsFixedSizeDialogHint;
    }
    setWindowFlags(flags);
}

void Form::set_size_twips(int width, int height, bool fixed) {
    const QSize size = twips_size(width, height);
    if (fixed) {
        setFixedSize(size);
    } else {
        resize(size);
    }
    center_on_screen();
}

void Form::center_on_screen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const QRect area = screen->availableGeometry();
    // Example: a 400x300 window on a 1920x1040 available area at the origin, whose QRect centre is
    // 959,519, moves to 759,369.
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void Form::closeEvent(QCloseEvent* event) {
    // Set by the registry's unload before it calls close, so a close by the program is never
    // queried.
    if (unloading_) {
        event->accept();
        return;
    }
    // A close by the user: the closing query may refuse it.
    event->ignore();
    if (query_unload(CloseReason::User)) {
        unload();
    }
}

bool Form::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        // The registry runs first, so a previously active close-on-deactivate form may unload
        // before on_activate.
        registry_.form_activated(this);
        on_activate();
    }
    return QWidget::event(event);
}

}  // namespace mantivo::ui
