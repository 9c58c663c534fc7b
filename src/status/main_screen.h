#pragma once

#include "ui/form.h"

class QColor;
class QGroupBox;
class QLabel;
class QLayout;
class QListWidget;
class QPushButton;

namespace mantivo {

struct FuelFigures;

// MainScreen (window frmMainScreen): the vehicle's home screen. Its load rebuilds the vehicle's
// part of the shared state from the data files, runs the due computation and
// the fuel figures and shows them; from here the user records what was done
// about a due item and reaches the vehicle's other windows. Every close shows
// the vehicle selection screen again.
class MainScreen : public ui::Form {
    Q_OBJECT

public:
    // The window's size in twips.
    static constexpr int kWidthTwips = 9384;
    static constexpr int kHeightTwips = 6384;

    MainScreen(AppContext& context, ui::FormRegistry& registry);

    void on_load() override;
    void on_unload() override;
    // Shows the vehicle again when its files changed while the user was in
    // another window (another Mantivo window or a command wrote them).
    void on_activate() override;

    static QString load_failure_message() {
        return QStringLiteral(
            "Fatal Error: Needed files are probably missing. You may need to restore from a "
            "backup.");
    }
    static QString no_item_selected_message() {
        return QStringLiteral("Error. No item selected. Please click on an item first.");
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // The buttons that lead to the vehicle's other windows.
    void Command1_Click();       // "Update Mileage/Fuel Use": the mileage and fuel update
    void Command8_Click();       // "Fuel Log/Reports": the fuel log viewer
    void Command3_Click();       // "Maintenance Log/Reports": the maintenance log viewer
    void Command4_Click();       // "Modify Setup": the setup screens in modify mode
    void cmdcosts_Click();       // "Costs": the vehicle's costs
    void cmdimportfuel_Click();  // "Import Fill-ups...": another tracker's fill-ups

    void Command9_Click();
    void Command7_Click();
    void btnDueByMi_Click();
    void btnDueByDate_Click();

private:
    // The window's parts, built once by the constructor.
    QLayout* build_vehicle_column();
    QWidget* build_mileage_frame();
    QWidget* build_fuel_frame();
    QWidget* build_options_frame();
    QLayout* build_service_column();
    QWidget* build_notice_frame();
    QGroupBox* build_due_frame(const char* frame_name, const QString& caption,
                               const char* list_name, const QColor& text_colour,
                               const QString& hint, const char* button_name, QListWidget*& list,
                               QPushButton*& button);

    // The load's steps after the placement; false when a step failed and the
    // rest were skipped (or the program was ended).
    bool load_vehicle();
    void place_window();
    // The captions of the vehicle's figures in its units.
    void show_unit_captions();
    void show_fuel_figures(const FuelFigures& figures);

    // A click in a list chooses its selected row (-1 for none); a double
    // click chooses it and opens the service update for that list.
    void list_Click(QListWidget* list);
    void list_DblClick(QListWidget* list);
    void open_service_update(bool by_mileage);

    // The vehicle's files as the load read them.
    QStringList shown_file_names() const;
    QByteArray shown_files_;

    static constexpr int kNoRow = 999;
    // The row chosen in either list (kNoRow until a click chooses one).
    int sel_row_ = kNoRow;

    QGroupBox* mileage_frame_;     // "Current Mileage"
    QGroupBox* by_mileage_frame_;  // "Service Due By Mileage"
    QLabel* current_caption_;      // "CURRENT MPG:"
    QLabel* average_caption_;      // "AVERAGE MPG:"
    QLabel* lo_caption_;           // "LOW MPG:", the worst figure
    QLabel* hi_caption_;           // "HI MPG:", the best figure
    QLabel* lblCarName_;
    QLabel* lbllastdate_;
    QLabel* lblCurMi_;
    QLabel* lblcurgasmi_;
    QLabel* lblavggasmi_;
    QLabel* lbllo_;
    QLabel* lblhi_;
    QLabel* lblgasstat_;
    QLabel* imgstatus_;
    QLabel* lblsvcnotice_;
    QLabel* lbldumi_;
    QLabel* lbldudt_;
    QListWidget* lstmi_;
    QListWidget* lstdt_;
    QPushButton* Command1_;
    QPushButton* Command8_;
    QPushButton* Command3_;
    QPushButton* Command4_;
    QPushButton* cmdcosts_;
    QPushButton* cmdimportfuel_;
};

}  // namespace mantivo
