/*
 * Runs the window that reads a CSV file into an import plan and then saves that plan. Browse, Read
 * and any change to the four lists all lead to read_plan. It clears the old plan, copies the
 * shared state into the window's own state_, reloads the vehicle list, loads the chosen vehicle
 * and asks cli::plan_fuel_import for a plan. show_plan or show_problem then fills the label and
 * the report box. Import is enabled only by show_plan, and import_Click saves exactly the plan_
 * that was shown. positions_, filled in on_load, maps each row of the vehicle list to its
 * vehicle's position.
 */
#include "fuel/import_window.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "cli/import/plan_report.h"
#include "cli/import/questions.h"
#include "cli/import/shapes.h"
#include "nav/routes.h"
#include "shell/vehicle_selection_logic.h"
#include "store/app_context.h"
#include "store/log.h"
#include "store/vehicle_files.h"
#include "ui/controls.h"
#include "ui/file_choice.h"
#include "ui/message_box.h"
#include "units/unit_table.h"

namespace mantivo {
namespace {

// The choices of the two lists, in their order: the first leaves it to the
// file, as the command does without --date-order or --decimal.
const cli::DateOrder kDateOrders[] = {cli::DateOrder::Unsettled, cli::DateOrder::MonthFirst,
                                      cli::DateOrder::DayFirst, cli::DateOrder::YearFirst};
// Both arrays are indexed by their list's current index, so their order must match the items the
// constructor adds to cboimportdates_ and cboimportdecimal_.
const cli::DecimalMark kDecimalMarks[] = {cli::DecimalMark::Unsettled, cli::DecimalMark::Comma,
                                          cli::DecimalMark::Point};
// The units of a file that does not name them (--units): after the first
// choice (the file's, else the vehicle's own), each distance with each fuel.
const DistanceUnit kDistances[] = {DistanceUnit::Miles, DistanceUnit::Kilometres};
// read_plan maps units row u (counting from 1) to kDistances[(u-1)/3] and kFuels[(u-1)%3], which
// matches the nested loop that fills the list. For example, row 5 gives Kilometres with
// ImperialGallons. kFuels must therefore stay three long.
const FuelUnit kFuels[] = {FuelUnit::UsGallons, FuelUnit::ImperialGallons, FuelUnit::Litres};

// A label with its buddy: Alt and the marked letter go to the control.
QLabel* caption_for(QWidget* parent, const QString& text, QWidget* buddy) {
    // The label gets no object name; only its text and its buddy matter.
    QLabel* label = ui::make_label(parent, QString(), text);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

QString ImportWindow::start_text() {
    return QStringLiteral(
        "Choose the vehicle and the CSV file to import, then Read: nothing is "
        "saved before Import.");
}

QString ImportWindow::no_file_message() {
    return QStringLiteral("Choose the file to import first.");
}

QString ImportWindow::no_vehicle_message() {
    return QStringLiteral("There is no vehicle to import into. Set one up first.");
}

QString ImportWindow::dates_question() {
    return QStringLiteral(
        "The file's dates read more than one way. Choose their order under Dates.");
}

QString ImportWindow::decimal_question() {
    return QStringLiteral(
        "The file's numbers do not say their decimal mark (15,021 may be fifteen or fifteen "
        "thousand). Choose it under Decimal mark.");
}

QString ImportWindow::save_failure_message(const QString& reason) {
    return QStringLiteral("The fill-ups could not be imported: %1").arg(reason);
}

ImportWindow::ImportWindow(AppContext& context, ui::FormRegistry& registry)
    : Form(context, registry, QStringLiteral("frmimport")),
      state_(std::make_unique<SharedState>()) {
    setWindowTitle(QStringLiteral("Import Fill-ups"));
    set_border(ui::Border::Resizable, true);

    cboimportcar_ = ui::make_list(this, QStringLiteral("cboimportcar"));
    txtimportfile_ = new QLineEdit(this);
    txtimportfile_->setObjectName(QStringLiteral("txtimportfile"));
    cmdimportbrowse_ =
        ui::make_button(this, QStringLiteral("cmdimportbrowse"), QStringLiteral("&Browse..."));
    cmdimportread_ =
        ui::make_button(this, QStringLiteral("cmdimportread"), QStringLiteral("&Read"));
    cboimportdates_ = ui::make_list(this, QStringLiteral("cboimportdates"));
    // These four items line up by index with kDateOrders.
    cboimportdates_->addItems(
        {QStringLiteral("As the file's dates say"), QStringLiteral("Month first (6/15/2024)"),
         QStringLiteral("Day first (15/6/2024)"), QStringLiteral("Year first (24-06-15)")});
    cboimportdecimal_ = ui::make_list(this, QStringLiteral("cboimportdecimal"));
    cboimportdecimal_->addItems({QStringLiteral("As the file's numbers say"),
                                 QStringLiteral("Comma (15,5)"), QStringLiteral("Point (15.5)")});
    cboimportunits_ = ui::make_list(this, QStringLiteral("cboimportunits"));
    // Row 0 leaves distance and fuel unset in the options. The rows after it follow kDistances
    // crossed with kFuels, in the order of the loops below.
    cboimportunits_->addItem(QStringLiteral("As the file says, else the vehicle's own"));
    for (const DistanceUnit distance : kDistances) {
        for (const FuelUnit fuel : kFuels) {
            cboimportunits_->addItem(
                QStringLiteral("%1 and %2").arg(distance_name(distance), fuel_name(fuel)));
        }
    }
    lblimportread_ = ui::make_label(this, QStringLiteral("lblimportread"), start_text());
    lblimportread_->setWordWrap(true);
    lblimportquestion_ = ui::make_label(this, QStringLiteral("lblimportquestion"), QString());
    lblimportquestion_->setWordWrap(true);
    ui::set_bold(lblimportquestion_);
    // The question label stays hidden until read_plan finds an open question.
    lblimportquestion_->hide();
    txtimportreport_ = new QPlainTextEdit(this);
    txtimportreport_->setObjectName(QStringLiteral("txtimportreport"));
    txtimportreport_->setReadOnly(true);
    // A fixed-pitch font, so that text laid out by character count lines up.
    txtimportreport_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    cmdimport_ = ui::make_button(this, QStringLiteral("cmdimport"), QStringLiteral("&Import"));
    // Import starts disabled. Only show_plan enables it, and every path that clears the plan
    // disables it again.
    cmdimport_->setEnabled(false);
    cmdimportclose_ =
        ui::make_button(this, QStringLiteral("cmdimportclose"), QStringLiteral("Close"));

    auto* choices = new QGridLayout;
    choices->addWidget(caption_for(this, QStringLiteral("&Vehicle:"), cboimportcar_), 0, 0);
    choices->addWidget(cboimportcar_, 0, 1, 1, 3);
    choices->addWidget(caption_for(this, QStringLiteral("&File:"), txtimportfile_), 1, 0);
    auto* file_row = new QHBoxLayout;
    file_row->addWidget(txtimportfile_, 1);
    file_row->addWidget(cmdimportbrowse_);
    file_row->addWidget(cmdimportread_);
    choices->addLayout(file_row, 1, 1, 1, 3);
    choices->addWidget(caption_for(this, QStringLiteral("&Dates:"), cboimportdates_), 2, 0);
    choices->addWidget(cboimportdates_, 2, 1);
    choices->addWidget(caption_for(this, QStringLiteral("Decimal &mark:"), cboimportdecimal_), 2, 2,
                       Qt::AlignRight);
    choices->addWidget(cboimportdecimal_, 2, 3);
    choices->addWidget(caption_for(this, QStringLiteral("&Units:"), cboimportunits_), 3, 0);
    choices->addWidget(cboimportunits_, 3, 1);
    choices->setColumnStretch(1, 1);
    choices->setColumnStretch(3, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdimport_);
    buttons->addWidget(cmdimportclose_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(lblimportread_);
    layout->addWidget(lblimportquestion_);
    layout->addWidget(caption_for(this, QStringLiteral("Re&port:"), txtimportreport_));
    layout->addWidget(txtimportreport_, 1);
    layout->addLayout(buttons);

    // Enter reads the file; Import is never pressed by a stray Enter.
    set_default_button(cmdimportread_);
    set_cancel_button(cmdimportclose_);
    connect(cmdimportbrowse_, &QPushButton::clicked, this, &ImportWindow::browse_Click);
    connect(cmdimportread_, &QPushButton::clicked, this, &ImportWindow::read_Click);
    connect(cmdimport_, &QPushButton::clicked, this, &ImportWindow::import_Click);
    connect(cmdimportclose_, &QPushButton::clicked, this, [this] { unload(); });
    // Every list change goes to choice_Change, which rereads only once a file has been read.
    for (QComboBox* list : {cboimportcar_, cboimportdates_, cboimportdecimal_, cboimportunits_}) {
        connect(list, &QComboBox::currentIndexChanged, this, &ImportWindow::choice_Change);
    }
    set_size_twips(kWidthTwips, kHeightTwips, false);
}

void ImportWindow::on_load() {
    // wanted is looked up in positions_ below. A position that is not listed gives index -1, which
    // is clamped to the first row.
    const int wanted = nav::take_import_vehicle(forms());
    int count = 0;
    *state_ = context().state;
    // A failed list read is only logged here; the loop below lists whatever count reports.
    if (const Result<void> read = read_car_list(*state_, context().dir, count); !read) {
        qCWarning(lcMantivo) << "Import window:" << read.error();
    }
    // Adding items and setting the index would fire currentIndexChanged, so the list's signals are
    // blocked until on_load returns.
    const QSignalBlocker quiet(cboimportcar_);
    // Positions start at 1 and stop at kMaxVehicles even when count is larger. Lines that
    // is_listed_line rejects are skipped, so list row k maps to positions_[k] and not to k + 1.
    for (int i = 1; i <= count && i <= kMaxVehicles; ++i) {
        const QString line = vehicle_list_line(state_->car_list[i]);
        if (is_listed_line(line)) {
            cboimportcar_->addItem(line);
            positions_.append(i);
        }
    }
    cboimportcar_->setCurrentIndex(std::max(0, int(positions_.indexOf(wanted))));
    txtimportfile_->setFocus();
    if (positions_.isEmpty()) {
        show_problem(no_vehicle_message(), QString());
    }
}

// Gives 0 when no row is current or the row lies outside positions_. Listed positions start at 1,
// so 0 is never a listed vehicle.
int ImportWindow::chosen_position() const {
    const int k = cboimportcar_->currentIndex();
    return k >= 0 && k < positions_.size() ? positions_[k] : 0;
}

void ImportWindow::browse_Click() {
    const QString current = txtimportfile_->text().trimmed();
    // The open dialog starts in the folder of the path already typed, or else in the home folder.
    const QString folder = current.isEmpty() ? QDir::homePath() : QFileInfo(current).path();
    const QString file =
        ui::choose_file_to_open(this, QStringLiteral("Choose the File to Import"), folder,
                                QStringLiteral("CSV files (*.csv *.txt);;All files (*)"));
    // An empty result means the dialog was cancelled, and the old path stays.
    if (file.isEmpty()) {
        return;
    }
    txtimportfile_->setText(QDir::toNativeSeparators(file));
    // A file chosen here is read at once, as pressing Read would do.
    read_Click();
}

void ImportWindow::read_Click() {
    // Only a blank path is refused here; whether the file exists is left to cli::read_import_file.
    if (txtimportfile_->text().trimmed().isEmpty()) {
        ui::MessageBoxes::warning(this, no_file_message());
        txtimportfile_->setFocus();
        return;
    }
    read_plan();
}

void ImportWindow::choice_Change() {
    // A new choice reads the file again, once one was read.
    if (!read_file_.isEmpty()) {
        read_plan();
    }
}

void ImportWindow::read_plan() {
    // The old plan and vehicle are cleared and Import is disabled before any check, so every early
    // return below leaves nothing to import.
    plan_.reset();
    vehicle_.reset();
    cmdimport_->setEnabled(false);
    const QString file = QDir::fromNativeSeparators(txtimportfile_->text().trimmed());
    // read_file_ is set before the checks, so even a failed read makes later list changes try the
    // file again.
    read_file_ = file;
    if (positions_.isEmpty()) {
        show_problem(no_vehicle_message(), QString());
        return;
    }
    const Result<QString> text = cli::read_import_file(file);
    if (!text) {
        qCWarning(lcMantivo) << "Import window:" << text.error();
        show_problem(QStringLiteral("The file could not be read."), text.error());
        return;
    }
    // The vehicle as its files hold it now, in the window's own state.
    int count = 0;
    *state_ = context().state;
    // The list is reread into state_ on every read. Without it, no vehicle can be loaded, so a
    // failure stops here.
    if (const Result<void> list = read_car_list(*state_, context().dir, count); !list) {
        qCWarning(lcMantivo) << "Import window:" << list.error();
        show_problem(QStringLiteral("The vehicle list could not be read."), list.error());
        return;
    }
    Result<cli::ImportVehicle> vehicle =
        cli::load_import_vehicle(*state_, context().dir, chosen_position());
    if (!vehicle) {
        qCWarning(lcMantivo) << "Import window:" << vehicle.error();
        show_problem(QStringLiteral("Nothing can be imported into this vehicle."), vehicle.error());
        return;
    }
    cli::ImportOptions options;
    // currentIndex is -1 when a list has no current item; max clamps that to row 0, the file's own
    // choice.
    options.date_order = kDateOrders[std::max(0, cboimportdates_->currentIndex())];
    options.decimal = kDecimalMarks[std::max(0, cboimportdecimal_->currentIndex())];
    // Only rows after the first set the units. Row 0 leaves options.distance and options.fuel as
    // ImportOptions holds them.
    if (const int units = cboimportunits_->currentIndex(); units > 0) {
        options.distance = kDistances[(units - 1) / 3];
        options.fuel = kFuels[(units - 1) % 3];
    }
    // The matching command line is handed to the planner with the options. Both arguments are
    // quoted by shell_word.
    options.command = QStringLiteral("mantivo import-fuel %1 %2")
                          .arg(cli::shell_word(vehicle->line), cli::shell_word(file));
    const QDate today = context().clock->today();
    Result<cli::ImportPlan> planned =
        cli::plan_fuel_import(*state_, vehicle->units, *text, options, vehicle->currency, today);
    if (!planned) {
        qCInfo(lcMantivo) << "Import window:" << file << planned.error();
        // show_problem runs before the questions are set because it hides the question label. The
        // lines below show that label again when a question is open.
        show_problem(QStringLiteral("The file cannot be imported as it is."), planned.error());
        // open_questions works from the same text, options and date as the failed plan. Each open
        // question adds its sentence, and the focus goes to the dates list first, then to the
        // decimal list.
        const cli::OpenQuestions open = cli::open_questions(*text, options, today);
        QStringList asked;
        if (open.date_order) {
            asked.append(dates_question());
        }
        if (open.decimal) {
            asked.append(decimal_question());
        }
        lblimportquestion_->setText(asked.join(QLatin1Char('\n')));
        lblimportquestion_->setVisible(!asked.isEmpty());
        if (open.date_order) {
            cboimportdates_->setFocus();
        } else if (open.decimal) {
            cboimportdecimal_->setFocus();
        }
        return;
    }
    // vehicle_ and plan_ are stored only after planning succeeds, so they are always set or
    // cleared together.
    vehicle_ = std::move(*vehicle);
    plan_ = std::move(*planned);
    show_plan();
}

void ImportWindow::show_problem(const QString& lead, const QString& reason) {
    lblimportread_->setText(lead);
    lblimportquestion_->hide();
    // The reason as a sentence of its own.
    QString sentence = reason;
    if (!sentence.isEmpty()) {
        // Only the first character is raised. For example, "no rows found" becomes "No rows
        // found".
        sentence[0] = sentence[0].toUpper();
    }
    txtimportreport_->setPlainText(sentence);
    // A problem always leaves Import disabled, even if a plan had been shown before.
    cmdimport_->setEnabled(false);
}

void ImportWindow::show_plan() {
    const cli::ImportPlan& plan = *plan_;
    lblimportread_->setText(QStringLiteral("Read as %1, in %2. Dates: %3. Decimal mark: %4.")
                                .arg(cli::tracker_text(plan), cli::file_units_text(plan),
                                     cli::date_order_text(plan.date_order),
                                     cli::decimal_mark_text(plan.decimal_comma)));
    lblimportquestion_->hide();
    txtimportreport_->setPlainText(
        cli::plan_report_lines(plan, vehicle_->units, vehicle_->car, vehicle_->line)
            .join(QLatin1Char('\n')));
    // Import is enabled only for a plan with rows and no refusals. A plan with no rows, or with
    // any refusal, can only be viewed.
    cmdimport_->setEnabled(!plan.rows.isEmpty() && plan.refusals.isEmpty());
}

void ImportWindow::import_Click() {
    // Returns at once when no plan is held, for example after a finished import cleared plan_, or
    // when the button is disabled.
    if (!plan_ || !vehicle_ || !cmdimport_->isEnabled()) {
        return;
    }
    // Saved under the writer lock; while another writer holds it the window
    // waits without blocking its event loop.
    const Result<void> saved =
        cli::apply_fuel_import(*state_, context().dir, *plan_, context().clock->today());
    if (!saved) {
        qCWarning(lcMantivo) << "Import window: import failed:" << saved.error();
        ui::MessageBoxes::warning(
            this, saved.busy() ? saved.error() : save_failure_message(saved.error()));
        read_plan();  // the files as they are now
        return;
    }
    // The done lines are built from plan_, so they must be taken before it is cleared.
    const QStringList done = cli::import_done_lines(*plan_, vehicle_->car, vehicle_->line);
    // Clearing plan_ and disabling Import stops the same plan from being saved twice. read_file_
    // is kept, so a later list change makes a fresh plan from the files as they now are.
    plan_.reset();
    cmdimport_->setEnabled(false);
    txtimportreport_->setPlainText(done.join(QLatin1Char('\n')));
    lblimportread_->setText(QStringLiteral("Imported. Nothing more to do with this file."));
    // The message box repeats the first of the done lines.
    ui::MessageBoxes::information(this, done.first());
}

}  // namespace mantivo
