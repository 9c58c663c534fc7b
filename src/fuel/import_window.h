#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "cli/fuel_import.h"
#include "cli/import/import_vehicle.h"
#include "ui/form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace mantivo {

// ImportWindow (window frmimport): adds the fill-ups of another tracker's CSV
// export (or this program's own) to a vehicle's fuel log. The user chooses
// the vehicle and the file; the window reads it as the import-fuel command's
// dry run does and shows how the file was read, what would be added, skipped
// and refused and why, and the update dialog's questions; where the file's
// dates or numbers read two ways it asks their order or decimal mark, and
// the units of a file that does not name them can be chosen. Import
// saves the plan shown as one change, under the writer lock.
class ImportWindow : public ui::Form {
    Q_OBJECT

public:
    // The window's size at 96 dpi in twips (720 x 520 pixels).
    static constexpr int kWidthTwips = 10800;
    static constexpr int kHeightTwips = 7800;

    ImportWindow(AppContext& context, ui::FormRegistry& registry);

    void on_load() override;

    static QString start_text();
    static QString no_file_message();
    static QString no_vehicle_message();
    static QString dates_question();
    static QString decimal_question();
    static QString save_failure_message(const QString& reason);

private:
    void browse_Click();
    void read_Click();
    void import_Click();
    void choice_Change();

    // Reads the file into the plan shown: the one place the window makes its
    // plan, from the vehicle, the file and the choices of the window.
    void read_plan();
    void show_problem(const QString& lead, const QString& reason);
    void show_plan();
    int chosen_position() const;

    // The window's own copy of the shared state: the vehicle it imports into
    // is loaded there, never over the vehicle another window shows.
    std::unique_ptr<SharedState> state_;
    QList<int> positions_;  // carinfo.dat position of each vehicle of the list
    std::optional<cli::ImportVehicle> vehicle_;
    std::optional<cli::ImportPlan> plan_;
    QString read_file_;  // the file the plan shown was read from

    QComboBox* cboimportcar_;
    QLineEdit* txtimportfile_;
    QPushButton* cmdimportbrowse_;
    QPushButton* cmdimportread_;
    QComboBox* cboimportdates_;
    QComboBox* cboimportdecimal_;
    QComboBox* cboimportunits_;
    QLabel* lblimportread_;
    QLabel* lblimportquestion_;
    QPlainTextEdit* txtimportreport_;
    QPushButton* cmdimport_;
    QPushButton* cmdimportclose_;
};

}  // namespace mantivo
