#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "costs/money.h"

namespace mantivo::cli {

// The widest text the update dialog's gallons box takes.
inline constexpr int kGallonsBoxWidth = 5;

// One row of an import file as it goes through the steps after its shape is
// read: each step fills in or changes what it is about and passes the row on.
struct FuelRow {
    int line = 0;       // the file's line it stands on
    QString date_cell;  // as written
    QDate date;         // invalid when the cell is no date
    // Another tracker's figures as numbers in the vehicle's units; the
    // odometer is -1 when a cell is no number.
    double odometer = -1.0;
    double fuel = 0.0;
    bool partial = false;  // not filled to full: its fuel belongs to the next full one
    bool missed = false;   // a fill-up before this one was never recorded
    // The figures as the update dialog's boxes would hold them.
    QString mileage_text;
    QString gallons_text;
    QString problem;            // why the row is refused before the dialog's checks
    std::optional<Money> cost;  // what the fill-up cost, when the file says
};

// Digits and points only, as the dialog's gallons box takes them.
inline bool is_gallons_text(const QString& text) {
    for (QChar c : text) {
        if (!(c.unicode() >= '0' && c.unicode() <= '9') && c != QLatin1Char('.')) {
            return false;
        }
    }
    return !text.isEmpty();
}

}  // namespace mantivo::cli
