#pragma once

#include "fuel/mileage_update_logic.h"
#include "ui/form.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mantivo {

// MileageUpdateDialog (window frmmiupdate): records a new odometer reading of the current vehicle
// and, when it keeps a fuel log, the gallons of that fill-up. OK appends the fuel entry, rewrites
// the vehicle's record and reloads the main screen; the dialog closes without saving when another
// window becomes active.
class MileageUpdateDialog : public ui::Form {
    Q_OBJECT

public:
    MileageUpdateDialog(AppContext& context, ui::FormRegistry& registry);

    void on_load() override;

private:
    bool txtdt_Validate();
    bool txtnewmi_Validate();
    bool txtnewgas_Validate();
    void cmdOK_Click();
    // Shows the messages of a box check; the last one leaves the box's text
    // selected. False when there was any.
    bool refuse_all(QLineEdit* box, const QStringList& messages);
    QLineEdit* box_of(int field) const;
    // The cost boxes: the total paid or the price per fuel unit, whichever
    // the user typed last; the other shows what it gives.
    void cost_typed(CostTyped typed);
    void show_other_cost();
    bool cost_box_Validate(QLineEdit* box);

    QLineEdit* txtdt_;
    QLineEdit* txtnewmi_;
    QLineEdit* txtnewgas_;
    QLabel* mileage_heading_;  // Label5
    QLabel* current_caption_;  // Label1
    QLabel* lblgals_;
    QLabel* lblcurmi_;
    QPushButton* cmdOK_;
    QGroupBox* cost_frame_;
    QLabel* lblcost_;
    QLabel* lblprice_;
    QLineEdit* txtcost_;
    QLineEdit* txtprice_;
    CostTyped typed_ = CostTyped::Total;
    QString currency_;
};

}  // namespace mantivo
