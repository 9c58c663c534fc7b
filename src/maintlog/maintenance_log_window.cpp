/*
 * Drives the maintenance log window. on_load reads the log through load_maint_log into the shared
 * state, fills the grid and keeps a digest of the log file, and on_activate loads again when that
 * digest has changed. row_positions_ maps each grid data row, counted from 1, to the position in
 * state.maint_log that it shows. Every path that fills, refills or trims the grid keeps this list
 * in step, and Command3_Click relies on it to delete the right entry. The range boxes feed
 * update_maint, Refresh and Print, and a show refills the grid once after an add when
 * add_from_viewer is set.
 */
#include "maintlog/maintenance_log_window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "maintlog/maint_log_logic.h"
#include "maintlog/maint_report.h"
#include "nav/routes.h"
#include "store/app_context.h"
#include "store/input_checks.h"
#include "store/log.h"
#include "store/maint_log_file.h"
#include "store/store_change.h"
#include "store/store_files.h"
#include "store/values.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/message_box.h"
#include "ui/printer.h"
#include "ui/twips.h"
#include "units/unit_captions.h"

namespace mantivo {
namespace {

const QString kPdfTitle = QStringLiteral("Mantivo Maintenance Log");

// Both range boxes share this look: a small font that prefers Arial and falls back to the box's
// own family.
QLineEdit* range_box(QWidget* parent, const QString& name) {
    QLineEdit* box = ui::make_box(parent, name, 8, 64);
    QFont small = box->font();
    small.setFamilies({QStringLiteral("Arial"), small.family()});
    small.setPointSizeF(ui::scaled_points(7.2));
    box->setFont(small);
    return box;
}

// A log entry's cells: date, mileage, text.
QStringList row_cells(const MaintEntry& entry) {
    // The mileage is shown plain here, unlike the padded form that report_number gives the printed
    // report.
    return {entry_date_text(entry), QString::number(entry.mileage), entry.text};
}

}  // namespace

MaintenanceLogWindow::MaintenanceLogWindow(AppContext& context, ui::FormRegistry& registry)
    : Form(context, registry, QStringLiteral("frmviewmaint")) {
    setWindowTitle(QStringLiteral("Mantivo 1.0"));
    set_border(ui::Border::Fixed);
    set_close_on_deactivate(true);
    set_holds_vehicle(true);

    QGroupBox* frame =
        ui::make_frame(this, QStringLiteral("Frame1"), QStringLiteral("Maintenance Log"));
    grdmaint_ = new ui::Grid(frame);
    grdmaint_->setObjectName(QStringLiteral("grdmaint"));
    // A click keeps the table where it is, as a grid of fixed columns does;
    // the wide description column would otherwise jump into view.
    grdmaint_->setAutoScroll(false);

    QGroupBox* range = ui::make_frame(frame, QStringLiteral("Frame2"), QStringLiteral("Range"));
    txtlorange_ = range_box(range, QStringLiteral("txtlorange"));
    txthirange_ = range_box(range, QStringLiteral("txthirange"));
    btnrefresh_ = ui::make_button(range, QStringLiteral("btnrefresh"), QStringLiteral("Refresh"));
    auto* range_row = new QHBoxLayout(range);
    range_row->setContentsMargins(6, 2, 6, 4);
    range_row->addWidget(txtlorange_);
    range_row->addWidget(ui::make_label(range, QStringLiteral("Label1"), QStringLiteral("to")));
    range_row->addWidget(txthirange_);
    range_row->addWidget(btnrefresh_);

    Command1_ =
        ui::make_button(frame, QStringLiteral("Command1"), QStringLiteral("Print Maintenance Log"));
    btnaddentry_ = ui::make_button(frame, QStringLiteral("btnaddentry"),
                                   QStringLiteral("Add entry to Maintenance Log"));
    Command3_ = ui::make_button(frame, QStringLiteral("Command3"), QStringLiteral("Delete Entry"));
    Command2_ =
        ui::make_button(frame, QStringLiteral("Command2"), QStringLiteral("Return to Main Screen"));
    // The range beside Print and Delete; Add and Return on the row below,
    // each button wide enough for its caption.
    auto* bottom = new QGridLayout;
    bottom->setHorizontalSpacing(6);
    bottom->setVerticalSpacing(4);
    bottom->addWidget(range, 0, 0, 2, 1);
    bottom->addWidget(Command1_, 0, 1);
    bottom->addWidget(Command3_, 1, 1);
    bottom->addWidget(btnaddentry_, 2, 0);
    bottom->addWidget(Command2_, 2, 1);

    auto* frame_layout = new QVBoxLayout(frame);
    frame_layout->setContentsMargins(6, 4, 6, 6);
    frame_layout->addWidget(grdmaint_, 1);
    frame_layout->addLayout(bottom);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addWidget(frame);

    // The tab order starts at Return (Command2_), the default button that on_load also focuses,
    // and then runs through the grid, the range boxes and the other buttons.
    setTabOrder(Command2_, grdmaint_);
    setTabOrder(grdmaint_, txtlorange_);
    setTabOrder(txtlorange_, txthirange_);
    setTabOrder(txthirange_, btnrefresh_);
    setTabOrder(btnrefresh_, Command1_);
    setTabOrder(Command1_, btnaddentry_);
    setTabOrder(btnaddentry_, Command3_);

    set_default_button(Command2_);
    // Each range box is checked by range_box_Validate, which rewrites a valid entry with the text
    // that check_date_field returns.
    set_check(txtlorange_, [this] { return range_box_Validate(txtlorange_); });
    set_check(txthirange_, [this] { return range_box_Validate(txthirange_); });
    // A row click is recorded in the shared state. Command3_Click passes this flag to
    // delete_outcome, and both on_load and a completed delete clear it.
    connect(grdmaint_, &ui::Grid::row_clicked, this,
            [this] { this->context().state.maint_row_clicked = true; });
    connect(btnrefresh_, &QPushButton::clicked, this, &MaintenanceLogWindow::btnrefresh_Click);
    connect(Command1_, &QPushButton::clicked, this, &MaintenanceLogWindow::Command1_Click);
    connect(btnaddentry_, &QPushButton::clicked, this, &MaintenanceLogWindow::btnaddentry_Click);
    connect(Command3_, &QPushButton::clicked, this, &MaintenanceLogWindow::Command3_Click);
    connect(Command2_, &QPushButton::clicked, this, [this] { unload(); });

    set_size_twips(7440, 5052);
}

void MaintenanceLogWindow::on_activate() {
    const QStringList names{maintenance_log_file_name(context().state.car_file)};
    // Compares a digest of the log file now with the digest taken at the last load, and any
    // difference reloads the log.
    if (files_digest(context().dir.data_dir(), names) != shown_log_) {
        qCInfo(lcMantivo) << "Maintenance log viewer: the log changed; it is shown again.";
        on_load();
    }
}

void MaintenanceLogWindow::on_load() {
    SharedState& state = context().state;
    // The digest is taken before the log is read, so on_activate compares against the file as it
    // stood when this load began.
    shown_log_ =
        files_digest(context().dir.data_dir(), {maintenance_log_file_name(state.car_file)});
    state.maint_row_clicked = false;
    grdmaint_->set_format(load_grid_format(state.units));
    // The grid is cut back to one row and row_positions_ is emptied before any early return. A
    // failed load therefore leaves no old rows for Delete to point at.
    grdmaint_->set_rows(1);
    row_positions_.clear();
    Command2_->setFocus(Qt::OtherFocusReason);
    if (!state.units_known) {
        // Mileages in units the vehicle may not keep are never shown.
        qCWarning(lcMantivo) << "Maintenance log viewer: the units of" << state.car_name
                             << "are unknown; the log is not shown.";
        // The count is zeroed, so Print, Refresh and Delete all see an empty log.
        state.maint_count = 0;
        ui::MessageBoxes::error(this, units_unknown_message());
        return;
    }

    QString error;
    if (!load_maint_log(state, context().dir, error)) {
        qCWarning(lcMantivo) << "Maintenance log viewer: reading the log failed:" << error;
        ui::MessageBoxes::error(this, maint_load_failure_message());
        return;
    }
    const int count = state.maint_count;
    QList<QStringList> cells;
    cells.reserve(count);
    // Every entry is shown in order here, so row r shows position r; for example, a count of 3
    // gives row_positions_ {1, 2, 3}.
    row_positions_.resize(count);
    for (int i = 1; i <= count; ++i) {
        cells.append(row_cells(state.maint_log[i]));
        row_positions_[i - 1] = i;
    }
    grdmaint_->set_data_rows(cells);
    // A log without any record has no range to show.
    if (count >= 1) {
        // The range boxes start at the first and last entries' dates, which span the whole log
        // because the log is kept in date order.
        txtlorange_->setText(entry_date_text(state.maint_log[1]));
        txthirange_->setText(entry_date_text(state.maint_log[count]));
    }
}

// Writes the three cells of position into grid row row and records the mapping. row_positions_
// grows when row lies past its end, so filling rows 1, 2, 3 in turn grows it one row at a time.
void MaintenanceLogWindow::show_row(int row, int position) {
    const QStringList cells = row_cells(context().state.maint_log[position]);
    for (int c = 0; c < int(cells.size()); ++c) {
        grdmaint_->set_text(row, c, cells[c]);
    }
    if (row_positions_.size() < row) {
        row_positions_.resize(row);
    }
    row_positions_[row - 1] = position;
}

void MaintenanceLogWindow::showEvent(QShowEvent* event) {
    Form::showEvent(event);
    Paint();
}

void MaintenanceLogWindow::Paint() {
    SharedState& state = context().state;
    // A show refills the grid only while add_from_viewer is set. The refill uses the current range
    // boxes, and clearing the flag keeps later shows from refilling again.
    if (state.add_from_viewer) {
        update_maint(state.maint_count, txtlorange_->text(), txthirange_->text());
        state.add_from_viewer = false;
    }
}

void MaintenanceLogWindow::update_maint(int cnt, const QString& lo, const QString& hi) {
    SharedState& state = context().state;
    // The old cells are cleared first, so rows that the new range does not reach come out empty.
    grdmaint_->clear_cells();
    // update_maint_range picks the positions 1..cnt that fall in the range and may widen lo or hi
    // according to range_widen. A widened bound is written back to its box, so the boxes match
    // what the table shows.
    const RangeFill fill = update_maint_range(state.maint_log, cnt, lo, hi,
                                              context().clock->today(), state.range_widen);
    if (fill.hi_widened) {
        txthirange_->setText(short_date(fill.hi));
    }
    if (fill.lo_widened) {
        txtlorange_->setText(short_date(fill.lo));
    }
    grdmaint_->set_format(refill_grid_format(state.units));
    // Rows are made for every entry plus one, even when fewer entries match, and rows past the
    // last shown position stay cleared.
    grdmaint_->set_rows(state.maint_count + 1);
    row_positions_.clear();
    int row = 0;
    for (const int position : fill.positions) {
        show_row(++row, position);
    }
}

bool MaintenanceLogWindow::range_box_Validate(QLineEdit* box) {
    // A rejected date goes through refuse with the invalid-date message, and the box text is left
    // as the user typed it.
    const DateFieldResult result = check_date_field(box->text(), context().clock->today());
    if (!result.ok) {
        return refuse(box, invalid_date_message());
    }
    box->setText(result.text);
    return true;
}

void MaintenanceLogWindow::btnrefresh_Click() {
    const SharedState& state = context().state;
    // refresh_outcome decides what happens. Nothing leaves the table as it is, Refuse points at
    // the box named by start_box with the message given, and Refill reruns update_maint over the
    // whole log with the boxes' text.
    const RefreshOutcome outcome =
        refresh_outcome(state.maint_log, state.maint_count, txtlorange_->text(),
                        txthirange_->text(), context().clock->today());
    switch (outcome.step) {
        case RefreshOutcome::Step::Nothing:
            break;
        case RefreshOutcome::Step::Refuse:
            refuse(outcome.start_box ? txtlorange_ : txthirange_, outcome.message);
            break;
        case RefreshOutcome::Step::Refill:
            update_maint(state.maint_count, txtlorange_->text(), txthirange_->text());
            break;
    }
}

void MaintenanceLogWindow::Command1_Click() {
    const SharedState& state = context().state;
    const QDate today = context().clock->today();
    // Both bounds are read again from the box text, and an unreadable one stops printing before
    // the user is asked to ready the printer.
    const QDate lo = read_box_date(txtlorange_->text(), today);
    const QDate hi = read_box_date(txthirange_->text(), today);
    if (!lo.isValid() || !hi.isValid()) {
        qCWarning(lcMantivo) << "Maintenance log report: the range" << txtlorange_->text()
                             << txthirange_->text() << "is no date range";
        ui::MessageBoxes::error(this, maint_print_failure_message());
        return;
    }
    if (!ui::MessageBoxes::ask_ok_cancel(this, printer_ready_question())) {
        return;
    }
    const Result<ui::PrintOutcome> outcome =
        ui::print_report(this, kPdfTitle, today, [&](ui::ReportPrinter& printer) {
            lay_out_maint_report(printer, today, state.maint_log, state.maint_count, lo, hi,
                                 state.units);
        });
    if (!outcome) {
        qCWarning(lcMantivo) << "Maintenance log report could not be printed:" << outcome.error();
        ui::MessageBoxes::error(this, maint_print_failure_message());
    }
}

void MaintenanceLogWindow::btnaddentry_Click() {
    // The dialog brings this window back, read afresh, when it closes.
    nav::open_add_log_entry(forms(), true);
    unload();
}

void MaintenanceLogWindow::Command3_Click() {
    SharedState& state = context().state;
    const int row = grdmaint_->current_row();
    const DeleteOutcome outcome =
        delete_outcome(state.maint_row_clicked, row, state.maint_count, row_positions_);
    if (outcome.step == DeleteOutcome::Step::Refuse) {
        ui::MessageBoxes::warning(this, outcome.message);
        return;
    }
    if (!ui::MessageBoxes::ask_yes_no(this, outcome.message)) {
        return;
    }
    // The file first: when it cannot be rewritten, nothing changes anywhere.
    QString error;
    switch (delete_maint_entry(state, context().dir, outcome.position, error)) {
        case MaintDeleted::Yes:
            break;
        case MaintDeleted::Stale:
            // The log as it is now, for the user to choose again.
            qCWarning(lcMantivo) << "Maintenance log:" << error;
            ui::MessageBoxes::warning(this, records_changed_message());
            on_load();
            return;
        case MaintDeleted::Failed:
            qCWarning(lcMantivo) << "Maintenance log: deleting an entry failed:" << error;
            ui::MessageBoxes::error(
                this, is_busy_failure(error) ? error : maint_delete_failure_message());
            return;
    }
    // Memory follows the file only after the write has succeeded. The entry leaves maint_log and
    // the grid, its mapping is dropped, and each later position moves up by one. For example,
    // deleting row 2 from {1, 2, 3} leaves {1, 3}, which then becomes {1, 2}.
    remove_position(state.maint_log, state.maint_count, outcome.position);
    grdmaint_->remove_row(row);
    row_positions_.removeAt(row - 1);
    for (int& position : row_positions_) {
        if (position > outcome.position) {
            --position;
        }
    }
    // The flag is cleared, so the next delete needs a new click on a row.
    state.maint_row_clicked = false;
    ui::MessageBoxes::warning(this, maint_delete_done_message());
}

}  // namespace mantivo
