// The main screen's own rules: where it opens, how the mileage shows and how
// the current vehicle is found in the vehicle list.
#include <QtTest>

#include "status/main_screen_logic.h"

using namespace mantivo;

class MainScreenLogicTest : public QObject {
    Q_OBJECT

private slots:
    void places_the_window_data();
    void places_the_window();
    void shows_at_least_six_digits_data();
    void shows_at_least_six_digits();
    void finds_the_vehicle_data();
    void finds_the_vehicle();
    void leaves_the_state_alone_when_nothing_matches();
};

void MainScreenLogicTest::places_the_window_data() {
    QTest::addColumn<int>("screen_width");
    QTest::addColumn<int>("screen_height");
    QTest::addColumn<QPoint>("expected");

    // The window is 9384 by 6384 twips.
    QTest::newRow("exactly 800 by 600 centres") << 12000 << 9000 << QPoint(1308, 1308);
    // A screen one twip short in either direction puts the window at (1, 1) rather than centring
    // it.
    QTest::newRow("one twip too narrow") << 11999 << 9000 << QPoint(1, 1);
    QTest::newRow("one twip too low") << 12000 << 8999 << QPoint(1, 1);
    QTest::newRow("large screen centres") << 28800 << 16200 << QPoint(9708, 4908);
}

void MainScreenLogicTest::places_the_window() {
    QFETCH(int, screen_width);
    QFETCH(int, screen_height);
    QFETCH(QPoint, expected);
    QCOMPARE(main_screen_placement(screen_width, screen_height, 9384, 6384), expected);
}

void MainScreenLogicTest::shows_at_least_six_digits_data() {
    QTest::addColumn<int>("mileage");
    QTest::addColumn<QString>("expected");
    // Mileage is zero-padded to six digits; longer numbers are shown whole.
    QTest::newRow("one digit") << 7 << "000007";
    QTest::newRow("zero") << 0 << "000000";
    QTest::newRow("five digits") << 27999 << "027999";
    QTest::newRow("six digits") << 123456 << "123456";
    QTest::newRow("seven digits") << 1234567 << "1234567";
}

void MainScreenLogicTest::shows_at_least_six_digits() {
    QFETCH(int, mileage);
    QFETCH(QString, expected);
    QCOMPARE(six_digit_mileage(mileage), expected);
}

namespace {

// The first field is always "1999" and the last is the mileage date as a number, later checked
// against last_mi_date.
CarInfo car(const QString& description, const QString& mileage, const QString& gas,
            const QString& maint, const QString& file, double date) {
    return CarInfo{QStringLiteral("1999"), description, mileage, gas, maint, file, date};
}

}  // namespace

void MainScreenLogicTest::finds_the_vehicle_data() {
    QTest::addColumn<QList<CarInfo>>("cars");
    QTest::addColumn<QString>("car_name");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("mileage");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("gas");
    QTest::addColumn<bool>("maint");

    const CarInfo blue = car("Blue Sedan", "27999", "YES", "YES", "Blueedan", 45444);
    const CarInfo red = car("Red Wagon", "1200", "NO", "YES", "Red agon", 45000);
    const CarInfo blue_again = car("Blue Sedan", "31000", "NO", "yes", "Bluedan2", 45100);
    QTest::newRow("single match") << QList<CarInfo>{blue, red} << "Red Wagon" << 2 << 1200
                                  << "Red agon" << false << true;
    // With two cars of the same name, the later position wins, along with its mileage, file and
    // flags.
    QTest::newRow("the last match decides") << QList<CarInfo>{blue, red, blue_again} << "Blue Sedan"
                                            << 3 << 31000 << "Bluedan2" << false << false;
    // Only the exact text "YES" turns a log flag on, so "Yes", "YES " and "yes" all leave it off.
    QTest::newRow("flags must be exactly YES")
        << QList<CarInfo>{car("Camper", "500", "Yes", "YES ", "Campmper", 45000)} << "Camper" << 1
        << 500 << "Campmper" << false << false;
    // Leading blanks and trailing text are ignored, and 1502.5 is expected to come out as 1502.
    QTest::newRow("mileage text read as a rounded number")
        << QList<CarInfo>{car("Camper", " 1502.5 km", "YES", "NO", "Campmper", 45000)} << "Camper"
        << 1 << 1502 << "Campmper" << true << false;
}

void MainScreenLogicTest::finds_the_vehicle() {
    QFETCH(QList<CarInfo>, cars);
    QFETCH(QString, car_name);
    QFETCH(int, index);
    QFETCH(int, mileage);
    QFETCH(QString, file);
    QFETCH(bool, gas);
    QFETCH(bool, maint);

    SharedState state;
    for (int i = 0; i < cars.size(); ++i) {
        // car_list is 1-based, and car_index reports the 1-based position of the match.
        state.car_list[i + 1] = cars[i];
    }
    state.car_name = car_name;
    QString name;
    QCOMPARE(find_current_vehicle(state, int(cars.size()), name), VehicleLookup::Found);
    QCOMPARE(name, car_name);
    QCOMPARE(state.car_index, index);
    QCOMPARE(state.cur_mi, mileage);
    // A match sets both cur_mi and setup_cur_mi to the car's mileage.
    QCOMPARE(state.setup_cur_mi, mileage);
    QCOMPARE(state.car_file, file);
    QCOMPARE(state.gas_log_on, gas);
    QCOMPARE(state.maint_log_on, maint);
    QCOMPARE(state.last_mi_date, cars[index - 1].mileage_date);
}

void MainScreenLogicTest::leaves_the_state_alone_when_nothing_matches() {
    SharedState state;
    state.car_list[1] = car("Blue Sedan", "27999", "YES", "YES", "Blueedan", 45444);
    state.car_list[2] = car("Red Wagon", "99999999999", "YES", "YES", "Red agon", 45444);
    state.car_index = 7;
    state.cur_mi = 1234;
    state.car_file = QStringLiteral("Earlier1");
    QString name;

    // Matching is exact, case included; only positions up to the count count.
    state.car_name = QStringLiteral("blue sedan");
    QCOMPARE(find_current_vehicle(state, 2, name), VehicleLookup::NotFound);
    state.car_name = QStringLiteral("Blue Sedan");
    // A count of 0 searches nothing, even though position 1 matches the name.
    QCOMPARE(find_current_vehicle(state, 0, name), VehicleLookup::NotFound);
    QVERIFY(name.isEmpty());
    // A failed lookup changes neither name nor car_index, cur_mi or car_file.
    QCOMPARE(state.car_index, 7);
    QCOMPARE(state.cur_mi, 1234);
    QCOMPARE(state.car_file, QStringLiteral("Earlier1"));

    // A mileage beyond 32 bits cannot be taken.
    state.car_name = QStringLiteral("Red Wagon");
    // "99999999999" does not fit in 32 bits, so the lookup reports BadMileage and leaves cur_mi at
    // its earlier value.
    QCOMPARE(find_current_vehicle(state, 2, name), VehicleLookup::BadMileage);
    QCOMPARE(state.cur_mi, 1234);
}

QTEST_APPLESS_MAIN(MainScreenLogicTest)
#include "main_screen_logic_test.moc"
