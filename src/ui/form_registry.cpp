#include "ui/form_registry.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>

#include "ui/check_filter.h"

namespace mantivo::ui {

FormRegistry::FormRegistry(AppContext& context) : context_(context) { CheckFilter::install(); }

FormRegistry::~FormRegistry() {
    for (const QPointer<Form>& form : forms_) {
        if (form) {
            form->unloading_ = true;
            delete form.data();
        }
    }
}

void FormRegistry::register_form(Form* form) { forms_.append(form); }

QList<Form*> FormRegistry::loaded() const {
    QList<Form*> list;
    for (const QPointer<Form>& form : forms_) {
        if (form && !form->is_unloading()) {
            list.append(form);
        }
    }
    return list;
}

bool FormRegistry::vehicle_in_use() const {
    const QList<Form*> list = loaded();
    return std::any_of(list.begin(), list.end(), [](const Form* f) { return f->holds_vehicle(); });
}

void FormRegistry::unload(Form* form) {
    if (!form || form->unloading_ || !forms_.contains(form)) {
        return;
    }
    form->unloading_ = true;
    form->on_unload();
    forms_.removeAll(form);
    form->close();  // passes: the form is unloading
    form->hide();
    form->deleteLater();
    schedule_last_window_check();
}

void FormRegistry::unload_all_except(Form* keep) {
    const QList<Form*> list = loaded();
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        if (*it != keep) {
            (*it)->unload();
        }
    }
}

void FormRegistry::form_activated(Form* active) {
    // Deactivate: the form that was active before closes when it is one of
    // those that close as soon as another form of the program becomes active.
    // A message box is not a form, so a box a form shows itself never closes it.
    QPointer<Form> previous = last_active_;
    last_active_ = active;
    if (previous && previous != active && !previous->is_unloading() &&
        previous->close_on_deactivate()) {
        previous->on_deactivate();
        previous->unload();
    }
}

void FormRegistry::schedule_last_window_check() {
    if (!quit_when_last_closed_ || check_scheduled_) {
        return;
    }
    check_scheduled_ = true;
    // Checked once the current event is over, so that a handler that unloads
    // one window and shows the next does not end the program in between.
    QTimer::singleShot(0, this, [this] {
        check_scheduled_ = false;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible()) {
                return;
            }
        }
        emit no_window_left();
    });
}

}  // namespace mantivo::ui
