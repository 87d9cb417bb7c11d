#pragma once

#include <functional>

#include "platform/ui/FormWindow.h"

namespace platform {

class HeadlessApplication;

// A form window without a display. Its run calls the application's whileFormOpen script with the window, which
// sets values and presses buttons as a user would (FormControl::setText, setChecked, press; Return and Escape are
// FormWindow::pressDefault and pressCancel). A window the script leaves open answers its cancel button; one that
// is still open then raises RuntimeException, since nobody could ever close it.
class HeadlessFormWindow : public FormWindow {
public:
    HeadlessFormWindow(HeadlessApplication& application, const FormWindowOptions& options)
        : FormWindow(options), application_(application) {}

    // Whether the window is showing (inside its run).
    bool isVisible() const { return isRunning(); }

protected:
    void controlAdded(FormControl&) override {}
    void valueSet(FormControl&) override {}
    void runNative() override;
    void endRun() override {}

private:
    HeadlessApplication& application_;
};

}  // namespace platform
