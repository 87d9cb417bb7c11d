// A small program on the GTK backend for the desktop-layer smoke test: one window with a menu bar and a canvas,
// reporting on standard output, one line each, what reaches it. ui_smoke.sh drives it with xdotool.
//
//   opening, activated              the window opened, became active
//   paint N WxH                     it painted N dirty areas of a W by H canvas
//   down X Y, up X Y, key CODE      canvas input (CODE: the decimal code of a one-byte key)
//   validate                        the menus were validated (a menu opened or a shortcut fired)
//   menu new                        File > New Thing ran; it is enabled only after the first click
//   contextual NAME                 an item of the contextual menu (secondary click) was chosen
//   close-query WHY, closing        the close query (WHY: window or quitting) and the close
//
// File > Quit (Ctrl+Q) quits with exit status 3; closing the window quits with 0 (auto-quit).
#include <cstdio>
#include <memory>
#include <string>

#include "platform/MainLoop.h"
#include "platform/canvas/Graphics.h"
#include "platform/gtk/Backend.h"
#include "platform/ui/Menus.h"
#include "platform/ui/PlatformServices.h"
#include "tests/smoke/SmokeProgram.h"

using namespace platform;
using smoke::say;

namespace {

constexpr int kQuitStatus = 3;

// Enabled only while the gate is open: validation decides, as the view framework's items do.
class GatedItem : public MenuItem {
public:
    GatedItem(std::string text, std::string name, const bool& gate)
        : MenuItem(std::move(text), std::move(name)), gate_(gate) {
        setAutoEnabled(false);
    }
    void Event_MenuBarSelected() override { setEnabled(gate_); }
    bool Event_MenuItemSelected() override {
        say("menu new");
        return true;
    }

private:
    const bool& gate_;
};

class SmokeSink : public WindowEventSink {
public:
    explicit SmokeSink(PlatformApplication& application) : application_(application) {}

    bool gate = false;

    void Event_Opening() override { say("opening"); }
    void Event_Activated() override { say("activated"); }
    void Event_Paint(Graphics& g, const std::vector<PixelRect>& dirty) override {
        g.setDrawingColor(Color(0x00336699));
        g.fillRectangle(0, 0, g.width(), g.height());
        say("paint " + std::to_string(dirty.size()) + " " + std::to_string(static_cast<int>(g.width())) + "x" +
            std::to_string(static_cast<int>(g.height())));
    }
    bool Event_MouseDown(int x, int y) override {
        if (application_.services().isContextualClick()) return false;
        say("down " + std::to_string(x) + " " + std::to_string(y));
        gate = true;
        return true;
    }
    void Event_MouseUp(int x, int y) override { say("up " + std::to_string(x) + " " + std::to_string(y)); }
    bool Event_KeyDown(const std::string& key) override {
        say("key " + (key.size() == 1 ? std::to_string(static_cast<unsigned char>(key[0])) : key));
        return true;
    }
    bool Event_ConstructContextualMenu(MenuItem& base, int, int) override {
        for (const char* name : {"Alpha", "Beta"}) {
            auto item = MenuItem::create(name);
            item->setActionHandler([](MenuItem& chosen) {
                say("contextual " + chosen.text());
                return true;
            });
            base.append(item);
        }
        return true;
    }
    void Event_MenuBarSelected() override { say("validate"); }
    bool Event_CancelClosing(bool quitting) override {
        say(std::string("close-query ") + (quitting ? "quitting" : "window"));
        return false;
    }
    void Event_Closing() override { say("closing"); }

private:
    PlatformApplication& application_;
};

}  // namespace

int main(int argc, char** argv) {
    auto application = smoke::startDesktop(&argc, &argv, "smoke_ui_window");
    if (!application) return 1;

    auto sink = std::make_shared<SmokeSink>(*application);
    auto bar = make<MenuBar>();
    auto file = MenuItem::create("&File", "FileMenu");
    auto newThing = make<GatedItem>("&New Thing", "FileNew", sink->gate);
    newThing->setShortcut("N");
    file->append(newThing);
    file->append(MenuItem::separator());
    file->append(MenuItem::special(MenuItem::Role::Quit, "&Quit", "FileQuit", "Cmd+Q"));
    bar->append(file);
    application->setMenuBar(bar);
    application->setAutoQuit(true);
    application->addMenuHandler("FileQuit", [&application] {
        application->requestQuit(kQuitStatus);
        return true;
    });

    WindowOptions options;
    options.title = "Penwick UI Smoke";
    options.width = 400;
    options.height = 300;
    auto window = application->createWindow(options);
    window->setEventSink(sink);
    window->show();
    int status = application->run();
    window.reset();
    return status;
}
