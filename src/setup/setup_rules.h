#pragma once

#include <QDate>
#include <QString>
#include <array>
#include <optional>

#include "store/records.h"
#include "units/units.h"

namespace mantivo {

// The rules of the setup screens that need no window: what an item's boxes
// show, the checks made as the focus leaves a box, and how the boxes are
// copied back into the item.

// The vehicle the setup screens work on: the record of car_list that names
// car_file (the last such, as the main screen finds a vehicle).
std::optional<CarInfo> setup_vehicle(const std::array<CarInfo, kMaxVehicles + 1>& car_list,
                                     const QString& car_file);

// The phase 1 instructions' example, in the vehicle's units: the default
// interval of item 1 as a kilometre vehicle's default schedule has it.
QString default_setting_example(DistanceUnit unit);

// The typing limit of a mileage interval box for a vehicle's units: a
// kilometre figure takes a digit more than the miles the box was made for
// (at most six).
int mileage_interval_limit(int miles_limit, DistanceUnit unit);

// The texts of one item's boxes (a row has only some of them).
struct ItemBoxTexts {
    bool ticked = false;
    QString month_interval;
    QString mileage_interval;
    QString last_mileage;
    QString last_date;
    QString description;  // own items only

    bool operator==(const ItemBoxTexts&) const = default;
};

// Which fields a row edits: every value, the date-only items 10 to 12 (month
// interval and last date), or an own item (every value and the description).
enum class ItemRowKind { Full, DateOnly, Own };

ItemRowKind row_kind_of(int item);

// What the boxes show at load: plain decimal numbers, the last date as short
// date text and the description as stored, trailing blanks included.
ItemBoxTexts item_box_texts(const ServiceItem& item);

// The messages of the checks and of a refused close.
QString month_interval_zero_message();
QString not_digits_message();
QString mileage_interval_too_small_message();
QString last_mileage_too_high_message();
QString future_date_message();
QString use_the_buttons_message();

// The smallest mileage interval accepted, in miles; a kilometre vehicle's
// is scaled by the units' one rule (400 km).
inline constexpr int kMinMileageInterval = 250;
qint32 least_mileage_interval(DistanceUnit unit);

// Each check gives the message to show, or nothing when the text passes.
std::optional<QString> check_month_interval(const QString& text);
std::optional<QString> check_mileage_interval(const QString& text,
                                              qint32 least = kMinMileageInterval);
std::optional<QString> check_last_mileage(const QString& text, qint32 setup_cur_mi);

// The last date: the date-field check, which gives the box its new text
// (short date) whenever the text reads as a date, then no date after today.
struct LastDateCheck {
    std::optional<QString> message;
    std::optional<QString> new_text;
};
LastDateCheck check_last_date(const QString& text, QDate today);

// Copies a row back into its item. A box whose text is still the one it was
// loaded with gives the stored value unchanged, so an item the user never edits
// is written back exactly as it was read (a date outside the two-digit year
// window keeps its century, a value longer than its box keeps its digits). A
// changed box is read as its leading number rounded to a whole number, the date
// as the date-field check reads it on `today`; a value that does not fit its
// field, or a date that cannot be read, keeps the stored value. The ticked
// state is always taken from the check box; date-only rows leave the mileage
// fields alone, and only own rows copy the description, filled with blanks to
// 70.
ServiceItem copy_back_item(const ServiceItem& stored, ItemRowKind kind, const ItemBoxTexts& loaded,
                           const ItemBoxTexts& now, QDate today);

}  // namespace mantivo
