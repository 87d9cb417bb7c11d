#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/UiTypes.h"

namespace platform {

class PlatformWindow;
class Timer;

// Turns a window's raw pointer, wheel, key and size reports into the events of its WindowEventSink, the same
// way for every backend:
// - a press goes to Event_MouseDown; only a taken press gets drags and the release. While it is held, a drag
//   is reported at the last pointer position every kDragRepeatMs even when the pointer stands still (a real
//   motion reports at once and restarts the wait). A secondary-button press is contextual; untaken, it
//   builds and shows the contextual menu.
// - wheel reports become whole pixels: smooth deltas are accumulated, a notch is kWheelPixelsPerNotch.
// - typed text arrives one character at a time.
// - size changes raise Event_Resizing at once and Event_Resized when no change came for kResizeSettleMs.
// Timers run on the main loop, so tests drive them with VirtualTime.
class WindowInput {
public:
    static constexpr int kDragRepeatMs = 30;
    static constexpr double kWheelPixelsPerNotch = 48.0;
    static constexpr int kResizeSettleMs = 150;
    static constexpr int kPrimaryButton = 1;
    static constexpr int kSecondaryButton = 3;

    explicit WindowInput(PlatformWindow& window);
    ~WindowInput();
    WindowInput(const WindowInput&) = delete;
    WindowInput& operator=(const WindowInput&) = delete;

    // Buttons are numbered as X11 does: 1 primary, 2 middle, 3 secondary. Only 1 and 3 make presses.
    void buttonPressed(double x, double y, int button);
    void buttonReleased(double x, double y, int button);
    void pointerMoved(double x, double y);
    void pointerEntered();
    void pointerLeft();
    // dx, dy in notches (a wheel's click is 1) or, smooth, the toolkit's fractional deltas of the same scale.
    // Answers whether the wheel was taken.
    bool scrolled(double x, double y, double dx, double dy);
    // One key text (a special key's code or one character); answers whether it was taken.
    bool keyPressed(const std::string& key);
    // Text from the input method, delivered as one key event per character; answers whether any was taken.
    bool textCommitted(std::string_view text);
    // The canvas size as laid out. The first report (before the window opened) sets the size quietly.
    void sizeChanged(int width, int height);

    // Ends the current press without a release: a popup menu's or dialog's grab took it.
    void cancelPress();
    // Forgets a press and stops its repeats, as when the window closes.
    void reset();

    bool isButtonDown() const { return pressed_; }
    bool isPressTaken() const { return taken_; }
    bool isContextualPress() const { return pressed_ && contextual_; }
    PixelPoint lastPointer() const { return last_; }

    // Whether the press being handled anywhere right now came from the secondary button.
    static bool currentPressIsContextual();

private:
    void startDragRepeat();
    void stopDragRepeat();
    void repeatDrag();
    void runContextualMenu(int x, int y);

    PlatformWindow& window_;
    std::shared_ptr<Timer> dragRepeat_;
    std::shared_ptr<Timer> resizeSettle_;
    PixelPoint last_;
    int button_ = 0;
    bool pressed_ = false;
    bool taken_ = false;
    bool contextual_ = false;
    bool pressCancelled_ = false;
    double wheelRemainderX_ = 0;
    double wheelRemainderY_ = 0;
    PixelSize size_;
    bool sized_ = false;
};

}  // namespace platform
