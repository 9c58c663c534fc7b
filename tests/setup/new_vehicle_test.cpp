// Creating a vehicle: its base file name, the records Continue writes, and
// the refusals that leave every file as it was.
#include <QDir>
#include <QtTest>

#include "../store/file_size_limit.h"
#include "setup/default_schedule.h"
#include "setup/new_vehicle.h"
#include "store/record_file.h"
#include "store/store_files.h"
#include "temp_workdir.h"

using namespace mantivo;
using namespace mantivo::test;
using Outcome = CreateVehicleResult::Outcome;

// Registers the enum so a QTest data column can hold it and QCOMPARE can report it.
Q_DECLARE_METATYPE(CreateVehicleResult::Outcome)

namespace {

// A fixed date, so the created records and logs carry known bytes.
const QDate kToday(2024, 6, 15);  // OLE day 45458

// A list record that varies only in description and file name; the other fields are fixed filler
// for lists built by hand.
CarInfo car(const QString& description, const QString& file) {
    return CarInfo{QStringLiteral("2001"),
                   description,
                   QStringLiteral("5000"),
                   QStringLiteral("NO"),
                   QStringLiteral("NO"),
                   file,
                   40000.0};
}

// Builds a list of count records whose file names are zero-padded (Car 0001 and so on), so none of
// them clashes with Blueedan.
QByteArray cars_file(int count) {
    QList<QByteArray> records;
    for (int i = 1; i <= count; ++i) {
        records.append(
            encode_record(car(QStringLiteral("Car number %1").arg(i),
                              QStringLiteral("Car %1").arg(i, 4, 10, QLatin1Char('0')))));
    }
    return record_file::whole_file_bytes(records);
}

// The entry most tests create, with model year 1999 and mileage 27999; both logs are chosen unless
// the flags say otherwise, and its base file name is Blueedan.
NewVehicleEntry blue_sedan(bool gas = true, bool maint = true) {
    return {QStringLiteral("1999"), QStringLiteral("Blue Sedan"), QStringLiteral("27999"), gas,
            maint};
}

// The data files, without the store's own lock and journal.
QStringList data_files(const TempWorkDir& work) {
    // System and hidden files are listed too, so nothing a create leaves behind escapes the
    // comparison, and sorting by name keeps the lists comparable.
    QStringList names = QDir(work.path() + QStringLiteral("/MNVDATA"))
                            .entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    names.removeIf([](const QString& name) { return is_store_own_file(name); });
    return names;
}

}  // namespace

class NewVehicleTest : public QObject {
    Q_OBJECT

private slots:
    // The rows show the base file name as the first four characters of the description followed by
    // its last four, overlapping when the description is shorter than eight. Characters unfit for
    // a file name or outside the code page become underscores, and so does a leading dot.
    void base_file_name_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("name");
        QTest::newRow("long") << "Blue Sedan"
                              << "Blueedan";
        QTest::newRow("5 characters overlap") << "Civic"
                                              << "Civiivic";
        QTest::newRow("4 characters twice") << "Ford"
                                            << "FordFord";
        QTest::newRow("code page letters stay")
            << QString::fromUtf8("Ça va €uro") << QString::fromUtf8("Ça v€uro");
        // The leading dot and the slash become underscores while the inner dots stay, so the name
        // holds no path separator.
        QTest::newRow("path up and out") << "../../x/abcd"
                                         << "_._.abcd";
        QTest::newRow("backslash and colon") << "C:\\Windows"
                                             << "C__Wdows";
        QTest::newRow("wildcards") << "Van* big?"
                                   << "Van_big_";
        QTest::newRow("quotes and <>|") << "\"Big\" <Red|Van>"
                                        << "_BigVan_";
        QTest::newRow("control character") << "Tab\there car"
                                           << "Tab_ car";
        QTest::newRow("leading dot") << ".hidden car"
                                     << "_hid car";
        QTest::newRow("outside the code page") << QString::fromUtf8("Lada Нива") << "Lada____";
        // The two emoji take the last four UTF-16 places, and all four become underscores.
        QTest::newRow("surrogate pairs") << QString::fromUtf8("Car 🚗🚗") << "Car ____";
    }

    // Every generated name must also pass the data directory's plain-name check.
    void base_file_name() {
        QFETCH(QString, description);
        QFETCH(QString, name);
        QCOMPARE(mantivo::base_file_name(description), name);
        QVERIFY(DataDir::is_plain_file_name(name));
    }

    // Four-digit years from 1900 to 2050 inclusive are accepted; shorter, empty or non-numeric
    // text is not.
    void entry_checks_data() {
        QTest::addColumn<QString>("year");
        QTest::addColumn<bool>("year_ok");
        QTest::newRow("1899") << "1899" << false;
        QTest::newRow("1900") << "1900" << true;
        QTest::newRow("2050") << "2050" << true;
        QTest::newRow("2051") << "2051" << false;
        QTest::newRow("19") << "19" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("not a number") << "abcd" << false;
    }

    void entry_checks() {
        QFETCH(QString, year);
        QFETCH(bool, year_ok);
        QCOMPARE(is_valid_vehicle_year(year), year_ok);
    }

    // Four characters is the shortest accepted description, the length the FordFord row relies on.
    void description_length() {
        QVERIFY(!is_valid_vehicle_description(QStringLiteral("Abc")));
        QVERIFY(is_valid_vehicle_description(QStringLiteral("Abcd")));
    }

    void first_vehicle_creates_the_list_and_both_logs() {
        TempWorkDir work;
        auto context = work.make_context(kToday);
        SharedState& state = context->state;
        const CreateVehicleResult result =
            create_vehicle(state, context->dir, blue_sedan(), kToday);
        QCOMPARE(result.outcome, Outcome::Created);

        // The worked layout: six length-prefixed texts and the date 45458.
        const QByteArray expected_car =
            QByteArray::fromHex("0400") + "1999" + QByteArray::fromHex("0a00") + "Blue Sedan" +
            QByteArray::fromHex("0500") + "27999" + QByteArray::fromHex("0300") + "YES" +
            QByteArray::fromHex("0300") + "YES" + QByteArray::fromHex("0800") + "Blueedan" +
            QByteArray::fromHex("000000004032e640");
        // 2+4 + 2+10 + 2+5 + 2+3 + 2+3 + 2+8 + 8 = 53 bytes, the size the append test adds to the
        // whole slots.
        QCOMPARE(expected_car.size(), 53);
        QCOMPARE(work.read_data(kCarInfoFile), expected_car);

        // Fuel log: date, mileage 27999 (0x6D5F), no gallons, no figure.
        QCOMPARE(work.read_data("Blueedan.gas"), QByteArray::fromHex("000000004032e640"
                                                                     "5f6d0000"
                                                                     "00000000"
                                                                     "00000000"));
        const QByteArray log = work.read_data("Blueedan.log");
        // 82 bytes: 12 of date and mileage, then 70 of space-padded text.
        QCOMPARE(log.size(), 82);
        QCOMPARE(log.left(12), QByteArray::fromHex("000000004032e640"
                                                   "5f6d0000"));
        QCOMPARE(log.mid(12), QByteArray("Maintenance Log Started").leftJustified(70, ' '));
        QVERIFY(!work.data_exists("Blueedan"));  // the setup screens write the items

        QCOMPARE(state.car_file, QStringLiteral("Blueedan"));
        QCOMPARE(state.car_year, qint16(1999));
        QCOMPARE(state.setup_cur_mi, 27999);
        QVERIFY(state.new_car_setup);
        // The lists and logs in the state are indexed from 1.
        QCOMPARE(state.car_list[1].file_name, QStringLiteral("Blueedan"));
        QCOMPARE(state.gas_log[1].mileage, 27999);
        QCOMPARE(state.maint_log[1].text, fixed_text(QStringLiteral("Maintenance Log Started")));

        // The state's service items must equal a fresh schedule estimated for the entered mileage
        // and year, so creating a vehicle runs both steps.
        SharedState expected;
        load_default_schedule(expected, kToday);
        estimate_last_service(expected, 27999, 1999, kToday);
        for (int i = 1; i <= kItemCount; ++i) {
            QCOMPARE(state.svc_items[i], expected.svc_items[i]);
        }
    }

    void new_vehicle_is_appended_after_the_others_data() {
        QTest::addColumn<int>("present");
        QTest::newRow("after 3") << 3;
        // With 49 present the new vehicle is the 50th, the last that fits; with 50 present the
        // refusal test below expects Full.
        QTest::newRow("the 50th") << 49;
    }

    void new_vehicle_is_appended_after_the_others() {
        QFETCH(int, present);
        TempWorkDir work;
        const QByteArray before = cars_file(present);
        work.write_data(kCarInfoFile, before);
        auto context = work.make_context(kToday);
        QCOMPARE(create_vehicle(context->state, context->dir, blue_sedan(), kToday).outcome,
                 Outcome::Created);
        const QByteArray after = work.read_data(kCarInfoFile);
        QCOMPARE(after.left(before.size()), before);
        // The earlier records fill whole slots and the new one is written unpadded, so the file
        // grows by exactly its 53 bytes.
        QCOMPARE(after.size(), present * kSlotSize + 53);
        CarInfo added;
        QVERIFY(decode_record(QByteArrayView(after).sliced(present * kSlotSize), added));
        QCOMPARE(added.description, QStringLiteral("Blue Sedan"));
        // car_list is indexed from 1, so the appended vehicle sits at present + 1.
        QCOMPARE(context->state.car_list[present + 1], added);
    }

    void no_logs_chosen_writes_no_log_files() {
        TempWorkDir work;
        auto context = work.make_context(kToday);
        QCOMPARE(
            create_vehicle(context->state, context->dir, blue_sedan(false, false), kToday).outcome,
            Outcome::Created);
        // With both flags off, only the vehicle list is written.
        QCOMPARE(data_files(work), QStringList{kCarInfoFile});
        CarInfo stored;
        QVERIFY(decode_record(work.read_data(kCarInfoFile), stored));
        QCOMPARE(stored.gas_log_flag, QStringLiteral("NO"));
        QCOMPARE(stored.maint_log_flag, QStringLiteral("NO"));
    }

    void refusals_change_nothing_data() {
        QTest::addColumn<QString>("existing_file");  // put into MNVDATA beforehand
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<Outcome>("outcome");
        const QByteArray two = cars_file(2);
        // A list whose first vehicle already uses the file name Blueedan.
        const QByteArray listed =
            record_file::whole_file_bytes({encode_record(car("Blue Sedan", "Blueedan")),
                                           encode_record(car("Red Van", "Red  Van"))});
        QByteArray damaged = two;
        damaged[kSlotSize] = char(0x7F);  // a year length far beyond its slot
        QTest::newRow("item file exists") << "Blueedan" << two << Outcome::NameTaken;
        QTest::newRow("fuel log exists") << "Blueedan.gas" << two << Outcome::NameTaken;
        // No list at all here: the name check applies even before any vehicle list exists.
        QTest::newRow("maintenance log exists")
            << "Blueedan.log" << QByteArray() << Outcome::NameTaken;
        QTest::newRow("a vehicle names it") << "" << listed << Outcome::NameTaken;
        QTest::newRow("50 vehicles") << "" << cars_file(50) << Outcome::Full;
        QTest::newRow("damaged list") << "" << damaged << Outcome::ListUnreadable;
    }

    // Each refusal must leave the same files, the list bytes, any planted file and the state as
    // they were.
    void refusals_change_nothing() {
        QFETCH(QString, existing_file);
        QFETCH(QByteArray, list);
        QFETCH(Outcome, outcome);
        TempWorkDir work;
        if (!existing_file.isEmpty()) {
            work.write_data(existing_file, "kept");
        }
        if (!list.isEmpty()) {
            work.write_data(kCarInfoFile, list);
        }
        const QStringList files_before = data_files(work);
        auto context = work.make_context(kToday);
        const CreateVehicleResult result =
            create_vehicle(context->state, context->dir, blue_sedan(), kToday);
        QCOMPARE(result.outcome, outcome);
        QCOMPARE(data_files(work), files_before);
        // Compared even when no list was planted, where the row expects empty bytes back.
        QCOMPARE(work.read_data(kCarInfoFile), list);
        if (!existing_file.isEmpty()) {
            QCOMPARE(work.read_data(existing_file), QByteArray("kept"));
        }
        QVERIFY(!context->state.new_car_setup);
        QCOMPARE(context->state.car_file, QString());
        // No schedule was loaded, so the service items keep their default values.
        QCOMPARE(context->state.svc_items[1], ServiceItem{});
    }

    // A symbolic link whose target does not exist still occupies the fuel log name.
    void link_to_nowhere_counts_as_taken() {
        TempWorkDir work;
        const QString outside = work.path() + QStringLiteral("/outside.gas");
        QVERIFY(QFile::link(outside, work.data_path("Blueedan.gas")));
        auto context = work.make_context(kToday);
        QCOMPARE(create_vehicle(context->state, context->dir, blue_sedan(), kToday).outcome,
                 Outcome::NameTaken);
        // Creation must neither write through the link nor go on to write the list.
        QVERIFY(!QFileInfo::exists(outside));
        QVERIFY(!work.data_exists(kCarInfoFile));
    }

    // The description is stored as typed, while every file built from it uses the underscored base
    // name.
    void unsafe_description_writes_only_inside_the_data_directory() {
        TempWorkDir work;
        auto context = work.make_context(kToday);
        NewVehicleEntry entry = blue_sedan();
        entry.description = QStringLiteral("../../x/abcd");
        const CreateVehicleResult result =
            create_vehicle(context->state, context->dir, entry, kToday);
        QCOMPARE(result.outcome, Outcome::Created);
        QCOMPARE(result.file_name, QStringLiteral("_._.abcd"));
        QCOMPARE(data_files(work), (QStringList{"_._.abcd.gas", "_._.abcd.log", kCarInfoFile}));
        // The work directory holds only MNVDATA, so no file landed above it.
        QCOMPARE(
            QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"MNVDATA"});
        CarInfo stored;
        QVERIFY(decode_record(work.read_data(kCarInfoFile), stored));
        QCOMPARE(stored.description, entry.description);
        QCOMPARE(stored.file_name, QStringLiteral("_._.abcd"));
        QCOMPARE(context->state.car_file, stored.file_name);
    }

    void failed_write_leaves_nothing_behind_data() {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<int>("limit");
        // A new list of 53 bytes and the 20-byte fuel log fit, the 82-byte
        // maintenance log does not.
        QTest::newRow("maintenance log fails") << QByteArray() << 60;
        // The second record would end at byte 181.
        QTest::newRow("list append fails") << cars_file(1) << 100;
    }

    // Each row runs out of room part way through, and whatever was already written must be removed
    // again.
    void failed_write_leaves_nothing_behind() {
        QFETCH(QByteArray, list);
        QFETCH(int, limit);
        TempWorkDir work;
        if (!list.isEmpty()) {
            work.write_data(kCarInfoFile, list);
        }
        const QStringList files_before = data_files(work);
        auto context = work.make_context(kToday);
        CreateVehicleResult result;
        {
            FileSizeLimit small(static_cast<rlim_t>(limit));
            // Fails the test, instead of letting it pass without effect, when the limit could not
            // be set.
            QVERIFY(small.active());
            result = create_vehicle(context->state, context->dir, blue_sedan(), kToday);
        }
        QCOMPARE(result.outcome, Outcome::WriteFailed);
        // The fuel log written before the failure must be gone again.
        QCOMPARE(data_files(work), files_before);
        QCOMPARE(work.read_data(kCarInfoFile), list);
        QVERIFY(!context->state.new_car_setup);
    }

    // Without MNVDATA creation fails, and it must not create the directory.
    void missing_data_directory_fails_the_write() {
        TempWorkDir work;
        QVERIFY(QDir(work.path()).rmdir(QStringLiteral("MNVDATA")));
        auto context = work.make_context(kToday);
        QCOMPARE(create_vehicle(context->state, context->dir, blue_sedan(), kToday).outcome,
                 Outcome::WriteFailed);
        QVERIFY(!QFileInfo::exists(work.path() + QStringLiteral("/MNVDATA")));
    }
};

QTEST_GUILESS_MAIN(NewVehicleTest)
#include "new_vehicle_test.moc"
