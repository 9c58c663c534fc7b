#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <initializer_list>

namespace mantivo {

// The SHA-256 digest (32 bytes) of the parts one after the other. The
// journal checks every entry it writes and reads with it: through the
// system's crypto library it runs on the processor's SHA instructions, some
// twenty times faster than a portable implementation over the hundreds of
// kilobytes a whole log's change holds.
QByteArray sha256(std::initializer_list<QByteArrayView> parts);

}  // namespace mantivo
