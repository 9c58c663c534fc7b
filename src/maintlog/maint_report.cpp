/*
 * Writes the maintenance log report onto a ui::ReportPrinter in a fixed order: the margin and
 * title, then the column headings, a dashed rule and end_heading, then one body line for each
 * selected entry and a closing rule. The two helpers keep the description column and the rule the
 * same in the heading and in the body. report_number formats mileages for the report alone.
 */
#include "maintlog/maint_report.h"

#include "maintlog/maint_log_logic.h"
#include "store/values.h"
#include "units/unit_captions.h"

namespace mantivo {
namespace {

constexpr int kLeftMargin = 8;
constexpr int kTitlePoints = 12;
constexpr int kBodyPoints = 10;
constexpr int kDescriptionStep = 3;
constexpr int kDashes = 123;

// The description starts three blank columns into the next print zone.
void print_description(ui::ReportPrinter& printer, const QString& text) {
    // Printing nothing in a zone only moves to the following zone, so the three steps count from
    // that zone's start.
    printer.print_in_zone(QString());
    printer.step(kDescriptionStep);
    printer.print(text);
}

void print_dashes(ui::ReportPrinter& printer) {
    printer.print(QString(kDashes, QLatin1Char('-')));
    printer.new_line();
}

}  // namespace

QString report_number(qint32 value) {
    const QString digits = QString::number(value);
    // A negative number keeps its own minus sign in front, and any other number gets a leading
    // blank. For example, 42 gives " 42 " and -7 gives "-7 ", so numbers with the same count of
    // digits take the same width.
    return (value < 0 ? digits : QLatin1Char(' ') + digits) + QLatin1Char(' ');
}

void lay_out_maint_report(ui::ReportPrinter& printer, QDate today,
                          const std::vector<MaintEntry>& log, int count, QDate lo, QDate hi,
                          const VehicleUnits& units) {
    printer.set_origin(kLeftMargin, 0);
    printer.set_font_size(kTitlePoints);
    printer.new_line();
    printer.print(QStringLiteral("Mantivo -- Maintenance Log: ") + short_date(today));
    printer.new_line();
    printer.new_line();

    printer.set_font_size(kBodyPoints);
    printer.print_in_zone(QStringLiteral("DATE"));
    printer.print_in_zone(unit_captions(units).odometer_heading);
    print_description(printer, QStringLiteral("DESCRIPTION"));
    printer.new_line();
    print_dashes(printer);
    // The title and the column headings head every page.
    printer.end_heading();

    // Each position indexes log directly, and the body lines follow the order in which
    // positions_in_range returns them.
    for (const int i : positions_in_range(log, count, lo, hi)) {
        printer.print_in_zone(entry_date_text(log[i]));
        printer.print_in_zone(report_number(log[i].mileage));
        print_description(printer, log[i].text);
        printer.new_line();
    }
    print_dashes(printer);
}

}  // namespace mantivo
