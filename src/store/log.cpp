/*
 * Defines the program's one logging category, named mantivo, for lcMantivo.
 */
#include "store/log.h"

Q_LOGGING_CATEGORY(lcMantivo, "mantivo")
