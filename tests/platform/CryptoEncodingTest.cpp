/*
 * Checks the MD5, Base64, percent-encoding and wiping helpers against fixed results. The tables
 * name the input of a case that fails, and the tests share no state.
 */
#include "platform/crypto/Encoding.h"
#include "platform/crypto/Md5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The input is a std::string so that it can hold zero bytes; such cases must pass their length, or
// the literal would end at the first zero.
struct Vector {
    std::string input;
    std::string expected;
};

TEST(CryptoEncodingTest, Md5MatchesTheReferenceSuite) {
    const Vector cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) EXPECT_EQ(eng::md5Hex(c.input), c.expected) << c.input;
    // A zero byte and a non-ASCII byte must still give a full digest: 16 bytes as 32 hex digits.
    EXPECT_EQ(eng::md5Hex(std::string("\0\xff", 2)).size(), 32u);
}

TEST(CryptoEncodingTest, Base64IsStandardPaddedAndHasNoLineBreaks) {
    const Vector cases[] = {
        {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe", "//4="},
        {"app_user_id", "YXBwX3VzZXJfaWQ="},
    };
    for (const auto& c : cases) EXPECT_EQ(eng::base64Encode(c.input), c.expected) << c.input;
    std::string longInput(1000, 'x');
    std::string encoded = eng::base64Encode(longInput);
    // 1000 bytes make 334 groups of three, the last one padded, and each gives four characters:
    // 334 * 4 = 1336.
    EXPECT_EQ(encoded.size(), 1336u);
    EXPECT_EQ(encoded.find('\n'), std::string::npos);
}

TEST(CryptoEncodingTest, PercentEncodingKeepsOnlyUnreservedCharacters) {
    // Encoding works byte by byte with upper-case hex, so a two-byte UTF-8 letter gives two
    // escapes, and a space becomes %20 rather than a plus sign.
    const Vector cases[] = {
        {"ORD42", "ORD42"},
        {"a-b.c_d~e", "a-b.c_d~e"},
        {"a&b=c", "a%26b%3Dc"},
        {"x y/z?#", "x%20y%2Fz%3F%23"},
        {"\xc3\xa9", "%C3%A9"},
        {std::string("\0\n", 2), "%00%0A"},
    };
    for (const auto& c : cases) EXPECT_EQ(eng::percentEncode(c.input), c.expected) << c.input;
}

TEST(CryptoEncodingTest, SecureWipeEmptiesTheString) {
    std::string secret = "4111111111111111";
    eng::secureWipe(secret);
    EXPECT_TRUE(secret.empty());
}

} // namespace
