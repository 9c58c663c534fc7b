/*
 * Recognises which tracker wrote a CSV file and takes each fill-up's date, odometer and fuel cells
 * as written, with its partial and missed flags and any units the file names. read_shape parses
 * the text and first looks for Fuelio's "## Log" or Drivvo's "##Refuelling" section marker.
 * Without either, it tells the shape from the first record's header: a --columns mapping,
 * LubeLogger, Fuelly, or else this program's own export. Each shape fills a Columns record with
 * column indices and a flag-reading callback, and take_rows applies it to every data record.
 * find_dropped notes cost, notes and tags columns that hold values the import leaves out.
 */
#include "cli/import_shapes.h"

#include <functional>

#include "cli/csv.h"
#include "cli/log_export.h"

namespace mantivo::cli {
namespace {

// Headers are compared trimmed and lower-cased, so every name list passed to the lookups below is
// written in lower case.
QString key(const QString& header) {
    return header.trimmed().toLower();
}

// The first column whose header is one of the names; -1 when none is.
int column_of(const QStringList& header, std::initializer_list<const char*> names) {
    // The outer loop is over columns, so the leftmost matching column wins, not the first-listed
    // name. Example: with header "Date,Data" and names {"data","date"}, column 0 is returned.
    for (int i = 0; i < header.size(); ++i) {
        for (const char* name : names) {
            if (key(header[i]) == QLatin1String(name)) {
                return i;
            }
        }
    }
    return -1;
}

int column_of(const QStringList& header, const QStringList& names) {
    for (int i = 0; i < header.size(); ++i) {
        // Follows the same leftmost-column rule; the names must already be lower case for key to
        // match them.
        if (names.contains(key(header[i]))) {
            return i;
        }
    }
    return -1;
}

// The first column whose header begins with the text; -1 when none does.
int column_starting(const QStringList& header, const char* start) {
    for (int i = 0; i < header.size(); ++i) {
        // A prefix match on the key, so "odo" catches "odometer" and "odo (km)" alike.
        if (key(header[i]).startsWith(QLatin1String(start))) {
            return i;
        }
    }
    return -1;
}

QString cell(const csv::Record& record, int column) {
    // A negative or out-of-range index yields an empty cell, so a short record or a column that
    // was never found reads as empty instead of failing.
    return column >= 0 && column < record.fields.size() ? record.fields[column].trimmed()
                                                        : QString();
}

// Yes or no as the trackers write it, in the languages of their exports.
std::optional<bool> truth(const QString& text) {
    static const QStringList kYes = {
        QStringLiteral("true"), QStringLiteral("1"),   QStringLiteral("yes"), QStringLiteral("y"),
        QStringLiteral("sim"),  QStringLiteral("si"),  QStringLiteral("sí"),  QStringLiteral("tak"),
        QStringLiteral("ja"),   QStringLiteral("oui"), QStringLiteral("да")};
    static const QStringList kNo = {QStringLiteral("false"), QStringLiteral("0"),
                                    QStringLiteral("no"),    QStringLiteral("n"),
                                    QStringLiteral("não"),   QStringLiteral("nao"),
                                    QStringLiteral("nie"),   QStringLiteral("nein"),
                                    QStringLiteral("non"),   QStringLiteral("нет")};
    // The text is trimmed and lower-cased before the lookup. Anything else, an empty cell
    // included, is neither yes nor no.
    const QString t = text.trimmed().toLower();
    if (kYes.contains(t)) {
        return true;
    }
    if (kNo.contains(t)) {
        return false;
    }
    return std::nullopt;
}

// Reads a flag cell into value (an empty cell keeps the default); a cell that
// is neither yes nor no is the row's problem.
void read_flag(const QString& text, const QString& column, bool& value, QString& problem) {
    // An empty cell leaves value as the caller set it. That is why the Fuelio, LubeLogger and
    // Drivvo callbacks start filled or full at true.
    if (text.isEmpty()) {
        return;
    }
    const std::optional<bool> flag = truth(text);
    if (!flag) {
        // Only a row's first problem is kept, so a later bad flag does not overwrite an earlier
        // message.
        if (problem.isEmpty()) {
            problem = QStringLiteral("its %1 \"%2\" is neither yes nor no").arg(column, text);
        }
        return;
    }
    value = *flag;
}

// A cell that holds something: not empty, and no zero written as a number.
bool holds_something(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        return false;
    }
    // A cell counts only if some character is not '0', '.' or ','. "0", "0.00" and "0,0" count as
    // holding nothing, while "-0" or "0 EUR" count as holding something.
    for (QChar c : t) {
        if (c != QLatin1Char('0') && c != QLatin1Char('.') && c != QLatin1Char(',')) {
            return true;
        }
    }
    return false;
}

void note_dropped(ShapeTable& table, const QString& what) {
    // Keeps dropped free of duplicates, so each kind is reported once, whatever the number of
    // columns or rows that carry it.
    if (!table.dropped.contains(what)) {
        table.dropped.append(what);
    }
}

// The kind of value a column holds that the log has no place for, by its
// header: cost, notes or tags; empty for any other column.
QString dropped_kind(const QString& header) {
    const QString k = key(header);
    // Substring tests on the key: "Total Cost", "price_per_gallon" and "Notes" all match, while
    // tags needs an exact header. Cost is tested first, so a header containing both "cost" and
    // "note" counts as cost.
    if (k.contains(QLatin1String("cost")) || k.contains(QLatin1String("price"))) {
        return QStringLiteral("cost");
    }
    if (k.contains(QLatin1String("note"))) {
        return QStringLiteral("notes");
    }
    if (k == QLatin1String("tags")) {
        return QStringLiteral("tags");
    }
    return QString();
}

void find_dropped(const QStringList& header, const QList<csv::Record>& rows, ShapeTable& table) {
    // In the order the report names them.
    for (const QString& kind :
         {QStringLiteral("cost"), QStringLiteral("notes"), QStringLiteral("tags")}) {
        // For each kind, every column of that kind is checked. The row scan of a column stops at
        // the first row holding something, since one such row is enough to report the kind.
        for (int c = 0; c < header.size(); ++c) {
            if (dropped_kind(header[c]) != kind) {
                continue;
            }
            for (const csv::Record& row : rows) {
                if (holds_something(cell(row, c))) {
                    note_dropped(table, kind);
                    break;
                }
            }
        }
    }
}

QString missing_columns_error(int line, const QStringList& missing, const QString& needs) {
    return QStringLiteral("line %1: the header row has no %2 column (it needs %3)")
        .arg(line)
        .arg(missing.join(QStringLiteral(", ")), needs);
}

// The rows of a table with a header: the three columns, and how each row
// says partial and missed.
struct Columns {
    // -1 marks a column that was not found; cell then reads it as empty.
    int date = -1;
    int odometer = -1;
    int fuel = -1;
    // Optional; when it is empty, take_rows leaves partial and missed false and problem empty.
    std::function<void(const csv::Record&, ShapeRow&)> flags;
};

void take_rows(const QList<csv::Record>& rows, const Columns& columns, ShapeTable& table) {
    // Every record given becomes a row, in order, and nothing is skipped here. line comes from the
    // CSV record, so later steps can name the file's own line.
    for (const csv::Record& record : rows) {
        ShapeRow row;
        row.line = record.line;
        row.date = cell(record, columns.date);
        row.odometer = cell(record, columns.odometer);
        row.fuel = cell(record, columns.fuel);
        if (columns.flags) {
            columns.flags(record, row);
        }
        table.rows.append(row);
    }
}

// The units of this program's own export (log_export.h names its columns).
// It names its columns after the vehicle's units when they are not miles, US
// gallons and MPG, and such a header names them all: its "mileage" is miles
// and its "gallons" US gallons. A header of none of those names
// ("date,mileage,gallons,mpg") names no units: its figures are the vehicle's
// own, or those of --units.
void own_units(const QStringList& header, const Columns& columns, ShapeTable& table) {
    // Only the names the export uses for units other than the plain ones. A header holding none of
    // them is the plain export, so the function returns with no units set.
    const QStringList unit_named{distance_column(DistanceUnit::Kilometres),
                                 fuel_column(FuelUnit::ImperialGallons),
                                 fuel_column(FuelUnit::Litres),
                                 economy_column(EconomyFigure::MpgImperial),
                                 economy_column(EconomyFigure::KmPerLitre),
                                 economy_column(EconomyFigure::LitresPer100Km)};
    if (column_of(header, unit_named) < 0) {
        return;
    }
    // "odometer" is no name the export writes: it says nothing of the unit.
    const QString distance = columns.odometer >= 0 ? key(header[columns.odometer]) : QString();
    // A match with an export distance column name sets the unit. An odometer column under any
    // other name leaves distance unset.
    for (const DistanceUnit unit : {DistanceUnit::Miles, DistanceUnit::Kilometres}) {
        if (distance == distance_column(unit)) {
            table.distance = unit;
        }
    }
    const QString fuel = columns.fuel >= 0 ? key(header[columns.fuel]) : QString();
    // The same rule applies to the fuel column: its header must equal one of the export's fuel
    // column names to set table.fuel.
    for (const FuelUnit unit : {FuelUnit::UsGallons, FuelUnit::ImperialGallons, FuelUnit::Litres}) {
        if (fuel == fuel_column(unit)) {
            table.fuel = unit;
        }
    }
}

// The records from index first up to the next section marker ("##...").
QList<csv::Record> section(const QList<csv::Record>& records, qsizetype first) {
    QList<csv::Record> rows;
    // Stops at the next record whose first field starts with "##", so a following section is never
    // read as fill-ups; with no such record it runs to the end.
    for (qsizetype i = first; i < records.size(); ++i) {
        if (key(records[i].fields.value(0)).startsWith(QLatin1String("##"))) {
            break;
        }
        rows.append(records[i]);
    }
    return rows;
}

qsizetype find_marker(const QList<csv::Record>& records, const char* marker) {
    for (qsizetype i = 0; i < records.size(); ++i) {
        QString first = key(records[i].fields.value(0));
        // Spaces are removed as well as case, so "## Log", "##LOG" and "##log" all match the
        // marker "##log".
        first.remove(QLatin1Char(' '));
        if (first == QLatin1String(marker)) {
            return i;
        }
    }
    return -1;
}

bool read_fuelio(const QList<csv::Record>& records, qsizetype log, ShapeTable& table,
                 QString& error) {
    table.shape = ImportShape::Fuelio;
    // The vehicle's units and date format, by their codes: DistUnit 0 km,
    // 1 miles; FuelUnit 0 litres, 1 US gallons, 2 imperial gallons.
    const qsizetype vehicle = find_marker(records, "##vehicle");
    // The Vehicle section is read only when a header row and a values row follow its marker.
    // Otherwise the units stay unset here and may come from the log headers' brackets instead.
    if (vehicle >= 0 && vehicle + 2 < records.size()) {
        const QStringList& header = records[vehicle + 1].fields;
        const csv::Record& values = records[vehicle + 2];
        const QString dist = cell(values, column_of(header, {"distunit"}));
        const QString fuel = cell(values, column_of(header, {"fuelunit"}));
        // An empty code leaves the unit unset. Any other unlisted code stops the read with an
        // error naming the values line.
        if (dist == QLatin1String("0")) {
            table.distance = DistanceUnit::Kilometres;
        } else if (dist == QLatin1String("1")) {
            table.distance = DistanceUnit::Miles;
        } else if (!dist.isEmpty()) {
            error = QStringLiteral("line %1: the DistUnit %2 is no unit Fuelio writes (0 or 1)")
                        .arg(values.line)
                        .arg(dist);
            return false;
        }
        if (fuel == QLatin1String("0")) {
            table.fuel = FuelUnit::Litres;
        } else if (fuel == QLatin1String("1")) {
            table.fuel = FuelUnit::UsGallons;
        } else if (fuel == QLatin1String("2")) {
            table.fuel = FuelUnit::ImperialGallons;
        } else if (!fuel.isEmpty()) {
            error = QStringLiteral("line %1: the FuelUnit %2 is no unit Fuelio writes (0, 1 or 2)")
                        .arg(values.line)
                        .arg(fuel);
            return false;
        }
        const QString format = cell(values, column_of(header, {"importcsvdateformat"}));
        // The format is searched case-sensitively, for "dd" as day and "MM" as month. A format
        // starting with "yy" leaves the order unsettled. Otherwise whichever comes first decides:
        // "dd.MM.yyyy" has day at 0 and month at 3, giving DayFirst.
        const qsizetype day = format.indexOf(QLatin1String("dd"));
        const qsizetype month = format.indexOf(QLatin1String("MM"));
        if (day >= 0 && month >= 0 && !format.startsWith(QLatin1String("yy"))) {
            table.declared_order = day < month ? DateOrder::DayFirst : DateOrder::MonthFirst;
        }
    }
    // The log marker must be followed by a header row; when it is not, the error names the
    // marker's own line.
    if (log + 1 >= records.size()) {
        error = QStringLiteral("line %1: the \"## Log\" section has no header row")
                    .arg(records[log].line);
        return false;
    }
    const QStringList& header = records[log + 1].fields;
    Columns columns;
    columns.date = column_of(header, {"data", "date"});
    columns.odometer = column_starting(header, "odo");
    // Found by prefix because Fuelio's headers carry a unit in brackets: "Fuel (litres)" matches,
    // while a header starting "fuel" without " (" does not.
    columns.fuel = column_starting(header, "fuel (");
    // Without a "## Vehicle" section the headers name the units: "Odo (km)", "Fuel (litres)".
    if (!table.distance && columns.odometer >= 0) {
        // The text inside the brackets, already lower-cased by key, is read as a units-file code;
        // a header without brackets gives an empty code.
        table.distance = distance_from_code(
            key(header[columns.odometer]).section(QLatin1Char('('), 1).remove(QLatin1Char(')')));
    }
    if (!table.fuel && columns.fuel >= 0) {
        table.fuel = fuel_from_code(
            key(header[columns.fuel]).section(QLatin1Char('('), 1).remove(QLatin1Char(')')));
    }
    QStringList missing;
    if (columns.date < 0) {
        missing.append(QStringLiteral("Data"));
    }
    if (columns.odometer < 0) {
        missing.append(QStringLiteral("Odo"));
    }
    if (columns.fuel < 0) {
        missing.append(QStringLiteral("Fuel"));
    }
    if (!missing.isEmpty()) {
        error = missing_columns_error(records[log + 1].line, missing,
                                      QStringLiteral("Fuelio's Data, Odo and Fuel"));
        return false;
    }
    // Both flag columns are optional: a -1 column reads as empty, so rows default to full and not
    // missed.
    const int full = column_of(header, {"full"});
    const int missed = column_of(header, {"missed"});
    // Fuelio states Full rather than partial, so the callback reads into filled and inverts it.
    columns.flags = [full, missed](const csv::Record& record, ShapeRow& row) {
        bool filled = true;
        read_flag(cell(record, full), QStringLiteral("Full"), filled, row.problem);
        row.partial = !filled;
        read_flag(cell(record, missed), QStringLiteral("Missed"), row.missed, row.problem);
    };
    // The rows run from just after the log header to the next section marker or the end of the
    // file.
    const QList<csv::Record> rows = section(records, log + 2);
    find_dropped(header, rows, table);
    take_rows(rows, columns, table);
    return true;
}

bool read_drivvo(const QList<csv::Record>& records, qsizetype marker, ShapeTable& table,
                 QString& error) {
    table.shape = ImportShape::Drivvo;
    // Its headers are in the language of the app; the columns are always in
    // this order: odometer, date, fuel type, price, total cost, fuel amount,
    // full tank (yes or no), ..., notes in the nineteenth.
    if (marker + 1 >= records.size() || records[marker + 1].fields.size() < 7) {
        error = QStringLiteral(
                    "line %1: the \"##Refuelling\" section has no header row of "
                    "Drivvo's columns")
                    .arg(records[marker].line);
        return false;
    }
    Columns columns;
    // Fixed positions, following the order above: odometer at 0, date at 1 and fuel amount at 5.
    columns.date = 1;
    columns.odometer = 0;
    columns.fuel = 5;
    columns.flags = [](const csv::Record& record, ShapeRow& row) {
        bool full = true;
        read_flag(cell(record, 6), QStringLiteral("full tank"), full, row.problem);
        row.partial = !full;
    };
    const QList<csv::Record> rows = section(records, marker + 2);
    for (const csv::Record& row : rows) {
        // Price at index 3 and total cost at index 4 mark cost as dropped when any row holds
        // either; note_dropped keeps it from repeating.
        if (holds_something(cell(row, 3)) || holds_something(cell(row, 4))) {
            note_dropped(table, QStringLiteral("cost"));
        }
    }
    for (const csv::Record& row : rows) {
        // Notes sit at index 18, the nineteenth column; a shorter row reads that cell as empty.
        if (holds_something(cell(row, 18))) {
            note_dropped(table, QStringLiteral("notes"));
            break;
        }
    }
    take_rows(rows, columns, table);
    return true;
}

}  // namespace

QString shape_name(ImportShape shape) {
    // Mapped leaves the switch and gets the generic "CSV" name; Own is named after this program.
    switch (shape) {
        case ImportShape::Own:
            return QStringLiteral("Mantivo");
        case ImportShape::LubeLogger:
            return QStringLiteral("LubeLogger");
        case ImportShape::Fuelly:
            return QStringLiteral("Fuelly");
        case ImportShape::Fuelio:
            return QStringLiteral("Fuelio");
        case ImportShape::Drivvo:
            return QStringLiteral("Drivvo");
        case ImportShape::Mapped:
            break;
    }
    return QStringLiteral("CSV");
}

// Each comma-separated part must be NAME=COLUMN, with a known name and a non-empty column. Names
// are lower-cased but columns keep their case, and a repeated name overwrites the earlier one.
// Example: "Date=Day,odometer=Km,fuel=L" gives date "Day", odometer "Km" and fuel "L". After the
// loop, all three names must have been given.
bool column_map_from_option(const QString& text, ColumnMap& map, QString& error) {
    map = ColumnMap{};
    for (const QString& part : text.split(QLatin1Char(','))) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        const QString name = part.left(equals).trimmed().toLower();
        const QString column = part.mid(equals + 1).trimmed();
        QString* target = name == QLatin1String("date")       ? &map.date
                          : name == QLatin1String("odometer") ? &map.odometer
                          : name == QLatin1String("fuel")     ? &map.fuel
                                                              : nullptr;
        if (equals < 0 || !target || column.isEmpty()) {
            error = QStringLiteral(
                        "--columns takes date=COLUMN,odometer=COLUMN,fuel=COLUMN "
                        "(\"%1\" is none of them)")
                        .arg(part);
            return false;
        }
        *target = column;
    }
    if (map.date.isEmpty() || map.odometer.isEmpty() || map.fuel.isEmpty()) {
        error = QStringLiteral("--columns needs all of date=, odometer= and fuel=");
        return false;
    }
    return true;
}

bool read_shape(const QString& text, const std::optional<ColumnMap>& map, ShapeTable& table,
                QString& error) {
    table = ShapeTable{};
    const QChar separator = csv::detect_separator(text);
    // A ';'-separated file is taken to write decimal commas; any other separator leaves the
    // decimal point.
    table.decimal_comma = separator == QLatin1Char(';');
    QList<csv::Record> records;
    if (!csv::parse(text, separator, records, error)) {
        return false;
    }
    if (records.isEmpty()) {
        error = QStringLiteral("The file is empty.");
        return false;
    }
    // Section markers are looked for only without --columns, and Fuelio's "##log" is tried before
    // Drivvo's marker. With --columns, every file is read with its first record as the header.
    if (!map) {
        const qsizetype log = find_marker(records, "##log");
        if (log >= 0) {
            return read_fuelio(records, log, table, error);
        }
        const qsizetype refuelling = find_marker(records, "##refuelling");
        if (refuelling >= 0) {
            return read_drivvo(records, refuelling, table, error);
        }
    }
    // Here the first record is the header and every later record a fill-up. Dropped columns are
    // found before any shape-specific reading.
    const QStringList& header = records.first().fields;
    const QList<csv::Record> rows = records.mid(1);
    find_dropped(header, rows, table);
    Columns columns;
    QString needs;
    if (map) {
        table.shape = ImportShape::Mapped;
        // Headers are matched by key against the lower-cased mapped names, so the match ignores
        // case. The first match of each name wins, and one column can fill two roles if the map
        // names it twice.
        for (int i = 0; i < header.size(); ++i) {
            const QString k = key(header[i]);
            if (k == map->date.toLower() && columns.date < 0) {
                columns.date = i;
            }
            if (k == map->odometer.toLower() && columns.odometer < 0) {
                columns.odometer = i;
            }
            if (k == map->fuel.toLower() && columns.fuel < 0) {
                columns.fuel = i;
            }
        }
        QStringList missing;
        // Each missing column is quoted under the name the user gave, not the role it fills.
        for (const auto& [column, name] :
             {std::pair{columns.date, map->date}, std::pair{columns.odometer, map->odometer},
              std::pair{columns.fuel, map->fuel}}) {
            if (column < 0) {
                missing.append(QLatin1Char('"') + name + QLatin1Char('"'));
            }
        }
        if (!missing.isEmpty()) {
            error = missing_columns_error(records.first().line, missing,
                                          QStringLiteral("the columns --columns names"));
            return false;
        }
    } else if (column_of(header, {"fuelconsumed"}) >= 0) {
        table.shape = ImportShape::LubeLogger;
        columns.date = column_of(header, {"date"});
        columns.odometer = column_of(header, {"odometer"});
        columns.fuel = column_of(header, {"fuelconsumed"});
        needs = QStringLiteral("LubeLogger's Date, Odometer and FuelConsumed");
        const int full = column_of(header, {"isfilltofull"});
        const int missed = column_of(header, {"missedfuelup"});
        columns.flags = [full, missed](const csv::Record& record, ShapeRow& row) {
            bool filled = true;
            read_flag(cell(record, full), QStringLiteral("IsFillToFull"), filled, row.problem);
            row.partial = !filled;
            read_flag(cell(record, missed), QStringLiteral("MissedFuelUp"), row.missed,
                      row.problem);
        };
    } else if (column_of(header, {"fuelup_date"}) >= 0) {
        table.shape = ImportShape::Fuelly;
        columns.date = column_of(header, {"fuelup_date"});
        columns.odometer = column_of(header, {"odometer"});
        // Fuelly names its units by its columns: gallons or litres bought,
        // miles or km driven since the last fill-up.
        columns.fuel = column_of(header, {"gallons"});
        if (columns.fuel >= 0) {
            table.fuel = FuelUnit::UsGallons;
        } else {
            columns.fuel = column_of(header, {"litres", "liters"});
            table.fuel = FuelUnit::Litres;
        }
        // A miles column is preferred over km. With neither, distance stays unset and settle_units
        // falls back to --units or the vehicle.
        if (column_of(header, {"miles"}) >= 0) {
            table.distance = DistanceUnit::Miles;
        } else if (column_of(header, {"km"}) >= 0) {
            table.distance = DistanceUnit::Kilometres;
        }
        needs = QStringLiteral("Fuelly's fuelup_date, odometer and gallons or litres");
        const int partial = column_of(header, {"partial_fuelup"});
        const int missed = column_of(header, {"missed_fuelup"});
        // Fuelly writes partial directly, so nothing is inverted; empty cells keep both flags
        // false.
        columns.flags = [partial, missed](const csv::Record& record, ShapeRow& row) {
            read_flag(cell(record, partial), QStringLiteral("partial_fuelup"), row.partial,
                      row.problem);
            read_flag(cell(record, missed), QStringLiteral("missed_fuelup"), row.missed,
                      row.problem);
        };
    } else {
        table.shape = ImportShape::Own;
        columns.date = column_of(header, {"date"});
        // Besides "odometer", the export's distance column names are accepted, and the leftmost
        // matching column wins.
        columns.odometer =
            column_of(header, {QStringLiteral("odometer"), distance_column(DistanceUnit::Miles),
                               distance_column(DistanceUnit::Kilometres)});
        columns.fuel = column_of(
            header, {fuel_column(FuelUnit::UsGallons), fuel_column(FuelUnit::ImperialGallons),
                     fuel_column(FuelUnit::Litres)});
        needs = QStringLiteral("date, odometer and gallons");
        own_units(header, columns, table);
    }
    // Mapped files were already checked above, under the user's column names.
    if (!map) {
        QStringList missing;
        if (columns.date < 0) {
            missing.append(QStringLiteral("date"));
        }
        if (columns.odometer < 0) {
            missing.append(QStringLiteral("odometer"));
        }
        if (columns.fuel < 0) {
            // Own files report a missing fuel column as gallons, the export's plain name for it.
            missing.append(table.shape == ImportShape::Own ? QStringLiteral("gallons")
                                                           : QStringLiteral("fuel"));
        }
        if (!missing.isEmpty()) {
            error = missing_columns_error(records.first().line, missing, needs);
            return false;
        }
    }
    // Every record after the header becomes a row through this shape's Columns, so a header-only
    // file returns true with no rows.
    take_rows(rows, columns, table);
    return true;
}

}  // namespace mantivo::cli
