#pragma once

#include <functional>
#include <memory>
#include <string>

#include "remote/CheckForUpdate.h"
#include "viewkit/views/VL2Stack.h"

class VL2PushButtonView;
class VL2StaticTextView;

// The strip along the foot of the main window that tells about the update check: "Checking for update..." while a
// check runs, and "Version X available" with the button "Update & News..." when a newer version exists. A row (10
// of padding and spacing, centred vertically) of the status text and the button, both hidden until a check starts;
// its children are made when it opens (or at the first call that needs them).
//
// The button runs the handler given with the offer, else opens the offer's page, then hides the offer. Only an
// absolute http or https address is handed to the browser; any other address beeps (and the offer is hidden all
// the same). Main thread only.
class PWKBottomBarView : public VL2Stack {
public:
    using UpdateActionDelegate = std::function<void()>;

    static constexpr const char* kCheckingText = "Checking for update...";
    static constexpr const char* kUpdateButtonText = "Update & News...";

    // True: the status reads kCheckingText; either way the status is shown exactly while checking.
    virtual void SetUpdateCheckingStatus(bool checking);
    // "Version " + the version + " available" with the button; the handler may be empty.
    virtual void ShowUpdateAvailable(const CheckForUpdate::UpdateValues& values, UpdateActionDelegate handler);
    // Hides the text and the button; what they say, the address and the handler stay stored.
    virtual void HideUpdate();
    // The button's press: the handler or the page (see the class comment), then HideUpdate.
    virtual void UpdateButtonAction();

    std::shared_ptr<VL2StaticTextView> UpdateStatusMessage;
    std::shared_ptr<VL2PushButtonView> UpdateButton;
    UpdateActionDelegate UpdateActionHandler;
    std::string UpdateURL;

    // ---- Read by tests and the window ----
    std::string statusText() const;
    bool isStatusVisible() const;
    bool isUpdateButtonVisible() const;

protected:
    void Open() override;

private:
    void buildChildren();
    void relayout();
};
