#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/canvas/Graphics.h"
#include "platform/canvas/Picture.h"
#include "reports/KRVContent.h"
#include "tests/platform/canvas/CanvasTestSupport.h"

// Helpers of the layout engine's tests: the reports' text style and image comparison.
namespace reportstest {

using canvastest::Canvas;

// The reports' own font.
inline constexpr const char* kFont = "Helvetica";

// Sets the block's text font and size, as the reports' styles do.
inline void styleText(KRVObject& object, double size, const char* weight = nullptr) {
    object.properties->set(platform::Variant(KRVStyle::textFont), kFont);
    object.properties->set(platform::Variant(KRVStyle::textSize), size);
    if (weight) object.properties->set(platform::Variant(KRVStyle::textWeight), weight);
}

// The measuring graphics set to a font, for expectations taken from the platform's own measurements.
inline platform::Graphics& measuring(double size, bool bold = false) {
    platform::Graphics& g = KRVContent::measuringContext();
    g.setTextFont(kFont);
    g.setTextSize(size);
    g.setBold(bold);
    return g;
}

// The canvas's graphics set up as the reports' black text of a size, for drawing what a block should draw.
inline platform::Graphics& referenceText(Canvas& canvas, double size) {
    platform::Graphics& g = *canvas.g;
    g.setTextFont(kFont);
    g.setTextSize(size);
    g.setDrawingColor(platform::Color::rgb(0, 0, 0));
    return g;
}

// Checks that the canvas's ink covers exactly the box from (left, top) to (right, bottom), inclusive.
inline void expectInkBox(const Canvas& canvas, int left, int top, int right, int bottom) {
    auto ink = canvas.inkBox();
    ASSERT_TRUE(ink) << "nothing drawn";
    EXPECT_EQ(ink->left, left);
    EXPECT_EQ(ink->top, top);
    EXPECT_EQ(ink->right, right);
    EXPECT_EQ(ink->bottom, bottom);
}

// The first pixel at which two canvases of one size differ, or an empty text when they are alike.
inline std::string firstDifference(const Canvas& a, const Canvas& b) {
    for (int y = 0; y < a.picture->pixelHeight(); ++y) {
        for (int x = 0; x < a.picture->pixelWidth(); ++x) {
            if (a.at(x, y).value() != b.at(x, y).value()) {
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    }
    return {};
}

}  // namespace reportstest
