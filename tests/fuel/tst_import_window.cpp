// The Import window on fixture files: opened from the main screen and the
// selection screen by mouse and keyboard, its buttons placed in room the
// screens had to spare, a file whose dates or numbers read two ways answered
// in the window, a refused file, the import saved as one change (and a busy
// folder), and its texts readable on a dark palette.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

#include "clipped_controls.h"
#include "fuel/import_window.h"
#include "nav/routes.h"
#include "screen_fixture.h"
#include "shell/vehicle_selection_screen.h"
#include "status/main_screen.h"
#include "status_fixtures.h"
#include "store/record_file.h"
#include "store/store_files.h"
#include "store/writer_lock.h"
#include "ui/file_choice.h"
#include "ui/readable_colours.h"
#include "ui/twips.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

// Two fill-ups after the fixture's log (27999 miles on 2024-06-01), their
// dates month first or day first: the file does not say which.
const QByteArray kTwoWayDates = "date,odometer,gallons\n6/5/2024,28300,10.1\n6/12/2024,28600,9.9\n";
// The same fill-ups as LubeLogger writes them, which never groups
// thousands: its "28,300" has a decimal comma and its 10.1 a point.
const QByteArray kTwoMarks =
    "Date,Odometer,FuelConsumed\n2024-06-05,\"28,300\",10.1\n2024-06-12,\"28,600\",9.9\n";
// The second fill-up's odometer below the first's.
const QByteArray kRefused = "date,odometer,gallons\n2024-06-05,28300,10.1\n2024-06-12,28200,9.9\n";

// Alt and a letter: the window's control of that mnemonic acts. A button
// is pressed for a moment and then clicked, as on the desktop.
void press_alt(QWidget* form, Qt::Key key) {
    QTest::keyClick(form, key, Qt::AltModifier);
    for (QPushButton* button : form->findChildren<QPushButton*>()) {
        QTRY_VERIFY(!button->isDown());
    }
}

QString report_of(QWidget* form) {
    return child<QPlainTextEdit>(form, "txtimportreport")->toPlainText();
}

// Where every visible control of the window stands but the one left out.
QMap<QString, QRect> places(QWidget* form, QWidget* left_out) {
    QMap<QString, QRect> placed;
    int k = 0;
    for (QWidget* control : form->findChildren<QWidget*>()) {
        if (control != left_out && control->isVisible()) {
            placed.insert(control->objectName() + QLatin1Char('#') + QString::number(k++),
                          QRect(control->mapTo(form, QPoint(0, 0)), control->size()));
        }
    }
    return placed;
}

}  // namespace

class TestImportWindow : public QObject, private ScreenFixture {
    Q_OBJECT

private slots:
    void initTestCase() {
        init_gui_test_environment();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        light_ = QApplication::palette();
    }

    void init() {
        start();
        state().set_thresholds(Thresholds{});
        write_status_pictures(*work);
        write_fixture_vehicle(*work);
        state().car_name = QStringLiteral("Blue Sedan");
    }

    void cleanup() {
        ui::set_open_file_chooser(nullptr);
        QApplication::setPalette(light_);
        const QString problems = finish();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void opens_from_both_screens_data() {
        QTest::addColumn<bool>("from_main");
        QTest::addColumn<bool>("by_keyboard");
        QTest::newRow("main screen, mouse") << true << false;
        QTest::newRow("main screen, keyboard") << true << true;
        QTest::newRow("selection screen, mouse") << false << false;
        QTest::newRow("selection screen, keyboard") << false << true;
    }

    // On the vehicle shown or chosen: the second of the list, Blue Sedan.
    void opens_from_both_screens() {
        QFETCH(bool, from_main);
        QFETCH(bool, by_keyboard);
        ui::Form* screen = nullptr;
        if (from_main) {
            screen = registry->show<MainScreen>(ui::ScreenId::MainScreen);
        } else {
            screen = registry->show<VehicleSelectionScreen>(ui::ScreenId::VehicleSelection);
            QVERIFY(screen);
            child<QListWidget>(screen, "lstCarlist")->setCurrentRow(1);
        }
        QVERIFY(screen);
        QVERIFY(activate(screen));
        if (by_keyboard) {
            QTest::keyClick(screen, Qt::Key_I, Qt::AltModifier);
        } else {
            click(child<QPushButton>(screen, "cmdimportfuel"));
        }
        QTRY_VERIFY(registry->find<ImportWindow>());
        auto* form = registry->find<ImportWindow>();
        QCOMPARE(form->objectName(), QStringLiteral("frmimport"));
        QCOMPARE(child<QComboBox>(form, "cboimportcar")->currentText(),
                 QStringLiteral("1999 Blue Sedan"));
        QCOMPARE(child<QComboBox>(form, "cboimportcar")->count(), 2);
        QVERIFY(QTest::qWaitForWindowActive(form));
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(form, "txtimportfile"));
        QVERIFY(!child<QPushButton>(form, "cmdimport")->isEnabled());
        const QString cut = clipped_controls(form);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
        QVERIFY(answerer->shown().isEmpty());
    }

    void the_buttons_take_room_to_spare_data() {
        QTest::addColumn<ui::ScreenId>("screen");
        QTest::newRow("main screen") << ui::ScreenId::MainScreen;
        QTest::newRow("selection screen") << ui::ScreenId::VehicleSelection;
    }

    // With the Import button shown or hidden every other control is where it
    // was, the button covers none of them and lies inside its window.
    void the_buttons_take_room_to_spare() {
        QFETCH(ui::ScreenId, screen);
        ui::Form* form = registry->show(screen);
        QVERIFY(form);
        auto* button = child<QPushButton>(form, "cmdimportfuel");
        QVERIFY(button->isVisible());
        const QMap<QString, QRect> with_button = places(form, button);
        const QRect placed(button->mapTo(form, QPoint(0, 0)), button->size());
        QVERIFY(form->rect().contains(placed));
        for (QWidget* control :
             button->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (control != button && control->isVisible()) {
                QVERIFY2(!control->geometry().intersects(button->geometry()),
                         qPrintable(control->objectName()));
            }
        }
        const QSize size = form->size();
        button->hide();
        form->layout()->activate();
        QCOMPARE(places(form, button), with_button);
        QCOMPARE(form->size(), size);
        if (screen == ui::ScreenId::VehicleSelection) {
            // Select Vehicle stays in the middle of its frame.
            auto* select = child<QPushButton>(form, "Command1");
            const QWidget* frame = select->parentWidget();
            const int left = select->x();
            const int right = frame->width() - select->geometry().right() - 1;
            QVERIFY2(qAbs(left - right) <= 2,
                     qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
        }
    }

    // The dates read month first or day first: the window asks, the order is
    // chosen with the keyboard, and Import saves both fill-ups and the mileage.
    void dates_answered_in_the_window_then_imported() {
        const QString file = write_file(QStringLiteral("two-way dates.csv"), kTwoWayDates);
        auto* form = open_window();
        type_into(child<QLineEdit>(form, "txtimportfile"), file);
        QTest::keyClick(child<QLineEdit>(form, "txtimportfile"), Qt::Key_Return);
        auto* question = child<QLabel>(form, "lblimportquestion");
        QVERIFY(question->isVisible());
        QCOMPARE(question->text(), ImportWindow::dates_question());
        QVERIFY2(report_of(form).contains(
                     QStringLiteral("The file's dates read more than one way (line 2: 6/5/2024")),
                 qPrintable(report_of(form)));
        QVERIFY(!child<QPushButton>(form, "cmdimport")->isEnabled());
        auto* dates = child<QComboBox>(form, "cboimportdates");
        QCOMPARE(QApplication::focusWidget(), dates);

        QTest::keyClick(dates, Qt::Key_Down);  // month first
        QCOMPARE(dates->currentIndex(), 1);
        QVERIFY(!question->isVisible());
        QCOMPARE(child<QLabel>(form, "lblimportread")->text(),
                 QStringLiteral("Read as this program's own export, in miles and gallons. Dates: "
                                "month first (6/15/2024). Decimal mark: point (15.5)."));
        const QStringList report = report_of(form).split(QLatin1Char('\n'));
        QCOMPARE(report.value(0), QStringLiteral("Would add 2 fill-up(s) to 1999 Blue Sedan:"));
        QVERIFY2(report.value(1).startsWith(
                     QStringLiteral("  line 2: 2024-06-05  28300 miles  10.1 gallons")),
                 qPrintable(report.value(1)));
        QVERIFY2(report.value(2).startsWith(
                     QStringLiteral("  line 3: 2024-06-12  28600 miles  9.9 gallons")),
                 qPrintable(report.value(2)));
        QVERIFY(report.contains(
            QStringLiteral("Its mileage would become 28600. Nothing was written.")));
        QCOMPARE(log_on_disk().size(), 2);

        auto* import = child<QPushButton>(form, "cmdimport");
        QVERIFY(import->isEnabled());
        press_alt(form, Qt::Key_I);
        QCOMPARE(answerer->texts(),
                 QStringList{"Added 2 fill-up(s) to 1999 Blue Sedan; its mileage is now 28600."});
        answerer->clear_log();
        const QList<GasEntry> log = log_on_disk();
        QCOMPARE(log.size(), 4);
        QCOMPARE(log[2].mileage, 28300);
        QCOMPARE(log[3].mileage, 28600);
        QCOMPARE(log[3].gallons, 9.9f);
        QCOMPARE(blue_on_disk().mileage.trimmed(), QStringLiteral("28600"));
        // Saved once: the button is off until a file is read again.
        QVERIFY(!import->isEnabled());
        press_alt(form, Qt::Key_I);
        QCOMPARE(log_on_disk().size(), 4);
        QVERIFY(answerer->shown().isEmpty());
    }

    // The odometer written with a comma and the fuel with a point: chosen
    // through the file dialog, the decimal mark answered in the window (a
    // point: the comma groups thousands); nothing is written before Import.
    void decimal_mark_answered_in_the_window() {
        const QString file = write_file(QStringLiteral("lubelogger.csv"), kTwoMarks);
        QString asked_in;
        ui::set_open_file_chooser([&](QWidget*, const QString& folder) {
            asked_in = folder;
            return file;
        });
        auto* form = open_window();
        press_alt(form, Qt::Key_B);
        QVERIFY(!asked_in.isEmpty());
        QCOMPARE(child<QLineEdit>(form, "txtimportfile")->text(), QDir::toNativeSeparators(file));
        auto* question = child<QLabel>(form, "lblimportquestion");
        QVERIFY(question->isVisible());
        QCOMPARE(question->text(), ImportWindow::decimal_question());
        auto* mark = child<QComboBox>(form, "cboimportdecimal");
        QCOMPARE(QApplication::focusWidget(), mark);

        QTest::keyClick(mark, Qt::Key_Down);  // comma: 10.1 is then no number
        QTest::keyClick(mark, Qt::Key_Down);  // point
        QCOMPARE(mark->currentIndex(), 2);
        QVERIFY(!question->isVisible());
        const QString read = child<QLabel>(form, "lblimportread")->text();
        QVERIFY2(read.startsWith(QStringLiteral("Read as LubeLogger's export")), qPrintable(read));
        QVERIFY2(read.endsWith(QStringLiteral("Dates: read the same in any order. Decimal mark: "
                                              "point (15.5).")),
                 qPrintable(read));
        QVERIFY2(report_of(form).contains(QStringLiteral("28300 miles  10.1 gallons")),
                 qPrintable(report_of(form)));
        QVERIFY(child<QPushButton>(form, "cmdimport")->isEnabled());
        QCOMPARE(log_on_disk().size(), 2);

        // LubeLogger names no units: in kilometres its odometer readings
        // come to 17585 and 17771 miles, below the vehicle's 27999; the
        // rows are refused and Import goes off.
        auto* units = child<QComboBox>(form, "cboimportunits");
        QCOMPARE(units->itemText(6), QStringLiteral("km and litres"));
        units->setFocus();
        for (int k = 0; k < 6; ++k) {
            QTest::keyClick(units, Qt::Key_Down);
        }
        const QStringList refused = report_of(form).split(QLatin1Char('\n'));
        QCOMPARE(refused.value(0), QStringLiteral("Nothing was imported; these rows are refused:"));
        QCOMPARE(refused.size(), 3);
        QVERIFY2(refused.value(1).contains(QStringLiteral("less than your current mileage")),
                 qPrintable(refused.value(1)));
        QVERIFY(!child<QPushButton>(form, "cmdimport")->isEnabled());
        QVERIFY(child<QLabel>(form, "lblimportread")
                    ->text()
                    .contains(QStringLiteral("in km and litres")));
    }

    // A row the update dialog would refuse: the window names it, Import stays
    // off, and nothing is written.
    void a_refused_file_imports_nothing() {
        const QString file = write_file(QStringLiteral("refused.csv"), kRefused);
        auto* form = open_window();
        type_into(child<QLineEdit>(form, "txtimportfile"), file);
        press_alt(form, Qt::Key_R);
        const QStringList report = report_of(form).split(QLatin1Char('\n'));
        QCOMPARE(report.value(0), QStringLiteral("Nothing was imported; this row is refused:"));
        QVERIFY2(report.value(1).startsWith(QStringLiteral("  line 3: ")),
                 qPrintable(report.value(1)));
        QCOMPARE(report.size(), 2);
        QVERIFY(!child<QPushButton>(form, "cmdimport")->isEnabled());
        press_alt(form, Qt::Key_I);
        QCOMPARE(log_on_disk().size(), 2);
        QCOMPARE(blue_on_disk().mileage.trimmed(), QStringLiteral("27999"));
        QVERIFY(answerer->shown().isEmpty());
    }

    void a_missing_file_is_named() {
        auto* form = open_window();
        press_alt(form, Qt::Key_R);
        QCOMPARE(answerer->texts(), QStringList{ImportWindow::no_file_message()});
        answerer->clear_log();
        const QString missing = work->path() + QStringLiteral("/nowhere.csv");
        type_into(child<QLineEdit>(form, "txtimportfile"), missing);
        press_alt(form, Qt::Key_R);
        QCOMPARE(child<QLabel>(form, "lblimportread")->text(),
                 QStringLiteral("The file could not be read."));
        QVERIFY2(report_of(form).contains(missing), qPrintable(report_of(form)));
        QVERIFY(!child<QPushButton>(form, "cmdimport")->isEnabled());
    }

    // Another writer holds the folder for the whole wait: the window says
    // so, nothing is written, and Import can be pressed again.
    void a_busy_folder_is_told_as_busy() {
        const QString file = write_file(QStringLiteral("dates.csv"), kTwoWayDates);
        auto* form = open_window();
        child<QComboBox>(form, "cboimportdates")->setCurrentIndex(1);
        type_into(child<QLineEdit>(form, "txtimportfile"), file);
        press_alt(form, Qt::Key_R);
        QVERIFY(child<QPushButton>(form, "cmdimport")->isEnabled());
        QProcess other;
        other.start(QStringLiteral("flock"),
                    {work->data_path(kLockFileName), QStringLiteral("sh"), QStringLiteral("-c"),
                     QStringLiteral("echo held; read line")});
        QVERIFY(other.waitForReadyRead(5000));
        qputenv("MANTIVO_LOCK_WAIT_MS", "200");
        press_alt(form, Qt::Key_I);
        qunsetenv("MANTIVO_LOCK_WAIT_MS");
        other.kill();
        other.waitForFinished();
        QCOMPARE(answerer->texts(), QStringList{WriterLock::busy_message()});
        answerer->clear_log();
        QCOMPARE(log_on_disk().size(), 2);
        QVERIFY(child<QPushButton>(form, "cmdimport")->isEnabled());
        QVERIFY(registry->find<ImportWindow>() == form);
    }

    // On a dark palette the window's texts keep the palette's readable
    // colours: what it read, the question and the report.
    void readable_on_a_dark_palette() {
        QApplication::setPalette(dark_palette());
        const QString file = write_file(QStringLiteral("two-way dates.csv"), kTwoWayDates);
        auto* form = open_window();
        type_into(child<QLineEdit>(form, "txtimportfile"), file);
        press_alt(form, Qt::Key_R);
        const QImage picture = form->grab().toImage();
        for (const char* name : {"lblimportread", "lblimportquestion"}) {
            auto* label = child<QLabel>(form, name);
            QVERIFY(label->isVisible());
            const QColor text = label->palette().color(QPalette::Active, label->foregroundRole());
            const QPoint corner = label->mapTo(form, QPoint(1, 1));
            const QColor ground = picture.pixelColor(corner);
            QVERIFY2(
                ui::contrast_ratio(text, ground) >= ui::kReadableContrast,
                qPrintable(QStringLiteral("%1: %2 on %3").arg(name, text.name(), ground.name())));
        }
        auto* report = child<QPlainTextEdit>(form, "txtimportreport");
        const QPalette& colours = report->palette();
        QVERIFY(ui::contrast_ratio(colours.color(QPalette::Text), colours.color(QPalette::Base)) >=
                ui::kReadableContrast);
        QVERIFY(colours.color(QPalette::Base).lightness() < 128);  // the dark palette's own
    }

private:
    QString write_file(const QString& name, const QByteArray& bytes) const {
        const QString path = work->path() + QLatin1Char('/') + name;
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
            qWarning() << "could not write" << path;
        }
        return path;
    }

    ImportWindow* open_window() {
        nav::open_import(*registry, 2);
        auto* form = registry->find<ImportWindow>();
        if (form) {
            activate(form);
        }
        return form;
    }

    QList<GasEntry> log_on_disk() const {
        const Result<QList<GasEntry>> log = record_file::read_all<GasEntry>(
            work->data_path(QStringLiteral("Blueedan.gas")), kMaxLogEntries);
        return log ? *log : QList<GasEntry>{};
    }

    CarInfo blue_on_disk() const {
        const Result<QList<CarInfo>> list =
            record_file::read_all<CarInfo>(work->data_path(kCarInfoFile), kMaxVehicles);
        return list && list->size() > 1 ? (*list)[1] : CarInfo{};
    }

    QPalette light_;
};

QTEST_MAIN(TestImportWindow)
#include "tst_import_window.moc"
