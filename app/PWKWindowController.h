#pragma once

#include <memory>
#include <string>

#include "app/PWKBottomBarView.h"
#include "domain/PWKStorageController.h"
#include "platform/Object.h"
#include "screens/sidebar/PWKSidebarController.h"
#include "viewkit/core/VL2Object.h"

class PenwickWindow;
class PWKPreferencesViewController;
class VL2ContainerView;
class VL2Stack;
class VL2ViewController;

// The one controller of the main window. The application gives it the storage controller and asks it to present the
// window: it posts the schedules that fell due (saving when that changed anything), makes the main window, restores
// its frame from "default_window_position", builds the window's view tree and shows the content: the welcome view
// without accounts, else the register of the account selected last ("last_account_id_selected"; absent or gone:
// the content area stays empty). Later it swaps the content the account list selects, presents the preferences
// sheet, closes the window on VL2ActionNames::Close and stores the frame when the window closes.
//
// View tree: a column (the window's size, pinned on all sides, in the theme's ContentBackgroundColor) of a row
// [account list 250 wide | vertical separator | content], a horizontal separator and the bottom bar (in the theme's
// BackgroundColor, pinned to the bottom with the window's width).
//
// Responder chain: focus view and superviews, the content controller, the account list, the main window, this
// controller, the application object. The end cannot be changed: setNextResponder raises TypeMismatchException, as
// does VL2Object_Action (the controller takes no messages). Actions: VL2ActionNames::Close and
// PWKPreferencesViewController::DidFinishMessage (its argument must be that sheet); no argument raises
// OutOfBoundsException, other names VL2MethodNotFoundException.
//
// Failures while posting schedules or saving reach the caller (the start-up) before the window exists.
class PWKWindowController : public platform::Object,
                            public VL2NamedActions,
                            public VL2Responder,
                            public PWKWindowControllerInterface {
public:
    // The settings key of the main window's frame (QuenloWindowTools' position text).
    static constexpr const char* kWindowPositionKey = "default_window_position";
    // The settings key of the account whose register was shown last; -1 for none.
    static constexpr const char* kLastAccountKey = PWKSidebarController::kLastAccountKey;

    // ---- Fields ----
    std::shared_ptr<PWKBottomBarView> bottomBar;
    std::shared_ptr<VL2ViewController> contentController;
    std::shared_ptr<VL2Stack> contentView;
    std::shared_ptr<VL2Stack> mainContentStack;
    std::shared_ptr<PWKSidebarController> sidebarController;
    std::shared_ptr<PWKStorageController> storageController;
    // The main window, once presentWindow made it; it keeps this controller, which refers back weakly.
    std::shared_ptr<PenwickWindow> window() const { return window_.lock(); }

    // Presents the window once; later calls only show it again.
    virtual void presentWindow();
    // The root of the window's view tree, built on the first call (the window must exist by then).
    virtual std::shared_ptr<VL2View> view();
    // Replaces the content: the old controller hears viewWillDisappear(false) and its view leaves; the new one
    // (unless null) answers on to the account list, gets viewWillAppear(false), its view joins the row flexible and
    // takes the focus, then viewDidAppear(false). The content already shown is left alone.
    void presentContentController(const std::shared_ptr<VL2ViewController>& controller) override;
    std::shared_ptr<VL2ViewController> contentViewController() override { return contentController; }
    std::shared_ptr<PWKStorageController> windowStorageController() override { return storageController; }

    // A new preferences sheet over the account list, on every call (a beep while another sheet is up).
    virtual void showPreferences();
    virtual void preferencesViewControllerDidFinish(const std::shared_ptr<PWKPreferencesViewController>& sheet);
    // Closes the main window (its close handling runs windowWillClose).
    virtual void close();
    // Hides the main window and stores its position text; the window passed in is not used.
    virtual void windowWillClose(const std::shared_ptr<PenwickWindow>& closing);

    // ---- VL2Responder ----
    // The application object.
    std::shared_ptr<VL2Responder> nextResponder() override;
    void setNextResponder(const std::shared_ptr<VL2Responder>& responder) override;
    void observeValueForKeyPath(const std::string& keyPath, const std::shared_ptr<VL2Object>& object,
                                const std::shared_ptr<platform::Dictionary>& change) override {}
    void VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                          const std::shared_ptr<VL2Message>& message) override;

protected:
    VL2Action findAction(const std::string& name) override;

private:
    std::weak_ptr<PenwickWindow> window_;
};
