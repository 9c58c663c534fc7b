#include "store/sha256.h"

#include <openssl/evp.h>
#include <QtGlobal>

#include <memory>

namespace mantivo {

QByteArray sha256(std::initializer_list<QByteArrayView> parts) {
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          &EVP_MD_CTX_free);
    QByteArray digest(32, '\0');
    unsigned int size = 0;
    bool ok = context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1;
    for (const QByteArrayView part : parts) {
        ok = ok && EVP_DigestUpdate(context.get(), part.data(), size_t(part.size())) == 1;
    }
    ok = ok &&
         EVP_DigestFinal_ex(context.get(), reinterpret_cast<unsigned char*>(digest.data()),
                            &size) == 1 &&
         size == 32;
    // Only a failed allocation stops the library here. Without a digest an
    // entry could be neither written checkable nor checked: the program stops
    // before it writes or trusts anything, so every change stays whole or
    // absent.
    if (!ok) {
        qFatal("The system's crypto library could not work out a SHA-256 digest.");
    }
    return digest;
}

}  // namespace mantivo
