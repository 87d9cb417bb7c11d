#pragma once

#include <memory>

class PWKStorageController;

// Forgetting this computer's link with the remote-entry service, which both a cancelled set-up and "Unlink This
// Computer" do: the five remote-entry settings are cleared (PWKSyncEntrySettings::clearSettings, written at once)
// and every account, in title order, loses its remote and local id and is stamped through Storage::UpdateAccount;
// with transactions, every transaction of each account loses its ids as well. Nothing here saves: the caller saves
// the context. The service itself is not told; the device and its accounts stay registered there.
//
// Failures: a null controller raises platform::NilObjectException before anything changes; failures of the settings
// table and the store reach the caller.
namespace Storage {

void forgetRemoteEntry(const std::shared_ptr<PWKStorageController>& controller, bool transactions);

}  // namespace Storage
