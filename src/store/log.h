#pragma once

#include <QLoggingCategory>

// The program's one logging category. Wherever a failure is turned into a
// message for the user, the detail (file, operation, system error) is logged
// here first, so a report of "could not open" carries its cause.
Q_DECLARE_LOGGING_CATEGORY(lcMantivo)
