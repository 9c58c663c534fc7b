/*
 * The profile screen that opens a new vehicle's setup run. It takes the year, description and
 * current mileage, whether to keep a fuel log and a maintenance log, and, through the units
 * dialog, the units the vehicle's figures are kept in. Each box is checked when the focus leaves
 * it and again on Continue. Continue passes the entries to create_vehicle, shows one message for
 * each kind of refusal, and on success hides the screen and shows setup screen 1. Closing the
 * screen by any path ends the setup run and brings the selection screen back.
 */
#include "setup/new_vehicle_profile.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "nav/routes.h"
#include "setup/new_vehicle.h"
#include "setup/units_choice.h"
#include "store/app_context.h"
#include "store/input_checks.h"
#include "store/log.h"
#include "store/record_file.h"
#include "store/values.h"
#include "store/vehicle_files.h"
#include "ui/controls.h"
#include "ui/form_registry.h"
#include "ui/message_box.h"
#include "ui/twips.h"

namespace mantivo {
namespace {

// Makes a named label, bold and word wrap optional. The name goes through QLatin1String, so it
// must be a plain ASCII literal.
QLabel* label(QWidget* parent, const char* name, const QString& text, bool bold = false,
              bool wrap = false) {
    QLabel* l = ui::make_label(parent, QLatin1String(name), text);
    ui::set_bold(l, bold);
    l->setWordWrap(wrap);
    return l;
}

// "Enter the" YEAR "of your vehicle ..." and its box, on one line.
QHBoxLayout* entry_line(QLabel* lead, QLabel* what, QLabel* example, QWidget* box) {
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    line->addWidget(lead);
    line->addWidget(what);
    line->addWidget(example);
    // The stretch pushes each box to the right edge, so the boxes of the three entry lines end at
    // the same place whatever their text length.
    line->addStretch();
    line->addWidget(box);
    return line;
}

// Puts a log question on the left and its YES/NO list at the right edge, as entry_line does for
// the boxes.
QHBoxLayout* question_line(QLabel* question, QWidget* list) {
    auto* line = new QHBoxLayout;
    line->addWidget(question);
    line->addStretch();
    line->addWidget(list);
    return line;
}

}  // namespace

NewVehicleProfileScreen::NewVehicleProfileScreen(AppContext& context, ui::FormRegistry& registry)
    : Form(context, registry, QStringLiteral("frmGetInfo")) {
    setWindowTitle(QStringLiteral("MNV - Setup"));
    set_border(ui::Border::Fixed, true);
    set_holds_vehicle(true);
    // An 8-point font, scaled by ui::scaled_points, set on the screen itself so every child that
    // keeps its parent's font starts from it.
    QFont compact = font();
    compact.setPointSizeF(ui::scaled_points(8));
    setFont(compact);

    // The frame's caption is bold; what it holds is not.
    auto* frame =
        ui::make_frame(this, QStringLiteral("Frame1"), QStringLiteral("SETUP NEW VEHICLE"));
    QFont bold = frame->font();
    bold.setBold(true);
    frame->setFont(bold);
    // Children take their parent's font, so the plain font is set on this inner widget; without it
    // every label and box would inherit the frame's bold.
    auto* inside = new QWidget(frame);
    QFont plain = bold;
    plain.setBold(false);
    inside->setFont(plain);
    auto* frame_layout = new QVBoxLayout(frame);
    frame_layout->setContentsMargins(6, 2, 6, 4);
    frame_layout->addWidget(inside);

    // The boxes and lists must exist before the build_ helpers run, because those helpers place
    // these members into their rows.
    txtyear_ = ui::make_box(inside, QStringLiteral("txtyear"), 4, 56);
    txtdesc_ = ui::make_box(inside, QStringLiteral("txtdesc"), 20, 170);
    txtcurmi_ = ui::make_box(inside, QStringLiteral("txtcurmi"), 6, 70);
    cbogaslog_ = ui::make_list(inside, QStringLiteral("cbogaslog"));
    cbomailog_ = ui::make_list(inside, QStringLiteral("cbomailog"));

    auto* layout = new QVBoxLayout(inside);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    build_entry_lines(inside, layout);
    build_log_questions(inside, layout);
    build_phase_notes(inside, layout);
    layout->addStretch();

    cmdgetinfo_ =
        ui::make_button(this, QStringLiteral("cmdgetinfo"), QStringLiteral(">> Continue >>"));
    // The units button takes the empty left end of the Continue button's
    // row, so nothing the screen draws moves for it. It opens a dialog and
    // saves nothing, so the box the focus leaves for it is not checked yet
    // (Continue checks every box).
    cmdunits_ = ui::make_button(this, QStringLiteral("cmdunits"), QString());
    set_causes_checks(cmdunits_, false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdunits_);
    buttons->addStretch();
    buttons->addWidget(cmdgetinfo_);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 6, 8, 8);
    outer->addWidget(frame, 1);
    outer->addLayout(buttons);

    // The tab order follows the reading order: the three boxes, the two lists, then the units
    // button and Continue.
    setTabOrder(txtyear_, txtdesc_);
    setTabOrder(txtdesc_, txtcurmi_);
    setTabOrder(txtcurmi_, cbogaslog_);
    setTabOrder(cbogaslog_, cbomailog_);
    setTabOrder(cbomailog_, cmdunits_);
    setTabOrder(cmdunits_, cmdgetinfo_);

    // Each box's check runs when the focus leaves it; cmdgetinfo_Click runs the same checks
    // through run_check.
    set_check(txtyear_, [this] { return txtyear_Validate(); });
    set_check(txtdesc_, [this] { return txtdesc_Validate(); });
    set_check(txtcurmi_, [this] { return txtcurmi_Validate(); });
    connect(cmdgetinfo_, &QPushButton::clicked, this, &NewVehicleProfileScreen::cmdgetinfo_Click);
    connect(cmdunits_, &QPushButton::clicked, this, &NewVehicleProfileScreen::cmdunits_Click);

    // At 1440 twips to the inch, this is 6.5 by about 4.67 inches.
    set_size_twips(9360, 6720);
    // The year box is the first entry, so it starts with the focus.
    txtyear_->setFocus();
}

void NewVehicleProfileScreen::build_entry_lines(QWidget* inside, QVBoxLayout* layout) {
    layout->addWidget(label(inside, "Label1",
                            QStringLiteral("Please enter the following preliminary information to "
                                           "set up a profile for your vehicle. ")));
    layout->addLayout(
        entry_line(label(inside, "Label2", QStringLiteral("Enter the")),
                   label(inside, "Label13", QStringLiteral("YEAR"), true),
                   label(inside, "Label14", QStringLiteral("of your vehicle (Example: 1999)  -->")),
                   txtyear_));
    layout->addLayout(entry_line(
        label(inside, "Label3", QStringLiteral("Enter a")),
        label(inside, "Label15", QStringLiteral("DESCRIPTION"), true),
        label(inside, "Label16", QStringLiteral("of your vehicle (Example: Bob's Bomber LX)  -->")),
        txtdesc_));
    // Kept as a member so show_units can change the example to kilometres.
    mileage_example_ =
        label(inside, "Label18", QStringLiteral("of your vehicle (Example: 27999)  -->"));
    layout->addLayout(entry_line(label(inside, "Label4", QStringLiteral("Enter the")),
                                 label(inside, "Label17", QStringLiteral("CURRENT MILEAGE"), true),
                                 mileage_example_, txtcurmi_));
}

void NewVehicleProfileScreen::build_log_questions(QWidget* inside, QVBoxLayout* layout) {
    layout->addSpacing(3);
    layout->addWidget(label(inside, "Label11",
                            QStringLiteral("This program has a Gas Mileage Tracking feature. It "
                                           "will do the following for you:")));
    layout->addWidget(label(
        inside, "Label19",
        QStringLiteral("-- Monitor current and average gas mileage, monitor long-term increases or "
                       "decreases in your gas mileage to alert you to potential problems, and keep "
                       "a continuous gas mileage log you can view or print."),
        false, true));
    layout->addLayout(question_line(
        label(inside, "Label5",
              QStringLiteral("Would you like to track gas mileage on this vehicle?  -->"), true),
        cbogaslog_));
    layout->addSpacing(3);
    layout->addWidget(label(inside, "Label22",
                            QStringLiteral("This program also has a Maintenance Log feature.  It "
                                           "will do the following for you:")));
    layout->addWidget(label(
        inside, "Label23",
        QStringLiteral("-- Keep a continuous maintenance log with the date, mileage, and nature of "
                       "all maintenance to your vehicle, as recommended by this program. It is a "
                       "useful reference, especially if you want to sell your vehicle and be able "
                       "to show prospective owners the vehicle's maintenance history."),
        false, true));
    layout->addLayout(question_line(
        label(inside, "Label6",
              QStringLiteral("Would you like to keep a maintenance log for this vehicle?  -->"),
              true),
        cbomailog_));
}

void NewVehicleProfileScreen::build_phase_notes(QWidget* inside, QVBoxLayout* layout) {
    layout->addSpacing(3);
    layout->addWidget(label(
        inside, "Label12",
        QStringLiteral("The following screens set up maintenance intervals. Please have your "
                       "owner's manual handy; or, you may may accept or modify the  default "
                       "settings. Remember: Your owner's manual is always the final authority.  "),
        false, true));
    // phase_names and phase_texts are matched by index; both hold five entries, which the loop
    // bound below relies on.
    const char* const phase_names[] = {"Label7", "Label8", "Label9", "Label10", "Label20"};
    const QString phase_texts[] = {
        QStringLiteral("Phase 1 and 2 Maintenance -- Recommended and routine maintenance for your "
                       "vehicle."),
        QStringLiteral("Phase 3 Maintenance -- Miscellaneous other necessary maintenance items"),
        QStringLiteral("Phase 4 Maintenance -- Schedule fluid level checks. May not be necessary "
                       "for your vehicle, but always a good idea."),
        QStringLiteral("Phase 5 Maintenance -- Other maintenance items. May not be applicable to "
                       "you -- good for mechanics."),
        QStringLiteral("Phase 6 Maintenance -- Did we forget any? Add your own maintenance items "
                       "here!"),
    };
    for (int i = 0; i < 5; ++i) {
        layout->addWidget(label(inside, phase_names[i], phase_texts[i], false, true));
    }
}

// Both lists get YES then NO with YES selected, the same as the defaults of NewVehicleEntry. The
// units start at the default VehicleUnits until the user chooses others.
void NewVehicleProfileScreen::on_load() {
    for (QComboBox* list : {cbogaslog_, cbomailog_}) {
        list->addItem(QStringLiteral("YES"));
        list->addItem(QStringLiteral("NO"));
        list->setCurrentIndex(0);
    }
    show_units(VehicleUnits{});
}

// units_ is what Continue passes to create_vehicle, so the button caption and the mileage example
// always show the units that will be saved.
void NewVehicleProfileScreen::show_units(const VehicleUnits& units) {
    units_ = units;
    cmdunits_->setText(units_button_caption(units));
    mileage_example_->setText(units.distance == DistanceUnit::Kilometres
                                  ? QStringLiteral("of your vehicle, in km (Example: 45000)  -->")
                                  : QStringLiteral("of your vehicle (Example: 27999)  -->"));
}

void NewVehicleProfileScreen::cmdunits_Click() {
    // The units callback runs only after the dialog is gone, and by then this screen may already
    // be closed. The QPointer turns into null in that case, so the callback does nothing. On
    // Cancel the callback is not called at all.
    QPointer<NewVehicleProfileScreen> self(this);
    nav::choose_vehicle_units(forms(), {units_, [self](const VehicleUnits& units) {
                                            if (self) {
                                                self->show_units(units);
                                                self->activateWindow();
                                            }
                                        }});
}

// The year is read by its leading number: "1999" passes, while "1899" or "abc" shows the warning
// and the check returns false.
bool NewVehicleProfileScreen::txtyear_Validate() {
    if (is_valid_vehicle_year(txtyear_->text())) {
        return true;
    }
    ui::MessageBoxes::warning(this, vehicle_year_message());
    return false;
}

bool NewVehicleProfileScreen::txtdesc_Validate() {
    if (is_valid_vehicle_description(txtdesc_->text())) {
        return true;
    }
    ui::MessageBoxes::warning(this, vehicle_description_message());
    return false;
}

// Non-digit input is refused first. A zero reading needs a Yes, and confirmed_zero_ keeps the
// exact text that was confirmed, so leaving the box again with "0" does not ask a second time.
// Typing "00" afterwards still asks again, because it is a different text.
bool NewVehicleProfileScreen::txtcurmi_Validate() {
    const QString text = txtcurmi_->text();
    if (!is_digits_only(text)) {
        ui::MessageBoxes::warning(this, vehicle_mileage_message());
        return false;
    }
    if (leading_number(text) != 0 || confirmed_zero_ == text) {
        return true;
    }
    if (!ui::MessageBoxes::ask_yes_no(this, zero_mileage_question())) {
        return false;
    }
    confirmed_zero_ = text;
    return true;
}

// Continue runs the three checks in box order and stops at the first refusal, so only one message
// shows at a time.
void NewVehicleProfileScreen::cmdgetinfo_Click() {
    // A box that never had the focus has not been checked yet: nothing is
    // created from entries that the boxes would refuse.
    if (!run_check(txtyear_) || !run_check(txtdesc_) || !run_check(txtcurmi_)) {
        return;
    }
    // A log is kept only when its list reads exactly "YES".
    const NewVehicleEntry entry{txtyear_->text(), txtdesc_->text(), txtcurmi_->text(),
                                cbogaslog_->currentText() == QLatin1String("YES"),
                                cbomailog_->currentText() == QLatin1String("YES")};
    const CreateVehicleResult result =
        create_vehicle(context().state, context().dir, entry, context().clock->today(), units_);
    using Outcome = CreateVehicleResult::Outcome;
    // create_vehicle has already written its files and set the shared state only for Created.
    // Every other outcome returns with the screen still open, so the user can correct the entries
    // and try again.
    switch (result.outcome) {
        case Outcome::Created:
            break;
        // The file name comes from the description's first and last four characters; for example,
        // "Bob's Bomber LX" gives "Bob'r LX". That is why the description is selected for the user
        // to change.
        case Outcome::NameTaken:
            ui::MessageBoxes::warning(this, file_name_taken_message());
            txtdesc_->setFocus(Qt::OtherFocusReason);
            txtdesc_->selectAll();
            return;
        case Outcome::Full:
            ui::MessageBoxes::warning(this, vehicle_capacity_message());
            return;
        case Outcome::ListUnreadable:
            qCWarning(lcMantivo) << "New vehicle: vehicle list:" << result.error;
            ui::MessageBoxes::error(this, car_list_failure_message());
            return;
        case Outcome::WriteFailed:
            qCWarning(lcMantivo) << "New vehicle: writing its files failed:" << result.error;
            ui::MessageBoxes::error(this, vehicle_files_failure_message());
            return;
    }
    // The screen is hidden rather than closed. Closing it would run on_unload, which ends the
    // setup run and closes setup screen 1 as soon as it opens.
    hide_form();
    nav::show_setup_screen(forms(), 1);
}

// The question is asked only when the user closes the screen during an unfinished run. When
// close_setup_screens closes the screen, setup_done is set, so it closes without asking; other
// close reasons also pass without asking.
bool NewVehicleProfileScreen::query_unload(ui::CloseReason reason) {
    if (reason == ui::CloseReason::User && !context().state.setup_done) {
        return ui::MessageBoxes::ask_yes_no(this, exit_setup_question());
    }
    return true;
}

void NewVehicleProfileScreen::on_unload() {
    // However the screen goes (the user's Yes, or the program closing the
    // setup screens at the end of the run), the setup run ends here and the
    // selection screen comes back.
    ui::FormRegistry& registry = forms();
    // The setup screens are closed before the selection screen is shown, so it does not come back
    // while a setup screen is still open.
    nav::close_setup_screens(registry);
    nav::show_selection_screen(registry);
}

}  // namespace mantivo
