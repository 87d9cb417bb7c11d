// Covers: screens/remote/SyncEntrySettingsViewController.cpp (the remote-entry settings of a computer set up).

#include <gtest/gtest.h>

#include "screens/remote/SyncEntrySettingsViewController.h"
#include "tests/remote_screens/RemoteScreensTestSupport.h"
#include "viewkit/controls/VL2StateButtonView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/controls/VL2TextField.h"

using namespace remotetest;
using Texts = std::vector<std::string>;

namespace {

// Each call builds a new settings screen on the store's controller, with the recorder as its
// delegate, and presents it over the test window.
class SettingsView : public RemoteScreenTest {
protected:
    std::shared_ptr<SyncEntrySettingsViewController> present() {
        auto view = platform::make<SyncEntrySettingsViewController>();
        view->initWithStorageController(store.controller, recorder);
        screen->presentModalViewController(view, /*animated=*/true);
        return view;
    }
};

}  // namespace

// The screen shows the settings as they are, the PIN only as bullets; neither button is a default or cancel one.
TEST_F(SettingsView, ItShowsTheStoredSettingsWithThePinHidden) {
    setUpComputer();
    auto view = present();
    EXPECT_EQ(view->view()->Width(), 400);
    EXPECT_EQ(view->view()->Height(), 200);
    EXPECT_EQ(view->headingLabel->Text(), "Penwick Remote Setup");
    EXPECT_EQ(view->deviceNameLabel->Text(), "Device Name: Home Computer");
    EXPECT_EQ(view->deviceNameLabel->Top(), int64_t(view->headingLabel->Bottom()) + 10);
    EXPECT_EQ(view->securityPinField->Left(), int64_t(view->securityPinLabel->Right()) + 10);
    // Index 2 of the frame is the width.
    EXPECT_EQ(frameOf(view->securityPinField)[2], 100);
    EXPECT_EQ(view->securityPinField->Text(), "1234");
    // Text keeps the typed digits, while the display shows one bullet per character: four for
    // "1234".
    EXPECT_EQ(view->securityPinField->displayText(), "\u2022\u2022\u2022\u2022");
    EXPECT_TRUE(view->enabledOption->Value());
    // Buttons sit 10 pixels inside the 400 by 200 view: unlink left at 10, bottom at 190, done
    // right at 390.
    EXPECT_EQ(view->unlinkButton->Left(), 10);
    EXPECT_EQ(view->unlinkButton->Bottom(), 190);
    EXPECT_EQ(view->doneButton->Right(), 390);
    for (const auto& button : {view->unlinkButton, view->doneButton}) {
        EXPECT_FALSE(button->IsDefault || button->IsCancel) << button->Text;
    }
}

// "Done" tells the delegate first, then stores the PIN as typed (blanks and empty too) and the checkbox.
TEST_F(SettingsView, DoneStoresThePinAsTypedAfterTellingTheDelegate) {
    struct Case {
        std::string pin;
        bool enabled;
    };
    // Covers blanks kept as typed, an empty PIN and the checkbox turned off.
    const std::vector<Case> cases = {{"1234", true}, {" 99 ", true}, {"", true}, {"1234", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pin + (c.enabled ? " on" : " off"));
        // Reset each round so the PIN is "1234" when the delegate is told; the PIN seen at that
        // moment proves the new one is stored later.
        setUpComputer();
        std::string pinWhenTold;
        // Runs inside the delegate call, capturing the PIN at the moment the delegate hears.
        recorder->onHear = [&] { pinWhenTold = settings()->securityPin(); };
        auto view = present();
        view->securityPinField->setText(c.pin);
        view->enabledOption->setValue(c.enabled);
        view->doneButton->simulatePush();
        EXPECT_EQ(recorder->names(), Texts{SyncEntrySettingsViewController::DidFinishMessage});
        EXPECT_EQ(recorder->heard[0].screen, view);
        EXPECT_EQ(pinWhenTold, "1234");
        EXPECT_EQ(settings()->securityPin(), c.pin);
        EXPECT_EQ(settings()->enabled(), c.enabled);
        EXPECT_EQ(settings()->username(), "alice");
        EXPECT_EQ(settings()->deviceName(), "Home Computer");
        // Closes the screen and empties the recorder so the next case's first entry belongs to its
        // own view.
        closeSheets();
        recorder->heard.clear();
    }
}

// "Unlink This Computer" asks first: Cancel changes nothing; Unlink clears the settings and every id of every
// account and transaction, then tells the delegate, which saves.
TEST_F(SettingsView, UnlinkAsksAndThenForgetsEveryId) {
    setUpComputer();
    auto checking = savedAccount("Checking", "A1");
    auto savings = savedAccount("Savings", "A2");
    auto entered = store.enter(checking, platform::Date(2024, 3, 10), "-12.50", "", "Lunch");
    entered->setRemoteID("T-1");
    entered->setLocalID("L-1");
    // Saved so the store has no changes; a later change can only come from the unlink.
    store.context->save();

    auto view = present();
    // No answer is scripted for this first push; the test expects no change and no delegate call.
    view->unlinkButton->simulatePush();
    const auto& shown = desktop.headlessDialogs().shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message.message, SyncEntrySettingsViewController::kUnlinkMessage);
    EXPECT_EQ(shown[0].message.action.caption, "Unlink");
    EXPECT_TRUE(shown[0].message.action.isDefault);
    EXPECT_EQ(shown[0].message.cancel.caption, "Cancel");
    EXPECT_TRUE(recorder->heard.empty());
    EXPECT_EQ(settings()->username(), "alice");
    EXPECT_EQ(checking->remoteID(), "A1");
    EXPECT_FALSE(store.context->hasChanges());

    // Scripts Unlink as the answer to the dialog of the next push.
    desktop.headlessDialogs().answerMessageDialog(platform::DialogResult::Action);
    view->unlinkButton->simulatePush();
    EXPECT_EQ(recorder->names(), Texts{SyncEntrySettingsViewController::DidFinishMessage});
    for (const char* key : {PWKSyncEntrySettings::kUsername, PWKSyncEntrySettings::kDeviceID,
                            PWKSyncEntrySettings::kDeviceName, PWKSyncEntrySettings::kSecurityPin}) {
        // The "missing" default tells an absent key from an empty one: every key must still be
        // stored, as an empty string.
        EXPECT_EQ(App().settings()->stringValue(key, "missing"), "") << key;
    }
    EXPECT_FALSE(settings()->enabled());
    // Savings holds no transactions, yet its ids are cleared too.
    for (const auto& account : {checking, savings}) {
        EXPECT_EQ(account->remoteID(), "");
        EXPECT_EQ(account->localID(), "");
    }
    EXPECT_EQ(entered->remoteID(), "");
    EXPECT_EQ(entered->localID(), "");
}
