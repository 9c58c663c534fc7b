#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <map>

#include "setup/setup_rules.h"
#include "ui/form.h"
#include "units/units.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace mantivo {

// The setup screens edit one vehicle's service schedule phase by phase. The
// five screens differ only in the tables below (rows, frames, buttons and
// window), so one class serves them all; the registry tells them apart by
// their screen ids.
//
// Screen 1 frmMaint_Setup   phase 1         items 1 to 5
// Screen 2 frmMaint_Setup2  phases 2 and 3  items 6 to 12
// Screen 3 frmMaint_Setup3  phase 4         items 13 to 18
// Screen 4 frmMaint_Setup4  phase 5         items 19 to 30
// Screen 5 frmMaint_Setup5  phase 6         items 31 to 38 (own items)

enum class SetupAction {
    Leave,        // copy back, write the range, open the target screen, hide this one
    Help,         // show the help viewer on the screen's help file
    SaveAndExit,  // copy back, write the range, close every setup window
    Finish,       // as SaveAndExit, then show the vehicle selection screen
};

struct SetupButtonLayout {
    QString name;
    QString caption;
    SetupAction action = SetupAction::Leave;
    int target_screen = 0;  // Leave only
    bool bold = false;
    bool off_for_new_vehicle = false;  // disabled while a new vehicle is set up
};

struct SetupRowLayout {
    int item = 0;
    QString caption;  // the check box's caption; empty on own-item rows
    int mileage_interval_limit = 6;
};

struct SetupFrameLayout {
    QString caption;
    bool bold_caption = false;
    QStringList texts;  // instruction texts (a frame has texts or rows)
    QList<SetupRowLayout> rows;
    QString or_word = QStringLiteral("-OR-");
    QString date_header = QStringLiteral("Last Serviced (Date)");
};

struct SetupScreenLayout {
    int screen = 0;
    QString form_name;
    QString window_caption;
    int width_twips = 0;
    int height_twips = 0;
    bool fixed_border = false;
    int first_item = 0;
    int last_item = 0;
    int row_twips = 480;  // distance between item rows
    QString help_file;
    QList<SetupFrameLayout> frames;
    QList<SetupButtonLayout> buttons;
};

inline constexpr int kSetupScreenCount = 5;

// The table of one screen, 1 to 5.
const SetupScreenLayout& setup_screen_layout(int screen);

class SetupScreen : public ui::Form {
    Q_OBJECT

public:
    SetupScreen(AppContext& context, ui::FormRegistry& registry, int screen);

    const SetupScreenLayout& layout() const { return layout_; }

    void on_load() override;
    bool query_unload(ui::CloseReason reason) override;

    // Enables or disables an item's boxes by its check box; disabled boxes
    // keep their text.
    void Check_Focus(int Index);
    // Copies every item of the screen from its boxes into svc_items.
    void write_srcfile();

    // The units the screen shows the vehicle's mileages in.
    const VehicleUnits& units() const { return units_; }

private:
    struct ItemControls {
        ItemRowKind kind = ItemRowKind::Full;
        QCheckBox* chk1 = nullptr;
        QLineEdit* txtdate_inc = nullptr;
        QLineEdit* txtmi_inc = nullptr;
        QLineEdit* txtlast_date = nullptr;
        QLineEdit* txtlast_mi = nullptr;
        QLineEdit* txtadd_own = nullptr;
        ItemBoxTexts loaded;     // what the boxes showed after Load
        int interval_limit = 6;  // the mileage interval box's limit in miles
    };

    QGroupBox* build_frame(QWidget* parent, const SetupFrameLayout& frame);
    ItemBoxTexts box_texts(const ItemControls& row) const;
    void set_tab_order();
    // Reads the vehicle's units and names them in the headings, the
    // example and the interval boxes' limits.
    void show_units();
    // The phase 1 units button: the units dialog, then, once the user
    // confirms, the vehicle's figures converted and shown anew.
    void cmdunits_Click();
    void change_units(const VehicleUnits& to);
    void button_Click(const SetupButtonLayout& button);
    // Copies back and writes the screen's items to the vehicle's item file;
    // a failed write is reported and the caller goes on.
    void save_range();

    bool txtdate_inc_Validate(int Index);
    bool txtmi_inc_Validate(int Index);
    bool txtlast_mi_Validate(int Index);
    bool txtlast_date_Validate(int Index);
    bool refuse(const QString& message);

    const SetupScreenLayout& layout_;
    std::map<int, ItemControls> items_;
    QList<QPushButton*> buttons_;
    QList<QLabel*> interval_headings_;
    QList<QLabel*> last_mileage_headings_;
    QLabel* example_ = nullptr;
    QPushButton* cmdunits_ = nullptr;
    VehicleUnits units_;
};

}  // namespace mantivo
