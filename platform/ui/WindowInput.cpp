#include "platform/ui/WindowInput.h"

#include <cmath>

#include "platform/MainLoop.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformWindow.h"
#include "platform/ui/PopupMenus.h"

namespace platform {

namespace {

// The press in progress anywhere in the program is contextual. One pointer, one press at a time.
bool gContextualPress = false;

int whole(double coordinate) {
    return static_cast<int>(std::floor(coordinate));
}

// Adds a wheel delta in notches to the pixels still owed and hands out the whole pixels. A change of
// direction drops what was owed the other way, so reversing reacts at once.
int accumulateWheel(double& remainder, double notches) {
    double pixels = notches * WindowInput::kWheelPixelsPerNotch;
    if (pixels != 0 && remainder != 0 && (pixels > 0) != (remainder > 0)) remainder = 0;
    remainder += pixels;
    double whole = std::trunc(remainder);
    remainder -= whole;
    return static_cast<int>(whole);
}

void stopTimer(const std::shared_ptr<Timer>& timer) {
    if (timer) timer->setMode(Timer::Mode::Off);
}

}  // namespace

WindowInput::WindowInput(PlatformWindow& window) : window_(window) {}

WindowInput::~WindowInput() {
    // The timers may be held elsewhere while they fire; they must not call back into a freed object.
    for (const auto& timer : {dragRepeat_, resizeSettle_}) {
        if (!timer) continue;
        timer->setMode(Timer::Mode::Off);
        timer->setActionHandler(nullptr);
    }
    if (pressed_) gContextualPress = false;
}

bool WindowInput::currentPressIsContextual() {
    return gContextualPress;
}

void WindowInput::buttonPressed(double x, double y, int button) {
    if (button != kPrimaryButton && button != kSecondaryButton) return;
    if (pressed_) return;  // a second button while one is held belongs to the first press
    auto keep = window_.shared_from_this();  // a handler may close the window
    last_ = {whole(x), whole(y)};
    pressed_ = true;
    taken_ = false;
    pressCancelled_ = false;
    button_ = button;
    contextual_ = button == kSecondaryButton;
    gContextualPress = contextual_;

    auto sink = window_.eventSink();
    bool took = sink && sink->Event_MouseDown(last_.x, last_.y);
    // A popup menu or dialog run by the handler took the release with its grab: the press is over.
    if (pressCancelled_ || !pressed_) return;
    if (took) {
        taken_ = true;
        startDragRepeat();
    } else if (contextual_) {
        runContextualMenu(last_.x, last_.y);
    }
}

void WindowInput::buttonReleased(double x, double y, int button) {
    if (!pressed_ || button != button_) return;
    auto keep = window_.shared_from_this();
    last_ = {whole(x), whole(y)};
    bool wasTaken = taken_;
    pressed_ = false;
    taken_ = false;
    gContextualPress = false;
    stopDragRepeat();
    if (!wasTaken) return;
    if (auto sink = window_.eventSink()) sink->Event_MouseUp(last_.x, last_.y);
}

void WindowInput::pointerMoved(double x, double y) {
    auto keep = window_.shared_from_this();
    window_.pointerDidMove();
    last_ = {whole(x), whole(y)};
    auto sink = window_.eventSink();
    if (taken_) {
        dragRepeat_->reset();  // the next repeat waits a full period after this real report
        if (sink) sink->Event_MouseDrag(last_.x, last_.y);
    } else if (!pressed_) {
        if (sink) sink->Event_MouseMove(last_.x, last_.y);
    }
}

void WindowInput::pointerEntered() {
    auto keep = window_.shared_from_this();
    if (auto sink = window_.eventSink()) sink->Event_MouseEnter();
}

void WindowInput::pointerLeft() {
    auto keep = window_.shared_from_this();
    if (auto sink = window_.eventSink()) sink->Event_MouseExit();
}

bool WindowInput::scrolled(double x, double y, double dx, double dy) {
    int pixelsX = accumulateWheel(wheelRemainderX_, dx);
    int pixelsY = accumulateWheel(wheelRemainderY_, dy);
    if (pixelsX == 0 && pixelsY == 0) return true;  // owed, not yet a whole pixel
    auto keep = window_.shared_from_this();
    auto sink = window_.eventSink();
    return sink && sink->Event_MouseWheel(whole(x), whole(y), pixelsX, pixelsY);
}

bool WindowInput::keyPressed(const std::string& key) {
    if (key.empty()) return false;
    auto keep = window_.shared_from_this();
    auto sink = window_.eventSink();
    return sink && sink->Event_KeyDown(key);
}

bool WindowInput::textCommitted(std::string_view text) {
    auto keep = window_.shared_from_this();
    bool taken = false;
    for (const std::string& character : splitCharacters(text)) {
        if (keyPressed(character)) taken = true;
    }
    return taken;
}

void WindowInput::sizeChanged(int width, int height) {
    PixelSize size{width, height};
    if (!sized_ || !window_.isOpened()) {
        size_ = size;
        sized_ = true;
        return;
    }
    if (size == size_) return;
    size_ = size;
    auto keep = window_.shared_from_this();
    if (!resizeSettle_) {
        resizeSettle_ = make<Timer>();
        resizeSettle_->setPeriod(kResizeSettleMs);
        resizeSettle_->setActionHandler([this](Timer&) {
            auto hold = window_.shared_from_this();
            if (auto sink = window_.eventSink()) sink->Event_Resized();
        });
    }
    if (resizeSettle_->isScheduled()) {
        resizeSettle_->reset();
    } else {
        resizeSettle_->setMode(Timer::Mode::Single);
    }
    if (auto sink = window_.eventSink()) sink->Event_Resizing();
}

void WindowInput::cancelPress() {
    if (pressed_) gContextualPress = false;
    pressCancelled_ = true;
    pressed_ = false;
    taken_ = false;
    stopDragRepeat();
}

void WindowInput::reset() {
    cancelPress();
    stopTimer(resizeSettle_);
    wheelRemainderX_ = 0;
    wheelRemainderY_ = 0;
}

void WindowInput::startDragRepeat() {
    if (!dragRepeat_) {
        dragRepeat_ = make<Timer>();
        dragRepeat_->setPeriod(kDragRepeatMs);
        dragRepeat_->setActionHandler([this](Timer&) { repeatDrag(); });
    }
    dragRepeat_->setMode(Timer::Mode::Off);
    dragRepeat_->setMode(Timer::Mode::Multiple);
}

void WindowInput::stopDragRepeat() {
    stopTimer(dragRepeat_);
}

void WindowInput::repeatDrag() {
    if (!taken_) return;
    auto keep = window_.shared_from_this();
    if (auto sink = window_.eventSink()) sink->Event_MouseDrag(last_.x, last_.y);
}

void WindowInput::runContextualMenu(int x, int y) {
    auto sink = window_.eventSink();
    if (!sink) return;
    auto base = make<MenuItem>();
    if (!sink->Event_ConstructContextualMenu(*base, x, y) || base->count() == 0) return;
    PlatformApplication& application = window_.application();
    auto chosen = application.popupMenus().showMenu(base, window_, x, y);
    cancelPress();
    if (chosen) application.chooseContextualItem(chosen, window_);
}

}  // namespace platform
