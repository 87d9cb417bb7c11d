// A small program on the GTK backend for the help-tag smoke test: a window host without a menu bar, its canvas at
// (200, 150) on the screen, holding one view with a help message at (30, 40), 120 by 25. It reads commands from standard input, one a line,
// and reports on standard output:
//
//   opening                         the window opened
//   enter                           the pointer entered the view (DoMouseEnter)   -> entered
//   exit                            the pointer left it (DoMouseExit)              -> exited
//   quit                            ends the program with status 0
//
// help_tag_smoke.sh finds the help-tag window with xdotool and checks when and where it shows.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/MainLoop.h"
#include "platform/ui/PlatformWindow.h"
#include "tests/smoke/SmokeProgram.h"
#include "viewkit/views/VL2HostWindow.h"
#include "viewkit/views/VL2View.h"

using namespace platform;
using smoke::say;

namespace {

constexpr int kCommandPollMs = 50;

class SmokeWindow : public VL2HostWindow {
public:
    using VL2HostWindow::VL2HostWindow;

protected:
    void Opening() override { say("opening"); }
};

// Reads whole lines from standard input without blocking the main loop.
class CommandReader {
public:
    CommandReader() { fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK); }

    // The next complete line, or an empty text when none has arrived yet.
    std::string next() {
        char chunk[256];
        ssize_t count = 0;
        while ((count = read(STDIN_FILENO, chunk, sizeof chunk)) > 0) pending_.append(chunk, count);
        const size_t end = pending_.find('\n');
        if (end == std::string::npos) return {};
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return line;
    }

private:
    std::string pending_;
};

}  // namespace

int main(int argc, char** argv) {
    auto application = smoke::startDesktop(&argc, &argv, "smoke_help_tag");
    if (!application) return 1;

    const WindowOptions options = smoke::viewWindowOptions("Penwick Help Tag Smoke");
    auto window = make<SmokeWindow>(options);
    auto view = make<VL2View>();
    view->setFrame(Rect(30, 40, 120, 25));
    view->HelpMessage = "The amount of the transaction.";
    view->Attach(window);

    CommandReader reader;
    auto commands = make<Timer>();
    commands->setPeriod(kCommandPollMs);
    commands->setActionHandler([&](Timer&) {
        for (std::string command = reader.next(); !command.empty(); command = reader.next()) {
            if (command == "enter") {
                view->DoMouseEnter();
                say("entered");
            } else if (command == "exit") {
                view->DoMouseExit();
                say("exited");
            } else if (command == "quit") {
                application->quit(0);
            }
        }
    });
    commands->setMode(Timer::Mode::Multiple);

    // Away from the screen's corner, so that the tag's place shows it is measured from the window's origin.
    window->platformWindow()->setBounds({200, 150, options.width, options.height});
    window->platformWindow()->show();
    return application->run();
}
