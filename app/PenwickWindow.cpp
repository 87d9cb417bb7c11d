/*
 * Builds the main window's whole menu bar in code from tables of item rows, routes named actions
 * to window methods, and runs the update check. Opening installs the bar if none is there, turns
 * on auto-quit and posts the silent check under kSilentCheckMethod. Event_CancelClosing and the
 * manual check cancel it by that name. findAction hands every action to a shown sheet first, then
 * to a static table, then to the base window. CheckForUpdateNow marks the bottom bar busy, and
 * checkForUpdateDidFinish clears it and shows the outcome. keptWhileOpen_ is set in Event_Created
 * and dropped in Closing, so the object lives as long as its platform window.
 */
#include "app/PenwickWindow.h"

#include <vector>

#include "app/AboutBox.h"
#include "app/PWKWindowController.h"
#include "domain/App.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/HttpClient.h"
#include "platform/MainLoop.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformDialogs.h"
#include "platform/ui/PlatformServices.h"
#include "screens/PWKActionNames.h"
#include "screens/PWKMenuValidation.h"
#include "screens/PWKPopoverContainerView.h"
#include "viewkit/core/VL2ActionNames.h"
#include "viewkit/desktop/VL2MenuItem.h"

namespace {

// ---- The menu items added in code ----

// A row of the menu table: a separator ("-"), an action item (with an action), or a named plain item (a name
// and no action).
struct ItemSpec {
    // The text "-" marks a separator; the other fields default to empty, so short rows such as
    // {"-"} or a name-only row are valid.
    const char* text;
    const char* name = "";
    const char* action = "";
    const char* shortcut = "";
};

// Picks the item kind from the row. "-" gives a separator, and an empty action gives a plain item
// known only by its name. Anything else gives a VL2MenuItem carrying the action as its selector,
// plus the shortcut.
std::shared_ptr<platform::MenuItem> makeItem(const ItemSpec& spec) {
    std::string text = spec.text;
    if (text == "-") return VL2MenuItem::Separator();
    // The action is a C string defaulting to "", so testing its first character tells whether one
    // was given.
    if (*spec.action == '\0') return platform::MenuItem::create(text, spec.name);
    auto item = platform::make<VL2MenuItem>();
    item->setText(text);
    item->setName(spec.name);
    item->actionSelector = spec.action;
    // Shortcut text is passed through unchanged, both single keys such as "W" and full forms such
    // as "Cmd-Shift-D"; rows without one pass an empty view.
    item->setShortcut(std::string_view(spec.shortcut));
    return item;
}

void appendItems(platform::MenuItem& menu, const std::vector<ItemSpec>& specs) {
    for (const ItemSpec& spec : specs) menu.append(makeItem(spec));
}

// Submenus are enabled explicitly when created.
std::shared_ptr<platform::MenuItem> makeMenu(const std::string& text) {
    auto menu = platform::MenuItem::create(text);
    menu->setEnabled(true);
    return menu;
}

// The File rows are split around Export because Export is a submenu. buildMenuBar appends this
// table, then the submenu, then kFileItemsAfterExport.
const std::vector<ItemSpec> kFileItemsBeforeExport = {
    {"New Account...", "", PWKActionNames::NewAccount},
    {"Delete Account...", "", PWKActionNames::DeleteAccount},
    {"-"},
    {"Close", "", VL2ActionNames::Close, "W"},
    {"-"},
    {"Remote Setup...", "", PWKActionNames::SyncEntrySetup},
    {"Download Transactions", "", PWKActionNames::DownloadFromSyncEntry, "Cmd-Shift-D"},
    {"Visit Remote Website...", "", PWKActionNames::LoginToSyncEntryWebsite},
    {"-"},
    {"Import...", "", PWKActionNames::ImportFile},
};
const std::vector<ItemSpec> kExportItems = {{"Export Tab-Separated...", "", PWKActionNames::ExportTabSeparated}};
const std::vector<ItemSpec> kFileItemsAfterExport = {{"-"}, {"Print...", "", PWKActionNames::Print, "P"}};

// The rows with names keep the edit names the platform items use; Preferences is re-appended after
// these rows by buildMenuBar.
const std::vector<ItemSpec> kEditItems = {
    {"Undo", "EditUndo", PWKActionNames::Undo, "Z"},
    {"Redo", "", PWKActionNames::Redo, "Cmd-Shift-Z"},
    {"-"},
    {"Cut", "EditCut", VL2ActionNames::Cut, "X"},
    {"Copy", "EditCopy", VL2ActionNames::Copy, "C"},
    {"Paste", "EditPaste", VL2ActionNames::Paste, "V"},
    {"Delete", "EditClear", PWKActionNames::Delete},
    {"Select All", "EditSelectAll", VL2ActionNames::SelectAll, "A"},
    {"-"},
    {"Get Info", "", PWKActionNames::ShowItemInfo, "I"},
    {"Find", "", PWKActionNames::Find, "F"},
};

const std::vector<ItemSpec> kViewItems = {
    {"Reconciled Only", "", PWKActionNames::ShowReconciledOnlyItems},
    {"Outstanding Only", "", PWKActionNames::ShowOutstandingOnlyItems},
    {"Reconciled && Outstanding", "", PWKActionNames::ShowReconciledAndOutstandingItems},
};

const std::vector<ItemSpec> kAccountItems = {
    {"Account Information", "", PWKActionNames::ShowAccountInformation},
    {"-"},
    {"New Deposit", "", PWKActionNames::NewDeposit, "D"},
    {"New Withdrawal", "", PWKActionNames::NewWithdrawal, "E"},
    {"New Transfer", "", PWKActionNames::NewTransfer},
    {"-"},
    {"Reconcile Mode", "", PWKActionNames::ToggleReconcileMode, "R"},
};

// These rows have names and no action, so makeItem turns them into plain named items.
const std::vector<ItemSpec> kHelpItemsAfterAbout = {
    {"Penwick Help", "HelpMain"},
    {"-"},
    {"Visit Quenlo Software...", "HelpGoWeb"},
    {"Provide Feedback...", "HelpFeedback"},
};
const std::vector<ItemSpec> kToolsItems = {
    {"Show Data Folder", "", PWKActionNames::ShowDataFolder},
    {"Show Crash Logs", "", PWKActionNames::ShowCrashesFolder},
    {"Verify Accounts...", "", PWKActionNames::VerifyAccounts},
};
// Check for Update ends Help between two separators, after the Tools submenu.
const std::vector<ItemSpec> kHelpItemsAfterTools = {
    {"-"}, {"Check for Update...", "", PWKActionNames::CheckForUpdate}, {"-"}};

// An action that calls the window's operation of that name and answers nothing; arguments are ignored.
template <void (PenwickWindow::*operation)()>
platform::Variant withoutArguments(PenwickWindow& self, const platform::VariantArray&) {
    (self.*operation)();
    return platform::Variant();
}

// The minimum width equals the default width of 1024, so the window can only grow horizontally;
// height may shrink from 750 to 600.
platform::WindowOptions mainWindowOptions() {
    platform::WindowOptions options;
    options.title = PenwickWindow::kTitle;
    options.width = 1024;
    options.height = 750;
    options.minimumSize = {1024, 600};
    options.maximumSize = {32000, 32000};
    options.resizable = true;
    options.showsMenuBar = true;
    return options;
}

}  // namespace

// ---- PenwickMenuBar ----

void PenwickMenuBar::Event_Created() {
    // The order puts File before Edit in the bar, and buildMenuBar looks both up by the names
    // given here.
    FileMenu();
    EditMenu();
}

void PenwickMenuBar::FileMenu() {
    append(platform::MenuItem::create("&File", "FileMenu"));
    // The quit item is named "FileQuit" so buildMenuBar can lift it out and re-append it last.
    childNamed("FileMenu")
        ->append(platform::MenuItem::special(platform::MenuItem::Role::Quit, "&Quit", "FileQuit", "Cmd+Q"));
}

void PenwickMenuBar::EditMenu() {
    append(platform::MenuItem::create("&Edit", "EditMenu"));
    childNamed("EditMenu")
        ->append(platform::MenuItem::special(platform::MenuItem::Role::Preferences, "Preferences", "EditPreferences",
                                             "Cmd+,"));
}

// ---- PenwickWindow ----

PenwickWindow::PenwickWindow() : VL2HostWindow(mainWindowOptions()) {}

// The base call runs first, so platformWindow() exists when the handler is registered below.
void PenwickWindow::Event_Created() {
    VL2HostWindow::Event_Created();
    // A strong reference to itself keeps the object alive while its platform window is open;
    // Closing resets it.
    keptWhileOpen_ = selfAs<PenwickWindow>();
    std::weak_ptr<PenwickWindow> weak = keptWhileOpen_;
    // The handler holds only a weak pointer, so storing it on the platform window adds no second
    // owner of the window object.
    platformWindow()->addMenuHandler("EditPreferences", [weak] {
        auto window = weak.lock();
        // Once the window object is gone the lock fails and the handler returns false.
        return window && window->_EditPreferences_Action();
    });
}

std::shared_ptr<PenwickMenuBar> PenwickWindow::buildMenuBar() {
    auto bar = platform::make<PenwickMenuBar>();

    auto file = bar->childNamed("FileMenu");
    auto quit = file->childNamed("FileQuit");
    // Removes the child at index 0, which is the quit item captured just above, so Quit can be
    // re-appended at the end. The resulting File menu runs from New Account... through Import...,
    // the Export submenu, a separator, Print... and finally Quit.
    file->remove(0);
    appendItems(*file, kFileItemsBeforeExport);
    auto exportMenu = makeMenu("Export");
    file->append(exportMenu);
    appendItems(*exportMenu, kExportItems);
    appendItems(*file, kFileItemsAfterExport);
    file->append(quit);

    auto edit = bar->childNamed("EditMenu");
    auto preferences = edit->childNamed("EditPreferences");
    // The same move for Edit: Preferences is taken out first and put back after all of the edit
    // rows.
    edit->remove(0);
    appendItems(*edit, kEditItems);
    edit->append(preferences);

    auto view = makeMenu("View");
    appendItems(*view, kViewItems);
    bar->append(view);

    auto account = makeMenu("Account");
    appendItems(*account, kAccountItems);
    bar->append(account);

    auto help = makeMenu("Help");
    // About comes first in Help. The rest of Help is the named help rows, the Tools submenu, then
    // the update rows.
    help->append(platform::MenuItem::special(platform::MenuItem::Role::About, "About Penwick", "AboutPenwick"));
    appendItems(*help, kHelpItemsAfterAbout);
    auto tools = makeMenu("Tools");
    help->append(tools);
    appendItems(*tools, kToolsItems);
    appendItems(*help, kHelpItemsAfterTools);
    bar->append(help);
    return bar;
}

void PenwickWindow::Opening() {
    auto& desktop = platform::PlatformApplication::current();
    // The bar is only built when none is installed, so a later opening keeps the bar as it stands.
    if (!desktop.menuBar()) desktop.setMenuBar(buildMenuBar());
    desktop.setAutoQuit(true);
    // The posted call is named kSilentCheckMethod so it can be cancelled by name. It runs after
    // kSilentCheckDelayMs, that is 60000 ms or one minute.
    platform::MainLoop::postFor<PenwickWindow>(selfAs<PenwickWindow>(), kSilentCheckMethod, kSilentCheckDelayMs,
                                               [](PenwickWindow& window) { window.TriggerSilentCheckForUpdate(); });
}

bool PenwickWindow::Event_CancelClosing(bool appQuitting) {
    // If a root view refused, this returns before cancelling anything, so the pending check stays
    // scheduled and the controller is not told.
    if (VL2HostWindow::Event_CancelClosing(appQuitting)) return true;
    platform::MainLoop::cancelFor(this, kSilentCheckMethod);
    platform::require(windowController, "The main window has no window controller.")
        ->windowWillClose(selfAs<PenwickWindow>());
    return false;
}

void PenwickWindow::Closing() {
    // Drops the self-reference taken in Event_Created.
    keptWhileOpen_.reset();
    // Closing the main window ends the program: the about box must not keep it running.
    if (auto about = QXAboutBoxKit::QXAboutBoxWindow()) about->platformWindow()->close();
}

// ---- Actions ----

VL2Action PenwickWindow::findAction(const std::string& name) {
    // While a sheet or wait card is up, every action that reaches the window goes to its container instead: the
    // sheet's own actions were found before the window, everything else is disabled and only beeps.
    if (auto sheet = PWKPopoverContainerView::shownIn(*this)) return sheet->standInAction(name);
    // Built once on first call and shared by every PenwickWindow; bind attaches the table's entry
    // to this particular window.
    static const VL2ActionTable<PenwickWindow> actions{
        {PWKActionNames::ShowDataFolder,
         [](PenwickWindow& self, const platform::VariantArray&) {
             self.ShowDataFolder();
             return platform::Variant();
         }},
        {PWKActionNames::ShowCrashesFolder,
         [](PenwickWindow& self, const platform::VariantArray&) {
             self.ShowCrashesFolder();
             return platform::Variant();
         }},
        {PWKActionNames::CheckForUpdate,
         [](PenwickWindow& self, const platform::VariantArray&) {
             // A manual check cancels the pending silent one, so that one does not run later.
             platform::MainLoop::cancelFor(&self, kSilentCheckMethod);
             self.CheckForUpdateNow(/*silent=*/false);
             return platform::Variant();
         }},
        // ---- Verify Accounts and the developer actions ----
        {VL2ActionNames::ValidateMenuItem,
         [](PenwickWindow& self, const platform::VariantArray& args) {
             // The argument is the menu item being validated; the answer is whether its action
             // selector is enabled.
             return platform::Variant(self.validateMenuItem(PWKMenuItemArgument(args)->actionSelector));
         }},
        {PWKActionNames::VerifyAccounts, withoutArguments<&PenwickWindow::VerifyAccountsAsk>},
        {"DEBUG_IncreaseFontSize", withoutArguments<&PenwickWindow::DEBUG_IncreaseFontSize>},
        {"DEBUG_DecreaseFontSize", withoutArguments<&PenwickWindow::DEBUG_DecreaseFontSize>},
        {"DEBUG_RestoreFontSize", withoutArguments<&PenwickWindow::DEBUG_RestoreFontSize>},
        {"DEBUG_showDebugBox", withoutArguments<&PenwickWindow::DEBUG_showDebugBox>},
        {"DEBUG_CreateScreenshotAccount", withoutArguments<&PenwickWindow::DEBUG_CreateScreenshotAccount>},
        {"DEBUG_PerformStorageTests", withoutArguments<&PenwickWindow::DEBUG_PerformStorageTests>},
    };
    // Names missing from the table fall through to the base window.
    if (VL2Action action = actions.bind(*this, name)) return action;
    return VL2HostWindow::findAction(name);
}

// Three outcomes: a missing folder and a path that is not a folder each get their own message;
// only an existing folder is opened.
void PenwickWindow::ShowDataFolder() {
    std::filesystem::path folder = PWKApplicationState::defaultStorageFolder();
    if (!platform::files::exists(folder)) {
        showMessage(kNoDataFolderMessage);
    } else if (!platform::files::isFolder(folder)) {
        showMessage(kOddDataFolderMessage);
    } else {
        showFolder(folder.string());
    }
}

// The crash folder is passed straight on, without the existence checks that ShowDataFolder makes.
void PenwickWindow::ShowCrashesFolder() { showFolder(App().crashesFolder().string()); }

void PenwickWindow::showFolder(const std::string& folder) {
    // When no file manager opens, the folder is appended to the message, giving "No file manager
    // could be opened. The folder is " followed by the path.
    if (!platform::PlatformApplication::current().services().openFolder(folder)) {
        showMessage(std::string(kNoFileManagerMessage) + folder);
    }
}

// Only a manual check is refused for lack of network, and only when the version address is not
// loopback. A silent check, or one aimed at a loopback service, goes ahead.
void PenwickWindow::CheckForUpdateNow(bool silent) {
    auto& desktop = platform::PlatformApplication::current();
    // A version service on this computer (a tester's) needs no network.
    if (!silent && !desktop.services().isNetworkAvailable() &&
        !platform::HttpClient::isLoopbackAddress(CheckForUpdate::versionCheckAddress())) {
        showMessage(kNoNetworkMessage);
        return;
    }
    // Marks the bottom bar as checking; checkForUpdateDidFinish clears the mark.
    platform::require(windowController, "The main window has no window controller.")
        ->bottomBar->SetUpdateCheckingStatus(true);
    CheckForUpdate::DoCheckForUpdate(silent, selfAs<PenwickWindow>());
}

void PenwickWindow::checkForUpdateDidFinish(const CheckForUpdate::UpdateValues& values) {
    auto& bar = platform::require(windowController, "The main window has no window controller.")->bottomBar;
    bar->SetUpdateCheckingStatus(false);
    // An available update is shown and the method returns, so no message box appears.
    if (values.hasUpdate) {
        bar->ShowUpdateAvailable(values, nullptr);
        return;
    }
    // Hides any earlier update notice; only a manual check reports that nothing was found.
    bar->HideUpdate();
    if (!values.silentCheck) showMessage(kNoUpdateMessage);
}

// Returns true so the handler registered in Event_Created reports the item as handled.
bool PenwickWindow::_EditPreferences_Action() {
    platform::require(windowController, "The main window has no window controller.")->showPreferences();
    return true;
}

// ---- Responder chain ----

std::shared_ptr<VL2Responder> PenwickWindow::nextResponder() { return windowController; }

// The next responder is fixed to windowController, so any attempt to set one is refused by
// throwing.
void PenwickWindow::setNextResponder(const std::shared_ptr<VL2Responder>&) {
    throw platform::TypeMismatchException("The main window's next responder is always its window controller.");
}

void PenwickWindow::showMessage(const std::string& text) {
    // The message box is parented to this window's platform window.
    platform::PlatformApplication::current().dialogs().showMessageBox(text, platformWindow().get());
}
