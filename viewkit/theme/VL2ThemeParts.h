#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"

// What a theme reads of the control it draws. A control that asks the current theme to draw one of the built-in
// parts passes itself as the part's first parameter; the theme reads it only through the small read-only
// interface of that part, declared here, so the drawing layer needs nothing of the views. The controls implement
// these interfaces; each answers a snapshot of what the theme reads, under the names the controls use.
//
// The parameters of each part, in order (a parameter beyond the end of a shorter list reads as Nil):
//   "push_button": the VL2PushButtonPart, its down frame (a platform::Rect, Nil when no press is in progress),
//     the mouse-within flag;
//   "popup_menu": the VL2PopupMenuPart, its down flag, the mouse-within flag;
//   "scroll_bar": the VL2ScrollbarPart (its hot spots come from the bar);
//   "checkbox", "radio_button": the VL2StateButtonPart, its hot spots packed into a platform::Dictionary by
//     Vorlen2Utilities::VL2RectListToDictionary, the label text, the style, the value, the down frame, the
//     mouse-within flag.
//
// Rules: a first parameter that is not an object implementing the part's interface raises IllegalCastException in
// the theme's dispatch, as does a down frame that is not a rectangle or hot spots that are not a dictionary; a nil
// first parameter reaches the drawing operation and raises NilObjectException at its first read.

// The part names a control hands to Vorlen2Theme::VL2Theme_DrawPart; any other name draws nothing.
namespace VL2ThemePartName {
inline constexpr const char* PushButton = "push_button";
inline constexpr const char* Checkbox = "checkbox";
inline constexpr const char* RadioButton = "radio_button";
inline constexpr const char* PopupMenu = "popup_menu";
inline constexpr const char* ScrollBar = "scroll_bar";
}  // namespace VL2ThemePartName

// A control's drawing state, which picks its background (VL2Theme::controlBackgroundColor).
namespace VL2Control::State {
constexpr int64_t Normal = 0;
// Pressed with the pointer inside.
constexpr int64_t Pressed = 1;
constexpr int64_t Disabled = 2;
// A state button at its maximum value (checked or selected).
constexpr int64_t On = 3;
}  // namespace VL2Control::State

// ---- push button ("push_button") ----
struct VL2PushButtonLook {
    bool Enabled = true;
    // The view's integer size (its frame's, truncated toward zero).
    int64_t Width = 0;
    int64_t Height = 0;
    std::string Text;
    bool IsDefault = false;
};

class VL2PushButtonPart {
public:
    virtual ~VL2PushButtonPart() = default;
    virtual VL2PushButtonLook pushButtonLook() const = 0;
};

// ---- popup menu ("popup_menu") ----
struct VL2PopupMenuLook {
    bool Enabled = true;
    int64_t Width = 0;
    int64_t Height = 0;
    // The right edge of the view's bounds in its own space: the frame's width, not truncated.
    double BoundsRight = 0;
    // The text the popup shows.
    std::string text;
};

class VL2PopupMenuPart {
public:
    virtual ~VL2PopupMenuPart() = default;
    virtual VL2PopupMenuLook popupMenuLook() const = 0;
};

// ---- state button ("checkbox", "radio_button") ----
struct VL2StateButtonLook {
    // A VL2Control::State: On when the value is at its maximum, else Pressed while pressed with the pointer
    // inside, else Normal.
    int64_t ControlState = VL2Control::State::Normal;
    // False: clicks do nothing, and the themes draw no box or circle, only the mark or dot when on.
    bool Editable = true;
    // The view is drawn as part of a highlighted (selected) row.
    bool highlighted = false;
};

class VL2StateButtonPart {
public:
    // The state button styles, the part's fourth parameter.
    static constexpr int64_t CheckboxStyle = 0;
    static constexpr int64_t RadioButtonStyle = 1;

    virtual ~VL2StateButtonPart() = default;
    virtual VL2StateButtonLook stateButtonLook() const = 0;
};

// ---- scroll bar ("scroll_bar") ----
struct VL2ScrollbarLook {
    // Vertical (the decrement spot at the top) or Horizontal (the decrement spot at the left).
    int64_t Orientation = 0;
    // The hot spots in list order: "track", then "decrement" and "increment" when the bar shows arrow buttons,
    // then "thumb"; each a VL2TagRect whose tag names it.
    std::vector<std::shared_ptr<platform::Rect>> HotSpot;
};

class VL2ScrollbarPart {
public:
    static constexpr int64_t Vertical = 0;
    static constexpr int64_t Horizontal = 1;

    virtual ~VL2ScrollbarPart() = default;
    virtual VL2ScrollbarLook scrollbarLook() const = 0;
};
