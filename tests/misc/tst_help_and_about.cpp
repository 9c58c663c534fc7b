// The help viewer and the about box.
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "misc/about_box.h"
#include "misc/help_viewer.h"
#include "misc/settings_dialog.h"
#include "screen_fixture.h"
#include "ui/form_registry.h"

using namespace mantivo;
using namespace mantivo::test;

// The test class draws its screen helpers (registry, context, answerer, work, child, click and the
// rest) from the fixture it inherits privately; QtTest runs each private slot in turn.
class TestHelpAndAbout : public QObject, private ScreenFixture {
    Q_OBJECT

private slots:
    void initTestCase() { init_gui_test_environment(); }

    // QtTest calls init before every test function and again before each data row, so each row
    // starts from a fresh fixture.
    void init() { start(); }

    void cleanup() {
        // finish hands back a text; the test fails with that text as its message unless it is
        // empty.
        const QString problems = finish();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // Each row pairs the raw bytes of a help file with the list lines the viewer should show; for
    // example "  First\r\n\r\nThird\r\n" gives three lines, with the leading blanks dropped and
    // the empty middle line kept.
    void help_lines_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("commas split a line")
            << QByteArray("Oil, filters, fluids\r\n") << QStringList{"Oil", "filters", "fluids"};
        QTest::newRow("quotes keep commas")
            << QByteArray("\"Oil, filters, fluids\"\r\n") << QStringList{"Oil, filters, fluids"};
        QTest::newRow("leading blanks go, empty lines stay")
            << QByteArray("  First\r\n\r\nThird\r\n") << QStringList{"First", "", "Third"};
        QTest::newRow("last line without line end")
            << QByteArray("One\nTwo") << QStringList{"One", "Two"};
    }

    void help_lines() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, lines);
        // The row's bytes go into rout1.txt in the work folder, and state.help_file names that
        // file before the viewer opens.
        write_file(work->path() + "/rout1.txt", file);
        context->state.help_file = "rout1.txt";
        auto* help = registry->show<HelpViewer>(ui::ScreenId::Help);
        QCOMPARE(help->windowTitle(), QStringLiteral("Mantivo 2.0 Help"));
        QCOMPARE(list_lines(help, "lsthelp"), lines);
        QVERIFY(answerer->shown().isEmpty());
    }

    void missing_help_file_is_reported_and_the_viewer_stays() {
        // rout5.txt is never written, so the viewer's load must fail.
        context->state.help_file = "rout5.txt";
        auto* help = registry->show<HelpViewer>(ui::ScreenId::Help);
        QCOMPARE(answerer->texts(), QStringList{"Error: could not find or open help file."});
        QCOMPARE(answerer->shown().first().icon, ui::MsgIcon::Error);
        // After the error the viewer is still the registered one, and its list is left empty.
        QVERIFY(registry->find<HelpViewer>() == help);
        QVERIFY(list_lines(help, "lsthelp").isEmpty());
    }

    void open_viewer_keeps_its_text_until_reopened() {
        write_file(work->path() + "/rout1.txt", "Phase one\r\n");
        write_file(work->path() + "/rout4.txt", "Phase four\r\n");
        context->state.help_file = "rout1.txt";
        auto* help = registry->show<HelpViewer>(ui::ScreenId::Help);
        context->state.help_file = "rout4.txt";
        // Showing an already open viewer hands back the same window without reading the file
        // again; only a new viewer, shown after the close button unregistered the old one, reads
        // rout4.txt.
        QCOMPARE(registry->show<HelpViewer>(ui::ScreenId::Help), help);
        QCOMPARE(list_lines(help, "lsthelp"), QStringList{"Phase one"});
        click(child<QPushButton>(help, "btnclosehelp"));
        QVERIFY(registry->find<HelpViewer>() == nullptr);
        QCOMPARE(list_lines(registry->show<HelpViewer>(ui::ScreenId::Help), "lsthelp"),
                 QStringList{"Phase four"});
    }

    // Each key is expected to close the about box.
    void about_box_texts_and_keys_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("escape") << int(Qt::Key_Escape);
        QTest::newRow("enter") << int(Qt::Key_Return);
    }

    void about_box_texts_and_keys() {
        QFETCH(int, key);
        auto* about = registry->show<AboutBox>(ui::ScreenId::About);
        // The box must be active before the key is sent, so the key reaches it.
        QVERIFY(QTest::qWaitForWindowActive(about));
        QCOMPARE(about->windowTitle(), QStringLiteral("About Mantivo"));
        QCOMPARE(child<QLabel>(about, "lblVersion")->text(), QStringLiteral("Version 2.0"));
        QVERIFY(child<QLabel>(about, "lblDescription")
                    ->text()
                    .startsWith("A comprehensive, customizable, easy to use,  auto maintenance "
                                "software system."));
        // The etched separator: the grey line Line1(1) with the white Line1(0) right below it.
        auto* grey = child<QFrame>(about, "Line1_1");
        auto* white = child<QFrame>(about, "Line1_0");
        // QRect::bottom() is top plus height minus one, so for a one-pixel grey line at y 100 the
        // white line must start at y 101.
        QCOMPARE(white->geometry().top(), grey->geometry().bottom() + 1);
        QVERIFY(grey->palette().color(QPalette::Window).lightnessF() <
                white->palette().color(QPalette::Window).lightnessF());
        // The key goes to whichever widget holds focus, or to the box itself when nothing does.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : about,
                        Qt::Key(key));
        QVERIFY(registry->find<AboutBox>() == nullptr);
    }

    void about_box_closes_when_another_form_becomes_active() {
        auto* settings = registry->show<SettingsDialog>(ui::ScreenId::Settings);
        QVERIFY(QTest::qWaitForWindowActive(settings));
        auto* about = registry->show<AboutBox>(ui::ScreenId::About);
        QVERIFY(QTest::qWaitForWindowActive(about));
        // Opening the about box activates it, and that closes the active settings dialog.
        QVERIFY(registry->find<SettingsDialog>() ==
                nullptr);  // the settings dialog left on activation too
        QVERIFY(registry->find<HelpViewer>() == nullptr);
        auto* help = registry->show<HelpViewer>(ui::ScreenId::Help);
        // No help file was written, so the viewer reports a missing file; clearing the log drops
        // that message.
        answerer->clear_log();  // no help file here
        QVERIFY(QTest::qWaitForWindowActive(help));
        // The about box closes on an activation that the event loop delivers later, so the check
        // is polled rather than made once.
        QTRY_VERIFY(registry->find<AboutBox>() == nullptr);
    }
};

// QTEST_MAIN supplies main; the moc include is needed because a Q_OBJECT class is declared in this
// .cpp file.
QTEST_MAIN(TestHelpAndAbout)
#include "tst_help_and_about.moc"
