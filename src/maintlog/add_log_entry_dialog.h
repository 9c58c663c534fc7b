#pragma once

#include "ui/form.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mantivo {

// AddLogEntryDialog (window frmmaintadd): adds an entry by hand to the current vehicle's
// maintenance log: a date no later than today, a mileage no higher than the vehicle's, and a line
// of text. The entry goes after the log's last record; every way out of the dialog brings the log
// viewer back, read afresh, so the entry shows in its date place.
class AddLogEntryDialog : public ui::Form {
    Q_OBJECT

public:
    AddLogEntryDialog(AppContext& context, ui::FormRegistry& registry);

    void on_load() override;
    void on_unload() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool txtmaintdt_Validate();
    void txtmaintdt_LostFocus();
    bool txtmaintmi_Validate();
    bool txtcost_Validate();
    void cmdok_Click();

    QLabel* mileage_label_;  // Label2, "MILEAGE" in the vehicle's units
    QLineEdit* txtmaintdt_;
    QLineEdit* txtmaintmi_;
    QLineEdit* txtmaintdesc_;
    QGroupBox* cost_frame_;
    QLabel* lblcost_;
    QLineEdit* txtcost_;
    QString currency_;
    QPushButton* cmdok_;
    QPushButton* cmdcancel_;
    // The focus has just left the date box for a press on Cancel.
    bool cancel_pressed_from_date_ = false;
};

}  // namespace mantivo
