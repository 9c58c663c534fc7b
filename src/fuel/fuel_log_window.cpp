/*
 * Builds and runs the fuel log window: a grid of the log's entries with distance and fuel totals,
 * the economy graph, a date range with Refresh, and buttons to delete, print or go back. on_load
 * reads the log into SharedState through read_gas_view, fills the grid through show_listing and
 * draws the graph. Refresh checks the range, then redraws the graph and refills the grid for that
 * range. row_entries_ ties grid rows to log entries, so a deletion removes the entry behind the
 * clicked row. shown_log_ holds a digest of the log file that on_activate compares to reload the
 * window after an outside change.
 */
#include "fuel/fuel_log_window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "fuel/fuel_figures.h"
#include "fuel/fuel_graph_view.h"
#include "fuel/fuel_log_logic.h"
#include "fuel/fuel_report.h"
#include "store/app_context.h"
#include "store/input_checks.h"
#include "store/log.h"
#include "store/ole_date.h"
#include "store/store_change.h"
#include "store/store_files.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/message_box.h"
#include "ui/pictures.h"
#include "ui/printer.h"
#include "ui/program.h"
#include "ui/twips.h"
#include "units/unit_captions.h"

namespace mantivo {
namespace {
// The window size in twips. The graph's place, read after set_size_twips, sets the widths of the
// controls around it.
constexpr int kWindowWidthTwips = 11400;
constexpr int kWindowHeightTwips = 5700;
}  // namespace

FuelLogWindow::FuelLogWindow(AppContext& context, ui::FormRegistry& registry)
    : Form(context, registry, QStringLiteral("frmviewgas")) {
    setWindowTitle(QStringLiteral("Mantivo 2.0"));
    set_border(ui::Border::Fixed);
    set_close_on_deactivate(true);
    set_holds_vehicle(true);

    // The log and its totals, the range, the buttons.
    auto* log_frame =
        ui::make_frame(this, QStringLiteral("Frame1"), QStringLiteral("Fuel Usage Log"));
    grdfuel_ = new ui::Grid(log_frame);
    grdfuel_->setObjectName(QStringLiteral("grdfuel"));
    // A small face, so that the four columns fit left of the graph.
    QFont small = grdfuel_->font();
    // Arial comes first, with the grid's own family as the fallback where Arial is missing.
    small.setFamilies({QStringLiteral("Arial"), small.family()});
    small.setPointSizeF(ui::scaled_points(7.2));
    grdfuel_->setFont(small);
    // The headings use the default units here; on_load sets them again for the vehicle's units.
    grdfuel_->set_format(fuel_grid_format());
    lblmiles_ = ui::make_label(log_frame, QStringLiteral("lblmiles"), QString());
    lblgals_ = ui::make_label(log_frame, QStringLiteral("lblgals"), QString());
    lblchartavg_ = ui::make_label(log_frame, QStringLiteral("lblchartavg"), QString());
    auto* totals = new QHBoxLayout;
    totals->addWidget(
        ui::make_label(log_frame, QStringLiteral("Label3"), QStringLiteral("Totals:")));
    totals->addWidget(lblmiles_);
    totals->addWidget(lblgals_);
    totals->addWidget(lblchartavg_);
    totals->addStretch();
    auto* log_layout = new QVBoxLayout(log_frame);
    log_layout->setContentsMargins(6, 6, 6, 6);
    log_layout->addWidget(grdfuel_, 1);
    log_layout->addLayout(totals);

    auto* range_frame = ui::make_frame(this, QStringLiteral("Frame2"), QStringLiteral("Range"));
    txtlorange_ = ui::make_box(range_frame, QStringLiteral("txtlorange"), 8, 72);
    txthirange_ = ui::make_box(range_frame, QStringLiteral("txthirange"), 8, 72);
    auto* refresh =
        ui::make_button(range_frame, QStringLiteral("cmdrgraph"), QStringLiteral("Refresh"));
    // The two dates on one line, "Refresh" under them: the frame is as wide
    // as the room left of the graph.
    auto* range_layout = new QGridLayout(range_frame);
    range_layout->addWidget(txtlorange_, 0, 0);
    range_layout->addWidget(
        ui::make_label(range_frame, QStringLiteral("Label4"), QStringLiteral("to")), 0, 1);
    range_layout->addWidget(txthirange_, 0, 2);
    range_layout->addWidget(refresh, 1, 0, 1, 3, Qt::AlignLeft);
    // An empty, stretching fourth column keeps the two boxes at their own width at the left.
    range_layout->setColumnStretch(3, 1);

    auto* remove =
        ui::make_button(this, QStringLiteral("Command3"), QStringLiteral("Delete Entry"));
    auto* print =
        ui::make_button(this, QStringLiteral("Command1"), QStringLiteral("Print Fuel Usage Log"));
    auto* back =
        ui::make_button(this, QStringLiteral("Command2"), QStringLiteral("Return to Main Screen"));
    auto* image = ui::make_label(this, QStringLiteral("Image1"), QString());
    image->setPixmap(ui::style_picture(style(), QStyle::SP_FileDialogInfoView, 32));
    auto* buttons = new QGridLayout;
    buttons->addWidget(remove, 0, 0);
    buttons->addWidget(print, 0, 1);
    buttons->addWidget(back, 1, 0, 1, 2);
    // The picture spans both button rows at the right.
    buttons->addWidget(image, 0, 2, 2, 1);

    // The graph stands at its place in twips, and the controls around it: the
    // log and the range to its left, the buttons below it.
    set_size_twips(kWindowWidthTwips, kWindowHeightTwips);
    graph_ = new GasGraphView(this);
    // The graph's place is read right after the view is created; the caption and the left frames
    // below are sized from it.
    const QRect graph_place = graph_->geometry();
    // The scale's caption above the graph, over its labels, for a vehicle
    // whose economy figure is not MPG (the graph of MPG has none).
    lblgraphunit_ = ui::make_label(this, QStringLiteral("lblgraphunit"), QString());
    QFont caption_font = lblgraphunit_->font();
    caption_font.setFamilies({QStringLiteral("Arial"), caption_font.family()});
    caption_font.setPointSizeF(ui::scaled_points(7.2));
    caption_font.setBold(true);
    lblgraphunit_->setFont(caption_font);
    // The caption fills the strip from the window's top down to the graph's top edge. It is bottom
    // aligned so it sits just above the graph.
    lblgraphunit_->setGeometry(graph_place.left(), 0, graph_place.width(), graph_place.top());
    lblgraphunit_->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    lblgraphunit_->hide();
    constexpr int kGap = 6;
    // Each left frame is as wide as the room left of the graph, less the outer margin and the gap
    // between the two columns.
    log_frame->setFixedWidth(graph_place.left() - 2 * kGap);
    range_frame->setFixedWidth(graph_place.left() - 2 * kGap);
    auto* left = new QVBoxLayout;
    left->addWidget(log_frame, 1);
    left->addWidget(range_frame);
    auto* right = new QVBoxLayout;
    // This spacing puts the buttons just below the graph's bottom edge.
    right->addSpacing(graph_place.bottom() + 1);
    right->addLayout(buttons);
    right->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kGap, kGap, kGap, kGap);
    layout->setSpacing(kGap);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    set_default_button(back);
    // The range boxes are checked by range_Validate through the form's check hook, which also
    // rewrites the box text in its checked form.
    set_check(txtlorange_, [this] { return range_Validate(txtlorange_); });
    set_check(txthirange_, [this] { return range_Validate(txthirange_); });
    // A row click sets the flag Command3_Click requires before it will delete. Reloads and
    // deletions clear it.
    connect(grdfuel_, &ui::Grid::row_clicked, this,
            [this](int) { this->context().state.gas_row_clicked = true; });
    connect(refresh, &QPushButton::clicked, this, &FuelLogWindow::cmdrgraph_Click);
    connect(remove, &QPushButton::clicked, this, &FuelLogWindow::Command3_Click);
    connect(print, &QPushButton::clicked, this, &FuelLogWindow::Command1_Click);
    connect(back, &QPushButton::clicked, this, [this] { unload(); });
}

const GasGraph& FuelLogWindow::graph() const {
    return graph_->graph();
}

void FuelLogWindow::on_activate() {
    const QStringList names{fuel_log_file_name(context().state.car_file)};
    // The digest of the log file taken at load is compared each time the window is activated
    // again. Any change to the file makes the window drop the selection and load the log again.
    if (files_digest(context().dir.data_dir(), names) != shown_log_) {
        qCInfo(lcMantivo) << "Fuel log window: the fuel log changed; it is shown again.";
        context().state.gas_row_clicked = false;
        on_load();
    }
}

void FuelLogWindow::on_load() {
    SharedState& state = context().state;
    // The digest is taken before the checks below. Even a failed load records the file as shown,
    // so on_activate reloads only after the file changes again.
    shown_log_ = files_digest(context().dir.data_dir(), {fuel_log_file_name(state.car_file)});
    // A fresh load marks the graph as covering the whole log. Refresh and on_deactivate clear the
    // mark and keep a range instead.
    state.graph_whole_log = true;
    grdfuel_->set_format(fuel_grid_format(state.units));
    const QString graph_caption = unit_captions(state.units).graph_caption;
    lblgraphunit_->setText(graph_caption);
    lblgraphunit_->setVisible(!graph_caption.isEmpty());
    if (!state.units_known) {
        // Figures in units the vehicle may not keep are never shown.
        qCWarning(lcMantivo) << "Fuel log window: the units of" << state.car_name
                             << "are unknown; the log is not shown.";
        // With the count at zero, Refresh does nothing.
        state.gas_view_count = 0;
        ui::MessageBoxes::error(this, units_unknown_message());
        return;
    }
    QString error;
    if (!read_gas_view(state, context().dir, error)) {
        qCWarning(lcMantivo) << "Fuel log window: reading the fuel log failed:" << error;
        ui::MessageBoxes::error(this, gas_file_failure_message());
        return;
    }
    const int n = state.gas_view_count;
    show_listing(list_fuel_log(state.gas_view, n, state.units));
    // The boxes show entry 2 to entry N (or entry 1 twice), while the graph spans entry 1 to N.
    // For example, with three entries the low box shows entry 2's date but the graph starts at
    // entry 1's date.
    txtlorange_->setText(first_range_date(state.gas_view, n));
    txthirange_->setText(last_range_date(state.gas_view, n));
    if (n >= 1) {
        draw_graph(ole_to_date(state.gas_view[1].date), ole_to_date(state.gas_view[n].date));
    } else {
        // An empty log has no entry 1, so invalid dates are passed instead.
        draw_graph(QDate(), QDate());
    }
}

void FuelLogWindow::on_deactivate() {
    // The range is kept for the graph of the next opening.
    SharedState& state = context().state;
    state.graph_whole_log = false;
    // The low box is kept as its text, unchecked. The high box is kept only when it parses as a
    // date; otherwise the earlier graph_range_hi stays.
    state.graph_range_lo = txtlorange_->text();
    const DateFieldResult hi = check_date_field(txthirange_->text(), context().clock->today());
    if (hi.ok) {
        state.graph_range_hi = date_to_ole(hi.date);
    }
}

void FuelLogWindow::show_listing(const FuelLogListing& listing) {
    grdfuel_->set_format(fuel_grid_format(context().state.units));
    row_entries_.clear();
    // row_entries_ is rebuilt in step with the grid rows, so grid row r (counted from 1) maps to
    // row_entries_[r-1].
    QList<QStringList> cells;
    cells.reserve(listing.rows.size());
    for (const auto& row : listing.rows) {
        row_entries_.append(row.entry);
        cells.append(row.cells);
    }
    grdfuel_->set_data_rows(cells);
    // The room left of the graph is narrow: each column takes what its
    // heading and its cells need, so that all four show whole.
    grdfuel_->fit_columns_to_contents();
    lblgals_->setText(listing.gallons_text);
    lblmiles_->setText(listing.miles_text);
}

void FuelLogWindow::update_log(int glogcnt, QDate lorange, QDate hirange) {
    const SharedState& state = context().state;
    // The count is capped at gas_view_count, so a larger glogcnt never reads past the loaded
    // entries.
    show_listing(mantivo::update_log(state.gas_view, qMin(glogcnt, state.gas_view_count), lorange,
                                     hirange, state.units));
}

void FuelLogWindow::draw_graph(QDate start, QDate end) {
    SharedState& state = context().state;
    // The graph is computed from all loaded entries for the given dates, and it is passed to
    // keep_graph before any labels are carried over.
    GasGraph drawing = Gas_Graph(state.gas_view, state.gas_view_count, start, end, state.units);
    keep_graph(state, drawing);
    if (drawing.insufficient) {
        // Nothing is drawn; the labels keep what they showed.
        drawing.scale_texts = graph_->graph().scale_texts;
        drawing.time_texts = graph_->graph().time_texts;
    }
    // The average label is set from every drawing, including an insufficient one.
    lblchartavg_->setText(drawing.average_text);
    graph_->set_graph(drawing);
}

bool FuelLogWindow::range_Validate(QLineEdit* box) {
    const DateFieldResult result = check_date_field(box->text(), context().clock->today());
    if (!result.ok) {
        return refuse(box, invalid_date_message());
    }
    // On success the box gets the result's text, so the date reads the same way whatever the user
    // typed.
    box->setText(result.text);
    return true;
}

QDate FuelLogWindow::range_date(QLineEdit* box) {
    // The box is checked first, and the user is told on refusal. Its rewritten text is then parsed
    // again for the date.
    return range_Validate(box) ? check_date_field(box->text(), context().clock->today()).date
                               : QDate();
}

bool FuelLogWindow::read_range(QDate& lo, QDate& hi) {
    // The low box is checked before the high one. A refused low date stops here, so at most one
    // refusal is shown.
    lo = range_date(txtlorange_);
    if (!lo.isValid()) {
        return false;
    }
    hi = range_date(txthirange_);
    return hi.isValid();
}

void FuelLogWindow::cmdrgraph_Click() {
    SharedState& state = context().state;
    const int n = state.gas_view_count;
    // With one entry or none there is no range to narrow, so Refresh does nothing.
    if (n <= 1) {
        return;
    }
    QDate lo;
    QDate hi;
    if (!read_range(lo, hi)) {
        return;
    }
    const RangeCheck check = check_refresh_range(state.gas_view, n, lo, hi);
    if (!check.message.isEmpty()) {
        // The focus goes back to the box the check names: the low box for first-date errors, the
        // high box for second-date errors.
        refuse(check.first_box ? txtlorange_ : txthirange_, check.message);
        return;
    }
    // Every later paint shows this range, until the window closes.
    state.graph_whole_log = false;
    // The low date is kept as box text and the high one as a date_to_ole value, the same forms
    // on_deactivate stores.
    state.graph_range_lo = txtlorange_->text();
    state.graph_range_hi = date_to_ole(hi);
    draw_graph(lo, hi);
    // The grid is refilled for the same range, so it lists exactly the entries the graph covers.
    update_log(n, lo, hi);
}

void FuelLogWindow::Command3_Click() {
    SharedState& state = context().state;
    const int row = grdfuel_->current_row();
    // A deletion needs a row clicked since the last load and a current row among the listed rows;
    // current_row counts from 1.
    if (!state.gas_row_clicked || row < 1 || row > row_entries_.size()) {
        ui::MessageBoxes::warning(this, no_entry_selected_message());
        return;
    }
    const int entry = row_entries_[row - 1];
    // Entry 1, the lowest mileage, is refused. After a Refresh the first grid row may hold another
    // entry, so the test is on the entry number, not the row.
    if (entry == 1) {
        ui::MessageBoxes::warning(this, first_record_message());
        return;
    }
    if (!ui::MessageBoxes::ask_yes_no(this, delete_question())) {
        return;
    }
    QString error;
    bool stale = false;
    // stale separates a log that changed since it was loaded from a failure to save.
    if (!delete_gas_entry(state, context().dir, entry, error, &stale)) {
        qCWarning(lcMantivo) << "Fuel log window: deleting entry" << entry << "failed:" << error;
        if (stale) {
            // The log as it is now, for the user to choose again.
            ui::MessageBoxes::warning(this, records_changed_message());
            state.gas_row_clicked = false;
            // The reload refreshes the digest, the grid and row_entries_, so the next choice is
            // made on the log as it now stands.
            on_load();
            return;
        }
        ui::MessageBoxes::error(
            this, is_busy_failure(error) ? error : fuel_log_rewrite_failure_message());
        return;
    }
    ui::MessageBoxes::warning(this, deletion_completed_message());
    // After a deletion the program ends rather than refreshing the window.
    ui::end_program();
}

void FuelLogWindow::Command1_Click() {
    if (!ui::MessageBoxes::ask_ok_cancel(
            this, QStringLiteral("Make sure printer is ready to print, then press OK"))) {
        return;
    }
    QDate lo;
    QDate hi;
    // The range is read after the printer prompt, so a refused date box stops the print even after
    // OK.
    if (!read_range(lo, hi)) {
        return;
    }
    const SharedState& state = context().state;
    const QDate today = context().clock->today();
    const Result<ui::PrintOutcome> outcome =
        ui::print_report(this, fuel_report_title(), today, [&](ui::ReportPrinter& printer) {
            // The report covers all loaded entries with the range now in the boxes, which may
            // differ from the range last refreshed, and with state.graph_mpg as SharedState holds
            // it.
            lay_out_fuel_report(printer, state.gas_view, state.gas_view_count, lo, hi,
                                state.graph_mpg, today, state.units);
        });
    if (!outcome) {
        qCWarning(lcMantivo) << "Fuel usage report failed:" << outcome.error();
        ui::MessageBoxes::error(this, fuel_report_failure_message());
    }
}

}  // namespace mantivo
