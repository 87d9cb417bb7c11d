#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Exceptions.h"
#include "platform/Variant.h"
#include "screens/PWKPopoverContainerView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/core/VL2Object.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/views/VL2ContainerView.h"
#include "viewkit/views/VL2PushButtonView.h"
#include "viewkit/views/VL2ViewController.h"

// What the remote-entry screens share: each is a panel of a fixed size whose elements sit at fixed places, each
// placed from the one before (10 points from the edges and between elements unless a screen says otherwise), and
// whose buttons send their action by name to the screen's controller. Main thread only.
namespace RemoteScreenParts {

// The margin and the gap the screens place their elements by.
inline constexpr int64_t kGap = 10;
// The one HTTP status with which the service accepts a registration; any other (0: no answer came) is a refusal.
inline constexpr int64_t kAccepted = 200;

// A screen's panel: the rounded sheet container (which keeps the menu's Close from closing the screen) holding
// one board of the same size on which the elements are placed by position.
struct Panel {
    std::shared_ptr<PWKPopoverContainerView> root;
    std::shared_ptr<VL2ContainerView> board;

    int64_t width() const { return board->Width(); }
    int64_t height() const { return board->Height(); }
};
Panel makePanel(int64_t width, int64_t height);

// A text of that style sized to itself at (x, y), attached to the board.
std::shared_ptr<VL2StaticTextView> addText(const Panel& panel, const std::string& text, int64_t style, int64_t x,
                                           int64_t y);
// A wrapping text of that size at (x, y), attached to the board.
std::shared_ptr<VL2StaticTextView> addWrappedText(const Panel& panel, const std::string& text, int64_t width,
                                                  int64_t height, int64_t x, int64_t y);
// A push button sized to its caption, not yet placed or attached, whose press sends the action by name (no
// argument) to the controller, while it lives.
std::shared_ptr<VL2PushButtonView> makeButton(const std::string& caption,
                                              const std::shared_ptr<VL2ViewController>& controller,
                                              const std::string& action);
// Places the view at (x, y) and attaches it to the board.
void place(const Panel& panel, const std::shared_ptr<VL2View>& view, int64_t x, int64_t y);
// Places the view 10 points from the board's right and bottom edges and attaches it.
void placeBottomRight(const Panel& panel, const std::shared_ptr<VL2View>& view);
// Places the view 10 points from the board's left and bottom edges and attaches it.
void placeBottomLeft(const Panel& panel, const std::shared_ptr<VL2View>& view);

// The bottom edge of a view, as the next element is placed from it.
int64_t bottomOf(const std::shared_ptr<VL2View>& view);
int64_t rightOf(const std::shared_ptr<VL2View>& view);

// Shows a modal message box.
void showMessage(const std::string& text);

// Whether nothing but blanks (spaces and tabs) is left of the text once they are removed at both ends: an entry or
// an answered identifier that counts as missing.
bool isBlank(const std::string& text);

}  // namespace RemoteScreenParts

namespace RemoteScreenParts {

// The first argument of a completion as the answer class it must be: IllegalCastException naming the completion
// for anything else (no argument raises OutOfBoundsException).
template <class T>
std::shared_ptr<T> answerArgument(const platform::VariantArray& args, const char* completion) {
    const platform::Variant& value = Vorlen2Engine::VL2Argument(args, 0);
    auto answer = value.isObject() ? std::dynamic_pointer_cast<T>(value.toObject()) : nullptr;
    if (!answer) throw platform::IllegalCastException(std::string(completion) + " did not get the service's answer.");
    return answer;
}

}  // namespace RemoteScreenParts
