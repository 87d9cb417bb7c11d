/*
 * Checks addresses before they reach the desktop and implements the non-virtual services of
 * PlatformServices using GLib's URI parsing and the current application's front window. openUrl
 * passes only addresses accepted by isOpenableUrl, and openFolder only existing absolute folders
 * converted by fileUrlForPath, on to the backend's launchUrl. randomNumber draws from one
 * function-local generator that every call shares.
 */
#include "platform/ui/PlatformServices.h"

#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <random>

#include "platform/ui/PlatformApplication.h"
#include "platform/ui/WindowInput.h"

namespace platform {

namespace {

// Lets unique_ptr release the parsed GUri on every return path of isOpenableUrl.
struct UriDeleter {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char so bytes above 0x7F never reach tolower as negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

}  // namespace

bool isOpenableUrl(std::string_view url) {
    if (url.empty()) return false;
    // Spaces and control characters never belong in an address; GLib would let some of them through.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F) return false;
    }
    std::string text(url);
    GError* error = nullptr;
    std::unique_ptr<GUri, UriDeleter> uri(g_uri_parse(text.c_str(), G_URI_FLAGS_NONE, &error));
    if (!uri) {
        g_clear_error(&error);
        return false;
    }
    // Lowercased so that "HTTPS:" matches as "https" does.
    std::string scheme = lowerAscii(g_uri_get_scheme(uri.get()));
    const char* host = g_uri_get_host(uri.get());
    const char* path = g_uri_get_path(uri.get());
    if (scheme == "http" || scheme == "https") return host && *host;
    // A mailto address needs a non-empty path and no host, so a form with "//" and an authority
    // part is refused.
    if (scheme == "mailto") return path && *path && !host;
    if (scheme == "file") return path && path[0] == '/';
    return false;
}

bool isWebPageUrl(std::string_view url) {
    // Without a colon, find gives npos and substr takes the whole text, which then fails the
    // scheme test before any parse.
    std::string scheme = lowerAscii(url.substr(0, url.find(':')));
    return (scheme == "http" || scheme == "https") && isOpenableUrl(url);
}

std::optional<std::string> fileUrlForPath(const std::string& path) {
    if (path.empty() || path[0] != '/') return std::nullopt;
    GError* error = nullptr;
    // g_filename_to_uri escapes characters such as spaces; the result is copied and then freed
    // with g_free.
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
    if (!uri) {
        g_clear_error(&error);
        return std::nullopt;
    }
    std::string result(uri);
    g_free(uri);
    return result;
}

bool PlatformServices::openUrl(std::string_view url) {
    if (!isOpenableUrl(url)) return false;
    return launchUrl(std::string(url));
}

bool PlatformServices::openFolder(const std::string& path) {
    std::error_code ec;
    // The error_code overload makes a missing or unreadable path answer false instead of throwing.
    if (path.empty() || path[0] != '/' || !std::filesystem::is_directory(path, ec)) return false;
    auto url = fileUrlForPath(path);
    return url && launchUrl(*url);
}

bool PlatformServices::isContextualClick() const {
    return WindowInput::currentPressIsContextual();
}

double PlatformServices::randomNumber() {
    static std::mt19937_64 generator{std::random_device{}()};
    // The top 53 bits as a fraction: never 1, which a uniform real distribution may round up to.
    return static_cast<double>(generator() >> 11) * 0x1.0p-53;
}

void PlatformServices::hideCursorUntilMouseMoves() {
    // Without an application this returns quietly instead of letting current() throw.
    if (!PlatformApplication::hasCurrent()) return;
    if (auto window = PlatformApplication::current().frontWindow()) window->hideCursorUntilMouseMoves();
}

}  // namespace platform
