#pragma once

#include <QByteArray>
#include <QList>

#include "ui/form.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace mantivo {

// VehicleSelectionScreen (window frmSelectCar): the program's home screen. Lists the vehicles of
// carinfo.dat, opens, creates and deletes them, and offers the program-wide functions.
class VehicleSelectionScreen : public ui::Form {
    Q_OBJECT

public:
    VehicleSelectionScreen(AppContext& context, ui::FormRegistry& registry);

    void on_load() override;
    void on_unload() override;
    // Refused by the user while a setup run holds the vehicle: its unsaved
    // boxes would be lost without a word.
    bool query_unload(ui::CloseReason reason) override;
    // Shows the list again when carinfo.dat changed while the user was in
    // another window (another Mantivo window or a command wrote it).
    void on_activate() override;

    static QString setup_new_car_line() { return QStringLiteral("<Setup New Car>"); }
    static QString vehicle_in_use_message() {
        return QStringLiteral(
            "Please finish the vehicle setup first: its setup screens are still open.");
    }

private:
    void lstCarlist_DblClick();
    void Command1_Click();
    void Command2_Click();
    void cmdimportfuel_Click();
    void Command5_Click();
    void Command6_Click();
    void update_clock();
    // True (after telling the user) while a setup screen works on the vehicle.
    bool refuse_while_vehicle_in_use();

    void open_new_car_profile();
    // Shows the vehicle list as carinfo.dat holds it now.
    void reload_list();

    QListWidget* lstCarlist_;
    QLabel* time_panel_;
    // car_list position of each vehicle line (a record without year and
    // description has no line, so lines and positions can differ).
    QList<int> line_positions_;
    int vehicle_count_ = 0;
    // carinfo.dat as the list was read from it.
    QByteArray shown_list_;
};

}  // namespace mantivo
