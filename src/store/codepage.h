#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace mantivo {

// Texts in the data files are single-byte Windows-1252. Every byte decodes to one
// character (the five bytes the code page leaves undefined map to the matching C1
// control characters), so a text read and written back keeps its bytes exactly.
QString decode_cp1252(QByteArrayView bytes);

// Characters outside the code page are written as '?'.
QByteArray encode_cp1252(QStringView text);
// One character: its byte in the code page, or '?'.
char encode_cp1252_char(char16_t c);

}  // namespace mantivo
