// The settings dialog: its load, OK's checks and the file it writes; the
// desktop reminder's check box, with a stand-in for systemctl; the data
// folder's currency.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <optional>

#include "costs/currency_file.h"
#include "misc/help_viewer.h"
#include "misc/reminder_timer.h"
#include "misc/settings_dialog.h"
#include "screen_fixture.h"
#include "store/store_files.h"
#include "store/writer_lock.h"
#include "systemctl_stand_in.h"
#include "ui/form_registry.h"

using namespace mantivo;
using namespace mantivo::test;

// The bound held for the event loop's longest stall while systemctl runs.
constexpr qint64 kMostStallMs = 100;

class TestSettingsDialog : public QObject, private ScreenFixture {
    Q_OBJECT

private slots:
    void initTestCase() {
        init_gui_test_environment();
        // The reminder's units go into a folder of the test's, and its
        // systemctl is the stand-in: no test reaches the real user manager.
        QVERIFY(config_.isValid());
        // Pointing XDG_CONFIG_HOME at the test's folder places the reminder's units under units(),
        // which the tests inspect and clear.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
        systemctl_.emplace();
        SettingsDialog::set_systemctl_command(systemctl_->command());
    }

    void init() {
        start();
        // Each flag file is removed, so no row inherits an active timer, a missing manager, a
        // refusal or a delay from the one before it.
        systemctl_->set_active(false);
        systemctl_->set_missing(false);
        systemctl_->set_refusing(false);
        systemctl_->set_slow(0);
        // QDir::removeRecursively also returns true when the folder does not exist, so the first
        // test passes here too.
        QVERIFY(QDir(units()).removeRecursively());
    }

    void cleanup() {
        const QString problems = finish();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // The boxes show only three of the four threshold values; the third Thresholds field is not
    // shown. With no file the defaults are 250, 500, 1 and 500.
    void load_shows_the_file_or_the_defaults_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<Thresholds>("thresholds");
        QTest::newRow("no file") << QByteArray() << QStringList{"250", "500", "500"}
                                 << Thresholds{250, 500, 1, 500};
        QTest::newRow("saved") << QByteArray("300,600,3,400\r\n")
                               << QStringList{"300", "600", "400"} << Thresholds{300, 600, 3, 400};
    }

    void load_shows_the_file_or_the_defaults() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, shown);
        QFETCH(Thresholds, thresholds);
        // An empty row means no settings file exists when the dialog opens.
        if (!file.isEmpty()) {
            work->write_data(kSettingsFile, file);
        }
        // The odd values set in memory beforehand prove that opening the dialog replaced them.
        context->state.set_thresholds({1, 2, 3, 4});
        auto* form = registry->show<SettingsDialog>(ui::ScreenId::Settings);
        QCOMPARE(boxes(form), shown);
        // Replaced at once, even before OK.
        QCOMPARE(context->state.thresholds(), thresholds);
    }

    void ok_saves_data() {
        QTest::addColumn<QByteArray>("before");  // empty: no settings.dat yet
        QTest::addColumn<QStringList>("typed");  // empty: OK on what the dialog shows
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Thresholds>("thresholds");
        // A month window other than 1 in the file stays in memory; the file gets 1.
        const QByteArray month_7("250,500,7,500\r\n");
        QTest::newRow("defaults") << month_7 << QStringList{"250", "500", "500"}
                                  << QByteArray("250,500,1,500\r\n")
                                  << Thresholds{250, 500, 7, 500};
        // A due-soon value equal to the low value is accepted.
        QTest::newRow("equal low and soon")
            << month_7 << QStringList{"300", "600", "300"} << QByteArray("300,600,1,300\r\n")
            << Thresholds{300, 600, 7, 300};
        // An empty low box is saved as 0.
        QTest::newRow("empty box is 0")
            << month_7 << QStringList{"", "600", "300"} << QByteArray("0,600,1,300\r\n")
            << Thresholds{0, 600, 7, 300};
        QTest::newRow("no file, shown defaults")
            << QByteArray() << QStringList{} << QByteArray("250,500,1,500\r\n")
            << Thresholds{250, 500, 1, 500};
    }

    void ok_saves() {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, typed);
        QFETCH(QByteArray, file);
        QFETCH(Thresholds, thresholds);
        if (!before.isEmpty()) {
            work->write_data(kSettingsFile, before);
        }
        auto* form = registry->show<SettingsDialog>(ui::ScreenId::Settings);
        // An empty list leaves the boxes as the dialog loaded them.
        if (!typed.isEmpty()) {
            fill(form, typed);
        }
        click_ok(form);
        // No message may appear; the file's bytes, the values in memory and the closed dialog are
        // then each checked.
        QVERIFY(answerer->shown().isEmpty());
        QCOMPARE(work->read_data(kSettingsFile), file);
        QCOMPARE(context->state.thresholds(), thresholds);
        QVERIFY(registry->find<SettingsDialog>() == nullptr);
    }

    // A decimal point, a comma or a minus sign each draws the digits message. A due-soon value of
    // 299 under a low value of 300 draws the range message, while an equal value passes.
    void ok_refuses_data() {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("message");
        const QString digits = "Error. No commas, periods, or other characters permitted!";
        QTest::newRow("low 12.5") << QStringList{"12.5", "500", "500"} << "lo" << digits;
        QTest::newRow("high 1,00") << QStringList{"250", "1,00", "500"} << "hi" << digits;
        QTest::newRow("soon -5") << QStringList{"250", "500", "-5"} << "txtduesoon" << digits;
        QTest::newRow("soon below low") << QStringList{"300", "600", "299"} << "txtduesoon"
                                        << "Error. 'Service Due Soon' number must be greater than "
                                           "the low range of 'Service Due'";
    }

    void ok_refuses() {
        QFETCH(QStringList, typed);
        QFETCH(QString, box);
        QFETCH(QString, message);
        auto* form = registry->show<SettingsDialog>(ui::ScreenId::Settings);
        // The form must be active, or the focus check after the warning has nothing to compare
        // against.
        QVERIFY(QTest::qWaitForWindowActive(form));
        fill(form, typed);
        click_ok(form);
        QCOMPARE(answerer->texts(), QStringList{message});
        QCOMPARE(answerer->shown().first().icon, ui::MsgIcon::Warning);
        auto* offending = child<QLineEdit>(form, box);
        QCOMPARE(QApplication::focusWidget(), offending);
        // Selected text equal to the whole text means the offending box is fully selected, ready
        // to be typed over.
        QCOMPARE(offending->selectedText(), offending->text());
        // A refused OK writes no settings file and leaves the dialog open.
        QVERIFY(!work->data_exists(kSettingsFile));
        QVERIFY(registry->find<SettingsDialog>() == form);
    }

    void boxes_take_four_characters() {
        auto* form = registry->show<SettingsDialog>(ui::ScreenId::Settings);
        for (const char* name : {"lo", "hi", "txtduesoon"}) {
            // Each of the three boxes takes at most four characters.
            QCOMPARE(child<QLineEdit>(form, name)->maxLength(), 4);
        }
    }

    // Another writer keeps the folder busy for the whole wait: the dialog
    // says so (the user may try again), stays open, and nothing is written.
    void a_busy_folder_is_told_as_busy() {
        work->write_data(kSettingsFile, "300,600,1,400\r\n");
        QProcess other;
        // flock holds the lock file while sh prints "held" and then blocks on read, so the lock
        // stays taken until the process is killed.
        other.start(QStringLiteral("flock"),
                    {work->data_path(kLockFileName), QStringLiteral("sh"), QStringLiteral("-c"),
                     QStringLiteral("echo held; read line")});
        // Reading "held" shows the lock is taken before the dialog tries for it; the wait is
        // capped at 5 seconds.
        QVERIFY(other.waitForReadyRead(5000));
        // The lock wait is cut to 200 ms for this one OK, then cleared at once so no later test
        // sees it.
        qputenv("MANTIVO_LOCK_WAIT_MS", "200");
        auto* form = registry->show<SettingsDialog>(ui::ScreenId::Settings);
        fill(form, {QStringLiteral("250"), QStringLiteral("500"), QStringLiteral("500")});
        click_ok(form);
        qunsetenv("MANTIVO_LOCK_WAIT_MS");
        other.kill();
        other.waitForFinished();
        // Exactly one message appears, the lock's busy text; it is cleared from the log after the
        // check.
        QCOMPARE(answerer->texts(), QStringList{WriterLock::busy_message()});
        answerer->clear_log();
        // The file keeps the bytes written before the dialog opened.
        QCOMPARE(work->read_data(kSettingsFile), QByteArray("300,600,1,400\r\n"));
        QVERIFY(registry->find<SettingsDialog>() == form);
    }

    void cancel_writes_nothing() {
        work->write_data(kSettingsFile, "300,600,2,400\r\n");
        // Opening the dialog replaces these values with the file's 300, 600, 2 and 400; Cancel
        // then discards the typed 100, 200 and 300 and keeps the loaded values.
        context->state.set_thresholds({1, 2, 3, 4});
        auto* form = registry->show<SettingsDialog>(ui::ScreenId::Settings);
        fill(form, {"100", "200", "300"});
        click(child<QPushButton>(form, "cmdcancel"));
        QCOMPARE(work->read_data(kSettingsFile), QByteArray("300,600,2,400\r\n"));
        QCOMPARE(context->state.thresholds(), (Thresholds{300, 600, 2, 400}));
        QVERIFY(registry->find<SettingsDialog>() == nullptr);
    }

    void closes_when_another_form_becomes_active() {
        auto* form = registry->show<SettingsDialog>(ui::ScreenId::Settings);
        QVERIFY(QTest::qWaitForWindowActive(form));
        // A window that is no form of the program leaves it open.
        QWidget stranger;
        QVERIFY(activate(&stranger));
        QVERIFY(registry->find<SettingsDialog>() == form);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        // Another form closes it without saving.
        form->findChild<QLineEdit*>("lo")->setText("100");
        auto* help = registry->show<HelpViewer>(ui::ScreenId::Help);
        answerer->clear_log();  // no help file in this folder
        QVERIFY(QTest::qWaitForWindowActive(help));
        QTRY_VERIFY(registry->find<SettingsDialog>() == nullptr);
        QVERIFY(!work->data_exists(kSettingsFile));
    }

    // Each row sets whether the timer is active and whether a user manager answers, then gives the
    // box's expected check state and a piece of its tooltip.
    void reminder_shows_the_timer_state_data() {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("manager");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("tip");  // a part of the tooltip
        QTest::newRow("off") << false << true << false << "daily";
        QTest::newRow("on") << true << true << true << "daily";
        QTest::newRow("no user manager") << false << false << false << "No systemd user manager";
    }

    void reminder_shows_the_timer_state() {
        QFETCH(bool, active);
        QFETCH(bool, manager);
        QFETCH(bool, checked);
        QFETCH(QString, tip);
        // The flags are set before the dialog opens, since its question to the manager goes out
        // when it opens.
        systemctl_->set_active(active);
        systemctl_->set_missing(!manager);
        auto* form = registry->show<SettingsDialog>(ui::ScreenId::Settings);
        auto* box = child<QCheckBox>(form, "chkremind");
        QCOMPARE(box->text(), QStringLiteral("Remind me on the desktop when service is due"));
        // The user manager's answer comes from the event loop.
        QTRY_VERIFY2(box->toolTip().contains(tip), qPrintable(box->toolTip()));
        QCOMPARE(box->isChecked(), checked);
        // The box is enabled only when a manager answered.
        QCOMPARE(box->isEnabled(), manager);
    }

    // A user manager slow to answer keeps nothing waiting: the window opens
    // at once with the box greyed out until the answer, and a switch runs
    // while the windows go on painting.
    void a_slow_user_manager_stalls_nothing() {
        systemctl_->set_slow(1.5);
        systemctl_->set_active(true);
        // The meter's longest_ms is checked against kMostStallMs once the whole sequence is done.
        const StallMeter meter;
        QElapsedTimer opened;
        opened.start();
        auto* form = registry->show<SettingsDialog>(ui::ScreenId::Settings);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // One slow call alone takes 1.5 s, so opening in under 1000 ms shows the window did not
        // wait for the answer.
        QVERIFY2(opened.elapsed() < 1000, qPrintable(QString::number(opened.elapsed())));
        auto* box = child<QCheckBox>(form, "chkremind");
        QVERIFY(!box->isEnabled());
        QVERIFY2(box->toolTip().startsWith("Asking"), qPrintable(box->toolTip()));
        // The 10-second limit leaves room for the delayed answer, beyond QTRY's default of 5
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(box->isEnabled(), 10000);
        QVERIFY(box->isChecked());

        // Switched off: disable, then daemon-reload, each 1.5 s.
        QTimer::singleShot(200, this, [box] {
            QTest::mouseClick(box, Qt::LeftButton);  // a second click meanwhile is taken back
        });
        click(box);
        QVERIFY(!systemctl_->active());
        QVERIFY(!box->isChecked());
        // The tooltip returning to its "daily" text marks the end of the switch.
        QTRY_VERIFY_WITH_TIMEOUT(box->toolTip().contains("daily"), 10000);
        QVERIFY(!box->isChecked());
        QVERIFY(!systemctl_->active());
        qInfo() << "longest stall of the event loop with a slow systemctl:" << meter.longest_ms()
                << "ms";
        // Despite two 1.5-second calls, the event loop may never stall for 100 ms or more.
        QVERIFY2(meter.longest_ms() < kMostStallMs,
                 qPrintable(QString::number(meter.longest_ms())));
        QVERIFY(answerer->shown().isEmpty());
    }

    void reminder_switches_by_keyboard() {
        auto* form = registry->show<SettingsDialog>(ui::ScreenId::Settings);
        QVERIFY(QTest::qWaitForWindowActive(form));
        auto* box = child<QCheckBox>(form, "chkremind");
        // A disabled box is skipped by Tab, so the manager's answer must arrive before the Tab
        // order is checked.
        QTRY_VERIFY(box->isEnabled());  // the user manager has answered
        // Next after the last box in the Tab order, then the currency, then OK.
        child<QLineEdit>(form, "txtduesoon")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), child<QComboBox>(form, "cbocurrency"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), child<QPushButton>(form, "cmdok"));
        box->setFocus();

        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(box->isChecked());
        QVERIFY(systemctl_->active());
        // A ReminderTimer built from the same program path, work folder and units folder gives the
        // paths and service text the dialog should have written.
        const ReminderTimer timer(QCoreApplication::applicationFilePath(), work->path(), units());
        QFile file(timer.service_path());
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(timer.service_path()));
        QCOMPARE(file.readAll(), timer.service_text());
        // The service text carries the work folder as a --data-dir argument, quoted by
        // quoted_word.
        QVERIFY(QString::fromUtf8(timer.service_text())
                    .contains(ReminderTimer::quoted_word("--data-dir=" + work->path())));
        QVERIFY(QFile::exists(timer.timer_path()));

        // A second Space turns the timer off and removes both unit files.
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(!box->isChecked());
        QVERIFY(!systemctl_->active());
        QVERIFY(!QFile::exists(timer.service_path()));
        QVERIFY(!QFile::exists(timer.timer_path()));
        QVERIFY(answerer->shown().isEmpty());
        // It acts at once: the dialog stays open, settings.dat is not written.
        QVERIFY(registry->find<SettingsDialog>() == form);
        QVERIFY(!work->data_exists(kSettingsFile));
    }

    void reminder_refused_stays_off() {
        systemctl_->set_refusing(true);
        auto* form = registry->show<SettingsDialog>(ui::ScreenId::Settings);
        auto* box = child<QCheckBox>(form, "chkremind");
        QTRY_VERIFY(box->isEnabled());  // the user manager has answered
        click(box);
        QCOMPARE(answerer->shown().size(), 1);
        QVERIFY2(answerer->texts().first().startsWith(
                     "Error. The desktop reminder could not be switched on: "),
                 qPrintable(answerer->texts().first()));
        QCOMPARE(answerer->shown().first().icon, ui::MsgIcon::Error);
        answerer->clear_log();
        QVERIFY(!box->isChecked());
        // No unit file is left in the units folder after the refusal.
        QCOMPARE(QDir(units()).entryList(QDir::Files), QStringList());
    }

    // C is the code a list with no currency file is expected to show.
    void currency_by_keyboard_data() {
        QTest::addColumn<QByteArray>("before");  // the currency file; empty: none (C: no currency)
        QTest::addColumn<QString>("typed");      // typed into the list; empty: left as it is
        QTest::addColumn<QString>("chosen");     // what the list then shows
        QTest::addColumn<int>("answer");         // to the question; -1: no question asked
        QTest::addColumn<QByteArray>("after");   // the currency file; empty: none
        // Each row gives the currency file before, what is typed, the code then shown, the
        // scripted answer (-1 when no question is expected) and the file after. For example, EUR
        // with JPY typed and a No answer leaves EUR saved.
        QTest::newRow("euros to yen, yes")
            << QByteArray("EUR\r\n") << "JPY"
            << "JPY" << int(ui::MsgAnswer::Yes) << QByteArray("JPY\r\n");
        QTest::newRow("euros to yen, no: nothing saved")
            << QByteArray("EUR\r\n") << "JPY"
            << "JPY" << int(ui::MsgAnswer::No) << QByteArray("EUR\r\n");
        QTest::newRow("the same currency: no question")
            << QByteArray("EUR\r\n") << QString() << "EUR" << -1 << QByteArray("EUR\r\n");
        QTest::newRow("typed again: no question") << QByteArray("GBP\r\n") << "GBP"
                                                  << "GBP" << -1 << QByteArray("GBP\r\n");
        QTest::newRow("no file yet, to dollars")
            << QByteArray() << "USD"
            << "USD" << int(ui::MsgAnswer::Yes) << QByteArray("USD\r\n");
    }

    // Reached by Tab after the reminder, chosen by typing its code, saved
    // with OK after a yes to what the change does.
    void currency_by_keyboard() {
        QFETCH(QByteArray, before);
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        QFETCH(int, answer);
        QFETCH(QByteArray, after);
        // An empty row means no currency file exists.
        if (!before.isEmpty()) {
            work->write_data(kCurrencyFileName, before);
        }
        // An answer is scripted only when a question is expected.
        if (answer >= 0) {
            answerer->script(ui::MsgAnswer(answer));
        }
        auto* form = registry->show<SettingsDialog>(ui::ScreenId::Settings);
        QVERIFY(QTest::qWaitForWindowActive(form));
        // The reminder box must be enabled before the Tab walk, since Tab skips disabled widgets.
        QTRY_VERIFY(child<QCheckBox>(form, "chkremind")->isEnabled());
        auto* list = child<QComboBox>(form, "cbocurrency");
        QCOMPARE(list->currentData().toString(), QString::fromLatin1(before).trimmed());
        child<QLineEdit>(form, "txtduesoon")->setFocus();
        // Two Tabs: from the due-soon box to the reminder box, then to the currency list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), list);
        if (!typed.isEmpty()) {
            // Typing the code selects the matching entry, whose text begins with the code and " -
            // ".
            QTest::keyClicks(list, typed);
        }
        QCOMPARE(list->currentData().toString(), chosen);
        QVERIFY2(list->currentText().startsWith(chosen + QStringLiteral(" - ")),
                 qPrintable(list->currentText()));
        QTest::keyClick(list, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), child<QPushButton>(form, "cmdok"));
        // Space presses the focused OK button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);

        const QString from = QString::fromLatin1(before).trimmed();
        // An expected question must be the one built from the old and the chosen code, and it must
        // be the only message.
        QCOMPARE(answerer->texts(),
                 answer < 0 ? QStringList() : QStringList{currency_change_question(from, chosen)});
        if (after.isEmpty()) {
            QVERIFY(!work->data_exists(kCurrencyFileName));
        } else {
            QCOMPARE(work->read_data(kCurrencyFileName), after);
        }
        // On No the dialog stays open, no settings file is written, and the list goes back to the
        // folder's currency with focus on it.
        if (answer == int(ui::MsgAnswer::No)) {
            // Nothing saved at all; the list shows the folder's currency again.
            QVERIFY(registry->find<SettingsDialog>() == form);
            QVERIFY(!work->data_exists(kSettingsFile));
            QCOMPARE(list->currentData().toString(), from);
            QCOMPARE(QApplication::focusWidget(), list);
        } else {
            QVERIFY(registry->find<SettingsDialog>() == nullptr);
            // Otherwise the dialog closes after writing the default thresholds, since no settings
            // file existed before.
            QCOMPARE(work->read_data(kSettingsFile), QByteArray("250,500,1,500\r\n"));
        }
    }

    // The currency sits in the room the OK and Cancel row leaves: with it or
    // without it, every other control has the same place and size.
    void the_currency_moves_no_control() {
        work->write_data(kCurrencyFileName, "EUR\r\n");
        auto* form = registry->show<SettingsDialog>(ui::ScreenId::Settings);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // Gathers the form's own rect and each named control's rect in the form's coordinates.
        const auto places = [form] {
            QList<QRect> rects{form->rect()};
            for (const char* name :
                 {"Frame1", "lo", "hi", "txtduesoon", "chkremind", "cmdok", "cmdcancel"}) {
                auto* control = form->findChild<QWidget*>(QLatin1String(name));
                // mapTo gives the control's top-left corner in form coordinates, so controls
                // nested in frames compare on the same footing.
                rects.append(QRect(control->mapTo(form, QPoint(0, 0)), control->size()));
            }
            return rects;
        };
        const QList<QRect> with = places();
        child<QComboBox>(form, "cbocurrency")->hide();
        child<QLabel>(form, "lblcurrency")->hide();
        // activate applies the layout at once rather than on a later event, so the second
        // measurement sees the change.
        form->layout()->activate();
        QCOMPARE(places(), with);
    }

    // The currency cannot be saved (a folder stands where its file goes):
    // the dialog says so and stays open; the thresholds saved before it are
    // kept.
    void a_failed_currency_save_is_told() {
        work->write_data(kCurrencyFileName, "EUR\r\n");
        answerer->script(ui::MsgAnswer::Yes);
        auto* form = registry->show<SettingsDialog>(ui::ScreenId::Settings);
        // The file is removed after the dialog has loaded EUR, and a folder with a subfolder takes
        // its place, so the currency write fails.
        QVERIFY(QFile::remove(work->data_path(kCurrencyFileName)));
        QVERIFY(QDir().mkpath(work->data_path(kCurrencyFileName) + QStringLiteral("/inside")));
        auto* list = child<QComboBox>(form, "cbocurrency");
        // findData selects the CHF entry by its code.
        list->setCurrentIndex(list->findData(QStringLiteral("CHF")));
        fill(form, {"300", "600", "400"});
        click_ok(form);
        // Two messages in order: the change question, answered Yes by the script, then the error
        // about the failed save.
        QCOMPARE(
            answerer->texts(),
            (QStringList{currency_change_question(QStringLiteral("EUR"), QStringLiteral("CHF")),
                         QStringLiteral("Error. Could not save the currency in "
                                        "mantivo.currency. The other settings were saved.")}));
        QCOMPARE(answerer->shown().last().icon, ui::MsgIcon::Error);
        answerer->clear_log();
        QVERIFY(registry->find<SettingsDialog>() == form);
        // The thresholds were written before the currency save failed, both in the file and in
        // memory.
        QCOMPARE(work->read_data(kSettingsFile), QByteArray("300,600,1,400\r\n"));
        QCOMPARE(context->state.thresholds(), (Thresholds{300, 600, 1, 400}));
        QVERIFY(QFileInfo(work->data_path(kCurrencyFileName)).isDir());
    }

    // A currency file this version cannot read is neither shown as another
    // currency nor replaced: the list is greyed out, saying why, and OK
    // saves the thresholds alone.
    void a_damaged_currency_file_is_left_alone() {
        // "euro" is no code the list can show, so the dialog greys the list out and leaves the
        // file alone.
        work->write_data(kCurrencyFileName, "euro\r\n");
        auto* form = registry->show<SettingsDialog>(ui::ScreenId::Settings);
        auto* list = child<QComboBox>(form, "cbocurrency");
        QVERIFY(!list->isEnabled());
        QVERIFY2(list->toolTip().contains(QStringLiteral("damaged")), qPrintable(list->toolTip()));
        click_ok(form);
        QVERIFY(answerer->shown().isEmpty());
        QVERIFY(registry->find<SettingsDialog>() == nullptr);
        QCOMPARE(work->read_data(kCurrencyFileName), QByteArray("euro\r\n"));
        // OK writes only the default thresholds; the currency file keeps its bytes.
        QCOMPARE(work->read_data(kSettingsFile), QByteArray("250,500,1,500\r\n"));
    }

private:
    // The systemd user unit folder under the XDG_CONFIG_HOME that initTestCase pointed at config_.
    QString units() const { return config_.path() + QStringLiteral("/systemd/user"); }

    // Created with the test object and, like any QTemporaryDir by default, removed when the object
    // is destroyed.
    QTemporaryDir config_;
    // Held as an optional so it is constructed in initTestCase, not with the test object.
    std::optional<SystemctlStandIn> systemctl_;

    // Returns the low, high and due-soon boxes' texts in the same order as the rows' shown lists.
    static QStringList boxes(QWidget* form) {
        QStringList texts;
        for (const char* name : {"lo", "hi", "txtduesoon"}) {
            texts.append(form->findChild<QLineEdit*>(name)->text());
        }
        return texts;
    }

    // Sets the three boxes by position; texts needs at least three entries.
    static void fill(QWidget* form, const QStringList& texts) {
        const char* names[] = {"lo", "hi", "txtduesoon"};
        for (int i = 0; i < 3; ++i) {
            form->findChild<QLineEdit*>(names[i])->setText(texts[i]);
        }
    }

    static void click_ok(QWidget* form) { click(form->findChild<QPushButton*>("cmdok")); }
};

// QTEST_MAIN supplies main; the moc include serves the Q_OBJECT class declared in this .cpp file.
QTEST_MAIN(TestSettingsDialog)
#include "tst_settings_dialog.moc"
