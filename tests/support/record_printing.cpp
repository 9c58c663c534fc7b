/*
 * QTest printers for the store's records. Each builds one line holding every field, quoting
 * strings and printing doubles with 17 significant digits, and returns a heap copy in UTF-8 for
 * QTest to release.
 */
#include "record_printing.h"

#include <QtTest>

namespace mantivo {
namespace {

char* printed(const QString& text) {
    // qstrdup allocates with new[], the form QTest frees after printing the message.
    return qstrdup(text.toUtf8().constData());
}

QString quoted(const QString& text) {
    // Quotes make empty or space-padded strings visible in a failure message.
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString number(double value) {
    // With 17 significant digits, doubles that differ only in their last digits print differently,
    // where the default 6 digits would print them alike.
    return QString::number(value, 'g', 17);
}

}  // namespace

char* toString(const CarInfo& car) {
    return printed(QStringLiteral("CarInfo{year %1, description %2, mileage %3, fuel log %4, "
                                  "maintenance log %5, file %6, mileage date %7}")
                       .arg(quoted(car.year), quoted(car.description), quoted(car.mileage),
                            quoted(car.gas_log_flag), quoted(car.maint_log_flag),
                            quoted(car.file_name), number(car.mileage_date)));
}

char* toString(const ServiceItem& item) {
    // Each arg call fills the lowest marker still left, so the chain fills %1 to %7 in order.
    return printed(QStringLiteral("ServiceItem{item %1, ticked %2, description %3, every %4 mi "
                                  "or %5 months, last %6 mi on %7}")
                       .arg(item.item_number)
                       .arg(item.ticked)
                       .arg(quoted(item.description))
                       .arg(item.mileage_interval)
                       .arg(item.month_interval)
                       .arg(item.last_mileage)
                       .arg(number(item.last_date)));
}

char* toString(const MaintEntry& entry) {
    return printed(QStringLiteral("MaintEntry{date %1, mileage %2, text %3}")
                       .arg(number(entry.date))
                       .arg(entry.mileage)
                       .arg(quoted(entry.text)));
}

char* toString(const GasEntry& entry) {
    // Gallons and mpg go through one two-string arg call, which fills %3 and %4 together.
    return printed(QStringLiteral("GasEntry{date %1, mileage %2, gallons %3, mpg %4}")
                       .arg(number(entry.date))
                       .arg(entry.mileage)
                       .arg(number(entry.gallons), number(entry.mpg)));
}

char* toString(const Thresholds& t) {
    return printed(QStringLiteral("Thresholds{due_lo %1, due_hi %2, due_months %3, due_soon %4}")
                       .arg(number(t.due_lo), number(t.due_hi), number(t.due_months))
                       .arg(t.due_soon));
}

}  // namespace mantivo
