#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "domain/Version.h"
#include "importing/migration/Migrate.h"
#include "viewkit/views/VL2Application.h"

// The application object: one per process, made before the main loop starts (see Launch.h). It runs the
// start-up, from the desktop's opening event to the shown main window, in one chain of calls:
//   data folder "Penwick" in the user's data folder, made private with everything in it (folders 0700, files 0600,
//   also those made before, whatever the umask), the developer's alternate folder "debug-devuser" when
//   chosen, the version stamp (read only), the settings table "Settings.sqlite", the store
//   "Accounts/Accounts.sqlite" (held locked for the run), the storage controller and its phrase lists, the
//   migration of an older installation into a new store, the font-size and scroll-bar settings, and the main
//   window through its controller.
// It fills the domain's PWKApplicationState (App()): the settings table and the data folder; the crash-log folder
// is App().crashesFolder(). It supplies the theme, answers the desktop's document requests (no document is ever
// opened) and the About and Help menu items, and writes the crash log for an exception nothing caught.
//
// Failures: the start-up catches nothing but the ends it is designed to have. A "Version" in the data folder that is
// no readable file (a folder, a file the user may not read) is named in a message box ("\"/path/Version\" is not a
// readable version file. Penwick starts without it.") and the start goes on. A store that another copy of the
// program holds: "penwick: Penwick is already running." on standard error, the same text in a message box, and
// exit status 1. A store the coordinator cannot attach: the message "Couldn't add database." and exit status 1. Any
// other failure reaches the crash log (a store whose lock file cannot be made with the system's reason); a
// migration that fails unexpectedly first rolls back and removes the store file it created in this run. A migration
// the older installation's files refuse is no crash: its message is shown once and the start goes on with the
// empty store (importing/migration/Migrate.h); preferences it could not read are told of the same way while the
// accounts are carried over. After the crash
// dialog the program ends with status 1, whichever button was chosen. A log that cannot be written puts the
// record on standard error and the dialog still shows, saying so; any other failure inside the crash handler
// writes the record to standard error instead and ends the same way. A save the store refuses never gets here:
// the storage controller rolls it back, and its message is shown in a message box.
class PenwickApplication : public VL2Application {
public:
    // ---- Version data ----
    static constexpr int64_t kMajorVersion = 4;
    static constexpr int64_t kMinorVersion = 0;
    static constexpr int64_t kBugVersion = 1;
    static constexpr int64_t kNonReleaseVersion = 0;
    // 3: final release.
    static constexpr int64_t kStageCode = 3;
    static constexpr const char* kVersionText = "4.0.1";
    static constexpr const char* kLongVersionText = "Penwick 4.0.1";
    static constexpr const char* kCopyright = "Copyright \u00A9 2026 Quenlo Software. All rights reserved.";
    // The version the application object carries: Version::Current() while it lives.
    static constexpr Version kRunningVersion{kMajorVersion, kMinorVersion, kBugVersion, kNonReleaseVersion};

    // ---- Names and messages of the start-up ----
    static constexpr const char* kDebugFolderName = "debug-devuser";
    static constexpr const char* kVersionFileName = "Version";
    static constexpr const char* kStoreFolderName = "Accounts";
    static constexpr const char* kCouldNotAddDatabaseMessage = "Couldn't add database.";
    static constexpr const char* kCannotOpenFilesMessage = "Files cannot be opened, but can be imported.";
    // Said when the desktop has no web browser to open a Help page with; the page's address follows.
    static constexpr const char* kNoBrowserMessage = "No web browser could be opened. The page is at ";
    // Follows the stamp's path in quotes.
    static constexpr const char* kUnreadableVersionStampText =
        "is not a readable version file. Penwick starts without it.";
    // The message box of a "Version" in the data folder that is no readable file.
    static std::string unreadableVersionStampMessage(const std::filesystem::path& stampFile);
    static constexpr const char* kUseOverlayScrollbarsKey = "useOverlayScrollbars";
    // The exit status of a run that ends on a failure (store in use, no store, crash).
    static constexpr int kFailureExitStatus = 1;

    // The running application object; null before one was made.
    static std::shared_ptr<PenwickApplication> current();

    // Records kRunningVersion on App(), then the base's set-up, then the About and Help handlers bound by item
    // name on the desktop application.
    void Event_Created() override;

    // ---- Start-up ----
    // The second half of the start-up (settings, store, controller, migration, settings, main window).
    virtual void ResumeApplicationLaunch();
    // Windows never merge into tabs on Linux: nothing to switch.
    virtual void AppAutoTabbing(bool allow) {}
    // The stored adjustment 1 or 2 enlarges the theme's control fonts by 2 or 4 points; any other restores them.
    // The theme is refreshed either way.
    virtual void AdjustFontSize(int64_t adjustment);
    // The setting "useOverlayScrollbars" (default true). Setting it to the value the theme already has writes
    // nothing; otherwise the setting and the theme change and the theme is refreshed.
    bool UseOverlayScrollbars();
    void setUseOverlayScrollbars(bool value);

    // ---- About and Help ----
    virtual std::string PWKFeedbackLink() { return "https://www.quenlo.com/support"; }
    virtual std::string PWKHelpWebsiteLink() { return "http://help.quenlo.com/penwick"; }
    virtual std::string PWKWebsiteLink() { return "https://www.quenlo.com/penwick"; }
    bool _AboutPenwick_Action();
    bool _HelpFeedback_Action();
    bool _HelpGoWeb_Action();
    bool _HelpMain_Action();
    // Opens a Help item's page in the desktop's browser, or says in a message box, with the address, that none
    // could be opened.
    void openHelpPage(const std::string& address);

protected:
    // ---- The base's events ----
    VL2EventAnswer<std::shared_ptr<VL2Theme>> DefaultTheme() override;
    // The first half of the start-up; a failure goes to the crash log.
    void Opening() override;
    void NewDocument() override {}
    // Says kCannotOpenFilesMessage; the file is not read.
    void OpenDocument(const std::string& path) override;
    // Writes the crash record, shows the crash dialog and quits with status 1 (see the class comment).
    VL2EventAnswer<bool> UnhandledException(std::exception_ptr exception) override;

    // The migrator when a migration is due: the version-3 one, else the version-2 one, else none.
    virtual std::shared_ptr<Migrate::Migrator> chooseMigrator();

private:
    void startUp();
    // Ends the run after a failure the crash log could not take: the record (unless empty) on standard error,
    // status 1.
    void endOnStandardError(const std::vector<std::string>& record, const std::string& why);
    // The record on standard error, after a line saying why the crash log could not take it.
    static void writeRecordToStandardError(const std::vector<std::string>& record, const std::string& why);

    // True while the crash handler runs, so that a failure inside it does not enter it again.
    bool inCrashHandler_ = false;
};
