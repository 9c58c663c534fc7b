#include "cli/import/shapes.h"

#include <QRegularExpression>
#include <algorithm>
#include <utility>

#include "cli/csv.h"
#include "cli/import/unit_words.h"

namespace mantivo::cli {
namespace {

// Where a shape finds one of its columns, by its header's name, never by its
// place: headers are compared in lower case, their accents left out and
// blanks trimmed ("Odômetro (km)" is "odometro (km)"), and the names below
// are written so.
// (Every member has its default written out, so that an entry of the table
// below names only what it has.)
struct ColumnPlace {
    QString shown{};  // its name in the messages: "date", "Data", "IsFillToFull"
    // Tried in order; in each, the first column whose header is one of the
    // names.
    QList<QStringList> names{};
    QStringList prefixes{};  // else the first column whose header begins with one
};

// A yes-or-no column of the rows.
struct FlagPlace {
    ColumnPlace column{};
    bool says_full = false;  // yes is a fill-up to full: the row is partial when it says no
};

// One entry of the table of shapes: how a file of the shape is known, where
// its columns are and how it names its units.
struct TrackerShape {
    ImportShape shape = ImportShape::Own;
    QString name{};  // "Fuelly", in the report and its messages

    // How it is known, as the table is walked in order: only by --columns; or
    // by a section marker line ("##log": the first cell, any case, blanks left
    // out; any of markers); or by a column of the file's first row. The entry
    // with none of these is the plain CSV path, reached when no other is.
    bool by_columns_option = false;
    QStringList markers{};
    QString marker_shown{};  // the marker as the file writes it: "## Log"
    QString header_name{};

    // Its rows are below its header: the file's first row, or the row after
    // the marker, up to the next section's marker line ("#...").
    ColumnPlace date{};
    ColumnPlace odometer{};
    ColumnPlace fuel{};
    QString needs{};  // what the message on a missing column says it needs
    FlagPlace partial{};
    FlagPlace full{};  // a second yes-or-no column saying full (--columns full= and partial=)
    FlagPlace missed{};
    // What a fill-up cost: in all, and (read where the row gives no total)
    // per unit of fuel.
    ColumnPlace cost{};
    ColumnPlace unit_price{};
    bool zero_cost_counts = false;  // see ShapeTable
    // Its numbers may be grouped into thousands (15,021 may be fifteen
    // thousand): any CSV. The trackers write plain numbers in their
    // language's decimal mark, and this program's files as the update dialog
    // takes them, never grouped: 15,021 has a decimal comma.
    bool groups_thousands = false;

    // How it names its units; each fills what those before it left open.
    // A settings section ("##vehicle": a header row, then a row of values)
    // with unit codes and the pattern of its dates:
    QString settings_marker{};
    QString distance_code_column{};  // its header, in lower case
    QString distance_code_shown{};   // as the messages name it: "DistUnit"
    QString fuel_code_column{};
    QString fuel_code_shown{};
    const UnitWords* codes = nullptr;
    QString date_pattern_column{};
    // A column named after a unit is there ("miles" driven):
    const UnitWords* present_columns = nullptr;
    // The odometer or fuel column read is named after its unit ("litres"),
    // when the file has one of the columns of names_units_only_with (or
    // whenever that list is empty):
    const UnitWords* read_column_names = nullptr;
    QStringList names_units_only_with{};
    // The odometer and fuel headers give their units in brackets ("Odo (km)"):
    bool units_in_brackets = false;
};

// The table of shapes, in the order a file is tried against them: the
// section markers first, then the header names, the plain path last.
const QList<TrackerShape>& shape_table() {
    static const QList<TrackerShape> table{
        {.shape = ImportShape::Fuelio,
         .name = "Fuelio",
         .markers = {"##log"},
         .marker_shown = "## Log",
         .date = {.shown = "Data", .names = {{"data", "date"}}},
         .odometer = {.shown = "Odo", .prefixes = {"odo"}},
         .fuel = {.shown = "Fuel", .prefixes = {"fuel ("}},
         .needs = "Fuelio's Data, Odo and Fuel",
         .partial = {.column = {.shown = "Full", .names = {{"full"}}}, .says_full = true},
         .missed = {.column = {.shown = "Missed", .names = {{"missed"}}}},
         .cost = {.shown = "Price", .prefixes = {"price"}},
         .unit_price = {.shown = "VolumePrice", .names = {{"volumeprice"}}},

         .settings_marker = "##vehicle",
         .distance_code_column = "distunit",
         .distance_code_shown = "DistUnit",
         .fuel_code_column = "fuelunit",
         .fuel_code_shown = "FuelUnit",
         .codes = &fuelio_unit_codes(),
         .date_pattern_column = "importcsvdateformat",
         .units_in_brackets = true},
        // Its section markers are English ("##Refuelling"; older Spanish
        // exports "#Reabastecimiento"), its headers in the language of the
        // app, the distance unit in brackets ("Odômetro (km)"), the
        // second and third fuel's columns repeating the first's ("Volume",
        // "Full tank" 2). Each column is found by its name in English,
        // Portuguese, Spanish or German; the first of a name is the first
        // fuel's. The total is read, else the price per unit times the fuel.
        {.shape = ImportShape::Drivvo,
         .name = "Drivvo",
         .markers = {"##refuelling", "#reabastecimiento", "##reabastecimiento"},
         .marker_shown = "##Refuelling",
         .date = {.shown = "date", .names = {{"date", "data", "fecha", "datum"}}},
         .odometer = {.shown = "odometer",
                      .prefixes = {"odometer", "odometro", "kilometerstand", "km-stand"}},
         .fuel = {.shown = "fuel amount",
                  .names = {{"volume", "fuel amount", "quantity", "litros", "litres", "liters",
                             "volumen", "cantidad", "menge", "liter"}}},
         .needs = "Drivvo's odometer, date and fuel amount: Odometer, Date and Volume in "
                  "English, Odômetro, Data and Volume in Portuguese",
         .partial = {.column = {.shown = "full tank",
                                .prefixes = {"full tank", "completou o tanque", "tanque cheio",
                                             "tanque lleno", "lleno", "voller tank", "vollgetankt",
                                             "tank voll"}},
                     .says_full = true},
         .cost = {.shown = "total cost",
                  .names = {{"total cost", "total price", "total", "valor total", "costo total",
                             "coste total", "precio total", "importe total", "gesamtkosten",
                             "gesamtpreis", "gesamtbetrag"}}},
         .unit_price = {.shown = "price",
                        .prefixes = {"price /", "preco /", "precio /", "preis /"}},
         .units_in_brackets = true},
        {.shape = ImportShape::LubeLogger,
         .name = "LubeLogger",
         .header_name = "fuelconsumed",
         .date = {.shown = "date", .names = {{"date"}}},
         .odometer = {.shown = "odometer", .names = {{"odometer"}}},
         .fuel = {.shown = "fuel", .names = {{"fuelconsumed"}}},
         .needs = "LubeLogger's Date, Odometer and FuelConsumed",
         .partial = {.column = {.shown = "IsFillToFull", .names = {{"isfilltofull"}}},
                     .says_full = true},
         .missed = {.column = {.shown = "MissedFuelUp", .names = {{"missedfuelup"}}}},
         .cost = {.shown = "Cost", .names = {{"cost"}}}},
        // Its fuel column is named after its unit: gallons first, then
        // litres by either spelling.
        {.shape = ImportShape::Fuelly,
         .name = "Fuelly",
         .header_name = "fuelup_date",
         .date = {.shown = "date", .names = {{"fuelup_date"}}},
         .odometer = {.shown = "odometer", .names = {{"odometer"}}},
         .fuel = {.shown = "fuel", .names = fuelly_unit_columns().fuel_words_by_unit()},
         .needs = "Fuelly's fuelup_date, odometer and gallons or litres",
         .partial = {.column = {.shown = "partial_fuelup", .names = {{"partial_fuelup"}}}},
         .missed = {.column = {.shown = "missed_fuelup", .names = {{"missed_fuelup"}}}},
         .unit_price = {.shown = "price", .names = {{"price"}}},
         .present_columns = &fuelly_unit_columns()},
        // Any CSV, its three columns named by --columns (mapped_shape fills
        // them in).
        {.shape = ImportShape::Mapped,
         .name = "CSV",
         .by_columns_option = true,
         .needs = "the columns --columns names",
         .groups_thousands = true},
        // This program's own files: the export's columns, named after the
        // vehicle's units, or "odometer". A file without them is of no shape
        // the table knows (unknown_shape).
        {.shape = ImportShape::Own,
         .name = "Mantivo",
         .date = {.shown = "date", .names = {{"date"}}},
         .odometer = {.shown = "odometer",
                      .names = {QStringList{"odometer"} + export_unit_columns().distance_words()}},
         .fuel = {.shown = "gallons", .names = {export_unit_columns().fuel_words()}},
         .cost = {.shown = "cost", .prefixes = {"cost"}},
         .zero_cost_counts = true,
         .read_column_names = &export_unit_columns(),
         .names_units_only_with = export_columns_naming_units()},
    };
    return table;
}

// A header as the table names it: lower case, accents left out, trimmed.
QString key(const QString& header) {
    const QString decomposed = header.trimmed().toLower().normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing) {
            out += c;
        }
    }
    return out;
}

const TrackerShape& entry_of(ImportShape shape) {
    for (const TrackerShape& entry : shape_table()) {
        if (entry.shape == shape) {
            return entry;
        }
    }
    return shape_table().constLast();
}

// The entry of the plain CSV path, its three columns and its yes-or-no
// columns named by --columns.
TrackerShape mapped_shape(const ColumnMap& map) {
    TrackerShape entry = entry_of(ImportShape::Mapped);
    // Written out member by member: GCC 12 with the sanitizers crashed on
    // the same in designated initializers.
    const auto place = [](const QString& name) {
        ColumnPlace column;
        column.shown = QLatin1Char('"') + name + QLatin1Char('"');
        column.names.append(QStringList{key(name)});
        return column;
    };
    entry.date = place(map.date);
    entry.odometer = place(map.odometer);
    entry.fuel = place(map.fuel);
    if (!map.partial.isEmpty()) {
        entry.partial = FlagPlace{};
        entry.partial.column = place(map.partial);
    }
    if (!map.full.isEmpty()) {
        FlagPlace& flag = map.partial.isEmpty() ? entry.partial : entry.full;
        flag = FlagPlace{};
        flag.column = place(map.full);
        flag.says_full = true;
    }
    return entry;
}

// The first column whose header is one of the names; -1 when none is.
int column_of(const QStringList& header, const QStringList& names) {
    for (int i = 0; i < header.size(); ++i) {
        if (names.contains(key(header[i]))) {
            return i;
        }
    }
    return -1;
}

int column_at(const QStringList& header, const ColumnPlace& place) {
    for (const QStringList& names : place.names) {
        const int column = column_of(header, names);
        if (column >= 0) {
            return column;
        }
    }
    for (int i = 0; i < header.size(); ++i) {
        for (const QString& prefix : place.prefixes) {
            if (key(header[i]).startsWith(prefix)) {
                return i;
            }
        }
    }
    return -1;
}

QString cell(const csv::Record& record, int column) {
    return column >= 0 && column < record.fields.size() ? record.fields[column].trimmed()
                                                        : QString();
}

// The first record whose first cell is one of the markers (any case, blanks
// left out); -1 when none is.
qsizetype find_marker(const QList<csv::Record>& records, const QStringList& markers) {
    for (qsizetype i = 0; i < records.size(); ++i) {
        QString first = key(records[i].fields.value(0));
        first.remove(QLatin1Char(' '));
        if (markers.contains(first)) {
            return i;
        }
    }
    return -1;
}

// The records from index first up to the next section marker ("##...", or
// "#..." as older Drivvo exports write them).
QList<csv::Record> section(const QList<csv::Record>& records, qsizetype first) {
    QList<csv::Record> rows;
    for (qsizetype i = first; i < records.size(); ++i) {
        if (records[i].fields.value(0).trimmed().startsWith(QLatin1Char('#'))) {
            break;
        }
        rows.append(records[i]);
    }
    return rows;
}

// The entry a file without --columns is of.
const TrackerShape& recognise(const QList<csv::Record>& records) {
    for (const TrackerShape& entry : shape_table()) {
        if (entry.by_columns_option) {
            continue;
        }
        if (!entry.markers.isEmpty()) {
            if (find_marker(records, entry.markers) >= 0) {
                return entry;
            }
        } else if (entry.header_name.isEmpty() ||
                   column_of(records.first().fields, QStringList{entry.header_name}) >= 0) {
            return entry;
        }
    }
    return entry_of(ImportShape::Own);
}

// Yes or no as the trackers write it, in the languages of their exports.
std::optional<bool> truth(const QString& text) {
    // Compared as headers are (key): "Não" is "nao", "Sí" "si".
    static const QStringList kYes = {
        QStringLiteral("true"),       QStringLiteral("1"),         QStringLiteral("yes"),
        QStringLiteral("y"),          QStringLiteral("sim"),       QStringLiteral("si"),
        QStringLiteral("verdadeiro"), QStringLiteral("verdadero"), QStringLiteral("tak"),
        QStringLiteral("ja"),         QStringLiteral("wahr"),      QStringLiteral("oui"),
        QStringLiteral("vrai"),       QStringLiteral("да")};
    static const QStringList kNo = {
        QStringLiteral("false"), QStringLiteral("0"),    QStringLiteral("no"),
        QStringLiteral("n"),     QStringLiteral("nao"),  QStringLiteral("falso"),
        QStringLiteral("nie"),   QStringLiteral("nein"), QStringLiteral("falsch"),
        QStringLiteral("non"),   QStringLiteral("faux"), QStringLiteral("нет")};
    const QString t = key(text);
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
    if (text.isEmpty()) {
        return;
    }
    const std::optional<bool> flag = truth(text);
    if (!flag) {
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
    for (QChar c : t) {
        if (c != QLatin1Char('0') && c != QLatin1Char('.') && c != QLatin1Char(',')) {
            return true;
        }
    }
    return false;
}

// The headers of the columns not in read where some row holds something,
// each once, in the file's order; a column without a header is named by its
// number.
QStringList find_dropped(const QStringList& header, const QList<csv::Record>& rows,
                         const QList<int>& read) {
    QStringList dropped;
    qsizetype widest = header.size();
    for (const csv::Record& row : rows) {
        widest = std::max(widest, row.fields.size());
    }
    for (int c = 0; c < widest; ++c) {
        if (read.contains(c)) {
            continue;
        }
        const QString name = c < header.size() && !header[c].trimmed().isEmpty()
                                 ? header[c].trimmed()
                                 : QStringLiteral("column %1").arg(c + 1);
        if (dropped.contains(name)) {
            continue;
        }
        for (const csv::Record& row : rows) {
            if (holds_something(cell(row, c))) {
                dropped.append(name);
                break;
            }
        }
    }
    return dropped;
}

// "0 or 1", "0, 1 or 2".
QString or_list(const QStringList& items) {
    return items.size() <= 1 ? items.join(QString())
                             : items.mid(0, items.size() - 1).join(QStringLiteral(", ")) +
                                   QStringLiteral(" or ") + items.constLast();
}

// The units and the order of dates the settings section gives.
Result<void> read_settings(const TrackerShape& entry, const QList<csv::Record>& records,
                           ShapeTable& table) {
    if (entry.settings_marker.isEmpty()) {
        return success();
    }
    const qsizetype settings = find_marker(records, {entry.settings_marker});
    if (settings < 0 || settings + 2 >= records.size()) {
        return success();
    }
    const QStringList& header = records[settings + 1].fields;
    const csv::Record& values = records[settings + 2];
    const QString distance =
        cell(values, column_of(header, QStringList{entry.distance_code_column}));
    const QString fuel = cell(values, column_of(header, QStringList{entry.fuel_code_column}));
    const auto unknown = [&](const QString& column, const QString& code, const QStringList& codes) {
        return fail(QStringLiteral("line %1: the %2 %3 is no unit %4 writes (%5)")
                        .arg(values.line)
                        .arg(column, code, entry.name, or_list(codes)));
    };
    table.distance = entry.codes->distance_of(distance);
    if (!table.distance && !distance.isEmpty()) {
        return unknown(entry.distance_code_shown, distance, entry.codes->distance_words());
    }
    table.fuel = entry.codes->fuel_of(fuel);
    if (!table.fuel && !fuel.isEmpty()) {
        return unknown(entry.fuel_code_shown, fuel, entry.codes->fuel_words());
    }
    table.declared_order = order_of_date_pattern(
        cell(values, column_of(header, QStringList{entry.date_pattern_column})));
    return success();
}

// The columns of the shape in its header; -1 for those it lacks.
struct Columns {
    int date = -1;
    int odometer = -1;
    int fuel = -1;
    int partial = -1;
    int full = -1;
    int missed = -1;
    int cost = -1;
    int unit_price = -1;
};

// The units the header names, where the settings left them open.
void read_header_units(const TrackerShape& entry, const QStringList& header, const Columns& columns,
                       ShapeTable& table) {
    const auto header_of = [&](int column) {
        return column >= 0 ? key(header[column]) : QString();
    };
    if (entry.present_columns) {
        for (const auto& [name, unit] : entry.present_columns->distance) {
            if (!table.distance && column_of(header, QStringList{name}) >= 0) {
                table.distance = unit;
            }
        }
        for (const auto& [name, unit] : entry.present_columns->fuel) {
            if (!table.fuel && column_of(header, QStringList{name}) >= 0) {
                table.fuel = unit;
            }
        }
    }
    if (entry.read_column_names && (entry.names_units_only_with.isEmpty() ||
                                    column_of(header, entry.names_units_only_with) >= 0)) {
        if (!table.distance) {
            table.distance = entry.read_column_names->distance_of(header_of(columns.odometer));
        }
        if (!table.fuel) {
            table.fuel = entry.read_column_names->fuel_of(header_of(columns.fuel));
        }
    }
    if (entry.units_in_brackets) {
        if (!table.distance && columns.odometer >= 0) {
            table.distance = distance_in_brackets(header_of(columns.odometer));
        }
        if (!table.fuel && columns.fuel >= 0) {
            table.fuel = fuel_in_brackets(header_of(columns.fuel));
        }
    }
}

ShapeRow take_row(const TrackerShape& entry, const Columns& columns, const csv::Record& record) {
    ShapeRow row;
    row.line = record.line;
    row.date = cell(record, columns.date);
    row.odometer = cell(record, columns.odometer);
    row.fuel = cell(record, columns.fuel);
    // An empty flag cell is a full fill-up, after no missed one.
    const bool says_full = entry.partial.says_full;
    bool says = says_full;
    read_flag(cell(record, columns.partial), entry.partial.column.shown, says, row.problem);
    row.partial = says_full ? !says : says;
    if (const QString full_cell = cell(record, columns.full); !full_cell.isEmpty()) {
        bool full = true;
        read_flag(full_cell, entry.full.column.shown, full, row.problem);
        if (cell(record, columns.partial).isEmpty()) {
            row.partial = !full;
        } else if (full == row.partial && row.problem.isEmpty()) {
            row.problem = QStringLiteral("its %1 and %2 disagree")
                              .arg(entry.full.column.shown, entry.partial.column.shown);
        }
    }
    read_flag(cell(record, columns.missed), entry.missed.column.shown, row.missed, row.problem);
    row.cost = cell(record, columns.cost);
    row.unit_price = cell(record, columns.unit_price);
    return row;
}

// The currency a cost header names after an underscore ("cost_eur": EUR);
// empty for a header that names none.
QString currency_of_cost_header(const QString& header) {
    static const QRegularExpression named(QStringLiteral("^cost_([a-z]{3})$"));
    const QRegularExpressionMatch match = named.match(key(header));
    return match.hasMatch() ? match.captured(1).toUpper() : QString();
}

// The first header (one --columns can name: no comma in it) whose key holds
// one of the words, and none of the words of unless; empty when none does.
QString guess_column(const QStringList& header, const QStringList& words,
                     const QStringList& unless = {}) {
    for (const QString& word : words) {
        for (const QString& name : header) {
            const QString k = key(name);
            const bool excluded = std::any_of(unless.cbegin(), unless.cend(),
                                              [&](const QString& u) { return k.contains(u); });
            if (k.contains(word) && !excluded && !name.contains(QLatin1Char(','))) {
                return name.trimmed();
            }
        }
    }
    return QString();
}

// The refusal of a file of no shape the table knows: the header it has, and
// the --columns that would read it, with the columns its header names likely
// (a date, an odometer, a fuel amount, a full tank), COL where none is.
QString unknown_shape(const csv::Record& header_row, QChar separator, const QString& command) {
    const QStringList& header = header_row.fields;
    // Words of the headers of trackers and spreadsheets in the languages of
    // their exports; a fuel amount before the word "fuel", which also heads
    // a fuel type.
    const QStringList per_unit = {QStringLiteral("/"), QStringLiteral("price"),
                                  QStringLiteral("cost"), QStringLiteral("preis")};
    const QString date = guess_column(
        header, {QStringLiteral("date"), QStringLiteral("datum"), QStringLiteral("data"),
                 QStringLiteral("fecha"), QStringLiteral("day")});
    const QString odometer = guess_column(
        header,
        {QStringLiteral("odo"), QStringLiteral("mileage"), QStringLiteral("kilometerstand"),
         QStringLiteral("km"), QStringLiteral("miles")},
        per_unit + QStringList{QStringLiteral("trip"), QStringLiteral("strecke")});
    const QString fuel =
        guess_column(header,
                     {QStringLiteral("litre"), QStringLiteral("liter"), QStringLiteral("litro"),
                      QStringLiteral("gallon"), QStringLiteral("menge"), QStringLiteral("quantity"),
                      QStringLiteral("volume"), QStringLiteral("amount"), QStringLiteral("fuel")},
                     per_unit + QStringList{QStringLiteral("type"), QStringLiteral("sort"),
                                            QStringLiteral("art")});
    const QString full = guess_column(header, {QStringLiteral("full"), QStringLiteral("voll"),
                                               QStringLiteral("cheio"), QStringLiteral("lleno")});
    const QString partial = guess_column(header, {QStringLiteral("partial")});
    const auto named = [](const QString& column) {
        return column.isEmpty() ? QStringLiteral("COL") : column;
    };
    QString columns = QStringLiteral("date=%1,odometer=%2,fuel=%3")
                          .arg(named(date), named(odometer), named(fuel));
    if (!full.isEmpty()) {
        columns += QStringLiteral(",full=") + full;
    } else if (!partial.isEmpty()) {
        columns += QStringLiteral(",partial=") + partial;
    }
    return QStringLiteral(
               "line %1: the header row (%2) is of no shape import-fuel knows (this "
               "program's date, odometer and gallons, LubeLogger, Fuelly, Fuelio, "
               "Drivvo); name its columns with --columns, as in:\n  %3 --columns %4")
        .arg(header_row.line)
        .arg(header.join(separator), command, shell_word(columns));
}

// The numbers of the rows that a decimal mark is read in.
QList<NumberCell> number_cells(const QList<ShapeRow>& rows) {
    QList<NumberCell> cells;
    cells.reserve(rows.size() * 4);
    for (const ShapeRow& row : rows) {
        for (const QString* text : {&row.odometer, &row.fuel, &row.cost, &row.unit_price}) {
            cells.append({row.line, *text});
        }
    }
    return cells;
}

// The file read as a file of the entry's shape.
Result<ShapeTable> read_as(const TrackerShape& entry, const QList<csv::Record>& records,
                           QChar separator, const ShapeOptions& options) {
    ShapeTable table;
    table.shape = entry.shape;
    if (Result<void> settings = read_settings(entry, records, table); !settings) {
        return settings.failure();
    }
    qsizetype header_at = 0;
    QList<csv::Record> rows;
    if (entry.markers.isEmpty()) {
        rows = records.mid(1);
    } else {
        const qsizetype marker = find_marker(records, entry.markers);
        header_at = marker + 1;
        if (header_at >= records.size() ||
            records[header_at].fields.value(0).trimmed().startsWith(QLatin1Char('#'))) {
            return fail(QStringLiteral("line %1: the \"%2\" section has no header row")
                            .arg(records[marker].line)
                            .arg(entry.marker_shown));
        }
        rows = section(records, header_at + 1);
    }
    const QStringList& header = records[header_at].fields;
    const Columns columns{
        column_at(header, entry.date),        column_at(header, entry.odometer),
        column_at(header, entry.fuel),        column_at(header, entry.partial.column),
        column_at(header, entry.full.column), column_at(header, entry.missed.column),
        column_at(header, entry.cost),        column_at(header, entry.unit_price)};
    // The three columns every shape needs, and the yes-or-no columns
    // --columns names.
    QList<std::pair<int, const ColumnPlace*>> needed = {{columns.date, &entry.date},
                                                        {columns.odometer, &entry.odometer},
                                                        {columns.fuel, &entry.fuel}};
    if (entry.by_columns_option) {
        needed += {{columns.partial, &entry.partial.column}, {columns.full, &entry.full.column}};
    }
    QStringList missing;
    for (const auto& [column, place] : needed) {
        if (column < 0 && (!place->names.isEmpty() || !place->prefixes.isEmpty())) {
            missing.append(place->shown);
        }
    }
    if (!missing.isEmpty()) {
        if (entry.shape == ImportShape::Own) {
            return fail(unknown_shape(records[header_at], separator, options.command));
        }
        return fail(QStringLiteral("line %1: the header row has no %2 column (it needs %3)")
                        .arg(records[header_at].line)
                        .arg(missing.join(QStringLiteral(", ")), entry.needs));
    }
    read_header_units(entry, header, columns, table);
    if (columns.cost >= 0 && columns.cost < header.size()) {
        table.cost_currency = currency_of_cost_header(header[columns.cost]);
    }
    table.zero_cost_counts = entry.zero_cost_counts;
    table.dropped = find_dropped(header, rows,
                                 {columns.date, columns.odometer, columns.fuel, columns.partial,
                                  columns.full, columns.missed, columns.cost, columns.unit_price});
    table.rows.reserve(rows.size());
    for (const csv::Record& record : rows) {
        table.rows.append(take_row(entry, columns, record));
    }
    const Result<DecimalMark> mark =
        settle_decimal_mark(number_cells(table.rows), options.decimal, entry.groups_thousands);
    if (!mark) {
        return mark.failure();
    }
    table.decimal_comma = *mark == DecimalMark::Comma;
    return table;
}

}  // namespace

QString shell_word(const QString& word) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9./_=,-]+$"));
    if (plain.match(word).hasMatch()) {
        return word;
    }
    QString quoted = word;
    for (const QChar c :
         {QLatin1Char('\\'), QLatin1Char('"'), QLatin1Char('$'), QLatin1Char('`')}) {
        quoted.replace(c, QStringLiteral("\\") + c);
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString header_key(const QString& header) {
    return key(header);
}

QString shape_name(ImportShape shape) {
    return entry_of(shape).name;
}

Result<ColumnMap> column_map_from_option(const QString& text) {
    ColumnMap map;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        const QString name = part.left(equals).trimmed().toLower();
        const QString column = part.mid(equals + 1).trimmed();
        QString* target = name == QLatin1String("date")       ? &map.date
                          : name == QLatin1String("odometer") ? &map.odometer
                          : name == QLatin1String("fuel")     ? &map.fuel
                          : name == QLatin1String("full")     ? &map.full
                          : name == QLatin1String("partial")  ? &map.partial
                                                              : nullptr;
        if (equals < 0 || !target || column.isEmpty()) {
            return fail(QStringLiteral("--columns takes date=COLUMN,odometer=COLUMN,fuel=COLUMN "
                                       "and full=COLUMN or partial=COLUMN (\"%1\" is none of "
                                       "them)")
                            .arg(part));
        }
        *target = column;
    }
    if (map.date.isEmpty() || map.odometer.isEmpty() || map.fuel.isEmpty()) {
        return fail(QStringLiteral("--columns needs all of date=, odometer= and fuel="));
    }
    return map;
}

Result<ShapeTable> read_shape(const QString& text, const ShapeOptions& options) {
    const QChar separator = csv::detect_separator(text);
    const Result<QList<csv::Record>> parsed = csv::parse(text, separator);
    if (!parsed) {
        return parsed.failure();
    }
    const QList<csv::Record>& records = *parsed;
    if (records.isEmpty()) {
        return fail(QStringLiteral("The file is empty."));
    }
    if (options.columns) {
        return read_as(mapped_shape(*options.columns), records, separator, options);
    }
    return read_as(recognise(records), records, separator, options);
}

}  // namespace mantivo::cli
