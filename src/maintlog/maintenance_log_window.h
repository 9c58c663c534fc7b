#pragma once

#include <QByteArray>
#include <QList>

#include "ui/form.h"

class QLineEdit;
class QPushButton;

namespace mantivo {

namespace ui {
class Grid;
}

// MaintenanceLogWindow (window frmviewmaint): the current vehicle's maintenance log as a table in
// date order. The user narrows it to a date range, prints it, deletes an entry (the log is then
// rewritten whole, in date order) and opens the add-entry dialog. Every opening reads the log
// afresh; the window closes itself when another window of the program becomes active.
class MaintenanceLogWindow : public ui::Form {
    Q_OBJECT

public:
    MaintenanceLogWindow(AppContext& context, ui::FormRegistry& registry);

    void on_load() override;
    // Shows the log again when it changed while the user was elsewhere.
    void on_activate() override;

    // Refills the table with the entries of positions 1..cnt whose dates lie
    // from lo to hi, widening the range once when range_widen is set.
    void update_maint(int cnt, const QString& lo, const QString& hi);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Paint();
    void show_row(int row, int position);
    bool range_box_Validate(QLineEdit* box);
    void btnrefresh_Click();
    void Command1_Click();
    void btnaddentry_Click();
    void Command3_Click();

    // The position of maint_log shown on each data row, top first.
    QList<int> row_positions_;

    ui::Grid* grdmaint_;
    QLineEdit* txtlorange_;
    QLineEdit* txthirange_;
    QPushButton* btnrefresh_;
    QPushButton* Command1_;
    QPushButton* btnaddentry_;
    QPushButton* Command3_;
    QPushButton* Command2_;
    // The maintenance log as the load read it.
    QByteArray shown_log_;
};

}  // namespace mantivo
