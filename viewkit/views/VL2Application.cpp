/*
 * Routes the desktop application's events to VL2Application's handlers, performs the one-time
 * framework set-up and maps windows to their view-hosting surfaces. Event_Created registers the
 * object as the application object and as the desktop event sink. Event_Opening then runs the
 * set-up, which declares the view classes and installs a theme, before Opening runs. The window
 * searches and the theme refresh walk the platform's windows and act only on those whose host is a
 * VL2Surface.
 */
#include "viewkit/views/VL2Application.h"

#include "platform/Exceptions.h"
#include "viewkit/core/VL2CodingFactory.h"
#include "viewkit/views/VL2ButtonView.h"
#include "viewkit/views/VL2ContainerView.h"
#include "viewkit/views/VL2Pinning.h"
#include "viewkit/views/VL2PushButtonView.h"
#include "viewkit/views/VL2Region.h"
#include "viewkit/views/VL2ScrollbarView.h"
#include "viewkit/views/VL2ScrollingView.h"
#include "viewkit/views/VL2Surface.h"
#include "viewkit/views/VL2TestView.h"

void VL2Application::Event_Created() {
    // The object is registered first so that the theme entry points, which resolve the application
    // object, can find it.
    Vorlen2Engine::VL2SetApplicationObject(shared_from_this());
    // Without a running platform application there is nothing to receive the event sink, but the
    // object is still registered.
    if (platform::PlatformApplication::hasCurrent()) {
        platform::PlatformApplication::current().setEventSink(selfAs<VL2Application>());
    }
}

// ---- Desktop events ----

void VL2Application::Event_Activated() { Activate(); }

bool VL2Application::Event_AppleEventReceived(const std::shared_ptr<platform::Object>& event,
                                              const std::string& eventClass, const std::string& eventID) {
    // A handler that answers nothing counts as not handled.
    return HandleAppleEvent(event, eventClass, eventID).value_or(false);
}

bool VL2Application::Event_CancelClosing() { return CancelClose().value_or(false); }

void VL2Application::Event_Closing() { Close(); }

void VL2Application::Event_Deactivated() { Deactivate(); }

void VL2Application::Event_DocumentCreated() { NewDocument(); }

void VL2Application::Event_DocumentOpened(const std::string& path) { OpenDocument(path); }

void VL2Application::Event_MenuBarSelected() { EnableMenuItems(); }

void VL2Application::Event_Opening() {
    // The set-up runs before Opening so that the view classes and a theme already exist when the
    // application's own code runs.
    standardVorlenSetup();
    Opening();
}

bool VL2Application::Event_UnhandledException(std::exception_ptr exception) {
    return UnhandledException(std::move(exception)).value_or(false);
}

// ---- Set-up and theme ----

void VL2Application::standardVorlenSetup() {
    // The guard stops a repeated Opening from declaring the classes again or resetting the theme.
    if (setupDone_) return;
    setupDone_ = true;
    Vorlen2Engine::VL2DeclareViewCodingClasses();
    VL2CodingFactory::initializeDefaultObjects();
    // When DefaultTheme answers nothing or null, the built-in theme is used.
    std::shared_ptr<VL2Theme> theme = DefaultTheme().value_or(nullptr);
    if (!theme) theme = platform::make<VL2DefaultTheme>();
    // This stores the theme and calls RefreshTheme on this object.
    Vorlen2Theme::VL2Theme_ChangeTheme(theme);
}

void VL2Application::RefreshTheme() {
    for (const auto& window : platformWindows()) {
        // A window whose event sink is not a VL2Surface hosts no views and is skipped.
        auto surface = std::dynamic_pointer_cast<VL2Surface>(window->eventSink());
        if (!surface) continue;
        surface->ThemeDidRefresh(Theme);
        window->invalidateAll();
    }
}

// ---- Searches over the windows ----

std::shared_ptr<VL2View> VL2Application::findViewByName(const std::string& name, bool descend, bool visibleOnly) {
    // Windows are searched in index order, and the first surface that finds a match wins.
    const int64_t count = WindowCount();
    for (int64_t i = 0; i < count; ++i) {
        auto surface = std::dynamic_pointer_cast<VL2Surface>(WindowAt(i));
        if (!surface) continue;
        if (auto view = surface->VL2Surface_FindViewByName(name, descend, visibleOnly)) return view;
    }
    return nullptr;
}

std::shared_ptr<VL2View> VL2Application::focusView() {
    const int64_t count = WindowCount();
    for (int64_t i = 0; i < count; ++i) {
        auto surface = std::dynamic_pointer_cast<VL2Surface>(WindowAt(i));
        if (!surface) continue;
        if (auto view = surface->VL2Surface_focusView()) return view;
    }
    return nullptr;
}

// ---- Responder chain and messages ----

void VL2Application::setNextResponder(const std::shared_ptr<VL2Responder>&) {
    throw platform::TypeMismatchException("The application ends every responder chain and takes no next responder.");
}

void VL2Application::VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                                      const std::shared_ptr<VL2Message>& message) {
    HandleMessage(sender, message);
}

// ---- Windows ----

std::vector<std::shared_ptr<platform::PlatformWindow>> VL2Application::platformWindows() const {
    if (!platform::PlatformApplication::hasCurrent()) return {};
    return platform::PlatformApplication::current().windows();
}

int64_t VL2Application::WindowCount() { return static_cast<int64_t>(platformWindows().size()); }

std::shared_ptr<platform::Object> VL2Application::WindowAt(int64_t index) {
    auto windows = platformWindows();
    // Valid indexes run from 0 to WindowCount - 1; any other index raises OutOfBoundsException.
    if (index < 0 || index >= static_cast<int64_t>(windows.size())) {
        throw platform::OutOfBoundsException("No window at " + std::to_string(index));
    }
    const auto& window = windows[static_cast<size_t>(index)];
    // The surface casts in findViewByName and focusView depend on this returning the event sink
    // when there is one.
    if (auto host = std::dynamic_pointer_cast<platform::Object>(window->eventSink())) return host;
    return window;
}

namespace Vorlen2Engine {

void VL2DeclareViewCodingClasses() {
    // Each class name is mapped to its factory function so that the coding factory can create
    // these objects by name.
    VL2CodingFactory::declareDefaultObject("VL2Pinning", VL2Pinning::createInstance);
    VL2CodingFactory::declareDefaultObject("VL2Region", VL2Region::createInstance);
    VL2CodingFactory::declareDefaultObject("VL2View", VL2View::createInstance);
    VL2CodingFactory::declareDefaultObject("VL2ContainerView", VL2ContainerView::createInstance);
    VL2CodingFactory::declareDefaultObject("VL2TestView", VL2TestView::createInstance);
    VL2CodingFactory::declareDefaultObject("VL2ButtonView", VL2ButtonView::createInstance);
    VL2CodingFactory::declareDefaultObject("VL2PushButtonView", VL2PushButtonView::createInstance);
    VL2CodingFactory::declareDefaultObject("VL2ScrollbarView", VL2ScrollbarView::createInstance);
    VL2CodingFactory::declareDefaultObject("VL2ScrollingView", VL2ScrollingView::createInstance);
}

}  // namespace Vorlen2Engine
