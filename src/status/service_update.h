#pragma once

#include "ui/form.h"

class QLabel;
class QLineEdit;
class QVBoxLayout;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace mantivo {

// ServiceUpdateDialog (window frmServiceUpdate): records what the user did about the item of the
// chosen row of a due list: a service performed (posted to the maintenance log when the vehicle
// keeps one), a wait until the item comes due by the other measure, or a reset to its next due
// point. Writes the one item and reloads the main screen; closes without saving when another window
// becomes active.
class ServiceUpdateDialog : public ui::Form {
    Q_OBJECT

public:
    ServiceUpdateDialog(AppContext& context, ui::FormRegistry& registry);

    void on_load() override;

    // The most characters the text for the maintenance log holds.
    static constexpr int kServiceTextLimit = 60;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Command1_Click();
    bool txtdt_Validate();
    bool txtcost_Validate();
    // The cost box takes a cost while a performed service is chosen and the
    // vehicle keeps a maintenance log (the cost is kept on the log's entry).
    void enable_cost();
    // Keeps the log text to one line of at most 60 characters.
    void limit_service_text();
    // Gives a box the focus with its whole text selected.
    // The window's parts, built once by the constructor.
    void build_service_text(QWidget* frame, QVBoxLayout* layout);
    void build_choices(QWidget* frame, QVBoxLayout* layout);
    QPushButton* build_buttons(QWidget* frame, QVBoxLayout* layout);

    int item_ = 0;  // the item's position in svc_items
    QPlainTextEdit* txtsvc_;
    QLabel* Label5_;
    QLabel* lblinc_;
    QLabel* lblm_;
    QLabel* lbldtmi_;
    QLabel* date_or_mileage_caption_;  // Label3, "Date/Mileage:"
    QLabel* mileage_caption_;          // Label6, "Mileage:"
    QRadioButton* optservice_;
    QRadioButton* optmi_;
    QRadioButton* optdt_;
    QRadioButton* opti_;
    QLineEdit* txtdt_;
    QLineEdit* txtmi_;
    QLabel* lblcost_;
    QLineEdit* txtcost_;
    QPushButton* Command1_;
    QString currency_;
    QString no_cost_;  // why the vehicle's services take no cost; empty when they do
};

}  // namespace mantivo
