#pragma once

#include <QAbstractButton>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "ui/screen_id.h"

class QAbstractButton;
class QLineEdit;

namespace mantivo {
struct AppContext;
}

namespace mantivo::ui {

class FormRegistry;

// Why a form is being closed: the user's close box (which the form may refuse
// in its closing query) or the program itself (which always passes).
enum class CloseReason { User, Program };

// The window frames the program uses. Every one has a title bar with a close
// box and no maximise button.
enum class Border {
    Fixed,      // fixed size
    FixedTool,  // fixed size, kept out of the taskbar (about box)
    Resizable,  // the user may resize it
};

// One window of the program. A form is loaded (created, its Load runs), shown
// modeless, hidden (it stays loaded) and unloaded (its Unload runs, then it is
// gone). The registry keeps the loaded forms in the order they were opened.
class Form : public QWidget {
    Q_OBJECT

public:
    Form(AppContext& context, FormRegistry& registry, const QString& name);
    ~Form() override;

    AppContext& context() const { return context_; }
    FormRegistry& forms() const { return registry_; }
    // The id the registry loaded this window by (None for unlisted windows).
    ScreenId screen_id() const { return screen_id_; }

    // Show modeless, in front, active.
    void show_form();
    // Lays the window out before it is shown, so that it is laid out once:
    // the polish requests Qt has posted for its controls are handled, and
    // every layout is set up, the innermost first. Otherwise Qt lays out each
    // frame from a posted request after the window is on screen, and the
    // window itself a second time after them.
    void lay_out();
    void hide_form() { hide(); }
    // Unload by the program: no closing query.
    void unload();
    bool is_unloading() const { return unloading_; }

    // A text box check that runs when the focus is about to leave the box for
    // another control of this window that causes checks. The check shows its own
    // message and returns false to keep the focus in the box.
    void set_check(QLineEdit* box, std::function<bool()> check);
    bool has_check(QWidget* box) const;
    bool run_check(QLineEdit* box);
    // Refuses what a box holds: the message with the warning icon, then the
    // focus stays in (or goes back to) the box with its whole text selected.
    // Returns false, so a check can end with "return refuse(...)".
    bool refuse(QLineEdit* box, const QString& message);
    // The same without a message (after a question answered No).
    void keep_focus_in(QLineEdit* box);

    // Controls marked so act without running a box's check (some Cancel buttons).
    static void set_causes_checks(QWidget* control, bool causes);
    static bool causes_checks(const QWidget* control);

    // Enter clicks the default button, Esc the cancel button, without a check.
    void set_default_button(QAbstractButton* button);
    void set_cancel_button(QAbstractButton* button);
    QAbstractButton* default_button() const { return default_button_; }
    QAbstractButton* cancel_button() const { return cancel_button_; }

    // A form marked so unloads itself, without saving, as soon as another form
    // of the program becomes active.
    void set_close_on_deactivate(bool on) { close_on_deactivate_ = on; }
    bool close_on_deactivate() const { return close_on_deactivate_; }

    // A form marked so works on the current vehicle: while it is loaded the
    // vehicle must not change under it (the selection screen refuses).
    void set_holds_vehicle(bool on) { holds_vehicle_ = on; }
    bool holds_vehicle() const { return holds_vehicle_; }

    void set_border(Border border, bool minimise_button = false);

    // Fixed window size in twips, placed in the middle of the screen.
    void set_size_twips(int width, int height, bool fixed = true);
    void center_on_screen();

    // The form's events, for the screens to fill in.
    virtual void on_load() {}
    virtual void on_unload() {}
    // Closing query: return false to refuse a close by the user.
    virtual bool query_unload(CloseReason reason) {
        Q_UNUSED(reason);
        return true;
    }
    // Another form became active while this one was active.
    virtual void on_deactivate() {}
    // The window became the active one (the user came back to it).
    virtual void on_activate() {}

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class FormRegistry;

    AppContext& context_;
    FormRegistry& registry_;
    ScreenId screen_id_ = ScreenId::None;
    QHash<QWidget*, std::function<bool()>> checks_;
    QPointer<QAbstractButton> default_button_;
    QPointer<QAbstractButton> cancel_button_;
    bool close_on_deactivate_ = false;
    bool holds_vehicle_ = false;
    bool unloading_ = false;
};

}  // namespace mantivo::ui
