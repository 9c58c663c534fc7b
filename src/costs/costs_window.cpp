/*
 * Shows one vehicle's costs for a chosen period and edits its fixed costs. on_load takes the
 * vehicle from the shared state and calls read_and_show. read_and_show reads the files into data_
 * and inputs_, enables the controls only when that read worked, and redraws the figures and the
 * fixed-cost list. on_activate repeats this when the digest of the watched files has changed. The
 * period list, the Dates boxes and Show set period_, and show_figures works everything out again
 * from inputs_ each time. Add, Change and Delete go through save_fixed; Set Aside renames an
 * unusable costs file; Print lays out the report from the same data and period.
 */
#include "costs/costs_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <tuple>
#include <utility>

#include "costs/cost_chart.h"
#include "costs/cost_file.h"
#include "costs/cost_report.h"
#include "costs/currency_file.h"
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
#include "ui/readable_colours.h"
#include "ui/twips.h"
#include "units/unit_captions.h"
#include "units/unit_table.h"
#include "units/units_file.h"

namespace mantivo {
namespace {

// Shown in place of any figure that is missing or cannot be worked out.
const QString kNoFigure = QStringLiteral("—");

// The choices of the period list, in its order.
struct PeriodItem {
    PeriodChoice choice;
    const char* text;
};
// The list shows the items in this order, and each item's PeriodChoice is stored as its data,
// which the window reads back with currentData.
constexpr PeriodItem kPeriods[] = {
    {PeriodChoice::ThisYear, "This year"},
    {PeriodChoice::LastYear, "Last year"},
    {PeriodChoice::Last12Months, "Last 12 months"},
    {PeriodChoice::All, "All"},
    {PeriodChoice::Dates, "Dates"},
};

// 0 or less gives "once", 1 gives "every month" and 3 gives "every 3 months".
QString repeat_text(int months) {
    if (months <= 0) {
        return QStringLiteral("once");
    }
    return months == 1 ? QStringLiteral("every month")
                       : QStringLiteral("every %1 months").arg(months);
}

// A label with its buddy: Alt and the marked letter go to the control.
QLabel* caption_for(QWidget* parent, const QString& text, QWidget* buddy) {
    // The label has no object name; the caller supplies only its text and buddy.
    QLabel* label = ui::make_label(parent, QString(), text);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

CostsWindow::CostsWindow(AppContext& context, ui::FormRegistry& registry)
    : Form(context, registry, QStringLiteral("frmcosts")) {
    setWindowTitle(QStringLiteral("Costs"));
    set_border(ui::Border::Resizable, true);
    set_holds_vehicle(true);

    lblcostcar_ = ui::make_label(this, QStringLiteral("lblcostcar"), QString());
    QFont title = lblcostcar_->font();
    title.setPointSizeF(ui::scaled_points(11));
    title.setBold(true);
    lblcostcar_->setFont(title);

    // What is wrong with the vehicle's files, when they cannot be read.
    lblcostproblem_ = ui::make_label(this, QStringLiteral("lblcostproblem"), QString());
    // Stays hidden until show_problem fills it. The read error it shows can be long, so it wraps.
    lblcostproblem_->setWordWrap(true);
    QFont problem_font = lblcostproblem_->font();
    problem_font.setBold(true);
    lblcostproblem_->setFont(problem_font);
    ui::set_text_colours(lblcostproblem_, QColor(192, 0, 0));
    cmdsetaside_ = ui::make_button(this, QStringLiteral("cmdsetaside"),
                                   QStringLiteral("Set Aside and Start A&fresh..."));
    // The Set Aside button sits beside the problem text and is shown only when the costs file
    // itself is at fault.
    auto* problem_row = new QHBoxLayout;
    problem_row->addWidget(lblcostproblem_, 1);
    problem_row->addWidget(cmdsetaside_, 0, Qt::AlignTop);
    lblcostproblem_->hide();
    cmdsetaside_->hide();

    lblkeptaside_ = ui::make_label(this, QStringLiteral("lblkeptaside"), QString());
    lblkeptaside_->setWordWrap(true);
    lblkeptaside_->hide();

    // The figures at the left, the chart beside them.
    chart_ = new CostChartView(this);
    chart_->setMinimumSize(ui::scaled_px(360), ui::scaled_px(200));
    auto* middle = new QHBoxLayout;
    middle->setSpacing(8);
    middle->addWidget(build_figures_frame(), 0);
    middle->addWidget(chart_, 1);

    cmdcostprint_ =
        ui::make_button(this, QStringLiteral("cmdcostprint"), QStringLiteral("&Print..."));
    auto* close = ui::make_button(this, QStringLiteral("cmdcostclose"), QStringLiteral("Close"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdcostprint_);
    bottom->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(lblcostcar_);
    layout->addLayout(problem_row);
    layout->addWidget(build_period_frame());
    layout->addWidget(lblkeptaside_);
    layout->addLayout(middle, 1);
    layout->addWidget(build_fixed_frame());
    layout->addLayout(bottom);

    // cmdshow_, txtfrom_, txtto_, txtfixeddate_ and the others exist only after the frame builders
    // above have run, so these calls must stay after the layout is built.
    set_default_button(cmdshow_);
    set_cancel_button(close);
    // Close skips the field checks, so the window can close while a box holds a bad date.
    set_causes_checks(close, false);
    set_check(txtfrom_, [this] { return date_Validate(txtfrom_, false); });
    set_check(txtto_, [this] { return date_Validate(txtto_, false); });
    set_check(txtfixeddate_, [this] { return date_Validate(txtfixeddate_, false); });
    // The end date alone may be left empty, which means the fixed cost has no end.
    set_check(txtfixeduntil_, [this] { return date_Validate(txtfixeduntil_, true); });
    // activated is sent only when the user picks an item, so changing the period list from code
    // does not run period_Change.
    connect(cboperiod_, &QComboBox::activated, this, [this] { period_Change(); });
    connect(cmdshow_, &QPushButton::clicked, this, &CostsWindow::show_Click);
    // Grid rows are passed on as 1-based. The selection model's rows start at 0, which is why the
    // handler below adds 1.
    connect(grdfixed_, &ui::Grid::row_clicked, this, &CostsWindow::fixed_row_Click);
    // The row the list shows as current is the one chosen, also when the list
    // made it current itself (on taking the focus from the keyboard).
    connect(grdfixed_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) {
                    fixed_row_Click(current.row() + 1);
                }
            });
    connect(cmdfixedadd_, &QPushButton::clicked, this, &CostsWindow::add_Click);
    connect(cmdfixedchange_, &QPushButton::clicked, this, &CostsWindow::change_Click);
    connect(cmdfixeddelete_, &QPushButton::clicked, this, &CostsWindow::delete_Click);
    connect(cmdsetaside_, &QPushButton::clicked, this, &CostsWindow::set_aside_Click);
    connect(cmdcostprint_, &QPushButton::clicked, this, &CostsWindow::print_Click);
    connect(close, &QPushButton::clicked, this, [this] { unload(); });

    // The starting size is also the smallest allowed, so the frames are never squeezed below it.
    set_size_twips(kWidthTwips, kHeightTwips, false);
    setMinimumSize(ui::twips_size(kWidthTwips, kHeightTwips));
}

QWidget* CostsWindow::build_period_frame() {
    auto* frame = ui::make_frame(this, QStringLiteral("fraperiod"), QStringLiteral("Period"));
    cboperiod_ = ui::make_list(frame, QStringLiteral("cboperiod"));
    // Each choice is stored as an int in the item data, so PeriodChoice(currentData().toInt())
    // gets it back.
    for (const PeriodItem& item : kPeriods) {
        cboperiod_->addItem(QLatin1String(item.text), int(item.choice));
    }
    txtfrom_ = ui::make_box(frame, QStringLiteral("txtfrom"), 10, 80);
    txtto_ = ui::make_box(frame, QStringLiteral("txtto"), 10, 80);
    cmdshow_ = ui::make_button(frame, QStringLiteral("cmdshow"), QStringLiteral("&Show"));
    lblperiod_ = ui::make_label(frame, QStringLiteral("lblperiod"), QString());
    auto* note = ui::make_label(frame, QStringLiteral("lblperiodnote"), period_note());
    note->setWordWrap(true);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(caption_for(frame, QStringLiteral("Pe&riod:"), cboperiod_));
    row->addWidget(cboperiod_);
    row->addSpacing(8);
    row->addWidget(caption_for(frame, QStringLiteral("Fr&om:"), txtfrom_));
    row->addWidget(txtfrom_);
    row->addWidget(caption_for(frame, QStringLiteral("to"), txtto_));
    row->addWidget(txtto_);
    row->addWidget(cmdshow_);
    row->addSpacing(8);
    row->addWidget(lblperiod_, 1);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);
    layout->addLayout(row);
    layout->addWidget(note);
    // The date boxes and Show start disabled; period_Change enables them only while Dates is
    // chosen.
    for (QWidget* w : {static_cast<QWidget*>(txtfrom_), static_cast<QWidget*>(txtto_),
                       static_cast<QWidget*>(cmdshow_)}) {
        w->setEnabled(false);
    }
    return frame;
}

QWidget* CostsWindow::build_figures_frame() {
    auto* frame = ui::make_frame(this, QStringLiteral("fracosts"), QStringLiteral("Costs"));
    auto* layout = new QGridLayout(frame);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(0);
    int row = 0;
    // Each row pairs a caption with a right-aligned value that starts as the dash. The pair is
    // returned so the caller can keep either label.
    const auto add_row = [&](const QString& caption, const QString& name, bool bold = false) {
        QLabel* label = ui::make_label(frame, QString(), caption);
        QLabel* value = ui::make_label(frame, name, kNoFigure);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (bold) {
            ui::set_bold(label);
            ui::set_bold(value);
        }
        layout->addWidget(label, row, 0);
        layout->addWidget(value, row, 1);
        ++row;
        return std::pair{label, value};
    };
    // One row per category, keyed by category in category_values_, so show_figures can fill the
    // rows without knowing their order.
    for (const CostCategory category : all_categories()) {
        category_values_[category] = add_row(category_name(category) + QLatin1Char(':'),
                                             QStringLiteral("lblcost_") + category_code(category))
                                         .second;
    }
    lbltotal_ = add_row(QStringLiteral("Total:"), QStringLiteral("lbltotal"), true).second;
    // A 6-pixel empty row separates the total from the distance and the rates.
    layout->setRowMinimumHeight(row++, 6);
    lbldistance_ =
        add_row(QStringLiteral("Distance driven:"), QStringLiteral("lbldistance")).second;
    // The captions for cost per distance and per fuel unit start empty; on_load fills them with
    // the vehicle's unit words.
    std::tie(per_distance_caption_, lblperdistance_) =
        add_row(QString(), QStringLiteral("lblperdistance"));
    std::tie(per_fuel_caption_, lblperfuel_) = add_row(QString(), QStringLiteral("lblperfuel"));
    lblpermonth_ = add_row(QStringLiteral("Cost per month:"), QStringLiteral("lblpermonth")).second;
    lblperday_ = add_row(QStringLiteral("Cost per day:"), QStringLiteral("lblperday")).second;
    layout->setColumnStretch(1, 1);
    return frame;
}

QWidget* CostsWindow::build_fixed_frame() {
    auto* frame = ui::make_frame(this, QStringLiteral("frafixed"), QStringLiteral("Fixed costs"));
    grdfixed_ = new ui::Grid(frame);
    grdfixed_->setObjectName(QStringLiteral("grdfixed"));
    grdfixed_->set_format(
        QStringLiteral("<CATEGORY           |>AMOUNT        |<FIRST DATE  |"
                       "<REPEAT             |<UNTIL       |<NOTE"));
    grdfixed_->setMinimumHeight(ui::scaled_px(80));
    grdfixed_->horizontalHeader()->setStretchLastSection(true);

    cbofixedcat_ = ui::make_list(frame, QStringLiteral("cbofixedcat"));
    for (const CostCategory category : fixed_categories()) {
        cbofixedcat_->addItem(category_name(category), int(category));
    }
    txtfixedamount_ = ui::make_box(frame, QStringLiteral("txtfixedamount"), 20, 90);
    txtfixeddate_ = ui::make_box(frame, QStringLiteral("txtfixeddate"), 10, 80);
    txtfixedrepeat_ = new QSpinBox(frame);
    txtfixedrepeat_->setObjectName(QStringLiteral("txtfixedrepeat"));
    // 0 means the cost is paid once, matching repeat_text; a repeat can be at most 120 months.
    txtfixedrepeat_->setRange(0, 120);
    txtfixeduntil_ = ui::make_box(frame, QStringLiteral("txtfixeduntil"), 10, 80);
    txtfixednote_ = new QLineEdit(frame);
    txtfixednote_->setObjectName(QStringLiteral("txtfixednote"));
    txtfixednote_->setMaxLength(200);
    cmdfixedadd_ = ui::make_button(frame, QStringLiteral("cmdfixedadd"), QStringLiteral("&Add"));
    cmdfixedchange_ =
        ui::make_button(frame, QStringLiteral("cmdfixedchange"), QStringLiteral("C&hange"));
    cmdfixeddelete_ =
        ui::make_button(frame, QStringLiteral("cmdfixeddelete"), QStringLiteral("&Delete"));
    // Kept as a member so read_and_show can add the folder's currency to the caption.
    amount_caption_ = caption_for(frame, QStringLiteral("A&mount:"), txtfixedamount_);

    // The editor of one fixed cost: a row chosen in the list fills it.
    auto* editor = new QGridLayout;
    editor->setHorizontalSpacing(6);
    editor->setVerticalSpacing(4);
    editor->addWidget(caption_for(frame, QStringLiteral("Categor&y:"), cbofixedcat_), 0, 0);
    editor->addWidget(cbofixedcat_, 0, 1);
    editor->addWidget(amount_caption_, 0, 2);
    editor->addWidget(txtfixedamount_, 0, 3);
    editor->addWidget(caption_for(frame, QStringLiteral("First da&te:"), txtfixeddate_), 0, 4);
    editor->addWidget(txtfixeddate_, 0, 5);
    editor->addWidget(caption_for(frame, QStringLiteral("Repeat &every:"), txtfixedrepeat_), 1, 0);
    auto* repeat = new QHBoxLayout;
    repeat->setSpacing(6);
    repeat->addWidget(txtfixedrepeat_);
    repeat->addWidget(ui::make_label(frame, QString(), QStringLiteral("months (0 = once)")));
    editor->addLayout(repeat, 1, 1, 1, 3);
    editor->addWidget(caption_for(frame, QStringLiteral("&Until:"), txtfixeduntil_), 1, 4);
    editor->addWidget(txtfixeduntil_, 1, 5);
    editor->addWidget(caption_for(frame, QStringLiteral("&Note:"), txtfixednote_), 2, 0);
    auto* last = new QHBoxLayout;
    last->setSpacing(6);
    last->addWidget(txtfixednote_, 1);
    last->addSpacing(12);
    last->addWidget(cmdfixedadd_);
    last->addWidget(cmdfixedchange_);
    last->addWidget(cmdfixeddelete_);
    editor->addLayout(last, 2, 1, 1, 7);
    editor->setColumnStretch(6, 1);

    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(grdfixed_, 1);
    layout->addLayout(editor);
    return frame;
}

QString CostsWindow::from_after_to_message() {
    return QStringLiteral(
        "The first date of the period is after the second. Please type a first date on or "
        "before the second.");
}

QString CostsWindow::no_fixed_cost_chosen_message() {
    return QStringLiteral("Please choose a fixed cost in the list first.");
}

QString CostsWindow::save_failure_message() {
    return QStringLiteral("The fixed costs could not be saved. Nothing was changed.");
}

QString CostsWindow::set_aside_failure_message() {
    return QStringLiteral("The costs file could not be set aside. Nothing was changed.");
}

QString CostsWindow::period_note() {
    return QStringLiteral(
        "A fixed cost counts in the months it covers: a period that cuts a yearly premium counts "
        "only the months of it that fall in the period.");
}

// Singular wording for exactly 1; any other count, 0 included, uses the plural.
QString CostsWindow::kept_aside_text(qsizetype count) {
    return count == 1 ? QStringLiteral(
                            "1 cost whose entry was changed by another program is kept aside and "
                            "not counted.")
                      : QStringLiteral(
                            "%1 costs whose entries were changed by another program are kept "
                            "aside and not counted.")
                            .arg(count);
}

// name is the costs file's name and reason is the read error with the file's path taken off by
// show_problem.
QString CostsWindow::cost_file_problem_text(const QString& name, const QString& reason) {
    return QStringLiteral(
               "The costs file %1 cannot be used: %2. Nothing will be written over it, so no "
               "cost is shown or can be changed. Set it aside to keep it under another name and "
               "start this vehicle's costs afresh.")
        .arg(name, reason);
}

QString CostsWindow::read_problem_text(const QString& error) {
    return QStringLiteral("This vehicle's costs cannot be shown: %1").arg(error);
}

QString CostsWindow::set_aside_question(const QString& name, const QString& aside) {
    return QStringLiteral(
               "Set the costs file %1 aside as %2 and start this vehicle's costs afresh? The file "
               "is kept whole under its new name.")
        .arg(name, aside);
}

QString CostsWindow::set_aside_done_message(const QString& aside) {
    return QStringLiteral("The costs file was set aside as %1.").arg(aside);
}

QString CostsWindow::delete_question(const QString& what) {
    return QStringLiteral("Delete the fixed cost %1?").arg(what);
}

void CostsWindow::on_load() {
    const SharedState& state = context().state;
    // The default locale is taken on each load and used for every amount and number the window
    // shows or reads.
    locale_ = QLocale();
    const int index = state.car_index;
    // An index outside 1..kMaxVehicles gives an empty CarInfo, which read_and_show reports as no
    // vehicle chosen.
    car_ = index >= 1 && index <= kMaxVehicles ? state.car_list[std::size_t(index)] : CarInfo{};
    lblcostcar_->setText(car_.description);
    setWindowTitle(QStringLiteral("Costs - %1").arg(car_.description));
    const VehicleUnits& units = state.units;
    per_distance_caption_->setText(
        QStringLiteral("Cost %1:").arg(per_distance_words(units.distance)));
    per_fuel_caption_->setText(QStringLiteral("Fuel cost %1:").arg(per_fuel_words(units.fuel)));
    // A starting period; ThisYear does not look at the inputs, so empty ones will do.
    // read_and_show works it out again from the list's current choice.
    period_ = period_for(PeriodChoice::ThisYear, context().clock->today(), CostInputs{});
    read_and_show();
}

// The files whose change makes the shown figures stale: both logs, the costs file, the folder's
// currency file and the units file.
QStringList CostsWindow::watched_file_names() const {
    const QString& file = car_.file_name;
    return {file + QStringLiteral(".gas"), maintenance_log_file_name(file), cost_file_name(file),
            kCurrencyFileName, units_file_name(file)};
}

void CostsWindow::on_activate() {
    // An unchanged digest skips the read, so switching back to the window costs nothing.
    if (files_digest(context().dir.data_dir(), watched_file_names()) != shown_files_) {
        qCInfo(lcMantivo) << "Costs window: the vehicle's files changed; they are shown again.";
        read_and_show();
    }
}

void CostsWindow::read_and_show() {
    // The digest is taken before reading, so a file changed during the read still differs at the
    // next activation and is read again.
    shown_files_ = files_digest(context().dir.data_dir(), watched_file_names());
    // Everything from an earlier read is dropped first, so after a failure no old figure or chosen
    // fixed cost remains.
    data_.reset();
    inputs_ = CostInputs{};
    chosen_fixed_ = -1;
    if (car_.file_name.isEmpty()) {
        qCWarning(lcMantivo) << "Costs window: no vehicle is chosen.";
        show_problem(QStringLiteral("no vehicle is chosen."));
    } else if (!context().state.units_known) {
        // Figures in units the vehicle may not keep are never shown.
        qCWarning(lcMantivo) << "Costs window: the units of" << car_.description << "are unknown.";
        show_problem(units_unknown_message());
    } else if (Result<VehicleCostData> read = read_vehicle_cost_data(context().dir, car_); !read) {
        qCWarning(lcMantivo) << "Costs window: reading the costs of" << car_.description
                             << "failed:" << read.error();
        show_problem(read.error());
    } else {
        data_ = std::move(*read);
        inputs_ = cost_inputs(*data_);
        lblcostproblem_->hide();
        cmdsetaside_->hide();
    }
    const bool readable = data_.has_value();
    // Every control that shows or changes costs follows the read. The date boxes and Show are not
    // listed because period_Change alone enables them.
    for (QWidget* control : std::initializer_list<QWidget*>{
             cboperiod_, grdfixed_, cbofixedcat_, txtfixedamount_, txtfixeddate_, txtfixedrepeat_,
             txtfixeduntil_, txtfixednote_, cmdfixedadd_, cmdfixedchange_, cmdfixeddelete_,
             cmdcostprint_}) {
        control->setEnabled(readable);
    }
    const QString currency = data_ ? data_->currency : QString();
    amount_caption_->setText(currency.isEmpty() ? QStringLiteral("A&mount:")
                                                : QStringLiteral("A&mount (%1):").arg(currency));
    // A typed Dates period is kept as it is. Any other choice is worked out again, since All
    // depends on the data just read.
    const auto choice = PeriodChoice(cboperiod_->currentData().toInt());
    if (choice != PeriodChoice::Dates) {
        period_ = period_for(choice, context().clock->today(), inputs_);
    }
    show_figures();
    show_fixed_costs();
}

// An error that contains the costs file's path means that file itself is at fault. A leading
// "path: " is then cut off, leaving only the reason, and Set Aside is offered. Any other error
// gets the general wording with Set Aside hidden.
void CostsWindow::show_problem(const QString& error) {
    const QString name = cost_file_name(car_.file_name);
    const Result<QString> path = context().dir.data_file(name);
    // With no vehicle chosen there is no costs file to blame, even if the path happens to appear
    // in the error.
    const bool costs_file = !car_.file_name.isEmpty() && path && error.contains(*path);
    if (costs_file) {
        QString reason = error;
        if (reason.startsWith(*path + QStringLiteral(": "))) {
            reason.remove(0, path->size() + 2);
        }
        lblcostproblem_->setText(cost_file_problem_text(name, reason));
    } else {
        lblcostproblem_->setText(read_problem_text(error));
    }
    lblcostproblem_->show();
    cmdsetaside_->setVisible(costs_file);
}

void CostsWindow::show_figures() {
    const QDate today = context().clock->today();
    lblperiod_->setText(
        period_.from.isValid() && period_.to.isValid()
            ? QStringLiteral("%1 to %2")
                  .arg(date_box_text(period_.from, today), date_box_text(period_.to, today))
            : QString());
    const VehicleUnits& units = context().state.units;
    CostChart chart;
    chart.locale = locale_;
    chart.per_fuel = per_fuel_words(units.fuel);
    // With no data, every figure shows the dash and the chart gets only its locale and unit words.
    if (!data_) {
        for (QLabel* value : category_values_) {
            value->setText(kNoFigure);
        }
        for (QLabel* value :
             {lbltotal_, lbldistance_, lblperdistance_, lblperfuel_, lblpermonth_, lblperday_}) {
            value->setText(kNoFigure);
        }
        lblkeptaside_->hide();
        chart_->set_chart(chart);
        return;
    }
    const QString& currency = data_->currency;
    const PeriodCosts costs = period_costs(period_, inputs_.entry_costs, inputs_.purchases,
                                           inputs_.fixed, inputs_.readings);
    // A category with no cost in the period shows the dash, not a zero amount.
    for (auto it = category_values_.cbegin(); it != category_values_.cend(); ++it) {
        const auto found = costs.by_category.find(it.key());
        it.value()->setText(found == costs.by_category.end()
                                ? kNoFigure
                                : format_money(found->second, currency, locale_));
    }
    lbltotal_->setText(format_amount(costs.total, currency, locale_));
    // The distance is optional; with none the dash is shown, otherwise whole units with the
    // vehicle's distance name.
    lbldistance_->setText(
        costs.distance ? QStringLiteral("%1 %2").arg(locale_.toString(*costs.distance, 'f', 0),
                                                     distance_name(units.distance))
                       : kNoFigure);
    lblperdistance_->setText(format_rate(costs.per_distance, currency, locale_));
    lblperfuel_->setText(format_rate(costs.per_fuel_unit, currency, locale_));
    lblpermonth_->setText(format_rate(costs.per_month, currency, locale_));
    lblperday_->setText(format_rate(costs.per_day, currency, locale_));
    // The kept-aside count comes from the costs file as read, whatever the period.
    const qsizetype kept = data_->costs.kept_aside.size();
    lblkeptaside_->setText(kept_aside_text(kept));
    lblkeptaside_->setVisible(kept > 0);

    chart.currency = currency;
    // The monthly bars and fuel prices are worked out afresh for the current period on every call.
    chart.months = monthly_costs(period_, inputs_);
    chart.prices = fuel_prices(period_, inputs_);
    chart_->set_chart(chart);
}

void CostsWindow::show_fixed_costs() {
    QList<QStringList> rows;
    const QDate today = context().clock->today();
    if (data_) {
        // Rows follow the order of data_->costs.fixed, so grid row n (1-based) is fixed[n - 1],
        // the mapping fixed_row_Click relies on.
        for (const FixedCost& cost : data_->costs.fixed) {
            rows.append({category_name(cost.category),
                         format_money(cost.amount, data_->currency, locale_),
                         date_box_text(cost.date, today), repeat_text(cost.repeat_months),
                         cost.until ? date_box_text(*cost.until, today) : QString(), cost.note});
        }
    }
    grdfixed_->set_data_rows(rows);
    grdfixed_->fit_columns_to_contents();
    // The list was rebuilt, so no row stays chosen until the user picks one.
    chosen_fixed_ = -1;
}

void CostsWindow::period_Change() {
    const auto choice = PeriodChoice(cboperiod_->currentData().toInt());
    const bool dates = choice == PeriodChoice::Dates;
    for (QWidget* w : {static_cast<QWidget*>(txtfrom_), static_cast<QWidget*>(txtto_),
                       static_cast<QWidget*>(cmdshow_)}) {
        w->setEnabled(dates);
    }
    const QDate today = context().clock->today();
    // Choosing Dates only fills the boxes with the period shown so far; the figures change when
    // Show is pressed.
    if (dates) {
        // The period shown so far, for the user to change.
        txtfrom_->setText(date_box_text(period_.from, today));
        txtto_->setText(date_box_text(period_.to, today));
        txtfrom_->setFocus(Qt::OtherFocusReason);
        txtfrom_->selectAll();
        return;
    }
    period_ = period_for(choice, today, inputs_);
    show_figures();
}

bool CostsWindow::date_Validate(QLineEdit* box, bool may_be_empty) {
    // Only an empty end date passes without a check. The box is cleared so spaces alone do not
    // count as a date.
    if (may_be_empty && box->text().trimmed().isEmpty()) {
        box->clear();
        return true;
    }
    const DateFieldResult result = check_date_field(box->text(), context().clock->today());
    if (!result.ok) {
        return refuse(box, invalid_date_message());
    }
    // The box takes the checked text, so later calls to check_date_field on the same box read the
    // same date.
    box->setText(result.text);
    return true;
}

void CostsWindow::show_Click() {
    // Both boxes are checked first; each is then parsed again from its rewritten text.
    if (!date_Validate(txtfrom_, false) || !date_Validate(txtto_, false)) {
        return;
    }
    const QDate today = context().clock->today();
    const QDate from = check_date_field(txtfrom_->text(), today).date;
    const QDate to = check_date_field(txtto_->text(), today).date;
    // Equal dates pass, giving a one-day period.
    if (from > to) {
        refuse(txtfrom_, from_after_to_message());
        return;
    }
    period_ = period_for(PeriodChoice::Dates, today, inputs_, from, to);
    show_figures();
}

void CostsWindow::fixed_row_Click(int row) {
    // Rows are 1-based; a row outside the list, or no data, leaves the editor and the chosen cost
    // as they were.
    if (!data_ || row < 1 || row > data_->costs.fixed.size()) {
        return;
    }
    chosen_fixed_ = row - 1;
    const FixedCost& cost = data_->costs.fixed[chosen_fixed_];
    const QDate today = context().clock->today();
    cbofixedcat_->setCurrentIndex(cbofixedcat_->findData(int(cost.category)));
    txtfixedamount_->setText(format_money(cost.amount, data_->currency, locale_));
    txtfixeddate_->setText(date_box_text(cost.date, today));
    txtfixedrepeat_->setValue(cost.repeat_months);
    txtfixeduntil_->setText(cost.until ? date_box_text(*cost.until, today) : QString());
    txtfixednote_->setText(cost.note);
}

// Fills cost from the editor in order: category, amount, first date, repeat, end date, note. It
// stops at the first bad field and leaves cost partly filled, which is harmless because save_fixed
// hands it a copy. It reads data_->currency, so data_ must be set; save_fixed checks this first.
bool CostsWindow::read_editor(FixedCost& cost) {
    const QDate today = context().clock->today();
    cost.category = CostCategory(cbofixedcat_->currentData().toInt());
    const Result<Money> amount = parse_money(txtfixedamount_->text(), data_->currency, locale_);
    if (!amount) {
        return refuse(txtfixedamount_, amount.error());
    }
    cost.amount = *amount;
    if (!date_Validate(txtfixeddate_, false)) {
        return false;
    }
    cost.date = check_date_field(txtfixeddate_->text(), today).date;
    cost.repeat_months = txtfixedrepeat_->value();
    if (!date_Validate(txtfixeduntil_, true)) {
        return false;
    }
    // Cleared first, so emptying the Until box removes an end date the cost had before.
    cost.until.reset();
    if (!txtfixeduntil_->text().isEmpty()) {
        const QDate until = check_date_field(txtfixeduntil_->text(), today).date;
        // An end date on the first date itself is allowed.
        if (until < cost.date) {
            return refuse(txtfixeduntil_,
                          QStringLiteral("The end date is before the first date. Please type an "
                                         "end date on or after the first date, or none."));
        }
        cost.until = until;
    }
    cost.note = txtfixednote_->text().trimmed();
    return true;
}

// The short wording by which the delete question names the cost.
QString CostsWindow::describe(const FixedCost& cost) const {
    return QStringLiteral("%1, %2 from %3")
        .arg(category_name(cost.category),
             format_money(cost.amount, data_ ? data_->currency : QString(), locale_),
             date_box_text(cost.date, context().clock->today()));
}

// Add starts from a default FixedCost; Change and Delete need a chosen row and start from that
// cost. Delete skips the editor but asks first. Both the shown and the edited cost go to
// save_fixed_cost, which returns the vehicle's cost data on success.
void CostsWindow::save_fixed(FixedCostEdit edit) {
    if (!data_) {
        return;
    }
    FixedCost shown;
    if (edit != FixedCostEdit::Add) {
        if (chosen_fixed_ < 0 || chosen_fixed_ >= data_->costs.fixed.size()) {
            ui::MessageBoxes::warning(this, no_fixed_cost_chosen_message());
            return;
        }
        shown = data_->costs.fixed[chosen_fixed_];
    }
    FixedCost edited = shown;
    if (edit != FixedCostEdit::Delete && !read_editor(edited)) {
        return;
    }
    if (edit == FixedCostEdit::Delete &&
        !ui::MessageBoxes::ask_yes_no(this, delete_question(describe(shown)))) {
        return;
    }
    Result<VehicleCostData> saved = save_fixed_cost(context().dir, car_, edit, shown, edited);
    if (!saved) {
        qCWarning(lcMantivo) << "Costs window: saving the fixed costs of" << car_.description
                             << "failed:" << saved.error();
        // When busy, only the message is shown and nothing is read again.
        if (saved.busy()) {
            ui::MessageBoxes::error(this, saved.error());
            return;
        }
        if (saved.refused()) {
            ui::MessageBoxes::warning(this, saved.error());
        } else {
            ui::MessageBoxes::error(this, save_failure_message());
        }
        // What the files hold now (a costs file damaged since shows why).
        read_and_show();
        return;
    }
    data_ = std::move(*saved);
    inputs_ = cost_inputs(*data_);
    // The digest is taken again after this window's own write, so on_activate does not treat that
    // write as a change made elsewhere.
    shown_files_ = files_digest(context().dir.data_dir(), watched_file_names());
    const auto choice = PeriodChoice(cboperiod_->currentData().toInt());
    if (choice != PeriodChoice::Dates) {
        period_ = period_for(choice, context().clock->today(), inputs_);
    }
    show_figures();
    show_fixed_costs();
}

void CostsWindow::set_aside_Click() {
    const QDate today = context().clock->today();
    const QString name = cost_file_name(car_.file_name);
    // The name shown in the question is worked out before anything is renamed; the message
    // afterwards names what set_aside_cost_file returns.
    const QString aside = set_aside_name(context().dir, name, today);
    if (!ui::MessageBoxes::ask_yes_no(this, set_aside_question(name, aside))) {
        return;
    }
    const Result<QString> done = set_aside_cost_file(context().dir, car_, today);
    if (!done) {
        qCWarning(lcMantivo) << "Costs window: setting" << name << "aside failed:" << done.error();
        // Busy shows its own error, a refusal shows records_changed_message, and any other failure
        // shows the general wording.
        ui::MessageBoxes::error(this, done.busy()      ? done.error()
                                      : done.refused() ? records_changed_message()
                                                       : set_aside_failure_message());
    } else {
        qCInfo(lcMantivo) << "Costs window:" << name << "was set aside as" << *done;
        ui::MessageBoxes::information(this, set_aside_done_message(*done));
    }
    // The files are read again whether setting aside worked or not, so the window shows what is
    // now on disk.
    read_and_show();
}

void CostsWindow::print_Click() {
    if (!data_) {
        return;
    }
    // The units are copied before printing starts, and the report is laid out with the period and
    // data the window shows now.
    const VehicleUnits units = context().state.units;
    const Result<ui::PrintOutcome> outcome = ui::print_report(
        this, cost_report_title(), context().clock->today(), [&](ui::ReportPrinter& printer) {
            lay_out_cost_report(printer, car_, units, period_, *data_, locale_);
        });
    // A failure is logged with the vehicle and the period, but the user is told only that the
    // report could not be printed.
    if (!outcome) {
        qCWarning(lcMantivo) << "Cost report failed:" << outcome.error() << car_.description
                             << period_.from << period_.to;
        ui::MessageBoxes::error(this, QStringLiteral("The cost report could not be printed."));
    }
}

}  // namespace mantivo
