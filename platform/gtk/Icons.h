#pragma once

#include "platform/canvas/Graphics.h"

namespace platform::gtk {

// The caution, note and stop icons from the desktop's icon theme ("dialog-warning", "dialog-information",
// "dialog-error"), loaded at the resolution of the surface they are drawn on and kept until the theme changes.

// Makes Graphics draw its standard icons with paintThemeIcon. Needs GTK to be initialised.
void installThemeIcons();

// Paints the theme's icon, 32 x 32 units with its top-left corner at (x, y), under the graphics' clip and
// transparency. Answers false, drawing nothing, when there is no display or the theme has no such icon; Graphics
// then draws its built-in glyph.
bool paintThemeIcon(Graphics& g, StandardIcon icon, double x, double y);

}  // namespace platform::gtk
