// Byte layouts of the four record types, the Windows-1252 texts inside them,
// OLE day numbers, and how a slot that does not hold a whole record is read.
#include <QtTest>
#include <cmath>
#include <limits>

#include "store/codepage.h"
#include "store/ole_date.h"
#include "store/records.h"

using namespace mantivo;

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so the spaces inside some fixtures
// below only group bytes for the reader and add nothing to the result.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

// The worked example: 1999, "Blue Sedan", 27999, YES, YES, "Blueedan", and the
// date 1 January 2000 (day 36526).
CarInfo worked_car() {
    return {QStringLiteral("1999"),
            QStringLiteral("Blue Sedan"),
            QStringLiteral("27999"),
            QStringLiteral("YES"),
            QStringLiteral("YES"),
            QStringLiteral("Blueedan"),
            36526.0};
}
// Each text is a 16-bit little-endian length and then its bytes, with no padding; "Blue Sedan"
// gives 0a00. The last eight bytes are the little-endian double 36526.0, so 12 length bytes + 33
// text bytes + 8 = 53.
QByteArray worked_car_bytes() {
    return hex("0400") + "1999" + hex("0a00") + "Blue Sedan" + hex("0500") + "27999" + hex("0300") +
           "YES" + hex("0300") + "YES" + hex("0800") + "Blueedan" + hex("00000000c0d5e140");
}

// A description with letters of the code page's upper half, and a time of day.
CarInfo accented_car() {
    return {QStringLiteral("2004"),
            QStringLiteral("Clio \u00e9\u20ac"),
            QStringLiteral("0"),
            QStringLiteral("NO"),
            QStringLiteral("YES"),
            QStringLiteral("Clio\u00e9\u20ac"),
            45458.25};
}
// "Clio é€" is seven characters and seven bytes, because é becomes e9 and € becomes 80. Lengths
// 4+7+1+2+3+6 = 23 text bytes, plus 12 length bytes and 8 date bytes, make 43.
QByteArray accented_car_bytes() {
    return hex("0400") + "2004" + hex("0700") + "Clio " + hex("e980") + hex("0100") + "0" +
           hex("0200") + "NO" + hex("0300") + "YES" + hex("0600") + "Clio" + hex("e980") +
           hex("0000000048 32 e6 40");
}

ServiceItem oil_item() {
    return {7, 1, QStringLiteral("Change oil"), 3000, 3, 27000, 45458.25};
}
// The layout is two 16-bit numbers, the description padded with spaces to 70 bytes, then 32-bit
// b80b0000 = 3000, 16-bit 3, 32-bit 78690000 = 27000, and the date: 2+2+70+4+2+4+8 = 92 bytes.
QByteArray oil_item_bytes() {
    return hex("0700 0100") + "Change oil" + QByteArray(60, ' ') + hex("b80b0000") + hex("0300") +
           hex("78690000") + hex("0000000048 32 e6 40");
}

// Negative numbers and the "by date only" interval.
ServiceItem odd_item() {
    return {-2, 0, QString(), 9999999, -1, -1, 0.0};
}
QByteArray odd_item_bytes() {
    // The negatives are stored as two's complement: -2 is feff, 9999999 is 0x0098967f written low
    // byte first, and -1 is ffff in the 16-bit field and ffffffff in the 32-bit one. The empty
    // description becomes 70 spaces.
    return hex("feff 0000") + QByteArray(70, ' ') + hex("7f969800") + hex("ffff") +
           hex("ffffffff") + hex("0000000000000000");
}

MaintEntry first_log_entry() {
    return {45458.0, 27999, QStringLiteral("Maintenance Log Started")};
}
QByteArray first_log_entry_bytes() {
    // Date first, then 32-bit 27999 (0x6d5f), then the text padded to 70 bytes: 23 letters + 47
    // spaces, 82 bytes in all.
    return hex("0000000040 32 e6 40") + hex("5f6d0000") + "Maintenance Log Started" +
           QByteArray(47, ' ');
}

GasEntry fill_up() {
    return {45458.25, 28350, 12.5f, 25.25f};
}
QByteArray fill_up_bytes() {
    // Two floats follow the date and 32-bit 28350. 12.5f is 0x41480000 and 25.25f is 0x41ca0000,
    // each written low byte first, for 20 bytes.
    return hex("0000000048 32 e6 40") + hex("be6e0000") + hex("00004841") + hex("0000ca41");
}

// A slot as a file holds it: the record, then bytes that belong to no record.
QByteArray in_slot(const QByteArray& record) {
    // The 0xa5 filler makes sure decoding stops at the record's own end and does not rely on zeros
    // after it. The record must be no longer than kSlotSize.
    return record + QByteArray(kSlotSize - record.size(), '\xa5');
}

// The decoded value is thrown away. Only whether decode_record accepts the bytes is reported.
template <typename Record>
bool decodes(const QByteArray& slot) {
    Record r;
    return decode_record(slot, r);
}

enum Kind { Car, Item, Maint, Gas };

// Kind travels through the data tables as a plain int. Any value other than Car, Item or Maint is
// read as a GasEntry.
bool decodes_as(int kind, const QByteArray& slot) {
    switch (kind) {
        case Car:
            return decodes<CarInfo>(slot);
        case Item:
            return decodes<ServiceItem>(slot);
        case Maint:
            return decodes<MaintEntry>(slot);
        default:
            return decodes<GasEntry>(slot);
    }
}

}  // namespace

class RecordLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void encode_layout_data();
    void encode_layout();
    void decode_layout();
    void fixed_text_width_data();
    void fixed_text_width();
    void codepage_single_bytes_data();
    void codepage_single_bytes();
    void codepage_upper_half_round_trip();
    void ole_day_numbers_data();
    void ole_day_numbers();
    void slot_boundaries_data();
    void slot_boundaries();
    void zero_slot_is_an_empty_vehicle();
    void record_hash_is_of_the_encoded_bytes_data();
    void record_hash_is_of_the_encoded_bytes();
};

void RecordLayoutTest::encode_layout_data() {
    QTest::addColumn<QByteArray>("encoded");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("size");

    QTest::newRow("worked CarInfo") << encode_record(worked_car()) << worked_car_bytes() << 53;
    QTest::newRow("CarInfo with é and €")
        << encode_record(accented_car()) << accented_car_bytes() << 43;
    QTest::newRow("ServiceItem") << encode_record(oil_item()) << oil_item_bytes() << 92;
    QTest::newRow("ServiceItem negatives") << encode_record(odd_item()) << odd_item_bytes() << 92;
    QTest::newRow("MaintEntry") << encode_record(first_log_entry()) << first_log_entry_bytes()
                                << 82;
    QTest::newRow("GasEntry") << encode_record(fill_up()) << fill_up_bytes() << 20;
}

void RecordLayoutTest::encode_layout() {
    QFETCH(QByteArray, encoded);
    QFETCH(QByteArray, expected);
    QFETCH(int, size);
    QCOMPARE(expected.size(), size);  // the fixture itself
    // Comparing the spaced hex strings instead of the raw arrays makes a failing row print both
    // layouts byte by byte.
    QCOMPARE(encoded.toHex(' '), expected.toHex(' '));
}

void RecordLayoutTest::decode_layout() {
    // Decoding the hand-made bytes, with garbage behind the record in its slot,
    // gives the record back; fixed texts keep their trailing spaces.
    CarInfo car;
    QVERIFY(decode_record(in_slot(worked_car_bytes()), car));
    QVERIFY(car == worked_car());
    QVERIFY(decode_record(in_slot(accented_car_bytes()), car));
    // Checking the description with QCOMPARE first prints both strings if the code page mapping
    // goes wrong, which the bare == check below cannot do.
    QCOMPARE(car.description, accented_car().description);
    QVERIFY(car == accented_car());

    ServiceItem item;
    QVERIFY(decode_record(in_slot(oil_item_bytes()), item));
    ServiceItem expected_item = oil_item();
    // Fixed-width texts come back padded to 70 characters, so the expected item must be padded the
    // same way before ==.
    expected_item.description = expected_item.description.leftJustified(70);
    QVERIFY(item == expected_item);
    QVERIFY(decode_record(in_slot(odd_item_bytes()), item));
    expected_item = odd_item();
    // An empty description is stored as 70 spaces and reads back as 70 spaces, not as an empty
    // string.
    expected_item.description = QString(70, QLatin1Char(' '));
    QVERIFY(item == expected_item);

    MaintEntry entry;
    QVERIFY(decode_record(in_slot(first_log_entry_bytes()), entry));
    QCOMPARE(entry.text, QStringLiteral("Maintenance Log Started").leftJustified(70));
    QCOMPARE(entry.date, 45458.0);
    QCOMPARE(entry.mileage, 27999);

    GasEntry gas;
    QVERIFY(decode_record(in_slot(fill_up_bytes()), gas));
    QVERIFY(gas == fill_up());
}

void RecordLayoutTest::fixed_text_width_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored");

    const QString seventy = QString(35, QLatin1Char('a')) + QString(35, QLatin1Char('b'));
    QTest::newRow("empty") << QString() << QByteArray(70, ' ');
    QTest::newRow("short") << QStringLiteral("Oil") << QByteArray("Oil") + QByteArray(67, ' ');
    QTest::newRow("exactly 70") << seventy << seventy.toLatin1();
    // A text of 75 characters is cut to its first 70 bytes. Nothing marks the cut.
    QTest::newRow("75 cut at 70") << seventy + QStringLiteral("ccccc") << seventy.toLatin1();
    // 69 x's plus é reach exactly 70 bytes, so é (e9) is kept and € is dropped. The width is
    // counted in encoded bytes, one per character.
    QTest::newRow("accents count one byte each")
        << QString(69, QLatin1Char('x')) + QStringLiteral("\u00e9\u20ac")
        << QByteArray(69, 'x') + hex("e9");
    // Trailing spaces in the text cannot be told apart from the padding, so "a  " and "a" are
    // stored alike.
    QTest::newRow("trailing spaces kept") << QStringLiteral("a  ") << "a" + QByteArray(69, ' ');
}

void RecordLayoutTest::fixed_text_width() {
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);

    MaintEntry entry{1.0, 2, text};
    const QByteArray maint = encode_record(entry);
    QCOMPARE(maint.size(), 82);
    // The text starts at offset 12, after the 8-byte date and the 32-bit mileage.
    QCOMPARE(maint.mid(12), stored);

    ServiceItem item{1, 1, text, 0, 0, 0, 0.0};
    const QByteArray service = encode_record(item);
    QCOMPARE(service.size(), 92);
    QCOMPARE(service.mid(4, 70), stored);
    // In the 75-character row, a text that was not cut would spill into these four bytes of the
    // following 32-bit field.
    QCOMPARE(service.mid(74, 4), hex("00000000"));  // the next field is where it belongs
}

void RecordLayoutTest::codepage_single_bytes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("reversible");

    QTest::newRow("plain") << QStringLiteral("Blue Sedan") << QByteArray("Blue Sedan") << true;
    QTest::newRow("e acute") << QStringLiteral("\u00e9") << hex("e9") << true;
    QTest::newRow("euro") << QStringLiteral("\u20ac") << hex("80") << true;
    QTest::newRow("oe ligature") << QStringLiteral("\u0153") << hex("9c") << true;
    QTest::newRow("Y diaeresis") << QStringLiteral("\u0178") << hex("9f") << true;
    QTest::newRow("y diaeresis") << QStringLiteral("\u00ff") << hex("ff") << true;
    // 0x81 has no character in Windows-1252, yet U+0081 and byte 0x81 map to each other both ways,
    // so no byte value is lost.
    QTest::newRow("undefined 0x81") << QStringLiteral("\u0081") << hex("81") << true;
    QTest::newRow("mixed") << QStringLiteral("a\u20acb\u00e9") << hex("618062e9") << true;
    // Characters outside the code page become '?'. Decoding gives back '?', not the original, so
    // this row skips the reverse check.
    QTest::newRow("outside the code page")
        << QStringLiteral("\u0109x") << QByteArray("?x") << false;
}

void RecordLayoutTest::codepage_single_bytes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, reversible);

    QCOMPARE(encode_cp1252(text).toHex(' '), bytes.toHex(' '));
    if (reversible) {
        QCOMPARE(decode_cp1252(bytes), text);
    }
}

void RecordLayoutTest::codepage_upper_half_round_trip() {
    QByteArray upper;
    for (int b = 0x80; b <= 0xff; ++b) {
        upper.append(static_cast<char>(b));
    }
    const QString text = decode_cp1252(upper);
    QCOMPARE(text.size(), 128);
    QCOMPARE(text.at(0), QChar(0x20ac));
    QCOMPARE(text.at(0x9f - 0x80), QChar(0x0178));
    QCOMPARE(text.at(0xe9 - 0x80), QChar(0x00e9));
    // Byte-for-byte equality here shows that decoding and encoding are exact inverses over all 128
    // upper-half bytes, including the undefined ones.
    QCOMPARE(encode_cp1252(text), upper);
}

void RecordLayoutTest::ole_day_numbers_data() {
    QTest::addColumn<double>("day");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("whole");

    QTest::newRow("day 0") << 0.0 << QDate(1899, 12, 30) << true;
    QTest::newRow("day 1") << 1.0 << QDate(1899, 12, 31) << true;
    QTest::newRow("1 Jan 1900 is day 2") << 2.0 << QDate(1900, 1, 1) << true;
    // Days 60 and 61 are consecutive calendar days. No day number stands for a 29 February 1900.
    QTest::newRow("28 Feb 1900") << 60.0 << QDate(1900, 2, 28) << true;
    QTest::newRow("1 Mar 1900") << 61.0 << QDate(1900, 3, 1) << true;
    QTest::newRow("1 Jan 2000") << 36526.0 << QDate(2000, 1, 1) << true;
    QTest::newRow("29 Feb 2024") << 45351.0 << QDate(2024, 2, 29) << true;
    QTest::newRow("15 Jun 2024") << 45458.0 << QDate(2024, 6, 15) << true;
    QTest::newRow("time of day dropped") << 45458.75 << QDate(2024, 6, 15) << false;
    QTest::newRow("before the epoch") << -1.0 << QDate(1899, 12, 29) << true;
    // The time part is dropped toward zero, not toward minus infinity. -1.25 gives day -1 (29
    // December), where floor would give 28 December.
    QTest::newRow("before the epoch with time") << -1.25 << QDate(1899, 12, 29) << false;
    // A NaN or a day number past any calendar gives an invalid QDate instead of a clamped date.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << QDate() << false;
    QTest::newRow("far beyond any calendar") << 1e300 << QDate() << false;
}

void RecordLayoutTest::ole_day_numbers() {
    QFETCH(double, day);
    QFETCH(QDate, date);
    QFETCH(bool, whole);

    QCOMPARE(ole_to_date(day), date);
    // Only whole days are converted back, since a fraction cannot survive the trip through a
    // QDate.
    if (whole) {
        QCOMPARE(date_to_ole(date), day);
    }
}

void RecordLayoutTest::slot_boundaries_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<bool>("readable");

    // A CarInfo whose texts fill its slot to the last byte: 12 length bytes,
    // 108 text bytes, 8 date bytes.
    const QByteArray long_text(103, 'x');
    // 0x67 = 103. Six length fields (12 bytes), 103 + 5 text bytes and an 8-byte date total
    // exactly 128, one slot.
    const QByteArray full_car = hex("6700") + long_text + hex("0100") + "a" + hex("0100") + "b" +
                                hex("0100") + "c" + hex("0100") + "d" + hex("0100") + "e" +
                                QByteArray(8, '\0');
    QTest::newRow("car filling its slot") << int(Car) << full_car << true;
    QByteArray one_over = full_car;
    // Raising the first length to 104 and inserting one more x makes 129 bytes. left(128) then
    // cuts off the date's last byte.
    one_over[0] = 0x68;  // one text byte more pushes the date one byte past the slot
    one_over.insert(2, 'x');
    QTest::newRow("car one byte past its slot") << int(Car) << one_over.left(128) << false;
    // This stays unreadable even when the caller passes more bytes. The record has to fit within
    // kSlotSize, not just within the bytes given.
    QTest::newRow("car one byte past its slot, file goes on")
        << int(Car) << one_over + "zzzz" << false;
    // A length of 127 after "Blue" would need 2+4+2+127 = 135 bytes, more than the slot.
    QTest::newRow("car length runs past its slot")
        << int(Car) << in_slot(hex("0400") + "1999" + hex("7f00") + "Blue") << false;
    QTest::newRow("car length 65535") << int(Car) << in_slot(hex("ffff")) << false;
    QTest::newRow("car cut short by the end of the file")
        << int(Car) << worked_car_bytes().left(52) << false;
    // A slot shorter than kSlotSize is accepted when the record ends exactly at its end, as the
    // last slot of a file can be.
    QTest::newRow("car exactly to the end of the file") << int(Car) << worked_car_bytes() << true;
    QTest::newRow("car in an empty slot") << int(Car) << QByteArray() << false;
    // One 4-byte text of upper-half bytes, then five zero lengths and a zero date. Any of these
    // bytes decodes.
    QTest::newRow("car with bytes 0x80-0xFF")
        << int(Car)
        << in_slot(hex("0400") + hex("80ffe99f") + QByteArray(10, '\0') + hex("0000000000000000"))
        << true;
    QTest::newRow("item whole") << int(Item) << oil_item_bytes() << true;
    // Each fixed-size kind needs all of its bytes. One byte short fails, while the whole record
    // with nothing after it succeeds.
    QTest::newRow("item cut short") << int(Item) << oil_item_bytes().left(91) << false;
    QTest::newRow("maint whole") << int(Maint) << first_log_entry_bytes() << true;
    QTest::newRow("maint cut short") << int(Maint) << first_log_entry_bytes().left(81) << false;
    QTest::newRow("gas whole") << int(Gas) << fill_up_bytes() << true;
    QTest::newRow("gas cut short") << int(Gas) << fill_up_bytes().left(19) << false;
    QTest::newRow("gas in an empty slot") << int(Gas) << QByteArray() << false;
}

void RecordLayoutTest::slot_boundaries() {
    QFETCH(int, kind);
    QFETCH(QByteArray, slot);
    QFETCH(bool, readable);
    QCOMPARE(decodes_as(kind, slot), readable);
}

void RecordLayoutTest::zero_slot_is_an_empty_vehicle() {
    CarInfo car;
    car.description = QStringLiteral("old");
    // All-zero lengths and a zero date decode as a valid record. The old description is replaced,
    // so decoding sets every field, not only those read.
    QVERIFY(decode_record(QByteArray(kSlotSize, '\0'), car));
    QVERIFY(car == CarInfo{});
}

// FNV-1a, 64 bits, over bytes as given: what record_hash must give for the
// bytes encode_record writes, worked out here the plain way.
quint64 fnv1a(const QByteArray& bytes) {
    // These are the standard 64-bit FNV-1a offset basis and prime.
    quint64 hash = 14695981039346656037ULL;
    for (const char byte : bytes) {
        // The cast to quint8 keeps bytes above 0x7f from being sign-extended before the XOR.
        hash = (hash ^ quint8(byte)) * 1099511628211ULL;
    }
    return hash;
}

void RecordLayoutTest::record_hash_is_of_the_encoded_bytes_data() {
    QTest::addColumn<QByteArray>("encoded");
    QTest::addColumn<quint64>("hash");
    const double day = 45000.0;
    const auto maint = [&](const QString& text) {
        const MaintEntry entry{day, 61234, text};
        // Encoding and hashing the same value lets the hash be checked against the bytes actually
        // written, padding, cutting and '?' included.
        return std::pair(encode_record(entry), record_hash(entry));
    };
    const auto row = [](const char* name, const std::pair<QByteArray, quint64>& pair) {
        QTest::newRow(name) << pair.first << pair.second;
    };
    row("worked entry",
        std::pair(encode_record(first_log_entry()), record_hash(first_log_entry())));
    row("short text padded", maint(QStringLiteral("Oil")));
    row("empty text", maint(QString()));
    row("text longer than its width", maint(QString(90, QLatin1Char('x'))));
    row("upper half of the code page", maint(QStringLiteral("Öl und Zündkerzen — 12 €")));
    // The CJK characters are outside the code page and become '?' in the encoded bytes the hash
    // covers.
    row("character outside the code page", maint(QStringLiteral("Ölwechsel 漢字")));
    row("fill-up", std::pair(encode_record(fill_up()), record_hash(fill_up())));
    // -0.0f differs from 0.0f only in its sign bit. The hash sees that bit because it works on the
    // bytes, not on the values.
    const GasEntry odd{-1.5, -3, 1e-30f, -0.0f};
    row("fill-up of odd numbers", std::pair(encode_record(odd), record_hash(odd)));
}

void RecordLayoutTest::record_hash_is_of_the_encoded_bytes() {
    QFETCH(QByteArray, encoded);
    QFETCH(quint64, hash);
    QCOMPARE(hash, fnv1a(encoded));
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(RecordLayoutTest)
#include "tst_records.moc"
