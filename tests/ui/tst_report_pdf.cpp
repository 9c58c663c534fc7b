// Both printed reports at capacity (1500 entries, 70-character descriptions)
// written as PDF files on A4 and on Letter paper, and read back with
// pdftotext: every line reaches the paper whole (all its dashes, every
// description to its last character, every figure of the fuel report) and
// every word stands inside the printable area.
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "pdf_text.h"

#include "fuel/fuel_report.h"
#include "maintlog/maint_log_logic.h"
#include "maintlog/maint_report.h"
#include "store/maint_log_file.h"
#include "store/ole_date.h"
#include "store/values.h"
#include "ui/printer.h"

using namespace mantivo;

namespace {

const QDate kFirstDay(2011, 1, 3);
const QDate kToday(2026, 12, 12);

// Words of a service as a user writes it; each entry takes its own run of
// them, filled up to the whole 70 characters.
const QStringList kWords = {
    QStringLiteral("Replaced"), QStringLiteral("front"),     QStringLiteral("brake"),
    QStringLiteral("pads"),     QStringLiteral("rotors,"),   QStringLiteral("checked"),
    QStringLiteral("calipers"), QStringLiteral("and"),       QStringLiteral("fluid;"),
    QStringLiteral("rotated"),  QStringLiteral("balanced"),  QStringLiteral("all"),
    QStringLiteral("four"),     QStringLiteral("tires"),     QStringLiteral("MAINTENANCE"),
    QStringLiteral("WHEEL"),    QStringLiteral("Synthetic"), QStringLiteral("oil"),
};

// A description of exactly 70 characters. Most are words; some are the
// widest text there is, one word of 70 capital W that no blank can break.
QString description(int i) {
    if (i % 50 == 7) {
        return QString(70, QLatin1Char('W'));
    }
    QString text = QStringLiteral("#%1").arg(i);
    for (int w = i; text.size() < 70; ++w) {
        text += QLatin1Char(' ') + kWords[w % kWords.size()];
    }
    text.truncate(70);
    if (text.endsWith(QLatin1Char(' '))) {
        text[69] = QLatin1Char('x');
    }
    return text;
}

std::vector<MaintEntry> full_maint_log() {
    std::vector<MaintEntry> log(kMaxLogEntries + 1);
    for (int i = 1; i <= kMaxLogEntries; ++i) {
        log[i] = make_maint_entry(kFirstDay.addDays(i * 3), 100000 + i * 613, description(i));
    }
    return log;
}

std::vector<GasEntry> full_fuel_log() {
    std::vector<GasEntry> log(kMaxLogEntries + 1);
    for (int i = 1; i <= kMaxLogEntries; ++i) {
        log[i].date = date_to_ole(kFirstDay.addDays(i * 3));
        log[i].mileage = 100000 + i * 613;
        log[i].gallons = float(10 + (i * 37) % 900) + 0.25f;
        log[i].mpg = float(10 + (i * 11) % 90) + 0.5f;
    }
    return log;
}

QDate last_day() {
    return kFirstDay.addDays(kMaxLogEntries * 3);
}

ui::PrintedReport recorded(const std::function<void(ui::ReportPrinter&)>& lay_out) {
    ui::RecordingPrinter recorder;
    lay_out(recorder);
    if (!recorder.end_document() || recorder.printed().size() != 1) {
        return {};
    }
    return recorder.printed().constFirst();
}

// The text without its blanks, a ligature the face drew (fl) read as its
// letters.
QString without_blanks(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.normalized(QString::NormalizationForm_KC).remove(blanks);
}

// One entry as read back from the paper.
struct ReadEntry {
    QString date;
    QString mileage;
    QString rest;  // the description, or the fuel figures
};

// The report's text as pdftotext lays it out: its pages, each a list of lines.
struct PaperText {
    QList<QStringList> pages;
    QStringList dash_lines;  // every line made only of dashes, trimmed
    QList<ReadEntry> entries;
    QStringList other;  // lines that are neither heading nor entry nor dashes
};

// Reads the lines of the paper. A line that starts with a date and a
// mileage starts an entry; a line below it that is no heading continues its
// description (a wrapped text).
PaperText read_paper(const QString& layout, const QStringList& heading) {
    static const QRegularExpression entry_line(
        QStringLiteral("^\\s*(\\d{1,2}/\\d{1,2}/\\d{2})\\s+(\\d+)\\s+(.*)$"));
    static const QRegularExpression dashes(QStringLiteral("^-+$"));
    PaperText paper;
    QStringList pages = layout.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.constLast().trimmed().isEmpty()) {
        pages.removeLast();
    }
    for (const QString& page : pages) {
        paper.pages.append(page.split(QLatin1Char('\n')));
        bool continues = false;
        for (const QString& line : paper.pages.constLast()) {
            const QString simple = line.simplified();
            if (simple.isEmpty()) {
                continues = false;
                continue;
            }
            if (dashes.match(simple).hasMatch()) {
                paper.dash_lines.append(simple);
                continues = false;
                continue;
            }
            if (heading.contains(simple)) {
                continues = false;
                continue;
            }
            const QRegularExpressionMatch m = entry_line.match(line);
            if (m.hasMatch()) {
                paper.entries.append({m.captured(1), m.captured(2), m.captured(3)});
                continues = true;
            } else if (continues) {
                paper.entries.last().rest += QLatin1Char(' ') + line;
            } else {
                paper.other.append(simple);
            }
        }
    }
    return paper;
}

}  // namespace

class TestReportPdf : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (QStringLiteral(MANTIVO_PDFTOTEXT).isEmpty()) {
            QFAIL(
                "pdftotext is missing: install the Debian package poppler-utils "
                "(scripts/packages.sh names it) and configure again.");
        }
    }

    void every_line_is_whole_inside_the_printable_area_data() {
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("paper");
        for (const char* report : {"maintenance", "fuel"}) {
            QTest::addRow("%s on A4", report) << QString::fromLatin1(report) << int(QPageSize::A4);
            QTest::addRow("%s on Letter", report)
                << QString::fromLatin1(report) << int(QPageSize::Letter);
        }
    }

    void every_line_is_whole_inside_the_printable_area() {
        QFETCH(QString, report);
        QFETCH(int, paper);
        const QPageSize page_size{QPageSize::PageSizeId(paper)};
        const bool maint = report == QLatin1String("maintenance");
        const std::vector<MaintEntry> maint_log = full_maint_log();
        const std::vector<GasEntry> fuel_log = full_fuel_log();

        const ui::PrintedReport laid_out = recorded([&](ui::ReportPrinter& p) {
            if (maint) {
                lay_out_maint_report(p, kToday, maint_log, kMaxLogEntries, kFirstDay, last_day());
            } else {
                lay_out_fuel_report(p, fuel_log, kMaxLogEntries, kFirstDay, last_day(), 23.45,
                                    kToday);
            }
        });
        QVERIFY(laid_out.lines.size() > kMaxLogEntries);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        const Result<void> written = ui::write_report_pdf(path, report, laid_out, page_size);
        QVERIFY2(written, qPrintable(written.error()));

        // Every word on the paper, inside the printable area.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(page_size);
        const QRectF printable = printer.pageRect(QPrinter::Point);
        const QString boxes = QString::fromUtf8(
            test::run_pdftotext(QStringLiteral(MANTIVO_PDFTOTEXT),
                                {QStringLiteral("-bbox"), path, QStringLiteral("-")}));
        static const QRegularExpression page_box(
            QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\""));
        const QRegularExpressionMatch page = page_box.match(boxes);
        QVERIFY2(page.hasMatch(), "pdftotext read no page");
        const QSizeF paper_points = page_size.size(QPageSize::Point);
        QVERIFY(qAbs(page.captured(1).toDouble() - paper_points.width()) < 1);
        QVERIFY(qAbs(page.captured(2).toDouble() - paper_points.height()) < 1);
        static const QRegularExpression word_box(QStringLiteral(
            "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">"));
        int words = 0;
        const double slack = 0.5;
        for (const QRegularExpressionMatch& w : word_box.globalMatch(boxes)) {
            ++words;
            const QRectF box(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                             QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()));
            if (!printable.adjusted(-slack, -slack, slack, slack).contains(box)) {
                QFAIL(qPrintable(QStringLiteral("A word at (%1, %2)-(%3, %4) leaves the printable "
                                                "area (%5, %6)-(%7, %8)")
                                     .arg(box.left())
                                     .arg(box.top())
                                     .arg(box.right())
                                     .arg(box.bottom())
                                     .arg(printable.left())
                                     .arg(printable.top())
                                     .arg(printable.right())
                                     .arg(printable.bottom())));
            }
        }
        QVERIFY(words > kMaxLogEntries * 3);

        // Every line whole, read as the paper shows it.
        const QString layout = QString::fromUtf8(
            test::run_pdftotext(QStringLiteral(MANTIVO_PDFTOTEXT),
                                {QStringLiteral("-layout"), path, QStringLiteral("-")}));
        const QString title = maint ? QStringLiteral("Mantivo -- Maintenance Log: 12/12/26")
                                    : QStringLiteral("Mantivo -- Fuel Usage Report: 12/12/26");
        const QString headings = maint ? QStringLiteral("DATE MILEAGE DESCRIPTION")
                                       : QStringLiteral("DATE MILEAGE GALS MPG");
        const PaperText read = read_paper(layout, {title, headings});
        QVERIFY(read.pages.size() > 10);

        // The dash lines: the heading's on every page and the closing one.
        const int dash_count = maint ? 123 : 72;
        QCOMPARE(read.dash_lines.size(), read.pages.size() + 1);
        for (const QString& dashes : read.dash_lines) {
            QCOMPARE(dashes.size(), dash_count);
        }
        // The title heads every page.
        for (const QStringList& lines : read.pages) {
            QVERIFY(lines.contains(title));
        }

        QCOMPARE(read.entries.size(), kMaxLogEntries);
        for (int i = 1; i <= kMaxLogEntries; ++i) {
            const ReadEntry& got = read.entries[i - 1];
            if (maint) {
                QCOMPARE(got.date, entry_date_text(maint_log[i]));
                QCOMPARE(got.mileage, QString::number(maint_log[i].mileage));
                // Whole to the last character, on one row or wrapped onto more.
                QCOMPARE(without_blanks(got.rest), without_blanks(maint_log[i].text));
            } else {
                QCOMPARE(got.date, short_date(ole_to_date(fuel_log[i].date)));
                QCOMPARE(got.mileage, QString::number(fuel_log[i].mileage));
                QCOMPARE(got.rest.simplified(),
                         format_picture(fuel_log[i].gallons, u"###.00").trimmed() +
                             QLatin1Char(' ') + format_picture(fuel_log[i].mpg, u"#00.00"));
            }
        }
        if (maint) {
            QCOMPARE(read.other, QStringList{});
        } else {
            const double miles =
                double(fuel_log[kMaxLogEntries].mileage) - double(fuel_log[1].mileage);
            double gallons = 0;
            for (int i = 1; i <= kMaxLogEntries; ++i) {
                gallons += fuel_log[i].gallons;
            }
            QCOMPARE(read.other,
                     QStringList{QStringLiteral("Totals: %1 %2 23.45")
                                     .arg(format_picture(miles, u"#####").trimmed(),
                                          format_picture(gallons, u"####.00").trimmed())});
        }
    }
};

QTEST_MAIN(TestReportPdf)
#include "tst_report_pdf.moc"
