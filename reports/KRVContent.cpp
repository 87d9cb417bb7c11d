#include "reports/KRVContent.h"

#include <algorithm>
#include <cmath>

#include "platform/Exceptions.h"
#include "platform/canvas/Graphics.h"
#include "platform/canvas/Picture.h"

int64_t KRVStringWidthInt(platform::Graphics& g, const std::string& text) {
    return static_cast<int64_t>(std::ceil(g.textWidth(text)));
}

// ---- KRVContent ----

void KRVContent::AutoSize(double width, double height, const KRVRuler& ruler) {}

void KRVContent::DEBUG_DrawPixelRect(platform::Graphics& g, int64_t x0, int64_t y0, const KRVRuler& ruler) {
    if (!BOUNDING_BOX) return;
    g.setDrawingColor(platform::Color::rgb(255, 0, 0));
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
    KRVContent::Event_Created();
    properties->set(platform::Variant(KRVStyle::textColor), KRVStyle::colorValue(platform::Color::rgb(0, 0, 0)));
    properties->set(platform::Variant(KRVStyle::backgroundColor),
                    KRVStyle::colorValue(platform::Color::rgb(255, 255, 255)));
    Inline = true;
}

void KRVTextContent::AutoSize(double width, double height, const KRVRuler& ruler) {
    platform::Graphics& g = measuringContext();
    setupForGraphics(g, /*measuringOnly=*/true);
    if (width == 0) {
        SetWidth(0);
        return;
    }
    SetWidth(width);
    double wrap = std::ceil(ruler.inchesToPixels(getWidth(), KRVRuler::Horizontal));
    // An empty text still takes one line.
    double h = std::max(g.textHeight(text, wrap), g.textHeight());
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
            g.drawText(text, double(x) + std::trunc(w / 2 - sw / 2), baseline, 0);
            return true;
        }
    } else if (align == KRVStyle::right) {
        auto sw = double(KRVStringWidthInt(g, text));
        double w = ruler.inchesToPixels(getWidth(), KRVRuler::Horizontal);
        if (sw < w) {
            g.drawText(text, double(x) + (w - sw), baseline, std::ceil(w));
            return true;
        }
    }
    g.drawText(text, double(x), baseline, wrap);
    return true;
}

// ---- KRVMirrorContent ----

std::shared_ptr<KRVMirrorContent> KRVMirrorContent::initWithContent(const std::shared_ptr<KRVContent>& content) {
    platform::require(content, "A mirror block needs the block it repeats.");
    auto mirror = platform::make<KRVMirrorContent>();
    mirror->reference = content;
    // The mirror's own fields: a copy that its forwarding reads never consult.
    mirror->inheritDefaults(*content);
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
    return source()->Render(g, x, y, ruler);
}

void KRVMirrorContent::SetHeight(double h) { source()->SetHeight(h); }

void KRVMirrorContent::SetWidth(double w) { source()->SetWidth(w); }

void KRVMirrorContent::AutoSize(double width, double height, const KRVRuler& ruler) {}
