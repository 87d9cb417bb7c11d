/*
 * Gives the remote screens their layout helpers. makePanel builds the panel, and the add and place
 * helpers attach elements to its board at absolute positions, with the bottom-edge helpers
 * computing positions from the board's size. Buttons reach their controller by action name, and
 * the remaining helpers measure edges, show messages and test for blank input.
 */
#include "screens/remote/RemoteScreenParts.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformDialogs.h"
#include "viewkit/core/Vorlen2Engine.h"

namespace RemoteScreenParts {

Panel makePanel(int64_t width, int64_t height) {
    // Root and board get the same size, and the board is attached inside the root, so positions on
    // the board are positions on the panel.
    Panel panel{platform::make<PWKPopoverContainerView>(), platform::make<VL2ContainerView>()};
    panel.root->Resize(width, height, /*refresh=*/false);
    panel.board->Resize(width, height, /*refresh=*/false);
    panel.board->Attach(panel.root);
    return panel;
}

std::shared_ptr<VL2StaticTextView> addText(const Panel& panel, const std::string& text, int64_t style, int64_t x,
                                           int64_t y) {
    auto label = VL2StaticTextView::Label(text);
    label->Style = style;
    label->AutoSize();
    place(panel, label, x, y);
    return label;
}

std::shared_ptr<VL2StaticTextView> addWrappedText(const Panel& panel, const std::string& text, int64_t width,
                                                  int64_t height, int64_t x, int64_t y) {
    auto label = VL2StaticTextView::Label(text);
    label->Multiline = true;
    label->Resize(width, height, /*refresh=*/false);
    place(panel, label, x, y);
    return label;
}

std::shared_ptr<VL2PushButtonView> makeButton(const std::string& caption,
                                              const std::shared_ptr<VL2ViewController>& controller,
                                              const std::string& action) {
    // A weak reference keeps the button from holding its controller alive; a press after the
    // controller is gone sends nothing.
    std::weak_ptr<VL2ViewController> weak = controller;
    return VL2PushButtonView::Button(caption, [weak, action] {
        if (auto self = weak.lock()) Vorlen2Engine::VL2MessageSend(self, action);
    });
}

void place(const Panel& panel, const std::shared_ptr<VL2View>& view, int64_t x, int64_t y) {
    view->Move(x, y, /*refresh=*/false);
    view->Attach(panel.board);
}

void placeBottomRight(const Panel& panel, const std::shared_ptr<VL2View>& view) {
    // For a 400 by 400 board and a 100 by 20 button: x = 400 - 100 - 10 = 290, y = 400 - 20 - 10 =
    // 370.
    place(panel, view, panel.width() - view->Width() - kGap, panel.height() - view->Height() - kGap);
}

void placeBottomLeft(const Panel& panel, const std::shared_ptr<VL2View>& view) {
    place(panel, view, kGap, panel.height() - view->Height() - kGap);
}

// Truncates toward zero, so a bottom edge of 52.7 gives 52.
int64_t bottomOf(const std::shared_ptr<VL2View>& view) { return int64_t(std::trunc(view->Bottom())); }

int64_t rightOf(const std::shared_ptr<VL2View>& view) { return int64_t(std::trunc(view->Right())); }

void showMessage(const std::string& text) { platform::PlatformApplication::current().dialogs().showMessageBox(text); }

bool isBlank(const std::string& text) {
    // An empty string also counts as blank, since all_of holds on an empty range.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c == ' ' || c == '\t'; });
}

}  // namespace RemoteScreenParts
