#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/canvas/Color.h"
#include "platform/canvas/Graphics.h"
#include "platform/canvas/Picture.h"

namespace canvastest {

using platform::Color;

// A transparent picture and its graphics: the headless canvas the probes draw on.
struct Canvas {
    std::shared_ptr<platform::Picture> picture;
    std::shared_ptr<platform::Graphics> g;

    explicit Canvas(int width, int height, double scale = 1)
        : picture(platform::Picture::create(width, height, scale)), g(picture->graphics()) {}

    // Device pixel; alpha is the framework's (0 opaque, 255 clear).
    Color at(int x, int y) const { return picture->pixel(x, y); }
    bool inked(int x, int y, int maxAlpha = 128) const { return at(x, y).alpha() <= maxAlpha; }
    bool clear(int x, int y) const { return at(x, y).alpha() == 255; }

    // Inked extent in device pixels (pixels at least half opaque), or nothing on a blank canvas.
    struct Box {
        int left, top, right, bottom;  // inclusive
    };
    std::optional<Box> inkBox(int maxAlpha = 128) const {
        std::optional<Box> box;
        for (int y = 0; y < picture->pixelHeight(); ++y) {
            for (int x = 0; x < picture->pixelWidth(); ++x) {
                if (!inked(x, y, maxAlpha)) continue;
                if (!box) box = Box{x, y, x, y};
                box->left = std::min(box->left, x);
                box->top = std::min(box->top, y);
                box->right = std::max(box->right, x);
                box->bottom = std::max(box->bottom, y);
            }
        }
        return box;
    }
};

}  // namespace canvastest
