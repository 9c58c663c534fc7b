#pragma once

#include <QByteArray>
#include <QList>

#include "fuel/fuel_graph.h"
#include "ui/form.h"

class QLabel;
class QLineEdit;

namespace mantivo {

struct FuelLogListing;
class GasGraphView;

namespace ui {
class Grid;
}

// FuelLogWindow (window frmviewgas): the fuel log window. Lists the vehicle's fuel entries with
// their totals, draws the fuel economy graph beside them, narrows both to a
// date range, deletes an entry (which ends the program) and prints the fuel
// usage report. Closes on "Return to Main Screen" and when another window of
// the program becomes active.
class FuelLogWindow : public ui::Form {
    Q_OBJECT

public:
    FuelLogWindow(AppContext& context, ui::FormRegistry& registry);

    void on_load() override;
    void on_deactivate() override;
    // Shows the log again when it changed while the user was elsewhere.
    void on_activate() override;

    // Refills the grid and the totals with the entries 1..glogcnt of the
    // window's log dated lorange..hirange.
    void update_log(int glogcnt, QDate lorange, QDate hirange);

    // The graph as last drawn.
    const GasGraph& graph() const;

private:
    bool range_Validate(QLineEdit* box);
    // The box's date after its check; an invalid date when it refuses.
    QDate range_date(QLineEdit* box);
    // Both range boxes read as dates, each checked in turn; false when one
    // is refused (the check has told the user).
    bool read_range(QDate& lo, QDate& hi);
    void cmdrgraph_Click();
    void Command3_Click();
    void Command1_Click();
    void show_listing(const FuelLogListing& listing);
    // Draws the graph for start..end and keeps its values.
    void draw_graph(QDate start, QDate end);

    ui::Grid* grdfuel_;
    QLabel* lblmiles_;
    QLabel* lblgals_;
    QLabel* lblchartavg_;
    QLabel* lblgraphunit_;  // the graph's scale caption, for figures other than MPG
    QLineEdit* txtlorange_;
    QLineEdit* txthirange_;
    GasGraphView* graph_;
    QList<int> row_entries_;  // the log entry shown on each grid row
    // The fuel log as the load read it.
    QByteArray shown_log_;
};

}  // namespace mantivo
