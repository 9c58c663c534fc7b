#include "store/codepage.h"

#include <array>

namespace mantivo {
namespace {

// Unicode code points of bytes 0x80..0x9F; the undefined ones map to themselves.
constexpr std::array<char16_t, 32> kHighTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char encode_cp1252_char(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        return static_cast<char>(c);
    }
    for (std::size_t i = 0; i < kHighTable.size(); ++i) {
        if (kHighTable[i] == c) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

// Both directions write straight into a buffer of the final size: every
// record of a log goes through here, most of a maintenance entry its text.
QString decode_cp1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *out++ = u >= 0x80 && u <= 0x9F ? kHighTable[u - 0x80] : char16_t(u);
    }
    return text;
}

QByteArray encode_cp1252(QStringView text) {
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (QChar c : text) {
        *out++ = encode_cp1252_char(c.unicode());
    }
    return bytes;
}

}  // namespace mantivo
