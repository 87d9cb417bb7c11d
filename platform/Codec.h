#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::codec {

// Digests and text encoders. Byte strings travel in std::string.

// The raw 16-byte MD5 digest of the bytes.
std::string md5Digest(std::string_view bytes);
// The MD5 digest as 32 lower-case hexadecimal digits.
std::string md5Hex(std::string_view bytes);
// Two lower-case hexadecimal digits per byte, no separators.
std::string hexEncode(std::string_view bytes);

// The line width of Base64 in tag files and similar documents.
inline constexpr size_t kBase64LineWidth = 76;

// Standard Base64 with "=" padding. With a line width above 0, a "\n" follows every full line that has more
// text after it; the text never ends with a line break.
std::string base64Encode(std::string_view bytes, size_t lineWidth = 0);
// Decodes Base64, skipping every character outside the Base64 alphabet (line breaks, blanks), so that any
// line layout reads back.
std::string base64Decode(std::string_view text);

// Percent-encodes every byte outside A-Z, a-z, 0-9 and "-._~" as %XX (upper-case hex); a space is %20, never "+".
std::string urlEncode(std::string_view text);
// Decodes %XX escapes; "+" stays "+". None when an escape is malformed.
std::optional<std::string> urlDecode(std::string_view text);

}  // namespace platform::codec
