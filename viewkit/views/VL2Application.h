#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "platform/Object.h"
#include "platform/ui/PlatformApplication.h"
#include "viewkit/core/VL2Hosting.h"
#include "viewkit/core/VL2Message.h"
#include "viewkit/core/VL2Object.h"
#include "viewkit/theme/VL2Theme.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2View.h"

// The base of the application object. It listens to the desktop application as its event sink and raises each
// of the desktop's events again, under its own name, to the application's class; at opening it first sets the
// view framework up (the coding registry's classes and the current theme), so the application's own start-up
// always finds a theme in place. It holds the current theme and hands a theme change to every window that
// hosts views. It ends every responder chain: it answers no action by name and has no next responder.
//
// Creating it (platform::make) registers it as the framework's application object and, when the desktop
// application exists, as that application's event sink. A subclass that overrides Event_Created calls this
// class's first.
class VL2Application : public platform::Object,
                       public platform::ApplicationEventSink,
                       public VL2NamedActions,
                       public VL2Responder,
                       public VL2ApplicationWindows,
                       public VL2ThemeApplication {
public:
    void Event_Created() override;

    // ---- The desktop's events, raised again for the subclass ----
    void Event_Activated() override;
    bool Event_AppleEventReceived(const std::shared_ptr<platform::Object>& event, const std::string& eventClass,
                                  const std::string& eventID) override;
    bool Event_CancelClosing() override;
    void Event_Closing() override;
    void Event_Deactivated() override;
    void Event_DocumentCreated() override;
    void Event_DocumentOpened(const std::string& path) override;
    void Event_MenuBarSelected() override;
    // The framework's set-up, then Opening.
    void Event_Opening() override;
    bool Event_UnhandledException(std::exception_ptr exception) override;

    // The first view of that name in any window that hosts views, front window first; null when none has one.
    virtual std::shared_ptr<VL2View> findViewByName(const std::string& name, bool descend, bool visibleOnly);
    // The first focus view found among the windows that host views, front window first.
    virtual std::shared_ptr<VL2View> focusView();

    // The end of every responder chain: null; setting one raises TypeMismatchException.
    std::shared_ptr<VL2Responder> nextResponder() override { return nullptr; }
    void setNextResponder(const std::shared_ptr<VL2Responder>& responder) override;
    void observeValueForKeyPath(const std::string& keyPath, const std::shared_ptr<VL2Object>& object,
                                const std::shared_ptr<platform::Dictionary>& change) override {}
    // Raises HandleMessage.
    void VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                          const std::shared_ptr<VL2Message>& message) override;

    // Hands the current theme to every open window that hosts views and has it repainted at the next
    // opportunity; other windows are neither told nor repainted.
    void RefreshTheme() override;
    // Once per run: registers the framework's codable classes and installs the theme DefaultTheme answers, or
    // a new VL2DefaultTheme. Later calls do nothing.
    virtual void standardVorlenSetup();

    // ---- VL2ApplicationWindows ----
    // The desktop's open windows, index 0 the frontmost. A window that hosts views is given as its host (a
    // VL2HostWindow); any other as the platform window.
    int64_t WindowCount() override;
    std::shared_ptr<platform::Object> WindowAt(int64_t index) override;

    // ---- VL2ThemeApplication ----
    std::shared_ptr<VL2Theme> applicationTheme() override { return Theme; }
    void setApplicationTheme(std::shared_ptr<VL2Theme> theme) override { Theme = std::move(theme); }

    // The current theme; null until the set-up, written only through Vorlen2Theme::VL2Theme_ChangeTheme.
    std::shared_ptr<VL2Theme> Theme;

protected:
    // ---- Events for the application's class ----
    // Unhandled ones do nothing; Boolean ones then answer false.
    virtual void Activate() {}
    virtual VL2EventAnswer<bool> CancelClose() { return std::nullopt; }
    virtual void Close() {}
    virtual void Deactivate() {}
    // The theme the application wants; none (or null) gives a VL2DefaultTheme.
    virtual VL2EventAnswer<std::shared_ptr<VL2Theme>> DefaultTheme() { return std::nullopt; }
    virtual void EnableMenuItems() {}
    virtual VL2EventAnswer<bool> HandleAppleEvent(const std::shared_ptr<platform::Object>& event,
                                                  const std::string& eventClass, const std::string& eventID) {
        return std::nullopt;
    }
    virtual void HandleMessage(const std::shared_ptr<VL2Object>& sender, const std::shared_ptr<VL2Message>& message) {}
    virtual void NewDocument() {}
    virtual void OpenDocument(const std::string& path) {}
    virtual void Opening() {}
    virtual VL2EventAnswer<bool> UnhandledException(std::exception_ptr exception) { return std::nullopt; }

private:
    // Whether the set-up has run; the application object lives for the whole run.
    bool setupDone_ = false;

    // The platform windows, front first; empty without a desktop application.
    std::vector<std::shared_ptr<platform::PlatformWindow>> platformWindows() const;
};

namespace Vorlen2Engine {

// The framework's own codable view classes, declared to the coding registry before its set-up runs.
void VL2DeclareViewCodingClasses();

}  // namespace Vorlen2Engine
