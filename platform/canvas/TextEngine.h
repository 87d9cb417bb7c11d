#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include <pango/pangocairo.h>

namespace platform {

// A resolved font: the Pango description and its line metrics, shared by every graphics that uses it.
struct ResolvedFont {
    uint64_t id = 0;
    PangoFontDescription* description = nullptr;
    double ascent = 0;
    double lineHeight = 0;
    ~ResolvedFont();
};

enum class LayoutMode : uint8_t { Line, Wrap, Ellipsis, SingleLine };

// The process's one Pango context and its caches. Every graphics measures and shapes text here, at 72 units per
// inch with metric hinting off and unrounded glyph positions, which is what makes measuring independent of the
// surface and its scale. Pango is not thread-safe, so every use holds lock().
class TextEngine {
public:
    static TextEngine& instance();

    std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(mutex_); }

    // Font for a name (with "System", "SmallSystem" and "" resolved through the desktop font), size and style.
    // A request made before answers from a table of requests, without resolving the desktop font again.
    std::shared_ptr<const ResolvedFont> font(const std::string& name, double size, bool bold, bool italic);

    // A laid-out text, cached by content and settings. The pointer stays valid until the next layout() call.
    PangoLayout* layout(const ResolvedFont& font, bool underline, std::string_view text, LayoutMode mode,
                        double width);

    // Drops every cached font and layout (after the desktop font changed).
    void clear();

private:
    TextEngine();
    // font() for a request not made before.
    std::shared_ptr<const ResolvedFont> resolveFont(const std::string& name, double size, bool bold, bool italic);

    struct Key {
        uint64_t font;
        bool underline;
        LayoutMode mode;
        int32_t width;
        std::string text;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        Key key;
        PangoLayout* layout;
    };
    // What font() was asked for.
    struct Request {
        std::string name;
        double size;
        bool bold;
        bool italic;
        bool operator==(const Request&) const = default;
    };
    struct RequestHash {
        size_t operator()(const Request& r) const;
    };

    std::mutex mutex_;
    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
    PangoAttrList* underlineAttrs_ = nullptr;
    uint64_t nextFontId_ = 1;
    std::unordered_map<std::string, std::shared_ptr<const ResolvedFont>> fonts_;
    std::unordered_map<Request, std::shared_ptr<const ResolvedFont>, RequestHash> requests_;
    Request requestProbe_;
    std::list<Entry> lru_;
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> layouts_;
    Key probe_;
    static constexpr size_t kMaxLayouts = 4096;
};

}  // namespace platform
