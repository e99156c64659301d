#pragma once
// Text encodings used on the wire.
#include <string>
#include <string_view>

namespace eng {

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks) of the bytes of `data`.
std::string base64Encode(std::string_view data);

// Percent-encoding for a URL query value (RFC 3986): unreserved characters A-Z a-z 0-9 - . _ ~
// are kept, every other byte becomes %XX with uppercase hex digits.
std::string percentEncode(std::string_view value);

// Overwrites the characters of `secret` before its memory is released, in a way the optimiser
// keeps; then empties it. For card data and signature base strings.
void secureWipe(std::string& secret);

} // namespace eng
