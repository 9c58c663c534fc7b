/*
 * Lets the user pick one vehicle's distance, fuel and shown economy units from three lists. On
 * load it takes the opener's request from the registry, keeps its callback and shows the current
 * units. A change of distance refills the economy list, and a change of fuel with miles picks the
 * matching MPG figure. OK reads the lists, unloads the dialog and only then hands the units to the
 * kept callback.
 */
#include "setup/vehicle_units_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "nav/routes.h"
#include "ui/controls.h"
#include "ui/twips.h"

namespace mantivo {
namespace {

// A list of every unit of a table, in the table's order, each under its
// units dialog words.
template <typename Rows>
QComboBox* units_list(QWidget* parent, const char* name, const Rows& rows) {
    // Each entry shows the row's choice text and stores the unit's enum value as its data, so
    // select_value and value_of work by value and not by position.
    QComboBox* list = ui::make_list(parent, QLatin1String(name));
    for (const auto& row : rows) {
        list->addItem(QString::fromLatin1(row.choice), int(row.unit));
    }
    return list;
}

void add_economy(QComboBox* list, EconomyFigure figure) {
    list->addItem(economy_words(figure), int(figure));
}

// A value that the list does not hold selects the first entry instead.
void select_value(QComboBox* list, int value) {
    const int row = list->findData(value);
    list->setCurrentIndex(row >= 0 ? row : 0);
}

// With no current entry, the data is an invalid QVariant and the result is 0.
int value_of(const QComboBox* list) {
    return list->currentData().toInt();
}

}  // namespace

VehicleUnitsDialog::VehicleUnitsDialog(AppContext& context, ui::FormRegistry& registry)
    : Form(context, registry, QStringLiteral("frmunits")) {
    setWindowTitle(QStringLiteral("Mantivo - Units"));
    set_border(ui::Border::Fixed);
    // Closing on deactivate leaves the callback uncalled, just as Cancel does.
    set_close_on_deactivate(true);

    auto* intro = ui::make_label(this, QStringLiteral("lblunits"),
                                 QStringLiteral("This vehicle's figures are typed and kept in:"));
    cbodistance_ = units_list(this, "cbodistance", distance_rows());
    cbofuel_ = units_list(this, "cbofuel", fuel_rows());
    // The economy list starts empty; offer_economy_figures fills it when show_units runs in
    // on_load.
    cboeconomy_ = ui::make_list(this, QStringLiteral("cboeconomy"));

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    const auto add_row = [&](const QString& caption, QComboBox* list) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(list);
        form->addRow(label, list);
    };
    add_row(QStringLiteral("&Distance:"), cbodistance_);
    add_row(QStringLiteral("&Fuel:"), cbofuel_);
    add_row(QStringLiteral("&Economy shown:"), cboeconomy_);

    cmdok_ = ui::make_button(this, QStringLiteral("cmdok"), QStringLiteral("OK"));
    cmdcancel_ = ui::make_button(this, QStringLiteral("cmdcancel"), QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdok_);
    buttons->addWidget(cmdcancel_);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(intro);
    outer->addLayout(form);
    outer->addStretch();
    outer->addLayout(buttons);

    setTabOrder(cbodistance_, cbofuel_);
    setTabOrder(cbofuel_, cboeconomy_);
    setTabOrder(cboeconomy_, cmdok_);
    setTabOrder(cmdok_, cmdcancel_);
    set_default_button(cmdok_);
    set_cancel_button(cmdcancel_);

    connect(cbodistance_, &QComboBox::currentIndexChanged, this,
            [this] { offer_economy_figures(); });
    connect(cbofuel_, &QComboBox::currentIndexChanged, this, [this] {
        // With miles the figure follows the fuel bought: US gallons give US
        // miles per gallon; imperial gallons, and litres (as bought where
        // road signs are in miles), imperial ones.
        if (DistanceUnit(value_of(cbodistance_)) == DistanceUnit::Miles) {
            // With kilometres a change of fuel leaves the economy figure alone.
            select_value(cboeconomy_, FuelUnit(value_of(cbofuel_)) == FuelUnit::UsGallons
                                          ? int(EconomyFigure::MpgUs)
                                          : int(EconomyFigure::MpgImperial));
        }
    });
    connect(cmdok_, &QPushButton::clicked, this, &VehicleUnitsDialog::cmdok_Click);
    connect(cmdcancel_, &QPushButton::clicked, this, [this] { unload(); });

    set_size_twips(4800, 2520);
}

void VehicleUnitsDialog::on_load() {
    // The callback is kept until OK; the current units only set up the lists.
    nav::UnitsRequest request = nav::take_units_request(forms());
    chosen_ = std::move(request.chosen);
    show_units(request.current);
    cbodistance_->setFocus();
}

// The order matters: setting the fuel can fire the fuel handler, which picks an MPG figure, so the
// stored economy is selected last and wins. For example, miles with imperial gallons but MpgUs
// stored ends on MpgUs.
void VehicleUnitsDialog::show_units(const VehicleUnits& units) {
    select_value(cbodistance_, int(units.distance));
    select_value(cbofuel_, int(units.fuel));
    offer_economy_figures();
    select_value(cboeconomy_, int(units.economy));
}

void VehicleUnitsDialog::offer_economy_figures() {
    // A figure of miles for miles, one of kilometres for kilometres: whatever
    // the fuel, each converts from the stored distance per fuel unit.
    const int shown = cboeconomy_->count() > 0 ? value_of(cboeconomy_) : -1;
    const bool miles = DistanceUnit(value_of(cbodistance_)) == DistanceUnit::Miles;
    // cboeconomy_ stays silent while it is cleared and refilled, until the blocker leaves scope at
    // the end of the method.
    const QSignalBlocker quiet(cboeconomy_);
    cboeconomy_->clear();
    if (miles) {
        add_economy(cboeconomy_, EconomyFigure::MpgUs);
        add_economy(cboeconomy_, EconomyFigure::MpgImperial);
    } else {
        add_economy(cboeconomy_, EconomyFigure::LitresPer100Km);
        add_economy(cboeconomy_, EconomyFigure::KmPerLitre);
    }
    // Miles with US gallons fall back to MpgUs, miles with any other fuel to MpgImperial, and
    // kilometres to LitresPer100Km whatever the fuel.
    int fallback = miles ? int(EconomyFigure::MpgUs) : int(EconomyFigure::LitresPer100Km);
    if (miles && FuelUnit(value_of(cbofuel_)) != FuelUnit::UsGallons) {
        fallback = int(EconomyFigure::MpgImperial);
    }
    // When KmPerLitre is shown and the distance changes to miles, that figure is no longer
    // offered, so the fallback is selected.
    select_value(cboeconomy_, cboeconomy_->findData(shown) >= 0 ? shown : fallback);
}

VehicleUnits VehicleUnitsDialog::chosen_units() const {
    return {DistanceUnit(value_of(cbodistance_)), FuelUnit(value_of(cbofuel_)),
            EconomyFigure(value_of(cboeconomy_))};
}

void VehicleUnitsDialog::cmdok_Click() {
    // The dialog goes first, so whatever the opener shows next (a question,
    // the converted figures) is not closed by its going.
    const auto chosen = std::move(chosen_);
    // The lists are read before unload(), while they still hold the user's choice.
    const VehicleUnits units = chosen_units();
    unload();
    // Without a callback in the request, OK only closes the dialog.
    if (chosen) {
        chosen(units);
    }
}

}  // namespace mantivo
