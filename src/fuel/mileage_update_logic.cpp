/*
 * Checks and saves a new odometer reading of the current vehicle and, when it keeps a fuel log,
 * the fill-up that goes with it. The per-box checks (check_update_date, check_update_mileage,
 * check_update_gallons) run as focus leaves a box. For OK, mileage_update_checks runs them again,
 * fills a MileageUpdate and returns the refusals and questions in order. write_mileage_update then
 * saves that update, relying on read_current_vehicle to prove under the writer lock that
 * carinfo.dat still holds what the screens read. fill_up_cost turns the cost box into a total,
 * using integer arithmetic on the gallons text so that price times fuel is rounded only once,
 * halves up.
 */
#include "fuel/mileage_update_logic.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <limits>

#include "costs/cost_file.h"
#include "fuel/fuel_figures.h"
#include "store/input_checks.h"
#include "store/log.h"
#include "store/ole_date.h"
#include "store/record_file.h"
#include "store/store_change.h"
#include "store/values.h"
#include "store/writer_lock.h"

namespace mantivo {
namespace {

// A box that holds no number: empty, blank, or a text whose leading number is 0.
bool no_number(const QString& text) {
    // leading_number gives 0 when the text has no leading number, so "abc" counts as empty here
    // just as "" does.
    return leading_number(text) == 0.0;
}

// Digits and decimal points only.
bool gallons_characters_ok(const QString& text) {
    // An empty text passes, and so does a text with several points; only characters such as a
    // sign, comma, space or letter fail.
    for (QChar c : text) {
        if (!(c.unicode() >= '0' && c.unicode() <= '9') && c != QLatin1Char('.')) {
            return false;
        }
    }
    return true;
}

// The fuel the gallons box holds, exactly: its leading number as a whole
// number of units of the last digit typed (12.35 is 1235 hundredths).
struct ExactFuel {
    qint64 units = 0;
    qint64 per_one = 1;
};
// Reads the trimmed text up to the first character that is neither a digit nor the first point.
// Each digit is appended to units, and each digit after the point multiplies per_one by 10:
// "12.35" gives 1235 over 100, "12." gives 12 over 1, and "007.50" gives 750 over 100. Gives
// nothing for a text with no nonzero digit ("0.0", "", ".") or whose digits would take units or
// per_one past about 10^12.
std::optional<ExactFuel> exact_fuel(const QString& text) {
    ExactFuel fuel;
    bool after_point = false;
    for (const QChar c : text.trimmed()) {
        if (c == QLatin1Char('.') && !after_point) {
            after_point = true;
        } else if (c.unicode() >= '0' && c.unicode() <= '9') {
            // Checked before each digit is added, so both values stay at about 10^12 or less. This
            // keeps the products in scaled well inside 128 bits and the per_one * 10 of
            // fill_up_total inside 64 bits.
            if (fuel.units > 100'000'000'000LL || fuel.per_one > 100'000'000'000LL) {
                return std::nullopt;
            }
            fuel.units = fuel.units * 10 + (c.unicode() - '0');
            fuel.per_one *= after_point ? 10 : 1;
        } else {
            // A second point, a sign, a comma or a letter ends the number and what follows is
            // ignored, so "12.3x4" reads as 12.3.
            break;
        }
    }
    return fuel.units > 0 ? std::optional(fuel) : std::nullopt;
}

// a * b / c rounded to the nearest whole number, halves up; nothing when it
// does not fit.
std::optional<qint64> scaled(qint64 a, qint64 b, qint64 c) {
    // Worked in 128 bits so that a * b cannot overflow before the division.
    const __int128 product = __int128(a) * b;
    // Adding half the divisor before dividing rounds halves up for positive values. For example,
    // a=3459, b=1235 and c=1000 give (8543730 + 1000) / 2000 = 4272, where the exact quotient is
    // 4271.865.
    const __int128 result = (2 * product + c) / (2 * __int128(c));
    // A result past the 64-bit range gives nothing, which the callers pass on as no total or no
    // price.
    if (result > std::numeric_limits<qint64>::max()) {
        return std::nullopt;
    }
    return qint64(result);
}

}  // namespace

// price_tenths is in tenths of a minor unit and the fuel is units/per_one, so the total in minor
// units is price_tenths × units / (per_one × 10). For example, 3459 (3.459 a unit) with "12.35"
// becomes scaled(3459, 1235, 1000), which is 4272 minor units.
std::optional<Money> fill_up_total(qint64 price_tenths, const QString& gallons_text) {
    const std::optional<ExactFuel> fuel = exact_fuel(gallons_text);
    // Keeps per_one * 10 below the 64-bit limit; a text holding no fuel gives nothing.
    if (!fuel || fuel->per_one > std::numeric_limits<qint64>::max() / 10) {
        return std::nullopt;
    }
    const std::optional<qint64> total = scaled(price_tenths, fuel->units, fuel->per_one * 10);
    return total ? std::optional(Money{*total}) : std::nullopt;
}

// The reverse of fill_up_total, without the tenths: total.minor × per_one / units. A total of 4272
// for "12.35" gives 427200 / 1235, about 345.9, rounded to 346 minor units per fuel unit.
std::optional<Money> fill_up_price(Money total, const QString& gallons_text) {
    const std::optional<ExactFuel> fuel = exact_fuel(gallons_text);
    if (!fuel) {
        return std::nullopt;
    }
    const std::optional<qint64> price = scaled(total.minor, fuel->per_one, fuel->units);
    return price ? std::optional(Money{*price}) : std::nullopt;
}

// An empty or blank box is a success with no cost, not a refusal. A total is parsed as money. A
// price goes through parse_unit_price and then needs readable fuel before it is multiplied. Either
// parser's refusal is passed on unchanged.
Result<std::optional<Money>> fill_up_cost(const QString& text, CostTyped typed,
                                          const QString& gallons_text, const QString& currency,
                                          const QLocale& locale) {
    if (text.trimmed().isEmpty()) {
        return std::optional<Money>();
    }
    if (typed == CostTyped::Total) {
        const Result<Money> amount = parse_money(text, currency, locale);
        if (!amount) {
            return amount.failure();
        }
        return std::optional(*amount);
    }
    const Result<qint64> amount = parse_unit_price(text, currency, locale);
    if (!amount) {
        return amount.failure();
    }
    // Checked here, before fill_up_total, so that a price with no fuel gets its own message rather
    // than the too-large one; fill_up_total gives nothing in both cases.
    if (!exact_fuel(gallons_text)) {
        return refuse(
            QStringLiteral("A price per fuel unit needs the fuel bought: type it, or "
                           "type the total paid instead."));
    }
    const std::optional<Money> total = fill_up_total(*amount, gallons_text);
    if (!total) {
        return refuse(
            QStringLiteral("%1 times the fuel is too large an amount.").arg(text.trimmed()));
    }
    return total;
}

// The dialog's fixed texts; each function returns the same string on every call.
QString update_date_after_today_message() {
    return QStringLiteral("Invalid Date! Can't be greater than current date!");
}
QString no_mileage_message() {
    return QStringLiteral("Error. No mileage was entered!");
}
QString mileage_not_numeric_message() {
    return QStringLiteral("Error. No periods, commas, or other non-numeric input allowed");
}
QString gallons_zero_message() {
    return QStringLiteral("Error. Gallons used must be greater than zero");
}
QString gallons_not_numeric_message() {
    return QStringLiteral("Error. No periods, commas, or non-numeric input allowed!");
}
QString date_earlier_than_last_message() {
    return QStringLiteral(
        "Error. The date you entered is earlier than your last mileage entry. Please re-enter "
        "the date. ");
}
QString date_far_ahead_question() {
    return QStringLiteral(
        "You entered a date significantly later than than the current date. Are you sure this "
        "is correct?");
}
QString date_gap_question() {
    return QStringLiteral(
        "There is a 30 day difference or more between the date you entered and your last "
        "Mileage Update. Are you sure your date is correct? ");
}
QString mileage_below_current_message() {
    return QStringLiteral(
        "You entered an update mileage less than your current mileage. You can't do that. "
        "Please re-enter.");
}
QString mileage_far_higher_question() {
    return QStringLiteral("You entered a substantially higher mileage. Is this correct?");
}
QString gallons_missing_message() {
    return QStringLiteral("Error. Number of gallons used must be entered!");
}
QString values_plausible_question() {
    return QStringLiteral("Are you sure the values you entered are correct?");
}

QString no_fuel_log_cost_tip() {
    return QStringLiteral(
        "This vehicle keeps no fuel log: a cost is kept with a fill-up, so a mileage update "
        "has none.");
}

QString fuel_log_write_failure_message() {
    return QStringLiteral("Error. Could not write to the fuel log file. Nothing was changed.");
}
QString car_info_write_failure_message() {
    return QStringLiteral(
        "Error. Could not write the new mileage to carinfo.dat. The fuel entry was taken back; "
        "nothing was changed.");
}

QString vehicle_units_unreadable_message() {
    return QStringLiteral(
        "Error. The vehicle's units file cannot be read, so its figures cannot be checked. "
        "Nothing was changed.");
}

// The shared date-field check runs first, and only a date it accepts is compared with today. date
// and text are filled in even when the date is refused for being after today.
UpdateDateCheck check_update_date(const QString& text, QDate today) {
    UpdateDateCheck result;
    const DateFieldResult field = check_date_field(text, today);
    if (!field.ok) {
        result.message = invalid_date_message();
        return result;
    }
    result.date = field.date;
    result.text = field.text;
    if (field.date > today) {
        result.message = update_date_after_today_message();
        return result;
    }
    result.ok = true;
    return result;
}

// The two checks run independently, so one text can draw both messages, in this order; an empty
// list means the text passes.
QStringList check_update_mileage(const QString& text) {
    QStringList messages;
    if (no_number(text)) {
        messages.append(no_mileage_message());
    }
    if (!is_digits_only(text)) {
        messages.append(mileage_not_numeric_message());
    }
    return messages;
}

// Works like the mileage check, except that a decimal point is allowed. An empty box draws only
// the zero message, because the character check passes empty text.
QStringList check_update_gallons(const QString& text) {
    QStringList messages;
    if (no_number(text)) {
        messages.append(gallons_zero_message());
    }
    if (!gallons_characters_ok(text)) {
        messages.append(gallons_not_numeric_message());
    }
    return messages;
}

QList<MileageCheck> mileage_update_checks(const SharedState& state, const QString& date_text,
                                          const QString& mileage_text, const QString& gallons_text,
                                          QDate today, MileageUpdate& update,
                                          const VehicleUnits& units) {
    using Kind = MileageCheck::Kind;
    QList<MileageCheck> checks;
    // Appends the refusal and returns a copy of the list, so every refusal ends the list there.
    const auto refuse = [&](Kind kind, const QString& text, MileageField field) {
        checks.append({kind, text, field});
        return checks;
    };
    const bool tracking = state.gas_log_on;

    // A full log has no room for the entry: said before anything is asked.
    if (tracking && state.gas_count >= kMaxLogEntries) {
        return refuse(Kind::WarningRefusal, log_capacity_message(), MileageField::Date);
    }
    // The date box's own check first: Enter in a box presses OK without it.
    const UpdateDateCheck date = check_update_date(date_text, today);
    if (!date.ok) {
        return refuse(Kind::WarningRefusal, date.message, MileageField::Date);
    }
    update.date_text = date.text;
    update.date = date.date;
    // A number typed with other characters would be stored as typed.
    if (!no_number(mileage_text) && !is_digits_only(mileage_text)) {
        return refuse(Kind::WarningRefusal, mileage_not_numeric_message(), MileageField::Mileage);
    }
    // Only with tracking on: without a fuel log, the gallons box plays no part in these checks.
    if (tracking && !no_number(gallons_text) && !gallons_characters_ok(gallons_text)) {
        return refuse(Kind::WarningRefusal, gallons_not_numeric_message(), MileageField::Gallons);
    }

    // The entry compared with: the log's last, or the vehicle's last update.
    const bool has_log = tracking && state.gas_count >= 1;
    // The log is indexed from 1, so gas_log[gas_count] is its last entry. Without a log,
    // last_mi_date is converted from an OLE date and may come out invalid, which the date checks
    // below allow for.
    const QDate last_date = has_log ? ole_to_date(state.gas_log[state.gas_count].date)
                                    : ole_to_date(state.last_mi_date);
    const qint32 last_mileage = has_log ? state.gas_log[state.gas_count].mileage : state.cur_mi;
    // Only the log's creation record may be followed by the same mileage.
    const bool first_fill_up = has_log && state.gas_count == 1;

    // With no valid last date there is nothing to be earlier than. On the log's first fill-up the
    // date may also come before the creation record's.
    if (!first_fill_up && last_date.isValid() && update.date < last_date) {
        return refuse(Kind::ErrorRefusal, date_earlier_than_last_message(), MileageField::Date);
    }
    if (update.date >= add_months(today, 1)) {
        checks.append({Kind::Question, date_far_ahead_question(), MileageField::Date});
    }
    // Days in either direction. With no valid last date the gap is taken as 2^30 days, so the
    // question is always asked.
    const qint64 gap = last_date.isValid() ? qAbs(last_date.daysTo(update.date)) : 1 << 30;
    if (gap >= 30) {
        checks.append({Kind::Question, date_gap_question(), MileageField::Date});
    }

    if (no_number(mileage_text)) {
        return refuse(Kind::WarningRefusal, no_mileage_message(), MileageField::Mileage);
    }
    // Rounded half to even. A number that does not fit in 32 bits becomes 0, which the next check
    // refuses unless this is the first fill-up.
    update.mileage = to_int32(round_half_even(leading_number(mileage_text))).value_or(0);
    // A mileage equal to the current one is refused as well; only the first fill-up after the
    // log's creation record is exempt.
    if (!first_fill_up && update.mileage <= state.cur_mi) {
        return refuse(Kind::ErrorRefusal, mileage_below_current_message(), MileageField::Mileage);
    }
    // scale_threshold converts 1000 miles to the vehicle's distance unit. Going past it only
    // raises a question, so the value is kept if the user answers Yes.
    const double far_higher = scale_threshold(1000, ThresholdKind::Distance, units);
    if (double(update.mileage) > double(state.cur_mi) + far_higher) {
        checks.append({Kind::Question, mileage_far_higher_question(), MileageField::Mileage});
    }

    // writes_fuel is set before the gallons refusal below, so the update is only meant for writing
    // when the returned list holds no refusal.
    update.writes_fuel = tracking;
    if (tracking) {
        if (no_number(gallons_text)) {
            return refuse(Kind::WarningRefusal, gallons_missing_message(), MileageField::Gallons);
        }
        const double gallons = leading_number(gallons_text);
        // The distance since the compared entry, divided by the fuel: going from 10000 to 10300 on
        // 10 gallons gives 30. last_mileage is the log's last entry, or cur_mi when there is no
        // log.
        const double mpg = (double(update.mileage) - double(last_mileage)) / gallons;
        // The figure is distance per fuel unit in the vehicle's units, as
        // stored (and as avg_mpg is): higher is the better economy, so the
        // bounds keep their meaning for a vehicle shown in L/100 km.
        const double highest = scale_threshold(80, ThresholdKind::Economy, units);
        // Asked when the figure is above the scaled ceiling or outside half to one and a half
        // times avg_mpg; with avg_mpg 25 the accepted band is 12.5 to 37.5. With avg_mpg 0, every
        // positive figure is above 1.5 × 0, so the question is asked.
        if (mpg > highest || mpg < 0.5 * state.avg_mpg || mpg > 1.5 * state.avg_mpg) {
            checks.append({Kind::Question, values_plausible_question(), MileageField::Gallons});
        }
        // The date is stored as an OLE date, and the gallons and economy are narrowed to float as
        // GasEntry keeps them; this is the record that write_mileage_update appends.
        update.entry =
            GasEntry{date_to_ole(update.date), update.mileage, float(gallons), float(mpg)};
    }
    return checks;
}

bool write_mileage_update(SharedState& state, const DataDir& dir, const MileageUpdate& update,
                          const QString& mileage_text, QDate today, QString& message, bool* stale,
                          QString* cost_not_kept) {
    // Cleared first, so a caller that reuses stale and cost_not_kept sees only this call's
    // outcome.
    if (stale) {
        *stale = false;
    }
    if (cost_not_kept) {
        cost_not_kept->clear();
    }
    QString error;
    const QString gas_name = fuel_log_file_name(state.car_file);
    const auto car_path = dir.data_file(kCarInfoFile);
    const auto gas_path = dir.data_file(gas_name);
    // One message covers every write failure: the fuel log's message when a fuel entry is written,
    // carinfo.dat's otherwise.
    const QString failure_message =
        update.writes_fuel ? fuel_log_write_failure_message() : car_info_write_failure_message();
    // car_index runs from 1 to kMaxVehicles. A missing data path is reported like a write failure,
    // before the lock is taken.
    if (state.car_index < 1 || state.car_index > kMaxVehicles || !car_path ||
        (update.writes_fuel && !gas_path)) {
        qCWarning(lcMantivo) << "Mileage update: no vehicle record or fuel log for"
                             << state.car_file << "at position" << state.car_index;
        message = failure_message;
        return false;
    }

    // The files are checked and written under the lock, from what they hold
    // now: another window or a command may have written them since the main
    // screen read them.
    WriterLock lock(dir);
    if (const Result<void> locked = lock.acquire(); !locked) {
        error = locked.error();
        qCWarning(lcMantivo) << "Mileage update:" << error;
        // A busy lock shows the lock's own text; any other lock failure shows the general write
        // message.
        message = locked.busy() ? error : failure_message;
        return false;
    }
    CarInfo car;
    bool changed = false;
    if (!read_current_vehicle(state, dir, car, changed, error)) {
        qCWarning(lcMantivo) << "Mileage update:" << error;
        // changed is false only when carinfo.dat itself could not be read. In that case the
        // write-failure message is shown instead of the records-changed one, and stale stays
        // false.
        message = changed ? records_changed_message() : car_info_write_failure_message();
        if (stale) {
            *stale = changed;
        }
        return false;
    }
    // The count of complete records must equal what the main screen read; any difference means the
    // log was written since then.
    const qint64 fuel_count =
        update.writes_fuel ? record_file::complete_count(*gas_path, kGasEntrySize) : 0;
    if (update.writes_fuel && fuel_count != state.gas_count) {
        qCWarning(lcMantivo) << "Mileage update:" << *gas_path << "holds" << fuel_count
                             << "entries, the main screen read" << state.gas_count;
        message = records_changed_message();
        if (stale) {
            *stale = true;
        }
        return false;
    }

    // The mileage is stored as typed, not as the rounded update.mileage, and the mileage date is
    // today rather than the entered date.
    car.mileage = mileage_text;
    car.mileage_date = date_to_ole(today);
    // The fuel entry and the vehicle's mileage are saved together or not at
    // all: there is never a fuel entry without its mileage.
    StoreChange change(dir);
    if (update.writes_fuel) {
        // Written at fuel_count × kSlotSize, so with 12 entries the new one starts at slot 12, the
        // thirteenth.
        change.write_at(gas_name, fuel_count * kSlotSize, encode_record(update.entry));
    }
    // Its cost is set on the new entry in the same change. Costs that cannot
    // be read are left as they are: the entry is saved without its cost.
    if (update.writes_fuel && update.cost) {
        if (const Result<void> added =
                add_appended_entry_cost(change, dir, car, fuel_count, update.entry, *update.cost);
            !added) {
            qCWarning(lcMantivo) << "Mileage update: the cost is not kept:" << added.error();
            if (cost_not_kept) {
                *cost_not_kept = cost_not_kept_message(added.error());
            }
        }
    }
    // car_index counts from 1 while the file's slots count from 0, so vehicle 3 is written at 2 ×
    // kSlotSize.
    change.write_at(kCarInfoFile, qint64(state.car_index - 1) * kSlotSize, encode_record(car));
    // The shared state below is only touched after commit succeeds, so a failed save leaves it as
    // it was.
    if (const Result<void> saved = change.commit(); !saved) {
        error = saved.error();
        qCWarning(lcMantivo) << "Mileage update: saving failed:" << error;
        message = failure_message;
        return false;
    }

    // The in-memory log is indexed from 1. The new entry goes at the incremented gas_count, which
    // matches the gas_log[gas_count] reads in mileage_update_checks.
    state.car_list[state.car_index] = car;
    if (update.writes_fuel) {
        state.gas_count += 1;
        state.gas_log[state.gas_count] = update.entry;
    }
    return true;
}

bool read_current_vehicle(const SharedState& state, const DataDir& dir, CarInfo& car, bool& changed,
                          QString& error) {
    changed = false;
    QList<QByteArray> slot_list;
    // Reads up to kMaxVehicles slots of carinfo.dat; the vehicle's record is the one at car_index
    // - 1.
    if (const Result<void> read =
            record_file::read_slots(*dir.data_file(kCarInfoFile), kMaxVehicles, slot_list);
        !read) {
        error = read.error();
        return false;
    }
    // From here on, every failure means the record differs, not that the file is unreadable.
    changed = true;
    const CarInfo& shown = state.car_list[state.car_index];
    // A file with fewer slots than car_index, a slot that cannot be decoded, or a changed
    // description, mileage or file name all count as a changed record; other fields are not
    // compared.
    if (state.car_index > slot_list.size() || !decode_record(slot_list[state.car_index - 1], car) ||
        car.description != shown.description || car.mileage != shown.mileage ||
        car.file_name != shown.file_name) {
        error = QStringLiteral("Vehicle record %1 of carinfo.dat is no longer the one shown (%2).")
                    .arg(state.car_index)
                    .arg(shown.description);
        return false;
    }
    return true;
}

}  // namespace mantivo
