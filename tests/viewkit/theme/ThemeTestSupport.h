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
// colours), and the colour and pen size in force when it was made.
struct DrawCall {
    std::string op;
    std::vector<double> args;
    std::string text;
    platform::Color color;
    double pen = 1;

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
    void ClearRect(int64_t l, int64_t t, int64_t w, int64_t h) override {
        log("ClearRect", l, t, w, h);
        VL2Graphics::ClearRect(l, t, w, h);
    }
    void DrawLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2) override {
        log("DrawLine", x1, y1, x2, y2);
        VL2Graphics::DrawLine(x1, y1, x2, y2);
    }
    void DrawRect(int64_t l, int64_t t, int64_t w, int64_t h) override {
        log("DrawRect", l, t, w, h);
        VL2Graphics::DrawRect(l, t, w, h);
    }
    void DrawRect(const platform::Rect& r) override {
        log("DrawRect", r.Left, r.Top, r.Width, r.Height);
        VL2Graphics::DrawRect(r);
    }
    void FillRect(int64_t l, int64_t t, int64_t w, int64_t h) override {
        log("FillRect", l, t, w, h);
        VL2Graphics::FillRect(l, t, w, h);
    }
    void FillRect(const platform::Rect& r) override {
        log("FillRect", r.Left, r.Top, r.Width, r.Height);
        VL2Graphics::FillRect(r);
    }
    void DrawOval(int64_t l, int64_t t, int64_t w, int64_t h) override {
        log("DrawOval", l, t, w, h);
        VL2Graphics::DrawOval(l, t, w, h);
    }
    void FillOval(int64_t l, int64_t t, int64_t w, int64_t h) override {
        log("FillOval", l, t, w, h);
        VL2Graphics::FillOval(l, t, w, h);
    }
    void DrawRoundRect(int64_t l, int64_t t, int64_t w, int64_t h, int64_t aw, int64_t ah) override {
        log("DrawRoundRect", l, t, w, h, aw, ah);
        VL2Graphics::DrawRoundRect(l, t, w, h, aw, ah);
    }
    void FillRoundRect(int64_t l, int64_t t, int64_t w, int64_t h, int64_t aw, int64_t ah) override {
        log("FillRoundRect", l, t, w, h, aw, ah);
        VL2Graphics::FillRoundRect(l, t, w, h, aw, ah);
    }
    void DrawRoundRectangle(double x, double y, double w, double h, double tl, double tr, double bl,
                            double br) override {
        log("DrawRoundRectangle", x, y, w, h, tl, tr, bl, br);
        VL2Graphics::DrawRoundRectangle(x, y, w, h, tl, tr, bl, br);
    }
    void FillRoundRectangle(double x, double y, double w, double h, double tl, double tr, double bl,
                            double br) override {
        log("FillRoundRectangle", x, y, w, h, tl, tr, bl, br);
        VL2Graphics::FillRoundRectangle(x, y, w, h, tl, tr, bl, br);
    }
    void DrawArc(int64_t x, int64_t y, int64_t w, int64_t h, double start, double sweep) override {
        log("DrawArc", x, y, w, h, start, sweep);
        VL2Graphics::DrawArc(x, y, w, h, start, sweep);
    }
    void FillArc(int64_t x, int64_t y, int64_t w, int64_t h, double start, double sweep) override {
        log("FillArc", x, y, w, h, start, sweep);
        VL2Graphics::FillArc(x, y, w, h, start, sweep);
    }
    void DrawArrow(int64_t l, int64_t t, int64_t w, int64_t h, int64_t direction) override {
        log("DrawArrow", l, t, w, h, direction);
        VL2Graphics::DrawArrow(l, t, w, h, direction);
    }
    void FillArrow(int64_t l, int64_t t, int64_t w, int64_t h, int64_t direction) override {
        log("FillArrow", l, t, w, h, direction);
        VL2Graphics::FillArrow(l, t, w, h, direction);
    }
    void DrawPolygon(const std::vector<int64_t>& points) override {
        logList("DrawPolygon", points);
        VL2Graphics::DrawPolygon(points);
    }
    void FillPolygon(const std::vector<int64_t>& points) override {
        logList("FillPolygon", points);
        VL2Graphics::FillPolygon(points);
    }
    void DrawPath(const platform::GraphicsPath& path, bool closePath) override {
        log("DrawPath", closePath ? 1.0 : 0.0);
        VL2Graphics::DrawPath(path, closePath);
    }
    void FillPath(const platform::GraphicsPath& path, bool evenOdd) override {
        log("FillPath", evenOdd ? 1.0 : 0.0);
        VL2Graphics::FillPath(path, evenOdd);
    }
    void DrawObject(const platform::Object2D& object, int64_t x, int64_t y) override {
        log("DrawObject", x, y);
        VL2Graphics::DrawObject(object, x, y);
    }
    void FillGradientRect(int64_t l, int64_t t, int64_t w, int64_t h, platform::Color start, platform::Color end,
                          bool horizontal) override {
        logText("FillGradientRect", hex(start) + " " + hex(end), l, t, w, h, horizontal);
        VL2Graphics::FillGradientRect(l, t, w, h, start, end, horizontal);
    }
    void DrawPicture(const std::shared_ptr<platform::Picture>& p, int64_t x, int64_t y) override {
        log("DrawPicture", x, y);
        VL2Graphics::DrawPicture(p, x, y);
    }
    void DrawPicture(const std::shared_ptr<platform::Picture>& p, int64_t x, int64_t y, int64_t w, int64_t h) override {
        log("DrawPicture", x, y, w, h);
        VL2Graphics::DrawPicture(p, x, y, w, h);
    }
    void DrawPicture(const std::shared_ptr<platform::Picture>& p, int64_t l, int64_t t, int64_t w, int64_t h,
                     int64_t sl, int64_t st, int64_t sw, int64_t sh) override {
        log("DrawPicture", l, t, w, h, sl, st, sw, sh);
        VL2Graphics::DrawPicture(p, l, t, w, h, sl, st, sw, sh);
    }
    void DrawCautionIcon(int64_t x, int64_t y) override {
        log("DrawCautionIcon", x, y);
        VL2Graphics::DrawCautionIcon(x, y);
    }
    void DrawNoteIcon(int64_t x, int64_t y) override {
        log("DrawNoteIcon", x, y);
        VL2Graphics::DrawNoteIcon(x, y);
    }
    void DrawStopIcon(int64_t x, int64_t y) override {
        log("DrawStopIcon", x, y);
        VL2Graphics::DrawStopIcon(x, y);
    }

private:
    template <class... Numbers>
    void log(const char* op, Numbers... numbers) {
        logText(op, "", numbers...);
    }
    template <class... Numbers>
    void logText(const char* op, const std::string& text, Numbers... numbers) {
        calls.push_back({op, {static_cast<double>(numbers)...}, text, ForeColor(), context()->penSize()});
    }
    void logList(const char* op, const std::vector<int64_t>& numbers) {
        calls.push_back(
            {op, std::vector<double>(numbers.begin(), numbers.end()), "", ForeColor(), context()->penSize()});
    }
};

}  // namespace themetest
