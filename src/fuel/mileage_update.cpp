/*
 * Runs the fixed-size dialog that records a new odometer reading for the current vehicle, with the
 * fuel used and its cost when the vehicle keeps a fuel log. on_load sets the unit captions, the
 * cost boxes and today's date from the shared state. Each box has a check that the Form runs. The
 * two cost boxes keep each other filled through show_other_cost, led by whichever was typed in
 * last (typed_). cmdOK_Click rereads the vehicle's units and runs every check and question from
 * mileage_update_checks. It then adds the cost and only after that calls write_mileage_update.
 * After a success, or after a stale-files failure, it closes and reloads the main screen.
 */
#include "fuel/mileage_update.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "costs/cost_file.h"
#include "costs/currency_file.h"
#include "fuel/mileage_update_logic.h"
#include "nav/routes.h"
#include "store/app_context.h"
#include "store/log.h"
#include "store/values.h"
#include "ui/controls.h"
#include "ui/message_box.h"
#include "ui/pictures.h"
#include "ui/twips.h"
#include "units/unit_captions.h"
#include "units/unit_table.h"
#include "units/units_file.h"

namespace mantivo {
namespace {

// The window's own width, and the cost frame beside it (pixels at 96 dpi).
constexpr int kWidthTwips = 5160;
// The cost frame's width in pixels at 96 dpi. The frame is scaled from it, and the window size
// below turns it into twips.
constexpr int kCostFrameWidth = 124;
constexpr int kCostFrameSpacing = 6;
// 1440 twips per inch divided by 96 pixels per inch gives 15 twips per pixel.
constexpr int kTwipsPerDrawnPixel = 15;

// Gives a box the focus with its whole text selected, also once the click
// that led here is over.
void focus_box(QLineEdit* box) {
    // The first selectAll can be undone by the click or the focus change still being handled. The
    // zero-delay timer selects again once the event loop comes back, and the QPointer skips that
    // step if the box is gone by then.
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    QPointer<QLineEdit> guard(box);
    QTimer::singleShot(0, box, [guard] {
        if (guard) {
            guard->selectAll();
        }
    });
}

}  // namespace

MileageUpdateDialog::MileageUpdateDialog(AppContext& context, ui::FormRegistry& registry)
    : Form(context, registry, QStringLiteral("frmmiupdate")) {
    setWindowTitle(QStringLiteral("Mantivo"));
    set_border(ui::Border::Fixed);
    set_close_on_deactivate(true);
    set_holds_vehicle(true);

    auto* frame =
        ui::make_frame(this, QStringLiteral("Frame1"), QStringLiteral("Mileage/Fuel Update"));
    auto* date_heading = ui::make_label(frame, QStringLiteral("Label4"), QStringLiteral("DATE"));
    ui::set_bold(date_heading);
    auto* hint = ui::make_label(frame, QStringLiteral("Label2"), QStringLiteral("mm/dd/yy"));
    // The hint uses Arial where it exists and otherwise the label's own family, at 6.75 points
    // scaled.
    QFont small = hint->font();
    small.setFamilies({QStringLiteral("Arial"), small.family()});
    small.setPointSizeF(ui::scaled_points(6.75));
    hint->setFont(small);
    txtdt_ = ui::make_box(frame, QStringLiteral("txtdt"), 8, 80);

    mileage_heading_ = ui::make_label(frame, QStringLiteral("Label5"), QStringLiteral("MILEAGE"));
    ui::set_bold(mileage_heading_);
    txtnewmi_ = ui::make_box(frame, QStringLiteral("txtnewmi"), 6, 80);

    lblgals_ = ui::make_label(frame, QStringLiteral("lblgals"), QStringLiteral("GALLONS USED"));
    ui::set_bold(lblgals_);
    txtnewgas_ = ui::make_box(frame, QStringLiteral("txtnewgas"), 5, 80);

    auto* boxes = new QGridLayout;
    boxes->addWidget(date_heading, 0, 0);
    boxes->addWidget(hint, 1, 0);
    boxes->addWidget(txtdt_, 2, 0);
    boxes->addWidget(mileage_heading_, 0, 1);
    boxes->addWidget(txtnewmi_, 2, 1);
    boxes->addWidget(lblgals_, 0, 2);
    boxes->addWidget(txtnewgas_, 2, 2);

    auto* current = new QHBoxLayout;
    current_caption_ =
        ui::make_label(frame, QStringLiteral("Label1"), QStringLiteral("Your current mileage is:"));
    current->addWidget(current_caption_);
    lblcurmi_ = ui::make_label(frame, QStringLiteral("lblcurmi"), QString());
    current->addWidget(lblcurmi_);
    current->addStretch();

    cmdOK_ = ui::make_button(frame, QStringLiteral("cmdOK"), QStringLiteral("OK"));
    auto* cancel = ui::make_button(frame, QStringLiteral("cmdcancel"), QStringLiteral("Cancel"));
    // Cancel is set not to run the boxes' checks, so it can close the dialog while a box holds
    // text that would be refused.
    Form::set_causes_checks(cancel, false);
    auto* image = ui::make_label(frame, QStringLiteral("Image2"), QString());
    image->setPixmap(ui::style_picture(style(), QStyle::SP_FileDialogDetailedView, 32));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(image);
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    buttons->addWidget(cancel);

    auto* frame_layout = new QVBoxLayout(frame);
    frame_layout->addLayout(boxes);
    frame_layout->addLayout(current);
    frame_layout->addLayout(buttons);
    // The fill-up's cost in a frame of its own to the right: the window grows
    // by its width, so every other control keeps its place.
    cost_frame_ = ui::make_frame(this, QStringLiteral("FrameCost"), QStringLiteral("Cost"));
    cost_frame_->setFixedWidth(ui::scaled_px(kCostFrameWidth));
    lblcost_ =
        ui::make_label(cost_frame_, QStringLiteral("lblcost"), QStringLiteral("Total paid:"));
    txtcost_ = ui::make_box(cost_frame_, QStringLiteral("txtcost"), 20, kCostFrameWidth - 16);
    lblprice_ = ui::make_label(cost_frame_, QStringLiteral("lblprice"),
                               QStringLiteral("Price per gallon:"));
    lblprice_->setWordWrap(true);
    txtprice_ = ui::make_box(cost_frame_, QStringLiteral("txtprice"), 20, kCostFrameWidth - 16);
    auto* cost_layout = new QVBoxLayout(cost_frame_);
    cost_layout->setSpacing(2);
    cost_layout->addWidget(lblcost_);
    cost_layout->addWidget(txtcost_);
    cost_layout->addSpacing(4);
    cost_layout->addWidget(lblprice_);
    cost_layout->addWidget(txtprice_);
    cost_layout->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(ui::scaled_px(kCostFrameSpacing));
    layout->addWidget(frame);
    layout->addWidget(cost_frame_);

    // The tab order runs date, mileage, gallons, then both cost boxes before OK and Cancel.
    setTabOrder(txtdt_, txtnewmi_);
    setTabOrder(txtnewmi_, txtnewgas_);
    setTabOrder(txtnewgas_, txtcost_);
    setTabOrder(txtcost_, txtprice_);
    setTabOrder(txtprice_, cmdOK_);
    setTabOrder(cmdOK_, cancel);

    set_default_button(cmdOK_);
    set_cancel_button(cancel);
    // Each box's check goes through the Form. Both cost boxes share cost_box_Validate, which tells
    // them apart by pointer.
    set_check(txtdt_, [this] { return txtdt_Validate(); });
    set_check(txtnewmi_, [this] { return txtnewmi_Validate(); });
    set_check(txtnewgas_, [this] { return txtnewgas_Validate(); });
    set_check(txtcost_, [this] { return cost_box_Validate(txtcost_); });
    set_check(txtprice_, [this] { return cost_box_Validate(txtprice_); });
    connect(cmdOK_, &QPushButton::clicked, this, &MileageUpdateDialog::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, [this] { unload(); });
    // Typing in either cost box makes that box the lead and works out the other. Typing in gallons
    // works out the other box again with the same lead.
    connect(txtcost_, &QLineEdit::textEdited, this, [this] { cost_typed(CostTyped::Total); });
    connect(txtprice_, &QLineEdit::textEdited, this, [this] { cost_typed(CostTyped::Price); });
    connect(txtnewgas_, &QLineEdit::textEdited, this, &MileageUpdateDialog::show_other_cost);

    // The width is 5160 + 15 × (124 + 6) = 5160 + 1950 = 7110 twips, so the window grows by
    // exactly the cost frame and its spacing. The height is 2880 twips.
    set_size_twips(kWidthTwips + kTwipsPerDrawnPixel * (kCostFrameWidth + kCostFrameSpacing), 2880);
}

void MileageUpdateDialog::on_load() {
    const SharedState& state = context().state;
    // The headings name the vehicle's units (OK reads them again from the
    // file before it checks anything).
    const UnitCaptions captions = unit_captions(state.units);
    mileage_heading_->setText(captions.odometer_heading);
    lblgals_->setText(captions.fuel_used_heading);
    current_caption_->setText(captions.current_sentence);
    // Without a fuel log, the gallons box and its heading are hidden, and the cost boxes are
    // disabled below for the same reason.
    if (!state.gas_log_on) {
        txtnewgas_->hide();
        lblgals_->hide();
    }
    // The cost boxes name the folder's currency and the vehicle's fuel unit.
    // An update without a fuel entry has no cost.
    const Result<QString> currency = read_folder_currency(context().dir);
    // An unreadable or empty currency leaves currency_ empty, and the label then falls back to
    // "Total paid:".
    currency_ = currency ? *currency : QString();
    lblcost_->setText(currency_.isEmpty() ? QStringLiteral("Total paid:")
                                          : QStringLiteral("Total paid (%1):").arg(currency_));
    lblprice_->setText(QStringLiteral("Price %1:").arg(per_fuel_words(state.units.fuel)));
    // no_cost stays empty only when there is a fuel log and the currency was read. Its text
    // enables or disables the four cost controls, and it serves as their tooltip, which it clears
    // when empty.
    QString no_cost;
    if (!state.gas_log_on) {
        no_cost = no_fuel_log_cost_tip();
    } else if (!currency) {
        qCWarning(lcMantivo) << "Mileage update:" << currency.error();
        no_cost = currency_unreadable_tip();
    }
    for (QWidget* control : {static_cast<QWidget*>(lblcost_), static_cast<QWidget*>(txtcost_),
                             static_cast<QWidget*>(lblprice_), static_cast<QWidget*>(txtprice_)}) {
        control->setEnabled(no_cost.isEmpty());
    }
    cost_frame_->setToolTip(no_cost);
    txtcost_->setToolTip(no_cost);
    txtprice_->setToolTip(no_cost);
    // The date starts as today in short form and is selected, so typing replaces it.
    txtdt_->setText(short_date(context().clock->today()));
    txtdt_->setFocus(Qt::OtherFocusReason);
    txtdt_->selectAll();
    lblcurmi_->setText(QString::number(state.cur_mi));
}

// Shows every message but the last as a warning, then hands the last one to refuse with the box.
// An empty list passes. For example, two messages give one warning box followed by one refusal.
bool MileageUpdateDialog::refuse_all(QLineEdit* box, const QStringList& messages) {
    if (messages.isEmpty()) {
        return true;
    }
    for (qsizetype i = 0; i + 1 < messages.size(); ++i) {
        ui::MessageBoxes::warning(this, messages[i]);
    }
    return refuse(box, messages.constLast());
}

bool MileageUpdateDialog::txtdt_Validate() {
    const UpdateDateCheck check = check_update_date(txtdt_->text(), context().clock->today());
    // A non-empty check.text is written back into the box even when the date is refused.
    if (!check.text.isEmpty()) {
        txtdt_->setText(check.text);
    }
    return check.ok || refuse(txtdt_, check.message);
}

bool MileageUpdateDialog::txtnewmi_Validate() {
    return refuse_all(txtnewmi_, check_update_mileage(txtnewmi_->text()));
}

bool MileageUpdateDialog::txtnewgas_Validate() {
    return refuse_all(txtnewgas_, check_update_gallons(txtnewgas_->text()));
}

void MileageUpdateDialog::cost_typed(CostTyped typed) {
    typed_ = typed;
    show_other_cost();
}

void MileageUpdateDialog::show_other_cost() {
    // typed_ picks the lead box. The other box is overwritten with the figure worked out from the
    // lead and the gallons text.
    QLineEdit* typed = typed_ == CostTyped::Total ? txtcost_ : txtprice_;
    QLineEdit* other = typed_ == CostTyped::Total ? txtprice_ : txtcost_;
    std::optional<Money> shown;
    if (typed_ == CostTyped::Total) {
        // When the lead amount does not parse, or fill_up_price or fill_up_total gives no figure,
        // the other box is cleared.
        if (const Result<Money> total = parse_money(typed->text(), currency_, locale())) {
            shown = fill_up_price(*total, txtnewgas_->text());
        }
    } else if (const Result<qint64> price = parse_unit_price(typed->text(), currency_, locale())) {
        shown = fill_up_total(*price, txtnewgas_->text());
    }
    other->setText(shown ? format_money(*shown, currency_, locale()) : QString());
}

bool MileageUpdateDialog::cost_box_Validate(QLineEdit* box) {
    // Only the box typed in holds the user's amount; the other shows its figure.
    const bool typed = (box == txtcost_) == (typed_ == CostTyped::Total);
    // A blank lead box passes, since an update may have no cost.
    if (!typed || box->text().trimmed().isEmpty()) {
        return true;
    }
    if (box == txtprice_) {
        const Result<qint64> price = parse_unit_price(box->text(), currency_, locale());
        return price || refuse(box, price.error());
    }
    const Result<Money> amount = parse_money(box->text(), currency_, locale());
    return amount || refuse(box, amount.error());
}

// Date, and any value that the switch does not name, map to txtdt_.
QLineEdit* MileageUpdateDialog::box_of(int field) const {
    switch (MileageField(field)) {
        case MileageField::Mileage:
            return txtnewmi_;
        case MileageField::Gallons:
            return txtnewgas_;
        case MileageField::Date:
            break;
    }
    return txtdt_;
}

void MileageUpdateDialog::cmdOK_Click() {
    SharedState& state = context().state;
    const QDate today = context().clock->today();
    const QString mileage_text = txtnewmi_->text();

    // The questions' thresholds are scaled to the vehicle's units; its
    // figures are never checked in units it does not keep.
    const Result<VehicleUnits> read_units =
        read_vehicle_units(context().dir, state.car_list[state.car_index]);
    // A units file that cannot be read stops OK before any check is made.
    if (!read_units) {
        qCWarning(lcMantivo) << "Mileage update:" << read_units.error();
        ui::MessageBoxes::error(this, vehicle_units_unreadable_message());
        return;
    }
    const VehicleUnits units = *read_units;

    // Every check and question first: nothing is written until all pass.
    MileageUpdate update;
    const QList<MileageCheck> checks = mileage_update_checks(
        state, txtdt_->text(), mileage_text, txtnewgas_->text(), today, update, units);
    // The checks may rewrite the date text, and the box shows it as they read it.
    if (!update.date_text.isEmpty()) {
        txtdt_->setText(update.date_text);
    }
    // Checks are handled in order. Either refusal always stops OK, and a question stops it unless
    // answered yes. The focus then goes to the box the check names, with its text selected.
    for (const MileageCheck& check : checks) {
        bool go_on = false;
        switch (check.kind) {
            case MileageCheck::Kind::ErrorRefusal:
                ui::MessageBoxes::error(this, check.text);
                break;
            case MileageCheck::Kind::WarningRefusal:
                ui::MessageBoxes::warning(this, check.text);
                break;
            case MileageCheck::Kind::Question:
                go_on = ui::MessageBoxes::ask_yes_no(this, check.text);
                break;
        }
        if (!go_on) {
            focus_box(box_of(int(check.field)));
            return;
        }
    }

    // The cost, when the update writes a fuel entry and one was typed.
    if (update.writes_fuel && txtcost_->isEnabled()) {
        QLineEdit* typed = typed_ == CostTyped::Total ? txtcost_ : txtprice_;
        // An empty optional, meaning no cost was typed, is accepted; only a failed result stops OK
        // here.
        const Result<std::optional<Money>> cost =
            fill_up_cost(typed->text(), typed_, txtnewgas_->text(), currency_, locale());
        if (!cost) {
            ui::MessageBoxes::warning(this, cost.error());
            focus_box(typed);
            return;
        }
        update.cost = *cost;
    }

    QString message;
    bool stale = false;
    QString cost_not_kept;
    // stale tells whether the files changed behind the main screen. cost_not_kept carries a
    // warning text shown after a successful write.
    if (!write_mileage_update(state, context().dir, update, mileage_text, today, message, &stale,
                              &cost_not_kept)) {
        // Any other failure leaves the dialog open with its text, so the user can try again.
        if (!stale) {
            ui::MessageBoxes::error(this, message);
            return;
        }
        // The files changed behind the main screen: it shows them as they
        // are now, and the user enters the update again from there.
        ui::MessageBoxes::warning(this, message);
        unload();
        nav::reload_main_screen(forms());
        return;
    }

    // The update itself was written; only its cost is reported as not kept.
    if (!cost_not_kept.isEmpty()) {
        ui::MessageBoxes::warning(this, cost_not_kept);
    }
    // The main screen works every figure out again from the files.
    unload();
    nav::reload_main_screen(forms());
}

}  // namespace mantivo
