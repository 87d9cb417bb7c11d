#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/canvas/Color.h"
#include "platform/canvas/Graphics.h"
#include "platform/canvas/Picture.h"

class VL2Font;

// The drawing context every view paints through: one platform graphics behind an integer interface, with
// save-and-restore stacks for the pen size and the transparency, and text measurement in whole units.
//
// A painting wrapper wraps a graphics someone hands out (a window's paint, a picture); Clip narrows it to one
// view. A measuring wrapper, made without a graphics, wraps the one shared 1 x 1 measuring picture and serves
// to measure text where no paint is under way.
class VL2Graphics : public platform::Object {
public:
    // A measuring wrapper over the shared measuring picture (made on first need).
    VL2Graphics();
    // A wrapper over the graphics; a null graphics raises NilObjectException.
    explicit VL2Graphics(std::shared_ptr<platform::Graphics> context);

    // The picture measuring wrappers draw into; null until the first measuring wrapper makes it or a window
    // puts one for its own display.
    static std::shared_ptr<platform::Picture> SharedMeasuringPicture();
    static void setSharedMeasuringPicture(std::shared_ptr<platform::Picture> picture);

    // A new wrapper over the same graphics, with fresh stacks and this wrapper's Background.
    std::shared_ptr<VL2Graphics> Copy();
    // A new wrapper confined to the rectangle, whose origin is the rectangle's top-left corner. It starts with
    // the settings of this one (colour, pen, transparency, font) and stacks of its own; no Background.
    std::shared_ptr<VL2Graphics> Clip(int64_t left, int64_t top, int64_t width, int64_t height);
    // No native handle is exposed: always 0.
    int64_t Handle() const { return 0; }
    // The wrapped platform graphics.
    std::shared_ptr<platform::Graphics> context() const { return context_; }

    platform::Color ForeColor() const { return context_->drawingColor(); }
    void setForeColor(platform::Color color) { context_->setDrawingColor(color); }
    // Applies the font's name, size, bold, italic and underline; a null font raises NilObjectException.
    void setFont(const std::shared_ptr<VL2Font>& font);
    // Device pixels per unit: the larger of the two axes.
    double Scale() const;

    // Saves the pen size and sets a new one (the graphics has one pen size: height wins). Every wrapper starts
    // with its initial pen size saved once, so one pop more than the pushes restores it; another raises
    // OutOfBoundsException.
    void PushPenSize(int64_t width, int64_t height);
    void PopPenSize();
    // Saves the transparency (0 opaque to 100 invisible) and sets a new one, which replaces it. A pop without
    // a push raises OutOfBoundsException.
    void pushTransparency(double value);
    void popTransparency();

    // Text measurement in the current font: widths and wrapped heights rounded up, line height and ascent
    // truncated.
    int64_t StringWidth(const std::string& text);
    int64_t StringHeight(const std::string& text, int64_t wrapWidth);
    int64_t TextAscent();
    int64_t TextHeight();

    // DrawString's wrapWidth besides a width: no wrapping.
    static constexpr int64_t NoWrap = 0;
    // DrawString's wrapWidth besides a width: one line, never condensed.
    static constexpr int64_t SingleLine = -1;

    // Draws the text with its left edge at x and the baseline of its first line at y, wrapping at wrapWidth
    // (or NoWrap, SingleLine).
    void DrawString(const std::string& text, int64_t x, int64_t y, int64_t wrapWidth = NoWrap, bool condense = false);

    void DrawRect(int64_t x, int64_t y, int64_t width, int64_t height);
    void FillRect(int64_t x, int64_t y, int64_t width, int64_t height);

    // A picture to copy backgrounds from; carried by Copy.
    std::shared_ptr<platform::Picture> Background;
    // The wrapped graphics' size when the wrapper was made, truncated.
    int64_t Height = 0;
    int64_t Width = 0;

protected:
    // Saved transparencies, the last pushed at the end.
    std::vector<double> transparency;

private:
    std::shared_ptr<platform::Graphics> context_;
    std::vector<int64_t> penHeights_;
    std::vector<int64_t> penWidths_;
};
