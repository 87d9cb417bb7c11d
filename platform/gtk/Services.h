#pragma once

#include <memory>

#include "platform/gtk/HelpTag.h"
#include "platform/ui/PlatformServices.h"

namespace platform::gtk {

class Backend;

// System services on GTK, GDK and GIO.
class Services : public PlatformServices {
public:
    explicit Services(Backend& backend) : backend_(backend) {}

    std::string clipboardText() override;
    bool clipboardHasText() override;
    void setClipboardText(std::string_view text) override;
    void beep() override;
    bool isNetworkAvailable() override;
    Modifiers modifiers() override;
    bool isMouseButtonDown() override;
    std::optional<PixelPoint> pointerScreenPosition() override;
    // The GdkMonitors, the primary one first; the work area is the monitor's workarea.
    std::vector<Display> displays() override;
    // The help tag, one window for the application. The flag asks nothing of GTK and is not used.
    void showTooltip(const std::string& text, int x, int y, bool flag) override;
    void hideTooltip() override;
    int64_t microseconds() override;

protected:
    bool launchUrl(const std::string& url) override;

private:
    Backend& backend_;
    std::unique_ptr<HelpTagWindow> helpTag_;
};

}  // namespace platform::gtk
