/*
 * Reads the records a tracker's CSV export holds besides fill-ups, maintenance and fixed costs,
 * plus the notes on its fill-ups, into one RecordTable. read_records parses the text, recognises
 * the shape by section markers or by the names in the first record's header, and hands each
 * section to read_fuel_notes, read_table or read_fuelio_costs. All three append into the same
 * table: records, fuel notes, dropped column names and left-out lines. Columns are found by
 * matching header_key of each header cell against lists of names. At the end each cost cell is
 * split into a currency and a bare number, and one decimal mark is settled over all costs and
 * odometers; if that fails, the whole read fails.
 */
#include "cli/import/records.h"

#include <QRegularExpression>
#include <algorithm>

#include "cli/csv.h"
#include "cli/import/shapes.h"

namespace mantivo::cli {
namespace {

// A column of -1 or past the record's end reads as an empty string, so a column the header lacks
// is blank on every row.
QString cell(const csv::Record& record, int column) {
    return column >= 0 && column < record.fields.size() ? record.fields[column].trimmed()
                                                        : QString();
}

// The first column whose header key is one of the names, else whose key
// begins with one of the prefixes; -1 when none is.
int column_of(const QStringList& header, const QStringList& names,
              const QStringList& prefixes = {}) {
    // Exact names are tried before any prefix, and the order of the name list decides: a name
    // earlier in the list wins even if a later name sits in an earlier column.
    for (const QString& name : names) {
        for (int i = 0; i < header.size(); ++i) {
            if (header_key(header[i]) == name) {
                return i;
            }
        }
    }
    for (const QString& prefix : prefixes) {
        for (int i = 0; i < header.size(); ++i) {
            if (header_key(header[i]).startsWith(prefix)) {
                return i;
            }
        }
    }
    return -1;
}

// The section marker of a record ("## Costs" is "##costs"), empty for a row.
QString marker_of(const csv::Record& record) {
    // A record with no fields gives an empty first cell and so no marker.
    QString first = header_key(record.fields.value(0));
    first.remove(QLatin1Char(' '));
    return first.startsWith(QLatin1Char('#')) ? first : QString();
}

// The header and rows of the section after the marker, up to the next one.
struct Section {
    bool found = false;
    QStringList header;
    QList<csv::Record> rows;
};
Section section_of(const QList<csv::Record>& records, const QStringList& markers) {
    Section section;
    qsizetype i = 0;
    // The first record whose marker is one of those given starts the section.
    while (i < records.size() && !markers.contains(marker_of(records[i]))) {
        ++i;
    }
    // No matching marker, or a marker on the last record, leaves found false.
    if (i + 1 >= records.size()) {
        return section;
    }
    // found is true even when the next record is another marker; the section then has no header
    // and no rows.
    section.found = true;
    if (!marker_of(records[i + 1]).isEmpty()) {
        return section;
    }
    section.header = records[i + 1].fields;
    // Rows run until the next marker record or the end of the file.
    for (qsizetype r = i + 2; r < records.size() && marker_of(records[r]).isEmpty(); ++r) {
        section.rows.append(records[r]);
    }
    return section;
}

bool holds_any(const QString& key, const QStringList& words) {
    return std::any_of(words.cbegin(), words.cend(),
                       [&](const QString& word) { return key.contains(word); });
}

// The names of the columns the trackers head a note with.
const QStringList kNoteNames = {
    "notes", "note",    "notes (optional)", "observacao",    "observacoes", "nota",    "notas",
    "notiz", "notizen", "observacion",      "observaciones", "commentaire", "remarque"};

// The fill-ups' notes of a fuel table.
void read_fuel_notes(const QStringList& header, const QList<csv::Record>& rows,
                     RecordTable& table) {
    // Set before the note column is looked for, so a fuel table without a notes column still
    // counts as having fill-ups.
    table.has_fill_ups = true;
    const int column = column_of(header, kNoteNames);
    if (column < 0) {
        return;
    }
    table.fuel_note_header = header[column].trimmed();
    for (const csv::Record& row : rows) {
        if (const QString note = cell(row, column); !note.isEmpty()) {
            // Notes are keyed by the row's line in the CSV; rows with an empty note add nothing.
            table.fuel_notes.insert(row.line, note);
        }
    }
}

// The columns of the header not read, where a row holds something in them.
void note_dropped(const QStringList& header, const QList<csv::Record>& rows, const QList<int>& read,
                  RecordTable& table) {
    // A column is listed once across all tables, and only when some row holds something other than
    // blank or "0"; the -1 of a column not found never equals c.
    for (int c = 0; c < header.size(); ++c) {
        const QString name = header[c].trimmed();
        if (read.contains(c) || name.isEmpty() || table.dropped.contains(name)) {
            continue;
        }
        const bool used = std::any_of(rows.cbegin(), rows.cend(), [&](const csv::Record& row) {
            const QString text = cell(row, c);
            return !text.isEmpty() && text != QLatin1String("0");
        });
        if (used) {
            table.dropped.append(name);
        }
    }
}

// The records of a table whose columns are found by these names.
struct RecordColumns {
    QStringList date;
    QStringList odometer;
    QStringList odometer_prefixes;
    QStringList title;
    QStringList cost;
    QStringList kind;  // a column naming the kind of cost (Drivvo's type)
};

void read_table(const QStringList& header, const QList<csv::Record>& rows,
                const RecordColumns& names, RecordKind kind, RecordTable& table) {
    const int date = column_of(header, names.date);
    const int odometer = column_of(header, names.odometer, names.odometer_prefixes);
    const int title = column_of(header, names.title);
    const int cost = column_of(header, names.cost);
    const int note = column_of(header, kNoteNames);
    const int type = column_of(header, names.kind);
    note_dropped(header, rows, {date, odometer, title, cost, note, type}, table);
    for (const csv::Record& row : rows) {
        FileRecord record;
        record.line = row.line;
        record.kind = kind;
        record.date = cell(row, date);
        // Only maintenance keeps an odometer; a fixed cost gets none even when the column exists.
        record.odometer = kind == RecordKind::Maintenance ? cell(row, odometer) : QString();
        record.title = cell(row, title);
        // The kind column joins the title: an empty title takes the kind, a different one is
        // prefixed, e.g. kind "Service" and title "Oil" give "Service: Oil", and a kind equal to
        // the title adds nothing.
        const QString kind_words = cell(row, type);
        if (record.title.isEmpty()) {
            record.title = kind_words;
        } else if (!kind_words.isEmpty() && kind_words != record.title) {
            record.title = kind_words + QStringLiteral(": ") + record.title;
        }
        record.note = cell(row, note);
        record.cost = cell(row, cost);
        // The category is worked out from the joined title for every record, maintenance included.
        record.category = fixed_category_of(record.title);
        // A row with no date, title or cost is skipped; a note or odometer alone makes no record.
        if (record.date.isEmpty() && record.title.isEmpty() && record.cost.isEmpty()) {
            continue;
        }
        table.records.append(record);
    }
}

// Fuelio's "## Costs", each cost's kind from "## CostCategories".
void read_fuelio_costs(const QList<csv::Record>& records, RecordTable& table) {
    // Without a categories section the header is empty, both columns are -1, and every type id
    // maps to an empty name.
    const Section categories = section_of(records, {"##costcategories"});
    QMap<QString, QString> names;
    const int id = column_of(categories.header, {"costtypeid"});
    const int name = column_of(categories.header, {"name"});
    for (const csv::Record& row : categories.rows) {
        names.insert(cell(row, id), cell(row, name));
    }
    const Section costs = section_of(records, {"##costs"});
    const QStringList& header = costs.header;
    const int title = column_of(header, {"costtitle"});
    const int date = column_of(header, {"date", "data"});
    const int odo = column_of(header, {"odo"}, {"odo"});
    const int type = column_of(header, {"costtypeid"});
    const int note = column_of(header, {"notes"});
    const int cost = column_of(header, {"cost"});
    const int repeat = column_of(header, {"repeatmonths"});
    const int income = column_of(header, {"isincome"});
    const int templ = column_of(header, {"istemplate"});
    // Fuelio's bookkeeping columns (flag, idR, read, guid...) and its
    // reminders are no cost's: only the columns of a cost are named.
    const int remind_odo = column_of(header, {"remindodo"});
    const int repeat_odo = column_of(header, {"repeatodo"});
    // Reminder columns are listed as a single dropped entry when any row has a nonzero remind or
    // repeat distance.
    if (std::any_of(costs.rows.cbegin(), costs.rows.cend(), [&](const csv::Record& row) {
            const QString odo = cell(row, remind_odo);
            const QString every = cell(row, repeat_odo);
            return (!odo.isEmpty() && odo != QLatin1String("0")) ||
                   (!every.isEmpty() && every != QLatin1String("0"));
        })) {
        table.dropped.append(QStringLiteral("RemindOdo/RepeatOdo (reminders by distance)"));
    }
    for (const csv::Record& row : costs.rows) {
        // Incomes and templates are not records; each is listed in left_out by its line, an income
        // checked before a template.
        if (cell(row, income) == QLatin1String("1")) {
            table.left_out.append(
                QStringLiteral("line %1: an income (Fuelio's isIncome), no cost").arg(row.line));
            continue;
        }
        if (cell(row, templ) == QLatin1String("1")) {
            table.left_out.append(
                QStringLiteral("line %1: a template (Fuelio's isTemplate), no cost paid")
                    .arg(row.line));
            continue;
        }
        FileRecord record;
        record.line = row.line;
        record.date = cell(row, date);
        record.title = cell(row, title);
        record.note = cell(row, note);
        record.cost = cell(row, cost);
        // An unknown type id gives an empty category, which names no maintenance, so the row
        // becomes a fixed cost.
        const QString category = names.value(cell(row, type));
        if (names_maintenance(category)) {
            record.kind = RecordKind::Maintenance;
            record.odometer = cell(row, odo);
        } else {
            record.kind = RecordKind::Fixed;
            // Category name and title are matched together, so a category named for insurance
            // places the cost there whatever its title says.
            record.category = fixed_category_of(category + QLatin1Char(' ') + record.title);
            // An unreadable or negative repeat becomes 0.
            record.repeat_months = std::max(0, cell(row, repeat).toInt());
            if (!category.isEmpty() && record.title.isEmpty()) {
                record.title = category;
            }
        }
        table.records.append(record);
    }
}

// A cost cell as a number: its currency sign or code and blanks left out.
QString bare_number(const QString& cost) {
    // Keeps digits, commas, points and minus signs, e.g. "R$ 1.234,50" gives "1.234,50"; which
    // mark is decimal is settled later over all cells.
    QString out;
    for (const QChar c : cost) {
        if (c.isDigit() || c == QLatin1Char(',') || c == QLatin1Char('.') ||
            c == QLatin1Char('-')) {
            out += c;
        }
    }
    return out;
}

// The currency a cost cell names by its sign or ISO code; empty for none
// and for "$" alone, the sign of many currencies.
QString currency_named(const QString& cost) {
    // Signs are checked in list order before any code; "R$" is matched as Brazilian real, while a
    // lone "$" matches nothing here.
    static const QList<std::pair<QString, QString>> signs = {
        {QStringLiteral("R$"), QStringLiteral("BRL")},
        {QStringLiteral("€"), QStringLiteral("EUR")},
        {QStringLiteral("£"), QStringLiteral("GBP")},
        {QStringLiteral("¥"), QStringLiteral("JPY")},
        {QStringLiteral("₹"), QStringLiteral("INR")},
        {QStringLiteral("zł"), QStringLiteral("PLN")}};
    for (const auto& [sign, code] : signs) {
        if (cost.contains(sign)) {
            return code;
        }
    }
    // The first three capital letters standing as a word are taken as the code, e.g. "41.50 EUR"
    // gives "EUR".
    static const QRegularExpression iso(QStringLiteral("\\b([A-Z]{3})\\b"));
    const QRegularExpressionMatch match = iso.match(cost);
    return match.hasMatch() ? match.captured(1) : QString();
}

const QStringList kDate = {"date", "data", "fecha", "datum"};
const QStringList kCost = {"cost",        "total cost",  "total",   "valor total",  "valor",
                           "costo total", "coste total", "importe", "gesamtkosten", "kosten",
                           "betrag",      "price",       "preco",   "precio",       "preis"};
const QStringList kTitle = {"description", "title",     "titulo",      "services",    "service",
                            "name",        "descricao", "descripcion", "beschreibung"};
const QStringList kDrivvoOdometer = {"odometer", "odometro", "kilometerstand", "km-stand"};

}  // namespace

CostCategory fixed_category_of(const QString& words) {
    // The words are normalised, then categories are tried in table order and the first whose word
    // is contained wins, e.g. "Insurance tax" is Insurance because Insurance comes before Tax.
    const QString k = header_key(words);
    const QList<std::pair<CostCategory, QStringList>> table = {
        {CostCategory::Insurance, {"insurance", "seguro", "versicherung", "assurance"}},
        {CostCategory::Registration,
         {"registration", "licenciamento", "registro", "zulassung", "immatriculation", "dmv",
          "licence", "license", "vignette", "carte grise"}},
        {CostCategory::Tax, {"tax", "imposto", "ipva", "impuesto", "steuer", "taxe"}},
        {CostCategory::Loan,
         {"loan", "financiamento", "prestamo", "kredit", "credit", "leasing", "finance"}},
        {CostCategory::ParkingTolls,
         {"parking", "estacionamento", "aparcamiento", "parken", "parkgebuhr", "toll", "pedagio",
          "peaje", "maut", "peage"}},
    };
    for (const auto& [category, names] : table) {
        if (holds_any(k, names)) {
            return category;
        }
    }
    return CostCategory::Other;
}

bool names_maintenance(const QString& words) {
    // Substring matching lets a stem cover its forms, e.g. "servic" matches both "service" and
    // "servicing".
    return holds_any(header_key(words), {"servic", "maint", "repair", "tuning", "tyre", "tire",
                                         "oil", "servi", "manuten", "manten", "revis", "wartung",
                                         "reparat", "inspect", "entretien", "reifen", "upgrade"});
}

Result<RecordTable> read_records(const QString& text, DecimalMark given) {
    // The separator is detected from the text itself before parsing.
    const Result<QList<csv::Record>> parsed = csv::parse(text, csv::detect_separator(text));
    if (!parsed) {
        return parsed.failure();
    }
    const QList<csv::Record>& records = *parsed;
    RecordTable table;
    // An empty file gives an empty table with has_fill_ups false.
    if (records.isEmpty()) {
        return table;
    }
    const auto has_marker = [&](const QStringList& markers) {
        return std::any_of(records.cbegin(), records.cend(),
                           [&](const csv::Record& r) { return markers.contains(marker_of(r)); });
    };
    const QStringList& first = records.first().fields;
    // The "##log" shape is tested first; has_fill_ups is then reset from the section's rows, so a
    // log section with no rows counts as none.
    if (has_marker({"##log"})) {
        const Section log = section_of(records, {"##log"});
        read_fuel_notes(log.header, log.rows, table);
        table.has_fill_ups = !log.rows.isEmpty();
        read_fuelio_costs(records, table);
    } else if (has_marker({"##refuelling", "#reabastecimiento", "##reabastecimiento"})) {
        const Section fuel =
            section_of(records, {"##refuelling", "#reabastecimiento", "##reabastecimiento"});
        read_fuel_notes(fuel.header, fuel.rows, table);
        const RecordColumns service{kDate,
                                    {},
                                    kDrivvoOdometer,
                                    {"title", "titulo", "descricao", "description"},
                                    kCost,
                                    {"service type", "type of service", "tipo de servico",
                                     "tipo de servicio", "serviceart", "service"}};
        const Section services = section_of(records, {"##service", "##servico", "##servicio"});
        read_table(services.header, services.rows, service, RecordKind::Maintenance, table);
        RecordColumns expense = service;
        expense.kind = {"expense type",  "type of expense", "tipo de despesa",
                        "tipo de gasto", "ausgabenart",     "expense"};
        const Section expenses = section_of(records, {"##expense", "##despesa", "##gasto"});
        read_table(expenses.header, expenses.rows, expense, RecordKind::Fixed, table);
    } else if (column_of(first, {"fuelconsumed", "fuelup_date"}) >= 0) {
        read_fuel_notes(first, records.mid(1), table);
    } else if (column_of(first, {"service_date"}) >= 0) {
        read_table(first, records.mid(1), {{"service_date"}, {"odometer"}, {}, kTitle, kCost, {}},
                   RecordKind::Maintenance, table);
    } else if (column_of(first, {"description"}) >= 0 && column_of(first, {"cost"}) >= 0 &&
               column_of(first, {"date"}) >= 0) {
        // LubeLogger's records: with an odometer a service, repair or
        // upgrade; without one a tax.
        const bool maintenance = column_of(first, {"odometer"}) >= 0;
        read_table(first, records.mid(1), {kDate, {"odometer"}, {}, kTitle, kCost, {}},
                   maintenance ? RecordKind::Maintenance : RecordKind::Fixed, table);
        if (!maintenance) {
            for (FileRecord& record : table.records) {
                if (record.category == CostCategory::Other) {
                    record.category = CostCategory::Tax;
                }
            }
        }
    } else {
        // Nothing of this shape is read as a record; its fill-ups are read elsewhere.
        table.has_fill_ups = true;  // this program's own, or a shape --columns names
    }
    // Each record contributes its cost and odometer, so one decimal mark has to fit all of them.
    QList<NumberCell> cells;
    for (FileRecord& record : table.records) {
        record.cost_currency = currency_named(record.cost);
        record.cost = bare_number(record.cost);
        cells.append({record.line, record.cost});
        cells.append({record.line, record.odometer});
    }
    const Result<DecimalMark> mark = settle_decimal_mark(cells, given, true);
    if (!mark) {
        return mark.failure();
    }
    table.decimal_comma = *mark == DecimalMark::Comma;
    return table;
}

}  // namespace mantivo::cli
