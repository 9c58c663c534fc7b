#pragma once

#include <optional>

#include "ui/form.h"
#include "units/units.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace mantivo {

// NewVehicleProfileScreen (window frmGetInfo): the new vehicle profile. The user types the model
// year, a description and the current mileage and chooses the logs; Continue creates the vehicle
// and hands over to the first setup screen. The screen stays loaded, hidden, until the setup
// screens are closed, and its unloading ends the setup run and brings the selection screen back.
class NewVehicleProfileScreen : public ui::Form {
    Q_OBJECT

public:
    NewVehicleProfileScreen(AppContext& context, ui::FormRegistry& registry);

    void on_load() override;
    void on_unload() override;
    bool query_unload(ui::CloseReason reason) override;

    static QString exit_setup_question() {
        return QStringLiteral(
            "You have not set up your vehicle yet. Are you sure you want to exit setup?");
    }

private:
    // The profile's parts, built once by the constructor.
    void build_entry_lines(QWidget* inside, QVBoxLayout* layout);
    void build_log_questions(QWidget* inside, QVBoxLayout* layout);
    void build_phase_notes(QWidget* inside, QVBoxLayout* layout);

    bool txtyear_Validate();
    bool txtdesc_Validate();
    bool txtcurmi_Validate();
    void cmdgetinfo_Click();
    void cmdunits_Click();
    // The units the new vehicle is created in, shown on the units button and
    // in the mileage line's example.
    void show_units(const VehicleUnits& units);

    QLineEdit* txtyear_;
    QLineEdit* txtdesc_;
    QLineEdit* txtcurmi_;
    QComboBox* cbogaslog_;
    QComboBox* cbomailog_;
    QPushButton* cmdgetinfo_;
    QPushButton* cmdunits_;
    QLabel* mileage_example_ = nullptr;
    VehicleUnits units_;
    // The mileage text for which the user confirmed a mileage of 0, so that
    // Continue does not ask again for the same entry.
    std::optional<QString> confirmed_zero_;
};

}  // namespace mantivo
