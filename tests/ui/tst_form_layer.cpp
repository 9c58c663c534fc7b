// The window behaviour every screen shares: checks when the focus leaves a
// box, default and cancel buttons, closing when another window becomes active,
// closing queries and the registry of open windows.
#include <sys/mman.h>
#include <unistd.h>

#include <QBackingStore>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include "gui_support.h"
#include "temp_workdir.h"
#include "ui/form_registry.h"
#include "ui/message_box.h"
#include "ui/window_memory.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

// Collects the objectName of each form whose on_unload runs, in call order. init() clears it
// before every test so a test can compare the exact sequence, e.g. {"frmPassing", "frmStubborn"}
// after unload_all_except.
QStringList g_unload_order;

// A window with a checked box, a second box and three buttons.
class CheckedForm : public ui::Form {
public:
    // The box "txtbox" carries a check, while cancel is excluded from checks, so tests can
    // contrast the check-causing "other" button with cancel. The object names let the data-driven
    // tests pick controls by name.
    CheckedForm(AppContext& c, ui::FormRegistry& r) : Form(c, r, QStringLiteral("frmChecked")) {
        auto* layout = new QVBoxLayout(this);
        box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtbox"));
        other_box = new QLineEdit(this);
        other_box->setObjectName(QStringLiteral("txtother"));
        // The radio and check boxes are created before the push buttons. The focus chain follows
        // creation order, so other is the last control and Shift+Tab from box wraps round to it.
        option = new QRadioButton(QStringLiteral("Option"), this);
        tick = new QCheckBox(QStringLiteral("Tick"), this);
        ok = new QPushButton(QStringLiteral("OK"), this);
        cancel = new QPushButton(QStringLiteral("Cancel"), this);
        // The ampersand gives this button the Alt+O shortcut that the "alt shortcut" row presses.
        other = new QPushButton(QStringLiteral("&Other"), this);
        // Each pointer is cast to QWidget* so the braced list has one element type. The layout
        // order only places the controls; it does not change the tab chain.
        for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(other_box),
                           static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel),
                           static_cast<QWidget*>(other), static_cast<QWidget*>(option),
                           static_cast<QWidget*>(tick)}) {
            layout->addWidget(w);
        }
        set_default_button(ok);
        set_cancel_button(cancel);
        // Without this, clicking cancel would first run the box's check and be refused on "bad";
        // button_that_causes_no_check_acts depends on it.
        set_causes_checks(cancel, false);
        connect(ok, &QPushButton::clicked, this, [this] { ++ok_clicks; });
        connect(cancel, &QPushButton::clicked, this, [this] { ++cancel_clicks; });
        connect(other, &QPushButton::clicked, this, [this] { ++other_clicks; });
        // Every run of the check adds to checks, so tests can prove it ran exactly once or not at
        // all. On "bad" it shows a warning, which the scripted answerer records as "Refused", and
        // returns false to keep the focus in the box.
        set_check(box, [this] {
            ++checks;
            if (box->text() == QLatin1String("bad")) {
                ui::MessageBoxes::warning(this, QStringLiteral("Refused"));
                return false;
            }
            return true;
        });
        resize(300, 260);
    }
    // Logging here, rather than in a destructor, records the order in which the registry unloads
    // forms.
    void on_unload() override { g_unload_order.append(objectName()); }

    QLineEdit* box;
    QLineEdit* other_box;
    QPushButton* ok;
    QPushButton* cancel;
    QPushButton* other;
    QRadioButton* option;
    QCheckBox* tick;
    int ok_clicks = 0, cancel_clicks = 0, other_clicks = 0, checks = 0;
};

// Closes itself as soon as another window of the program becomes active.
class PassingForm : public ui::Form {
public:
    PassingForm(AppContext& c, ui::FormRegistry& r) : Form(c, r, QStringLiteral("frmPassing")) {
        // The tests expect this form to close when another window of the program becomes active,
        // but not when its own message box does.
        set_close_on_deactivate(true);
        auto* layout = new QVBoxLayout(this);
        button = new QPushButton(QStringLiteral("Press"), this);
        layout->addWidget(button);
        resize(200, 100);
    }
    void on_unload() override { g_unload_order.append(objectName()); }
    QPushButton* button;
};

// Refuses to be closed by the user.
class StubbornForm : public ui::Form {
public:
    StubbornForm(AppContext& c, ui::FormRegistry& r) : Form(c, r, QStringLiteral("frmStubborn")) {
        resize(200, 100);
    }
    // Only CloseReason::Program is accepted, so close() from the close box is refused while
    // unload() succeeds. queries counts each call, so a test can see that exactly one query was
    // made.
    bool query_unload(ui::CloseReason reason) override {
        ++queries;
        return reason == ui::CloseReason::Program;
    }
    void on_unload() override { g_unload_order.append(objectName()); }
    int queries = 0;
};

// A box layout that counts the times it places its items.
class CountingLayout : public QVBoxLayout {
public:
    explicit CountingLayout(QWidget* parent) : QVBoxLayout(parent) {}
    // Counts each placement, then delegates to QVBoxLayout so the items are still positioned.
    // window_is_not_laid_out_again_once_shown compares this count before and after events are
    // processed.
    void setGeometry(const QRect& rect) override {
        ++placed;
        QVBoxLayout::setGeometry(rect);
    }
    int placed = 0;
};

// A window of a frame holding a button and a text, as the program's windows are.
class FramedForm : public ui::Form {
public:
    FramedForm(AppContext& c, ui::FormRegistry& r) : Form(c, r, QStringLiteral("frmFramed")) {
        // Kept as a member so tests can read its placed counter directly.
        layout = new CountingLayout(this);
        auto* frame = new QGroupBox(QStringLiteral("Frame"), this);
        auto* inner = new QVBoxLayout(frame);
        inner->addWidget(new QPushButton(QStringLiteral("Press"), frame));
        inner->addWidget(new QLabel(QStringLiteral("A line of text"), frame));
        layout->addWidget(frame);
    }
    CountingLayout* layout;
};

// A window of a button filling its width, that logs its Load.
class LoggingForm : public ui::Form {
public:
    // loads is held by reference, so the list must outlive the form. on_load appends "load", which
    // lets a test see whether and how often Load ran.
    LoggingForm(AppContext& c, ui::FormRegistry& r, QStringList& loads)
        : Form(c, r, QStringLiteral("frmLogging")), loads_(loads) {
        auto* layout = new QVBoxLayout(this);
        button = new QPushButton(QStringLiteral("Press"), this);
        layout->addWidget(button);
        resize(200, 100);
    }
    void on_load() override { loads_.append(QStringLiteral("load")); }
    QPushButton* button;

private:
    QStringList& loads_;
};

// Whether the kernel maps memory on request (madvise MADV_POPULATE_WRITE).
bool kernel_maps_on_request() {
#ifndef MADV_POPULATE_WRITE
    // Defined only when the system headers lack the name, so the call still compiles. A kernel
    // that does not accept the advice makes madvise fail, and the function then returns false.
    constexpr int MADV_POPULATE_WRITE = 23;
#endif
    const long page = ::sysconf(_SC_PAGESIZE);
    void* memory =
        ::mmap(nullptr, size_t(page), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // A failed mapping also counts as "no", which makes the caller skip rather than fail.
    if (memory == MAP_FAILED) {
        return false;
    }
    const bool mapped = ::madvise(memory, size_t(page), MADV_POPULATE_WRITE) == 0;
    ::munmap(memory, size_t(page));
    return mapped;
}

}  // namespace

class TestFormLayer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { init_gui_test_environment(); }

    // Every test gets a fresh context from the shared work directory, a registry built on that
    // context, and a new scripted answerer. The context must exist first because the registry is
    // given *context.
    void init() {
        g_unload_order.clear();
        context = work.make_context();
        registry = std::make_unique<ui::FormRegistry>(*context);
        answerer = std::make_unique<ScriptedAnswerer>();
    }

    // Fails the test if the answerer reported problems. It then destroys in reverse order of
    // creation, so the registry goes before the context it refers to.
    void cleanup() {
        QVERIFY2(answerer->problems().isEmpty(), qPrintable(answerer->problems()));
        answerer.reset();
        registry.reset();
        context.reset();
    }

    // Ten rows: each of the five ways of leaving the box, once with "bad" (the check refuses) and
    // once with "good".
    void refused_check_blocks_the_move_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("move");
        QTest::addColumn<bool>("refused");
        for (const char* move : {"click button", "click box", "tab", "backtab", "alt shortcut"}) {
            QTest::addRow("bad, %s", move) << "bad" << move << true;
            QTest::addRow("good, %s", move) << "good" << move << false;
        }
    }

    void refused_check_blocks_the_move() {
        QFETCH(QString, typed);
        QFETCH(QString, move);
        QFETCH(bool, refused);
        auto* form = registry->show_unlisted<CheckedForm>();
        QVERIFY(QTest::qWaitForWindowActive(form));
        // type_into leaves the focus in the box, and the next line confirms this before any move
        // is tried.
        type_into(form->box, typed);
        QCOMPARE(QApplication::focusWidget(), form->box);

        QWidget* expected_target = nullptr;
        if (move == QLatin1String("click button")) {
            click(form->other);
            expected_target = form->other;
        } else if (move == QLatin1String("click box")) {
            click(form->other_box);
            expected_target = form->other_box;
        } else if (move == QLatin1String("tab")) {
            QTest::keyClick(form->box, Qt::Key_Tab);
            expected_target = form->other_box;
        } else if (move == QLatin1String("backtab")) {
            QTest::keyClick(form->box, Qt::Key_Backtab, Qt::ShiftModifier);
            expected_target = form->other;  // the chain wraps round to the last control
        } else {
            QTest::keyClick(form->box, Qt::Key_O, Qt::AltModifier);
            expected_target = nullptr;  // a shortcut presses the button
        }
        // A click is expected only when the check passes and the move presses a button. For
        // example, "good, click button" gives 1, while "good, tab" and "bad, alt shortcut" give 0.
        const int expected_clicks = !refused && (move == QLatin1String("click button") ||
                                                 move == QLatin1String("alt shortcut"))
                                        ? 1
                                        : 0;
        // A shortcut presses its button with a short animation.
        QTest::qWait(move == QLatin1String("alt shortcut") ? 300 : 10);

        // Each move leaves the box once, so the check runs exactly once in every row, whether it
        // is refused or not.
        QCOMPARE(form->checks, 1);
        if (refused) {
            QCOMPARE(answerer->texts(), QStringList{QStringLiteral("Refused")});
            QCOMPARE(answerer->shown().first().icon, ui::MsgIcon::Warning);
            // On refusal the focus stays in the box with the typed text selected, and the button
            // the move aimed at is not pressed.
            QCOMPARE(QApplication::focusWidget(), form->box);
            QCOMPARE(form->box->selectedText(), typed);
            QCOMPARE(form->other_clicks, 0);
        } else {
            QVERIFY(answerer->shown().isEmpty());
            // The shortcut row leaves expected_target null because it presses a button without
            // promising where the focus goes, so the focus is not compared there.
            if (expected_target) {
                QCOMPARE(QApplication::focusWidget(), expected_target);
            }
            QCOMPARE(form->other_clicks, expected_clicks);
        }
    }

    // Even with "bad" typed, cancel acts at once, and no check or message runs because cancel was
    // excluded from checks.
    void button_that_causes_no_check_acts() {
        auto* form = registry->show_unlisted<CheckedForm>();
        QVERIFY(QTest::qWaitForWindowActive(form));
        type_into(form->box, QStringLiteral("bad"));
        click(form->cancel);
        QCOMPARE(form->cancel_clicks, 1);
        QCOMPARE(form->checks, 0);
        QVERIFY(answerer->shown().isEmpty());
    }

    void enter_and_escape_press_default_and_cancel_without_check_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("enter") << int(Qt::Key_Return);
        QTest::newRow("keypad enter") << int(Qt::Key_Enter);
        QTest::newRow("escape") << int(Qt::Key_Escape);
    }

    // Enter (main or keypad) presses the default button and Escape the cancel button. Neither runs
    // the check, even on "bad", and the focus stays in the box.
    void enter_and_escape_press_default_and_cancel_without_check() {
        QFETCH(int, key);
        auto* form = registry->show_unlisted<CheckedForm>();
        QVERIFY(QTest::qWaitForWindowActive(form));
        type_into(form->box, QStringLiteral("bad"));
        QTest::keyClick(form->box, Qt::Key(key));
        const bool escape = key == Qt::Key_Escape;
        QCOMPARE(form->ok_clicks, escape ? 0 : 1);
        QCOMPARE(form->cancel_clicks, escape ? 1 : 0);
        QCOMPARE(form->checks, 0);
        QCOMPARE(QApplication::focusWidget(), form->box);
    }

    // Enter on a text box, option button, check box or the default button presses ok. On another
    // push button it presses that button instead.
    void enter_goes_to_the_focused_push_button_or_the_default_data() {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("ok");
        QTest::addColumn<int>("cancel");
        QTest::addColumn<int>("other");
        QTest::newRow("text box") << "txtother" << 1 << 0 << 0;
        QTest::newRow("option button") << "option" << 1 << 0 << 0;
        QTest::newRow("check box") << "tick" << 1 << 0 << 0;
        QTest::newRow("default button") << "ok" << 1 << 0 << 0;
        QTest::newRow("cancel button") << "cancel" << 0 << 1 << 0;
        QTest::newRow("another button") << "other" << 0 << 0 << 1;
    }

    void enter_goes_to_the_focused_push_button_or_the_default() {
        QFETCH(QString, focused);
        QFETCH(int, ok);
        QFETCH(int, cancel);
        QFETCH(int, other);
        auto* form = registry->show_unlisted<CheckedForm>();
        QVERIFY(QTest::qWaitForWindowActive(form));
        const QHash<QString, QWidget*> controls{
            {"txtother", form->other_box}, {"option", form->option},
            {"tick", form->tick},          {"ok", form->ok},
            {"cancel", form->cancel},      {"other", form->other}};
        // value() returns null for an unknown name; every data row uses a key present in this
        // table.
        QWidget* target = controls.value(focused);
        target->setFocus();
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key_Return);
        QCOMPARE(form->ok_clicks, ok);
        QCOMPARE(form->cancel_clicks, cancel);
        QCOMPARE(form->other_clicks, other);
    }

    void a_missing_control_fails_the_test_without_a_crash() {
        auto* form = registry->show_unlisted<PassingForm>();
        // Continue marks the next verification as an expected failure and lets the test go on, so
        // the following calls must not crash on the returned object.
        QEXPECT_FAIL("", "no control of that name exists", Continue);
        auto* box = child<QLineEdit>(form, "txtnone");
        // A stand-in comes back, so the rest of the test runs without a crash.
        QVERIFY(box);
        box->setText(QStringLiteral("typed"));
        QCOMPARE(box->window(), form);
    }

    // The click lands in a different window, so the "bad" box in the first window is never checked
    // and no warning appears.
    void moving_to_another_window_runs_no_check() {
        auto* form = registry->show_unlisted<CheckedForm>();
        QVERIFY(QTest::qWaitForWindowActive(form));
        type_into(form->box, QStringLiteral("bad"));
        auto* stubborn = registry->show_unlisted<StubbornForm>();
        // The button is a plain child with no layout, so it needs an explicit size and show to be
        // clickable.
        auto* other_button = new QPushButton(QStringLiteral("Elsewhere"), stubborn);
        other_button->resize(150, 40);
        other_button->show();
        int pressed = 0;
        connect(other_button, &QPushButton::clicked, [&] { ++pressed; });
        QVERIFY(QTest::qWaitForWindowActive(stubborn));
        click(other_button);
        QCOMPARE(pressed, 1);
        QCOMPARE(form->checks, 0);
        QVERIFY(answerer->shown().isEmpty());
    }

    // Bringing home forward makes the passing form unload itself. QTRY_VERIFY keeps processing
    // events until the QPointer clears, because the deletion need not be immediate.
    void another_form_becoming_active_closes_a_passing_form() {
        auto* home = registry->show_unlisted<CheckedForm>();
        QVERIFY(QTest::qWaitForWindowActive(home));
        QPointer<PassingForm> passing = registry->show_unlisted<PassingForm>();
        QVERIFY(QTest::qWaitForWindowActive(passing));

        home->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(home));
        QTRY_VERIFY(passing.isNull());
        QCOMPARE(g_unload_order, QStringList{QStringLiteral("frmPassing")});
        QVERIFY(registry->find<PassingForm>() == nullptr);
    }

    void own_message_box_does_not_close_a_passing_form() {
        QVERIFY(QTest::qWaitForWindowActive(registry->show_unlisted<CheckedForm>()));
        QPointer<PassingForm> passing = registry->show_unlisted<PassingForm>();
        QVERIFY(QTest::qWaitForWindowActive(passing));

        // The real box this time: it takes the activation while it is open.
        answerer.reset();
        bool box_seen = false;
        // information() blocks in the box's own event loop, so this timer fires while the box is
        // open. It accepts the box, and box_seen proves a modal box really was shown.
        QTimer::singleShot(50, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            box_seen = box != nullptr;
            if (box) {
                box->accept();
            }
        });
        ui::MessageBoxes::information(passing, QStringLiteral("Saved"));
        answerer = std::make_unique<ScriptedAnswerer>();
        QVERIFY(box_seen);
        // Gives any close caused by the activation change time to happen before the form is
        // checked for still being loaded.
        QTest::qWait(50);
        QVERIFY(!passing.isNull());
        QVERIFY(registry->find<PassingForm>() == passing);
    }

    void real_box_gives_the_button_pressed_data() {
        QTest::addColumn<ui::MsgButtons>("buttons");
        // Stored as int so the data column needs no registered enum type; it is cast back when the
        // matching button is looked up.
        QTest::addColumn<int>("pressed");  // a QMessageBox::StandardButton
        QTest::addColumn<ui::MsgAnswer>("answer");
        QTest::newRow("OK of OK/Cancel")
            << ui::MsgButtons::OkCancel << int(QMessageBox::Ok) << ui::MsgAnswer::Ok;
        QTest::newRow("Cancel") << ui::MsgButtons::OkCancel << int(QMessageBox::Cancel)
                                << ui::MsgAnswer::Cancel;
        QTest::newRow("Yes") << ui::MsgButtons::YesNo << int(QMessageBox::Yes)
                             << ui::MsgAnswer::Yes;
        QTest::newRow("No") << ui::MsgButtons::YesNo << int(QMessageBox::No) << ui::MsgAnswer::No;
    }

    void real_box_gives_the_button_pressed() {
        QFETCH(ui::MsgButtons, buttons);
        QFETCH(int, pressed);
        QFETCH(ui::MsgAnswer, answer);
        answerer.reset();
        bool box_seen = false;
        // A zero delay still fires only once show() has entered the box's modal loop, so
        // activeModalWidget is the box by then.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            box_seen = box != nullptr;
            if (box) {
                // Clicks the named standard button; given is whatever MessageBoxes::show turns
                // that into, e.g. QMessageBox::No → MsgAnswer::No.
                box->button(QMessageBox::StandardButton(pressed))->click();
            }
        });
        const ui::MsgAnswer given =
            ui::MessageBoxes::show(nullptr, QStringLiteral("Go on?"), ui::MsgIcon::None, buttons);
        answerer = std::make_unique<ScriptedAnswerer>();
        QVERIFY(box_seen);
        QCOMPARE(given, answer);
    }

    // close() goes through query_unload with a user reason and is refused, leaving the form
    // visible and registered. unload() closes it with the program reason.
    void refused_close_keeps_the_form_open() {
        QPointer<StubbornForm> form = registry->show_unlisted<StubbornForm>();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->close();  // the close box
        QCOMPARE(form->queries, 1);
        QVERIFY(form->isVisible());
        QVERIFY(registry->find<StubbornForm>() == form);

        form->unload();  // the program closes it
        QVERIFY(registry->find<StubbornForm>() == nullptr);
        QTRY_VERIFY(form.isNull());
        QCOMPARE(g_unload_order, QStringList{QStringLiteral("frmStubborn")});
    }

    // Forms shown after first are unloaded newest first (Passing, then Stubborn), and first alone
    // stays loaded.
    void unload_all_except_goes_most_recent_first() {
        auto* first = registry->show_unlisted<CheckedForm>();
        registry->show_unlisted<StubbornForm>();
        registry->show_unlisted<PassingForm>();
        registry->unload_all_except(first);
        QCOMPARE(g_unload_order,
                 (QStringList{QStringLiteral("frmPassing"), QStringLiteral("frmStubborn")}));
        QCOMPARE(registry->loaded(), QList<ui::Form*>{first});
    }

    void program_ends_when_its_last_window_is_gone() {
        // The no_window_left signal is counted so the test can tell whether, and how often, the
        // program would end.
        registry->set_quit_when_last_closed(true);
        int ends = 0;
        connect(registry.get(), &ui::FormRegistry::no_window_left, [&] { ++ends; });
        auto* first = registry->show_unlisted<CheckedForm>();
        QVERIFY(QTest::qWaitForWindowExposed(first));
        // A handler that unloads one window and shows the next does not end it.
        first->unload();
        registry->show_unlisted<StubbornForm>();
        // The short wait lets any deferred "last window gone" decision run. Since a new form was
        // shown in the same handler, the count must still be 0.
        QTest::qWait(20);
        QCOMPARE(ends, 0);
        // A hidden form alone does not keep the program going.
        registry->load_unlisted<PassingForm>();
        registry->find<StubbornForm>()->unload();
        QTRY_COMPARE(ends, 1);
    }

    // A second load returns the same instance, not a new form. Hiding it keeps it registered, so
    // find still returns it.
    void load_returns_the_one_loaded_form() {
        auto* a = registry->load_unlisted<CheckedForm>();
        QCOMPARE(registry->load_unlisted<CheckedForm>(), a);
        QVERIFY(!a->isVisible());  // loaded, not shown
        a->hide_form();
        QCOMPARE(registry->find<CheckedForm>(), a);  // hidden forms stay loaded
    }

    void prepared_form_is_made_ahead_and_loaded_later() {
        int made = 0;
        QStringList loads;
        LoggingForm* last_made = nullptr;
        // The factory counts each form it makes and keeps the newest in last_made, so the test can
        // tell a reused prepared form from a new one.
        registry->set_factory(ui::ScreenId::Help, [&](AppContext& c, ui::FormRegistry& r) {
            ++made;
            last_made = new LoggingForm(c, r, loads);
            return last_made;
        });

        registry->prepare(ui::ScreenId::Help);
        // A second prepare for the same screen must reuse the first window, so made stays 1.
        registry->prepare(ui::ScreenId::Help);  // one window, made once
        QCOMPARE(made, 1);
        QVERIFY(registry->is_prepared(ui::ScreenId::Help));
        // Made, laid out and drawn, but not loaded: nothing finds it, its
        // Load has not run and it is not on screen.
        QVERIFY(registry->find(ui::ScreenId::Help) == nullptr);
        QVERIFY(registry->loaded().isEmpty());
        QVERIFY(loads.isEmpty());
        QVERIFY(registry->find<LoggingForm>() == nullptr);
        QVERIFY(!last_made->isVisible());
        // Laid out already: the button has its width in the window (a
        // button no layout has placed yet is 100 pixels wide).
        QVERIFY2(last_made->button->width() > 150,
                 qPrintable(QString::number(last_made->button->width())));

        // show() must take the prepared window, run its Load once and clear its prepared state.
        ui::Form* shown = registry->show(ui::ScreenId::Help);
        QCOMPARE(made, 1);  // the prepared window, not a second one
        QCOMPARE(shown, static_cast<ui::Form*>(last_made));
        QVERIFY(shown->isVisible());
        QCOMPARE(loads, QStringList{QStringLiteral("load")});
        QVERIFY(!registry->is_prepared(ui::ScreenId::Help));
        QCOMPARE(registry->find(ui::ScreenId::Help), shown);

        // A loaded window is not prepared again; after its unload the next
        // load makes a new one.
        registry->prepare(ui::ScreenId::Help);
        QVERIFY(!registry->is_prepared(ui::ScreenId::Help));
        shown->unload();
        registry->show(ui::ScreenId::Help);
        QCOMPARE(made, 2);
    }

    // A window is laid out before it is shown, not again when its frames'
    // and buttons' posted requests arrive once it is on screen.
    void window_is_not_laid_out_again_once_shown() {
        // The count is read right after show returns, before the window is exposed, to capture the
        // layout done by showing.
        auto* form = registry->show_unlisted<FramedForm>();
        const int placed_by_show = form->layout->placed;
        QVERIFY(placed_by_show > 0);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // Delivers the posted events that arrive once the window is on screen; the count must not
        // grow.
        QCoreApplication::processEvents();
        QCOMPARE(form->layout->placed, placed_by_show);
    }

    // A form's backing store is sized and its memory mapped as the form is
    // shown; the first paint then draws into that same memory, and draws the
    // whole window, as the window draws itself.
    void first_paint_uses_the_mapped_backing_store() {
        // Loaded first and resized before show_form, so the backing store is created at 626×426
        // and its size must match the form's.
        auto* form = registry->load_unlisted<FramedForm>();
        form->resize(626, 426);  // the main screen's size: an image of its own pages
        form->show_form();
        QBackingStore* store = form->backingStore();
        QVERIFY(store);
        QCOMPARE(store->size(), form->size());
        QPaintDevice* device = store->paintDevice();
        QVERIFY(device && device->devType() == QInternal::Image);
        // The pixel address right after showing. After the first paint the same address proves the
        // store was drawn into without being reallocated.
        const uchar* mapped = static_cast<QImage*>(device)->constBits();

        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCoreApplication::processEvents();
        const auto* painted = static_cast<QImage*>(store->paintDevice());
        QCOMPARE(painted->constBits(), mapped);
        // grab() renders the whole form, and converting it to the store's format lets QImage
        // equality compare every pixel.
        const QImage drawn = form->grab().toImage().convertToFormat(painted->format());
        QCOMPARE(painted->size(), drawn.size());
        QVERIFY(*painted == drawn);
    }

    // map_backing_store must refuse a null pointer, a form not yet shown and a child that is not a
    // window. It succeeds on a shown window only when the kernel supports the advice.
    void backing_store_mapping_needs_a_shown_window() {
        auto* form = registry->load_unlisted<FramedForm>();
        QVERIFY(!ui::map_backing_store(nullptr));
        QVERIFY(!ui::map_backing_store(form));  // not shown
        form->show_form();
        QVERIFY(!ui::map_backing_store(form->findChild<QPushButton*>()));  // not a window
        if (!kernel_maps_on_request()) {
            QSKIP("this kernel has no MADV_POPULATE_WRITE (Linux 5.14)");
        }
        QVERIFY(ui::map_backing_store(form));
    }

    // A prepared form that was never loaded is destroyed with the registry. Its Load never runs,
    // so loads stays empty.
    void prepared_form_never_loaded_goes_with_the_registry() {
        QPointer<ui::Form> prepared;
        QStringList loads;
        registry->set_factory(ui::ScreenId::Help, [&](AppContext& c, ui::FormRegistry& r) {
            auto* form = new LoggingForm(c, r, loads);
            prepared = form;
            return form;
        });
        registry->prepare(ui::ScreenId::Help);
        QVERIFY(prepared);
        registry.reset();
        QVERIFY(prepared.isNull());
        QVERIFY(loads.isEmpty());
    }

private:
    // One work directory serves the whole test object; each test gets its own context from it in
    // init().
    TempWorkDir work;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<ui::FormRegistry> registry;
    std::unique_ptr<ScriptedAnswerer> answerer;
};

// Creates the application and runs each private slot with init/cleanup around it. The moc include
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFormLayer)
#include "tst_form_layer.moc"
