#pragma once

#include <QString>

class QWidget;

namespace mantivo::ui {

enum class MsgIcon { None, Warning, Error, Information };
enum class MsgButtons { Ok, OkCancel, YesNo };
enum class MsgAnswer { Ok, Cancel, Yes, No };

// One message box as the user sees it.
struct ShownMessage {
    QString title;
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
};

// Answers message boxes instead of the user; tests install one. Without an
// answerer the real box is shown and waits for the user.
class MessageAnswerer {
public:
    virtual ~MessageAnswerer() = default;
    virtual MsgAnswer answer(const ShownMessage& message) = 0;
};

// Every message box of the program goes through these functions. The title is
// always the program's title, "Mantivo".
class MessageBoxes {
public:
    static QString title() { return QStringLiteral("Mantivo"); }

    static MsgAnswer show(QWidget* parent, const QString& text, MsgIcon icon, MsgButtons buttons);

    // Wrong input: warning icon, OK.
    static void warning(QWidget* parent, const QString& text);
    // File failures: error icon, OK.
    static void error(QWidget* parent, const QString& text);
    // A completed backup or restore: information icon, OK.
    static void information(QWidget* parent, const QString& text);
    // A plain note: no icon, OK.
    static void note(QWidget* parent, const QString& text);
    // A question: Yes and No, no icon. True for Yes.
    static bool ask_yes_no(QWidget* parent, const QString& text);
    // OK and Cancel, no icon. True for OK.
    static bool ask_ok_cancel(QWidget* parent, const QString& text);

    static void set_answerer(MessageAnswerer* answerer);
    static MessageAnswerer* answerer();
};

}  // namespace mantivo::ui
