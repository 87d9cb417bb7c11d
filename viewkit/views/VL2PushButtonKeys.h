#pragma once

#include <memory>
#include <string>

class VL2View;

// The keys that push a window's default and cancel buttons from the keyboard. A view's DoKeyDown hands a key
// its KeyDown event left unhandled to the registered handler: Escape pushes the cancel button near the view,
// Return and Enter the default button. The push buttons, which live above the view base, implement this
// interface and register it; without a registered handler no key pushes anything (DoKeyDown answers false).
//
// Rules: the handler is asked on the user-interface thread only; registering replaces the previous handler, and
// a null handler removes it.
class VL2PushButtonKeys {
public:
    virtual ~VL2PushButtonKeys() = default;

    // Escape (the character 27).
    virtual bool isCancelButtonKey(const std::string& key) = 0;
    // Return (13) or Enter (3).
    virtual bool isDefaultButtonKey(const std::string& key) = 0;
    // Pushes the first cancel (default) button of the view's nearest default-button container, as if it were
    // clicked; false when there is no such container or button.
    virtual bool performCancelButtonNearView(const std::shared_ptr<VL2View>& view) = 0;
    virtual bool performDefaultButtonNearView(const std::shared_ptr<VL2View>& view) = 0;
};

namespace Vorlen2Engine {

// The registered handler of the default and cancel keys, or null; held strongly, it lives as long as the program.
std::shared_ptr<VL2PushButtonKeys> VL2PushButtonKeyHandler();
void VL2SetPushButtonKeyHandler(std::shared_ptr<VL2PushButtonKeys> handler);

}  // namespace Vorlen2Engine
