#include "app/PWKWindowController.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "app/PenwickWindow.h"
#include "domain/App.h"
#include "platform/Exceptions.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformServices.h"
#include "viewkit/core/Vorlen2Engine.h"

// ---- PWKBottomBarView ----

void PWKBottomBarView::SetUpdateCheckingStatus(bool checking) {
    if (checking) statusText_ = kCheckingText;
    statusVisible_ = checking;
}

void PWKBottomBarView::ShowUpdateAvailable(const CheckForUpdate::UpdateValues& values, std::function<void()> action) {
    statusText_ = "Version " + values.updatedVersion + " available";
    statusVisible_ = true;
    moreInfoURL_ = values.moreInfoURL;
    action_ = std::move(action);
    updateButtonVisible_ = true;
}

void PWKBottomBarView::HideUpdate() {
    statusVisible_ = false;
    updateButtonVisible_ = false;
}

void PWKBottomBarView::UpdateButtonAction() {
    if (action_) {
        action_();
    } else {
        platform::PlatformApplication::current().services().openUrl(moreInfoURL_);
    }
    HideUpdate();
}

// ---- PWKWindowController ----

namespace {

// Four whole numbers joined by commas, or nothing.
std::optional<platform::PixelRect> parseFrame(const std::string& text) {
    std::vector<int> numbers;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    while (numbers.size() < 4) {
        int value = 0;
        auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc()) return std::nullopt;
        numbers.push_back(value);
        at = next;
        if (numbers.size() < 4) {
            if (at == end || *at != ',') return std::nullopt;
            ++at;
        }
    }
    if (at != end || numbers[2] <= 0 || numbers[3] <= 0) return std::nullopt;
    return platform::PixelRect{numbers[0], numbers[1], numbers[2], numbers[3]};
}

}  // namespace

void PWKWindowController::Event_Created() { bottomBar = platform::make<PWKBottomBarView>(); }

void PWKWindowController::presentWindow() {
    auto controller = platform::require(storageController, "The window controller has no storage controller.");
    controller->processAllScheduledTransactions();
    auto context = platform::require(controller->objectContext(), "The storage controller has no object context.");
    if (context->hasChanges()) context->save();

    auto window = platform::make<PenwickWindow>();
    window->windowController = selfAs<PWKWindowController>();
    window_ = window;
    auto platformWindow = window->platformWindow();
    std::string frame = App().settings()->stringValue(kWindowPositionKey, "");
    if (auto bounds = parseFrame(frame)) platformWindow->setBounds(*bounds);
    platformWindow->show();
}

void PWKWindowController::windowWillClose(const std::shared_ptr<PenwickWindow>& window) {
    auto platformWindow = platform::require(window, "No window is closing.")->platformWindow();
    std::string position = positionSaveInfo(*platformWindow);
    platformWindow->hide();
    App().settings()->setStringValue(kWindowPositionKey, position);
}

std::string PWKWindowController::positionSaveInfo(platform::PlatformWindow& window) {
    if (window.isMinimized() || window.isMaximized()) window.restore();
    platform::PixelRect bounds = window.bounds();
    int width = std::clamp(bounds.width, window.minimumSize().width, window.maximumSize().width);
    int height = std::clamp(bounds.height, window.minimumSize().height, window.maximumSize().height);
    return std::to_string(bounds.left) + "," + std::to_string(bounds.top) + "," + std::to_string(width) + "," +
           std::to_string(height);
}

std::shared_ptr<VL2Responder> PWKWindowController::nextResponder() {
    if (auto next = nextResponder_.lock()) return next;
    return std::dynamic_pointer_cast<VL2Responder>(Vorlen2Engine::VL2ApplicationObject());
}

VL2Action PWKWindowController::findAction(const std::string& name) {
    static const VL2ActionTable<PWKWindowController> actions{
        {"close", [](PWKWindowController& self, const platform::VariantArray&) {
             if (auto window = self.window()) window->platformWindow()->close();
             return platform::Variant();
         }}};
    if (VL2Action action = actions.bind(*this, name)) return action;
    return VL2NamedActions::findAction(name);
}
