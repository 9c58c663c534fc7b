#pragma once

#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

#include "ui/message_box.h"

class QWidget;
class QAbstractButton;
class QLineEdit;
class QListWidget;

namespace mantivo::test {

// Answers the program's message boxes in a test: questions take the answers
// scripted for them, in order; OK-only boxes are answered OK. Every box shown
// is logged. A question with nothing scripted fails the test (QFAIL is not
// possible from here, so it is recorded and checked by verify_done()).
class ScriptedAnswerer final : public ui::MessageAnswerer {
public:
    ScriptedAnswerer();
    ~ScriptedAnswerer() override;

    void script(ui::MsgAnswer answer) { answers_.append(answer); }
    ui::MsgAnswer answer(const ui::ShownMessage& message) override;

    const QList<ui::ShownMessage>& shown() const { return shown_; }
    QStringList texts() const;
    void clear_log() { shown_.clear(); }

    // Empty when every question had an answer and every answer was used;
    // otherwise what went wrong.
    QString problems() const;

private:
    QList<ui::MsgAnswer> answers_;
    QList<ui::ShownMessage> shown_;
    QStringList problems_;
};

// Records end_program() instead of ending the test process.
class EndProgramRecorder {
public:
    EndProgramRecorder();
    ~EndProgramRecorder();
    int count() const { return *count_; }

private:
    std::shared_ptr<int> count_;
};

// Counts the paint events of the object it filters.
class PaintCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// How long the event loop stood still while the meter lives: the longest gap
// between two ticks of a 5 ms timer. on_tick, when given, runs at each tick.
class StallMeter : public QObject {
public:
    explicit StallMeter(std::function<void()> on_tick = {});
    qint64 longest_ms() const { return longest_; }

private:
    QTimer ticks_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
    std::function<void()> on_tick_;
};

// Puts QSettings into a test location and turns test mode on; call once in
// initTestCase().
void init_gui_test_environment();

// Clicks travel through the window, as real clicks do (the test targets are
// built with QTEST_QPA_MOUSE_HANDLING), so the window's event filters see them.
void click(QWidget* widget);
void double_click(QWidget* widget, QPoint pos = QPoint());
// Gives the focus to a box the way a click does and replaces its text.
void type_into(QLineEdit* box, const QString& text);
// Shows a window and waits until it is active.
bool activate(QWidget* window);

// The lines of a list box, top to bottom; the second form finds the list in a
// window by its name.
QStringList list_lines(QListWidget* list);
QStringList list_lines(QWidget* window, const QString& list_name);

// Finds a child by objectName. A missing control fails the running test
// with its name; a stand-in control is returned (a child of parent), so the
// test goes on to its end instead of crashing the test program.
template <typename T>
T* child(QWidget* parent, const QString& name);

// Records the failure of a missing control in the running test.
void fail_missing_control(const QWidget* parent, const QString& name);

// A dark desktop theme as the Fusion style is usually given it, for the
// tests that check what stays readable on one.
QPalette dark_palette();

}  // namespace mantivo::test

#include <QWidget>
#include <type_traits>

template <typename T>
T* mantivo::test::child(QWidget* parent, const QString& name) {
    T* found = parent ? parent->findChild<T*>(name) : nullptr;
    if (found) {
        return found;
    }
    fail_missing_control(parent, name);
    if constexpr (std::is_constructible_v<T, QWidget*>) {
        if (parent) {
            return new T(parent);
        }
    }
    return nullptr;
}
