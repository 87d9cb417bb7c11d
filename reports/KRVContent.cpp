/*
 * Measures, cuts and draws the content blocks. Text blocks measure on the shared measuring
 * graphics after setupForGraphics has set its font. They cut over-long text with KRVCutText, a
 * halving search over UTF-8 character boundaries, and draw by alignment on the caller's graphics.
 * Mirror blocks hold a source and pass attributes, size, the size setters and drawing on to it, so
 * the source holds the state they show. The free helpers work on UTF-8 bytes without decoding
 * them.
 */
#include "reports/KRVContent.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/canvas/Graphics.h"
#include "platform/canvas/Picture.h"

int64_t KRVStringWidthInt(platform::Graphics& g, const std::string& text) {
    // Rounding up keeps a fractional width from shrinking, e.g. 12.2 px gives 13.
    return static_cast<int64_t>(std::ceil(g.textWidth(text)));
}

std::string KRVOneLineText(std::string_view text) {
    // The three-byte line ends: U+0085 is C2 85, U+2028 and U+2029 are E2 80 A8 and E2 80 A9.
    std::string line;
    line.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Any other multibyte sequence falls through to the copy byte by byte, unchanged; a C2 or
        // E2 at the very end, without enough bytes after it, is copied as well.
        if (c == '\r' || c == '\n') {
            line += ' ';
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
            line += ' ';
            // Steps past the 85 byte so it is not copied after the blank.
            i += 1;
        } else if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            line += ' ';
            // Steps past both trailing bytes of the separator.
            i += 2;
        } else {
            line += char(c);
        }
    }
    return line;
}

std::string KRVCutText(std::string_view text, const std::function<bool(const std::string&)>& fits) {
    // The character boundaries: every byte that does not continue a UTF-8 sequence starts a character.
    std::vector<size_t> boundaries;
    for (size_t i = 0; i < text.size(); ++i) {
        // Continuation bytes have the form 10xxxxxx; for "é" (C3 A9) only the offset of C3 is
        // recorded.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) boundaries.push_back(i);
    }
    auto candidate = [&](size_t count) {
        // A count below the number of characters ends the start at that character's first byte; a
        // larger count takes the whole text.
        std::string start(text.substr(0, count < boundaries.size() ? boundaries[count] : text.size()));
        while (!start.empty() && (start.back() == ' ' || start.back() == '\t')) start.pop_back();
        return start + KRVEllipsis;
    };
    // The most characters whose start still fits, by halving: lo always fits (0 characters: the ellipsis alone is
    // the answer of last resort), hi never does.
    size_t lo = 0;
    size_t hi = boundaries.size();
    // With 5 characters: lo=0, hi=5; mid=2 fits, so lo=2; mid=3 fails, so hi=3; the loop stops and
    // the first 2 characters are kept. hi itself is never tried, so the whole text never ends up
    // with an ellipsis.
    while (hi - lo > 1) {
        const size_t mid = lo + (hi - lo) / 2;
        if (fits(candidate(mid))) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    // An empty text leaves hi at 0, the loop never runs, and the ellipsis alone comes back.
    return candidate(lo);
}

// ---- KRVContent ----

void KRVContent::AutoSize(double width, double height, const KRVRuler& ruler) {}

void KRVContent::DEBUG_DrawPixelRect(platform::Graphics& g, int64_t x0, int64_t y0, const KRVRuler& ruler) {
    if (!BOUNDING_BOX) return;
    g.setDrawingColor(platform::Color::rgb(255, 0, 0));
    // The size comes through getWidth and getHeight, so a mirror outlines its source's size at its
    // own position.
    g.drawRectangle(double(x0) + ruler.inchesToPixels(position_x, KRVRuler::Horizontal),
                    double(y0) + ruler.inchesToPixels(position_y, KRVRuler::Vertical),
                    ruler.inchesToPixels(getWidth(), KRVRuler::Horizontal),
                    ruler.inchesToPixels(getHeight(), KRVRuler::Vertical));
}

void KRVContent::Render_Block_Defaults(platform::Graphics& g, int64_t x, int64_t y, const KRVRuler& ruler) {
    const platform::Variant* background = properties->find(platform::Variant(KRVStyle::backgroundColor));
    if (!background) return;
    g.setDrawingColor(KRVStyle::colorFromValue(*background));
    g.fillRectangle(double(x), double(y), ruler.inchesToPixels(getWidth(), KRVRuler::Horizontal),
                    ruler.inchesToPixels(getHeight(), KRVRuler::Vertical));
}

void KRVContent::setupForGraphics(platform::Graphics& g, bool measuringOnly) {
    // The size travels as a single-precision number, as the graphics' font settings keep it.
    g.setTextSize(double(float(FindAttribute(KRVStyle::textSize).toDouble())));
    g.setTextFont(FindAttribute(KRVStyle::textFont).toText());
    g.setBold(FindAttribute(KRVStyle::textWeight).textView() == KRVStyle::bold);
    if (!measuringOnly) {
        g.setDrawingColor(
            KRVStyle::colorFromValue(FindAttribute(KRVStyle::textColor, KRVStyle::colorValue(platform::Color()))));
    }
}

platform::Graphics& KRVContent::measuringContext() {
    // Made once and kept: the picture owns the graphics' surface.
    static const std::shared_ptr<platform::Picture> picture = platform::Picture::create(1, 1);
    static const std::shared_ptr<platform::Graphics> graphics = picture->graphics();
    return *graphics;
}

// ---- KRVTextContent ----

void KRVTextContent::Event_Created() {
    // These sets run after the base set-up, so for these keys they win over anything it stored.
    KRVContent::Event_Created();
    properties->set(platform::Variant(KRVStyle::textColor), KRVStyle::colorValue(platform::Color::rgb(0, 0, 0)));
    properties->set(platform::Variant(KRVStyle::backgroundColor),
                    KRVStyle::colorValue(platform::Color::rgb(255, 255, 255)));
    Inline = true;
}

void KRVTextContent::AutoSize(double width, double height, const KRVRuler& ruler) {
    platform::Graphics& g = measuringContext();
    setupForGraphics(g, /*measuringOnly=*/true);
    // A zero width sets no height and measures nothing.
    if (width == 0) {
        SetWidth(0);
        return;
    }
    SetWidth(width);
    // The wrap width in whole pixels, rounded up, e.g. 239.2 px gives 240.
    double wrap = std::ceil(ruler.inchesToPixels(getWidth(), KRVRuler::Horizontal));
    if (maxLines > 0) {
        // The height of maxLines lines as the wrapped text measures them (lines of a paragraph stand closer than the
        // one-line height), with slack for rounding.
        std::string probe = "X";
        // maxLines 3 gives "X\nX\nX", measured with no wrap.
        for (int64_t i = 1; i < maxLines; ++i) probe += "\nX";
        const double limit = g.textHeight(probe, 0) + 0.5;
        // A text within the limit is left alone and never gets an ellipsis.
        if (g.textHeight(text, wrap) > limit) {
            // The cut replaces the text itself, so a later AutoSize at a wider width measures the
            // cut text.
            text = KRVCutText(text, [&](const std::string& start) { return g.textHeight(start, wrap) <= limit; });
        }
    }
    // An empty text still takes one line.
    double h = std::max(g.textHeight(text, wrap), g.textHeight());
    // The ruler turns the pixel height back into inches, the unit the block's sizes are kept in.
    SetHeight(ruler.pixelsToInches(h, KRVRuler::Vertical));
}

bool KRVTextContent::Render(platform::Graphics& g, int64_t x, int64_t y, const KRVRuler& ruler) {
    Render_Block_Defaults(g, x, y, ruler);
    setupForGraphics(g, /*measuringOnly=*/false);
    std::string align = FindAttribute(KRVStyle::textAlign, KRVStyle::left).toText();
    // The first line starts at the block's top edge.
    double baseline = double(y) + g.textAscent();
    double wrap = std::ceil(ruler.inchesToPixels(getWidth(), KRVRuler::Horizontal));

    if (align == KRVStyle::center) {
        auto sw = double(KRVStringWidthInt(g, text));
        double w = ruler.inchesToPixels(Width, KRVRuler::Horizontal);
        if (sw < w) {
            // The offset is truncated: w=200 and sw=51 give 74.5, which draws at x+74.
            g.drawText(text, double(x) + std::trunc(w / 2 - sw / 2), baseline, 0);
            return true;
        }
    } else if (align == KRVStyle::right) {
        auto sw = double(KRVStringWidthInt(g, text));
        double w = ruler.inchesToPixels(getWidth(), KRVRuler::Horizontal);
        if (sw < w) {
            // w=200 and sw=50 start the text at x+150, so it ends at the right edge.
            g.drawText(text, double(x) + (w - sw), baseline, std::ceil(w));
            return true;
        }
    }
    g.drawText(text, double(x), baseline, wrap);
    return true;
}

// ---- KRVMirrorContent ----

std::shared_ptr<KRVMirrorContent> KRVMirrorContent::initWithContent(const std::shared_ptr<KRVContent>& content) {
    // It raises before any mirror is made.
    platform::require(content, "A mirror block needs the block it repeats.");
    auto mirror = platform::make<KRVMirrorContent>();
    mirror->reference = content;
    // The mirror's own fields: a copy that its forwarding reads never consult.
    mirror->inheritDefaults(*content);
    // Inline and the position are copied once; moving the source later does not move the mirror.
    mirror->Inline = content->Inline;
    mirror->position_x = content->position_x;
    mirror->position_y = content->position_y;
    return mirror;
}

const std::shared_ptr<KRVContent>& KRVMirrorContent::source() const {
    return platform::require(reference, "The mirror block has no block to repeat.");
}

platform::Variant KRVMirrorContent::FindAttribute(const std::string& key, const platform::Variant& defaultValue) const {
    return source()->FindAttribute(key, defaultValue);
}

double KRVMirrorContent::getHeight() const { return source()->getHeight(); }

double KRVMirrorContent::getWidth() const { return source()->getWidth(); }

bool KRVMirrorContent::Render(platform::Graphics& g, int64_t x, int64_t y, const KRVRuler& ruler) {
    // The mirror's own position is not used here: the source draws at the x and y the caller
    // passes.
    return source()->Render(g, x, y, ruler);
}

void KRVMirrorContent::SetHeight(double h) { source()->SetHeight(h); }

void KRVMirrorContent::SetWidth(double w) { source()->SetWidth(w); }

void KRVMirrorContent::AutoSize(double width, double height, const KRVRuler& ruler) {}
