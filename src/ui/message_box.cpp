/*
 * Routes every message box through show(), which hands it to an installed MessageAnswerer when
 * there is one. Otherwise show() builds a modal QMessageBox with the matching icon and buttons,
 * and maps the button pressed back to a MsgAnswer. The wrapper functions only choose an icon and a
 * button set, and the two questions turn the answer into a bool.
 */
#include "ui/message_box.h"

#include <QMessageBox>

namespace mantivo::ui {
namespace {

// One answerer for the whole process; set_answerer replaces it, and the previous one is not
// deleted here.
MessageAnswerer* g_answerer = nullptr;

// Error maps to Critical; None, and any value not listed, gets no icon.
QMessageBox::Icon to_qt(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Warning:
            return QMessageBox::Warning;
        case MsgIcon::Error:
            return QMessageBox::Critical;
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

MsgAnswer MessageBoxes::show(QWidget* parent, const QString& text, MsgIcon icon,
                             MsgButtons buttons) {
    // With an answerer, no box is built and parent goes unused.
    if (g_answerer) {
        return g_answerer->answer({title(), text, icon, buttons});
    }
    // The box starts without buttons and the switch below adds them; the default button, Ok or
    // Yes, is the one Enter presses.
    QMessageBox box(to_qt(icon), title(), text, QMessageBox::NoButton, parent);
    switch (buttons) {
        case MsgButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            box.setDefaultButton(QMessageBox::Ok);
            break;
        case MsgButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Ok);
            break;
        case MsgButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::Yes);
            break;
    }
    switch (box.exec()) {
        case QMessageBox::Ok:
            return MsgAnswer::Ok;
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        case QMessageBox::Cancel:
            return MsgAnswer::Cancel;
        default:
            // A Yes/No box closed without an answer counts as No; an OK/Cancel
            // box as Cancel.
            if (buttons == MsgButtons::YesNo) {
                return MsgAnswer::No;
            }
            // A box with only OK answers Ok however it is closed.
            return buttons == MsgButtons::OkCancel ? MsgAnswer::Cancel : MsgAnswer::Ok;
    }
}

void MessageBoxes::warning(QWidget* parent, const QString& text) {
    show(parent, text, MsgIcon::Warning, MsgButtons::Ok);
}

void MessageBoxes::error(QWidget* parent, const QString& text) {
    show(parent, text, MsgIcon::Error, MsgButtons::Ok);
}

void MessageBoxes::information(QWidget* parent, const QString& text) {
    show(parent, text, MsgIcon::Information, MsgButtons::Ok);
}

void MessageBoxes::note(QWidget* parent, const QString& text) {
    show(parent, text, MsgIcon::None, MsgButtons::Ok);
}

bool MessageBoxes::ask_yes_no(QWidget* parent, const QString& text) {
    return show(parent, text, MsgIcon::None, MsgButtons::YesNo) == MsgAnswer::Yes;
}

bool MessageBoxes::ask_ok_cancel(QWidget* parent, const QString& text) {
    return show(parent, text, MsgIcon::None, MsgButtons::OkCancel) == MsgAnswer::Ok;
}

void MessageBoxes::set_answerer(MessageAnswerer* answerer) {
    g_answerer = answerer;
}

MessageAnswerer* MessageBoxes::answerer() {
    return g_answerer;
}

}  // namespace mantivo::ui
