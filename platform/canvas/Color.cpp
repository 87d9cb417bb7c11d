/*
 * Holds the process-wide selection colour in a function-local static, built on first use. The
 * getter returns a copy and the setter overwrites it.
 */
#include "platform/canvas/Color.h"

namespace platform {

namespace {

Color& selectionColorStorage() {
    static Color color{0x3584E4};
    return color;
}

}  // namespace

Color desktopSelectionColor() { return selectionColorStorage(); }

void setDesktopSelectionColor(Color color) { selectionColorStorage() = color; }

}  // namespace platform
