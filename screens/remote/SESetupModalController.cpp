/*
 * Drives the set-up sheet: the two initialisers pick the first step and create the service client
 * the steps share, and the static helpers let a step find the sheet or send it a message. Steps
 * finish or cancel by sending kDidFinishSetup or kCancelSetup, which findAction maps to
 * didFinishSetup and cancelSetup; both end by messaging the delegate.
 */
#include "screens/remote/SESetupModalController.h"

#include "domain/RemoteEntryLink.h"
#include "platform/Exceptions.h"
#include "remote/SyncEntryService.h"
#include "screens/remote/SECheckAccountViewController.h"
#include "screens/remote/SECheckRegisterAccountsViewController.h"
#include "viewkit/core/Vorlen2Engine.h"

void SESetupModalController::initWithSetupDelegate(const std::shared_ptr<VL2Object>& delegate) {
    setupDelegate_ = delegate;
    // Each set-up gets a fresh service client; storageController is not set here and must be
    // assigned before a step asks for it.
    service = platform::make<SyncEntryService>();
    initWithRootViewController(platform::make<SECheckAccountViewController>());
}

void SESetupModalController::initWithSetupDelegateForRegisterAccounts(const std::shared_ptr<VL2Object>& delegate) {
    setupDelegate_ = delegate;
    service = platform::make<SyncEntryService>();
    initWithRootViewController(platform::make<SECheckRegisterAccountsViewController>());
}

std::shared_ptr<SyncEntryService> SESetupModalController::requiredService() const {
    return platform::require(service, "The set-up sheet has no service client.");
}

std::shared_ptr<PWKStorageController> SESetupModalController::requiredStorageController() const {
    return platform::require(storageController, "The set-up sheet has no storage controller.");
}

void SESetupModalController::didFinishSetup() { tellDelegate(DidFinishMessage); }

void SESetupModalController::cancelSetup() {
    auto storage = requiredStorageController();
    auto context = platform::require(storage->objectContext(), "The storage controller has no object context.");
    // Unsaved changes are rolled back first so the save below writes only what forgetRemoteEntry
    // clears, not edits the steps left pending.
    if (context->hasChanges()) context->rollback();
    Storage::forgetRemoteEntry(storage, /*transactions=*/false);
    // Saves only when forgetting changed something.
    if (context->hasChanges()) context->save();
    tellDelegate(DidCancelMessage);
}

std::shared_ptr<SESetupModalController> SESetupModalController::of(const VL2ViewController& step) {
    auto sheet = platform::require(step.navigationController(), "The set-up step is on no sheet.");
    // A navigation controller of another class gives null from the cast and is reported as a wrong
    // cast rather than a missing sheet.
    auto setup = std::dynamic_pointer_cast<SESetupModalController>(sheet);
    if (!setup) throw platform::IllegalCastException("The set-up step is not on the remote-entry set-up sheet.");
    return setup;
}

void SESetupModalController::sendToSheet(const VL2ViewController& step, const std::string& name) {
    auto sheet = step.navigationController();
    // Checked with VL2MessageFound first, so a controller that does not answer the name is skipped
    // and nothing is sent.
    if (sheet && Vorlen2Engine::VL2MessageFound(sheet, name)) Vorlen2Engine::VL2MessageSend(sheet, name);
}

void SESetupModalController::tellDelegate(const char* name) {
    // lock yields null once the delegate is gone, so a sheet that outlives its delegate sends
    // nothing.
    if (auto delegate = setupDelegate_.lock()) {
        Vorlen2Engine::VL2MessageSend(delegate, name,
                                      Vorlen2Engine::VL2ObjectVariant(selfAs<SESetupModalController>()));
    }
}

VL2Action SESetupModalController::findAction(const std::string& name) {
    using Self = SESetupModalController;
    static const VL2ActionTable<Self> actions{{kDidFinishSetup,
                                               [](Self& self, const platform::VariantArray&) {
                                                   self.didFinishSetup();
                                                   return platform::Variant();
                                               }},
                                              {kCancelSetup, [](Self& self, const platform::VariantArray&) {
                                                   self.cancelSetup();
                                                   return platform::Variant();
                                               }}};
    if (VL2Action action = actions.bind(*this, name)) return action;
    return VL2NavigationViewController::findAction(name);
}
