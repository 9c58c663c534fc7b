#pragma once

#include <functional>

#include "ui/form.h"
#include "units/units.h"

class QComboBox;
class QPushButton;

namespace mantivo {

// VehicleUnitsDialog (window frmunits): the units of one vehicle, chosen from three drop-down lists
// (distance, fuel, economy figure shown). The profile screen opens it for a
// vehicle being created, the first setup screen for one that exists; it
// hands the choice back to its opener on OK and nothing on Cancel. Enter is
// OK, Esc is Cancel; like the other small dialogs it closes unsaved as soon
// as another window of the program becomes active.
class VehicleUnitsDialog : public ui::Form {
    Q_OBJECT

public:
    VehicleUnitsDialog(AppContext& context, ui::FormRegistry& registry);

    void on_load() override;

    // The units the lists show.
    VehicleUnits chosen_units() const;

private:
    void show_units(const VehicleUnits& units);
    // The economy figures offered for the distance chosen, keeping the
    // figure shown when it is still offered.
    void offer_economy_figures();
    void cmdok_Click();

    QComboBox* cbodistance_;
    QComboBox* cbofuel_;
    QComboBox* cboeconomy_;
    QPushButton* cmdok_;
    QPushButton* cmdcancel_;
    std::function<void(const VehicleUnits&)> chosen_;
};

}  // namespace mantivo
