/*
 * Runs the window that adds one maintenance log entry for the current vehicle, with an optional
 * cost in the folder's currency. The constructor lays out the date, mileage and description boxes
 * with a cost frame beside them, and registers each box's check with the Form base. on_load fills
 * the boxes from the clock and shared state. eventFilter rewrites or refuses the date when focus
 * leaves its box, including when the focus goes straight to Cancel. cmdok_Click asks its
 * questions, writes through add_log_entry, updates the in-memory log and unloads, after which
 * on_unload reopens the viewer if the viewer started the add.
 */
#include "maintlog/add_log_entry_dialog.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "costs/cost_file.h"
#include "costs/currency_file.h"
#include "maintlog/maint_log_logic.h"
#include "nav/routes.h"
#include "store/app_context.h"
#include "store/log.h"
#include "store/maint_log_file.h"
#include "store/record_file.h"
#include "store/values.h"
#include "ui/controls.h"
#include "ui/message_box.h"
#include "ui/twips.h"
#include "units/unit_captions.h"

namespace mantivo {
namespace {

// The small picture beside the boxes: a page of a log book with its lines.
QPixmap log_book_picture() {
    // Drawn once at 32 × 32 on a transparent background: a pale page, five blue rule lines from y
    // 8 to 24, and a red margin line.
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(40, 40, 40), 1));
    painter.setBrush(QColor(250, 250, 236));
    painter.drawRect(5, 2, 22, 27);
    painter.setPen(QPen(QColor(70, 110, 200), 1));
    for (int y = 8; y <= 24; y += 4) {
        painter.drawLine(9, y, 23, y);
    }
    painter.setPen(QPen(QColor(200, 40, 40), 1));
    painter.drawLine(8, 3, 8, 28);
    return picture;
}

// The window's own width, and the cost frame beside it (pixels at 96 dpi).
constexpr int kWidthTwips = 6996;
constexpr int kCostFrameWidth = 108;
constexpr int kCostFrameSpacing = 6;
// 15 twips to a pixel at 96 dpi, since an inch is 1440 twips.
constexpr int kTwipsPerDrawnPixel = 15;

}  // namespace

AddLogEntryDialog::AddLogEntryDialog(AppContext& context, ui::FormRegistry& registry)
    : Form(context, registry, QStringLiteral("frmmaintadd")) {
    setWindowTitle(QStringLiteral("Mantivo"));
    set_border(ui::Border::Fixed);
    set_close_on_deactivate(true);
    set_holds_vehicle(true);

    QGroupBox* frame = ui::make_frame(this, QStringLiteral("Frame1"),
                                      QStringLiteral("Add Entry to Maintenance Log"));
    txtmaintdt_ = ui::make_box(frame, QStringLiteral("txtmaintdt"), 8, 72);
    txtmaintmi_ = ui::make_box(frame, QStringLiteral("txtmaintmi"), 7, 72);
    txtmaintdesc_ = ui::make_box(frame, QStringLiteral("txtmaintdesc"), 60, 240);
    QLabel* date_label = ui::make_label(frame, QStringLiteral("Label1"), QStringLiteral("DATE"));
    mileage_label_ = ui::make_label(frame, QStringLiteral("Label2"), QStringLiteral("MILEAGE"));
    QLabel* text_label =
        ui::make_label(frame, QStringLiteral("Label3"), QStringLiteral("DESCRIPTION"));
    for (QLabel* label : {date_label, mileage_label_, text_label}) {
        ui::set_bold(label);
    }
    QLabel* picture = ui::make_label(frame, QStringLiteral("Image1"), QString());
    picture->setPixmap(log_book_picture());
    picture->setFixedSize(32, 32);

    auto* boxes = new QGridLayout;
    boxes->setHorizontalSpacing(6);
    boxes->setVerticalSpacing(2);
    boxes->addWidget(date_label, 0, 0);
    boxes->addWidget(mileage_label_, 0, 1);
    boxes->addWidget(text_label, 0, 2);
    boxes->addWidget(txtmaintdt_, 1, 0);
    boxes->addWidget(txtmaintmi_, 1, 1);
    boxes->addWidget(txtmaintdesc_, 1, 2);
    boxes->addWidget(picture, 0, 3, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    boxes->setColumnStretch(2, 1);

    cmdok_ =
        ui::make_button(this, QStringLiteral("cmdok"), QStringLiteral("Add to Maintenance Log"));
    cmdcancel_ = ui::make_button(this, QStringLiteral("cmdcancel"), QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdok_);
    buttons->addWidget(cmdcancel_);
    buttons->addStretch();

    auto* frame_layout = new QVBoxLayout(frame);
    frame_layout->setContentsMargins(6, 4, 6, 6);
    frame_layout->addLayout(boxes);

    // The entry's cost in a frame of its own to the right: the window grows
    // by its width, so every other control keeps its place.
    cost_frame_ = ui::make_frame(this, QStringLiteral("FrameCost"), QStringLiteral("Cost"));
    // scaled_px turns the 96-dpi width into screen pixels; the cost box inside is 16 narrower,
    // leaving room for the frame's margins.
    cost_frame_->setFixedWidth(ui::scaled_px(kCostFrameWidth));
    lblcost_ = ui::make_label(cost_frame_, QStringLiteral("lblcost"), QStringLiteral("Cost:"));
    txtcost_ = ui::make_box(cost_frame_, QStringLiteral("txtcost"), 20, kCostFrameWidth - 16);
    auto* cost_layout = new QVBoxLayout(cost_frame_);
    cost_layout->setContentsMargins(6, 4, 6, 6);
    cost_layout->setSpacing(2);
    cost_layout->addWidget(lblcost_);
    cost_layout->addWidget(txtcost_);
    cost_layout->addStretch();

    auto* entry_layout = new QVBoxLayout;
    entry_layout->addWidget(frame);
    entry_layout->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(ui::scaled_px(kCostFrameSpacing));
    layout->addLayout(entry_layout);
    layout->addWidget(cost_frame_, 0, Qt::AlignTop);

    // Tab runs through date, mileage, description and cost, then the two buttons, even though the
    // cost box sits in a separate frame.
    setTabOrder(txtmaintdt_, txtmaintmi_);
    setTabOrder(txtmaintmi_, txtmaintdesc_);
    setTabOrder(txtmaintdesc_, txtcost_);
    setTabOrder(txtcost_, cmdok_);
    setTabOrder(cmdok_, cmdcancel_);

    set_default_button(cmdok_);
    set_cancel_button(cmdcancel_);
    // Pressing Cancel skips the boxes' checks; the date is still read on that press, in
    // eventFilter.
    set_causes_checks(cmdcancel_, false);
    set_check(txtmaintdt_, [this] { return txtmaintdt_Validate(); });
    set_check(txtmaintmi_, [this] { return txtmaintmi_Validate(); });
    set_check(txtcost_, [this] { return txtcost_Validate(); });
    // The filters let eventFilter see the date box losing focus and a press on Cancel before
    // Cancel acts on it.
    txtmaintdt_->installEventFilter(this);
    cmdcancel_->installEventFilter(this);
    connect(cmdok_, &QPushButton::clicked, this, &AddLogEntryDialog::cmdok_Click);
    connect(cmdcancel_, &QPushButton::clicked, this, [this] { unload(); });

    // The width adds the cost frame and its spacing in twips: 6996 + 15 × (108 + 6) = 8706. The
    // height stays 2304.
    set_size_twips(kWidthTwips + kTwipsPerDrawnPixel * (kCostFrameWidth + kCostFrameSpacing), 2304);
}

void AddLogEntryDialog::on_load() {
    SharedState& state = context().state;
    mileage_label_->setText(unit_captions(state.units).odometer_heading);
    // Each load starts from today's date, the current mileage and an empty description.
    txtmaintdt_->setText(short_date(context().clock->today()));
    txtmaintmi_->setText(QString::number(state.cur_mi));
    txtmaintdesc_->clear();
    // The cost names the folder's currency.
    const Result<QString> currency = read_folder_currency(context().dir);
    // A currency that cannot be read leaves currency_ empty and disables the cost boxes, so
    // cmdok_Click saves no cost.
    currency_ = currency ? *currency : QString();
    lblcost_->setText(currency_.isEmpty() ? QStringLiteral("Cost:")
                                          : QStringLiteral("Cost (%1):").arg(currency_));
    if (!currency) {
        qCWarning(lcMantivo) << "Maintenance log entry:" << currency.error();
        lblcost_->setEnabled(false);
        txtcost_->setEnabled(false);
        txtcost_->setToolTip(currency_unreadable_tip());
        cost_frame_->setToolTip(currency_unreadable_tip());
    }
    state.range_widen = true;
    txtmaintdt_->setFocus(Qt::OtherFocusReason);
}

void AddLogEntryDialog::on_unload() {
    // Every way out brings the viewer back; it reads the log afresh.
    if (context().state.add_from_viewer) {
        nav::open_maint_log(forms());
    }
}

bool AddLogEntryDialog::txtmaintdt_Validate() {
    QString date_text;
    const QString refusal =
        maint_date_refusal(txtmaintdt_->text(), context().clock->today(), date_text);
    // The rewritten short date is put back in the box whenever the check produced one, even if the
    // date is refused.
    if (!date_text.isEmpty()) {
        txtmaintdt_->setText(date_text);
    }
    // An empty refusal passes; otherwise the box is refused, and the check's result is whatever
    // refuse returns.
    return refusal.isEmpty() || refuse(txtmaintdt_, refusal);
}

bool AddLogEntryDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtmaintdt_ && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // LostFocus: the focus went to another control of this window. A press
        // on Cancel reads the date itself, before the press acts (below).
        const bool to_control = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                                reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason;
        // Remembered for the press on Cancel that follows, which then reads the date itself.
        cancel_pressed_from_date_ =
            reason == Qt::MouseFocusReason && QApplication::focusWidget() == cmdcancel_;
        // Skipped while unloading, so closing the window never raises a date message.
        if (to_control && !cancel_pressed_from_date_ && !is_unloading()) {
            txtmaintdt_LostFocus();
        }
    }
    // A press on Cancel that took the focus from the date box: Cancel skips
    // the box's check, but the date is still read as the box is left, and a
    // date that cannot be read stops the press, so the dialog stays open with
    // the date box to put right.
    const bool press =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    // Only the first press after the focus move is handled here; the flag is cleared so that later
    // presses act normally.
    if (watched == cmdcancel_ && press && cancel_pressed_from_date_) {
        cancel_pressed_from_date_ = false;
        if (const auto rewritten =
                maint_date_rewritten(txtmaintdt_->text(), context().clock->today())) {
            txtmaintdt_->setText(*rewritten);
        } else {
            refuse(txtmaintdt_, date_lost_focus_message());
            // Consuming the press stops Cancel from acting, so the dialog stays open.
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

void AddLogEntryDialog::txtmaintdt_LostFocus() {
    if (const auto rewritten =
            maint_date_rewritten(txtmaintdt_->text(), context().clock->today())) {
        txtmaintdt_->setText(*rewritten);
        return;
    }
    // The focus is still moving: the message and the way back into the box
    // wait until the move is over.
    QPointer<AddLogEntryDialog> guard(this);
    // Deferred to the next pass of the event loop. The guard skips the message if the dialog has
    // been deleted or is unloading by then.
    QTimer::singleShot(0, this, [guard] {
        if (guard && !guard->is_unloading()) {
            guard->refuse(guard->txtmaintdt_, date_lost_focus_message());
        }
    });
}

bool AddLogEntryDialog::txtmaintmi_Validate() {
    // Compared with setup_cur_mi, while the question in cmdok_Click compares with cur_mi.
    const QString refusal =
        maint_mileage_refusal(txtmaintmi_->text(), context().state.setup_cur_mi);
    return refusal.isEmpty() || refuse(txtmaintmi_, refusal);
}

bool AddLogEntryDialog::txtcost_Validate() {
    // An empty cost is allowed. A typed cost must parse in the folder's currency and the user's
    // locale, the same parse cmdok_Click repeats.
    if (txtcost_->text().trimmed().isEmpty()) {
        return true;
    }
    const Result<Money> cost = parse_money(txtcost_->text(), currency_, locale());
    return cost || refuse(txtcost_, cost.error());
}

void AddLogEntryDialog::cmdok_Click() {
    SharedState& state = context().state;
    const QDate today = context().clock->today();
    // The date is read again from the box rather than taken from its check; a date that cannot be
    // read gets the general failure message.
    const QDate date = read_box_date(txtmaintdt_->text(), today);
    if (!date.isValid()) {
        qCWarning(lcMantivo) << "Maintenance log entry: the date" << txtmaintdt_->text()
                             << "is no date";
        ui::MessageBoxes::error(this, add_entry_failure_message());
        return;
    }
    // Answering No to any question puts the focus back in that question's box and stops; Yes moves
    // on to the next check.
    if (is_old_entry_date(date, today) &&
        !ui::MessageBoxes::ask_yes_no(this, old_date_question())) {
        keep_focus_in(txtmaintdt_);
        return;
    }
    const double mileage = leading_number(txtmaintmi_->text());
    if (is_far_mileage(mileage, state.cur_mi, state.units) &&
        !ui::MessageBoxes::ask_yes_no(this, far_mileage_question())) {
        keep_focus_in(txtmaintmi_);
        return;
    }
    const std::optional<MaintEntry> entry = new_maint_entry(date, mileage, txtmaintdesc_->text());
    // When new_maint_entry gives nothing, the refusal is shown on the mileage box.
    if (!entry) {
        refuse(txtmaintmi_,
               QStringLiteral("Invalid Input. No commas, periods, or non-numeric data allowed."));
        return;
    }
    // The table and the file have room for 1500 entries; nothing is written
    // beyond.
    if (state.maint_count >= kMaxLogEntries) {
        ui::MessageBoxes::warning(this, log_capacity_message());
        return;
    }
    std::optional<Money> cost;
    // A disabled cost box, which means the currency could not be read, gives no cost whatever it
    // holds.
    if (txtcost_->isEnabled() && !txtcost_->text().trimmed().isEmpty()) {
        const Result<Money> typed = parse_money(txtcost_->text(), currency_, locale());
        if (!typed) {
            refuse(txtcost_, typed.error());
            return;
        }
        cost = *typed;
    }
    QString cost_not_kept;
    if (const Result<void> added = add_log_entry(state, context().dir, *entry, cost, cost_not_kept);
        !added) {
        qCWarning(lcMantivo) << "Maintenance log entry could not be written:" << added.error();
        // A refused write is reported with the same log-capacity message as the check above.
        if (added.refused()) {
            ui::MessageBoxes::warning(this, log_capacity_message());
        } else {
            ui::MessageBoxes::error(this, add_entry_failure_message());
        }
        return;
    }
    // The in-memory log is indexed from 1: with 4 entries, the new one goes at 5 and the count
    // becomes 5.
    state.maint_log[state.maint_count + 1] = *entry;
    ++state.maint_count;
    // The entry stays saved even when its cost could not be kept; the warning is shown before the
    // dialog closes.
    if (!cost_not_kept.isEmpty()) {
        ui::MessageBoxes::warning(this, cost_not_kept);
    }
    unload();
}

}  // namespace mantivo
