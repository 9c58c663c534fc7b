#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include "ui/form.h"

namespace mantivo::ui {

// Knows every loaded form in the order it was opened, so "close every other
// window, most recent first" and "close X if it is open" are single calls.
// There is one form of each kind, as each window of the program exists once.
class FormRegistry : public QObject {
    Q_OBJECT

public:
    explicit FormRegistry(AppContext& context);
    ~FormRegistry() override;

    AppContext& context() const { return context_; }

    // The loaded form of this kind, or nullptr.
    template <typename F>
    F* find() const {
        for (Form* form : forms_) {
            if (auto* f = dynamic_cast<F*>(form); f && !f->is_unloading()) {
                return f;
            }
        }
        return nullptr;
    }

    // True while the form of this kind runs its Unload.
    template <typename F>
    bool being_unloaded() const {
        for (const QPointer<Form>& form : forms_) {
            if (form && form->is_unloading() && dynamic_cast<const F*>(form.data())) {
                return true;
            }
        }
        return false;
    }

    // Loads the form when it is not loaded (its Load runs) and returns it;
    // nullptr when its Load unloaded it again.
    template <typename F>
    F* load() {
        if (F* existing = find<F>()) {
            return existing;
        }
        auto* form = new F(context_, *this);
        QPointer<Form> guard(form);
        register_form(form);
        form->on_load();
        return guard && !form->is_unloading() ? form : nullptr;
    }

    // Loads when needed and shows the form in front.
    template <typename F>
    F* show() {
        F* form = load<F>();
        if (form) {
            form->show_form();
        }
        return form;
    }

    template <typename F>
    void unload_if_loaded() {
        if (F* form = find<F>()) {
            form->unload();
        }
    }

    // Unloads every loaded form except keep, the most recently opened first.
    void unload_all_except(Form* keep);

    // True while a loaded form works on the current vehicle.
    bool vehicle_in_use() const;

    // Loaded forms, oldest first.
    QList<Form*> loaded() const;

    // When set, no_window_left() is emitted once no window of the program is
    // left on screen after an unload; the program ends on it.
    void set_quit_when_last_closed(bool on) { quit_when_last_closed_ = on; }

    // Called by forms.
    void register_form(Form* form);
    void unload(Form* form);
    void form_activated(Form* form);

signals:
    void no_window_left();

private:
    void schedule_last_window_check();

    AppContext& context_;
    QList<QPointer<Form>> forms_;
    QPointer<Form> last_active_;
    bool quit_when_last_closed_ = false;
    bool check_scheduled_ = false;
};

}  // namespace mantivo::ui
