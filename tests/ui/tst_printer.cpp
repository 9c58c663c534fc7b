// The printer layer: texts laid out in print zones and positioning steps,
// placed on paper and wrapped at its edge, the page breaks with the heading
// again on every page, and the PDF file written on a system without a printer.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "gui_support.h"
#include "temp_workdir.h"
#include "ui/printer.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

// The outcome column's value for a print that fails.
constexpr int kFailed = -1;

// A report laid out as the fuel report is: a heading of five lines, then
// one line per entry.
void lay_out_entries(ui::ReportPrinter& p, int entries) {
    // The origin of 8 columns and 2 lines comes back unchanged as origin_columns and origin_lines
    // in keeps_font_sizes_origin_and_heading.
    p.set_origin(8, 2);
    p.set_font_size(12);
    // This new_line closes an empty first line. The heading is then three lines at 12 points
    // (empty, title, empty) and two at 10 (column names, dashes). The tests expect heading_lines
    // to be 5, so end_heading counts the dash line as part of the heading.
    p.new_line();
    p.print(QStringLiteral("Report title"));
    p.new_line();
    p.new_line();
    p.set_font_size(10);
    p.print_in_zone(QStringLiteral("DATE"));
    p.print_in_zone(QStringLiteral("MILEAGE"));
    p.new_line();
    p.print(QString(72, QLatin1Char('-')));
    p.end_heading();
    // Entries are numbered from 1 and give mileages 1001, 1002 and so on. Entry lines start at
    // index 5, right after the heading.
    for (int i = 1; i <= entries; ++i) {
        p.print_in_zone(QStringLiteral("entry %1").arg(i));
        p.print_in_zone(QString::number(1000 + i));
        p.new_line();
    }
}

// Records a report of the given size without any paper. After end_document it returns the one
// report the recorder holds.
ui::PrintedReport laid_out(int entries) {
    ui::RecordingPrinter recorder;
    lay_out_entries(recorder, entries);
    (void)recorder.end_document();
    return recorder.printed().constFirst();
}

// The pages of a PDF file, counted by its page objects.
int pdf_page_count(const QByteArray& pdf) {
    // The lookahead skips "/Type /Pages", the node of the page tree, so only single pages are
    // counted.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    // Latin-1 maps each byte to one character, so binary streams in the PDF cannot break the
    // decoding.
    return int(QString::fromLatin1(pdf).count(page));
}

}  // namespace

// QtTest runs each private slot as a test. A slot named x_data supplies the rows for slot x, and
// cleanup runs after every test.
class TestPrinter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { init_gui_test_environment(); }

    // Clears the three process-wide hooks so that a recorder, chooser or ignored printer set by
    // one test cannot steer the next.
    void cleanup() {
        ui::set_report_recorder(nullptr);
        ui::set_pdf_file_chooser(nullptr);
        ui::set_system_printer_ignored(false);
    }

    // Every report starts with the OK/Cancel question; a real box answered
    // with its OK button must go on to print.
    void the_printer_question_answered_ok_goes_on_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("go_on");
        QTest::newRow("OK") << int(QMessageBox::Ok) << true;
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false;
    }

    void the_printer_question_answered_ok_goes_on() {
        QFETCH(int, button);
        QFETCH(bool, go_on);
        bool pressed = false;
        // With a 0 delay the timer fires only once ask_ok_cancel's modal box is running its own
        // event loop. At that point the box is the active modal widget, and its button for this
        // row can be clicked.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && box->button(QMessageBox::StandardButton(button))) {
                box->button(QMessageBox::StandardButton(button))->click();
                pressed = true;
            }
        });
        QCOMPARE(ui::MessageBoxes::ask_ok_cancel(
                     nullptr, QStringLiteral("Make sure printer is ready to print, then press OK")),
                 go_on);
        // Checks that the box really appeared and had the row's button, so the answer did not come
        // from somewhere else.
        QVERIFY(pressed);
    }

    void lays_texts_into_zones_and_steps_data() {
        QTest::addColumn<QStringList>(
            "ops");  // z:text (next zone), p:text, s:n (step), n (new line)
        QTest::addColumn<QStringList>("lines");

        // Zones are 14 columns wide. DATE gets 10 blanks, so MILEAGE starts at column 14, GALS at
        // 28 and MPG at 42.
        QTest::newRow("zones of 14")
            << QStringList{"z:DATE", "z:MILEAGE", "z:GALS", "z:MPG"}
            << QStringList{"DATE          MILEAGE       GALS          MPG"};
        // This text ends at column 16, past the zone boundary at 14, so "next" skips to the
        // boundary at 28.
        QTest::newRow("a text longer than its zone moves on to the zone after")
            << QStringList{"z:A text of 17 ch.", "z:next"}
            << QStringList{"A text of 17 ch.            next"};
        // This text ends at column 13. The next zone starts at 14, so X follows after a single
        // blank.
        QTest::newRow("a text of exactly 14 leaves its zone full")
            << QStringList{"z:14 characters", "z:X"} << QStringList{"14 characters X"};
        // The step puts the cursor at column 3. abc ends at 6, and the zone text moves on to 14.
        QTest::newRow("a step moves the cursor, a zone then follows it")
            << QStringList{"s:3", "p:abc", "z:zone"} << QStringList{"   abc        zone"};
        // print writes at the cursor and adds no padding, so the two texts run together.
        QTest::newRow("texts one after the other")
            << QStringList{"p:Totals:", "p: 12"} << QStringList{"Totals: 12"};
        // The first new_line gives an empty line. B is never followed by new_line but still
        // appears, so end_document keeps the open last line.
        QTest::newRow("empty line, then a line")
            << QStringList{"n", "z:A", "n", "z:B"} << QStringList{"", "A", "B"};
    }

    void lays_texts_into_zones_and_steps() {
        QFETCH(QStringList, ops);
        QFETCH(QStringList, lines);
        ui::RecordingPrinter recorder;
        for (const QString& op : ops) {
            // Drops the two-character prefix. For "n" this leaves an empty string, which is not
            // used.
            const QString arg = op.mid(2);
            if (op.startsWith(QLatin1String("z:"))) {
                recorder.print_in_zone(arg);
            } else if (op.startsWith(QLatin1String("p:"))) {
                recorder.print(arg);
            } else if (op.startsWith(QLatin1String("s:"))) {
                recorder.step(arg.toInt());
            } else {
                recorder.new_line();
            }
        }
        QVERIFY(recorder.end_document());
        QCOMPARE(recorder.printed().size(), 1);
        QCOMPARE(recorder.printed().constFirst().as_text(), lines);
    }

    void keeps_font_sizes_origin_and_heading() {
        // Two entries: the five heading lines plus two entry lines make seven.
        const ui::PrintedReport report = laid_out(2);
        QCOMPARE(report.origin_columns, 8);
        QCOMPARE(report.origin_lines, 2);
        QCOMPARE(report.heading_lines, 5);
        QCOMPARE(report.lines.size(), 7);
        QCOMPARE(report.lines[1].font_points, 12);
        QCOMPARE(report.lines[3].font_points, 10);
        // "entry 1" is 7 characters, so its mileage is padded to the zone at column 14.
        QCOMPARE(report.as_text().at(5), QStringLiteral("entry 1       1001"));
    }

    void breaks_pages_with_the_heading_again_data() {
        QTest::addColumn<int>("entries");
        // The height lambda divides points by 10, so a 12-point line is 1.2 units high and a
        // 10-point line is 1.
        QTest::addColumn<double>("page_height");  // in lines of 10 points
        QTest::addColumn<QList<int>>("page_sizes");

        // Heading: 3 lines of 12 points (height 1.2) and 2 of 10 points (1).
        QTest::newRow("fits one page") << 3 << 20.0 << QList<int>{8};
        // 5.6 + 14 = 19.6, which is within 19.65, so all 19 lines fit on one page.
        QTest::newRow("full") << 14 << 19.65 << QList<int>{19};
        // The 15th entry would bring the total to 20.6. It moves to page two, after the repeated 5
        // heading lines.
        QTest::newRow("one line more") << 15 << 19.65 << QList<int>{19, 6};
        // 40 entries at 14 per page split as 14, 14 and 12. Pages after the first add the heading,
        // which gives 19, 19 and 17.
        QTest::newRow("three pages") << 40 << 19.65 << QList<int>{19, 19, 17};
        // Page one holds only the heading, because 5.6 + 1 exceeds 6. Repeating it would leave 0.4
        // units, less than one line, so page two holds just the 4 entries.
        QTest::newRow("heading leaves no room: no repeat") << 4 << 6.0 << QList<int>{5, 4};
    }

    void breaks_pages_with_the_heading_again() {
        QFETCH(int, entries);
        QFETCH(double, page_height);
        QFETCH(QList<int>, page_sizes);
        const ui::PrintedReport report = laid_out(entries);
        const auto height = [](int points) { return points / 10.0; };
        // Each page is a list of indexes into report.lines.
        const QList<QList<int>> pages = ui::report_pages(report, height, page_height);

        QList<int> sizes;
        QList<int> all_body;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            sizes.append(int(pages[p].size()));
            const bool repeated = p > 0 && pages[p].size() > 1 && pages[p].constFirst() == 0;
            for (int i = 0; i < pages[p].size(); ++i) {
                const int line = pages[p][i];
                // Repeated heading lines are checked in place and left out of all_body, so
                // all_body must list 0 to n-1 exactly once.
                if (p == 0 || !repeated || i >= report.heading_lines) {
                    all_body.append(line);
                } else {
                    QCOMPARE(line, i);  // the heading in its order
                }
            }
            // A page height of 7 or more leaves at least 1.4 units after the 5.6 of heading, room
            // for one entry, so the repeat is required there.
            if (p > 0 && page_height >= 7) {
                QVERIFY2(repeated, "every further page starts with the heading");
            }
        }
        QCOMPARE(sizes, page_sizes);
        // Every line of the report is printed once, in order.
        QCOMPARE(all_body.size(), report.lines.size());
        for (int i = 0; i < all_body.size(); ++i) {
            QCOMPARE(all_body[i], i);
        }
    }

    // A laid-out line on paper, with every character one unit wide but W,
    // which is two: texts at their columns, wrapped at the right edge.
    void places_lines_on_paper_data() {
        QTest::addColumn<QStringList>("texts");  // "column:text"
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("right");
        QTest::addColumn<QStringList>("rows");  // "x:text" joined by "|", a row each

        // With left 8 and one unit per column, column 0 lands at x 8 and column 14 at x 22.
        QTest::newRow("texts at their columns from the origin")
            << QStringList{"0:DATE", "14:MILEAGE"} << 8.0 << 100.0
            << QStringList{"8:DATE|22:MILEAGE"};
        // Eight W are 16 units wide and end past column 14, so X is placed right at x 16.
        QTest::newRow("a wide text pushes the next one on")
            << QStringList{"0:WWWWWWWW", "14:X"} << 0.0 << 100.0 << QStringList{"0:WWWWWWWW|16:X"};
        // The text is 25 units wide against an edge at 10. Only "abc" is placed, so trailing
        // blanks are dropped rather than wrapped.
        QTest::newRow("trailing blanks never wrap")
            << QStringList{"0:abc                    "} << 0.0 << 10.0 << QStringList{"0:abc"};
        QTest::newRow("a blank text takes no place")
            << QStringList{"0:ab", "5:   ", "8:cd"} << 0.0 << 20.0 << QStringList{"0:ab|8:cd"};
        QTest::newRow("the edge exactly")
            << QStringList{"2:abcdefgh"} << 0.0 << 10.0 << QStringList{"2:abcdefgh"};
        // From x 10 with the edge at 18, "aaa bbb" ends at 17. Adding " ccc" would reach 21, so
        // the row breaks at the last blank and ccc continues at x 10.
        QTest::newRow("wrapped after the last blank that fits, under its start")
            << QStringList{"10:aaa bbb ccc"} << 0.0 << 18.0 << QStringList{"10:aaa bbb", "10:ccc"};
        QTest::newRow("a blank right at the edge")
            << QStringList{"0:aaa bbb"} << 0.0 << 3.0 << QStringList{"0:aaa", "0:bbb"};
        // No blank to break at, so the text is cut into pieces of 4 units each, the room between 0
        // and 4.
        QTest::newRow("a word longer than the room is broken inside")
            << QStringList{"0:abcdefghij"} << 0.0 << 4.0 << QStringList{"0:abcd", "0:efgh", "0:ij"};
        // Only 4 units remain after x 16. aaa ends at 19, and bbb continues from the left edge
        // rather than under x 16.
        QTest::newRow("little room left: it goes on from the left")
            << QStringList{"16:aaa bbb"} << 0.0 << 20.0 << QStringList{"16:aaa", "0:bbb"};
        QTest::newRow("a text past the edge starts the next row")
            << QStringList{"0:abc", "30:xyz"} << 0.0 << 20.0 << QStringList{"0:abc", "0:xyz"};
        // Not even one unit fits inside 0.5, yet each row still takes one character so that the
        // line makes progress.
        QTest::newRow("not one character fits: shown anyway")
            << QStringList{"0:ab"} << 0.0 << 0.5 << QStringList{"0:a", "0:b"};
        QTest::newRow("an empty line is one empty row")
            << QStringList{} << 8.0 << 20.0 << QStringList{""};
    }

    void places_lines_on_paper() {
        QFETCH(QStringList, texts);
        QFETCH(double, left);
        QFETCH(double, right);
        QFETCH(QStringList, rows);
        ui::PrintedLine line;
        for (const QString& text : texts) {
            const qsizetype colon = text.indexOf(QLatin1Char(':'));
            line.texts.append({text.left(colon).toInt(), text.mid(colon + 1)});
        }
        // Counts each character as one unit and each W as one extra, so W is two units wide.
        const auto width = [](const QString& text) {
            return double(text.size() + text.count(QLatin1Char('W')));
        };
        // A column scale of 1.0 makes one column one unit.
        const QList<ui::PaperRow> placed = ui::place_line(line, left, 1.0, right, width);
        QStringList got;
        for (const ui::PaperRow& row : placed) {
            QStringList pieces;
            for (const ui::PlacedText& text : row) {
                pieces.append(QStringLiteral("%1:%2").arg(text.x).arg(text.text));
                // The bound is widened to left + 1 for the row where not even one character fits
                // the room, which gives a limit of 1 there.
                QVERIFY(text.x + width(text.text) <= std::max(right, left + 1.0));
            }
            got.append(pieces.join(QLatin1Char('|')));
        }
        QCOMPARE(got, rows);
    }

    // The paper of a PDF follows the user's locale.
    void a_pdf_is_on_the_paper_of_the_locale_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("paper");
        QTest::newRow("United States")
            << QLocale(QLocale::English, QLocale::UnitedStates) << int(QPageSize::Letter);
        QTest::newRow("Germany") << QLocale(QLocale::German, QLocale::Germany)
                                 << int(QPageSize::A4);
        QTest::newRow("United Kingdom")
            << QLocale(QLocale::English, QLocale::UnitedKingdom) << int(QPageSize::A4);
    }

    void a_pdf_is_on_the_paper_of_the_locale() {
        QFETCH(QLocale, locale);
        QFETCH(int, paper);
        // Saves the default locale before changing it. It is restored before QCOMPARE, so a
        // failing row does not leave the locale changed for later tests.
        const QLocale before;
        QLocale::setDefault(locale);
        const QPageSize chosen = ui::default_paper();
        QLocale::setDefault(before);
        QCOMPARE(int(chosen.id()), paper);
    }

    void writes_a_readable_pdf_data() {
        QTest::addColumn<int>("entries");
        QTest::newRow("short report") << 3;
        // 1500 entries run to many pages. The check below expects more than ten.
        QTest::newRow("1500 entries") << 1500;
    }

    void writes_a_readable_pdf() {
        QFETCH(int, entries);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        const ui::PrintedReport report = laid_out(entries);
        const Result<void> written =
            ui::write_report_pdf(path, QStringLiteral("Report"), report, QPageSize(QPageSize::A4));
        QVERIFY2(written, qPrintable(written.error()));

        const QByteArray pdf = read_file(path);
        QVERIFY(pdf.startsWith("%PDF-"));
        QVERIFY(pdf.trimmed().endsWith("%%EOF"));
        // An ordinary file of the user's, not a private temporary one.
        QVERIFY(QFileInfo(path).permissions().testFlag(QFileDevice::ReadOther));
        // A second printer on the same A4 paper lets printer_pages work out the page split for
        // comparison. The folder check below shows this leaves no file behind.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("unused.pdf")));
        printer.setPageSize(QPageSize(QPageSize::A4));
        const int expected = int(ui::printer_pages(printer, report).size());
        QCOMPARE(pdf_page_count(pdf), expected);
        if (entries == 1500) {
            QVERIFY(expected > 10);
        } else {
            QCOMPARE(expected, 1);
        }
        // Only the finished file is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("report.pdf")});
    }

    void offers_a_pdf_without_a_printer_data() {
        QTest::addColumn<QString>("chosen");  // "" cancels; "missing/" names a missing folder
        QTest::addColumn<int>("outcome");     // kFailed: the print fails
        QTest::newRow("saved") << "chosen.pdf" << int(ui::PrintOutcome::SavedAsPdf);
        QTest::newRow("cancelled") << "" << int(ui::PrintOutcome::Cancelled);
        // The subfolder does not exist, so writing into it fails and the row expects kFailed.
        QTest::newRow("folder missing") << "missing/chosen.pdf" << kFailed;
    }

    void offers_a_pdf_without_a_printer() {
        QFETCH(QString, chosen);
        QFETCH(int, outcome);
        QTemporaryDir dir;
        ScriptedAnswerer answerer;
        // With the system printer ignored, print_report goes through the PDF file chooser.
        ui::set_system_printer_ignored(true);
        QString proposed;
        // An empty path from the chooser means the user cancelled.
        const QString path = chosen.isEmpty() ? QString() : dir.filePath(chosen);
        // Records the name print_report offers and answers with this row's path.
        ui::set_pdf_file_chooser([&](QWidget*, const QString& offered) {
            proposed = offered;
            return path;
        });

        const Result<ui::PrintOutcome> result = ui::print_report(
            nullptr, QStringLiteral("Mantivo Fuel Usage Report"), QDate(2026, 12, 12),
            [](ui::ReportPrinter& p) { lay_out_entries(p, 2); });

        QCOMPARE(result ? int(*result) : kFailed, outcome);
        // The offered file sits in the home folder and is named from the title and the report date
        // in year-month-day form.
        QCOMPARE(proposed,
                 QDir::home().filePath(QStringLiteral("Mantivo Fuel Usage Report 2026-12-12.pdf")));
        if (result && *result == ui::PrintOutcome::SavedAsPdf) {
            QVERIFY(read_file(path).startsWith("%PDF-"));
            // A saved PDF gets exactly one message, and that message names where the file went.
            QCOMPARE(answerer.shown().size(), 1);
            QVERIFY(answerer.shown().constFirst().text.contains(path));
        } else {
            // Nothing written, nothing said here: the caller tells of a failure.
            QVERIFY(answerer.shown().isEmpty());
            // A cancel or a failure leaves the folder empty, and the missing subfolder is not
            // created.
            QCOMPARE(
                QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                QStringList{});
            // A cancel is ok with no error text. A failure carries a non-empty error.
            QCOMPARE(result.error().isEmpty(), result.ok());
        }
    }
};

QTEST_MAIN(TestPrinter)
#include "tst_printer.moc"
