#pragma once

#include <QDate>
#include <QString>

#include "cli/fuel_import.h"

namespace mantivo::cli {

// The choices of an import that a file leaves to the user: the order of its
// dates when they read more than one way (or both ways at once) and nothing
// given settles it, the decimal mark of its numbers likewise. A window asks
// them where the command wants --date-order or --decimal.
struct OpenQuestions {
    bool date_order = false;
    bool decimal = false;
};
OpenQuestions open_questions(const QString& text, const ImportOptions& options, QDate today);

}  // namespace mantivo::cli
