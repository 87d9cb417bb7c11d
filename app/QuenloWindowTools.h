#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/ui/PlatformWindow.h"
#include "platform/ui/UiTypes.h"

// The main window's position as one line of text, and the folder the data folder lives in.
//
// Position text: left, top, width and height of the window in screen coordinates (its menu bar and canvas together,
// PlatformWindow::windowBounds), whole numbers joined by "," without blanks ("120,80,900,640"); left and top may be
// negative. A text read is applied back exactly, so a window opens where and as large as it was when it closed.
// Reading restores a minimised or maximised window first and clamps the size to the window's limits (its canvas's,
// grown by the menu bar). Applying restores the window too, then ignores a text that does not split into exactly
// four parts; each part reads leniently (its leading number, else 0) cut toward zero; the size is kept within the
// window's limits, and left and top below 0 become 0. A window whose outer frame's top-left corner then lies on no
// attached display moves to 100 right of and below the main display's work area corner ("available area": the part
// panels and docks leave free), keeping its size. Last, a window whose outer frame is wider or taller than the work
// area of its display (a frame kept from a larger screen) shrinks to that work area, never below its minimum size,
// and its frame's edge goes to the area's edge on that axis, so its edges stay within reach; an axis that fits
// keeps its place and size. Nothing is reported.
//
// Wayland cannot place windows: there the position is what was last asked for (see PlatformWindow::bounds).
namespace QuenloWindowTools {

std::string positionSaveInfo(platform::PlatformWindow& window);
void setPositionSaveInfo(platform::PlatformWindow& window, const std::string& text);
// The first attached display whose whole rectangle holds the top-left corner of the window's outer frame, edges
// included; nothing when none does.
std::optional<platform::Display> FirstDisplay(platform::PlatformWindow& window);

}  // namespace QuenloWindowTools

namespace SpecialFolderExtras {

// The user's application-data folder ($XDG_DATA_HOME, else ~/.local/share), neither created nor checked.
std::filesystem::path LocalApplicationData();

}  // namespace SpecialFolderExtras
