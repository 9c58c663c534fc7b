#pragma once

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

#include "costs/money.h"

#include "store/data_dir.h"
#include "store/records.h"
#include "store/shared_state.h"
#include "units/units.h"

namespace mantivo {

// The boxes of the mileage and fuel update dialog.
enum class MileageField { Date, Mileage, Gallons };

// One check of OK, in the order OK runs them: a refusal (a message with the
// error or the warning icon, then OK stops) or a question (Yes goes on, No
// stops). When OK stops, the named box gets the focus with its text selected.
struct MileageCheck {
    enum class Kind { ErrorRefusal, WarningRefusal, Question };
    Kind kind = Kind::WarningRefusal;
    QString text;
    MileageField field = MileageField::Date;

    bool operator==(const MileageCheck&) const = default;
};

// The date box's check: the date-field check, then no date after today. On
// success text is the box's new short-date text.
struct UpdateDateCheck {
    bool ok = false;
    QDate date;
    QString text;
    QString message;
};
UpdateDateCheck check_update_date(const QString& text, QDate today);

// The checks of the mileage and gallons boxes when the focus leaves them: the
// messages to show in order, empty when the text passes. The mileage "abc"
// draws two messages, one after the other.
QStringList check_update_mileage(const QString& text);
QStringList check_update_gallons(const QString& text);

// What OK writes when every check passed.
struct MileageUpdate {
    QString date_text;   // the date box's text after its check
    QDate date;          // the fill-up date
    qint32 mileage = 0;  // the new odometer reading
    bool writes_fuel = false;
    GasEntry entry;  // the fuel entry, when writes_fuel
    // What the fill-up cost, kept with the fuel entry (none: no cost).
    std::optional<Money> cost;
};

// The cost box of a fill-up takes the total paid or, instead, the price per
// fuel unit.
enum class CostTyped { Total, Price };

// The fill-up's total from the cost box: nothing for an empty box; the
// amount as typed (parse_money in the folder's currency and the user's
// locale); or, for a price (parse_unit_price: a decimal more than the
// currency's), the price times the fuel (the gallons box's
// number exactly as typed), rounded to whole minor units, halves up. Refused,
// with the reason in the user's words, for an amount parse_money refuses, a
// price with no fuel to multiply, or a total too large to keep.
Result<std::optional<Money>> fill_up_cost(const QString& text, CostTyped typed,
                                          const QString& gallons_text, const QString& currency,
                                          const QLocale& locale);
// The total of a price per fuel unit (in tenths of a minor unit, as
// parse_unit_price reads it: pumps price to a tenth of a cent), and the price
// per fuel unit of a total, for the fuel the gallons box holds, rounded to
// whole minor units, halves up. Nothing when the box holds no fuel (or the
// total is too large).
std::optional<Money> fill_up_total(qint64 price_tenths, const QString& gallons_text);
std::optional<Money> fill_up_price(Money total, const QString& gallons_text);

// The checks OK meets for the three boxes' texts, in order; the list ends at
// the first refusal. With fuel tracking on, the entry is compared with the
// last one of the log (gas_log(gas_count)); a vehicle without fuel tracking,
// or with an empty fuel log, is compared with its own last mileage update
// (last_mi_date, cur_mi). Before the questions come the capacity of the log
// (1500 entries), the date box's check and the characters of the mileage and
// the gallons, so that nothing but a number typed as one is ever stored.
// The questions' thresholds (a jump of 1000 miles, 80 miles per gallon) are
// given for miles and US gallons and scaled to the vehicle's units by
// scale_threshold: 1500 km and 30 km/L for a kilometre/litre vehicle.
QList<MileageCheck> mileage_update_checks(const SharedState& state, const QString& date_text,
                                          const QString& mileage_text, const QString& gallons_text,
                                          QDate today, MileageUpdate& update,
                                          const VehicleUnits& units = VehicleUnits{});

// Saves the update as one change, whole or absent: the fuel entry after the
// last complete record of the fuel log (when tracking is on) and the
// vehicle's record of carinfo.dat with the mileage text as typed and today's
// date. It works from the files as they are now, under the writer lock: when
// the vehicle's record or the fuel log is no longer what the main screen read
// (another window or a command wrote them), nothing is saved, stale is set
// and message is records_changed_message(). On success the shared state
// follows (gas_count, gas_log, car_list); on failure nothing of it changes
// and message holds what to tell the user.
// The fill-up's cost goes into the same change, set on the new entry of the
// costs file. When the vehicle's costs cannot be read (a damaged costs file,
// one written for another vehicle or by a newer version, a log that cannot be
// read), the update is saved without its cost, the costs file is left as it
// is and cost_not_kept receives what to tell the user.
bool write_mileage_update(SharedState& state, const DataDir& dir, const MileageUpdate& update,
                          const QString& mileage_text, QDate today, QString& message,
                          bool* stale = nullptr, QString* cost_not_kept = nullptr);

// The current vehicle's record (car_list position car_index) as carinfo.dat
// holds it now. False when carinfo.dat cannot be read, or (with changed set)
// when the record is no longer the one the screens read (another
// description, mileage or file name, or gone).
bool read_current_vehicle(const SharedState& state, const DataDir& dir, CarInfo& car, bool& changed,
                          QString& error);

// The messages and questions of the dialog.
QString update_date_after_today_message();
QString no_mileage_message();
QString mileage_not_numeric_message();
QString gallons_zero_message();
QString gallons_not_numeric_message();
QString date_earlier_than_last_message();
QString date_far_ahead_question();
QString date_gap_question();
QString mileage_below_current_message();
QString mileage_far_higher_question();
QString gallons_missing_message();
QString values_plausible_question();

// Why the cost boxes are off for a vehicle without a fuel log.
QString no_fuel_log_cost_tip();

// Our own messages for the files that could not be written.
QString fuel_log_write_failure_message();
QString car_info_write_failure_message();
// Our own message for a vehicle whose units file cannot be read.
QString vehicle_units_unreadable_message();

}  // namespace mantivo
