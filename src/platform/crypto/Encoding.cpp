#include "platform/crypto/Encoding.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>

namespace eng {

std::string base64Encode(std::string_view data) {
    std::string out;
    // EVP_EncodeBlock writes 4 characters per started group of 3 bytes plus a terminating NUL and
    // never inserts line breaks. It takes an int length, so feed it in chunks of whole groups.
    constexpr size_t chunk = 3 * 1024 * 1024;
    out.reserve((data.size() + 2) / 3 * 4);
    for (size_t pos = 0; pos < data.size(); pos += chunk) {
        size_t n = std::min(chunk, data.size() - pos);
        std::string part((n + 2) / 3 * 4 + 1, '\0');
        int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(part.data()),
                                      reinterpret_cast<const unsigned char*>(data.data() + pos), int(n));
        out.append(part.data(), size_t(written));
    }
    return out;
}

std::string percentEncode(std::string_view value) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (char ch : value) {
        auto c = static_cast<unsigned char>(ch);
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0f]);
        }
    }
    return out;
}

void secureWipe(std::string& secret) {
    if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
    secret.clear();
}

} // namespace eng
