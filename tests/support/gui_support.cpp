/*
 * Helpers shared by the GUI tests. A message-box answerer hooks itself in as the program's
 * answerer for its lifetime. A recorder counts end-of-program calls through a hook. Input helpers
 * send real mouse and key events. A stall meter runs on a 5 ms timer, and a dark palette is
 * provided. The answerer and the recorder each hook in when built and unhook when destroyed, so
 * each is meant to live for a single test.
 */
#include "gui_support.h"

#include <QColor>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QStandardPaths>
#include <QtTest>

#include "ui/program.h"
#include "ui/user_settings.h"

namespace mantivo::test {

ScriptedAnswerer::ScriptedAnswerer() {
    ui::MessageBoxes::set_answerer(this);
}

ScriptedAnswerer::~ScriptedAnswerer() {
    // Another answerer may have been installed after this one; clearing only when this one is
    // current leaves that newer one in place.
    if (ui::MessageBoxes::answerer() == this) {
        ui::MessageBoxes::set_answerer(nullptr);
    }
}

ui::MsgAnswer ScriptedAnswerer::answer(const ui::ShownMessage& message) {
    // Every box is logged before anything else, so shown() also holds OK-only boxes, which never
    // use up a scripted answer.
    shown_.append(message);
    if (message.buttons == ui::MsgButtons::Ok) {
        return ui::MsgAnswer::Ok;
    }
    // A question with no script left records a problem and returns No for a yes/no box and Cancel
    // for any other; the script stays empty.
    if (answers_.isEmpty()) {
        problems_.append(QStringLiteral("No answer scripted for \"%1\"").arg(message.text));
        return message.buttons == ui::MsgButtons::YesNo ? ui::MsgAnswer::No : ui::MsgAnswer::Cancel;
    }
    // Answers are used first in, first out, whatever the question's text.
    return answers_.takeFirst();
}

QStringList ScriptedAnswerer::texts() const {
    QStringList list;
    for (const ui::ShownMessage& m : shown_) {
        list.append(m.text);
    }
    return list;
}

QString ScriptedAnswerer::problems() const {
    QStringList all = problems_;
    // Leftover answers count as a problem too: two scripted and one question asked gives "1
    // scripted answer(s) not used".
    if (!answers_.isEmpty()) {
        all.append(QStringLiteral("%1 scripted answer(s) not used").arg(answers_.size()));
    }
    return all.join(QLatin1Char('\n'));
}

EndProgramRecorder::EndProgramRecorder() : count_(std::make_shared<int>(0)) {
    // The hook captures its own copy of the shared counter, so a call through it still increments
    // live memory even after the recorder is gone.
    auto count = count_;
    ui::set_end_program_hook([count] { ++*count; });
}

EndProgramRecorder::~EndProgramRecorder() {
    // The hook is cleared unconditionally, even if another recorder has set its own since.
    ui::set_end_program_hook(nullptr);
}

void init_gui_test_environment() {
    // Test mode points QStandardPaths at test locations; not quitting on the last closed window
    // keeps the application alive when a test closes its only window.
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setQuitOnLastWindowClosed(false);
    // The window placements' store finds its file once, at its first use, and
    // writes it when the program ends: placed now, it lies in the test
    // settings folder, not in a temporary home a test sets and removes (which
    // the last write would make again).
    mantivo::ui::UserSettings::load(QStringLiteral("MainLeft"));
}

void click(QWidget* widget) {
    QVERIFY2(widget, "click on a missing control");
    // The click lands at the widget's centre, in the widget's own coordinates.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

void double_click(QWidget* widget, QPoint pos) {
    QVERIFY2(widget, "double click on a missing control");
    // A null point stands for the centre, so a double click exactly at (0,0) cannot be asked for.
    if (pos.isNull()) {
        pos = widget->rect().center();
    }
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

void type_into(QLineEdit* box, const QString& text) {
    QVERIFY2(box, "typing into a missing box");
    // Focus comes first so the keys reach the box; selecting all makes the typed text replace the
    // old text instead of being inserted at the cursor.
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    QTest::keyClicks(box, text);
}

QStringList list_lines(QListWidget* list) {
    QStringList lines;
    // A null list, which child() returns when there is no window, gives no lines.
    for (int i = 0; list && i < list->count(); ++i) {
        lines.append(list->item(i)->text());
    }
    return lines;
}

QStringList list_lines(QWidget* window, const QString& list_name) {
    return list_lines(child<QListWidget>(window, list_name));
}

bool activate(QWidget* window) {
    window->show();
    window->activateWindow();
    // False when the window does not become active within QTest's default wait.
    return QTest::qWaitForWindowActive(window);
}

void fail_missing_control(const QWidget* parent, const QString& name) {
    const QString where = parent ? parent->objectName() : QStringLiteral("(no window)");
    const QByteArray message =
        QStringLiteral("No control named %1 in %2").arg(name, where).toUtf8();
    // qFail records the failure without leaving the caller, so the test carries on; the file and
    // line reported are this helper's.
    QTest::qFail(message.constData(), __FILE__, __LINE__);
}

StallMeter::StallMeter(std::function<void()> on_tick) : on_tick_(std::move(on_tick)) {
    clock_.start();
    connect(&ticks_, &QTimer::timeout, this, [this] {
        // Each tick restarts the clock and keeps the largest interval, so a blocked event loop
        // shows up as one long gap: ticks at 0, 5 and 85 ms give 80.
        longest_ = std::max(longest_, clock_.restart());
        if (on_tick_) {
            on_tick_();
        }
    });
    // The 5 ms period is the smallest stall the meter can tell apart from normal ticking.
    ticks_.start(5);
}

QPalette dark_palette() {
    // A dark desktop theme as the Fusion style is usually given it.
    QPalette p;
    // One grey serves as both the window and the button background.
    const QColor window(53, 53, 53);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(42, 42, 42));
    p.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, Qt::white);
    p.setColor(QPalette::ToolTipText, Qt::white);
    // Disabled text roles are set to grey so that disabled controls look different from enabled
    // ones.
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    return p;
}

}  // namespace mantivo::test
