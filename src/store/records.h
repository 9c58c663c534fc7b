#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

namespace mantivo {

// Every record file is a row of 128-byte slots; record k starts at (k - 1) * 128.
inline constexpr int kSlotSize = 128;

// Capacities of the in-memory tables (positions 1..N, position 0 unused).
inline constexpr int kMaxVehicles = 50;
inline constexpr int kItemCount = 38;
inline constexpr int kItemTableSize = 40;
inline constexpr int kMaxLogEntries = 1500;

// Width of the fixed texts of ServiceItem and MaintEntry.
inline constexpr int kDescriptionWidth = 70;

// One vehicle of carinfo.dat: six length-prefixed texts and the mileage date.
struct CarInfo {
    QString year;
    QString description;
    QString mileage;
    QString gas_log_flag;    // "YES" or "NO"
    QString maint_log_flag;  // "YES" or "NO"
    QString file_name;       // base name of the vehicle's files
    double mileage_date = 0.0;

    bool operator==(const CarInfo&) const = default;
};

// One service item: 92 bytes.
struct ServiceItem {
    qint16 item_number = 0;
    qint16 ticked = 0;
    QString description;  // fixed 70 characters in the file
    qint32 mileage_interval = 0;
    qint16 month_interval = 0;
    qint32 last_mileage = 0;
    double last_date = 0.0;

    bool operator==(const ServiceItem&) const = default;
};

// One maintenance-log entry: 82 bytes.
struct MaintEntry {
    double date = 0.0;
    qint32 mileage = 0;
    QString text;  // fixed 70 characters in the file

    bool operator==(const MaintEntry&) const = default;
};

// One fuel-log entry: 20 bytes.
struct GasEntry {
    double date = 0.0;
    qint32 mileage = 0;
    float gallons = 0.0f;
    float mpg = 0.0f;

    bool operator==(const GasEntry&) const = default;
};

inline constexpr int kServiceItemSize = 92;
inline constexpr int kMaintEntrySize = 82;
inline constexpr int kGasEntrySize = 20;

// A fixed text: cut at width or filled with spaces up to it.
QString fixed_text(const QString& text, int width = kDescriptionWidth);

// Encoding gives exactly the record's bytes, without the rest of the slot.
QByteArray encode_record(const CarInfo& car);
QByteArray encode_record(const ServiceItem& item);
QByteArray encode_record(const MaintEntry& entry);
QByteArray encode_record(const GasEntry& entry);

// FNV-1a (64 bits) of exactly the bytes encode_record writes, worked out
// without making them: stable across machines and versions, so a file may
// keep it to know an entry again.
quint64 record_hash(const MaintEntry& entry);
quint64 record_hash(const GasEntry& entry);

// Decoding reads one slot as the file holds it (at most 128 bytes; the last
// slot of a file may be shorter). It fails when the record would need bytes
// beyond the slot: a record cut short by the end of the file, or a length field
// of a CarInfo that runs past its slot.
bool decode_record(QByteArrayView slot, CarInfo& out);
bool decode_record(QByteArrayView slot, ServiceItem& out);
bool decode_record(QByteArrayView slot, MaintEntry& out);
bool decode_record(QByteArrayView slot, GasEntry& out);

}  // namespace mantivo
