#include "ui/form_registry.h"

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <algorithm>

#include "store/log.h"
#include "store/writer_lock.h"
#include "ui/check_filter.h"
#include "ui/lock_wait.h"

namespace mantivo::ui {
namespace {

// Lays the window out, makes its native window and draws it once into a
// picture of its size: the fonts, glyphs and style pictures it needs are then
// at hand when it is first shown, and showing it only maps and paints it.
void draw_off_screen(Form& window) {
    window.lay_out();
    window.winId();
    const qreal ratio = window.devicePixelRatioF();
    QImage picture(window.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    window.render(&picture);
}

}  // namespace

FormRegistry::FormRegistry(AppContext& context) : context_(context) {
    CheckFilter::install();
    // A save waits for another writer without stopping the windows.
    WriterLock::set_wait(wait_in_event_loop);
}

FormRegistry::~FormRegistry() {
    WriterLock::set_wait({});
    for (std::unique_ptr<Form>& form : prepared_) {
        form.reset();
    }
    for (const QPointer<Form>& form : forms_) {
        if (form) {
            form->unloading_ = true;
            delete form.data();
        }
    }
}

void FormRegistry::register_form(Form* form) {
    forms_.append(form);
}

void FormRegistry::set_factory(ScreenId id, FormFactory factory) {
    factories_[static_cast<int>(id)] = std::move(factory);
}

Form* FormRegistry::find(ScreenId id) const {
    for (Form* form : forms_) {
        if (form && form->screen_id() == id && !form->is_unloading()) {
            return form;
        }
    }
    return nullptr;
}

bool FormRegistry::being_unloaded(ScreenId id) const {
    for (const QPointer<Form>& form : forms_) {
        if (form && form->is_unloading() && form->screen_id() == id) {
            return true;
        }
    }
    return false;
}

Form* FormRegistry::load(ScreenId id) {
    if (Form* existing = find(id)) {
        return existing;
    }
    const FormFactory& factory = factories_[static_cast<int>(id)];
    if (!factory) {
        qCWarning(lcMantivo) << "No window is registered for screen" << static_cast<int>(id);
        return nullptr;
    }
    std::unique_ptr<Form>& prepared = prepared_[static_cast<int>(id)];
    Form* form = prepared ? prepared.release() : factory(context_, *this);
    form->screen_id_ = id;
    QPointer<Form> guard(form);
    register_form(form);
    form->on_load();
    return guard && !form->is_unloading() ? form : nullptr;
}

void FormRegistry::prepare(ScreenId id) {
    std::unique_ptr<Form>& prepared = prepared_[static_cast<int>(id)];
    const FormFactory& factory = factories_[static_cast<int>(id)];
    if (prepared || !factory || find(id)) {
        return;
    }
    prepared.reset(factory(context_, *this));
    prepared->screen_id_ = id;
    draw_off_screen(*prepared);
}

bool FormRegistry::is_prepared(ScreenId id) const {
    return prepared_[static_cast<int>(id)] != nullptr;
}

Form* FormRegistry::show(ScreenId id) {
    Form* form = load(id);
    if (form) {
        form->show_form();
    }
    return form;
}

void FormRegistry::unload_if_loaded(ScreenId id) {
    if (Form* form = find(id)) {
        form->unload();
    }
}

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
