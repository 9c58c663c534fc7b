#include "misc/settings_dialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <optional>

#include "costs/currency_file.h"
#include "misc/reminder_timer.h"
#include "store/app_context.h"
#include "store/input_checks.h"
#include "store/log.h"
#include "store/values.h"
#include "ui/controls.h"
#include "ui/message_box.h"

namespace mantivo {
namespace {

// The three thresholds take four digits each.
QLineEdit* number_box(QWidget* parent, const char* name) {
    return ui::make_box(parent, QLatin1String(name), 4, 60);
}

QString& systemctl_command() {
    static QString command = QStringLiteral("systemctl");
    return command;
}

// The reminder's timer for the data folder the program runs on, started by
// the program that runs now.
ReminderTimer reminder_timer(const AppContext& context) {
    return ReminderTimer(QCoreApplication::applicationFilePath(), context.dir.working_dir(),
                         ReminderTimer::user_unit_folder(), systemctl_command());
}

// Every currency a locale of the system uses, by ISO code, in the order of
// the codes, with its English name where an English locale uses it, else
// named after the first country that does ("currency of Ethiopia"): a name
// in another script might not even be drawn by the user's fonts.
const QList<std::pair<QString, QString>>& currency_choices() {
    static const QList<std::pair<QString, QString>> choices = [] {
        QMap<QString, QString> english;
        QMap<QString, QString> by_country;
        for (const QLocale& locale : QLocale::matchingLocales(
                 QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
            const QString code = locale.currencySymbol(QLocale::CurrencyIsoCode);
            if (code.isEmpty() || !is_currency_code(code)) {
                continue;
            }
            const QString name = locale.currencySymbol(QLocale::CurrencyDisplayName);
            if (locale.language() == QLocale::English && !name.isEmpty() &&
                !english.contains(code)) {
                english.insert(code, name);
            }
            if (!by_country.contains(code)) {
                by_country.insert(code, QStringLiteral("currency of ") +
                                            QLocale::territoryToString(locale.territory()));
            }
        }
        QList<std::pair<QString, QString>> list;
        for (auto it = by_country.cbegin(); it != by_country.cend(); ++it) {
            list.append({it.key(), english.value(it.key(), it.value())});
        }
        return list;
    }();
    return choices;
}

// The list's text of a currency: "EUR - Euro"; no code is no currency.
QString currency_item(const QString& code, const QString& name) {
    if (code.isEmpty()) {
        return QStringLiteral("None (amounts without a symbol)");
    }
    return name.isEmpty() ? code : code + QStringLiteral(" - ") + name;
}

}  // namespace

SettingsDialog::SettingsDialog(AppContext& context, ui::FormRegistry& registry)
    : Form(context, registry, QStringLiteral("frmsettings")) {
    setWindowTitle(QStringLiteral("Mantivo 2.0"));
    set_border(ui::Border::Fixed);
    set_close_on_deactivate(true);

    auto* frame = ui::make_frame(this, QStringLiteral("Frame1"), QStringLiteral("Settings"));
    lo_ = number_box(frame, "lo");
    hi_ = number_box(frame, "hi");
    txtduesoon_ = number_box(frame, "txtduesoon");

    auto* grid = new QGridLayout(frame);
    grid->addWidget(
        ui::make_label(frame, QStringLiteral("Label1"),
                       QStringLiteral("\"Service Due\" appears when current mileage is between: ")),
        0, 0, 1, 3);
    grid->addWidget(lo_, 1, 0);
    grid->addWidget(
        ui::make_label(frame, QStringLiteral("Label2"), QStringLiteral("miles below and ")), 1, 1,
        1, 2);
    grid->addWidget(hi_, 2, 0);
    grid->addWidget(ui::make_label(frame, QStringLiteral("Label3"),
                                   QStringLiteral("miles above the due mileage")),
                    2, 1, 1, 2);
    grid->addWidget(ui::make_label(frame, QStringLiteral("Label4"),
                                   QStringLiteral("\"Service Due Soon\" appears:")),
                    3, 0, 1, 3);
    grid->addWidget(txtduesoon_, 4, 0);
    grid->addWidget(ui::make_label(frame, QStringLiteral("Label5"),
                                   QStringLiteral("miles before appearing as \"Service Due\"")),
                    4, 1, 1, 2);
    grid->setColumnStretch(2, 1);

    cmdok_ = new QPushButton(QStringLiteral("OK"), this);
    cmdok_->setObjectName(QStringLiteral("cmdok"));
    cmdcancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cmdcancel_->setObjectName(QStringLiteral("cmdcancel"));
    // The folder's currency sits at the left of the OK and Cancel row, in the
    // room the buttons leave there: no control moves and the window keeps its
    // size. Its list is a fixed width; the list that drops down is as wide as
    // its names. A plain list of every currency the system's locales know
    // (typing the code's letters picks it) rather than a box to type in: no
    // code can be mistyped.
    cbocurrency_ = ui::make_list(this, QStringLiteral("cbocurrency"));
    cbocurrency_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbocurrency_->setMinimumContentsLength(11);
    auto* currency_label =
        ui::make_label(this, QStringLiteral("lblcurrency"), QStringLiteral("&Currency:"));
    currency_label->setBuddy(cbocurrency_);
    // No taller than the buttons, so the row keeps its height.
    cbocurrency_->setMaximumHeight(cmdok_->sizeHint().height());
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(currency_label);
    buttons->addWidget(cbocurrency_);
    buttons->addStretch();
    buttons->addWidget(cmdok_);
    buttons->addWidget(cmdcancel_);

    // The reminder sits in a row of its own between the frame and the
    // buttons: it acts when it is ticked, not on OK, so it stays out of the
    // frame whose values OK saves; the window grows by that row, and the
    // frame and buttons keep their sizes. It is next after the boxes in the
    // Tab order, then the currency, then OK.
    chkremind_ =
        new QCheckBox(QStringLiteral("Remind me on the desktop when service is due"), this);
    chkremind_->setObjectName(QStringLiteral("chkremind"));
    QWidget::setTabOrder(txtduesoon_, chkremind_);
    QWidget::setTabOrder(chkremind_, cbocurrency_);
    QWidget::setTabOrder(cbocurrency_, cmdok_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(chkremind_);
    layout->addLayout(buttons);

    set_default_button(cmdok_);
    set_cancel_button(cmdcancel_);
    connect(cmdok_, &QPushButton::clicked, this, &SettingsDialog::cmdok_Click);
    connect(cmdcancel_, &QPushButton::clicked, this, [this] { unload(); });
    connect(chkremind_, &QCheckBox::clicked, this, &SettingsDialog::chkremind_Click);
    set_size_twips(6036, 3708);
    setFixedHeight(height() + chkremind_->sizeHint().height() + layout->spacing());
    center_on_screen();
}

void SettingsDialog::set_systemctl_command(const QString& command) {
    systemctl_command() = command;
}

void SettingsDialog::on_load() {
    // The thresholds are replaced at once, even if the dialog is then cancelled.
    SharedState& state = context().state;
    const Result<std::optional<Thresholds>> read = read_settings_file(context().dir);
    if (!read) {
        qCWarning(lcMantivo) << "Settings dialog: settings.dat unreadable, defaults used:"
                             << read.error();
    }
    state.set_thresholds(read ? read->value_or(Thresholds{}) : Thresholds{});
    lo_->setText(plain_decimal(state.due_lo));
    hi_->setText(plain_decimal(state.due_hi));
    txtduesoon_->setText(QString::number(state.due_soon));
    show_reminder_state(true);
    show_currency();
}

void SettingsDialog::show_currency() {
    cbocurrency_->clear();
    const Result<QString> read = read_folder_currency(context().dir);
    if (!read) {
        // The file may hold what this version cannot read: it is neither
        // shown as another currency nor replaced from here.
        qCWarning(lcMantivo) << "Settings dialog: the currency file cannot be read:"
                             << read.error();
        cbocurrency_->setEnabled(false);
        cbocurrency_->setToolTip(
            QStringLiteral("The currency cannot be changed here: %1").arg(read.error()));
        return;
    }
    currency_ = *read;
    cbocurrency_->addItem(currency_item(QString(), QString()), QString());
    bool listed = currency_.isEmpty();
    for (const auto& [code, name] : currency_choices()) {
        cbocurrency_->addItem(currency_item(code, name), code);
        listed = listed || code == currency_;
    }
    if (!listed) {
        cbocurrency_->addItem(currency_item(currency_, QString()), currency_);
    }
    cbocurrency_->setCurrentIndex(cbocurrency_->findData(currency_));
    cbocurrency_->view()->setMinimumWidth(
        cbocurrency_->view()->sizeHintForColumn(0) +
        cbocurrency_->view()->verticalScrollBar()->sizeHint().width());
    cbocurrency_->setEnabled(true);
    cbocurrency_->setToolTip(
        QStringLiteral("The currency of every vehicle's costs in this data folder."));
}

bool SettingsDialog::confirm_currency(std::optional<QString>& to_save) {
    to_save.reset();
    if (!cbocurrency_->isEnabled()) {
        return true;
    }
    const QString chosen = cbocurrency_->currentData().toString();
    if (chosen == currency_) {
        return true;
    }
    if (!ui::MessageBoxes::ask_yes_no(this, currency_change_question(currency_, chosen))) {
        // Nothing is relabelled: the list shows the folder's currency again.
        cbocurrency_->setCurrentIndex(cbocurrency_->findData(currency_));
        cbocurrency_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    to_save = chosen;
    return true;
}

bool SettingsDialog::save_currency(const QString& code) {
    if (const Result<void> saved = save_folder_currency(context().dir, code); !saved) {
        qCWarning(lcMantivo) << "Settings dialog: saving the currency failed:" << saved.error();
        ui::MessageBoxes::error(
            this, saved.busy() ? saved.error()
                               : QStringLiteral("Error. Could not save the currency in %1. The "
                                                "other settings were saved.")
                                     .arg(kCurrencyFileName));
        cbocurrency_->setFocus(Qt::OtherFocusReason);
        return false;
    }
    currency_ = code;
    return true;
}

void SettingsDialog::show_reminder_state(bool asking_shows) {
    // The answer comes from the event loop: the window opens at once, and a
    // user manager that is slow to answer keeps nothing waiting. Until the
    // first answer the box cannot be ticked.
    if (asking_shows) {
        chkremind_->setEnabled(false);
        chkremind_->setToolTip(
            QStringLiteral("Asking the systemd user manager whether the reminder is on..."));
    }
    QCheckBox* box = chkremind_;
    const int asked = ++asked_;
    // The query belongs to the box, so it answers nobody once the window is gone.
    reminder_timer(context()).ask_state(box, [this, box, asked](ReminderTimer::State state,
                                                                const QString& why) {
        if (asked != asked_ || switching_) {
            return;  // a switch or a later question came after this one
        }
        const bool manager = state != ReminderTimer::State::NoManager;
        box->setChecked(state == ReminderTimer::State::On);
        box->setEnabled(manager);
        box->setToolTip(
            manager ? QStringLiteral("A daily systemd timer runs \"mantivo remind\" on this data "
                                     "folder.")
                    : QStringLiteral("No systemd user manager runs here, so no reminder can be "
                                     "set up."));
        if (!manager) {
            qCInfo(lcMantivo) << "Settings dialog: no desktop reminder to be had:" << why;
        }
    });
}

void SettingsDialog::chkremind_Click(bool checked) {
    // systemctl runs while the event loop goes on: a second click meanwhile
    // is taken back, not started beside the first.
    if (switching_) {
        chkremind_->setChecked(!checked);
        return;
    }
    const QPointer<SettingsDialog> self(this);
    switching_ = true;
    ++asked_;
    const ReminderTimer timer = reminder_timer(context());
    QString error;
    const bool switched = checked ? timer.switch_on(error) : timer.switch_off(error);
    if (!self) {
        return;  // the window went while systemctl ran
    }
    switching_ = false;
    if (!switched) {
        chkremind_->setChecked(!checked);
        qCWarning(lcMantivo) << "Settings dialog: switching the desktop reminder failed:" << error;
        ui::MessageBoxes::error(
            this, checked ? QStringLiteral("Error. The desktop reminder could not be switched "
                                           "on: %1")
                                .arg(error)
                          : QStringLiteral("Error. The desktop reminder could not be switched "
                                           "off: %1")
                                .arg(error));
    }
    // What the box shows is what the user manager says, whatever happened.
    show_reminder_state(false);
}

void SettingsDialog::refuse(QLineEdit* box, const QString& message) {
    ui::MessageBoxes::warning(this, message);
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

bool SettingsDialog::refuse_unless_digits(QLineEdit* box) {
    if (is_digits_only(box->text())) {
        return false;
    }
    refuse(box, QStringLiteral("Error. No commas, periods, or other characters permitted!"));
    return true;
}

void SettingsDialog::cmdok_Click() {
    if (refuse_unless_digits(lo_) || refuse_unless_digits(hi_) ||
        refuse_unless_digits(txtduesoon_)) {
        return;
    }
    const double lo = leading_number(lo_->text());
    const double hi = leading_number(hi_->text());
    const double soon = leading_number(txtduesoon_->text());
    if (lo > soon) {
        refuse(txtduesoon_, QStringLiteral("Error. 'Service Due Soon' number must be greater "
                                           "than the low range of 'Service Due'"));
        return;
    }
    // The currency question comes before anything is saved: a no saves nothing.
    std::optional<QString> currency;
    if (!confirm_currency(currency)) {
        return;
    }
    if (const Result<void> saved = write_settings_file(context().dir, lo, hi, soon); !saved) {
        // Nothing was saved: the dialog stays open so the user can try again
        // or cancel, and the thresholds in use stay as they were.
        qCWarning(lcMantivo) << "Settings dialog: saving settings.dat failed:" << saved.error();
        // Another writer keeping the folder busy is told as such: the user
        // may simply try again.
        ui::MessageBoxes::error(this, saved.busy()
                                          ? saved.error()
                                          : QStringLiteral("Error. Could not save the settings in "
                                                           "settings.dat. Nothing was changed."));
        return;
    }
    SharedState& state = context().state;
    state.due_lo = lo;
    state.due_hi = hi;
    state.due_soon = static_cast<qint16>(soon);  // four digits at most
    if (currency && !save_currency(*currency)) {
        return;
    }
    unload();
}

}  // namespace mantivo
