/*
 * Builds and runs the service update window. The constructor lays out the text for the log, the
 * four choices with the performed service's date and mileage boxes, OK and Cancel, and a separate
 * cost frame. on_load fills these from the shared state for the item behind the main screen's
 * chosen row, and decides whether a cost can be taken. OK passes the choice to the logic
 * functions, which check the input, compute the new item and record it under the writer lock. The
 * window then closes and the main screen reloads.
 */
#include "status/service_update.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "costs/cost_file.h"
#include "costs/currency_file.h"
#include "nav/routes.h"
#include "status/service_update_logic.h"
#include "store/app_context.h"
#include "store/input_checks.h"
#include "store/log.h"
#include "store/ole_date.h"
#include "store/values.h"
#include "store/vehicle_files.h"
#include "ui/controls.h"
#include "ui/form_registry.h"
#include "ui/message_box.h"
#include "ui/twips.h"
#include "units/unit_captions.h"

namespace mantivo {
namespace {

// The window's own width, and the cost frame beside it (pixels at 96 dpi).
constexpr int kWidthTwips = 6600;
constexpr int kCostFrameWidth = 108;
constexpr int kCostFrameSpacing = 6;
// The cost frame is sized in pixels at 96 dpi. At 15 twips to such a pixel, its width and gap are
// turned back into twips for the window size.
constexpr int kTwipsPerDrawnPixel = 15;

}  // namespace

ServiceUpdateDialog::ServiceUpdateDialog(AppContext& context, ui::FormRegistry& registry)
    : Form(context, registry, QStringLiteral("frmServiceUpdate")) {
    setWindowTitle(QStringLiteral("Mantivo 1.0"));
    set_border(ui::Border::Fixed);
    set_close_on_deactivate(true);

    auto* frame = ui::make_frame(this, QStringLiteral("Frame1"), QStringLiteral("Service Update"));
    auto* frame_layout = new QVBoxLayout(frame);
    frame_layout->setSpacing(4);
    build_service_text(frame, frame_layout);
    build_choices(frame, frame_layout);
    frame_layout->addStretch();
    // Cancel is returned because no member holds it, and the tab order below needs it.
    QPushButton* cancel = build_buttons(frame, frame_layout);

    // The performed service's cost in a frame of its own to the right: the
    // window grows by its width, so every other control keeps its place.
    auto* cost_frame = ui::make_frame(this, QStringLiteral("FrameCost"), QStringLiteral("Cost"));
    cost_frame->setFixedWidth(ui::scaled_px(kCostFrameWidth));
    lblcost_ = ui::make_label(cost_frame, QStringLiteral("lblcost"), QStringLiteral("Cost:"));
    txtcost_ = ui::make_box(cost_frame, QStringLiteral("txtcost"), 20, kCostFrameWidth - 16);
    auto* cost_layout = new QVBoxLayout(cost_frame);
    cost_layout->setSpacing(2);
    cost_layout->addWidget(lblcost_);
    cost_layout->addWidget(txtcost_);
    cost_layout->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(ui::scaled_px(kCostFrameSpacing));
    layout->addWidget(frame);
    layout->addWidget(cost_frame);

    // The tab order runs from the choices through the boxes to the buttons. It then loops back to
    // the log text, which is built first but reached last.
    setTabOrder(optservice_, txtdt_);
    setTabOrder(txtdt_, txtmi_);
    setTabOrder(txtmi_, txtcost_);
    setTabOrder(txtcost_, optmi_);
    setTabOrder(optmi_, optdt_);
    setTabOrder(optdt_, opti_);
    setTabOrder(opti_, Command1_);
    setTabOrder(Command1_, cancel);
    setTabOrder(cancel, txtsvc_);

    // The form runs these checks on the date and cost boxes. Each returns true when the box's
    // present state needs no check.
    set_check(txtdt_, [this] { return txtdt_Validate(); });
    set_check(txtcost_, [this] { return txtcost_Validate(); });
    // Any option change decides again whether the cost box is usable, since only a performed
    // service takes a cost.
    for (QRadioButton* option : {optservice_, optmi_, optdt_, opti_}) {
        connect(option, &QRadioButton::toggled, this, &ServiceUpdateDialog::enable_cost);
    }
    // The width is 6600 + 15 × (108 + 6) = 8310 twips, and the height is 4200.
    set_size_twips(kWidthTwips + kTwipsPerDrawnPixel * (kCostFrameWidth + kCostFrameSpacing), 4200);
}

void ServiceUpdateDialog::build_service_text(QWidget* frame, QVBoxLayout* layout) {
    // The text posted to the log, its note, and the item's interval.
    txtsvc_ = new QPlainTextEdit(frame);
    txtsvc_->setObjectName(QStringLiteral("txtsvc"));
    txtsvc_->setTabChangesFocus(true);
    // The box is two text lines tall plus 12 pixels.
    txtsvc_->setFixedHeight(txtsvc_->fontMetrics().lineSpacing() * 2 + 12);
    txtsvc_->installEventFilter(this);
    // Every change, typed, pasted or set by on_load, goes through limit_service_text.
    connect(txtsvc_, &QPlainTextEdit::textChanged, this, &ServiceUpdateDialog::limit_service_text);
    Label5_ = ui::make_label(
        frame, QStringLiteral("Label5"),
        QStringLiteral(
            "(This is what will be posted to the maintenance log. You may edit it if you wish.)"));
    QFont narrow = Label5_->font();
    // Arial Narrow is tried first, with the label's own family behind it. The semi-condensed
    // stretch narrows the fallback where the font allows it.
    narrow.setFamilies({QStringLiteral("Arial Narrow"), narrow.family()});
    narrow.setStretch(QFont::SemiCondensed);
    narrow.setPointSizeF(ui::scaled_points(7.2));
    narrow.setBold(true);
    Label5_->setFont(narrow);
    Label5_->setWordWrap(true);

    // The interval, its unit and the due point stay empty until on_load fills them for the list
    // the row came from.
    lblinc_ = ui::make_label(frame, QStringLiteral("lblinc"), QString());
    lblm_ = ui::make_label(frame, QStringLiteral("lblm"), QString());
    lbldtmi_ = ui::make_label(frame, QStringLiteral("lbldtmi"), QString());
    auto* every_row = new QHBoxLayout;
    every_row->addWidget(ui::make_label(frame, QStringLiteral("Label2"), QStringLiteral("Every:")));
    every_row->addWidget(lblinc_);
    every_row->addWidget(lblm_);
    every_row->addSpacing(16);
    date_or_mileage_caption_ =
        ui::make_label(frame, QStringLiteral("Label3"), QStringLiteral("Date/Mileage:"));
    every_row->addWidget(date_or_mileage_caption_);
    every_row->addWidget(lbldtmi_);
    every_row->addStretch();

    auto* service_row = new QHBoxLayout;
    service_row->addWidget(
        ui::make_label(frame, QStringLiteral("Label1"), QStringLiteral("Service:")), 0,
        Qt::AlignTop);
    service_row->addWidget(txtsvc_, 1);

    layout->addLayout(service_row);
    layout->addWidget(Label5_);
    layout->addLayout(every_row);
    layout->addSpacing(4);
}

void ServiceUpdateDialog::build_choices(QWidget* frame, QVBoxLayout* layout) {
    optservice_ = ui::make_option(frame, QStringLiteral("optservice"),
                                  QStringLiteral("Service performed at:"));
    txtdt_ = ui::make_box(frame, QStringLiteral("txtdt"), 8, 72);
    txtmi_ = ui::make_box(frame, QStringLiteral("txtmi"), 7, 72);
    optmi_ = ui::make_option(frame, QStringLiteral("optmi"),
                             QStringLiteral("Wait until due by mileage"));
    optdt_ =
        ui::make_option(frame, QStringLiteral("optdt"), QStringLiteral("Wait until due by date"));
    opti_ = ui::make_option(frame, QStringLiteral("opti"),
                            QStringLiteral("Ignore/Reset to next due date/mileage"));
    // The service's date and mileage sit under their option, indented.
    auto* performed_row = new QHBoxLayout;
    performed_row->addSpacing(24);
    performed_row->addWidget(
        ui::make_label(frame, QStringLiteral("Label4"), QStringLiteral("Date:")));
    performed_row->addWidget(txtdt_);
    performed_row->addSpacing(8);
    mileage_caption_ = ui::make_label(frame, QStringLiteral("Label6"), QStringLiteral("Mileage:"));
    performed_row->addWidget(mileage_caption_);
    performed_row->addWidget(txtmi_);
    performed_row->addStretch();

    layout->addWidget(optservice_, 0, Qt::AlignLeft);
    layout->addLayout(performed_row);
    // Each option keeps its own width, so a click beside its text does not
    // count as a click on it.
    layout->addWidget(optmi_, 0, Qt::AlignLeft);
    layout->addWidget(optdt_, 0, Qt::AlignLeft);
    layout->addWidget(opti_, 0, Qt::AlignLeft);
}

QPushButton* ServiceUpdateDialog::build_buttons(QWidget* frame, QVBoxLayout* layout) {
    Command1_ = ui::make_button(frame, QStringLiteral("Command1"), QStringLiteral("OK"));
    auto* cancel = ui::make_button(frame, QStringLiteral("Command2"), QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    set_default_button(Command1_);
    set_cancel_button(cancel);
    connect(Command1_, &QPushButton::clicked, this, &ServiceUpdateDialog::Command1_Click);
    // Cancel only unloads, so nothing is written.
    connect(cancel, &QPushButton::clicked, this, [this] { unload(); });
    return cancel;
}

void ServiceUpdateDialog::on_load() {
    const SharedState& state = context().state;
    // A result of 0 means neither list is flagged, or the row or its item is out of range.
    item_ = service_update_item(state);
    if (item_ == 0) {
        // The main screen opens the dialog only for a row of its lists.
        unload();
        return;
    }
    const ServiceItem& item = state.svc_items[item_];
    const bool by_mileage = state.upd_by_mi;
    // Which wait choice is offered depends on the list and the item's number. A disabled option
    // cannot be picked by the user.
    const WaitChoices choices = available_wait_choices(by_mileage, item.item_number);

    // The description is cut to the limit here. setPlainText then fires textChanged, and
    // limit_service_text turns any line break into a space.
    txtsvc_->setPlainText(fixed_text(item.description).left(kServiceTextLimit));
    const UnitCaptions captions = unit_captions(state.units);
    date_or_mileage_caption_->setText(captions.date_or_odometer);
    mileage_caption_->setText(captions.odometer_label);
    // A mileage list shows the mileage interval and the row's due mileage. A date list shows
    // months and the row's due date, which is left empty when the stored date is not valid.
    if (by_mileage) {
        lblinc_->setText(QString::number(item.mileage_interval));
        lblm_->setText(captions.distance_unit);
        lbldtmi_->setText(QString::number(state.mi_row_due[state.sel_row]));
    } else {
        lblinc_->setText(QString::number(item.month_interval));
        lblm_->setText(QStringLiteral("Month(s)"));
        const QDate due = ole_to_date(state.dt_row_due[state.sel_row]);
        lbldtmi_->setText(due.isValid() ? short_date(due) : QString());
    }
    optmi_->setEnabled(choices.wait_mileage);
    optdt_->setEnabled(choices.wait_date);

    // Without a maintenance log nothing is posted, so the text is locked and the note about
    // posting is removed.
    if (!state.maint_log_on) {
        txtsvc_->setEnabled(false);
        Label5_->clear();
    }
    txtmi_->setText(QString::number(state.cur_mi));
    txtdt_->setText(short_date(context().clock->today()));

    // The cost names the folder's currency; it is kept on the log entry, so a
    // vehicle without a maintenance log takes none.
    const Result<QString> currency = read_folder_currency(context().dir);
    // A failed read leaves currency_ empty, so the caption reads plain "Cost:".
    currency_ = currency ? *currency : QString();
    lblcost_->setText(currency_.isEmpty() ? QStringLiteral("Cost:")
                                          : QStringLiteral("Cost (%1):").arg(currency_));
    // A missing log takes precedence over a failed currency read, giving no_cost_ a single reason.
    // A read that succeeds with no currency still takes costs.
    if (!state.maint_log_on) {
        no_cost_ = no_maint_log_cost_tip();
    } else if (!currency) {
        qCWarning(lcMantivo) << "Service update:" << currency.error();
        no_cost_ = currency_unreadable_tip();
    }
    lblcost_->setToolTip(no_cost_);
    txtcost_->setToolTip(no_cost_);
    // Checking an option that is already checked sends no toggled signal, so enable_cost is called
    // directly for the loaded state.
    optservice_->setChecked(true);
    enable_cost();
    optservice_->setFocus(Qt::OtherFocusReason);
}

// On success the box is rewritten with the text check_date_field returns. A refusal warns and
// returns false.
bool ServiceUpdateDialog::txtdt_Validate() {
    // The date is only checked while it is the date of a performed service.
    if (!optservice_->isChecked()) {
        return true;
    }
    const DateFieldResult result = check_date_field(txtdt_->text(), context().clock->today());
    if (!result.ok) {
        ui::MessageBoxes::warning(this, invalid_date_message());
        return false;
    }
    txtdt_->setText(result.text);
    return true;
}

void ServiceUpdateDialog::enable_cost() {
    const bool takes_cost = no_cost_.isEmpty() && optservice_->isChecked();
    lblcost_->setEnabled(takes_cost);
    txtcost_->setEnabled(takes_cost);
}

bool ServiceUpdateDialog::txtcost_Validate() {
    // A disabled or blank cost box passes, since a blank cost means no cost is kept.
    if (!txtcost_->isEnabled() || txtcost_->text().trimmed().isEmpty()) {
        return true;
    }
    const Result<Money> cost = parse_money(txtcost_->text(), currency_, locale());
    // refuse runs only when parsing failed, and its result becomes the check's result.
    return cost || refuse(txtcost_, cost.error());
}

void ServiceUpdateDialog::Command1_Click() {
    SharedState& state = context().state;
    // When none of the first three options is checked, the choice falls to Reset.
    const ServiceChoice choice = optservice_->isChecked() ? ServiceChoice::Performed
                                 : optmi_->isChecked()    ? ServiceChoice::WaitMileage
                                 : optdt_->isChecked()    ? ServiceChoice::WaitDate
                                                          : ServiceChoice::Reset;

    // Every check and question first: nothing is written until all pass.
    PerformedValues performed;
    // Only a performed service has values to check. For the other choices, performed keeps its
    // defaults and updated_item does not read it.
    if (choice == ServiceChoice::Performed) {
        const QList<ServiceCheck> checks =
            performed_checks(txtmi_->text(), txtdt_->text(), state.cur_mi, context().clock->today(),
                             performed, state.units);
        // Refusals always stop here, because go_on stays false. A question stops on No and puts
        // the focus back in its field's box. For example, with current mileage 50000, typing 40000
        // asks about the far lower mileage, and No returns to txtmi_ with nothing written.
        for (const ServiceCheck& check : checks) {
            QLineEdit* box = check.field == ServiceField::Mileage ? txtmi_ : txtdt_;
            bool go_on = false;
            switch (check.kind) {
                case ServiceCheck::Kind::ErrorRefusal:
                    ui::MessageBoxes::error(this, check.text);
                    break;
                case ServiceCheck::Kind::WarningRefusal:
                    ui::MessageBoxes::warning(this, check.text);
                    break;
                case ServiceCheck::Kind::Question:
                    go_on = ui::MessageBoxes::ask_yes_no(this, check.text);
                    break;
            }
            if (!go_on) {
                keep_focus_in(box);
                return;
            }
        }
    }

    // The new item is computed from the copy the main screen loaded. record_service checks that
    // this copy still matches the file.
    const ServiceItem updated = updated_item(state.svc_items[item_], choice, performed);

    // Wait and reset choices, and vehicles without a log, post nothing and take no cost.
    const bool log_it = choice == ServiceChoice::Performed && state.maint_log_on;
    // The cost typed for a performed service, kept on its log entry.
    std::optional<Money> cost;
    // The cost is parsed again because Enter can press OK before the cost box's own check has run.
    // A bad cost stops here, before anything is written.
    if (log_it && txtcost_->isEnabled() && !txtcost_->text().trimmed().isEmpty()) {
        const Result<Money> typed = parse_money(txtcost_->text(), currency_, locale());
        if (!typed) {
            refuse(txtcost_, typed.error());
            return;
        }
        cost = *typed;
    }
    const MaintEntry log_entry = service_log_entry(performed, txtsvc_->toPlainText());
    QString message;
    QString cost_not_kept;
    // A null entry tells record_service to write the item only.
    switch (record_service(state, context().dir, item_, updated, log_it ? &log_entry : nullptr,
                           message, cost, &cost_not_kept)) {
        case ServiceRecorded::Yes:
            // The service stays recorded even when its cost was not kept; the warning gives the
            // reason.
            if (!cost_not_kept.isEmpty()) {
                ui::MessageBoxes::warning(this, cost_not_kept);
            }
            break;
        case ServiceRecorded::LogRefused:
            // Nothing was written: the dialog stays for the user to decide.
            ui::MessageBoxes::error(this, message);
            return;
        // The item was not written, but the dialog still closes, and the reload shows the schedule
        // as the files hold it.
        case ServiceRecorded::ItemNotWritten:
            ui::MessageBoxes::error(this, message);
            break;
        case ServiceRecorded::Stale:
            // The main screen shows the item as it is now; the user decides
            // again from there.
            ui::MessageBoxes::warning(this, message);
            break;
    }

    // The main screen works the status out again from the files.
    unload();
    nav::reload_main_screen(forms());
}

void ServiceUpdateDialog::limit_service_text() {
    const QString text = txtsvc_->toPlainText();
    QString limited = text;
    limited.replace(QLatin1Char('\n'), QLatin1Char(' '));
    limited.replace(QChar::ParagraphSeparator, QLatin1Char(' '));
    limited.truncate(kServiceTextLimit);
    // Returning when nothing changed leaves ordinary typing and the cursor alone.
    if (limited == text) {
        return;
    }
    // The blocker keeps setPlainText from re-entering this method through textChanged. The cursor
    // keeps its place, clamped to the shorter text: 70 pasted characters with the cursor at 70
    // leave 60 characters with the cursor at 60.
    const QSignalBlocker blocker(txtsvc_);
    const int cursor = qMin(txtsvc_->textCursor().position(), int(limited.size()));
    txtsvc_->setPlainText(limited);
    QTextCursor moved = txtsvc_->textCursor();
    moved.setPosition(cursor);
    txtsvc_->setTextCursor(moved);
}

bool ServiceUpdateDialog::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the log text presses OK, as it does everywhere else in the
    // dialog; the text is one line.
    if (watched == txtsvc_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Both Return and the keypad Enter press OK. Returning true swallows the key, so no line
        // break reaches the text.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Command1_->click();
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

}  // namespace mantivo
