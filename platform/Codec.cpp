/*
 * Digests and text encoders built on GLib. MD5 goes through GChecksum, and Base64 and
 * percent-encoding go through GLib's helpers, while hex digits and line wrapping are done here.
 * Each GLib object or buffer is freed before its function returns.
 */
#include "platform/Codec.h"

#include <glib.h>

namespace platform::codec {

std::string md5Digest(std::string_view bytes) {
    GChecksum* checksum = g_checksum_new(G_CHECKSUM_MD5);
    g_checksum_update(checksum, reinterpret_cast<const guchar*>(bytes.data()), static_cast<gssize>(bytes.size()));
    guint8 digest[16];
    // The length starts at the buffer size and comes back as the number of bytes written.
    gsize length = sizeof digest;
    g_checksum_get_digest(checksum, digest, &length);
    g_checksum_free(checksum);
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string md5Hex(std::string_view bytes) { return hexEncode(md5Digest(bytes)); }

std::string hexEncode(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        // The high nibble comes first: byte 0xA7 becomes "a7".
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0F];
    }
    return hex;
}

std::string base64Encode(std::string_view bytes, size_t lineWidth) {
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    std::string flat = encoded ? encoded : "";
    g_free(encoded);
    // A width of 0, or text that fits on one line, returns the flat text unwrapped.
    if (lineWidth == 0 || flat.size() <= lineWidth) return flat;
    std::string wrapped;
    wrapped.reserve(flat.size() + flat.size() / lineWidth);
    // 200 characters at width 76 give lines of 76, 76 and 48 characters joined by two line breaks.
    for (size_t i = 0; i < flat.size(); i += lineWidth) {
        if (i > 0) wrapped += '\n';
        wrapped.append(flat, i, lineWidth);
    }
    return wrapped;
}

std::string base64Decode(std::string_view text) {
    // The step decoder skips characters outside the alphabet and needs no terminating NUL.
    std::string decoded(text.size() * 3 / 4 + 3, '\0');
    gint state = 0;
    guint save = 0;
    gsize length = g_base64_decode_step(text.data(), text.size(), reinterpret_cast<guchar*>(decoded.data()), &state,
                                        &save);
    decoded.resize(length);
    return decoded;
}

std::string urlEncode(std::string_view text) {
    // Empty text returns empty without calling GLib.
    if (text.empty()) return {};
    // Only the unreserved characters stay; unlike g_uri_escape_string this also takes embedded NULs.
    char* escaped = g_uri_escape_bytes(reinterpret_cast<const guint8*>(text.data()), text.size(), nullptr);
    std::string out = escaped ? escaped : "";
    g_free(escaped);
    return out;
}

std::optional<std::string> urlDecode(std::string_view text) {
    // Empty text decodes to an empty string, not to none.
    if (text.empty()) return std::string();
    GError* error = nullptr;
    GBytes* bytes = g_uri_unescape_bytes(text.data(), static_cast<gssize>(text.size()), nullptr, &error);
    if (!bytes) {
        g_clear_error(&error);
        return std::nullopt;
    }
    gsize size = 0;
    const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    // The data pointer is checked for null before copying.
    std::string out(data ? data : "", size);
    g_bytes_unref(bytes);
    return out;
}

}  // namespace platform::codec
