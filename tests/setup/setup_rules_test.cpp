// The rules behind the setup screens' boxes: the checks as the focus leaves
// a box, and copying the boxes back into an item.
#include <QtTest>

#include "setup/setup_rules.h"
#include "store/input_checks.h"
#include "store/ole_date.h"

using namespace mantivo;

// Drives the setup rule functions directly, with no screen involved. Each data function fills a
// table of typed text and expected outcome, and its partner fetches one row and compares. The
// per-box checks return an optional message, read here with value_or(QString()), so an empty
// expected message means the text was accepted. copy_back_item is given the stored item, the row
// kind, the texts item_box_texts loaded, the texts now in the boxes and today's date, and these
// rows show it rereads only boxes whose text differs from what was loaded. The two metatype
// declarations let ItemRowKind and ServiceItem travel through the tables.
Q_DECLARE_METATYPE(ItemRowKind)
Q_DECLARE_METATYPE(ServiceItem)

namespace {

// Fixed day standing for today in every row that does not name its own; against it 1925 lies
// outside the two-digit year window, "6/16/24" is tomorrow and "1/1/25" reads as 2025.
const QDate kToday(2024, 6, 15);

// Gives every box of a Full row a distinct value, so a wrong field in a copy-back shows up as a
// mismatch. The description is space-padded to 70 characters, the width an own description is
// stored at.
ServiceItem stored_item() {
    ServiceItem item;
    item.item_number = 4;
    item.ticked = 1;
    item.description = QStringLiteral("Replace spark plugs").leftJustified(70);
    item.mileage_interval = 30000;
    item.month_interval = 24;
    item.last_mileage = 12000;
    item.last_date = date_to_ole(QDate(1925, 5, 1));  // outside the two-digit year window
    return item;
}

}  // namespace

class SetupRulesTest : public QObject {
    Q_OBJECT

private slots:
    // A leading digit is enough for months: "5a" passes and is stored as 5 in
    // changed_boxes_are_read. Text that reads as 0 gets the zero message rather than a format one,
    // and that includes an empty box, "ab" and ".4".
    void month_interval_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString zero = month_interval_zero_message();
        QTest::newRow("6") << "6"
                           << "";
        QTest::newRow("digit then letter") << "5a"
                                           << "";
        QTest::newRow("0") << "0" << zero;
        QTest::newRow("empty") << "" << zero;
        QTest::newRow("no number") << "ab" << zero;
        QTest::newRow("stored as 0") << ".4" << zero;
    }

    void month_interval() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(check_month_interval(text).value_or(QString()), message);
    }

    // Unlike months, the mileage box takes digits only, so any comma, period or blank gives the
    // digits message. An empty box reads as 0 and fails the 250 minimum, and a leading zero is
    // dropped, "0250" being 250.
    void mileage_interval_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString small = mileage_interval_too_small_message();
        const QString digits = not_digits_message();
        QTest::newRow("250") << "250"
                             << "";
        QTest::newRow("249") << "249" << small;
        QTest::newRow("leading zero") << "0250"
                                      << "";
        QTest::newRow("empty") << "" << small;
        QTest::newRow("comma") << "2,500" << digits;
        QTest::newRow("period") << "250.0" << digits;
        QTest::newRow("blank") << " 3000" << digits;
    }

    void mileage_interval() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(check_mileage_interval(text).value_or(QString()), message);
    }

    // A kilometre vehicle's smallest interval is the 250 miles scaled by
    // the units' one rule; its boxes take a digit more.
    void mileage_interval_in_kilometres_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("399") << "399" << false;
        QTest::newRow("400") << "400" << true;
        QTest::newRow("16000") << "16000" << true;
    }

    // Every row also checks both minimums, then tests its text against the kilometre minimum of
    // 400, passed in explicitly: "399" is refused and "400" accepted. For the box limit, 4 becomes
    // 5 in kilometres, 6 stays 6, and a miles limit of 4 is unchanged.
    void mileage_interval_in_kilometres() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(least_mileage_interval(DistanceUnit::Miles), 250);
        const qint32 least = least_mileage_interval(DistanceUnit::Kilometres);
        QCOMPARE(least, 400);
        QCOMPARE(!check_mileage_interval(text, least).has_value(), accepted);
        QCOMPARE(mileage_interval_limit(4, DistanceUnit::Kilometres), 5);
        QCOMPARE(mileage_interval_limit(6, DistanceUnit::Kilometres), 6);
        QCOMPARE(mileage_interval_limit(4, DistanceUnit::Miles), 4);
    }

    // Both units get the same sentence; only the interval figure, 3000 or 5000, and the unit word,
    // "miles" or "km", change.
    void example_in_the_vehicle_units() {
        QCOMPARE(default_setting_example(DistanceUnit::Miles),
                 QStringLiteral("Example: the default setting for \"Change oil and replace "
                                "filter\" is every 6 months or 3000 miles; last serviced at 0 "
                                "miles"));
        QCOMPARE(default_setting_example(DistanceUnit::Kilometres),
                 QStringLiteral("Example: the default setting for \"Change oil and replace "
                                "filter\" is every 6 months or 5000 km; last serviced at 0 km"));
    }

    // The current mileage passed in is 27999. A last-service mileage equal to it passes and one
    // above is refused, and an empty box counts as 0. "27,000" gets the digits message even though
    // 27000 would be below the current mileage.
    void last_mileage_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("equal to current") << "27999"
                                          << "";
        QTest::newRow("one above") << "28000" << last_mileage_too_high_message();
        QTest::newRow("empty is 0") << ""
                                    << "";
        QTest::newRow("comma") << "27,000" << not_digits_message();
    }

    void last_mileage() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(check_last_mileage(text, 27999).value_or(QString()), message);
    }

    // new_text is what the box should show after the check. A valid date is rewritten as month/day
    // with a two-digit year, so "06/15/2024" becomes "6/15/24" and "061424" becomes "6/14/24"; a
    // year outside the window keeps its four digits. A future date keeps the typed text and gets a
    // warning. Empty or unreadable text leaves no new text at all.
    void last_date_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("new_text");  // "-" when the box keeps its text
        QTest::newRow("today") << kToday << "06/15/2024"
                               << ""
                               << "6/15/24";
        QTest::newRow("tomorrow") << kToday << "6/16/24" << future_date_message() << "6/16/24";
        QTest::newRow("digits only") << kToday << "061424"
                                     << ""
                                     << "6/14/24";
        QTest::newRow("four-digit year keeps its value") << kToday << "1/1/1925"
                                                         << ""
                                                         << "1/1/1925";
        QTest::newRow("empty") << kToday << "" << invalid_date_message() << "-";
        QTest::newRow("no such day") << kToday << "2/30/24" << invalid_date_message() << "-";
        // From 2030 on, a date of this year is no longer read as 1930 and
        // passes; the window still refuses a date after today.
        const QDate in2030(2030, 3, 1);
        QTest::newRow("2030: this year, two digits") << in2030 << "1/15/30"
                                                     << ""
                                                     << "1/15/30";
        QTest::newRow("2030: this year, four digits") << in2030 << "1/15/2030"
                                                      << ""
                                                      << "1/15/30";
        QTest::newRow("2030: tomorrow") << in2030 << "3/2/30" << future_date_message() << "3/2/30";
        // The two-digit window moves with today's year. On the last day of 2029, 30 means 2030 and
        // is in the future. The same "65" is 2065, a future year, on the first day of 2046, but
        // 1965 on the last day of 2045.
        QTest::newRow("2029: 30 is next year")
            << QDate(2029, 12, 31) << "1/1/30" << future_date_message() << "1/1/30";
        QTest::newRow("2046: 65 is a future year")
            << QDate(2046, 1, 1) << "6/1/65" << future_date_message() << "6/1/65";
        QTest::newRow("2045: 65 is a past year") << QDate(2045, 12, 31) << "6/1/65"
                                                 << ""
                                                 << "6/1/65";
    }

    // An unset new_text compares as "-", the marker used in the data column, so rows can require
    // that the box keeps its text.
    void last_date() {
        QFETCH(QDate, today);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, new_text);
        const LastDateCheck check = check_last_date(text, today);
        QCOMPARE(check.message.value_or(QString()), message);
        QCOMPARE(check.new_text.value_or(QStringLiteral("-")), new_text);
    }

    // A last-service date typed into a changed box is stored as the check
    // read it on that day: from 2030 on, a date of 2030 stays 2030.
    void changed_date_is_read_on_today_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("stored");
        // Where two digits land depends on the day. In 2030, 49 is still 2049 and 50 falls back to
        // 1950, so the window then runs from 1950 to 2049; in 2046, 66 is 1966. A four-digit year
        // is taken as written even when it falls before the window.
        QTest::newRow("2030: two digits") << QDate(2030, 3, 1) << "1/15/30" << QDate(2030, 1, 15);
        QTest::newRow("2030: four digits")
            << QDate(2030, 3, 1) << "1/15/2030" << QDate(2030, 1, 15);
        QTest::newRow("2030: 49 is 2049") << QDate(2030, 3, 1) << "1/1/49" << QDate(2049, 1, 1);
        QTest::newRow("2030: 50 is 1950") << QDate(2030, 3, 1) << "1/1/50" << QDate(1950, 1, 1);
        QTest::newRow("2046: 66 is 1966") << QDate(2046, 1, 1) << "1/1/66" << QDate(1966, 1, 1);
        QTest::newRow("2046: four digits before the window")
            << QDate(2046, 1, 1) << "1/1/1965" << QDate(1965, 1, 1);
    }

    // Only the date box differs between loaded and now. The expected item is therefore the stored
    // one with just last_date replaced by date_to_ole of the row's date, and a change to any other
    // field fails the compare.
    void changed_date_is_read_on_today() {
        QFETCH(QDate, today);
        QFETCH(QString, text);
        QFETCH(QDate, stored);
        const ServiceItem item = stored_item();
        const ItemBoxTexts loaded = item_box_texts(item);
        ItemBoxTexts now = loaded;
        now.last_date = text;
        ServiceItem expected = item;
        expected.last_date = date_to_ole(stored);
        QCOMPARE(copy_back_item(item, ItemRowKind::Full, loaded, now, today), expected);
    }

    // item_box_texts takes no day and writes the stored 1925 date as "5/1/25". From the text alone
    // that cannot be told from 2025, which the fixed day would read it as.
    void box_texts() {
        const ItemBoxTexts texts = item_box_texts(stored_item());
        QCOMPARE(texts.ticked, true);
        QCOMPARE(texts.month_interval, QStringLiteral("24"));
        QCOMPARE(texts.mileage_interval, QStringLiteral("30000"));
        QCOMPARE(texts.last_mileage, QStringLiteral("12000"));
        QCOMPARE(texts.last_date, QStringLiteral("5/1/25"));
        QCOMPARE(texts.description, stored_item().description);
    }

    void unchanged_boxes_give_the_stored_item_data() {
        QTest::addColumn<ItemRowKind>("kind");
        QTest::newRow("full row") << ItemRowKind::Full;
        QTest::newRow("date-only row") << ItemRowKind::DateOnly;
        QTest::newRow("own row") << ItemRowKind::Own;
    }

    // The same texts are passed as both loaded and now, so nothing counts as changed. For each row
    // kind, the zero month interval, the 1925 date behind "5/1/25" and the over-long description
    // all come back exactly as stored, though rereading them would fail a check or alter them.
    void unchanged_boxes_give_the_stored_item() {
        QFETCH(ItemRowKind, kind);
        ServiceItem stored = stored_item();
        stored.month_interval = 0;  // would fail its check, but nobody touched it
        // At 71 characters it is one past the padded width and longer than the 42 the box holds,
        // so any reread would change it.
        stored.description = QString(71, QLatin1Char('x'));
        ItemBoxTexts loaded = item_box_texts(stored);
        loaded.description = loaded.description.left(42);  // what the box holds
        QCOMPARE(copy_back_item(stored, kind, loaded, loaded, kToday), stored);
    }

    void changed_boxes_are_read_data() {
        QTest::addColumn<ItemRowKind>("kind");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<ServiceItem>("expected");
        const ServiceItem s = stored_item();
        // Copies the stored item and applies one edit, so each expected item differs from
        // stored_item() in at most the field its row touches.
        auto with = [&s](auto change) {
            ServiceItem e = s;
            change(e);
            return e;
        };
        QTest::newRow("cleared") << ItemRowKind::Full << "ticked"
                                 << "" << with([](ServiceItem& e) { e.ticked = 0; });
        QTest::newRow("months, digit and letter")
            << ItemRowKind::Full << "months"
            << "5a" << with([](ServiceItem& e) { e.month_interval = 5; });
        QTest::newRow("miles with leading zero")
            << ItemRowKind::Full << "miles"
            << "0250" << with([](ServiceItem& e) { e.mileage_interval = 250; });
        QTest::newRow("last mileage empty")
            << ItemRowKind::Full << "last_mi"
            << "" << with([](ServiceItem& e) { e.last_mileage = 0; });
        QTest::newRow("date, two-digit year")
            << ItemRowKind::Full << "date"
            << "1/1/25"
            << with([](ServiceItem& e) { e.last_date = date_to_ole(QDate(2025, 1, 1)); });
        // Text that cannot be read as a date leaves the stored 1925 date in place rather than
        // clearing it.
        QTest::newRow("unreadable date keeps the stored one") << ItemRowKind::Full << "date"
                                                              << "13/45/99" << s;
        // A DateOnly row ignores a new miles value, and a Full row ignores a new description. Only
        // an Own row's description is copied, padded to 70 characters even when emptied.
        QTest::newRow("date-only row keeps its miles") << ItemRowKind::DateOnly << "miles"
                                                       << "500" << s;
        QTest::newRow("description of a built-in item is kept")
            << ItemRowKind::Full << "description"
            << "Mine" << s;
        QTest::newRow("own description filled to 70")
            << ItemRowKind::Own << "description" << QString(42, QLatin1Char('d'))
            << with([](ServiceItem& e) {
                   e.description = QString(42, QLatin1Char('d')).leftJustified(70);
               });
        QTest::newRow("own description emptied")
            << ItemRowKind::Own << "description"
            << "" << with([](ServiceItem& e) { e.description = QString(70, QLatin1Char(' ')); });
    }

    void changed_boxes_are_read() {
        QFETCH(ItemRowKind, kind);
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(ServiceItem, expected);
        const ServiceItem stored = stored_item();
        const ItemBoxTexts loaded = item_box_texts(stored);
        ItemBoxTexts now = loaded;
        // Only the named box is changed from the loaded texts. For "ticked" the row's text is
        // ignored and the box is simply cleared. Any unmatched name, here only "description", goes
        // to the description box.
        if (box == QLatin1String("ticked")) {
            now.ticked = false;
        } else if (box == QLatin1String("months")) {
            now.month_interval = text;
        } else if (box == QLatin1String("miles")) {
            now.mileage_interval = text;
        } else if (box == QLatin1String("last_mi")) {
            now.last_mileage = text;
        } else if (box == QLatin1String("date")) {
            now.last_date = text;
        } else {
            now.description = text;
        }
        QCOMPARE(copy_back_item(stored, kind, loaded, now, kToday), expected);
    }
};

// Runs without a GUI application, since these rules touch no widgets.
QTEST_GUILESS_MAIN(SetupRulesTest)
#include "setup_rules_test.moc"
