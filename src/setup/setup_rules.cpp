/*
 * Implements the setup rules that need no window: it turns a stored service item into the texts
 * its boxes show, checks a box's text as the focus leaves it, and writes edited texts back into
 * the item. Each check returns the message to show, or nothing, so the screen decides how to
 * refuse. copy_back_item compares every box with the text it was loaded with, so only boxes the
 * user changed are read again. Limits and the example text that depend on units are derived from
 * the vehicle's distance unit through the units module's scaling.
 */
#include "setup/setup_rules.h"

#include "setup/default_schedule.h"
#include "store/input_checks.h"
#include "store/ole_date.h"
#include "store/values.h"

namespace mantivo {
namespace {

// A box's text as a whole number of the field's width; nothing when it does
// not fit.
std::optional<qint16> whole16(const QString& text) {
    // Gives nothing when the leading number does not fit a 16-bit field, so callers can fall back,
    // as copy_back_item does to the stored value.
    return to_int16(leading_number(text));
}
std::optional<qint32> whole32(const QString& text) {
    return to_int32(leading_number(text));
}

}  // namespace

// The date-only test comes first, so it decides before the own-item test; any other item below
// kFirstOwnItem is a Full row.
ItemRowKind row_kind_of(int item) {
    if (is_date_only_item(item)) {
        return ItemRowKind::DateOnly;
    }
    return item >= kFirstOwnItem ? ItemRowKind::Own : ItemRowKind::Full;
}

ItemBoxTexts item_box_texts(const ServiceItem& item) {
    ItemBoxTexts texts;
    // Any nonzero stored flag reads as ticked; copy_back_item writes the flag back as 1 or 0.
    texts.ticked = item.ticked != 0;
    texts.month_interval = QString::number(item.month_interval);
    texts.mileage_interval = QString::number(item.mileage_interval);
    texts.last_mileage = QString::number(item.last_mileage);
    // The stored last date is an OLE date value, converted to a QDate and shown in short date
    // form.
    texts.last_date = short_date(ole_to_date(item.last_date));
    texts.description = item.description;
    return texts;
}

QString month_interval_zero_message() {
    return QStringLiteral("Invalid month increment. Cannot be zero.");
}

QString not_digits_message() {
    return QStringLiteral("Invalid Input. No commas, periods, or non-numeric data allowed.");
}

QString mileage_interval_too_small_message() {
    return QStringLiteral("Invalid mileage increment. Too Small.");
}

QString last_mileage_too_high_message() {
    return QStringLiteral("Invalid mileage. Cannot be greater than current mileage.");
}

QString future_date_message() {
    return QStringLiteral("Invalid Date! Can't be greater than current date!");
}

QString use_the_buttons_message() {
    return QStringLiteral("You must select a command button below to continue!");
}

std::optional<QString> check_month_interval(const QString& text) {
    // What is stored is the whole number, so a text such as ".4" that would
    // be stored as 0 is refused like 0 itself.
    if (whole16(text).value_or(1) == 0) {
        return month_interval_zero_message();
    }
    return std::nullopt;
}

qint32 least_mileage_interval(DistanceUnit unit) {
    // Only the distance is set on otherwise default units, so the scaled threshold depends on the
    // distance unit alone.
    VehicleUnits units;
    units.distance = unit;
    return qint32(scale_threshold(kMinMileageInterval, ThresholdKind::Distance, units));
}

std::optional<CarInfo> setup_vehicle(const std::array<CarInfo, kMaxVehicles + 1>& car_list,
                                     const QString& car_file) {
    std::optional<CarInfo> found;
    // Slot 0 of car_list is never searched: vehicles sit in slots 1 to kMaxVehicles. A later match
    // overwrites an earlier one, so the last slot naming car_file wins, and an empty car_file
    // matches nothing, not even a slot with an empty file name.
    for (int i = 1; i <= kMaxVehicles; ++i) {
        if (!car_file.isEmpty() && car_list[i].file_name == car_file) {
            found = car_list[i];
        }
    }
    return found;
}

QString default_setting_example(DistanceUnit unit) {
    VehicleUnits units;
    units.distance = unit;
    // Any unit other than kilometres is worded as miles.
    const QString word =
        unit == DistanceUnit::Kilometres ? QStringLiteral("km") : QStringLiteral("miles");
    // The 3000 is scaled by the schedule-interval rule for the given units, and the same unit word
    // fills both %2 places.
    return QStringLiteral(
               "Example: the default setting for \"Change oil and replace filter\" is every 6 "
               "months or %1 %2; last serviced at 0 %2")
        .arg(scale_schedule_interval(3000, units))
        .arg(word);
}

int mileage_interval_limit(int miles_limit, DistanceUnit unit) {
    // A kilometre box takes one digit more, capped at 6: a limit of 5 becomes 6, 6 stays 6 (qMin
    // of 7 and 6), and 3 becomes 4.
    return unit == DistanceUnit::Kilometres ? qMin(miles_limit + 1, 6) : miles_limit;
}

std::optional<QString> check_mileage_interval(const QString& text, qint32 least) {
    // Digits are checked first, so "300.5" or "1,000" gets the non-numeric message before any
    // comparison.
    if (!is_digits_only(text)) {
        return not_digits_message();
    }
    // With the default least of 250, "249" is refused and "250" passes.
    if (leading_number(text) < least) {
        return mileage_interval_too_small_message();  // an empty box is 0
    }
    return std::nullopt;
}

std::optional<QString> check_last_mileage(const QString& text, qint32 setup_cur_mi) {
    if (!is_digits_only(text)) {
        return not_digits_message();
    }
    // A figure equal to the current mileage passes; with setup_cur_mi at 50000, "50001" is
    // refused.
    if (leading_number(text) > setup_cur_mi) {
        return last_mileage_too_high_message();
    }
    return std::nullopt;
}

LastDateCheck check_last_date(const QString& text, QDate today) {
    const DateFieldResult field = check_date_field(text, today);
    // An unreadable date gives no new text, so the box keeps what the user typed.
    if (!field.ok) {
        return {invalid_date_message(), std::nullopt};
    }
    if (field.date > today) {
        // A future date is refused, yet its short-date text is still returned, so the box shows
        // the date reformatted while the message is up.
        return {future_date_message(), field.text};
    }
    return {std::nullopt, field.text};
}

ServiceItem copy_back_item(const ServiceItem& stored, ItemRowKind kind, const ItemBoxTexts& loaded,
                           const ItemBoxTexts& now, QDate today) {
    // Starting from the stored item keeps every field that the row does not edit.
    ServiceItem item = stored;
    item.ticked = now.ticked ? 1 : 0;
    if (now.month_interval != loaded.month_interval) {
        // Only a changed box is read again; a value that does not fit 16 bits keeps the stored
        // interval.
        item.month_interval = whole16(now.month_interval).value_or(stored.month_interval);
    }
    if (now.last_date != loaded.last_date) {
        const DateFieldResult date = check_date_field(now.last_date, today);
        // A changed date that cannot be read is ignored and the stored date stays.
        if (date.ok) {
            item.last_date = date_to_ole(date.date);
        }
    }
    // Date-only rows stop here, so their mileage fields and description are never touched.
    if (kind == ItemRowKind::DateOnly) {
        return item;
    }
    if (now.last_mileage != loaded.last_mileage) {
        item.last_mileage = whole32(now.last_mileage).value_or(stored.last_mileage);
    }
    if (now.mileage_interval != loaded.mileage_interval) {
        item.mileage_interval = whole32(now.mileage_interval).value_or(stored.mileage_interval);
    }
    if (kind == ItemRowKind::Own && now.description != loaded.description) {
        item.description = fixed_text(now.description);
    }
    return item;
}

}  // namespace mantivo
