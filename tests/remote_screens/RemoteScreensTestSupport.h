#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "domain/Settings.h"
#include "remote/SEConnection.h"
#include "screens/remote/SESetupModalController.h"
#include "tests/screens/RegisterStoreSupport.h"
#include "tests/screens/RegisterTestSupport.h"
#include "tests/support/LoopbackHttpServer.h"
#include "viewkit/core/VL2Object.h"
#include "viewkit/views/VL2ContainerView.h"
#include "viewkit/views/VL2PushButtonView.h"

namespace remotetest {

// What a remote-entry screen tells its delegate: every name it hears, with the screen it was told by.
class EndRecorder : public platform::Object, public VL2NamedActions {
public:
    struct Heard {
        std::string name;
        std::shared_ptr<platform::Object> screen;
    };
    std::vector<Heard> heard;
    // Runs as each name is heard, after it is recorded.
    std::function<void()> onHear;
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (const auto& entry : heard) all.push_back(entry.name);
        return all;
    }

    void observeValueForKeyPath(const std::string&, const std::shared_ptr<VL2Object>&,
                                const std::shared_ptr<platform::Dictionary>&) override {}
    void VL2Object_Action(const std::shared_ptr<VL2Object>&, const std::shared_ptr<VL2Message>&) override {}

protected:
    VL2Action findAction(const std::string& name) override {
        return [this, name](const platform::VariantArray& args) {
            const platform::Variant& screen = Vorlen2Engine::VL2Argument(args, 0);
            heard.push_back({name, screen.isObject() ? screen.toObject() : nullptr});
            if (onHear) onHear();
            return platform::Variant();
        };
    }
};

// A headless window over a store in a temporary folder, with a recorder as the screens' delegate, and the service
// on a loopback server (every path answers 404 until scripted).
class RemoteScreenTest : public registertest::RegisterTest {
protected:
    RemoteScreenTest() {
        SEConnection::kSEBasePath = server.baseUrl() + "/api/";
        SEConnection::kSEToken = "0123456789abcdefghijABCDEFGHIJ01";
    }
    ~RemoteScreenTest() override {
        closeSheets();
        SEConnection::kSEBasePath.clear();
        SEConnection::kSEToken.clear();
    }

    std::shared_ptr<PWKSyncEntrySettings> settings() { return store.controller->syncEntrySettings(); }
    // The settings a computer has once it is set up.
    void setUpComputer(bool enabled = true) {
        settings()->setUsername("alice");
        settings()->setDeviceId("D-77");
        settings()->setDeviceName("Home Computer");
        settings()->setSecurityPin("1234");
        settings()->setEnabled(enabled);
    }
    // A saved account with that remote id.
    std::shared_ptr<Storage::Account> savedAccount(const std::string& title, const std::string& remoteID = "") {
        auto account = store.makeAccount(title, "0");
        account->setRemoteID(remoteID);
        store.context->save();
        return account;
    }
    // The set-up sheet of that form, presented over the screen.
    std::shared_ptr<SESetupModalController> presentSheet(bool registerAccountsOnly) {
        auto sheet = platform::make<SESetupModalController>();
        if (registerAccountsOnly) {
            sheet->initWithSetupDelegateForRegisterAccounts(recorder);
        } else {
            sheet->initWithSetupDelegate(recorder);
        }
        sheet->storageController = store.controller;
        screen->presentModalViewController(sheet, /*animated=*/true);
        return sheet;
    }
    template <class Step>
    std::shared_ptr<Step> shownStep(const std::shared_ptr<SESetupModalController>& sheet) {
        return std::dynamic_pointer_cast<Step>(sheet->topViewController());
    }
    std::vector<std::string> messages() { return desktop.headlessDialogs().messageBoxTexts(); }
    // Lets the service's answers arrive until the condition holds: the answers come from the HTTP client's worker
    // as deferred calls, which run as the headless desktop's (virtual) time moves on. False when the condition
    // still fails after about 30 seconds, a safety net only: nothing waits for it to pass.
    bool deliverUntil(const std::function<bool()>& condition) {
        for (int i = 0; i < 3000; ++i) {
            if (condition()) return true;
            desktop.advance(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    }

    testsupport::LoopbackHttpServer server;
    registertest::RegisterStore store;
    std::shared_ptr<EndRecorder> recorder = platform::make<EndRecorder>();
};

// The frame of a view in its board, as (left, top, width, height).
inline std::vector<int64_t> frameOf(const std::shared_ptr<VL2View>& view) {
    return {view->Left(), view->Top(), view->Width(), view->Height()};
}

}  // namespace remotetest
