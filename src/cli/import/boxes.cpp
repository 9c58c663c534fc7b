#include "cli/import/boxes.h"

#include <cmath>
#include <optional>

#include "store/values.h"

namespace mantivo::cli {
namespace {

// A fuel figure as the dialog's box would take it: as many decimals as fit
// in its kGallonsBoxWidth characters. Nothing when even the whole number
// does not fit or it rounds to 0.
std::optional<QString> fuel_box_text(double value) {
    for (int decimals = kGallonsBoxWidth - 2; decimals >= 0; --decimals) {
        QString text = QString::number(round_half_even(value, decimals), 'f', decimals);
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0'))) {
                text.chop(1);
            }
            if (text.endsWith(QLatin1Char('.'))) {
                text.chop(1);
            }
        }
        if (text.size() <= kGallonsBoxWidth) {
            return leading_number(text) > 0 ? std::optional<QString>(text) : std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

BoxedRows type_into_boxes(QList<FuelRow> rows, bool converted) {
    int rounded = 0;
    for (FuelRow& row : rows) {
        if (!row.problem.isEmpty()) {
            continue;
        }
        const std::optional<qint32> mileage = to_int32(round_half_even(row.odometer));
        // No fuel at all (the opening entry of a log, as an export writes
        // it) stays a 0: the log's own opening entry matches it, and anywhere
        // else the dialog's check refuses it.
        const std::optional<QString> box =
            row.fuel == 0.0 ? std::optional<QString>(QStringLiteral("0")) : fuel_box_text(row.fuel);
        if (!mileage) {
            row.problem = QStringLiteral("the odometer %1 does not fit the log")
                              .arg(plain_decimal(row.odometer));
        } else if (!box) {
            row.problem = QStringLiteral(
                              "the fuel %1 does not fit the %2 characters the update dialog's "
                              "gallons box takes")
                              .arg(plain_decimal(row.fuel))
                              .arg(kGallonsBoxWidth);
        } else {
            row.mileage_text = QString::number(*mileage);
            row.gallons_text = *box;
            rounded += std::abs(leading_number(*box) - row.fuel) > 1e-9 * row.fuel ? 1 : 0;
        }
    }
    BoxedRows boxed{std::move(rows), {}};
    if (rounded > 0 && !converted) {
        boxed.notes.append(QStringLiteral("%1 fuel figure(s) rounded to the %2 characters the "
                                          "update dialog's gallons box takes.")
                               .arg(rounded)
                               .arg(kGallonsBoxWidth));
    }
    return boxed;
}

}  // namespace mantivo::cli
