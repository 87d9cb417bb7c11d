#include <gtest/gtest.h>

#include "platform/Codec.h"

using namespace platform;

TEST(Codec, CodecMD5KnownVectors) {
    // The test suite of RFC 1321.
    struct Case {
        const char* input;
        const char* hex;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codec::md5Hex(c.input), c.hex) << c.input;
        std::string digest = codec::md5Digest(c.input);
        EXPECT_EQ(digest.size(), 16u);
        EXPECT_EQ(codec::hexEncode(digest), c.hex);
    }
    // Bytes, not C strings: an embedded NUL is hashed.
    EXPECT_EQ(codec::md5Hex(std::string_view("\0", 1)), "93b885adfe0da089cdf634904fd59f71");
    // The stored password digest form: Base64 of the raw digest.
    EXPECT_EQ(codec::base64Encode(codec::md5Digest("abc")), "kAFQmDzST7DWlj99KOF/cg==");
}

TEST(Codec, CodecBase64VectorsAndRoundTrip) {
    // RFC 4648, section 10.
    struct Case {
        const char* plain;
        const char* encoded;
    } cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codec::base64Encode(c.plain), c.encoded);
        EXPECT_EQ(codec::base64Decode(c.encoded), c.plain);
    }
    std::string allBytes;
    for (int i = 0; i < 256; ++i) allBytes += static_cast<char>(i);
    EXPECT_EQ(codec::base64Decode(codec::base64Encode(allBytes)), allBytes);

    // A 32-digit hex text always gives one line of 44 characters ending in "=".
    std::string secret = codec::base64Encode(codec::md5Hex("token"), codec::kBase64LineWidth);
    EXPECT_EQ(secret.size(), 44u);
    EXPECT_EQ(secret.back(), '=');
}

TEST(Codec, CodecBase64WrapsAt76Columns) {
    struct Case {
        size_t bytes;
        std::vector<size_t> lineLengths;
    } cases[] = {
        {57, {76}},            // exactly one full line: no line break at all
        {58, {76, 4}},
        {114, {76, 76}},       // no line break after the last line
        {115, {76, 76, 4}},
        {10, {16}},
    };
    for (const auto& c : cases) {
        std::string plain(c.bytes, '\xA5');
        std::string wrapped = codec::base64Encode(plain, codec::kBase64LineWidth);
        std::vector<size_t> lengths;
        size_t start = 0;
        for (size_t end; (end = wrapped.find('\n', start)) != std::string::npos; start = end + 1)
            lengths.push_back(end - start);
        lengths.push_back(wrapped.size() - start);
        EXPECT_EQ(lengths, c.lineLengths) << c.bytes;
        EXPECT_EQ(wrapped.find('\r'), std::string::npos);
        EXPECT_EQ(codec::base64Decode(wrapped), plain);
    }
    // Any line layout reads back, "\r\n" included.
    EXPECT_EQ(codec::base64Decode("Zm9v\r\nYmFy\r\n"), "foobar");
    EXPECT_EQ(codec::base64Decode(" Zm9v\nYmE=\n"), "fooba");
}

TEST(Codec, CodecURLEncoding) {
    struct Case {
        std::string plain;
        const char* encoded;
    } cases[] = {
        {"a b", "a%20b"},               // never "+"
        {"a+b", "a%2Bb"},
        {"a/b", "a%2Fb"},
        {"AZaz09-._~", "AZaz09-._~"},   // the unreserved characters stay
        {"k=v&x=?#%", "k%3Dv%26x%3D%3F%23%25"},
        {"Grüße", "Gr%C3%BC%C3%9Fe"},   // UTF-8 bytes
        {std::string("a\0b", 3), "a%00b"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codec::urlEncode(c.plain), c.encoded) << c.encoded;
        EXPECT_EQ(codec::urlDecode(c.encoded), c.plain) << c.encoded;
    }
    EXPECT_EQ(codec::urlDecode("a+b%c3%a9"), "a+b\xC3\xA9");  // "+" is no space here; lower-case hex reads
    EXPECT_EQ(codec::urlDecode("100%"), std::nullopt);
    EXPECT_EQ(codec::urlDecode("%zz"), std::nullopt);
}
