// Covers: screens/remote/SESetupModalController.cpp and its steps (SECheckAccountViewController,
// SERegisterDeviceViewController, SEPinEntryViewController, SERegisterAccountsViewController,
// SECheckRegisterAccountsViewController), answered directly with the service's answers.

#include <gtest/gtest.h>

#include "domain/ServiceSettings.h"
#include "remote/SyncEntryService.h"
#include "remote/answers/SEResponse.h"
#include "screens/remote/SECheckAccountViewController.h"
#include "screens/remote/SECheckRegisterAccountsViewController.h"
#include "screens/remote/SEPinEntryViewController.h"
#include "screens/remote/SERegisterAccountsViewController.h"
#include "screens/remote/SERegisterDeviceViewController.h"
#include "tests/remote_screens/RemoteScreensTestSupport.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/controls/VL2TextField.h"

using namespace remotetest;
using Texts = std::vector<std::string>;

namespace {

template <class Answer>
std::shared_ptr<Answer> answer(int64_t status, const std::string& body) {
    auto response = platform::make<Answer>();
    response->initWithAnswer(status, 0, body);
    return response;
}

class SetupSheet : public RemoteScreenTest {
protected:
    // The whole set-up shown up to its PIN entry step, as a user gets there.
    std::shared_ptr<SEPinEntryViewController> atPinEntry(const std::shared_ptr<SESetupModalController>& sheet) {
        shownStep<SECheckAccountViewController>(sheet)->loginButton->simulatePush();
        auto device = shownStep<SERegisterDeviceViewController>(sheet);
        device->userNameField->setText("alice");
        device->deviceNameField->setText("Home Computer");
        device->serviceDidFinishRequestRegisterDevice(
            answer<SERegisterDeviceResponse>(200, "<xml><device><device_id>D-77</device_id></device></xml>"));
        return shownStep<SEPinEntryViewController>(sheet);
    }
};

}  // namespace

// Where the steps put their elements: from the one before, 10 apart; centred buttons share a centre line; the
// device step's labels share one width, so its fields start together.
TEST_F(SetupSheet, TheStepsPlaceTheirElementsFromTheOneBefore) {
    auto sheet = presentSheet(/*registerAccountsOnly=*/false);
    auto check = shownStep<SECheckAccountViewController>(sheet);
    EXPECT_EQ(check->headingLabel->Text(), "Setup Penwick Remote");
    EXPECT_EQ(check->headingLabel->Style, VL2StaticTextView::TitleStyle);
    EXPECT_EQ(frameOf(check->explanationLabel),
              (std::vector<int64_t>{10, check->headingLabel->Height() + 20, 380, 40}));
    EXPECT_EQ(check->loginButton->Top(), int64_t(check->explanationLabel->Bottom()) + 30);
    EXPECT_EQ(check->signUpButton->Top(), int64_t(check->loginButton->Bottom()) + 20);
    EXPECT_EQ(check->loginButton->Left(), 200 - check->loginButton->Width() / 2);
    EXPECT_EQ(check->signUpButton->Left(), 200 - check->signUpButton->Width() / 2);
    EXPECT_EQ(check->cancelButton->Right(), 390);
    EXPECT_EQ(check->cancelButton->Bottom(), 390);
    for (const auto& button : {check->loginButton, check->signUpButton, check->cancelButton}) {
        EXPECT_FALSE(button->IsDefault || button->IsCancel) << button->Text;
    }

    check->loginButton->simulatePush();
    auto device = shownStep<SERegisterDeviceViewController>(sheet);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->userNameLabel->Width(), device->deviceNameLabel->Width());
    EXPECT_EQ(device->userNameField->Left(), device->userNameLabel->Width() + 20);
    EXPECT_EQ(device->deviceNameField->Left(), device->userNameField->Left());
    EXPECT_EQ(device->deviceNameField->Top(), device->deviceNameLabel->Top());
    EXPECT_EQ(device->registerButton->Right(), device->deviceNameField->Right());
    EXPECT_EQ(device->deviceNameField->EmptyMessage, "(example Home Computer)");
    EXPECT_TRUE(device->registerButton->IsDefault);
    EXPECT_TRUE(device->cancelButton->IsCancel);
    EXPECT_EQ(window->currentFocusView(), device->userNameField);
    EXPECT_EQ(device->deviceNameField->nextFocusView(), device->userNameField);
    EXPECT_EQ(device->userNameField->previousFocusView(), device->deviceNameField);
}

// Blank entries (once trimmed) send nothing; entries are kept as typed; a refusal names its status and lets the
// user try again; status 200 stores the user, the device id answered and the computer name, and asks for the PIN.
TEST_F(SetupSheet, DeviceRegistrationKeepsWhatTheServiceAccepted) {
    auto sheet = presentSheet(/*registerAccountsOnly=*/false);
    shownStep<SECheckAccountViewController>(sheet)->loginButton->simulatePush();
    auto device = shownStep<SERegisterDeviceViewController>(sheet);
    struct Blank {
        std::string user;
        std::string computer;
    };
    for (const Blank& blank : std::vector<Blank>{{"alice", "   "}, {"", "Home Computer"}, {" ", ""}}) {
        device->userNameField->setText(blank.user);
        device->deviceNameField->setText(blank.computer);
        VL2PushButtonView::performDefaultButtonNearView(device->userNameField);
        EXPECT_EQ(messages().back(), SERegisterDeviceViewController::kIncompleteMessage);
        EXPECT_TRUE(device->registerButton->Enabled);
    }

    device->userNameField->setText(" alice ");
    device->deviceNameField->setText("Home Computer ");
    desktop.headlessDialogs().clear();
    device->registerButton->simulatePush();
    EXPECT_TRUE(device->requestToken);
    EXPECT_FALSE(device->registerButton->Enabled || device->userNameField->Enabled || device->deviceNameField->Enabled);
    EXPECT_TRUE(device->cancelButton->Enabled);
    device->serviceDidFinishRequestRegisterDevice(answer<SERegisterDeviceResponse>(404, "not found"));
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back().rfind("An error (404) prevented registration of the computer.  Make sure", 0), 0u);
    EXPECT_TRUE(device->registerButton->Enabled && device->userNameField->Enabled && device->deviceNameField->Enabled);
    EXPECT_EQ(device->userNameField->Text(), " alice ");
    EXPECT_EQ(settings()->username(), "");

    device->serviceDidFinishRequestRegisterDevice(
        answer<SERegisterDeviceResponse>(200, "<xml><device><id>9</id><device_id>D-77</device_id></device></xml>"));
    EXPECT_EQ(settings()->username(), " alice ");
    EXPECT_EQ(settings()->deviceId(), "D-77");
    EXPECT_EQ(settings()->deviceName(), "Home Computer ");
    EXPECT_EQ(sheet->service->username, " alice ");
    EXPECT_EQ(sheet->service->deviceId, "D-77");
    auto pin = shownStep<SEPinEntryViewController>(sheet);
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->headingLabel->Text(), "Validate Your Device");
}

// The PIN is kept as typed (blanks and all) but never drawn: the field shows one bullet per character.
TEST_F(SetupSheet, ThePinIsKeptAsTypedAndDrawnAsBullets) {
    auto sheet = presentSheet(/*registerAccountsOnly=*/false);
    auto pin = atPinEntry(sheet);
    pin->pinField->setText(" 1234");
    EXPECT_EQ(pin->pinField->displayText(), "\u2022\u2022\u2022\u2022\u2022");
    pin->validateButton->simulatePush();
    EXPECT_EQ(settings()->securityPin(), " 1234");
    EXPECT_EQ(sheet->service->securityPin, " 1234");
    EXPECT_TRUE(shownStep<SERegisterAccountsViewController>(sheet));
}

// What the account registration step ends in, for each answer: the message, whether it returns to the step before,
// whether "Done" is offered and whether remote entry is switched on. Ids saved before a failure stay saved.
TEST_F(SetupSheet, AccountRegistrationEndsInDoneOnlyWhenItCanGoOn) {
    struct Case {
        const char* name;
        int64_t status;
        std::string body;
        std::string message;  // empty: none
        bool returns;
        bool done;
        bool enabled;
        std::string savingsId;
    };
    const std::vector<Case> cases = {
        {"accepted", 200, "<xml><account_id> 0042 </account_id></xml>", "", false, true, true, " 0042 "},
        {"wrong PIN", 403, "", SERegisterAccountsViewController::kPinRefusedMessage, true, false, false, ""},
        {"no answer", 0, "", SERegisterAccountsViewController::kPinRefusedMessage, true, false, false, ""},
        {"no id", 200, "<xml><account_id>  </account_id></xml>", SERegisterAccountsViewController::kNoIdentifierMessage,
         false, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto checking = savedAccount("Checking", "A1");
        auto savings = savedAccount("Savings");
        auto sheet = presentSheet(/*registerAccountsOnly=*/false);
        auto pin = atPinEntry(sheet);
        desktop.headlessDialogs().clear();
        pin->validateButton->simulatePush();
        auto step = shownStep<SERegisterAccountsViewController>(sheet);
        ASSERT_TRUE(step);
        EXPECT_EQ(step->currentAccount, savings) << "Checking has its id already";
        EXPECT_EQ(step->messageLabel->Text(), "Register Savings...");
        desktop.headlessDialogs().clear();
        step->serviceDidFinishCreatePWKAccountRequest(answer<SECreatePWKAccountResponse>(c.status, c.body));
        EXPECT_EQ(messages(), c.message.empty() ? Texts{} : Texts{c.message});
        EXPECT_EQ(sheet->topViewController() == pin, c.returns);
        EXPECT_EQ(step->doneButton != nullptr, c.done);
        EXPECT_EQ(settings()->enabled(), c.enabled);
        store.context->rollback();
        EXPECT_EQ(savings->remoteID(), c.savingsId) << "saved before the next request";
        EXPECT_EQ(checking->remoteID(), "A1");
        if (c.done) {
            step->doneButton->simulatePush();
            EXPECT_EQ(recorder->names(), Texts{SESetupModalController::DidFinishMessage});
        }
        closeSheets();
        recorder->heard.clear();
        settings()->clearSettings();
        store.context->deleteObject(checking);
        store.context->deleteObject(savings);
        store.context->save();
    }
}

// A request the service client does not start (an address that is neither https nor loopback) says so: the
// device step as a refusal with status 0, the account step with its own message and "Done" without switching
// remote entry on.
TEST_F(SetupSheet, ARequestNotStartedLeavesRemoteEntryOff) {
    savedAccount("Checking");
    auto sheet = presentSheet(/*registerAccountsOnly=*/false);
    auto pin = atPinEntry(sheet);
    SEConnection::kSEBasePath = "http://entry.example.org/api/";
    pin->validateButton->simulatePush();
    auto step = shownStep<SERegisterAccountsViewController>(sheet);
    EXPECT_EQ(messages().back(), "Could not register account with server: Checking");
    EXPECT_TRUE(step->doneButton);
    EXPECT_FALSE(settings()->enabled());

    auto again = presentSheet(/*registerAccountsOnly=*/false);
    shownStep<SECheckAccountViewController>(again)->loginButton->simulatePush();
    auto device = shownStep<SERegisterDeviceViewController>(again);
    device->userNameField->setText("alice");
    device->deviceNameField->setText("Home Computer");
    device->registerButton->simulatePush();
    EXPECT_EQ(messages().back(), SERegisterDeviceViewController::refusalMessage(0));
    EXPECT_TRUE(device->registerButton->Enabled);
}

// Cancel forgets the set-up, also what the account registration saved already, and throws away unsaved changes;
// the delegate hears it after the store holds that.
TEST_F(SetupSheet, CancelForgetsSavedIdsAndUnsavedChanges) {
    setUpComputer();
    auto checking = savedAccount("Checking", "A1");
    checking->setLocalID("L1");
    store.context->save();
    checking->setTitle("Unsaved title");
    auto sheet = presentSheet(/*registerAccountsOnly=*/false);
    auto pin = atPinEntry(sheet);
    pin->cancelButton->simulatePush();
    EXPECT_EQ(recorder->names(), Texts{SESetupModalController::DidCancelMessage});
    EXPECT_EQ(recorder->heard[0].screen, sheet);
    EXPECT_FALSE(store.context->hasChanges());
    EXPECT_EQ(checking->title(), "Checking");
    EXPECT_EQ(checking->remoteID(), "");
    EXPECT_EQ(checking->localID(), "");
    for (const char* key : {PWKSyncEntrySettings::kUsername, PWKSyncEntrySettings::kDeviceID,
                            PWKSyncEntrySettings::kDeviceName, PWKSyncEntrySettings::kSecurityPin}) {
        EXPECT_EQ(App().settings()->stringValue(key, "missing"), "") << key;
    }
    EXPECT_FALSE(settings()->enabled());
}

// The register-accounts form: "Continue" takes the stored credentials; its "Cancel" finishes the sheet and keeps
// the set-up.
TEST_F(SetupSheet, TheRegisterAccountsFormCanBeLeftWithoutForgettingTheSetUp) {
    setUpComputer();
    auto sheet = presentSheet(/*registerAccountsOnly=*/true);
    auto confirm = shownStep<SECheckRegisterAccountsViewController>(sheet);
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->messageLabel->Text(), SECheckRegisterAccountsViewController::kMessage);
    EXPECT_EQ(confirm->cancelButton->Left(), 10);
    EXPECT_EQ(confirm->continueButton->Right(), 390);
    confirm->continueButton->simulatePush();
    EXPECT_EQ(sheet->service->username, "alice");
    EXPECT_EQ(sheet->service->deviceId, "D-77");
    EXPECT_EQ(sheet->service->securityPin, "1234");
    // No account is without an id: done at once.
    auto step = shownStep<SERegisterAccountsViewController>(sheet);
    EXPECT_EQ(step->messageLabel->Text(), SERegisterAccountsViewController::kDoneText);
    sheet->popViewController(/*animated=*/true);

    confirm->cancelButton->simulatePush();
    EXPECT_EQ(recorder->names(), Texts{SESetupModalController::DidFinishMessage});
    EXPECT_EQ(settings()->username(), "alice");
    EXPECT_TRUE(settings()->enabled());
}

// The sign-up and login pages open on the service's site; the step stays.
TEST_F(SetupSheet, TheWebSitesPagesOpenFromTheSteps) {
    auto sheet = presentSheet(/*registerAccountsOnly=*/false);
    auto check = shownStep<SECheckAccountViewController>(sheet);
    check->signUpButton->simulatePush();
    EXPECT_EQ(services().openedUrls(), Texts{"https://entry.quenlo.com/registration"});
    EXPECT_EQ(sheet->topViewController(), check);
    auto pin = atPinEntry(sheet);
    pin->websiteButton->simulatePush();
    EXPECT_EQ(services().openedUrls().back(), "https://entry.quenlo.com/login");
    // A site that is not reached over https opens nothing.
    App().settings()->setStringValue(PWKServiceSettings::kSyncEntryWebsiteKey, "http://entry.example.org");
    pin->websiteButton->simulatePush();
    EXPECT_EQ(services().openedUrls().size(), 2u);
    EXPECT_EQ(services().beepCount(), 1);
}

// The whole set-up against the service: the exact bodies, Checking registered before Savings; a refusal of the
// second account (a wrong PIN) returns to the PIN step with Checking's id kept, and "Validate Pin" goes on with
// Savings.
TEST_F(SetupSheet, TheWholeSetUpTalksToTheService) {
    auto savings = savedAccount("Savings");
    auto checking = savedAccount("Checking");
    server.answer("/api/software_registration/device",
                  {200, "<xml><device><device_id>D-77</device_id></device></xml>"});
    server.answer("/api/penwick/account", {200, "<xml><account_id>A1</account_id></xml>"});
    server.answer("/api/penwick/account", {403, ""});
    server.answer("/api/penwick/account", {200, "<xml>\n  <account_id>A2</account_id>\n</xml>"});

    auto sheet = presentSheet(/*registerAccountsOnly=*/false);
    shownStep<SECheckAccountViewController>(sheet)->loginButton->simulatePush();
    auto device = shownStep<SERegisterDeviceViewController>(sheet);
    device->userNameField->setText("alice");
    device->deviceNameField->setText("Home Computer");
    VL2PushButtonView::performDefaultButtonNearView(device->deviceNameField);
    ASSERT_TRUE(deliverUntil([&] { return shownStep<SEPinEntryViewController>(sheet) != nullptr; }));
    auto pin = shownStep<SEPinEntryViewController>(sheet);
    pin->pinField->setText("1234");
    pin->validateButton->simulatePush();
    ASSERT_TRUE(deliverUntil([&] { return sheet->topViewController() == pin; }));
    EXPECT_EQ(messages(), Texts{SERegisterAccountsViewController::kPinRefusedMessage});
    EXPECT_EQ(checking->remoteID(), "A1");
    EXPECT_EQ(savings->remoteID(), "");

    pin->validateButton->simulatePush();
    ASSERT_TRUE(deliverUntil([&] {
        auto step = shownStep<SERegisterAccountsViewController>(sheet);
        return step && step->doneButton;
    }));
    EXPECT_EQ(savings->remoteID(), "A2");
    EXPECT_TRUE(settings()->enabled());
    EXPECT_FALSE(store.context->hasChanges());

    const std::string secret = "&secret=NGQxNGQ2NmE2MTdjZmE4ODY2YTBiNTE2MmM1YmNkMDY=";
    Texts bodies;
    for (const auto& request : server.requests())
        bodies.push_back(request.method + " " + request.path + " " + request.body);
    EXPECT_EQ(bodies, (Texts{
                          "POST /api/software_registration/device device_name=Home%20Computer&user_name=alice&"
                          "software_type=1",
                          "POST /api/penwick/account user_name=alice&device_id=D-77&account_name=Checking&"
                          "account_description=" +
                              secret,
                          "POST /api/penwick/account user_name=alice&device_id=D-77&account_name=Savings&"
                          "account_description=" +
                              secret,
                          "POST /api/penwick/account user_name=alice&device_id=D-77&account_name=Savings&"
                          "account_description=" +
                              secret,
                      }));
    shownStep<SERegisterAccountsViewController>(sheet)->doneButton->simulatePush();
    EXPECT_EQ(recorder->names(), Texts{SESetupModalController::DidFinishMessage});
}
