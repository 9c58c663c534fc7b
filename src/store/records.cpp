/*
 * Converts the four record types to and from little-endian byte layouts, with their texts in code
 * page 1252. Writer is a template over its sink, so one set of write_fields calls either collects
 * bytes (ByteSink, for encode_record) or feeds them straight into a running FNV-1a hash (HashSink,
 * for record_hash). Both sinks therefore see the same bytes in the same order. Reader walks one
 * slot from its start and marks itself failed at the first field that would run past the slot's
 * end. Each decode_record builds a local value and assigns it to out only when every field was
 * read.
 */
#include "store/records.h"

#include <QtEndian>
#include <cstring>

#include "store/codepage.h"

namespace mantivo {
namespace {

// Where a record's bytes go: into a byte array (the record as written), or
// through a hash of those same bytes (record_hash), so both follow one layout.
class ByteSink {
public:
    // One slot's size is reserved up front; a longer record still grows the array.
    ByteSink() { bytes_.reserve(kSlotSize); }
    void put(const char* data, qsizetype size) { bytes_.append(data, size); }
    void text(QStringView text) { bytes_.append(encode_cp1252(text)); }
    void spaces(qsizetype count) { bytes_.append(count, ' '); }
    // The bytes are moved out rather than copied.
    QByteArray take() { return std::move(bytes_); }

private:
    QByteArray bytes_;
};

// FNV-1a, 64 bits, one byte at a time.
class HashSink {
public:
    void put(const char* data, qsizetype size) {
        for (qsizetype k = 0; k < size; ++k) {
            byte(data[k]);
        }
    }
    void text(QStringView text) {
        for (QChar c : text) {
            const char16_t u = c.unicode();
            // A character below 0x80 is hashed as itself and any other as the single byte
            // encode_cp1252_char gives. These bytes must match what encode_cp1252 writes for
            // ByteSink, or record_hash would no longer equal the FNV-1a of encode_record's bytes.
            byte(u < 0x80 ? char(u) : encode_cp1252_char(u));
        }
    }
    void spaces(qsizetype count) {
        for (qsizetype k = 0; k < count; ++k) {
            byte(' ');
        }
    }
    quint64 hash() const { return hash_; }

private:
    // Each byte is XORed in first and then multiplied by the 64-bit FNV prime; hash_ starts at the
    // FNV offset basis.
    void byte(char c) { hash_ = (hash_ ^ quint8(c)) * 1099511628211ULL; }
    quint64 hash_ = 14695981039346656037ULL;
};

template <typename Sink>
class Writer {
public:
    void i16(qint16 v) { put(qToLittleEndian(v)); }
    void i32(qint32 v) { put(qToLittleEndian(v)); }
    void f32(float v) {
        quint32 bits;
        // memcpy takes the float's bit pattern without breaking aliasing rules; the bits then go
        // out little-endian like the integers.
        std::memcpy(&bits, &v, sizeof bits);
        put(qToLittleEndian(bits));
    }
    void f64(double v) {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        put(qToLittleEndian(bits));
    }
    // The text cut or padded with spaces to width, as fixed_text() makes it.
    void fixed(const QString& text, int width) {
        // first() needs a count no larger than the view, hence the qMin. A 75-character text keeps
        // 70 characters and gets no spaces; a 10-character one gets 60 spaces.
        const QStringView kept = QStringView(text).first(qMin<qsizetype>(text.size(), width));
        sink_.text(kept);
        sink_.spaces(width - kept.size());
    }
    void variable(const QString& text) {
        const QByteArray b = encode_cp1252(text);
        // The prefix counts encoded bytes, not characters, as 16 bits. The cast through quint16
        // keeps the low 16 bits, and Reader reads the prefix back unsigned, so lengths up to 65535
        // round-trip.
        i16(static_cast<qint16>(static_cast<quint16>(b.size())));
        sink_.put(b.constData(), b.size());
    }
    Sink& sink() { return sink_; }

private:
    template <typename T>
    void put(T v) {
        // v's bytes in memory order, which after qToLittleEndian is the file's order.
        sink_.put(reinterpret_cast<const char*>(&v), sizeof v);
    }
    Sink sink_;
};

template <typename Sink>
void write_fields(Writer<Sink>& w, const MaintEntry& entry) {
    w.f64(entry.date);
    w.i32(entry.mileage);
    w.fixed(entry.text, kDescriptionWidth);
}

template <typename Sink>
void write_fields(Writer<Sink>& w, const GasEntry& entry) {
    w.f64(entry.date);
    w.i32(entry.mileage);
    w.f32(entry.gallons);
    w.f32(entry.mpg);
}

// Reads fields from one slot; every read checks that its bytes lie inside it.
class Reader {
public:
    explicit Reader(QByteArrayView slot)
        : slot_(slot.first(qMin<qsizetype>(slot.size(), kSlotSize))) {}
    bool ok() const { return ok_; }

    qint16 i16() { return get<qint16>(); }
    qint32 i32() { return get<qint32>(); }
    float f32() {
        const quint32 bits = get<quint32>();
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    double f64() {
        const quint64 bits = get<quint64>();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    QString fixed(int width) { return decode_cp1252(take(width)); }
    QString variable() {
        // The prefix is read unsigned, so a prefix with the top bit set is a large length that
        // take rejects, never a negative one.
        const auto length = static_cast<quint16>(i16());
        return decode_cp1252(take(length));
    }

private:
    QByteArrayView take(qsizetype n) {
        // Once a read fails, ok_ stays false and every later take returns empty, so callers check
        // ok() once at the end. A MaintEntry needs 8 + 4 + 70 = 82 bytes, so a 50-byte last slot
        // fails at the text.
        if (!ok_ || pos_ + n > slot_.size()) {
            ok_ = false;
            return {};
        }
        QByteArrayView part = slot_.sliced(pos_, n);
        pos_ += n;
        return part;
    }
    template <typename T>
    T get() {
        const QByteArrayView part = take(sizeof(T));
        // A failed read yields T{}, zero, in place of a value.
        return ok_ ? qFromLittleEndian<T>(part.data()) : T{};
    }

    QByteArrayView slot_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

}  // namespace

QString fixed_text(const QString& text, int width) {
    // fixed_text("Oil", 5) gives "Oil" and two spaces; a text at or over width is cut to width
    // characters.
    if (text.size() >= width) {
        return text.left(width);
    }
    return text + QString(width - text.size(), QLatin1Char(' '));
}

QByteArray encode_record(const CarInfo& car) {
    Writer<ByteSink> w;
    w.variable(car.year);
    w.variable(car.description);
    w.variable(car.mileage);
    w.variable(car.gas_log_flag);
    w.variable(car.maint_log_flag);
    w.variable(car.file_name);
    w.f64(car.mileage_date);
    return w.sink().take();
}

QByteArray encode_record(const ServiceItem& item) {
    Writer<ByteSink> w;
    w.i16(item.item_number);
    w.i16(item.ticked);
    w.fixed(item.description, kDescriptionWidth);
    w.i32(item.mileage_interval);
    w.i16(item.month_interval);
    w.i32(item.last_mileage);
    w.f64(item.last_date);
    return w.sink().take();
}

namespace {

template <typename Entry>
QByteArray bytes_of(const Entry& entry) {
    Writer<ByteSink> w;
    write_fields(w, entry);
    return w.sink().take();
}

template <typename Entry>
quint64 hash_of(const Entry& entry) {
    Writer<HashSink> w;
    write_fields(w, entry);
    return w.sink().hash();
}

}  // namespace

QByteArray encode_record(const MaintEntry& entry) {
    return bytes_of(entry);
}

QByteArray encode_record(const GasEntry& entry) {
    return bytes_of(entry);
}

quint64 record_hash(const MaintEntry& entry) {
    return hash_of(entry);
}

quint64 record_hash(const GasEntry& entry) {
    return hash_of(entry);
}

bool decode_record(QByteArrayView slot, CarInfo& out) {
    Reader r(slot);
    CarInfo car;
    // The layout has no field tags, so these reads must keep encode_record's order exactly.
    car.year = r.variable();
    car.description = r.variable();
    car.mileage = r.variable();
    car.gas_log_flag = r.variable();
    car.maint_log_flag = r.variable();
    car.file_name = r.variable();
    // A CarInfo's length depends on its texts; length prefixes that add up past the slot make this
    // read fail rather than read into the next record.
    car.mileage_date = r.f64();
    if (!r.ok()) {
        return false;
    }
    out = std::move(car);
    return true;
}

bool decode_record(QByteArrayView slot, ServiceItem& out) {
    Reader r(slot);
    ServiceItem item;
    item.item_number = r.i16();
    item.ticked = r.i16();
    item.description = r.fixed(kDescriptionWidth);
    item.mileage_interval = r.i32();
    item.month_interval = r.i16();
    item.last_mileage = r.i32();
    item.last_date = r.f64();
    if (!r.ok()) {
        return false;
    }
    out = std::move(item);
    return true;
}

bool decode_record(QByteArrayView slot, MaintEntry& out) {
    Reader r(slot);
    MaintEntry entry;
    entry.date = r.f64();
    entry.mileage = r.i32();
    entry.text = r.fixed(kDescriptionWidth);
    if (!r.ok()) {
        return false;
    }
    out = std::move(entry);
    return true;
}

bool decode_record(QByteArrayView slot, GasEntry& out) {
    Reader r(slot);
    GasEntry entry;
    entry.date = r.f64();
    entry.mileage = r.i32();
    entry.gallons = r.f32();
    entry.mpg = r.f32();
    if (!r.ok()) {
        return false;
    }
    out = entry;
    return true;
}

}  // namespace mantivo
