#pragma once

#include <QObject>

class QLineEdit;
class QWidget;

namespace mantivo::ui {

class Form;

// Runs a text box's check before the focus leaves it. It watches the whole
// application so that it sees a mouse press while it is still addressed to the
// window, before the toolkit moves the focus; a check run when the focus has
// already gone could no longer stop the click. A refused check swallows the
// press, the Tab key or the Alt shortcut: the target neither gets the focus nor
// acts. Enter and Esc click the form's default and cancel buttons directly.
class CheckFilter : public QObject {
    Q_OBJECT

public:
    static void install();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The box with a check that holds the focus, with its form.
    static bool focused_checked_box(Form*& form, QLineEdit*& box);
    // True when the focus would move from box to target and target causes checks.
    static bool leaves_box_for(QLineEdit* box, QWidget* target);
    static QWidget* focus_target_at(QWidget* child);
    static QWidget* next_tab_target(QWidget* from, bool forward);
};

}  // namespace mantivo::ui
