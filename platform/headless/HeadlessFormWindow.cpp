/*
 * Runs a form window with no display: it counts the showing, hands the window to the application's
 * whileFormOpen script, then cancels it and raises RuntimeException if it still stays open.
 */
#include "platform/headless/HeadlessFormWindow.h"

#include "platform/Exceptions.h"
#include "platform/headless/Headless.h"

namespace platform {

void HeadlessFormWindow::runNative() {
    ++application_.formWindowsShown;
    if (application_.whileFormOpen) application_.whileFormOpen(*this);
    if (isRunning()) pressCancel();
    if (isRunning()) {
        close();
        throw RuntimeException("The form window \"" + title() +
                               "\" was left open by the test's script and has no cancel button to close it.");
    }
}

}  // namespace platform
