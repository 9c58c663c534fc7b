// The cost report as the recording printer keeps it (the figures, the
// month-by-month table, the fixed costs, each text in its column), a report
// of every category over two years kept inside the width by splitting its
// table, and that report written as PDF on A4 and Letter and read back with
// pdftotext: every word inside the printable area, every month's row whole
// on one line, the totals found.
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "pdf_text.h"

#include "cost_fixtures.h"
#include "costs/cost_report.h"

using namespace mantivo;
using namespace mantivo::test;

Q_DECLARE_METATYPE(mantivo::VehicleUnits)

namespace {

const QLocale kUs(QLocale::English, QLocale::UnitedStates);

// A line of texts at their columns, as PrintedLine::as_text pads it.
QString columns(std::initializer_list<std::pair<int, const char*>> texts) {
    QString line;
    for (const auto& [column, text] : texts) {
        line = line.leftJustified(column) + QString::fromUtf8(text);
    }
    return line;
}

ui::PrintedReport laid_out(const CarInfo& car, const CostPeriod& period,
                           const VehicleCostData& data, const VehicleUnits& units = {}) {
    ui::RecordingPrinter printer;
    lay_out_cost_report(printer, car, units, period, data, kUs);
    if (!printer.end_document() || printer.printed().size() != 1) {
        return {};
    }
    return printer.printed().constFirst();
}

// Every category each month for two years, in amounts as wide as a
// five-figure sum: $99,999.99 a fill-up, a service and each fixed category
// every month, $799,999.92 a month.
constexpr qint64 kWide = 9999999;
const CostPeriod kTwoYears{QDate(2023, 1, 1), QDate(2024, 12, 31)};

VehicleCostData wide_data() {
    VehicleCostData data;
    data.currency = QStringLiteral("USD");
    for (int m = 0; m < 24; ++m) {
        const QDate day = QDate(2023, 1, 10).addMonths(m);
        data.fuel.append(fill_up(day, 20000 + m * 1000, 40.0f));
        data.maint.append(
            MaintEntry{date_to_ole(day), 20000 + m * 1000, fixed_text(QStringLiteral("Service"))});
        data.costs.matched.append(
            EntryCost{CostLog::Fuel, m + 1, entry_fingerprint(data.fuel.last()), kWide});
        data.costs.matched.append(
            EntryCost{CostLog::Maint, m + 1, entry_fingerprint(data.maint.last()), kWide});
    }
    for (CostCategory category : fixed_categories()) {
        data.costs.fixed.append(FixedCost{category, Money{kWide}, QDate(2023, 1, 1), 1,
                                          QDate(2024, 12, 31), QStringLiteral("Monthly")});
    }
    return data;
}

}  // namespace

class CostReportTest : public QObject {
    Q_OBJECT

private slots:
    void lays_out_the_figures_the_months_and_the_fixed_costs();
    void names_the_vehicles_units_data();
    void names_the_vehicles_units();
    void splits_a_table_too_wide_for_the_paper();
    void reaches_paper_whole_data();
    void reaches_paper_whole();
};

void CostReportTest::lays_out_the_figures_the_months_and_the_fixed_costs() {
    const ui::PrintedReport report =
        laid_out(kSedan, {QDate(2024, 1, 1), QDate(2024, 3, 31)}, sedan_data());
    const QStringList expected = {
        QString(),
        QStringLiteral("Mantivo -- Cost Report: 1999 Blue Sedan"),
        QString(),
        columns({{0, "Period:"}, {26, "2024-01-01 to 2024-03-31"}}),
        columns({{0, "Fuel:"}, {26, "$77.00"}}),
        columns({{0, "Service and repairs:"}, {26, "$89.99"}}),
        columns({{0, "Insurance:"}, {26, "$150.00"}}),
        columns({{0, "Total:"}, {26, "$316.99"}}),
        columns({{0, "Distance driven:"}, {26, "600 miles"}}),
        columns({{0, "Cost per mile:"}, {26, "$0.53"}}),
        columns({{0, "Fuel price per gallon:"}, {26, "$3.50"}}),
        columns({{0, "Cost per month:"}, {26, "$105.66"}}),
        columns({{0, "Cost per day:"}, {26, "$3.48"}}),
        columns({{0, "Costs kept aside:"}, {26, "1 (entries changed elsewhere; not counted)"}}),
        QString(),
        // Only the categories with a cost in the period, each column as wide
        // as its widest text.
        columns({{0, "Month"},
                 {9, "Fuel"},
                 {17, "Service and repairs"},
                 {39, "Insurance"},
                 {51, "Total"}}),
        QString(58, QLatin1Char('-')),
        columns({{0, "2024-01"}, {39, "$50.00"}, {51, "$50.00"}}),
        columns({{0, "2024-02"}, {9, "$35.00"}, {39, "$50.00"}, {51, "$85.00"}}),
        columns({{0, "2024-03"}, {9, "$42.00"}, {17, "$89.99"}, {39, "$50.00"}, {51, "$181.99"}}),
        QString(),
        QStringLiteral("Fixed costs"),
        columns({{0, "Category"}, {12, "Amount"}, {21, "Paid"}, {33, "Repeats"}, {50, "Until"}}),
        columns({{0, "Insurance"}, {12, "$600.00"}, {21, "2024-01-01"}, {33, "every 12 months"}}),
        columns({{2, "Yearly premium"}}),
    };
    QCOMPARE(report.as_text(), expected);
    // The title heads every page.
    QCOMPARE(report.heading_lines, 2);
    QCOMPARE(report.lines[1].font_points, 12);
    QCOMPARE(report.lines[3].font_points, 10);
}

void CostReportTest::names_the_vehicles_units_data() {
    QTest::addColumn<VehicleUnits>("units");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("miles and gallons")
        << VehicleUnits{} << QStringList{"Cost per mile:", "Fuel price per gallon:"};
    QTest::newRow("km and litres")
        << kKmLitres << QStringList{"Cost per km:", "Fuel price per litre:"};
    QTest::newRow("imperial gallons")
        << VehicleUnits{DistanceUnit::Miles, FuelUnit::ImperialGallons, EconomyFigure::MpgImperial}
        << QStringList{"Cost per mile:", "Fuel price per imperial gallon:"};
}

void CostReportTest::names_the_vehicles_units() {
    QFETCH(VehicleUnits, units);
    QFETCH(QStringList, captions);
    const ui::PrintedReport report =
        laid_out(kWagon, {QDate(2024, 4, 1), QDate(2024, 6, 15)}, wagon_data(), units);
    QStringList rates;
    for (const QString& line : report.as_text()) {
        if (line.contains(QLatin1String(" per ")) && !line.contains(QLatin1String("per month")) &&
            !line.contains(QLatin1String("per day"))) {
            rates << line.section(QLatin1Char(':'), 0, 0) + QLatin1Char(':');
        }
    }
    QCOMPARE(rates, captions);
}

void CostReportTest::splits_a_table_too_wide_for_the_paper() {
    const ui::PrintedReport report = laid_out(kSedan, kTwoYears, wide_data());
    // Every text ends inside the width, counted in characters.
    for (const ui::PrintedLine& line : report.lines) {
        for (const ui::PrintedText& text : line.texts) {
            QVERIFY2(text.column + text.text.size() <= kCostReportColumns,
                     qPrintable(line.as_text()));
        }
    }
    // The table goes on in further tables, each led by the month: every
    // category's column once, every month in each of them.
    const QStringList lines = report.as_text();
    QStringList headings;
    int parts = 0;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("Month "))) {
            ++parts;
            headings += line.mid(5).split(QStringLiteral("  "), Qt::SkipEmptyParts);
        }
    }
    for (QString& heading : headings) {
        heading = heading.trimmed();
    }
    QStringList expected;
    for (CostCategory category : all_categories()) {
        expected << category_name(category);
    }
    expected << QStringLiteral("Total");
    QCOMPARE(headings, expected);
    QVERIFY(parts > 1);
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^2023-01 "))).size(), parts);
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^2024-12 "))).size(), parts);
    QVERIFY(lines.contains(columns({{0, "Total:"}, {26, "$19,199,998.08"}})));
}

void CostReportTest::reaches_paper_whole_data() {
    QTest::addColumn<int>("paper");
    QTest::newRow("A4") << int(QPageSize::A4);
    QTest::newRow("Letter") << int(QPageSize::Letter);
}

void CostReportTest::reaches_paper_whole() {
    if (QStringLiteral(MANTIVO_PDFTOTEXT).isEmpty()) {
        QFAIL(
            "pdftotext is missing: install the Debian package poppler-utils and configure again.");
    }
    QFETCH(int, paper);
    const QPageSize page_size{QPageSize::PageSizeId(paper)};
    const ui::PrintedReport report = laid_out(kSedan, kTwoYears, wide_data());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("costs.pdf"));
    const Result<void> written = ui::write_report_pdf(path, cost_report_title(), report, page_size);
    QVERIFY2(written, qPrintable(written.error()));

    // Every word inside the printable area.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(page_size);
    const QRectF printable = printer.pageRect(QPrinter::Point).adjusted(-0.5, -0.5, 0.5, 0.5);
    const QString boxes = QString::fromUtf8(run_pdftotext(
        QStringLiteral(MANTIVO_PDFTOTEXT), {QStringLiteral("-bbox"), path, QStringLiteral("-")}));
    static const QRegularExpression word_box(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">"));
    int words = 0;
    for (const QRegularExpressionMatch& w : word_box.globalMatch(boxes)) {
        ++words;
        const QRectF box(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                         QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()));
        QVERIFY2(printable.contains(box), qPrintable(QStringLiteral("a word ends at x %1, past %2")
                                                         .arg(box.right())
                                                         .arg(printable.right())));
    }
    QVERIFY(words > 24 * 9);

    // Each month's row whole on one line in every table, its total at the end
    // of the last; the period's total and the title.
    const QString layout = QString::fromUtf8(run_pdftotext(
        QStringLiteral(MANTIVO_PDFTOTEXT), {QStringLiteral("-layout"), path, QStringLiteral("-")}));
    const QStringList lines = layout.split(QLatin1Char('\n'));
    QVERIFY(lines.filter(QStringLiteral("Mantivo -- Cost Report: 1999 Blue Sedan")).size() >= 1);
    QCOMPARE(
        lines.filter(QRegularExpression(QStringLiteral("^\\s*Total:\\s+\\$19,199,998\\.08\\s*$")))
            .size(),
        1);
    for (int m = 0; m < 24; ++m) {
        const QString month = QDate(2023, 1, 1).addMonths(m).toString(QStringLiteral("yyyy-MM"));
        // Three tables: four, four and one figures after the month.
        const QStringList rows =
            lines.filter(QRegularExpression(QStringLiteral("^\\s*%1\\s").arg(month)));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].simplified(), month + QStringLiteral(" $99,999.99").repeated(4));
        QCOMPARE(rows[1].simplified(), month + QStringLiteral(" $99,999.99").repeated(4));
        QCOMPARE(rows[2].simplified(), month + QStringLiteral(" $799,999.92"));
    }
}

QTEST_MAIN(CostReportTest)
#include "cost_report_test.moc"
