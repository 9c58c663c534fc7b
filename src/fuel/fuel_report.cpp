/*
 * Prints the report through ReportPrinter in three parts. First comes the heading block, which
 * end_heading closes. Then comes one line of four zones for each log entry dated within lo..hi.
 * Last comes a totals line. While it prints the entries, the loop keeps the gallon sum and the
 * first and last matching index, which the totals line reads.
 */
#include "fuel/fuel_report.h"

#include "store/ole_date.h"
#include "store/values.h"
#include "units/unit_captions.h"

namespace mantivo {

QString fuel_report_title() {
    return QStringLiteral("Mantivo Fuel Usage Report");
}

void lay_out_fuel_report(ui::ReportPrinter& printer, const std::vector<GasEntry>& log, int count,
                         QDate lo, QDate hi, double range_mpg, QDate today,
                         const VehicleUnits& units) {
    const UnitCaptions captions = unit_captions(units);
    const QString dashes(72, QLatin1Char('-'));
    printer.set_origin(8, 2);
    printer.set_font_size(12);
    printer.new_line();
    printer.print(QStringLiteral("Mantivo -- Fuel Usage Report: ") + short_date(today));
    printer.new_line();
    printer.new_line();
    printer.set_font_size(10);
    for (const QString& heading : {QStringLiteral("DATE"), captions.odometer_heading,
                                   captions.fuel_report, captions.economy_heading}) {
        printer.print_in_zone(heading);
    }
    printer.new_line();
    printer.print(dashes);
    printer.end_heading();

    double gallons = 0;
    int first = 0;
    int last = 0;
    // The log is read from index 1 through count, so index 0 is never printed and log must hold at
    // least count + 1 entries.
    for (int i = 1; i <= count; ++i) {
        const QDate d = ole_to_date(log[i].date);
        if (d < lo || d > hi) {
            continue;
        }
        printer.print_in_zone(short_date(d));
        printer.print_in_zone(QString::number(log[i].mileage));
        printer.print_in_zone(format_picture(log[i].gallons, u"###.00"));
        printer.print_in_zone(format_picture(shown_economy(log[i].mpg, units), u"#00.00"));
        printer.new_line();
        gallons += log[i].gallons;
        // Index 0 is never visited, so first == 0 can safely mean that no entry has matched yet.
        if (first == 0) {
            first = i;
        }
        last = i;
    }

    printer.print(dashes);
    printer.new_line();
    // Miles are the odometer difference between the first and last printed entries, not a sum. For
    // example, 10200 and 10650 give 450. A single entry gives 0, and so does an empty range.
    const double miles = first ? double(log[last].mileage) - double(log[first].mileage) : 0.0;
    printer.print_in_zone(QStringLiteral("Totals:"));
    printer.print_in_zone(format_picture(miles, u"#####"));
    printer.print_in_zone(format_picture(gallons, u"####.00"));
    // The economy on the totals line is the caller's range_mpg. It is not worked out here from the
    // miles and gallons.
    printer.print_in_zone(format_picture(shown_economy(range_mpg, units), u"#00.00"));
    printer.new_line();
}

}  // namespace mantivo
