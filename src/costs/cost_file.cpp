/*
 * Reads, writes and updates a vehicle's costs file, which ties money amounts to entries of its
 * fuel and maintenance logs and also holds fixed costs. The file is a versioned header, a vehicle
 * line, then one CR LF line per cost: an entry cost gives position, fingerprint and cents, and a
 * fixed cost gives six fields. read_cost_lines parses the bytes, and decode_cost_file checks the
 * vehicle and matches each stored cost to today's log entries, setting aside those that no longer
 * fit. The add_* functions edit a VehicleCosts in memory and record the whole new file, or its
 * removal when nothing is left, into a StoreChange, so appends, deletions, rewrites and
 * conversions of a log carry its costs along.
 */
#include "costs/cost_file.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <type_traits>

#include "store/record_file.h"
#include "store/store_files.h"

namespace mantivo {

namespace {

// The format this code writes and the newest it reads; a higher number in a header is refused with
// its own message.
constexpr int kVersion = 1;
const QString kHeader = QStringLiteral("mantivo-costs ");
// Two logs of 1500 entries and the fixed costs fit well within this.
constexpr qint64 kMostBytes = 4 * 1024 * 1024;
// The hex digits of a fingerprint: a 64-bit hash of the entry's bytes.
constexpr int kFingerprintBytes = 8;

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Every log other than Fuel is written as "maint"; read_cost_lines maps the two keys back.
QString log_key(CostLog log) {
    return log == CostLog::Fuel ? QStringLiteral("fuel") : QStringLiteral("maint");
}

// Used for a fixed cost's amount. toLongLong would accept a leading '+', which is refused here.
std::optional<qint64> cents_from(const QString& text) {
    bool ok = false;
    const qint64 cents = text.toLongLong(&ok);
    return ok && !text.startsWith(QLatin1Char('+')) ? std::optional(cents) : std::nullopt;
}

// 16 lower-case hex digits, as fingerprint_text() writes them.
std::optional<quint64> fingerprint_from(QByteArrayView text) {
    // Exactly 16 characters. Upper-case hex digits are not accepted.
    if (text.size() != 2 * kFingerprintBytes) {
        return std::nullopt;
    }
    // The value of each byte as a digit, -1 for a byte that is none.
    static constexpr std::array<qint8, 256> kDigit = [] {
        std::array<qint8, 256> digit{};
        digit.fill(-1);
        for (int k = 0; k < 10; ++k) digit['0' + k] = qint8(k);
        for (int k = 0; k < 6; ++k) digit['a' + k] = qint8(10 + k);
        return digit;
    }();
    // Non-digits are collected in any_bad and checked once after the loop. The & 0xf keeps the
    // shift defined for a -1, whose value is then thrown away.
    quint64 value = 0;
    int any_bad = 0;
    for (const char c : text) {
        const qint8 digit = kDigit[static_cast<unsigned char>(c)];
        any_bad |= digit;  // only -1 sets the sign bit
        value = (value << 4) | quint64(digit & 0xf);
    }
    if (any_bad < 0) {
        return std::nullopt;
    }
    return value;
}

// A whole number of plain digits, an optional minus first (a refund), that a
// qint64 holds.
std::optional<qint64> whole_number(QByteArrayView text) {
    // A lone "-" is refused, and "-0" reads as 0.
    const bool negative = text.startsWith('-');
    const QByteArrayView digits = negative ? text.sliced(1) : text;
    // 19 digits cover the 19-digit qint64 maximum, and nineteen nines stay below 2^64, so the sum
    // below cannot wrap.
    if (digits.isEmpty() || digits.size() > 19) {
        return std::nullopt;
    }
    quint64 value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + quint64(c - '0');  // 19 digits cannot wrap a quint64
    }
    // A negative number may go one further, to exactly qint64's minimum of -9223372036854775808.
    const quint64 most = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    if (value > most) {
        return std::nullopt;
    }
    return negative ? qint64(0 - value) : qint64(value);
}

// Where byte c is in text from `from` on, or -1: memchr, as the file is
// read a line and a field at a time.
qsizetype find_byte(QByteArrayView text, char c, qsizetype from = 0) {
    // A start at or past the end finds nothing rather than reading out of range.
    if (from >= text.size()) {
        return -1;
    }
    const void* at = std::memchr(text.data() + from, c, size_t(text.size() - from));
    return at ? static_cast<const char*>(at) - text.data() : -1;
}

// "position;fingerprint;cents", read straight from the file's bytes: a log of
// 1500 entries has as many of these lines.
std::optional<EntryCost> entry_cost_from(CostLog log, QByteArrayView value) {
    // second is counted within the text after the first ';', so the fingerprint is `second` bytes
    // long and the cents start at first + 1 + second + 1. For "3;00000000000000ff;-1250", first is
    // 1, second is 16 and the cents "-1250" start at 19. A further ';' makes the cents unreadable.
    const qsizetype first = find_byte(value, ';');
    const qsizetype second = first < 0 ? -1 : find_byte(value.sliced(first + 1), ';');
    if (second < 0) {
        return std::nullopt;
    }
    const QByteArrayView position_text = value.first(first);
    const std::optional<quint64> print = fingerprint_from(value.sliced(first + 1, second));
    // A position must be written without a sign and lie in 1..kMaxLogEntries. The cents may be
    // negative.
    const std::optional<qint64> position =
        position_text.startsWith('-') ? std::nullopt : whole_number(position_text);
    const std::optional<qint64> cents = whole_number(value.sliced(first + 1 + second + 1));
    if (!position || *position < 1 || *position > kMaxLogEntries || !print || !cents) {
        return std::nullopt;
    }
    return EntryCost{log, int(*position), *print, *cents};
}

// "yyyy-MM-dd" exactly, as the file writes dates: read by hand, as Qt's
// date parser costs more than the rest of a fixed cost's line.
QDate date_from(const QString& text) {
    // Wrong length, wrong separators or a non-digit give an invalid date, which callers test with
    // isValid().
    if (text.size() != 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-')) {
        return {};
    }
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (int k = starts[p]; k < starts[p] + lengths[p]; ++k) {
            const char16_t c = text[k].unicode();
            if (c < u'0' || c > u'9') {
                return {};
            }
            parts[p] = parts[p] * 10 + (c - u'0');
        }
    }
    return QDate(parts[0], parts[1], parts[2]);  // invalid for a day no calendar has
}

// Fields are category code, cents, start date, repeat months (0 or more), an optional end date and
// the escaped note. An empty end field leaves until unset, while a written one must be a valid
// date.
std::optional<FixedCost> fixed_cost_from(const QString& value) {
    const QStringList fields = value.split(QLatin1Char(';'));
    if (fields.size() != 6) {
        return std::nullopt;
    }
    FixedCost cost;
    const std::optional<CostCategory> category = category_from_code(fields[0]);
    const std::optional<qint64> cents = cents_from(fields[1]);
    cost.date = date_from(fields[2]);
    bool ok = false;
    cost.repeat_months = fields[3].toInt(&ok);
    if (!category || !cents || !cost.date.isValid() || !ok || cost.repeat_months < 0) {
        return std::nullopt;
    }
    cost.category = *category;
    cost.amount = Money{*cents};
    if (!fields[4].isEmpty()) {
        cost.until = date_from(fields[4]);
        if (!cost.until->isValid()) {
            return std::nullopt;
        }
    }
    cost.note = unescaped(fields[5]);
    return cost;
}

}  // namespace

Result<StoredCosts> read_cost_lines(const QByteArray& bytes) {
    const auto damaged = [](const QString& why) {
        return fail(QStringLiteral("the costs file is damaged (%1)").arg(why));
    };
    // Lines end with CR LF; a line feed alone (or a carriage return within
    // a line) makes the file unreadable, as written by no version of it.
    // Each line is read as it is found.
    const QByteArrayView all(bytes);
    qsizetype from = 0;
    // end <= from covers both a missing line feed (-1) and a line feed right at the line's start,
    // which cannot have a CR before it. The CR is dropped from the returned line, and `from` moves
    // past the line feed only on success.
    const auto next_line = [&]() -> std::optional<QByteArrayView> {
        const qsizetype end = find_byte(all, '\n', from);
        if (end <= from || all[end - 1] != '\r') {
            return std::nullopt;
        }
        const QByteArrayView line = all.sliced(from, end - 1 - from);
        from = end + 1;
        return line;
    };
    const std::optional<QByteArrayView> first_line = next_line();
    if (!first_line) {
        return damaged(QStringLiteral("it does not end with a complete line"));
    }
    const QString header = QString::fromUtf8(*first_line);
    bool ok = false;
    // The header must be kHeader followed by an integer of at least 1. Text that is no number, or
    // a version of 0, counts as damage, not as a newer format.
    const int version = header.startsWith(kHeader) ? header.mid(kHeader.size()).toInt(&ok) : 0;
    if (!ok || version < 1) {
        return damaged(QStringLiteral("its first line is not \"%1%2\"").arg(kHeader).arg(kVersion));
    }
    if (version > kVersion) {
        return fail(QStringLiteral("the costs file was written by a newer version of the program "
                                   "(format %1; this version reads format %2)")
                        .arg(version)
                        .arg(kVersion));
    }
    StoredCosts stored;
    stored.entries.reserve(bytes.size() / 24);  // an entry's cost takes some 25 bytes
    std::optional<QString> vehicle;
    for (qsizetype number = 2; from < all.size(); ++number) {
        const std::optional<QByteArrayView> read = next_line();
        if (!read) {
            return damaged(QStringLiteral("it does not end with a complete line"));
        }
        const QByteArrayView line = *read;
        const qsizetype equals = find_byte(line, '=');
        // A line with no '=' (equals is -1) or one that starts with '=' is unknown. The value
        // sliced for it is never used.
        const QByteArrayView key = equals > 0 ? line.first(equals) : QByteArrayView();
        const QByteArrayView value = line.sliced(equals + 1);
        bool known = equals > 0;
        if (known && (key == "fuel" || key == "maint")) {
            const CostLog log = key == "fuel" ? CostLog::Fuel : CostLog::Maint;
            const std::optional<EntryCost> cost = entry_cost_from(log, value);
            known = cost.has_value();
            if (known) {
                stored.entries.append(*cost);
            }
        } else if (known && key == "vehicle" && !vehicle) {
            vehicle = unescaped(QString::fromUtf8(value));
        } else if (known && key == "fixed") {
            const std::optional<FixedCost> cost = fixed_cost_from(QString::fromUtf8(value));
            known = cost.has_value();
            if (known) {
                stored.fixed.append(*cost);
            }
        } else {
            known = false;
        }
        if (!known) {
            return damaged(QStringLiteral("line %1 cannot be read: \"%2\"")
                               .arg(number)
                               .arg(QString::fromUtf8(line)));
        }
    }
    // The vehicle line is required even when the file holds no costs.
    if (!vehicle) {
        return damaged(QStringLiteral("it names no vehicle"));
    }
    stored.vehicle = *vehicle;
    return stored;
}

namespace {

// Each cost takes at most one entry and each entry at most one cost, in the
// file's order: its own position when the fingerprint agrees there, else the
// only entry of the log with its fingerprint. Entries are fingerprinted as
// they are asked for; the whole log only once a cost has moved.
template <typename Entry>
void match(const QList<EntryCost>& entries, CostLog log, const QList<Entry>& today,
           VehicleCosts& out) {
    // Each fingerprint is computed at most once, and only for positions that get asked about.
    QList<std::optional<quint64>> prints(today.size());
    const auto print_at = [&](qsizetype at) {
        if (!prints[at]) {
            prints[at] = entry_fingerprint(today[at]);
        }
        return *prints[at];
    };
    // count and where are built in one pass on the first cost whose own position no longer fits.
    // The pass fingerprints every entry of the log.
    QHash<quint64, qsizetype> count;  // filled when first needed
    QHash<quint64, qsizetype> where;  // the entry of a fingerprint (the last, when many)
    QList<bool> taken(today.size(), false);
    out.matched.reserve(out.matched.size() + today.size());
    for (EntryCost cost : entries) {
        if (cost.log != log) {
            continue;
        }
        qsizetype at = cost.position - 1;
        // A position past the log's end, or a fingerprint that differs there, sends the cost to
        // the entry holding its fingerprint, but only if exactly one entry holds it. For example,
        // a cost stored at 4 whose entry now sits alone at 3 moves to 3.
        if (at >= today.size() || print_at(at) != cost.fingerprint) {
            if (count.isEmpty()) {
                for (qsizetype k = 0; k < today.size(); ++k) {
                    ++count[print_at(k)];
                    where[print_at(k)] = k;
                }
            }
            at = count.value(cost.fingerprint) == 1 ? where.value(cost.fingerprint) : -1;
        }
        // Once an entry is taken, a later cost in file order that lands on it goes aside, as does
        // a cost with no entry.
        if (at < 0 || taken[at]) {
            out.kept_aside.append(cost);
            continue;
        }
        taken[at] = true;
        cost.position = int(at + 1);
        out.matched.append(cost);
    }
}

// Replaces the matched cost already at this log and position, else appends one, so a position
// keeps a single cost. Nothing is recorded in a StoreChange.
void put_cost(VehicleCosts& costs, CostLog log, int position, quint64 fingerprint, qint64 cents) {
    const auto at = std::find_if(costs.matched.begin(), costs.matched.end(), [&](const auto& c) {
        return c.log == log && c.position == position;
    });
    const EntryCost cost{log, position, fingerprint, cents};
    if (at != costs.matched.end()) {
        *at = cost;
    } else {
        costs.matched.append(cost);
    }
}

void set_cost(StoreChange& change, const CarInfo& car, VehicleCosts& costs, CostLog log,
              int position, quint64 fingerprint, qint64 cents) {
    put_cost(costs, log, position, fingerprint, cents);
    add_costs_change(change, car, costs);
}

}  // namespace

// Changes the costs in memory only. The add_entry_cost_change overloads also record the file.
void set_entry_cost(VehicleCosts& costs, int position, const GasEntry& entry, qint64 cents) {
    put_cost(costs, CostLog::Fuel, position, entry_fingerprint(entry), cents);
}

void set_entry_cost(VehicleCosts& costs, int position, const MaintEntry& entry, qint64 cents) {
    put_cost(costs, CostLog::Maint, position, entry_fingerprint(entry), cents);
}

// Fills the digits from the last, four bits at a time, so the text is always 16 lower-case digits
// with leading zeros: 255 gives "00000000000000ff". fingerprint_from reads exactly this form.
QByteArray fingerprint_text(quint64 fingerprint) {
    QByteArray hex(2 * kFingerprintBytes, '0');
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int k = 2 * kFingerprintBytes - 1; k >= 0; --k, fingerprint >>= 4) {
        hex[k] = kDigits[fingerprint & 0xf];
    }
    return hex;
}

QString cost_file_name(const QString& car_file) {
    return car_file + QStringLiteral(".costs");
}

QByteArray cost_file_bytes(const VehicleCosts& costs, const CarInfo& car) {
    // Lines are written in the order read_cost_lines expects: header, vehicle, entry costs, fixed
    // costs, each ending in CR LF.
    QString text = kHeader + QString::number(kVersion) + QStringLiteral("\r\n");
    text += QStringLiteral("vehicle=") + escaped(car.description) + QStringLiteral("\r\n");
    // Costs still kept aside stay in the file (after the matched ones, which
    // take their entries first) until the user decides about them.
    for (const QList<EntryCost>* list : {&costs.matched, &costs.kept_aside}) {
        for (const EntryCost& cost : *list) {
            text += QStringLiteral("%1=%2;%3;%4\r\n")
                        .arg(log_key(cost.log), QString::number(cost.position),
                             QString::fromLatin1(fingerprint_text(cost.fingerprint)),
                             QString::number(cost.cents));
        }
    }
    for (const FixedCost& cost : costs.fixed) {
        // One pass of arg(): an escaped text's "%3B" is no placeholder.
        text += QStringLiteral("fixed=%1;%2;%3;%4;%5;%6\r\n")
                    .arg(category_code(cost.category), QString::number(cost.amount.minor),
                         cost.date.toString(kDateFormat), QString::number(cost.repeat_months),
                         cost.until ? cost.until->toString(kDateFormat) : QString(),
                         escaped(cost.note));
    }
    return text.toUtf8();
}

// Each log is matched only against its own stored costs, fuel first. Fixed costs pass through
// unchanged.
Result<VehicleCosts> decode_cost_file(const QByteArray& bytes, const CarInfo& car,
                                      const QList<GasEntry>& fuel, const QList<MaintEntry>& maint) {
    Result<StoredCosts> stored = read_cost_lines(bytes);
    if (!stored) {
        return stored.failure();
    }
    if (stored->vehicle != car.description) {
        return fail(QStringLiteral("the costs file was written for another vehicle (\"%1\", not "
                                   "\"%2\")")
                        .arg(stored->vehicle, car.description));
    }
    VehicleCosts costs;
    match(stored->entries, CostLog::Fuel, fuel, costs);
    match(stored->entries, CostLog::Maint, maint, costs);
    costs.fixed = stored->fixed;
    return costs;
}

Result<VehicleCosts> read_vehicle_costs(const DataDir& dir, const CarInfo& car,
                                        const QList<GasEntry>& fuel,
                                        const QList<MaintEntry>& maint) {
    const QString name = cost_file_name(car.file_name);
    const Result<std::optional<QByteArray>> bytes = read_side_file(dir, name, kMostBytes);
    if (!bytes) {
        return bytes.failure();
    }
    // No costs file means no costs, not a failure. Decoding failures are prefixed with the file's
    // path.
    if (!*bytes) {
        return VehicleCosts{};
    }
    Result<VehicleCosts> costs = decode_cost_file(**bytes, car, fuel, maint);
    if (!costs) {
        return fail(*dir.data_file(name) + QStringLiteral(": ") + costs.error());
    }
    return costs;
}

void add_entry_cost_change(StoreChange& change, const CarInfo& car, VehicleCosts& costs,
                           int position, const GasEntry& entry, qint64 cents) {
    set_cost(change, car, costs, CostLog::Fuel, position, entry_fingerprint(entry), cents);
}

void add_entry_cost_change(StoreChange& change, const CarInfo& car, VehicleCosts& costs,
                           int position, const MaintEntry& entry, qint64 cents) {
    set_cost(change, car, costs, CostLog::Maint, position, entry_fingerprint(entry), cents);
}

// Only a matched cost at that position is dropped; costs kept aside stay.
void add_entry_cost_removal(StoreChange& change, const CarInfo& car, VehicleCosts& costs,
                            CostLog log, int position) {
    costs.matched.removeIf(
        [&](const EntryCost& cost) { return cost.log == log && cost.position == position; });
    add_costs_change(change, car, costs);
}

void add_entry_deletion(StoreChange& change, const CarInfo& car, VehicleCosts& costs, CostLog log,
                        int position) {
    // The map has to reach only the highest position holding a cost in this log. Deleting position
    // 2 when the last cost is at 4 gives [1, 0, 2, 3]: the deleted entry's cost is dropped and
    // later ones move down one.
    int last = 0;
    for (const EntryCost& cost : costs.matched) {
        last = cost.log == log ? std::max(last, cost.position) : last;
    }
    QList<int> new_positions;
    for (int p = 1; p <= last; ++p) {
        new_positions.append(p < position ? p : (p == position ? 0 : p - 1));
    }
    add_log_rewrite(change, car, costs, log, new_positions);
}

void add_log_rewrite(StoreChange& change, const CarInfo& car, VehicleCosts& costs, CostLog log,
                     const QList<int>& new_positions) {
    // For this log, new_positions[p - 1] tells where position p went: 0 drops the cost along with
    // its entry, and any other number renumbers it. Costs of the other log pass through unchanged.
    QList<EntryCost> moved;
    for (EntryCost cost : costs.matched) {
        if (cost.log == log) {
            // A position the map does not name cannot be told: its cost goes
            // aside rather than stay on whatever entry now holds the place.
            const int to =
                cost.position <= new_positions.size() ? new_positions[cost.position - 1] : -1;
            if (to < 0) {
                costs.kept_aside.append(cost);
                continue;
            }
            if (to == 0) {
                continue;
            }
            cost.position = to;
        }
        moved.append(cost);
    }
    costs.matched = moved;
    add_costs_change(change, car, costs);
}

// When costs.empty() holds, the file is removed rather than written holding no costs.
void add_costs_change(StoreChange& change, const CarInfo& car, const VehicleCosts& costs) {
    const QString name = cost_file_name(car.file_name);
    if (costs.empty()) {
        change.remove(name);
    } else {
        change.replace(name, cost_file_bytes(costs, car));
    }
}

void add_costs_removal(StoreChange& change, const CarInfo& car) {
    change.remove(cost_file_name(car.file_name));
}

namespace {

// A log the vehicle has; a log file not made yet holds no entries.
template <typename Entry>
Result<QList<Entry>> read_log_now(const DataDir& dir, const QString& name) {
    // A log file that does not exist yet is read as an empty log.
    if (!dir.data_file_exists(name)) {
        return QList<Entry>{};
    }
    const Result<QString> path = dir.data_file(name);
    if (!path) {
        return path.failure();
    }
    return record_file::read_all<Entry>(*path, kMaxLogEntries);
}

}  // namespace

// The costs are matched against the logs as they are on disk now. The first failure among the
// three reads is returned.
Result<CostsNow> read_costs_now(const DataDir& dir, const CarInfo& car) {
    Result<QList<GasEntry>> fuel = read_log_now<GasEntry>(dir, car.file_name + ".gas");
    if (!fuel) {
        return fuel.failure();
    }
    Result<QList<MaintEntry>> maint = read_log_now<MaintEntry>(dir, car.file_name + ".log");
    if (!maint) {
        return maint.failure();
    }
    Result<VehicleCosts> costs = read_vehicle_costs(dir, car, *fuel, *maint);
    if (!costs) {
        return costs.failure();
    }
    return CostsNow{std::move(*fuel), std::move(*maint), std::move(*costs)};
}

namespace {

template <typename Entry>
Result<void> add_appended_cost(StoreChange& change, const DataDir& dir, const CarInfo& car,
                               qint64 count, const Entry& entry, Money cost) {
    Result<CostsNow> now = read_costs_now(dir, car);
    if (!now) {
        return now.failure();
    }
    // count is the entry count of the log before the new entry, so the new entry's cost goes at
    // position count + 1. A log on disk of a different size is refused rather than given a cost at
    // the wrong place.
    const qsizetype held = std::is_same_v<Entry, GasEntry> ? now->fuel.size() : now->maint.size();
    if (held != count) {
        return fail(QStringLiteral("the log of %1 holds %2 entries, not the %3 of its file")
                        .arg(car.description)
                        .arg(held)
                        .arg(count));
    }
    add_entry_cost_change(change, car, now->costs, int(count + 1), entry, cost.minor);
    return success();
}

}  // namespace

Result<void> add_appended_entry_cost(StoreChange& change, const DataDir& dir, const CarInfo& car,
                                     qint64 count, const GasEntry& entry, Money cost) {
    return add_appended_cost(change, dir, car, count, entry, cost);
}

Result<void> add_appended_entry_cost(StoreChange& change, const DataDir& dir, const CarInfo& car,
                                     qint64 count, const MaintEntry& entry, Money cost) {
    return add_appended_cost(change, dir, car, count, entry, cost);
}

// Each old record goes to the position of an identical record in after, with duplicates handed out
// in order, and a record no longer present maps to 0. before [A, B, A] with after [A, A] gives [1,
// 0, 2].
QList<int> rewritten_positions(const QList<QByteArray>& before, const QList<QByteArray>& after) {
    QHash<QByteArray, QList<int>> places;
    for (qsizetype k = 0; k < after.size(); ++k) {
        places[after[k]].append(int(k + 1));
    }
    QList<int> positions;
    positions.reserve(before.size());
    for (const QByteArray& record : before) {
        QList<int>& free = places[record];
        positions.append(free.isEmpty() ? 0 : free.takeFirst());
    }
    return positions;
}

Result<void> add_costs_of_rewrite(StoreChange& change, const DataDir& dir, const CarInfo& car,
                                  CostLog log, const QList<QByteArray>& after) {
    Result<CostsNow> now = read_costs_now(dir, car);
    if (!now) {
        return now.failure();
    }
    // With no costs there is nothing to carry, so the file is left untouched.
    if (now->costs.empty()) {
        return success();
    }
    // The current entries are encoded so that they can be compared byte for byte with the
    // rewritten records.
    QList<QByteArray> before;
    if (log == CostLog::Fuel) {
        for (const GasEntry& entry : now->fuel) {
            before.append(encode_record(entry));
        }
    } else {
        for (const MaintEntry& entry : now->maint) {
            before.append(encode_record(entry));
        }
    }
    add_log_rewrite(change, car, now->costs, log, rewritten_positions(before, after));
    return success();
}

Result<void> add_costs_of_conversion(StoreChange& change, const DataDir& dir, const CarInfo& car,
                                     const QList<GasEntry>* fuel_after,
                                     const QList<MaintEntry>* maint_after) {
    Result<CostsNow> now = read_costs_now(dir, car);
    if (!now) {
        return now.failure();
    }
    if (now->costs.empty()) {
        return success();
    }
    // Positions stay as they are, and only fingerprints are recomputed from the converted entries,
    // so the next read matches each cost at its own place. A null list, or a position past its
    // end, leaves that fingerprint unchanged.
    for (EntryCost& cost : now->costs.matched) {
        const qsizetype at = cost.position - 1;
        if (cost.log == CostLog::Fuel && fuel_after && at < fuel_after->size()) {
            cost.fingerprint = entry_fingerprint(fuel_after->at(at));
        } else if (cost.log == CostLog::Maint && maint_after && at < maint_after->size()) {
            cost.fingerprint = entry_fingerprint(maint_after->at(at));
        }
    }
    add_costs_change(change, car, now->costs);
    return success();
}

std::optional<CarInfo> current_vehicle(const SharedState& state) {
    // The state's vehicle is given only when car_index lies in 1..kMaxVehicles and that slot of
    // car_list names state.car_file.
    if (state.car_index < 1 || state.car_index > kMaxVehicles ||
        state.car_list[state.car_index].file_name != state.car_file) {
        return std::nullopt;
    }
    return state.car_list[state.car_index];
}

QString cost_not_kept_message(const QString& reason) {
    return QStringLiteral(
               "The entry was saved, but its cost was not kept: %1\n\nThe costs file was left "
               "as it is; the vehicle's Costs window tells what to do about it.")
        .arg(reason);
}

QString currency_unreadable_tip() {
    return QStringLiteral(
        "The data folder's currency file cannot be read, so no cost can be kept until it is put "
        "right.");
}

}  // namespace mantivo
