#pragma once

#include <QByteArray>
#include <QLocale>
#include <QMap>
#include <optional>

#include "costs/cost_summary.h"
#include "costs/fixed_cost_change.h"
#include "store/records.h"
#include "ui/form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace mantivo {

class CostChartView;

namespace ui {
class Grid;
}

// CostsWindow (window frmcosts): what the current vehicle costs over a
// period: the totals by category, the distance driven, the cost per distance
// and fuel unit, per month and per day, a chart of each month's costs and the
// fuel price, and the vehicle's fixed costs, which it adds, changes and
// deletes. A costs file it cannot read is named with the reason, never
// written over, and set aside only when the user says so.
class CostsWindow : public ui::Form {
    Q_OBJECT

public:
    // The window's size at 96 dpi in twips (820 x 660 pixels).
    static constexpr int kWidthTwips = 12300;
    static constexpr int kHeightTwips = 9900;

    CostsWindow(AppContext& context, ui::FormRegistry& registry);

    void on_load() override;
    // Shows the costs again when the vehicle's files changed while the user
    // was elsewhere.
    void on_activate() override;

    // The window's own messages.
    static QString from_after_to_message();
    static QString no_fixed_cost_chosen_message();
    static QString save_failure_message();
    static QString set_aside_failure_message();
    static QString period_note();
    static QString kept_aside_text(qsizetype count);
    static QString cost_file_problem_text(const QString& name, const QString& reason);
    static QString read_problem_text(const QString& error);
    static QString set_aside_question(const QString& name, const QString& aside);
    static QString set_aside_done_message(const QString& aside);
    static QString delete_question(const QString& what);

    // The period shown.
    CostPeriod period() const { return period_; }

private:
    QWidget* build_period_frame();
    QWidget* build_figures_frame();
    QWidget* build_fixed_frame();

    // Reads the vehicle's costs and shows them; a read that fails is shown
    // with what is wrong.
    void read_and_show();
    void show_figures();
    void show_fixed_costs();
    void show_problem(const QString& error);
    QStringList watched_file_names() const;

    void period_Change();
    void show_Click();
    bool date_Validate(QLineEdit* box, bool may_be_empty);
    void fixed_row_Click(int row);
    void add_Click() { save_fixed(FixedCostEdit::Add); }
    void change_Click() { save_fixed(FixedCostEdit::Change); }
    void delete_Click() { save_fixed(FixedCostEdit::Delete); }
    void set_aside_Click();
    void print_Click();

    // The fixed cost the editor's boxes describe; false when a box is
    // refused (the user has been told).
    bool read_editor(FixedCost& cost);
    void save_fixed(FixedCostEdit edit);
    QString describe(const FixedCost& cost) const;

    CarInfo car_;
    std::optional<VehicleCostData> data_;
    CostInputs inputs_;
    CostPeriod period_;
    QLocale locale_;
    QByteArray shown_files_;
    int chosen_fixed_ = -1;  // the fixed cost chosen in the list, from 0

    QLabel* lblcostcar_;
    QLabel* lblcostproblem_;
    QPushButton* cmdsetaside_;
    QComboBox* cboperiod_;
    QLineEdit* txtfrom_;
    QLineEdit* txtto_;
    QPushButton* cmdshow_;
    QLabel* lblperiod_;
    QMap<CostCategory, QLabel*> category_values_;
    QLabel* lbltotal_;
    QLabel* lbldistance_;
    QLabel* per_distance_caption_;
    QLabel* lblperdistance_;
    QLabel* per_fuel_caption_;
    QLabel* lblperfuel_;
    QLabel* lblpermonth_;
    QLabel* lblperday_;
    QLabel* lblkeptaside_;
    CostChartView* chart_;
    ui::Grid* grdfixed_;
    QLabel* amount_caption_;
    QComboBox* cbofixedcat_;
    QLineEdit* txtfixedamount_;
    QLineEdit* txtfixeddate_;
    QSpinBox* txtfixedrepeat_;
    QLineEdit* txtfixeduntil_;
    QLineEdit* txtfixednote_;
    QPushButton* cmdfixedadd_;
    QPushButton* cmdfixedchange_;
    QPushButton* cmdfixeddelete_;
    QPushButton* cmdcostprint_;
};

}  // namespace mantivo
