#include "costs/cost_report.h"

#include <algorithm>

#include "costs/cost_figures.h"
#include "shell/vehicle_selection_logic.h"

namespace mantivo {

namespace {

// The columns between two texts of a line.
constexpr int kGap = 2;
// Where the figures' values start, after their captions.
constexpr int kValueColumn = 26;

// How many columns a text takes on paper, at most. A column is the body
// face's average character: small letters and digits take less, a capital
// letter or a dash up to half as much again more.
int columns_of(const QString& text) {
    int wide = 0;
    for (QChar c : text) {
        if (c.isUpper() || c == QChar(0x2014)) {
            ++wide;
        }
    }
    return int(text.size()) + (wide * 2 + 2) / 3;
}

// Prints texts at columns of one line, the printer's cursor following.
class Line {
public:
    explicit Line(ui::ReportPrinter& printer) : printer_(printer) {}
    // An empty text prints nothing: a blank cell leaves no trailing blanks.
    void at(int column, const QString& text) {
        if (text.isEmpty()) {
            return;
        }
        if (column > cursor_) {
            printer_.step(column - cursor_);
            cursor_ = column;
        }
        printer_.print(text);
        cursor_ += int(text.size());
    }
    ~Line() { printer_.new_line(); }

private:
    ui::ReportPrinter& printer_;
    int cursor_ = 0;
};

// A column of the month-by-month table: its heading and a month's figure.
struct TableColumn {
    QString heading;
    std::function<QString(const MonthCosts&)> cell;
    int width = 0;
};

void lay_out_month_table(ui::ReportPrinter& printer, const CostFigures& figures,
                         const QString& currency, const QLocale& locale) {
    const auto month_text = [](const MonthCosts& m) {
        return m.month.toString(QStringLiteral("yyyy-MM"));
    };
    QList<TableColumn> columns;
    for (CostCategory category : all_categories()) {
        if (!figures.costs.by_category.contains(category)) {
            continue;
        }
        columns.append(
            {category_name(category), [category, &currency, &locale](const MonthCosts& m) {
                 const auto it = m.by_category.find(category);
                 return it == m.by_category.end() ? QString()
                                                  : format_money(it->second, currency, locale);
             }});
    }
    columns.append({QStringLiteral("Total"), [&currency, &locale](const MonthCosts& m) {
                        return m.by_category.empty() ? QStringLiteral("—")
                                                     : format_money(m.total, currency, locale);
                    }});
    int month_width = columns_of(QStringLiteral("Month"));
    for (const MonthCosts& m : figures.months) {
        month_width = std::max(month_width, columns_of(month_text(m)));
    }
    for (TableColumn& column : columns) {
        column.width = columns_of(column.heading);
        for (const MonthCosts& m : figures.months) {
            column.width = std::max(column.width, columns_of(column.cell(m)));
        }
    }

    // As many columns as fit beside the month, then a further table for the
    // rest.
    for (qsizetype first = 0; first < columns.size();) {
        qsizetype end = first + 1;  // one column at least, however wide
        int used = month_width + kGap + columns[first].width;
        while (end < columns.size() && used + kGap + columns[end].width <= kCostReportColumns) {
            used += kGap + columns[end].width;
            ++end;
        }
        QList<int> starts;
        int at = month_width + kGap;
        for (qsizetype c = first; c < end; ++c) {
            starts.append(at);
            at += columns[c].width + kGap;
        }
        printer.new_line();
        {
            Line line(printer);
            line.at(0, QStringLiteral("Month"));
            for (qsizetype c = first; c < end; ++c) {
                line.at(starts[c - first], columns[c].heading);
            }
        }
        printer.print(QString(used, QLatin1Char('-')));
        printer.new_line();
        for (const MonthCosts& m : figures.months) {
            Line line(printer);
            line.at(0, month_text(m));
            for (qsizetype c = first; c < end; ++c) {
                line.at(starts[c - first], columns[c].cell(m));
            }
        }
        first = end;
    }
}

QString repeat_text(const FixedCost& cost) {
    if (cost.repeat_months <= 0) {
        return QStringLiteral("once");
    }
    return cost.repeat_months == 1 ? QStringLiteral("every month")
                                   : QStringLiteral("every %1 months").arg(cost.repeat_months);
}

void lay_out_fixed_costs(ui::ReportPrinter& printer, const QList<FixedCost>& fixed,
                         const QString& currency, const QLocale& locale) {
    printer.new_line();
    printer.print(QStringLiteral("Fixed costs"));
    printer.new_line();
    if (fixed.isEmpty()) {
        printer.print(QStringLiteral("None."));
        printer.new_line();
        return;
    }
    QList<FixedCost> sorted = fixed;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const FixedCost& a, const FixedCost& b) { return a.date < b.date; });
    // Category, amount, first day paid, repeat, last day: each column as
    // wide as its widest text. The note, the user's own words of any
    // length, goes under its cost, wrapping there when long.
    const QStringList headings = {QStringLiteral("Category"), QStringLiteral("Amount"),
                                  QStringLiteral("Paid"), QStringLiteral("Repeats"),
                                  QStringLiteral("Until")};
    QList<QStringList> rows;
    for (const FixedCost& cost : sorted) {
        const bool repeats = cost.repeat_months > 0 && cost.until;
        rows.append({category_name(cost.category), format_money(cost.amount, currency, locale),
                     cost.date.toString(Qt::ISODate), repeat_text(cost),
                     repeats ? cost.until->toString(Qt::ISODate) : QString(), cost.note});
    }
    QList<int> starts;
    int at = 0;
    for (int c = 0; c < int(headings.size()); ++c) {
        starts.append(at);
        int width = columns_of(headings[c]);
        for (const QStringList& row : rows) {
            width = std::max(width, columns_of(row[c]));
        }
        at += width + kGap;
    }
    {
        Line line(printer);
        for (int c = 0; c < int(headings.size()); ++c) {
            line.at(starts[c], headings[c]);
        }
    }
    for (const QStringList& row : rows) {
        {
            Line line(printer);
            for (int c = 0; c < int(headings.size()); ++c) {
                line.at(starts[c], row[c]);
            }
        }
        if (!row.last().isEmpty()) {
            Line line(printer);
            line.at(kGap, row.last());
        }
    }
}

}  // namespace

QString cost_report_title() {
    return QStringLiteral("Mantivo Cost Report");
}

void lay_out_cost_report(ui::ReportPrinter& printer, const CarInfo& car, const VehicleUnits& units,
                         const CostPeriod& period, const VehicleCostData& data,
                         const QLocale& locale) {
    const CostFigures figures = cost_figures(period, cost_inputs(data));
    printer.set_origin(8, 2);
    printer.set_font_size(12);
    printer.new_line();
    printer.print(QStringLiteral("Mantivo -- Cost Report: ") + vehicle_list_line(car));
    printer.new_line();
    printer.end_heading();
    printer.set_font_size(10);
    printer.new_line();
    for (const FigureLine& figure : cost_figure_lines(figures, units, data.currency, locale)) {
        Line line(printer);
        line.at(0, figure.caption + QLatin1Char(':'));
        line.at(kValueColumn, figure.value);
    }
    lay_out_month_table(printer, figures, data.currency, locale);
    lay_out_fixed_costs(printer, data.costs.fixed, data.currency, locale);
}

}  // namespace mantivo
