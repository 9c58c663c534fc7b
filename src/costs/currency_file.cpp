/*
 * Keeps the data folder's single currency code as one CR LF line in a side file of its own.
 * Reading goes through read_side_file with a small size cap, falls back to the locale's currency
 * when the file is absent and decodes it with decode_currency_file. Saving checks the code with
 * is_currency_code before any StoreChange is built.
 */
#include "costs/currency_file.h"

#include "costs/money.h"
#include "store/store_files.h"

namespace mantivo {

// The empty code passes, since it means amounts without a symbol; only upper-case letters A to Z
// count, so "usd" or "US1" is refused.
bool is_currency_code(const QString& code) {
    if (code.isEmpty()) {
        return true;
    }
    if (code.size() != 3) {
        return false;
    }
    for (const QChar c : code) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z')) {
            return false;
        }
    }
    return true;
}

QByteArray currency_file_bytes(const QString& code) {
    return code.toLatin1() + QByteArrayLiteral("\r\n");
}

// Takes off one trailing CR LF or LF and then trims, so "EUR\r\n" gives "EUR"; an empty file
// decodes to the empty code, which is accepted.
Result<QString> decode_currency_file(const QByteArray& bytes) {
    QByteArray line = bytes;
    if (line.endsWith("\r\n")) {
        line.chop(2);
    } else if (line.endsWith('\n')) {
        line.chop(1);
    }
    const QString code = QString::fromLatin1(line).trimmed();
    if (!is_currency_code(code)) {
        return fail(
            QStringLiteral("the currency file is damaged (it needs a three-letter "
                           "currency code such as USD or EUR)"));
    }
    return code;
}

Result<QString> read_folder_currency(const DataDir& dir, const QLocale& locale) {
    constexpr qint64 kMostBytes = 64;  // "EUR\r\n"; anything larger is no currency file
    const Result<std::optional<QByteArray>> bytes =
        read_side_file(dir, kCurrencyFileName, kMostBytes);
    if (!bytes) {
        return bytes.failure();
    }
    if (!*bytes) {
        return default_currency(locale);
    }
    Result<QString> code = decode_currency_file(**bytes);
    if (!code) {
        // The reason is prefixed with the file's name as the folder gives it, so the user learns
        // which file is damaged.
        return fail(*dir.data_file(kCurrencyFileName) + QStringLiteral(": ") + code.error());
    }
    return code;
}

void add_currency_change(StoreChange& change, const QString& code) {
    change.replace(kCurrencyFileName, currency_file_bytes(code));
}

// A refused code builds no change and writes nothing; the empty code is saved as a bare CR LF,
// which decode_currency_file reads back as empty.
Result<void> save_folder_currency(const DataDir& dir, const QString& code) {
    if (!is_currency_code(code)) {
        return refuse(QStringLiteral("\"%1\" is not a currency code.").arg(code));
    }
    StoreChange change(dir);
    add_currency_change(change, code);
    return change.commit();
}

QString currency_change_question(const QString& from, const QString& to, const QLocale& locale) {
    const auto name = [](const QString& code) {
        return code.isEmpty() ? QStringLiteral("no currency") : code;
    };
    // The example shows what one kept amount turns into, which differs from
    // the number typed when the currencies have different decimals (cents
    // kept as whole yen).
    const Money example{1250};
    return QStringLiteral(
               "Change the currency of every vehicle from %1 to %2?\n\nThe amounts "
               "you have kept are relabelled, not converted: %3 becomes %4.")
        .arg(name(from), name(to), format_money(example, from, locale),
             format_money(example, to, locale));
}

}  // namespace mantivo
