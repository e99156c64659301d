#pragma once
// MD5 digests (OpenSSL EVP). MD5 is only used where a peer's protocol demands it; it is not a
// password hash and not a defence against a determined forger.
#include <string>
#include <string_view>

namespace eng {

// MD5 of the bytes of `data` as 32 lowercase hexadecimal digits, most significant nibble first.
std::string md5Hex(std::string_view data);

} // namespace eng
