/*
 * Hashes the given bytes in one pass through OpenSSL's EVP interface and spells the digest out as
 * hexadecimal text.
 */
#include "platform/crypto/Md5.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace eng {

std::string md5Hex(std::string_view data) {
    // The unique_ptr frees the context on the throwing path as well.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), data.data(), data.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) {
        // Only an OpenSSL built without MD5 (FIPS-only provider) gets here; that is a broken install.
        throw std::runtime_error("md5Hex: the MD5 digest is not available in this OpenSSL");
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, and always two digits, so byte 0x0a becomes "0a" and the 16 bytes of
        // MD5 give 32 characters.
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0x0f]);
    }
    return out;
}

} // namespace eng
