/*
 * Keeps the desktop font behind a mutex and runs a single Pango context with two caches. font()
 * answers from a table keyed by the request as asked, and resolveFont() from one keyed by the
 * resolved family, size and style, so names that resolve alike share one ResolvedFont and its id.
 * layout() caches PangoLayouts by font id, underline, mode, width and text in a list ordered by
 * recent use, with a map from each key to its list position. Changing the desktop font bumps a
 * generation counter and empties the caches under the engine's lock.
 */
#include "platform/canvas/TextEngine.h"

#include <atomic>
#include <cmath>
#include <functional>

#include "platform/canvas/Fonts.h"

namespace platform {

namespace {

std::mutex& desktopFontMutex() {
    static std::mutex m;
    return m;
}

DesktopFont& desktopFontStorage() {
    static DesktopFont font;
    return font;
}

std::atomic<uint64_t> desktopGeneration{1};

}  // namespace

void Fonts::setDesktopFont(const DesktopFont& font) {
    {
        std::lock_guard<std::mutex> guard(desktopFontMutex());
        desktopFontStorage() = font;
    }
    // The generation advances before the caches are emptied. The engine lock is taken only after
    // the font mutex is released, so the two are never held together.
    desktopGeneration.fetch_add(1);
    auto& engine = TextEngine::instance();
    auto lock = engine.lock();
    engine.clear();
}

DesktopFont Fonts::desktopFont() {
    std::lock_guard<std::mutex> guard(desktopFontMutex());
    return desktopFontStorage();
}

uint64_t Fonts::generation() {
    return desktopGeneration.load(std::memory_order_relaxed);
}

ResolvedFont::~ResolvedFont() {
    if (description) pango_font_description_free(description);
}

TextEngine& TextEngine::instance() {
    // Lives for the whole process: graphics may be released from static destructors.
    static TextEngine* engine = new TextEngine();
    return *engine;
}

TextEngine::TextEngine() {
    // A private font map rather than the per-thread default, so that any thread may use it under our lock.
    fontMap_ = pango_cairo_font_map_new();
    // The resolution is set on both the font map and the context, so font sizes count as points at
    // 72 per inch.
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap_), 72);
    context_ = pango_font_map_create_context(fontMap_);
    pango_cairo_context_set_resolution(context_, 72);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context_, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context_, FALSE);
    // One attribute list, underlining the whole text once, is shared by every underlined layout.
    underlineAttrs_ = pango_attr_list_new();
    pango_attr_list_insert(underlineAttrs_, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
}

void TextEngine::clear() {
    fonts_.clear();
    requests_.clear();
    layouts_.clear();
    // layouts_ holds only list positions; the layouts are owned through lru_ and are released
    // here.
    for (auto& entry : lru_) g_object_unref(entry.layout);
    lru_.clear();
}

size_t TextEngine::RequestHash::operator()(const Request& r) const {
    return std::hash<std::string>()(r.name) ^
           (std::hash<double>()(r.size) * 31 + (r.bold ? 2 : 0) + (r.italic ? 1 : 0));
}

std::shared_ptr<const ResolvedFont> TextEngine::font(const std::string& name, double size, bool bold, bool italic) {
    // Filling a reused probe avoids building a Request on each lookup; only a miss copies it into
    // the table.
    requestProbe_.name.assign(name);
    requestProbe_.size = size;
    requestProbe_.bold = bold;
    requestProbe_.italic = italic;
    if (auto asked = requests_.find(requestProbe_); asked != requests_.end()) return asked->second;
    auto resolved = resolveFont(name, size, bold, italic);
    requests_.emplace(requestProbe_, resolved);
    return resolved;
}

std::shared_ptr<const ResolvedFont> TextEngine::resolveFont(const std::string& name, double size, bool bold,
                                                            bool italic) {
    std::string family = name;
    double defaultSize = Fonts::kDefaultSize;
    // An empty name, System or SmallSystem takes the desktop family, and SmallSystem also takes
    // its smaller default size. A size not above zero uses the default.
    if (name.empty() || name == "System" || name == "SmallSystem") {
        DesktopFont desktop = Fonts::desktopFont();
        family = desktop.family;
        defaultSize = name == "SmallSystem" ? desktop.smallSystemSize : desktop.systemSize;
    }
    double points = size > 0 ? size : defaultSize;

    // For example, Sans at 12 points, bold and italic, gives Sans|12.000000|bi, and plain Sans
    // gives Sans|12.000000|.
    std::string key = family;
    key += '|';
    key += std::to_string(points);
    key += bold ? "|b" : "|";
    key += italic ? "i" : "";
    auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;

    auto resolved = std::make_shared<ResolvedFont>();
    resolved->id = nextFontId_++;
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, family.c_str());
    pango_font_description_set_absolute_size(desc, points * PANGO_SCALE);
    pango_font_description_set_weight(desc, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    resolved->description = desc;

    PangoFontMetrics* metrics = pango_context_get_metrics(context_, desc, nullptr);
    resolved->ascent = double(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
    resolved->lineHeight = double(pango_font_metrics_get_height(metrics)) / PANGO_SCALE;
    // When the font reports no line height, ascent plus descent stands in for it.
    if (resolved->lineHeight <= 0) {
        resolved->lineHeight =
            double(pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
    }
    pango_font_metrics_unref(metrics);

    fonts_.emplace(std::move(key), resolved);
    return resolved;
}

size_t TextEngine::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<std::string>()(k.text);
    h ^= std::hash<uint64_t>()(k.font * 0x9E3779B97F4A7C15ull + uint64_t(k.width) * 31 + uint64_t(k.mode) * 7 +
                               (k.underline ? 1 : 0)) +
         0x9E3779B9 + (h << 6) + (h >> 2);
    return h;
}

PangoLayout* TextEngine::layout(const ResolvedFont& font, bool underline, std::string_view text, LayoutMode mode,
                                double width) {
    // Line and SingleLine keep -1, which means no width limit. Other modes convert the width to
    // Pango units, at least 1: 100.3 becomes 102707 at a Pango scale of 1024.
    int32_t pangoWidth = -1;
    if (mode == LayoutMode::Wrap || mode == LayoutMode::Ellipsis) {
        pangoWidth = int32_t(std::lround(width * PANGO_SCALE));
        if (pangoWidth < 1) pangoWidth = 1;
    }
    // Measuring a text and then drawing it asks for the same layout twice in a row: the last one answered is
    // at the front of the list.
    if (!lru_.empty()) {
        const Key& last = lru_.front().key;
        if (last.font == font.id && last.underline == underline && last.mode == mode && last.width == pangoWidth &&
            last.text == text) {
            return lru_.front().layout;
        }
    }
    probe_.font = font.id;
    probe_.underline = underline;
    probe_.mode = mode;
    probe_.width = pangoWidth;
    if (g_utf8_validate(text.data(), gssize(text.size()), nullptr)) {
        probe_.text.assign(text.data(), text.size());
    } else {
        // Pango wants valid UTF-8; stray bytes show as replacement characters rather than being dropped.
        gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
        probe_.text.assign(valid);
        g_free(valid);
    }

    // A hit moves its entry to the front of the list without copying it, marking it most recently
    // used.
    auto found = layouts_.find(probe_);
    if (found != layouts_.end()) {
        lru_.splice(lru_.begin(), lru_, found->second);
        return found->second->layout;
    }

    PangoLayout* layout = pango_layout_new(context_);
    pango_layout_set_font_description(layout, font.description);
    if (underline) pango_layout_set_attributes(layout, underlineAttrs_);
    switch (mode) {
    case LayoutMode::Line:
        break;
    case LayoutMode::Wrap:
        pango_layout_set_width(layout, pangoWidth);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        break;
    case LayoutMode::Ellipsis:
        pango_layout_set_single_paragraph_mode(layout, TRUE);
        pango_layout_set_width(layout, pangoWidth);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        break;
    case LayoutMode::SingleLine:
        pango_layout_set_single_paragraph_mode(layout, TRUE);
        break;
    }
    pango_layout_set_text(layout, probe_.text.data(), int(probe_.text.size()));

    // At the cap of 4096, the least recently used layout is removed from the map and released, so
    // a pointer handed out earlier may no longer be valid.
    if (lru_.size() >= kMaxLayouts) {
        Entry& oldest = lru_.back();
        layouts_.erase(oldest.key);
        g_object_unref(oldest.layout);
        lru_.pop_back();
    }
    // The probe is copied both into the list entry and into the map as its key.
    lru_.push_front(Entry{probe_, layout});
    layouts_.emplace(probe_, lru_.begin());
    return layout;
}

}  // namespace platform
