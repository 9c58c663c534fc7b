#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>

#include "store/data_dir.h"
#include "store/result.h"
#include "store/store_change.h"

namespace mantivo {

// The data folder's currency: one for all its vehicles, kept in a small file
// of the store's own (mantivo.currency, one line: the ISO 4217 code, CR LF),
// so backups carry it and the older program never opens it. Without the file
// the folder uses the system locale's currency. A change of currency relabels
// the amounts kept; it never converts them.
inline const QString kCurrencyFileName = QStringLiteral("mantivo.currency");

// Three letters A to Z, or empty (no currency: amounts without a symbol).
bool is_currency_code(const QString& code);

QByteArray currency_file_bytes(const QString& code);
// Fails, with the reason, on bytes that hold no currency code.
Result<QString> decode_currency_file(const QByteArray& bytes);

// The folder's currency: the file's, else the locale's. Fails when the file
// cannot be read or is damaged.
Result<QString> read_folder_currency(const DataDir& dir, const QLocale& locale = QLocale::system());

// The currency as one step of a larger change.
void add_currency_change(StoreChange& change, const QString& code);
// The currency saved as a change of its own.
Result<void> save_folder_currency(const DataDir& dir, const QString& code);

// What a change of currency does, in the user's words, for the question
// asked before it is made.
QString currency_change_question(const QString& from, const QString& to,
                                 const QLocale& locale = QLocale::system());

}  // namespace mantivo
