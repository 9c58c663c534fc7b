#pragma once

#include <QString>

#include "store/records.h"

namespace mantivo {

// What the store's side files beside a vehicle's logs (its costs, its notes)
// share: how they name an entry and how they write a text on one line.

// The fingerprint of an entry as stored: a fill-up's date, mileage and
// gallons (its mpg is left out: the log works it out again from the entry
// before it), a maintenance entry's date, mileage and text.
quint64 entry_fingerprint(const GasEntry& entry);
quint64 entry_fingerprint(const MaintEntry& entry);

// A text with '%', ';', CR and LF written as %25, %3B, %0D and %0A, so that it
// stays one field of one line; and back.
QString escaped(QString text);
QString unescaped(const QString& text);

}  // namespace mantivo
