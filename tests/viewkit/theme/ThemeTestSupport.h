#pragma once

// Helpers for the drawing tests: a graphics wrapper that records every drawing call it is given (and still
// draws it into a picture, so pixels can be probed too), for checking what a theme draws for a part.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Geometry.h"
#include "platform/canvas/Color.h"
#include "platform/canvas/Picture.h"
#include "viewkit/theme/VL2Graphics.h"

namespace themetest {

// "#RRGGBB" for an opaque colour, "#AARRGGBB" for another.
inline std::string hex(platform::Color color) {
    char out[12];
    if (color.isOpaque()) {
        std::snprintf(out, sizeof out, "#%06X", unsigned(color.value() & 0xFFFFFF));
    } else {
        std::snprintf(out, sizeof out, "#%08X", unsigned(color.value()));
    }
    return out;
}

// One drawing call: the operation's name, its numbers as given, its text (a DrawString's, a gradient's two
// colours), and the settings in force when it was made (str() shows colour and pen).
struct DrawCall {
    std::string op;
    std::vector<double> args;
    std::string text;
    platform::Color color;
    double pen = 1;
    double transparency = 0;
    std::string fontName;
    double fontSize = 0;
    bool bold = false;
    std::shared_ptr<platform::ShadowBrush> shadow;

    // "FillRoundRect(0, 0, 80, 22, 8, 8) #1675BD pen 1", with the text first in quotes and a colour's alpha byte
    // shown only when it is not opaque. Compare calls by these lines in tests.
    std::string str() const {
        std::string out = op + "(";
        if (op == "DrawString" || !text.empty()) out += "\"" + text + "\"" + (args.empty() ? "" : ", ");
        for (size_t i = 0; i < args.size(); ++i) {
            char number[32];
            std::snprintf(number, sizeof number, "%.10g", args[i]);
            out += (i ? ", " : "") + std::string(number);
        }
        char penSize[24];
        std::snprintf(penSize, sizeof penSize, " pen %g", pen);
        return out + ") " + hex(color) + penSize;
    }
};

// A VL2Graphics over its own picture that logs each drawing call before drawing it. With fakeMetrics set, text
// measures as those numbers say (every character charWidth wide) instead of with the font, for exact
// coordinates that do not depend on the installed fonts.
class RecordingGraphics : public VL2Graphics {
public:
    struct Metrics {
        int64_t charWidth = 8;
        int64_t lineHeight = 16;
        int64_t ascent = 12;
    };

    explicit RecordingGraphics(std::shared_ptr<platform::Picture> canvas)
        : VL2Graphics(canvas->graphics()), picture(std::move(canvas)) {}

    static std::shared_ptr<RecordingGraphics> create(int width = 200, int height = 100) {
        return platform::make<RecordingGraphics>(platform::Picture::create(width, height));
    }

    // The calls as str() lines, in order.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const DrawCall& call : calls) out.push_back(call.str());
        return out;
    }

    // The picture drawn into.
    std::shared_ptr<platform::Picture> picture;
    std::vector<DrawCall> calls;
    std::optional<Metrics> fakeMetrics;

    // ---- measuring ----
    int64_t StringWidth(const std::string& text) override {
        return fakeMetrics ? fakeMetrics->charWidth * int64_t(text.size()) : VL2Graphics::StringWidth(text);
    }
    int64_t StringHeight(const std::string& text, int64_t wrapWidth) override {
        if (!fakeMetrics) return VL2Graphics::StringHeight(text, wrapWidth);
        const int64_t width = StringWidth(text);
        const int64_t lines = wrapWidth > 0 && width > wrapWidth ? (width + wrapWidth - 1) / wrapWidth : 1;
        return lines * fakeMetrics->lineHeight;
    }
    int64_t TextAscent() override { return fakeMetrics ? fakeMetrics->ascent : VL2Graphics::TextAscent(); }
    int64_t TextHeight() override { return fakeMetrics ? fakeMetrics->lineHeight : VL2Graphics::TextHeight(); }

    // ---- drawing: each logs, then draws ----
    using VL2Graphics::DrawString;
    void DrawString(const std::string& text, int64_t x, int64_t y, int64_t wrapWidth, bool condense) override {
        logText("DrawString", text, x, y, wrapWidth, condense);
        VL2Graphics::DrawString(text, x, y, wrapWidth, condense);
    }
    void FillGradientRect(int64_t l, int64_t t, int64_t w, int64_t h, platform::Color start, platform::Color end,
                          bool horizontal) override {
        logText("FillGradientRect", hex(start) + " " + hex(end), l, t, w, h, horizontal);
        VL2Graphics::FillGradientRect(l, t, w, h, start, end, horizontal);
    }
    void DrawPolygon(const std::vector<int64_t>& points) override {
        logList("DrawPolygon", points);
        VL2Graphics::DrawPolygon(points);
    }
    // A stamp is drawn where it stands, so that its drawing calls show.
    void DrawStamp(const std::string&, int64_t left, int64_t top, int64_t, int64_t, const StampPainter& paint) override {
        paint(*this, left, top);
    }
    void FillPolygon(const std::vector<int64_t>& points) override {
        logList("FillPolygon", points);
        VL2Graphics::FillPolygon(points);
    }

// An override that logs the numbers in `logged` and then draws with the arguments in `passed`.
#define THEMETEST_NUMBERS(...) __VA_ARGS__
#define THEMETEST_RECORD(name, params, logged, passed) \
    void name params override {                        \
        log(#name, THEMETEST_NUMBERS logged);          \
        VL2Graphics::name passed;                      \
    }
    using Rect = platform::Rect;
    using Picture = std::shared_ptr<platform::Picture>;
    THEMETEST_RECORD(ClearRect, (int64_t l, int64_t t, int64_t w, int64_t h), (l, t, w, h), (l, t, w, h))
    THEMETEST_RECORD(DrawLine, (int64_t x1, int64_t y1, int64_t x2, int64_t y2), (x1, y1, x2, y2), (x1, y1, x2, y2))
    THEMETEST_RECORD(DrawRect, (int64_t l, int64_t t, int64_t w, int64_t h), (l, t, w, h), (l, t, w, h))
    THEMETEST_RECORD(DrawRect, (const Rect& r), (r.Left, r.Top, r.Width, r.Height), (r))
    THEMETEST_RECORD(FillRect, (int64_t l, int64_t t, int64_t w, int64_t h), (l, t, w, h), (l, t, w, h))
    THEMETEST_RECORD(FillRect, (const Rect& r), (r.Left, r.Top, r.Width, r.Height), (r))
    THEMETEST_RECORD(DrawOval, (int64_t l, int64_t t, int64_t w, int64_t h), (l, t, w, h), (l, t, w, h))
    THEMETEST_RECORD(FillOval, (int64_t l, int64_t t, int64_t w, int64_t h), (l, t, w, h), (l, t, w, h))
    THEMETEST_RECORD(DrawRoundRect, (int64_t l, int64_t t, int64_t w, int64_t h, int64_t aw, int64_t ah),
                     (l, t, w, h, aw, ah), (l, t, w, h, aw, ah))
    THEMETEST_RECORD(FillRoundRect, (int64_t l, int64_t t, int64_t w, int64_t h, int64_t aw, int64_t ah),
                     (l, t, w, h, aw, ah), (l, t, w, h, aw, ah))
    THEMETEST_RECORD(DrawRoundRectangle,
                     (double x, double y, double w, double h, double tl, double tr, double bl, double br),
                     (x, y, w, h, tl, tr, bl, br), (x, y, w, h, tl, tr, bl, br))
    THEMETEST_RECORD(FillRoundRectangle,
                     (double x, double y, double w, double h, double tl, double tr, double bl, double br),
                     (x, y, w, h, tl, tr, bl, br), (x, y, w, h, tl, tr, bl, br))
    THEMETEST_RECORD(DrawArc, (int64_t x, int64_t y, int64_t w, int64_t h, double start, double sweep),
                     (x, y, w, h, start, sweep), (x, y, w, h, start, sweep))
    THEMETEST_RECORD(FillArc, (int64_t x, int64_t y, int64_t w, int64_t h, double start, double sweep),
                     (x, y, w, h, start, sweep), (x, y, w, h, start, sweep))
    THEMETEST_RECORD(DrawArrow, (int64_t l, int64_t t, int64_t w, int64_t h, int64_t direction),
                     (l, t, w, h, direction), (l, t, w, h, direction))
    THEMETEST_RECORD(FillArrow, (int64_t l, int64_t t, int64_t w, int64_t h, int64_t direction),
                     (l, t, w, h, direction), (l, t, w, h, direction))
    THEMETEST_RECORD(DrawPath, (const platform::GraphicsPath& path, bool closePath), (closePath), (path, closePath))
    THEMETEST_RECORD(FillPath, (const platform::GraphicsPath& path, bool evenOdd), (evenOdd), (path, evenOdd))
    THEMETEST_RECORD(DrawObject, (const platform::Object2D& object, int64_t x, int64_t y), (x, y), (object, x, y))
    THEMETEST_RECORD(DrawPicture, (const Picture& p, int64_t x, int64_t y), (x, y), (p, x, y))
    THEMETEST_RECORD(DrawPicture, (const Picture& p, int64_t x, int64_t y, int64_t w, int64_t h), (x, y, w, h),
                     (p, x, y, w, h))
    THEMETEST_RECORD(DrawPicture,
                     (const Picture& p, int64_t l, int64_t t, int64_t w, int64_t h, int64_t sl, int64_t st, int64_t sw,
                      int64_t sh),
                     (l, t, w, h, sl, st, sw, sh), (p, l, t, w, h, sl, st, sw, sh))
    THEMETEST_RECORD(DrawCautionIcon, (int64_t x, int64_t y), (x, y), (x, y))
    THEMETEST_RECORD(DrawNoteIcon, (int64_t x, int64_t y), (x, y), (x, y))
    THEMETEST_RECORD(DrawStopIcon, (int64_t x, int64_t y), (x, y), (x, y))
#undef THEMETEST_RECORD
#undef THEMETEST_NUMBERS

private:
    template <class... Numbers>
    void log(const char* op, Numbers... numbers) {
        logText(op, "", numbers...);
    }
    template <class... Numbers>
    void logText(const char* op, const std::string& text, Numbers... numbers) {
        logCall(op, {static_cast<double>(numbers)...}, text);
    }
    void logList(const char* op, const std::vector<int64_t>& numbers) {
        logCall(op, std::vector<double>(numbers.begin(), numbers.end()), "");
    }
    void logCall(const char* op, std::vector<double> numbers, const std::string& text) {
        const platform::Graphics& c = *context();
        calls.push_back({op, std::move(numbers), text, c.drawingColor(), c.penSize(), c.transparency(), c.textFont(),
                         c.textSize(), c.bold(), c.shadowBrush()});
    }
};

}  // namespace themetest
