// The steps of import-fuel one at a time, each a plain function of its data:
// the table of shapes, the dates, the units, the costs, the folding of partial
// fill-ups, the figures typed into the dialog's boxes, the rows the log holds
// already and the update dialog's checks.
#include <QtTest>

#include "cli/import/boxes.h"
#include "cli/import/costs.h"
#include "cli/import/dates.h"
#include "cli/import/decimals.h"
#include "cli/import/dialog_check.h"
#include "cli/import/duplicates.h"
#include "cli/import/fold.h"
#include "cli/import/merge.h"
#include "cli/import/shapes.h"
#include "cli/import/units.h"
#include "fuel/mileage_update_logic.h"
#include "store/ole_date.h"
#include "store/values.h"

using namespace mantivo;
using namespace mantivo::cli;

// These declarations let the data tables carry these types through addColumn and read them back
// with QFETCH.
Q_DECLARE_METATYPE(mantivo::cli::FuelRow)
Q_DECLARE_METATYPE(mantivo::cli::DateOrder)
Q_DECLARE_METATYPE(mantivo::cli::DecimalMark)
Q_DECLARE_METATYPE(mantivo::cli::ImportShape)

namespace {

// A shape read, in one line: the shape, the units it names, the order of its
// dates, what it drops, then each row's cells and flags.
QString summary(const ShapeTable& table) {
    // The cells appear as written, not as read numbers or dates, and each optional part is left
    // out when empty, so an absent part in an expected text means the table left it unset. Units
    // print - for a distance or fuel the file does not name, as in units km,- for Drivvo's
    // Odometer (km) with no fuel unit.
    QStringList parts{
        shape_name(table.shape),
        QStringLiteral("units %1,%2")
            .arg(table.distance ? distance_code(*table.distance) : QStringLiteral("-"),
                 table.fuel ? fuel_code(*table.fuel) : QStringLiteral("-"))};
    if (table.declared_order != DateOrder::Unsettled) {
        parts.append(table.declared_order == DateOrder::DayFirst ? QStringLiteral("day first")
                                                                 : QStringLiteral("month first"));
    }
    if (table.decimal_comma) {
        parts.append(QStringLiteral("decimal comma"));
    }
    if (!table.cost_currency.isEmpty()) {
        parts.append(QStringLiteral("costs in ") + table.cost_currency);
    }
    if (!table.dropped.isEmpty()) {
        parts.append(QStringLiteral("drops ") + table.dropped.join(QLatin1Char(',')));
    }
    for (const ShapeRow& row : table.rows) {
        QString text =
            QStringLiteral("%1: %2 %3 %4").arg(row.line).arg(row.date, row.odometer, row.fuel);
        text += row.cost.isEmpty() ? QString() : QStringLiteral(" cost ") + row.cost;
        text += row.unit_price.isEmpty() ? QString() : QStringLiteral(" price ") + row.unit_price;
        text += row.partial ? QStringLiteral(" partial") : QString();
        text += row.missed ? QStringLiteral(" missed") : QString();
        text += row.problem.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(row.problem);
        parts.append(text);
    }
    return parts.join(QStringLiteral(" | "));
}

// A row of another tracker's figures, in the vehicle's units.
FuelRow figures(int line, double odometer, double fuel, bool partial = false, bool missed = false,
                const QString& problem = QString()) {
    // Only the figures, flags and problem are set; dates and typed texts stay empty, so these rows
    // suit the steps that work on numbers, the folding and the boxes.
    FuelRow row;
    row.line = line;
    row.odometer = odometer;
    row.fuel = fuel;
    row.partial = partial;
    row.missed = missed;
    row.problem = problem;
    return row;
}

// A row as typed into the dialog's boxes.
FuelRow typed(int line, QDate date, const QString& mileage, const QString& gallons,
              const QString& problem = QString()) {
    // Sets the date both as ISO cell text and as a QDate, and the mileage and gallons as text
    // typed into the dialog's boxes; the numeric odometer and fuel stay unset, so these rows suit
    // the steps from the duplicate check on.
    FuelRow row;
    row.line = line;
    row.date_cell = date.toString(Qt::ISODate);
    row.date = date;
    row.mileage_text = mileage;
    row.gallons_text = gallons;
    row.problem = problem;
    return row;
}

// "3 problem: ..." or "3 28100 3.5": a row after the boxes.
QString boxed_text(const FuelRow& row) {
    return row.problem.isEmpty()
               ? QStringLiteral("%1 %2 %3").arg(row.line).arg(row.mileage_text, row.gallons_text)
               : QStringLiteral("%1 problem: %2").arg(row.line).arg(row.problem);
}

VehicleUnits units_of(const QString& codes) {
    // Splits a pair such as km,l at its comma and looks each half up by its code; it serves the
    // file's, the option's and the vehicle's units alike.
    const QStringList parts = codes.split(QLatin1Char(','));
    return VehicleUnits{*distance_from_code(parts[0]), *fuel_from_code(parts[1])};
}

// A log of three fill-ups after its opening entry, last 2024-06-01 at 27999.
const QList<GasEntry> kLog = {
    GasEntry{date_to_ole(QDate(2024, 3, 1)), 27000, 0.0f, 0.0f},
    GasEntry{date_to_ole(QDate(2024, 4, 2)), 27300, 10.0f, 30.0f},
    GasEntry{date_to_ole(QDate(2024, 6, 1)), 27999, 12.25f, 28.4898f},
};

// Fills gas_log from slot 1 up to entries: slots 1 to 3 take kLog in order and every later slot
// repeats kLog's last entry, so vehicle_with_log(1499) is a log of 1499 entries ending at 27999.
// cur_mi matches that last reading and the average is 29.
SharedState vehicle_with_log(int entries) {
    SharedState state;
    state.gas_log_on = true;
    state.gas_count = entries;
    for (int i = 1; i <= entries; ++i) {
        state.gas_log[i] = kLog[std::min<qsizetype>(i, kLog.size()) - 1];
    }
    state.cur_mi = 27999;
    state.avg_mpg = 29.0f;
    return state;
}

// The today passed to every step; messages built from today, such as the example dates in the
// no-date refusal, use it.
const QDate kToday(2024, 6, 15);

}  // namespace

class ImportPipelineTest : public QObject {
    Q_OBJECT

private slots:
    void shapes_data();
    void shapes();
    void dates_data();
    void dates();
    void decimals_data();
    void decimals();
    void units_data();
    void units();
    void costs_data();
    void costs();
    void cost_cells_data();
    void cost_cells();
    void fold_data();
    void fold();
    void fold_costs_data();
    void fold_costs();
    void boxes_data();
    void boxes();
    void duplicates_data();
    void duplicates();
    void dialog_check_data();
    void dialog_check();
    void dialog_check_keeps_the_logs_capacity();
    void dialog_check_asks_with_a_running_average();
    void repeated_rows_data();
    void repeated_rows();
    void merge_data();
    void merge();
    void merge_is_the_log_typed_in_order();
    void merge_asks_of_the_entry_after_a_row();
};

// Each row gives a file's text, an optional --columns value, and either the summary of the table
// read or error: followed by the failure, so one row checks the shape found, the units, the
// dropped columns and each data row's cells and flags at once.
void ImportPipelineTest::shapes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("columns");   // --columns; empty: none
    QTest::addColumn<QString>("expected");  // the summary, or "error: " and the failure

    QTest::newRow("LubeLogger by FuelConsumed, its flags read")
        << "Date,Odometer,FuelConsumed,Cost,IsFillToFull,MissedFuelUp,Notes\n"
           "6/3/2024,28150,4.5,16.20,False,,\n"
           "6/13/2024,28420,9.25,0,True,True,\n"
           "6/20/2024,28700,9,0,maybe,,\n"
        << QString()
        << "LubeLogger | units -,- | 2: 6/3/2024 28150 4.5 cost 16.20 partial | "
           "3: 6/13/2024 28420 9.25 cost 0 missed | "
           "4: 6/20/2024 28700 9 cost 0 (its IsFillToFull \"maybe\" is neither yes nor no)";
    // Fuelly's km and litres columns give units km,l; partial_fuelup 1 marks the row partial,
    // price is read as a price per unit, and tags is dropped.
    QTest::newRow("Fuelly by fuelup_date, its units by its columns")
        << "fuelup_date,odometer,km,litres,price,tags,partial_fuelup,missed_fuelup\n"
           "05/06/2024 8:10,45400,0,20.5,1.80,trip,1,0\n"
        << QString()
        << "Fuelly | units km,l | drops tags | 2: 05/06/2024 8:10 45400 20.5 price 1.80 partial";
    // Both litres and gallons are present; gallons is read though litres comes first, and the
    // unused miles column is dropped.
    QTest::newRow("Fuelly in miles and gallons, gallons before litres")
        << "fuelup_date,odometer,litres,miles,gallons\n6/5/2024,28100,,101,3.5\n"
        << QString() << "Fuelly | units mi,gal | drops miles | 2: 6/5/2024 28100 3.5";
    QTest::newRow("Fuelio: units and date order by its vehicle section, rows to the next section")
        << "\"## Vehicle\"\n"
           "\"Name\",\"DistUnit\",\"FuelUnit\",\"ImportCSVDateFormat\"\n"
           "\"Car\",\"1\",\"2\",\"dd.MM.yyyy\"\n"
           "\"## Log\"\n"
           "\"Data\",\"Odo (km)\",\"Fuel (litres)\",\"Full\",\"Price (optional)\",\"Missed\"\n"
           "\"05.06.2024\",\"28100\",\"30.15\",\"0\",\"50\",\"0\"\n"
           "\"14.06.2024\",\"28420\",\"13.05\",\"1\",\"\",\"1\"\n"
           "\"## CostCategories\"\n"
           "\"1\",\"2\",\"3\"\n"
        << QString()
        << "Fuelio | units mi,impgal | day first | "
           "6: 05.06.2024 28100 30.15 cost 50 partial | 7: 14.06.2024 28420 13.05 missed";
    // Price (optional) is the total and VolumePrice the price per unit; both are kept on the row.
    QTest::newRow("Fuelio: its price in all and its price per unit")
        << "## Log\nData,Odo (km),Fuel (litres),Price (optional),VolumePrice\n"
           "2024-06-05,28100,33.04,1172.92,35.5\n"
        << QString() << "Fuelio | units km,l | 3: 2024-06-05 28100 33.04 cost 1172.92 price 35.5";
    // With no vehicle section the units come from the brackets in Odo (km) and Fuel (litres); an
    // empty Full leaves the row full.
    QTest::newRow("Fuelio without its vehicle section: units in the headers' brackets")
        << "## Log\nData,Odo (km),Fuel (litres),Full\n2024-06-05,28100,30.15,\n"
        << QString() << "Fuelio | units km,l | 3: 2024-06-05 28100 30.15";
    // The refusal gives the line of the vehicle row and the values Fuelio writes; the next row
    // does the same for FuelUnit.
    QTest::newRow("Fuelio: a DistUnit it never writes")
        << "## Vehicle\nName,DistUnit,FuelUnit\nCar,7,0\n## Log\nData,Odo,Fuel (l)\n"
        << QString() << "error: line 3: the DistUnit 7 is no unit Fuelio writes (0 or 1)";
    QTest::newRow("Fuelio: a FuelUnit it never writes")
        << "## Vehicle\nName,DistUnit,FuelUnit\nCar,0,3\n## Log\nData,Odo,Fuel (l)\n"
        << QString() << "error: line 3: the FuelUnit 3 is no unit Fuelio writes (0, 1 or 2)";
    QTest::newRow("Fuelio: a log section without its header")
        << "date,odometer,gallons\n## Log\n"
        << QString() << "error: line 2: the \"## Log\" section has no header row";
    // Kilometres is not taken for Odo; the error names the missing column and the three Fuelio
    // needs.
    QTest::newRow("Fuelio: a log without its columns")
        << "## Log\nData,Kilometres,Fuel (l)\n"
        << QString()
        << "error: line 2: the header row has no Odo column (it needs Fuelio's Data, Odo and "
           "Fuel)";
    QTest::newRow("Drivvo by its section, its columns by their Portuguese names")
        << QString::fromUtf8(
               "##Refuelling,,,,,,,,,,,,,,,,,,\n"
               "Odômetro,Data,Combustível,Preço,Valor total,Litros,Tanque cheio,,,,,,,,,,,,"
               "Observação\n"
               "28350,14/06/2024 09:05,Gasolina,5.89,170.81,29.00,Não,,,,,,,,,,,,lanche\n"
               "##Service,,,\n"
               "Odômetro,Data,Valor\n")
        << QString()
        << QString::fromUtf8(
               "Drivvo | units -,- | drops Combustível,Preço,Observação | "
               "3: 14/06/2024 09:05 28350 29.00 cost 170.81 partial");
    // As Drivvo writes it in English: a second fuel's columns repeat the
    // first's, "Full tank" 2 with its number after the quote; here in another
    // order, a note holding a separator.
    QTest::newRow("Drivvo in English, columns in another order, the first of a name read")
        << "##Refuelling,,,,,,,,,\r\n"
           "Date,Odometer (km),Fuel,Total cost,Price / L,Volume,\"Full tank\",Second fuel,"
           "Volume,\"Full tank\" 2,Note\r\n"
           "2024-06-14 09:05:00,28350,Gasoline,170.81,5.89,29.00,No,Ethanol,3.5,Yes,\"a, b\"\r\n"
           "##Service\r\nOdometer (km),Date,Total cost\r\n"
        << QString()
        << "Drivvo | units km,- | drops Fuel,Second fuel,Volume,Full tank 2,Note | "
           "3: 2024-06-14 09:05:00 28350 29.00 cost 170.81 price 5.89 partial";
    // A single # marker is accepted too; 1,589 in a semicolon file gives a decimal comma, Sí
    // leaves the row full, and Precio / L is read as the price.
    QTest::newRow("Drivvo in Spanish, its older section marker")
        << QString::fromUtf8(
               "#Reabastecimiento\nOdómetro;Fecha;Combustible;Precio / L;"
               "Costo total;Volumen;Tanque lleno\n"
               "28350;14/06/2024;Gasolina;1,589;46,08;29,00;Sí\n#Servicio\n")
        << QString()
        << "Drivvo | units -,- | decimal comma | drops Combustible | "
           "3: 14/06/2024 28350 29,00 cost 46,08 price 1,589";
    // Menge is the fuel, Gesamtkosten the cost and Preis / L the price; Voller Tank Nein marks the
    // row partial, and the (km) of Kilometerstand gives the distance unit with no fuel unit.
    QTest::newRow("Drivvo in German")
        << QString::fromUtf8(
               "##Refuelling\nKilometerstand (km),Datum,Kraftstoff,Preis / L,"
               "Gesamtkosten,Menge,Voller Tank,Notiz\n"
               "28350,14.06.2024,Super,1.789,51.88,29.00,Nein,\n")
        << QString()
        << "Drivvo | units km,- | drops Kraftstoff | "
           "3: 14.06.2024 28350 29.00 cost 51.88 price 1.789 partial";
    // The message lists the columns Drivvo needs in both English and Portuguese.
    QTest::newRow("Drivvo: a header without its fuel amount, named")
        << "##Refuelling\nOdometer,Date\n"
        << QString()
        << "error: line 2: the header row has no fuel amount column (it needs Drivvo's odometer, "
           "date and fuel amount: Odometer, Date and Volume in English, Odômetro, Data and "
           "Volume in Portuguese)";
    // mileage_km and litres name km and litres, while the next row's mileage and gallons name no
    // units, so it shows -,-. l_per_100km is listed as dropped; mpg in the next row is not.
    QTest::newRow("our export in km and litres names its units")
        << "date,mileage_km,litres,l_per_100km\n2024-06-05,45100,13.25,3.00\n"
        << QString() << "Mantivo | units km,l | drops l_per_100km | 2: 2024-06-05 45100 13.25";
    QTest::newRow("our export in miles and gallons names none")
        << "date,mileage,gallons,mpg\n2024-06-05,28100,3.5,0.00\n"
        << QString() << "Mantivo | units -,- | 2: 2024-06-05 28100 3.5";
    // The cost_eur suffix gives the currency EUR; in this shape a price column is dropped, not
    // read as a price per unit.
    QTest::newRow("our export's cost column names its currency; a price column is still dropped")
        << "date,mileage,gallons,mpg,price,cost_eur\n2024-06-05,28100,3.5,0.00,9,41.50\n"
        << QString()
        << "Mantivo | units -,- | costs in EUR | drops price | 2: 2024-06-05 28100 3.5 cost 41.50";
    // GALLONS and date match in any case and order, Station is dropped, and 3,5 can only be a
    // decimal comma, unlike 15,021 in a refused row further down.
    QTest::newRow("semicolons: a decimal comma, columns in any order and case")
        << "Station;GALLONS;date;Odometer\nShell;3,5;6/5/2024;28100\n"
        << QString()
        << "Mantivo | units -,- | decimal comma | drops Station | 2: 6/5/2024 28100 3,5";
    // LubeLogger on a server in a decimal-comma culture: commas between
    // fields, decimals quoted; it never groups thousands.
    QTest::newRow("a quoted decimal comma in a comma-separated file")
        << "Date,Odometer,FuelConsumed,Cost,FuelEconomy,IsFillToFull,MissedFuelUp,Notes\n"
           "03/06/2024,45210,\"15,021\",\"27,02\",0,True,False,\n"
        << QString()
        << "LubeLogger | units -,- | decimal comma | 2: 03/06/2024 45210 15,021 cost 27,02";
    // The error quotes the header and ends with a --columns example: odometer=odo and fuel=fuel
    // are filled from the header, while the date, which no header name matched, stays COL.
    QTest::newRow("a file of another shape: its header and the --columns that read it")
        << "when,odo,fuel\n2024-06-05,28100,3.5\n"
        << QString()
        << "error: line 1: the header row (when,odo,fuel) is of no shape import-fuel knows (this "
           "program's date, odometer and gallons, LubeLogger, Fuelly, Fuelio, Drivvo); name its "
           "columns with --columns, as in:\n"
           "  mantivo import-fuel VEHICLE FILE --columns date=COL,odometer=odo,fuel=fuel";
    // Every needed column is guessed from the German header, Menge taken as the fuel rather than
    // Kraftstoffsorte, and Voll getankt offered as the full column; the example is quoted because
    // a name holds a space.
    QTest::newRow("a header's likely columns guessed, a fuel amount before a fuel sort")
        << "Datum;Kilometerstand;Strecke;Kraftstoffsorte;Menge;Voll getankt;Bemerkung\n"
           "03.06.2024;45210;512;7;43,51;ja;\n"
        << QString()
        << "error: line 1: the header row (Datum;Kilometerstand;Strecke;Kraftstoffsorte;Menge;"
           "Voll getankt;Bemerkung) is of no shape import-fuel knows (this program's date, "
           "odometer and gallons, LubeLogger, Fuelly, Fuelio, Drivvo); name its columns with "
           "--columns, as in:\n  mantivo import-fuel VEHICLE FILE --columns "
           "\"date=Datum,odometer=Kilometerstand,fuel=Menge,full=Voll getankt\"";
    // Names in --columns match without regard to case, when to When and ODO to Odo; the shape
    // becomes CSV and every column not named, fuelup_date included, is dropped, so the header no
    // longer makes it Fuelly.
    QTest::newRow("--columns win over the shape the headers would have")
        << "fuelup_date,When,Odo,Fuel,Notes\n1/1/2024,2024-06-05,28100,3.5,ok\n"
        << "date=when,odometer=ODO,fuel=Fuel"
        << "CSV | units -,- | drops fuelup_date,Notes | 2: 2024-06-05 28100 3.5";
    // voll matches Voll without regard to case; nein marks partial, Ja full, and vielleicht gives
    // a problem.
    QTest::newRow("--columns with a full column in another language")
        << "Datum;Km;Menge;Voll\n03.06.2024;45210;43,51;nein\n13.06.2024;45700;40;Ja\n"
           "20.06.2024;46100;38;vielleicht\n"
        << "date=Datum,odometer=Km,fuel=Menge,full=voll"
        << "CSV | units -,- | decimal comma | 2: 03.06.2024 45210 43,51 partial | "
           "3: 13.06.2024 45700 40 | "
           "4: 20.06.2024 46100 38 (its \"voll\" \"vielleicht\" is neither yes nor no)";
    // Partial 1 with an empty full is partial; an empty partial with full no is partial; partial 0
    // with full 1 is full; both 1 disagree, which keeps the row partial with a problem.
    QTest::newRow("--columns with both a full and a partial column")
        << "d,o,f,partial,full\n2024-06-05,100,3,1,\n2024-06-06,200,3,,no\n"
           "2024-06-07,300,3,0,1\n2024-06-08,400,3,1,1\n"
        << "date=d,odometer=o,fuel=f,full=full,partial=partial"
        << "CSV | units -,- | 2: 2024-06-05 100 3 partial | 3: 2024-06-06 200 3 partial | "
           "4: 2024-06-07 300 3 | 5: 2024-06-08 400 3 partial (its \"full\" and \"partial\" "
           "disagree)";
    QTest::newRow("--columns naming a full column the file lacks")
        << "d,o,f\n2024-06-05,100,3\n"
        << "date=d,odometer=o,fuel=f,full=Full tank"
        << "error: line 1: the header row has no \"Full tank\" column (it needs the columns "
           "--columns names)";
    // 15,021 in a semicolon file could be 15.021 or 15021 and no other number decides, so the read
    // is refused with the --decimal hint.
    QTest::newRow("numbers of any CSV that read two ways, nothing settling them")
        << "d;o;f\n2024-06-05;28100;15,021\n"
        << "date=d,odometer=o,fuel=f"
        << "error: the file's numbers read two ways (line 2: 15,021 is 15.021 or 15021), and no "
           "number settles which; say which with --decimal comma or point";
    // Every named column the header lacks is listed, each in quotes.
    QTest::newRow("--columns naming columns the file lacks")
        << "When,Odo,Fuel\n2024-06-05,28100,3.5\n"
        << "date=When,odometer=Km,fuel=Litres"
        << "error: line 1: the header row has no \"Km\", \"Litres\" column (it needs the columns "
           "--columns names)";
    // A file of empty lines is refused as empty, with no line number.
    QTest::newRow("an empty file") << "\n\n" << QString() << "error: The file is empty.";
}

// The --columns text goes through column_map_from_option first, so a malformed value fails there;
// the table or its error is then put in the same one-line form as the expected text.
void ImportPipelineTest::shapes() {
    QFETCH(QString, text);
    QFETCH(QString, columns);
    QFETCH(QString, expected);
    std::optional<ColumnMap> map;
    if (!columns.isEmpty()) {
        const Result<ColumnMap> given = column_map_from_option(columns);
        QVERIFY2(given, qPrintable(given.error()));
        map = *given;
    }
    const Result<ShapeTable> table = read_shape(text, {.columns = map});
    QCOMPARE(table ? summary(*table) : QStringLiteral("error: ") + table.error(), expected);
}

// Cells stand for file lines from 2, after a header. The expected text is the dates in ISO form
// with - for a cell that is no date, or error: and the refusal.
void ImportPipelineTest::dates_data() {
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<DateOrder>("order");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("expected");  // the dates ("-": no date), or "error: " and why

    const DateOrder unsettled = DateOrder::Unsettled;
    // 05/06/2024 reads as May 6 or June 5 and 6/6/2024 the same either way, so nothing decides,
    // and the message names the first cell that reads two ways.
    QTest::newRow("dates that read two ways, nothing settles: refused")
        << QStringList{"05/06/2024", "6/6/2024"} << unsettled << kToday
        << "error: the file's dates read more than one way (line 2: 05/06/2024 is 2024-05-06 or "
           "2024-06-05), and no date settles which; say which with --date-order mdy, dmy or ymd";
    // 13.06.2024 can only be day first, which settles 05/06/2024 as 2024-06-05 though its
    // separator differs.
    QTest::newRow("a day above 12 settles the whole file")
        << QStringList{"05/06/2024", "13.06.2024"} << unsettled << kToday
        << "2024-06-05 2024-06-13";
    QTest::newRow("a second number above 12 settles month first")
        << QStringList{"06/05/2024", "6/13/2024"} << unsettled << kToday << "2024-06-05 2024-06-13";
    QTest::newRow("dates of both orders: refused")
        << QStringList{"13/06/2024", "6/14/2024"} << unsettled << kToday
        << "error: the dates are not of one order: line 3 (6/14/2024) can only be month first, "
           "line 2 (13/06/2024) only day first";
    QTest::newRow("the order given wins")
        << QStringList{"05/06/2024"} << DateOrder::DayFirst << kToday << "2024-06-05";
    // 13/06/24 can be day first, 2024-06-13, or year first, 2013-06-24; month 13 rules out month
    // first, but two readings remain.
    QTest::newRow("short dates above 12 may be year first: refused")
        << QStringList{"13/06/24"} << unsettled << kToday
        << "error: the file's dates read more than one way (line 2: 13/06/24 is 2024-06-13 or "
           "2013-06-24), and no date settles which; say which with --date-order mdy, dmy or ymd";
    QTest::newRow("year first given")
        << QStringList{"24-06-05"} << DateOrder::YearFirst << kToday << "2024-06-05";
    // With today 2030-03-01, the two-digit years 30 and 49 fall in the 2000s and 50 in the 1900s;
    // the four-digit 2050 is taken as written.
    QTest::newRow("two-digit years through the window that moves with today")
        << QStringList{"2/20/30", "2/20/49", "2/20/50", "2/20/2050"} << DateOrder::MonthFirst
        << QDate(2030, 3, 1) << "2030-02-20 2049-02-20 1950-02-20 2050-02-20";
    // A time after a date is ignored, a word gives no date, and an impossible date such as 6/31
    // also gives no date rather than a refusal.
    QTest::newRow("ISO dates, times and no dates")
        << QStringList{"2024-06-05T08:10", "someday", "6/14/2024 17:45", "6/31/2024"} << unsettled
        << kToday << "2024-06-05 - 2024-06-14 -";
}

// Each cell's line is its index plus 2, and a successful read must give one date per cell, in
// order.
void ImportPipelineTest::dates() {
    QFETCH(QStringList, cells);
    QFETCH(DateOrder, order);
    QFETCH(QDate, today);
    QFETCH(QString, expected);
    QList<DateCell> dated;
    for (const QString& cell : cells) {
        dated.append({int(dated.size()) + 2, cell});
    }
    const Result<QList<QDate>> dates = read_dates(dated, order, today);
    QString got;
    if (!dates) {
        got = QStringLiteral("error: ") + dates.error();
    } else {
        QCOMPARE(dates->size(), cells.size());
        QStringList texts;
        for (QDate date : *dates) {
            texts.append(date.isValid() ? date.toString(Qt::ISODate) : QStringLiteral("-"));
        }
        got = texts.join(QLatin1Char(' '));
    }
    QCOMPARE(got, expected);
}

// groups says whether the tracker may write thousands groups. The expected text is the mark
// settled, or error: and the refusal; cells stand for lines from 2.
void ImportPipelineTest::decimals_data() {
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<DecimalMark>("given");
    QTest::addColumn<bool>("groups");       // the tracker may group thousands
    QTest::addColumn<QString>("expected");  // "comma" or "point", or "error: " and why

    const DecimalMark unsettled = DecimalMark::Unsettled;
    const QString two_ways = QStringLiteral(
        "error: the file's numbers read two ways (line 2: 15,021 is 15.021 or 15021), and no "
        "number settles which; say which with --decimal comma or point");
    QTest::newRow("no mark anywhere: nothing to settle")
        << QStringList{"28100", "", "x"} << unsettled << true << "point";
    // 15,021 could be a decimal or a thousands group, and 28100 has no mark, so nothing decides.
    QTest::newRow("reads both ways, nothing settles: refused")
        << QStringList{"15,021", "28100"} << unsettled << true << two_ways;
    // 27,02 has two digits after its comma and cannot be a group of three, which settles the comma
    // for the whole file, 15,021 included.
    QTest::newRow("a comma without a group of three after it settles the file")
        << QStringList{"15,021", "27,02"} << unsettled << true << "comma";
    // 0,500 has three digits after the comma, but a lone leading zero takes no group, so the comma
    // is a decimal.
    QTest::newRow("a leading zero is no group")
        << QStringList{"0,500"} << unsettled << true << "comma";
    // In 1.234,5 the comma comes last, so the comma is the decimal mark and the point in 15.021
    // groups thousands.
    QTest::newRow("two marks: the last is the decimal mark")
        << QStringList{"15.021", "1.234,5"} << unsettled << true << "comma";
    // 3.5 shows a decimal point, so 15,021 must group thousands.
    QTest::newRow("a point settles the file")
        << QStringList{"15,021", "3.5"} << unsettled << true << "point";
    // Two commas in one number can only be groups, which leaves the point as the decimal mark.
    QTest::newRow("a comma twice can only group")
        << QStringList{"1,234,567"} << unsettled << true << "point";
    // With groups false a comma can never group, so 15,021 has a decimal comma.
    QTest::newRow("a tracker that never groups: 15,021 has a decimal comma")
        << QStringList{"15,021"} << unsettled << false << "comma";
    QTest::newRow("both marks in one file: refused")
        << QStringList{"3,5", "4.5"} << unsettled << true
        << "error: the numbers are not of one decimal mark: line 3 (4.5) can only have a decimal "
           "point, line 2 (3,5) only a decimal comma; say which the file has with --decimal "
           "comma or point (the other mark then groups thousands)";
    // A mark given by --decimal is taken as it is, even where the cells alone would be refused.
    QTest::newRow("--decimal decides")
        << QStringList{"15,021"} << DecimalMark::Point << true << "point";
}

void ImportPipelineTest::decimals() {
    QFETCH(QStringList, cells);
    QFETCH(DecimalMark, given);
    QFETCH(bool, groups);
    QFETCH(QString, expected);
    QList<NumberCell> numbers;
    for (const QString& text : cells) {
        numbers.append({int(numbers.size()) + 2, text});
    }
    const Result<DecimalMark> mark = settle_decimal_mark(numbers, given, groups);
    const QString got = !mark                         ? QStringLiteral("error: ") + mark.error()
                        : *mark == DecimalMark::Comma ? QStringLiteral("comma")
                        : *mark == DecimalMark::Point ? QStringLiteral("point")
                                                      : QStringLiteral("unsettled");
    QCOMPARE(got, expected);
}

// Cells are odometer|fuel. The expected list is the notes, then one line per row: typed and the
// box texts when figures are typed as written, the converted odometer and fuel to three decimals
// otherwise, or problem: and the reason.
void ImportPipelineTest::units_data() {
    QTest::addColumn<ImportShape>("shape");
    QTest::addColumn<QString>("file_units");  // the units the file names ("km,l"); empty: none
    QTest::addColumn<QString>("option");      // --units; empty: none
    QTest::addColumn<QString>("vehicle");
    QTest::addColumn<bool>("decimal_comma");
    QTest::addColumn<QStringList>("cells");     // "odometer|fuel"
    QTest::addColumn<QStringList>("expected");  // the notes, then the rows; or the failure

    const QString not_named = QStringLiteral(
        "The file does not name its units: its figures are taken as the vehicle's own (miles, "
        "gallons); --units DIST,FUEL names others.");
    // This program's own file in the vehicle's own units is typed as written, with no note; under
    // a decimal comma 3,5 becomes 3.5.
    QTest::newRow("our own file in the vehicle's units: typed as written")
        << ImportShape::Own << QString() << QString() << "mi,gal" << true
        << QStringList{"28100|3,5"} << QStringList{"typed 28100 3.5"};
    // 45100 km comes out as 28023.841 miles and 13.25 litres as 3.500 gallons; the whole miles the
    // note promises come from the boxes step, which turns 28023.841 into 28024.
    QTest::newRow("our own export in km into a mile vehicle: converted")
        << ImportShape::Own << "km,l" << QString() << "mi,gal" << false
        << QStringList{"45100|13.25"}
        << QStringList{
               "Its figures were converted from km and litres into the vehicle's miles "
               "and gallons (odometer readings to whole miles).",
               "28023.841 3.500"};
    QTest::newRow("a tracker that names no units: the vehicle's own, said")
        << ImportShape::LubeLogger << QString() << QString() << "mi,gal" << false
        << QStringList{"28150|4.5"} << QStringList{not_named, "28150.000 4.500"};
    // --units names the units where the file names none: 29.00 litres become 7.661 gallons, while
    // the miles stay 28350.
    QTest::newRow("--units for a tracker that names none")
        << ImportShape::Drivvo << QString() << "mi,l"
        << "mi,gal" << false << QStringList{"28350|29.00"}
        << QStringList{
               "Its figures were converted from miles and litres into the vehicle's miles "
               "and gallons (odometer readings to whole miles).",
               "28350.000 7.661"};
    // A file that names its units and a --units that names others is refused rather than one
    // winning.
    QTest::newRow("the file's units against --units: refused")
        << ImportShape::Fuelio << "km,l"
        << "mi,gal"
        << "mi,gal" << false << QStringList{"28100|30"}
        << QStringList{"error: the file names its units (km, litres), and --units names others"};
    // --units repeating the file's own units is accepted, and the figures are still converted
    // because they are not the vehicle's units.
    QTest::newRow("our own export whose units --units repeats: converted, not typed")
        << ImportShape::Own << "mi,l"
        << "mi,l"
        << "mi,gal" << false << QStringList{"28100|13.25"}
        << QStringList{
               "Its figures were converted from miles and litres into the vehicle's miles "
               "and gallons (odometer readings to whole miles).",
               "28100.000 3.500"};
    // Under a decimal point, 28.100,5 is refused, as are 3.5.1, an empty fuel and the exponent
    // form 1e3; the units note still comes first.
    QTest::newRow("cells that are no numbers")
        << ImportShape::Mapped << QString() << QString() << "mi,gal" << false
        << QStringList{"28.100,5|3.5", "28100|3.5.1", "28100|", "1e3|4"}
        << QStringList{not_named, "problem: the odometer \"28.100,5\" is no number",
                       "problem: the fuel \"3.5.1\" is no number",
                       "problem: the fuel \"\" is no number",
                       "problem: the odometer \"1e3\" is no number"};
    // ,5 with no digit before the comma reads as 0.5.
    QTest::newRow("a decimal comma in a file split by semicolons")
        << ImportShape::Mapped << QString() << QString() << "km,l" << true
        << QStringList{"45100|13,25", "45200|,5"}
        << QStringList{
               "The file does not name its units: its figures are taken as the vehicle's own (km, "
               "litres); --units DIST,FUEL names others.",
               "45100.000 13.250", "45200.000 0.500"};
    // Under a decimal comma a point groups thousands: 45.100 is 45100, 1.013,25 is 1013.25 and
    // 1.045.200 is 1045200, while 45.1000 and 45.10 are refused because their groups are not three
    // digits.
    QTest::newRow("thousands grouped by the mark that is not the file's")
        << ImportShape::Mapped << QString() << QString() << "km,l" << true
        << QStringList{"45.100|1.013,25", "1.045.200|3", "45.1000|3", "45.10|3"}
        << QStringList{
               "The file does not name its units: its figures are taken as the vehicle's own (km, "
               "litres); --units DIST,FUEL names others.",
               "45100.000 1013.250", "1045200.000 3.000",
               "problem: the odometer \"45.1000\" is no number",
               "problem: the odometer \"45.10\" is no number"};
    // Typed rows keep text: 28,100 is typed as 28100 with its group mark removed, while 28 100 is
    // passed on with its space.
    QTest::newRow("our own file with grouped thousands: typed without them")
        << ImportShape::Own << QString() << QString() << "mi,gal" << false
        << QStringList{"28,100|3.5", "28 100|3.5"}
        << QStringList{"typed 28100 3.5", "typed 28 100 3.5"};
}

// Builds a table of the given shape from the cells, each row dated today, then runs settle_units
// and rows_in_vehicle_units; every date must come through unchanged.
void ImportPipelineTest::units() {
    QFETCH(ImportShape, shape);
    QFETCH(QString, file_units);
    QFETCH(QString, option);
    QFETCH(QString, vehicle);
    QFETCH(bool, decimal_comma);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, expected);
    ShapeTable table;
    table.shape = shape;
    table.decimal_comma = decimal_comma;
    if (!file_units.isEmpty()) {
        table.distance = units_of(file_units).distance;
        table.fuel = units_of(file_units).fuel;
    }
    QList<QDate> dates;
    for (const QString& cell : cells) {
        ShapeRow row;
        row.line = int(table.rows.size()) + 2;
        // Section 0,0 is the text before the first bar and section 1 all after it, so an empty
        // fuel stays an empty string.
        row.odometer = cell.section(QLatin1Char('|'), 0, 0);
        row.fuel = cell.section(QLatin1Char('|'), 1);
        table.rows.append(row);
        dates.append(kToday);
    }
    std::optional<DistanceUnit> option_distance;
    std::optional<FuelUnit> option_fuel;
    if (!option.isEmpty()) {
        option_distance = units_of(option).distance;
        option_fuel = units_of(option).fuel;
    }
    const VehicleUnits vehicle_units = units_of(vehicle);

    // A refusal ends the row here, and the expected list then holds only the error.
    const Result<FileUnits> settled =
        settle_units(table, option_distance, option_fuel, vehicle_units);
    if (!settled) {
        QCOMPARE(QStringList{QStringLiteral("error: ") + settled.error()}, expected);
        return;
    }
    QStringList got = settled->notes;
    const QList<FuelRow> rows = rows_in_vehicle_units(table, dates, *settled, vehicle_units);
    QCOMPARE(rows.size(), cells.size());
    for (const FuelRow& row : rows) {
        QCOMPARE(row.date, kToday);
        if (!row.problem.isEmpty()) {
            got.append(QStringLiteral("problem: ") + row.problem);
        } else if (settled->typed) {
            got.append(QStringLiteral("typed %1 %2").arg(row.mileage_text, row.gallons_text));
        } else {
            got.append(
                QStringLiteral("%1 %2").arg(row.odometer, 0, 'f', 3).arg(row.fuel, 0, 'f', 3));
        }
    }
    QCOMPARE(got, expected);
}

// Costs come out in the currency's minor units: 16.20 USD is 1620, and LubeLogger's 0 means no
// cost.
void ImportPipelineTest::costs_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QStringList>("expected");  // each row's minor units, "none" or "problem: ..."

    // LubeLogger writes its Cost as the server's culture writes numbers: a
    // point, or a comma in a file split by semicolons; 0 where none was given.
    QTest::newRow("LubeLogger, decimal point")
        << "Date,Odometer,FuelConsumed,Cost,IsFillToFull\n"
           "6/3/2024,28150,4.5,16.20,False\n6/13/2024,28420,9.25,0,True\n"
        << "USD" << QStringList{"1620", "none"};
    // In a semicolon file 16,2 is read with a decimal comma as 16.20, or 1620 cents.
    QTest::newRow("LubeLogger, decimal comma")
        << "Date;Odometer;FuelConsumed;Cost;IsFillToFull\n6/3/2024;28150;4,5;16,2;False\n"
        << "EUR" << QStringList{"1620"};
    // Quoted cells between commas: 27,02 settles the decimal comma, and 1.027,5 then reads as
    // 1027.50, or 102750.
    QTest::newRow("LubeLogger, decimal comma quoted between commas")
        << "Date,Odometer,FuelConsumed,Cost,IsFillToFull\n"
           "03/06/2024,45210,\"15,021\",\"27,02\",True\n13/06/2024,45700,40,\"1.027,5\",True\n"
        << "EUR" << QStringList{"2702", "102750"};
    // Fuelly gives a price per unit: times the fuel as written, halves up.
    QTest::newRow("Fuelly, price per gallon")
        << "fuelup_date,odometer,gallons,price\n6/5/2024,28100,9.25,3.459\n"
           "6/9/2024,28300,0.5,1.25\n6/12/2024,28400,3,0\n"
        << "USD" << QStringList{"3200", "63", "none"};
    // 28,44 litres at 1,79 is 50.9076, giving 5091 cents. In the row above, 9.25 gallons at 3.459
    // is 31.99575 and gives 3200, 0.5 at 1.25 is exactly 0.625 and halves up to 63, and a price of
    // 0 gives no cost.
    QTest::newRow("Fuelly, price per litre, decimal comma")
        << "fuelup_date;odometer;litres;price\n13/06/2024;45800;28,44;1,79\n"
        << "EUR" << QStringList{"5091"};
    // Fuelio: Price is the total, VolumePrice the price per unit, read
    // where the total is missing.
    QTest::newRow("Fuelio, total before price per unit")
        << "## Log\nData,Odo (km),Fuel (litres),Price (optional),VolumePrice\n"
           "2024-06-05,28100,33.04,1172.92,35.5\n2024-06-09,28500,33.04,0,35.5\n"
           "2024-06-12,28900,10,,\n"
        << "CZK" << QStringList{"117292", "117292", "none"};
    // Drivvo's cost is its Valor total, found by name: 170,81 is 17081, with Preço not used.
    QTest::newRow("Drivvo, its total by name, decimal comma")
        << QString::fromUtf8(
               "##Refuelling;;;;;;\nOdômetro;Data;Combustível;Preço;Valor total;"
               "Litros;Tanque cheio\n28350;14/06/2024;Gasolina;5,89;170,81;29,00;"
               "Sim\n")
        << "BRL" << QStringList{"17081"};
    // This program's own export: a 0 is a real cost, an empty cell none.
    QTest::newRow("our export: zero is a cost, empty is none, trailing zeros")
        << "date,mileage,gallons,mpg,cost_eur\n2024-06-05,28100,3.5,0.00,0.00\n"
           "2024-06-06,28200,3.5,0.00,\n2024-06-07,28300,3.5,0.00,41.500\n"
        << "EUR" << QStringList{"0", "none", "4150"};
    // The yen has no smaller unit, so 4150 yen is 4150 minor units.
    QTest::newRow("whole yen") << "date,odometer,gallons,cost\n2024-06-05,28100,3.5,4150\n"
                               << "JPY" << QStringList{"4150"};
    // The dinar has three decimals, so 1.234 is 1234.
    QTest::newRow("three-decimal dinars")
        << "date,odometer,gallons,cost\n2024-06-05,28100,3.5,1.234\n"
        << "KWD" << QStringList{"1234"};
    // A cost that cannot be read is refused, never taken as 0.
    QTest::newRow("refused costs")
        << "date,odometer,gallons,cost\n2024-06-05,28100,3.5,$45.67\n"
           "2024-06-06,28200,3.5,12.345\n2024-06-07,28300,3.5,-5\n"
        << "EUR"
        << QStringList{"problem: the cost \"$45.67\" is no number",
                       "problem: the cost \"12.345\" has more decimals than EUR (2)",
                       "problem: the cost \"-5\" is no number"};
    // 41.50 is refused for yen rather than rounded.
    QTest::newRow("decimals where the currency has none")
        << "date,odometer,gallons,cost\n2024-06-05,28100,3.5,41.50\n"
        << "JPY" << QStringList{"problem: the cost \"41.50\" has decimals, and JPY has none"};
    // A trailing letter makes the price no number; the problem names the price, not the cost.
    QTest::newRow("a price per unit that is no number")
        << "fuelup_date,odometer,gallons,price\n6/5/2024,28100,9.25,3.459x\n"
        << "USD" << QStringList{"problem: the price \"3.459x\" is no number"};
}

// read_shape runs with default options, then read_costs fills a cost or a problem into each of as
// many rows as the table has, in order.
void ImportPipelineTest::costs() {
    QFETCH(QString, text);
    QFETCH(QString, currency);
    QFETCH(QStringList, expected);
    const Result<ShapeTable> table = read_shape(text, {});
    QVERIFY2(table, qPrintable(table.error()));
    QList<FuelRow> rows(table->rows.size());
    read_costs(*table, currency, rows);
    QStringList got;
    for (const FuelRow& row : rows) {
        got.append(!row.problem.isEmpty() ? QStringLiteral("problem: ") + row.problem
                   : row.cost             ? QString::number(row.cost->minor)
                                          : QStringLiteral("none"));
    }
    QCOMPARE(got, expected);
}

// Each row gives minor units, a currency, the cell the export writes and the column named after
// the currency; with no currency two decimals and a plain cost column are used, so 123456789 is
// written 1234567.89.
void ImportPipelineTest::cost_cells_data() {
    QTest::addColumn<qint64>("minor");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("column");
    QTest::newRow("euros") << qint64(4150) << "EUR"
                           << "41.50"
                           << "cost_eur";
    QTest::newRow("cents only") << qint64(5) << "USD"
                                << "0.05"
                                << "cost_usd";
    QTest::newRow("zero") << qint64(0) << "GBP"
                          << "0.00"
                          << "cost_gbp";
    QTest::newRow("whole yen") << qint64(4150) << "JPY"
                               << "4150"
                               << "cost_jpy";
    QTest::newRow("dinars") << qint64(1005) << "KWD"
                            << "1.005"
                            << "cost_kwd";
    QTest::newRow("no currency") << qint64(123456789) << ""
                                 << "1234567.89"
                                 << "cost";
}

// cost_cell and cost_column are checked first, then a one-row file with that column and cell is
// read back: the column's suffix must give the currency again and the cell the same minor units,
// with no problem.
void ImportPipelineTest::cost_cells() {
    QFETCH(qint64, minor);
    QFETCH(QString, currency);
    QFETCH(QString, cell);
    QFETCH(QString, column);
    QCOMPARE(cost_cell(Money{minor}, currency), cell);
    QCOMPARE(cost_column(currency), column);
    // What the export writes, the import reads back as it was.
    const Result<ShapeTable> table = read_shape(
        QStringLiteral("date,odometer,gallons,%1\n2024-06-05,28100,3.5,%2\n").arg(column, cell),
        {});
    QVERIFY2(table, qPrintable(table.error()));
    QCOMPARE(table->cost_currency, currency);
    QList<FuelRow> rows(1);
    read_costs(*table, currency, rows);
    QCOMPARE(rows[0].problem, QString());
    QVERIFY(rows[0].cost);
    QCOMPARE(rows[0].cost->minor, minor);
}

// Rows are numeric rows built by figures; expected lists what is left after folding as line and
// fuel, and notes the messages.
void ImportPipelineTest::fold_data() {
    QTest::addColumn<QList<FuelRow>>("rows");
    QTest::addColumn<QStringList>("expected");  // "line fuel" or "line problem", in order
    QTest::addColumn<QStringList>("notes");

    const bool partial = true;
    QTest::newRow("a partial, then a full")
        << QList<FuelRow>{figures(2, 28150, 4.5, partial), figures(3, 28420, 9.25)}
        << QStringList{"3 13.75"}
        << QStringList{"Partial fill-ups are folded into the next full one: line 2 into line 3."};
    QTest::newRow("two partials into one full, two folds")
        << QList<FuelRow>{figures(2, 28000, 4, partial), figures(3, 28100, 5, partial),
                          figures(4, 28200, 10), figures(5, 28300, 1, partial),
                          figures(6, 28400, 2)}
        << QStringList{"4 19", "6 3"}
        << QStringList{
               "Partial fill-ups are folded into the next full one: lines 2, 3 into "
               "line 4; line 5 into line 6."};
    QTest::newRow("taken in odometer order, newest first in the file")
        << QList<FuelRow>{figures(2, 28420, 13.05), figures(3, 28100, 30.15, partial),
                          figures(4, 28000, 20)}
        << QStringList{"4 20", "2 43.2"}
        << QStringList{"Partial fill-ups are folded into the next full one: line 3 into line 2."};
    // A partial with no full one after it is dropped with a note; the next row gives the plural
    // note for two.
    QTest::newRow("a partial last is left out")
        << QList<FuelRow>{figures(2, 28100, 10), figures(3, 28200, 5, partial)}
        << QStringList{"2 10"}
        << QStringList{"Line 3: a partial fill-up with no full one after it, left out."};
    QTest::newRow("partials last are left out, all named")
        << QList<FuelRow>{figures(2, 28100, 10), figures(3, 28200, 5, partial),
                          figures(4, 28300, 5, partial)}
        << QStringList{"2 10"}
        << QStringList{"Lines 3, 4: partial fill-ups with no full one after them, left out."};
    // Rows after a missed fill-up keep their figures and are only named.
    QTest::newRow("full ones after a missed fill-up are named")
        << QList<FuelRow>{figures(2, 28100, 10, false, true), figures(3, 28200, 12),
                          figures(4, 28300, 11, false, true)}
        << QStringList{"2 10", "3 12", "4 11"}
        << QStringList{
               "Lines 2, 4 followed a missed fill-up: the figure counts distance whose "
               "fuel was never recorded."};
    QTest::newRow("a row with a problem neither folds nor takes fuel")
        << QList<FuelRow>{figures(2, 28100, 5, partial),
                          figures(3, -1, 0, partial, true, QStringLiteral("no number")),
                          figures(4, 28400, 10)}
        << QStringList{"3 problem", "4 15"}
        << QStringList{"Partial fill-ups are folded into the next full one: line 2 into line 4."};
}

void ImportPipelineTest::fold() {
    QFETCH(QList<FuelRow>, rows);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, notes);
    const FoldedRows folded = fold_partials(rows);
    QStringList got;
    for (const FuelRow& row : folded.rows) {
        got.append(row.problem.isEmpty() ? QStringLiteral("%1 %2").arg(row.line).arg(row.fuel)
                                         : QStringLiteral("%1 problem").arg(row.line));
    }
    QCOMPARE(got, expected);
    QCOMPARE(folded.notes, notes);
}

// A tracker's row with its cost (minor units; -1: none).
static FuelRow costed(int line, double odometer, double fuel, bool partial, qint64 cost) {
    FuelRow row = figures(line, odometer, fuel, partial);
    if (cost >= 0) {
        row.cost = Money{cost};
    }
    return row;
}

void ImportPipelineTest::fold_costs_data() {
    QTest::addColumn<QList<FuelRow>>("rows");
    QTest::addColumn<QStringList>("expected");  // "line cost" of each row left, "none" for none
    QTest::addColumn<QString>("note");          // the note on costs; empty: none

    const bool partial = true;
    QTest::newRow("a partial's cost goes with its fuel")
        << QList<FuelRow>{costed(2, 28150, 4.5, partial, 1620), costed(3, 28420, 9.25, false, 3330),
                          costed(4, 28700, 9, false, 3000)}
        << QStringList{"3 4950", "4 3000"} << QString();
    QTest::newRow("no costs anywhere")
        << QList<FuelRow>{costed(2, 28150, 4.5, partial, -1), costed(3, 28420, 9.25, false, -1)}
        << QStringList{"3 none"} << QString();
    // When some folded rows have a cost and others none, the folded row gets no cost rather than a
    // partial sum, with a note naming its line; with no costs at all there is no note.
    QTest::newRow("a partial without a cost: the sum would be wrong")
        << QList<FuelRow>{costed(2, 28150, 4.5, partial, -1), costed(3, 28420, 9.25, false, 3330)}
        << QStringList{"3 none"}
        << "Line 3 added without a cost: of the fill-ups folded together, some have a cost and "
           "some have none.";
    QTest::newRow("a full one without a cost")
        << QList<FuelRow>{costed(2, 28150, 4.5, partial, 1620), costed(3, 28420, 9.25, false, -1)}
        << QStringList{"3 none"}
        << "Line 3 added without a cost: of the fill-ups folded together, some have a cost and "
           "some have none.";
}

// Only notes containing the word cost are compared, so the folding note itself is left out here.
void ImportPipelineTest::fold_costs() {
    QFETCH(QList<FuelRow>, rows);
    QFETCH(QStringList, expected);
    QFETCH(QString, note);
    const FoldedRows folded = fold_partials(rows);
    QStringList got;
    for (const FuelRow& row : folded.rows) {
        got.append(QStringLiteral("%1 %2").arg(row.line).arg(
            row.cost ? QString::number(row.cost->minor) : QStringLiteral("none")));
    }
    QCOMPARE(got, expected);
    QStringList cost_notes;
    for (const QString& n : folded.notes) {
        if (n.contains(QLatin1String("cost"))) {
            cost_notes.append(n);
        }
    }
    QCOMPARE(cost_notes, note.isEmpty() ? QStringList() : QStringList{note});
}

// The gallons box holds 5 characters, decimal point included; notes count only fuel rounded from
// figures that were not converted.
void ImportPipelineTest::boxes_data() {
    QTest::addColumn<QList<FuelRow>>("rows");
    QTest::addColumn<bool>("converted");
    QTest::addColumn<QStringList>("expected");  // boxed_text of each row
    QTest::addColumn<QStringList>("notes");

    const QString too_wide = QStringLiteral(
        "the fuel %1 does not fit the 5 characters the update dialog's gallons box takes");
    QTest::newRow("whole figures as they are, no fuel a 0")
        << QList<FuelRow>{figures(2, 28100, 10), figures(3, 27000, 0)} << false
        << QStringList{"2 28100 10", "3 27000 0"} << QStringList();
    // 12.346 rounds to 12.35 and 123.456 to 123.5, each 5 characters; 3.5 fits as it is, so the
    // note counts 2.
    QTest::newRow("fuel rounded to as many decimals as the box holds")
        << QList<FuelRow>{figures(2, 28100, 12.346), figures(3, 28200, 123.456),
                          figures(4, 28300, 3.5)}
        << false << QStringList{"2 28100 12.35", "3 28200 123.5", "4 28300 3.5"}
        << QStringList{
               "2 fuel figure(s) rounded to the 5 characters the update dialog's gallons "
               "box takes."};
    // Converted figures are rounded without a note: 28023.841 miles becomes 28024 and 3.50028
    // gallons 3.5.
    QTest::newRow("converted figures rounded without a note")
        << QList<FuelRow>{figures(2, 28023.841, 3.50028)} << true << QStringList{"2 28024 3.5"}
        << QStringList();
    // The odometer rounds half to even: 28100.5 goes to 28100 and 28101.5 to 28102.
    QTest::newRow("the odometer rounded half to even")
        << QList<FuelRow>{figures(2, 28100.5, 3), figures(3, 28101.5, 3)} << false
        << QStringList{"2 28100 3", "3 28102 3"} << QStringList();
    // 123456 and 0.00001 are both refused for the 5-character box, and 3e9 miles is refused as too
    // large for the log.
    QTest::newRow("figures that do not fit")
        << QList<FuelRow>{figures(2, 28100, 123456), figures(3, 28200, 0.00001), figures(4, 3e9, 3)}
        << false
        << QStringList{"2 problem: " + too_wide.arg("123456"),
                       "3 problem: " + too_wide.arg("0.00001"),
                       "4 problem: the odometer 3000000000 does not fit the log"}
        << QStringList();
    QTest::newRow("a row with a problem passes as it is")
        << QList<FuelRow>{figures(2, -1, 0, false, false, QStringLiteral("no number"))} << false
        << QStringList{"2 problem: no number"} << QStringList();
}

void ImportPipelineTest::boxes() {
    QFETCH(QList<FuelRow>, rows);
    QFETCH(bool, converted);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, notes);
    const BoxedRows boxed = type_into_boxes(rows, converted);
    QStringList got;
    for (const FuelRow& row : boxed.rows) {
        got.append(boxed_text(row));
    }
    QCOMPARE(got, expected);
    QCOMPARE(boxed.notes, notes);
}

// Rows are checked against kLog: the opening of 2024-03-01 at 27000, 27300 on 2024-04-02 with 10
// gallons, and 27999 on 2024-06-01 with 12.25. kept lists the lines left; skipped counts the rows
// found already in the log.
void ImportPipelineTest::duplicates_data() {
    QTest::addColumn<QList<FuelRow>>("rows");
    QTest::addColumn<QList<int>>("kept");  // the lines of the rows left to check
    QTest::addColumn<int>("skipped");

    const QDate last(2024, 6, 1);
    QTest::newRow("the last fill-up as the log stores it")
        << QList<FuelRow>{typed(2, last, "27999", "12.25")} << QList<int>{} << 1;
    // 12.2500001 becomes 12.25 once stored as a float, and the opening entry as exported, 27000
    // with 0 gallons on its date, matches too.
    QTest::newRow("gallons equal as stored singles, the opening entry as exported")
        << QList<FuelRow>{typed(2, last, "27999", "12.2500001"),
                          typed(3, QDate(2024, 3, 1), "27000", "0")}
        << QList<int>{} << 2;
    // A re-export moves a date by a day and rounds the fuel anew.
    QTest::newRow("a re-export: a day off, fuel within 0.01")
        << QList<FuelRow>{typed(2, QDate(2024, 6, 2), "27999", "12.26"),
                          typed(3, QDate(2024, 4, 1), "27300", "9.99")}
        << QList<int>{} << 2;
    // 12.3 has one decimal and 12.25 lies within that decimal of it; 10 matches the stored 10.
    QTest::newRow("fuel written with fewer decimals: within its last one")
        << QList<FuelRow>{typed(2, last, "27999", "12.3"),
                          typed(3, QDate(2024, 4, 2), "27300", "10")}
        << QList<int>{} << 2;
    // None of these match: a date two days off, fuel 0.02 off, an odometer one mile off, and 12.4
    // a day off but more than a tenth from 12.25.
    QTest::newRow("near misses: two days off, fuel 0.02 apart, another odometer")
        << QList<FuelRow>{typed(2, QDate(2024, 6, 3), "27999", "12.25"),
                          typed(3, last, "27999", "12.27"), typed(4, last, "27998", "12.25"),
                          typed(5, QDate(2024, 5, 31), "27999", "12.4")}
        << QList<int>{2, 3, 4, 5} << 0;
    // The opening entry's fuel is not compared: 27000 a day after it matches whatever the gallons,
    // two days after does not.
    QTest::newRow("the opening entry keeps no fuel: matched by odometer and date")
        << QList<FuelRow>{typed(2, QDate(2024, 3, 2), "27000", "9.5"),
                          typed(3, QDate(2024, 3, 3), "27000", "9.5")}
        << QList<int>{3} << 1;
    QTest::newRow("an entry is matched by one row at most")
        << QList<FuelRow>{typed(2, last, "27999", "12.25"),
                          typed(3, QDate(2024, 6, 2), "27999", "12.25")}
        << QList<int>{3} << 1;
    // Rows equal to each other but not in the log are both kept; repeats within the file are left
    // to drop_repeated_rows.
    QTest::newRow("a new row repeated in the file: both stay, to be checked")
        << QList<FuelRow>{typed(2, QDate(2024, 6, 5), "28100", "3.5"),
                          typed(3, QDate(2024, 6, 5), "28100", "3.5")}
        << QList<int>{2, 3} << 0;
    // Only the QDate is cleared; date_cell keeps its text.
    FuelRow undated = typed(5, last, "27999", "12.25");
    undated.date = QDate();
    // A comma in the mileage or gallons, a problem, or no date keeps a row from matching, even at
    // 27999 and 12.25.
    QTest::newRow("only a row written as the dialog takes it counts")
        << QList<FuelRow>{typed(2, last, "27,999", "12.25"), typed(3, last, "27999", "12,25"),
                          typed(4, last, "27999", "12.25", QStringLiteral("a problem")), undated}
        << QList<int>{2, 3, 4, 5} << 0;
}

// The log is a span over kLog, starting with its opening entry.
void ImportPipelineTest::duplicates() {
    QFETCH(QList<FuelRow>, rows);
    QFETCH(QList<int>, kept);
    QFETCH(int, skipped);
    const NewRows fresh = drop_rows_in_log(std::span<const GasEntry>(kLog), rows);
    QList<int> lines;
    for (const FuelRow& row : fresh.rows) {
        lines.append(row.line);
    }
    QCOMPARE(lines, kept);
    QCOMPARE(fresh.skipped, skipped);
}

// Every row is checked against vehicle_with_log(3): last reading 27999 on 2024-06-01, average 29.
void ImportPipelineTest::dialog_check_data() {
    QTest::addColumn<QList<FuelRow>>("rows");
    // Per row: "line N taken" with what the dialog would ask, or its refusal.
    QTest::addColumn<QStringList>("expected");

    const QDate day(2024, 6, 5);
    QTest::newRow("a fill-up the dialog takes")
        << QList<FuelRow>{typed(2, day, "28100", "3.5")} << QStringList{"line 2 taken"};
    // 29400 is 1401 miles past 27999; the row is taken with the dialog's two questions attached,
    // not refused.
    QTest::newRow("what the dialog would ask goes with the row")
        << QList<FuelRow>{typed(2, day, "29400", "10")}
        << QStringList{
               "line 2 taken, asks: You entered a substantially higher mileage. Is this "
               "correct? / Are you sure the values you entered are correct?"};
    // A problem from an earlier step comes back as a refusal with its line.
    QTest::newRow("a problem found before")
        << QList<FuelRow>{typed(2, day, "28100", "3.5",
                                QStringLiteral("the odometer \"x\" is no "
                                               "number"))}
        << QStringList{"line 2: the odometer \"x\" is no number"};
    // The refusal quotes date_cell, since the QDate is invalid, and gives today's date in both
    // forms as examples.
    FuelRow no_date = typed(2, QDate(), "28100", "3.5");
    no_date.date_cell = QStringLiteral("someday");
    QTest::newRow("no date")
        << QList<FuelRow>{no_date}
        << QStringList{"line 2: \"someday\" is no date (write 2024-06-15 or 6/15/2024)"};
    // 1940 is before 1944, the first year the date box keeps.
    QTest::newRow("a year the date box cannot keep")
        << QList<FuelRow>{typed(2, QDate(1940, 6, 5), "28100", "3.5")}
        << QStringList{"line 2: 1940-06-05 lies outside the years 1944 to 2043 the program keeps"};
    // 3,5 gets the dialog's own message; 12.345 is six characters.
    QTest::newRow("gallons the box does not take")
        << QList<FuelRow>{typed(2, day, "28100", "3,5"), typed(3, day, "28100", "12.345")}
        << QStringList{"line 2: Error. No periods, commas, or non-numeric input allowed!",
                       "line 3: the gallons \"12.345\" are longer than the 5 characters the "
                       "update dialog's gallons box takes"};
    // 27900 is below the current 27999, so the dialog's own refusal comes back.
    QTest::newRow("the dialog's own refusal")
        << QList<FuelRow>{typed(2, day, "27900", "3.5")}
        << QStringList{
               "line 2: You entered an update mileage less than your current mileage. You "
               "can't do that. Please re-enter."};
    // 999 miles on 0.999 gallons is 1000.00 MPG, one step above the 999.99 the log shows.
    QTest::newRow("an MPG the log cannot show")
        << QList<FuelRow>{typed(2, day, "28998", "0.999")}
        << QStringList{
               "line 2: its MPG of 1000.00 does not fit the fuel log, which shows at most 999.99"};
    QTest::newRow("each row checked as if those before it were added")
        << QList<FuelRow>{typed(2, day, "28100", "3.5"), typed(3, QDate(2024, 6, 4), "28200", "3"),
                          typed(4, QDate(2024, 6, 6), "28100", "3")}
        << QStringList{"line 2 taken",
                       "line 3: Error. The date you entered is earlier than your last mileage "
                       "entry. Please re-enter the date.",
                       "line 4: You entered an update mileage less than your current mileage. You "
                       "can't do that. Please re-enter."};
}

void ImportPipelineTest::dialog_check() {
    QFETCH(QList<FuelRow>, rows);
    QFETCH(QStringList, expected);
    const Result<CheckedRows> checked =
        check_as_dialog(vehicle_with_log(3), VehicleUnits{}, rows, kToday);
    QVERIFY2(checked, qPrintable(checked.error()));
    QStringList got;
    for (const ImportRow& row : checked->rows) {
        QString text = QStringLiteral("line %1 taken").arg(row.line);
        if (!row.questions.isEmpty()) {
            text += QStringLiteral(", asks: ") + row.questions.join(QStringLiteral(" / "));
        }
        got.append(text);
    }
    got += checked->refusals;
    // In the file's order: by the line after "line".
    const auto line_of = [](const QString& text) {
        return text.section(QLatin1Char(' '), 1, 1).remove(QLatin1Char(':')).toInt();
    };
    std::stable_sort(got.begin(), got.end(),
                     [&](const QString& a, const QString& b) { return line_of(a) < line_of(b); });
    QCOMPARE(got, expected);
    // A taken row is the entry the dialog writes: MPG from the log's last reading.
    if (expected.first() == QLatin1String("line 2 taken")) {
        // The entry's MPG is (28100 - 27999) / 3.5 = 101 / 3.5, about 28.857, stored as a float,
        // with the date as an OLE date.
        QCOMPARE(checked->rows.first().entry,
                 (GasEntry{date_to_ole(QDate(2024, 6, 5)), 28100, 3.5f, float(101 / 3.5)}));
    }
}

// 1499 + 2 = 1501 passes the 1500 the log holds, so the whole import is refused with an error
// rather than row by row; 1499 + 1 = 1500 fits, and that row is checked as usual.
void ImportPipelineTest::dialog_check_keeps_the_logs_capacity() {
    const QList<FuelRow> rows = {typed(2, QDate(2024, 6, 5), "28100", "3.5"),
                                 typed(3, QDate(2024, 6, 6), "28200", "3.5")};
    const Result<CheckedRows> past = check_as_dialog(vehicle_with_log(1499), {}, rows, kToday);
    QVERIFY(!past);
    QCOMPARE(past.error(), QStringLiteral("The fuel log holds 1499 entries; 2 more would pass the "
                                          "1500 it can hold."));
    // Room for one: it is checked.
    const Result<CheckedRows> one =
        check_as_dialog(vehicle_with_log(1499), {}, rows.mid(0, 1), kToday);
    QVERIFY2(one, qPrintable(one.error()));
    QCOMPARE(one->refusals, QStringList());
    QCOMPARE(one->rows.size(), 1);
}

namespace {

// A week of driving at about 30 miles per gallon from mileage, the fourth
// fill-up planted at twice that: rows typed as the dialog takes them.
QList<FuelRow> weekly_fill_ups(QDate first, int lines_from, int mileage) {
    // Seven weekly legs near 30 MPG; the fourth, 600 miles on 10 gallons, is 60 MPG.
    const QList<std::pair<int, const char*>> legs = {{300, "10"},  {290, "9.8"},  {310, "10.2"},
                                                     {600, "10"},  {305, "10.1"}, {295, "9.9"},
                                                     {300, "10.0"}};
    QList<FuelRow> rows;
    for (const auto& [miles, gallons] : legs) {
        mileage += miles;
        // rows.size() is read before the append, so the first row gets lines_from and the first
        // date, and each later row one line and one week more.
        rows.append(typed(lines_from + int(rows.size()), first.addDays(7 * rows.size()),
                          QString::number(mileage), QString::fromLatin1(gallons)));
    }
    return rows;
}

// A vehicle made on day at mileage: its log holds only the opening entry.
SharedState made_at(QDate day, qint32 mileage) {
    // Only slot 1 is filled, and avg_mpg stays as SharedState leaves it.
    SharedState state;
    state.gas_log_on = true;
    state.gas_count = 1;
    state.gas_log[1] = GasEntry{date_to_ole(day), mileage, 0.0f, 0.0f};
    state.cur_mi = mileage;
    return state;
}

// "2024-04-20 27480 6 30.00": an entry as the log shows it.
QString entry_text(const GasEntry& e) {
    // Gallons use QString's default number form, such as 10 or 12.25, while the MPG goes through
    // the 0.00 picture.
    return QStringLiteral("%1 %2 %3 %4")
        .arg(ole_to_date(e.date).toString(Qt::ISODate))
        .arg(e.mileage)
        .arg(double(e.gallons))
        .arg(format_picture(e.mpg, u"0.00"));
}

}  // namespace

void ImportPipelineTest::dialog_check_asks_with_a_running_average() {
    // A vehicle made at 60000: the main screen has no average yet, so a
    // figure fixed at the start would make every row look wrong.
    const QList<FuelRow> rows = weekly_fill_ups(QDate(2024, 4, 1), 2, 60000);
    const Result<CheckedRows> checked =
        check_as_dialog(made_at(QDate(2024, 3, 30), 60000), VehicleUnits{}, rows, kToday);
    QVERIFY2(checked, qPrintable(checked.error()));
    QCOMPARE(checked->refusals, QStringList());
    QStringList asked;
    for (const ImportRow& row : checked->rows) {
        if (!row.questions.isEmpty()) {
            asked.append(QStringLiteral("line %1: %2").arg(row.line).arg(row.questions.join('/')));
        }
    }
    QCOMPARE(asked, QStringList{"line 5: " + values_plausible_question()});
}

// kept lists the lines left, and notes the message grouping the repeats.
void ImportPipelineTest::repeated_rows_data() {
    QTest::addColumn<QList<FuelRow>>("rows");
    QTest::addColumn<QList<int>>("kept");
    QTest::addColumn<QStringList>("notes");

    const QDate day(2024, 6, 5);
    QTest::newRow("a fill-up written twice, and thrice")
        << QList<FuelRow>{typed(2, day, "28100", "3.5"), typed(3, day, "28400", "10"),
                          typed(4, day, "28100", "3.5"), typed(5, day, "28400", "10"),
                          typed(6, day, "28400", "10")}
        << QList<int>{2, 3}
        << QStringList{
               "Fill-ups written more than once in the file are taken once: lines 2 and "
               "4; lines 3, 5 and 6."};
    FuelRow partial = figures(3, 28100, 3.5, true);
    partial.date = day;
    FuelRow full = figures(4, 28100, 3.5);
    full.date = day;
    FuelRow costly = figures(5, 28100, 3.5);
    costly.date = day;
    costly.cost = Money{1000};
    QTest::newRow("rows alike but for fuel, a day, a flag or the cost are not one")
        << QList<FuelRow>{typed(2, day, "28100", "3.5"),
                          typed(3, day, "28100", "3.6"),
                          typed(4, day.addDays(1), "28100", "3.5"),
                          partial,
                          full,
                          costly}
        << QList<int>{2, 3, 4, 3, 4, 5} << QStringList();
    // Rows with a problem are never dropped as repeats, even when identical.
    QTest::newRow("rows with a problem all stay, to be refused")
        << QList<FuelRow>{typed(2, day, "28100", "3.5", "bad"),
                          typed(3, day, "28100", "3.5", "bad")}
        << QList<int>{2, 3} << QStringList();
}

// The repeated count must equal the number of rows removed.
void ImportPipelineTest::repeated_rows() {
    QFETCH(QList<FuelRow>, rows);
    QFETCH(QList<int>, kept);
    QFETCH(QStringList, notes);
    const UniqueRows unique = drop_repeated_rows(rows);
    QList<int> lines;
    for (const FuelRow& row : unique.rows) {
        lines.append(row.line);
    }
    QCOMPARE(lines, kept);
    QCOMPARE(unique.repeated, int(rows.size() - kept.size()));
    QCOMPARE(unique.notes, notes);
}

// entries is the merged log in order, as entry_text writes it, with + marking an entry made from a
// row; refusals are compared without regard to order.
void ImportPipelineTest::merge_data() {
    QTest::addColumn<QList<GasEntry>>("log");
    QTest::addColumn<QList<FuelRow>>("rows");
    QTest::addColumn<QStringList>("entries");  // the log after: entry_text, "+" for a row's
    QTest::addColumn<QStringList>("refusals");

    // The vehicle: made today at 61000, its history ending at 60486.
    const QList<GasEntry> made_today = {GasEntry{date_to_ole(kToday), 61000, 0.0f, 0.0f}};
    // The three rows end below 61000 and before today, so they become the history: the first is
    // the new opening with 0 gallons, then 300 / 10 = 30.00 and 186 / 6.2 = 30.00, and the
    // made-today entry is not in the result.
    QTest::newRow("history before a vehicle made today")
        << made_today
        << QList<FuelRow>{typed(2, QDate(2024, 5, 1), "60000", "11"),
                          typed(3, QDate(2024, 5, 20), "60300", "10"),
                          typed(4, QDate(2024, 6, 10), "60486", "6.2")}
        << QStringList{"+2024-05-01 60000 0 0.00", "+2024-05-20 60300 10 30.00",
                       "+2024-06-10 60486 6.2 30.00"}
        << QStringList();
    // kLog: opening 2024-03-01 at 27000, 27300 on 04-02, 27999 on 06-01.
    QTest::newRow("a fill-up missing between two: the one after it figured again")
        << kLog << QList<FuelRow>{typed(2, QDate(2024, 4, 20), "27480", "6")}
        << QStringList{"2024-03-01 27000 0 0.00", "2024-04-02 27300 10 30.00",
                       "+2024-04-20 27480 6 30.00", "2024-06-01 27999 12.25 42.37"}
        << QStringList();
    QTest::newRow("history below the opening entry, which gives way; a row between")
        << kLog
        << QList<FuelRow>{typed(3, QDate(2024, 4, 20), "27480", "6"),
                          typed(2, QDate(2024, 2, 1), "26500", "8")}
        << QStringList{"+2024-02-01 26500 0 0.00", "2024-04-02 27300 10 80.00",
                       "+2024-04-20 27480 6 30.00", "2024-06-01 27999 12.25 42.37"}
        << QStringList();
    // A row at the opening's own 27000 but earlier replaces it; 27999, whose entry before it is
    // unchanged, keeps its stored 28.49.
    QTest::newRow("the opening's own reading, earlier: it starts the log")
        << kLog << QList<FuelRow>{typed(2, QDate(2024, 2, 20), "27000", "0")}
        << QStringList{"+2024-02-20 27000 0 0.00", "2024-04-02 27300 10 30.00",
                       "2024-06-01 27999 12.25 28.49"}
        << QStringList();
    QTest::newRow("dates that disagree with the odometer, against the log and each other")
        << kLog
        << QList<FuelRow>{typed(2, QDate(2024, 6, 5), "27480", "6"),
                          typed(3, QDate(2024, 3, 5), "26000", "8"),
                          typed(5, QDate(2024, 4, 2), "27300", "9")}
        << QStringList{"2024-03-01 27000 0 0.00", "2024-04-02 27300 10 30.00",
                       "2024-06-01 27999 12.25 28.49"}
        << QStringList{
               "line 3: its odometer reading 26000 puts it before the log's entry of 2024-03-01 "
               "at 27000, and its date 2024-03-05 does not",
               "line 5: the log already holds the reading 27300, of 2024-04-02: two fill-ups "
               "cannot share one odometer reading",
               "line 2: its odometer reading 27480 puts it between the log's entries of "
               "2024-04-02 at 27300 and 2024-06-01 at 27999, and its date 2024-06-05 does not"};
    QTest::newRow("rows out of order among themselves")
        << made_today
        << QList<FuelRow>{typed(2, QDate(2024, 5, 1), "60000", "11"),
                          typed(3, QDate(2024, 4, 1), "60300", "10"),
                          typed(4, QDate(2024, 6, 1), "60300", "9")}
        << QStringList{"+2024-05-01 60000 0 0.00", "+2024-06-01 60300 9 33.33"}
        << QStringList{
               "line 3: its date 2024-04-01 is before line 2's (2024-05-01 at 60000), "
               "whose odometer reading is lower"};
    // 0 gallons gets the dialog's own message, and the log stays as it was.
    QTest::newRow("the dialog's own refusal of a row")
        << kLog << QList<FuelRow>{typed(2, QDate(2024, 4, 20), "27480", "0")}
        << QStringList{"2024-03-01 27000 0 0.00", "2024-04-02 27300 10 30.00",
                       "2024-06-01 27999 12.25 28.49"}
        << QStringList{"line 2: Error. Number of gallons used must be entered!"};
}

// Each merged entry comes either from a row, by its index in merged.rows, and must equal that
// row's entry, or from the log, by a position counted from 1, and must keep that entry's date.
void ImportPipelineTest::merge() {
    QFETCH(QList<GasEntry>, log);
    QFETCH(QList<FuelRow>, rows);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, refusals);
    const MergedLog merged =
        merge_into_log(std::span<const GasEntry>(log), rows, VehicleUnits{}, kToday);
    QStringList got;
    for (const MergedEntry& entry : merged.entries) {
        got.append((entry.row >= 0 ? QStringLiteral("+") : QString()) + entry_text(entry.entry));
        if (entry.row >= 0) {
            QCOMPARE(merged.rows[entry.row].entry, entry.entry);
        } else {
            QCOMPARE(entry.entry.date, log[entry.from_log - 1].date);
        }
    }
    QCOMPARE(got, entries);
    QStringList sorted_refusals = merged.refusals;
    QStringList expected_refusals = refusals;
    sorted_refusals.sort();
    expected_refusals.sort();
    QCOMPARE(sorted_refusals, expected_refusals);
}

// Merging the history into a vehicle made today at 61000 must give the very log that typing the
// same fill-ups into the update dialog one by one gives, starting from a vehicle made at the first
// row's date and reading.
void ImportPipelineTest::merge_is_the_log_typed_in_order() {
    // The vehicle, made today at 61000; its history from 55000.
    const QList<FuelRow> history = weekly_fill_ups(QDate(2024, 4, 1), 3, 55000);
    FuelRow first = typed(2, QDate(2024, 3, 25), "55000", "12.5");
    first.cost = Money{4150};
    // The span starts one past data() because made_at fills slot 1, so it holds only the opening
    // entry.
    const MergedLog merged =
        merge_into_log(std::span<const GasEntry>(made_at(kToday, 61000).gas_log.data() + 1, 1),
                       QList<FuelRow>{first} + history, VehicleUnits{}, kToday);
    QCOMPARE(merged.refusals, QStringList());

    // The same fill-ups typed into the dialog one after the other, on a
    // vehicle made at the first of them.
    SharedState state = made_at(QDate(2024, 3, 25), 55000);
    QList<GasEntry> expected{state.gas_log[1]};
    for (const FuelRow& row : history) {
        MileageUpdate update;
        const QList<MileageCheck> checks = mileage_update_checks(
            state, short_date(row.date), row.mileage_text, row.gallons_text, kToday, update);
        // Every row must pass the dialog, with at most a question as its last check, before its
        // entry is added and the state moved on as the dialog would.
        QVERIFY(checks.isEmpty() || checks.constLast().kind == MileageCheck::Kind::Question);
        expected.append(update.entry);
        state.gas_count += 1;
        state.gas_log[state.gas_count] = update.entry;
        state.cur_mi = update.mileage;
    }
    QList<GasEntry> got;
    for (const MergedEntry& entry : merged.entries) {
        got.append(entry.entry);
        QVERIFY(entry.entry.mpg >= 0.0f);
    }
    QCOMPARE(got, expected);
    // The first row starts the log: no fuel, no cost; the old opening is gone.
    QVERIFY(merged.rows.first().opening);
    QVERIFY(!merged.rows.first().cost);
    QCOMPARE(merged.notes,
             QStringList({"Line 2 (2024-03-25 at 55000) is now the log's opening reading: the "
                          "fuel it bought (12.5) ran the distance before the log, so it has no "
                          "figure, and its cost is not kept.",
                          "The log's opening reading of 2024-06-15 at 61000 gives way to it: its "
                          "history goes back further."}));
    // Only the planted fill-up is asked about; the row after the opening has
    // no average to be compared with.
    QStringList asked;
    for (const ImportRow& row : merged.rows) {
        for (const QString& question : row.questions) {
            if (question == values_plausible_question()) {
                asked.append(QString::number(row.line));
            }
        }
    }
    QCOMPARE(asked, QStringList{"6"});
}

void ImportPipelineTest::merge_asks_of_the_entry_after_a_row() {
    // A fill-up 10 miles before the log's 27300 leaves that entry 1 MPG:
    // the question the dialog would ask of it goes with the row.
    const MergedLog merged =
        merge_into_log(std::span<const GasEntry>(kLog),
                       {typed(2, QDate(2024, 3, 30), "27290", "10")}, VehicleUnits{}, kToday);
    QCOMPARE(merged.refusals, QStringList());
    QCOMPARE(merged.rows.size(), 1);
    // The question starts with a bracket naming the log entry it is about, then the dialog's own
    // words.
    QCOMPARE(merged.rows.first().questions,
             QStringList{"(the log's entry of 2024-04-02 at 27300 after it, at 1.00 MPG) " +
                         values_plausible_question()});
    QCOMPARE(merged.notes, QStringList{"The log's figure of 2024-04-02 at 27300 is worked out "
                                       "again from the fill-up now before it."});
}

QTEST_GUILESS_MAIN(ImportPipelineTest)
#include "import_pipeline_test.moc"
