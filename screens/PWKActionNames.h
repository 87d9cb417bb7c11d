#pragma once

// The action names of the main window: what its menu items, toolbar cells and buttons send by name along the
// responder chain, and what the screens, the window and its controller answer. The menu table, the toolbars, the
// buttons, the action tables and the menu validation all spell a name through the constant here, so a name cannot
// differ between the item that sends it and the object that answers it (a dead item).
//
// Rules:
// - names are compared exactly (case and all), as the action tables compare them;
// - the framework's own names (the editing actions, close, the validation questions) are in VL2ActionNames;
// - Undo and Redo are sent by the Edit menu and answered by nobody yet, so their items stay disabled;
// - names one class sends only to itself (a sheet's button bound in the same file) stay that file's own constant.
// Failures: none; the header holds constants only.
namespace PWKActionNames {

// ---- File menu and the welcome screen's buttons ----
inline constexpr const char* NewAccount = "newAccount";
inline constexpr const char* DeleteAccount = "deleteAccount";
inline constexpr const char* SyncEntrySetup = "syncEntrySetup";
inline constexpr const char* DownloadFromSyncEntry = "downloadFromSyncEntry";
inline constexpr const char* LoginToSyncEntryWebsite = "loginToSyncEntryWebsite";
inline constexpr const char* ImportFile = "importFile";
inline constexpr const char* ExportTabSeparated = "exportTabSeparated";
inline constexpr const char* Print = "print";

// ---- Edit menu ----
inline constexpr const char* Undo = "undo";
inline constexpr const char* Redo = "redo";
inline constexpr const char* Delete = "delete";
inline constexpr const char* ShowItemInfo = "showItemInfo";
inline constexpr const char* Find = "find";

// ---- View menu ----
inline constexpr const char* ShowReconciledOnlyItems = "showReconciledOnlyItems";
inline constexpr const char* ShowOutstandingOnlyItems = "showOutstandingOnlyItems";
inline constexpr const char* ShowReconciledAndOutstandingItems = "showReconciledAndOutstandingItems";

// ---- Account menu and the screens' entry toolbar ----
inline constexpr const char* ShowAccountInformation = "showAccountInformation";
inline constexpr const char* NewDeposit = "newDeposit";
inline constexpr const char* NewWithdrawal = "newWithdrawal";
inline constexpr const char* NewTransfer = "newTransfer";
inline constexpr const char* ToggleReconcileMode = "toggleReconcileMode";

// ---- Help menu and its Tools ----
inline constexpr const char* ShowDataFolder = "showDataFolder";
inline constexpr const char* ShowCrashesFolder = "showCrashesFolder";
inline constexpr const char* VerifyAccounts = "verifyAccounts";
inline constexpr const char* CheckForUpdate = "CheckForUpdate";

// ---- The storage controller's notifications, as the screens observe them ----
// The selector the register and the account list give for the "transaction update finished" notification.
inline constexpr const char* DidFinishUpdateTransaction = "didFinishUpdateTransaction";
// The selector the register gives for the "account update finished" notification.
inline constexpr const char* DidFinishUpdateAccount = "didFinishUpdateAccount";

// ---- The remote-entry sheets' ends, which the sheets send to the account list with themselves ----
inline constexpr const char* SetupModalControllerDidFinish = "setupModalControllerDidFinish";
inline constexpr const char* SetupModalControllerDidCancel = "setupModalControllerDidCancel";
inline constexpr const char* SyncEntrySettingsDidFinish = "syncEntrySettingsDidFinish";
inline constexpr const char* SyncEntryDownloadDidFinish = "syncEntryDownloadDidFinish";
// Answered by the account list with no effect; the download view tells its account changes through a save.
inline constexpr const char* SyncEntryDownloadDidUpdateAccount = "syncEntryDownloadDidUpdateAccount";

// ---- The import assistant's steps ----
// What a step's worker thread schedules on the main thread when it is through.
inline constexpr const char* ProcessingFinished = "processingFinished";

}  // namespace PWKActionNames
