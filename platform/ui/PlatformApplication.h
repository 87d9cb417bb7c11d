#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Menus.h"
#include "platform/ui/PlatformWindow.h"
#include "platform/ui/UiTypes.h"

namespace platform {

class FormWindow;
class PlatformDialogs;
class PlatformServices;
struct FormWindowOptions;
class PopupMenus;

// What the application object hears of the platform. Defaults do nothing or answer false.
class ApplicationEventSink {
public:
    virtual ~ApplicationEventSink() = default;
    // Before the main loop starts (run()).
    virtual void Event_Opening() {}
    // The application is quitting after every window agreed: true refuses.
    virtual bool Event_CancelClosing() { return false; }
    // The main loop has ended.
    virtual void Event_Closing() {}
    // The first of the application's windows became active / none of them is active any more.
    virtual void Event_Activated() {}
    virtual void Event_Deactivated() {}
    // The menus are about to be shown or a shortcut tried, after the front window's sink was asked.
    virtual void Event_MenuBarSelected() {}
    // The desktop asks for a new document / to open the document at a path.
    virtual void Event_DocumentCreated() {}
    virtual void Event_DocumentOpened(const std::string& path) {}
    // An exception nothing caught: true when it was handled (the program goes on).
    virtual bool Event_UnhandledException(std::exception_ptr exception) { return false; }
    // A system event addressed to the application by its class and id codes: true when handled. The Linux
    // desktop sends none.
    virtual bool Event_AppleEventReceived(const std::shared_ptr<Object>& event, const std::string& eventClass,
                                          const std::string& eventID) {
        return false;
    }
};

// The desktop application: its windows, its menu bar and menu handlers, its main loop and the services of a
// backend (GTK for the program, headless for tests). One exists at a time; current() reaches it.
//
// Menus: before a menu opens and before a shortcut runs, every item is validated (validateMenus), so the
// enabled states are fresh when the user sees them and a disabled item's shortcut never reaches a handler.
// A chosen item is told first (MenuItem::Event_MenuItemSelected); if it does not handle the choice, the menu
// handler of its name on the front window runs, then the application's; an unhandled quit item quits.
class PlatformApplication {
public:
    PlatformApplication();
    virtual ~PlatformApplication();
    PlatformApplication(const PlatformApplication&) = delete;
    PlatformApplication& operator=(const PlatformApplication&) = delete;

    // The application in use; throws NilObjectException when there is none.
    static PlatformApplication& current();
    static bool hasCurrent();

    virtual PlatformServices& services() = 0;
    virtual PlatformDialogs& dialogs() = 0;
    virtual PopupMenus& popupMenus() = 0;

    // A new hidden window. The application holds it until it closes.
    virtual std::shared_ptr<PlatformWindow> createWindow(const WindowOptions& options) = 0;
    // A new hidden form window of native controls (FormWindow.h). It is not among windows().
    virtual std::shared_ptr<FormWindow> createFormWindow(const FormWindowOptions& options) = 0;
    // Open windows, the most recently active first.
    std::vector<std::shared_ptr<PlatformWindow>> windows() const;
    std::shared_ptr<PlatformWindow> frontWindow() const;

    void setEventSink(const std::shared_ptr<ApplicationEventSink>& sink) { sink_ = sink; }
    std::shared_ptr<ApplicationEventSink> eventSink() const { return sink_.lock(); }

    // Runs the main loop until quit; answers the exit code.
    virtual int run() = 0;
    // Ends the main loop with this exit code; windows stay as they are. Callable before run(), which then
    // returns at once.
    void quit(int exitCode = 0);
    // Quits the way the quit item does: every window is asked to close (application quitting), then the
    // application; any refusal stops the quit and answers false. Agreed, the windows close and the loop ends.
    bool requestQuit(int exitCode = 0);
    bool isQuitting() const { return quitting_; }
    int exitCode() const { return exitCode_; }
    // With auto-quit on, the application quits (exit code 0 unless set by quit) when its last window closes.
    bool autoQuit() const { return autoQuit_; }
    void setAutoQuit(bool autoQuit) { autoQuit_ = autoQuit; }

    // The menu bar shown above the canvas of every window that shows one; null for none.
    std::shared_ptr<MenuBar> menuBar() const { return menuBar_; }
    void setMenuBar(const std::shared_ptr<MenuBar>& bar);

    // Application menu handlers by item name (see PlatformWindow::addMenuHandler).
    void addMenuHandler(const std::string& itemName, std::function<bool()> handler);
    void removeMenuHandler(const std::string& itemName);
    bool hasMenuHandler(const std::string& itemName) const;

    // Validates every item of the menu bar: auto-enabled items are enabled when something can answer them,
    // then each item's Event_MenuBarSelected runs, then the front window's sink and the application's sink
    // are told. Backends call it when a menu opens and when a shortcut fires; code may call it to refresh.
    void validateMenus();
    // A menu bar item was chosen in `window` (null: the front window). Does nothing and answers false for
    // an item that cannot be reached (hidden or disabled, itself or a menu above it). Answers whether
    // anything handled the choice.
    bool chooseMenuItem(const std::shared_ptr<MenuItem>& item, PlatformWindow* window);
    // A shortcut fired on a menu bar item: validates, then chooses the item if it is reachable. Answers
    // whether the item could run (false leaves the key to the window).
    bool activateShortcut(const std::shared_ptr<MenuItem>& item, PlatformWindow* window);
    // Finds the menu bar item of a key press and activates it (for backends that match shortcuts
    // themselves). Answers whether the key was used.
    bool handleShortcutKey(uint32_t keysym, const Modifiers& modifiers, PlatformWindow* window);
    // An item of a contextual menu was chosen: the item, then the window's sink, then the menu handlers.
    bool chooseContextualItem(const std::shared_ptr<MenuItem>& item, PlatformWindow& window);

    // For backends and the program's shell: raise the application events above on the sink; false (not
    // handled) without a sink.
    void notifyDocumentCreated();
    void notifyDocumentOpened(const std::string& path);
    bool notifyUnhandledException(std::exception_ptr exception);

    // For windows: bookkeeping of the window list.
    void windowCreated(const std::shared_ptr<PlatformWindow>& window);
    void windowActivated(PlatformWindow& window);
    void windowDeactivated(PlatformWindow& window);
    void windowClosed(PlatformWindow& window);

protected:
    // Makes run() return (or, before run, return at once).
    virtual void stopLoop() = 0;
    // The menu bar was replaced.
    virtual void menuBarReplaced() {}
    // For run(): raises the opening event once.
    void notifyOpening();
    void notifyClosing();

private:
    std::weak_ptr<ApplicationEventSink> sink_;
    std::vector<std::shared_ptr<PlatformWindow>> windows_;  // most recently active first
    std::shared_ptr<MenuBar> menuBar_;
    std::map<std::string, std::function<bool()>, std::less<>> menuHandlers_;
    bool autoQuit_ = false;
    bool quitting_ = false;
    int exitCode_ = 0;
    bool active_ = false;
};

}  // namespace platform
