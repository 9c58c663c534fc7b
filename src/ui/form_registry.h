#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

#include "ui/form.h"
#include "ui/screen_id.h"

namespace mantivo::ui {

// Makes the window of one screen id; the program fills the table once at start.
using FormFactory = std::function<Form*(AppContext&, FormRegistry&)>;

// Knows every loaded form in the order it was opened, so "close every other
// window, most recent first" and "close X if it is open" are single calls.
// Windows are reached by their screen id through a table of factories, so no
// screen needs another screen's type. Each window of the program exists once.
class FormRegistry : public QObject {
    Q_OBJECT

public:
    explicit FormRegistry(AppContext& context);
    ~FormRegistry() override;

    AppContext& context() const { return context_; }

    void set_factory(ScreenId id, FormFactory factory);

    // Loads the window when it is not loaded (its Load runs) and returns it;
    // nullptr when its Load unloaded it again or no factory is known.
    Form* load(ScreenId id);
    // Loads when needed and shows the window in front.
    Form* show(ScreenId id);
    // Makes the window ahead of its load while the program has time to spare
    // (the splash's second): its controls are built, laid out and drawn once
    // off screen, so that its first load() only runs its Load and shows it.
    // A prepared window is not loaded: find() and loaded() do not see it, its
    // Load has not run, and it is dropped unseen if it is never loaded.
    void prepare(ScreenId id);
    bool is_prepared(ScreenId id) const;
    // The loaded window, or nullptr.
    Form* find(ScreenId id) const;
    // True while the window runs its Unload.
    bool being_unloaded(ScreenId id) const;
    void unload_if_loaded(ScreenId id);

    // Typed forms of the calls above, for tests that look inside a window.
    template <typename F>
    F* find(ScreenId id) const {
        return qobject_cast<F*>(find(id));
    }
    template <typename F>
    F* show(ScreenId id) {
        return qobject_cast<F*>(show(id));
    }

    // The loaded form of this kind, or nullptr (tests).
    template <typename F>
    F* find() const {
        for (Form* form : forms_) {
            if (auto* f = dynamic_cast<F*>(form); f && !f->is_unloading()) {
                return f;
            }
        }
        return nullptr;
    }

    template <typename F>
    F* load(ScreenId id) {
        return qobject_cast<F*>(load(id));
    }

    // A window made outside the screen table, loaded (and shown) by its type:
    // the window layer's tests use these for windows of their own.
    template <typename F>
    F* load_unlisted() {
        if (F* existing = find<F>()) {
            return existing;
        }
        auto* form = new F(context_, *this);
        QPointer<Form> guard(form);
        register_form(form);
        form->on_load();
        return guard && !form->is_unloading() ? form : nullptr;
    }
    template <typename F>
    F* show_unlisted() {
        F* form = load_unlisted<F>();
        if (form) {
            form->show_form();
        }
        return form;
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
    std::array<FormFactory, static_cast<int>(ScreenId::Count)> factories_;
    std::array<std::unique_ptr<Form>, static_cast<int>(ScreenId::Count)> prepared_;
    QList<QPointer<Form>> forms_;
    QPointer<Form> last_active_;
    bool quit_when_last_closed_ = false;
    bool check_scheduled_ = false;
};

}  // namespace mantivo::ui
