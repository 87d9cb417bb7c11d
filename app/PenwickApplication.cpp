#include "app/PenwickApplication.h"

#include <cstdio>
#include <optional>

#include "app/AboutBox.h"
#include "app/CrashLog.h"
#include "app/PWKWindowController.h"
#include "domain/App.h"
#include "domain/PWKStorageController.h"
#include "domain/PhraseList.h"
#include "domain/ServiceSettings.h"
#include "importing/legacy/v3/StorageController.h"
#include "persistence/StorageException.h"
#include "persistence/StoreCoordinator.h"
#include "platform/Date.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformDialogs.h"
#include "platform/ui/PlatformServices.h"
#include "remote/SEConnection.h"
#include "screens/PWKPictures.h"
#include "screens/remote/RemoteEntryScreens.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/theme/FlexibleTheme.h"

namespace {

platform::PlatformApplication& desktop() { return platform::PlatformApplication::current(); }

PWKCrashLog::VersionTexts versionTexts() {
    return {PenwickApplication::kVersionText, PenwickApplication::kRunningVersion.ToDotNotationString()};
}

// What the crash log and standard error may tell of an exception: its report without the service secrets. A
// settings table that cannot be read still leaves the built-in token hidden.
PWKCrashLog::ExceptionReport reportWithoutSecrets(const std::exception_ptr& exception) {
    std::vector<std::string> secrets{PWKServiceSettings::kDefaultSyncEntryToken};
    try {
        secrets = PWKServiceSettings(App().settings()).secrets();
        secrets.push_back(PWKServiceSettings::kDefaultSyncEntryToken);
    } catch (...) {}
    return PWKCrashLog::ExceptionReport::describe(exception).withoutSecrets(std::move(secrets));
}

// A migration failed in a run that created the store: nothing of it may stay behind.
void abandonNewStore(const std::shared_ptr<OskeraStorage::ObjectContext>& context,
                     const std::filesystem::path& storeFile) {
    context->rollback();
    if (context->coordinator) context->coordinator->removeDatabase();
    platform::files::remove(storeFile);
    platform::files::remove(storeFile.string() + "-journal");
    platform::files::remove(OskeraStorage::StoreCoordinator::lockFileFor(storeFile));
}

}  // namespace

std::shared_ptr<PenwickApplication> PenwickApplication::current() {
    return std::dynamic_pointer_cast<PenwickApplication>(Vorlen2Engine::VL2ApplicationObject());
}

void PenwickApplication::Event_Created() {
    App().setRunningVersion(kRunningVersion);
    VL2Application::Event_Created();
    if (!platform::PlatformApplication::hasCurrent()) return;
    std::weak_ptr<PenwickApplication> weak = selfAs<PenwickApplication>();
    auto bind = [&](const char* name, bool (PenwickApplication::*handler)()) {
        desktop().addMenuHandler(name, [weak, handler] {
            auto self = weak.lock();
            return self && ((*self).*handler)();
        });
    };
    bind("AboutPenwick", &PenwickApplication::_AboutPenwick_Action);
    bind("HelpFeedback", &PenwickApplication::_HelpFeedback_Action);
    bind("HelpGoWeb", &PenwickApplication::_HelpGoWeb_Action);
    bind("HelpMain", &PenwickApplication::_HelpMain_Action);
}

// ---- Start-up ----

void PenwickApplication::Opening() {
    try {
        startUp();
    } catch (...) {
        std::exception_ptr failure = std::current_exception();
        if (Event_UnhandledException(failure)) return;
        // The crash dialog was closed without an answer: the run ends all the same.
        auto report = reportWithoutSecrets(failure);
        std::fprintf(stderr, "penwick: the start-up failed: %s: %s\n", report.className.c_str(),
                     report.message.c_str());
        desktop().quit(kFailureExitStatus);
    }
}

void PenwickApplication::startUp() {
    AppAutoTabbing(false);
    RemoteEntryScreens::install();
    std::filesystem::path folder = PWKApplicationState::defaultStorageFolder();
    platform::files::createFolders(folder);
    // Made by an older version, by hand or under another umask: nothing in it stays open to other users.
    platform::files::makeFolderTreePrivate(folder);
    App().setStorageFolder(folder);
    if (platform::files::exists(folder / kDebugFolderName)) {
        platform::MessageDialogOptions options;
        options.title = "Use alternate storage folder?";
        options.message = "This will use your debug data storage folder.";
        options.action.caption = "Debug";
        options.cancel.caption = "Normal";
        options.cancel.visible = true;
        if (desktop().dialogs().showMessageDialog(options) == platform::DialogResult::Action) {
            App().setStorageFolder(folder / kDebugFolderName);
        }
    }
    // An older document that must be updated before it is read asks first.
    FileFormatV3::StorageController::setUpdateConfirmation([this] {
        platform::MessageDialogOptions options;
        options.message = FileFormatV3::StorageController::kUpdateMessage;
        options.explanation = FileFormatV3::StorageController::kUpdateExplanation;
        options.action.caption = FileFormatV3::StorageController::kUpdateAction;
        options.cancel.caption = FileFormatV3::StorageController::kUpdateCancel;
        options.cancel.visible = true;
        return desktop().dialogs().showMessageDialog(options) == platform::DialogResult::Action;
    });
    // Read for the migration to come; the result changes nothing here and the stamp is never written. A stamp that
    // cannot be read (a folder of that name, say) is told of, and the start goes on without it.
    const std::filesystem::path stampFile = App().storageFolder() / kVersionFileName;
    try {
        VersionFile stamp(stampFile);
        (void)stamp.IsCurrentVersion();
    } catch (const platform::IOException&) {
        desktop().dialogs().showMessageBox(unreadableVersionStampMessage(stampFile));
    }
    ResumeApplicationLaunch();
}

std::string PenwickApplication::unreadableVersionStampMessage(const std::filesystem::path& stampFile) {
    return "\"" + stampFile.string() + "\" " + kUnreadableVersionStampText;
}

void PenwickApplication::ResumeApplicationLaunch() {
    const std::filesystem::path& folder = App().storageFolder();
    App().openSettingsInFolder(folder);
    SEConnection::useServiceSettings(PWKServiceSettings(App().settings()));

    std::filesystem::path storeFolder = folder / kStoreFolderName;
    platform::files::createFolders(storeFolder);
    std::filesystem::path storeFile = storeFolder / PWKApplicationState::kStoreFileName;
    bool storeIsNew = !platform::files::exists(storeFile);
    std::shared_ptr<OskeraStorage::ObjectContext> context;
    try {
        context = App().contextOverStore(storeFile);
    } catch (const OskeraStorage::StoreInUseException&) {
        // Said on standard error for a terminal, and in a message box for a start from the desktop.
        std::fprintf(stderr, "penwick: %s\n", PWKApplicationState::kAlreadyRunningMessage);
        std::fflush(stderr);
        desktop().dialogs().showMessageBox(PWKApplicationState::kAlreadyRunningMessage);
        desktop().quit(kFailureExitStatus);
        return;
    }
    if (!context) {
        desktop().dialogs().showMessageBox(kCouldNotAddDatabaseMessage);
        desktop().quit(kFailureExitStatus);
        return;
    }

    auto storageController = platform::make<PWKStorageController>();
    storageController->setObjectContext(context);
    storageController->saveFailureReporter = [](const std::string& message) {
        desktop().dialogs().showMessageBox(message);
    };
    storageController->DescriptionFilter = platform::make<PhraseCollection>("Description", folder);

    if (Migrate::isMigrationDue(*App().settings(), storeIsNew, *storageController)) {
        if (auto migrator = chooseMigrator()) {
            migrator->context = Migrate::SetupContext{App().settings(), storageController};
            try {
                Migrate::runMigrator(*migrator, desktop().dialogs());
            } catch (...) {
                // The migrator rolled back and restored the settings it wrote; a store made in this run goes too,
                // so that the next start finds a new store and tries again.
                if (storeIsNew) abandonNewStore(context, storeFile);
                throw;
            }
        } else {
            Migrate::markMigrationFinished(*App().settings());
        }
    }

    // A remote-entry PIN kept in the settings file (seeded, migrated or written while no keyring answered) moves
    // into the keyring when one answers now.
    storageController->syncEntrySettings()->moveStoredPinIntoKeyring();

    if (int64_t adjustment = storageController->preferences()->FontSizeAdjustment(); adjustment != 0) {
        AdjustFontSize(adjustment);
    }
    if (!UseOverlayScrollbars()) {
        Theme->OverlayScrollbars = false;
        RefreshTheme();
    }

    auto windowController = platform::make<PWKWindowController>();
    windowController->storageController = storageController;
    windowController->presentWindow();
}

std::shared_ptr<Migrate::Migrator> PenwickApplication::chooseMigrator() {
    if (auto migrator = Migrate::version3Migrator()) return migrator;
    return Migrate::version2Migrator();
}

// ---- Theme ----

VL2EventAnswer<std::shared_ptr<VL2Theme>> PenwickApplication::DefaultTheme() {
    auto theme = platform::make<FlexibleTheme>();
    theme->PrimaryColor = platform::Color(0x1675BD);
    theme->DisabledPrimaryColor = platform::Color(0xBDBDBD);
    theme->DisabledSecondaryColor = platform::Color(0xD8D8D8);
    theme->BackgroundColor = platform::Color(0xFFFFFF);
    theme->CornerRadius = 9;
    theme->TableRowColor = theme->BackgroundColor;
    theme->TableRowAlternateColor = platform::Color(0xE9F0F5);
    return theme;
}

void PenwickApplication::AdjustFontSize(int64_t adjustment) {
    int64_t offset = adjustment == 1 ? 2 : adjustment == 2 ? 4 : 0;
    platform::require(Theme, "The application has no theme.")->OffsetFontSize(offset);
    RefreshTheme();
}

bool PenwickApplication::UseOverlayScrollbars() {
    return App().settings()->booleanValue(kUseOverlayScrollbarsKey, true);
}

void PenwickApplication::setUseOverlayScrollbars(bool value) {
    auto& theme = platform::require(Theme, "The application has no theme.");
    if (value == theme->OverlayScrollbars) return;
    App().settings()->setBooleanValue(kUseOverlayScrollbarsKey, value);
    theme->OverlayScrollbars = value;
    RefreshTheme();
}

// ---- Documents, About and Help ----

void PenwickApplication::OpenDocument(const std::string&) {
    desktop().dialogs().showMessageBox(kCannotOpenFilesMessage);
}

bool PenwickApplication::_AboutPenwick_Action() {
    QXAboutBoxKit::QXAboutShowStandardAbout(AppIconPicture(), "Penwick", kCopyright);
    return true;
}

void PenwickApplication::openHelpPage(const std::string& address) {
    if (!desktop().services().openUrl(address)) {
        desktop().dialogs().showMessageBox(std::string(kNoBrowserMessage) + address);
    }
}

bool PenwickApplication::_HelpFeedback_Action() {
    openHelpPage(PWKFeedbackLink());
    return true;
}

bool PenwickApplication::_HelpGoWeb_Action() {
    openHelpPage(PWKWebsiteLink());
    return true;
}

bool PenwickApplication::_HelpMain_Action() {
    openHelpPage(PWKHelpWebsiteLink());
    return true;
}

// ---- Crash log ----

VL2EventAnswer<bool> PenwickApplication::UnhandledException(std::exception_ptr exception) {
    platform::Date when = platform::Date::now();
    auto report = reportWithoutSecrets(exception);
    std::vector<std::string> record = PWKCrashLog::recordLines(report, versionTexts(), when);
    if (inCrashHandler_) {
        endOnStandardError(record, "a second failure arrived while the crash log was being written");
        return true;
    }
    inCrashHandler_ = true;
    // A log that cannot be written (a full disk, a folder that cannot be made) still leaves the user the dialog:
    // the record then goes to standard error, and the dialog says so.
    std::optional<std::filesystem::path> file;
    std::string explanation;
    try {
        file = PWKCrashLog::writeRecord(App().crashesFolder(), record, when);
        explanation = PWKCrashLog::dialogExplanation(platform::files::name(*file));
    } catch (const std::exception& e) {
        writeRecordToStandardError(record, e.what());
        explanation = PWKCrashLog::dialogExplanationWithoutLog(e.what());
    } catch (...) {
        writeRecordToStandardError(record, "unknown failure");
        explanation = PWKCrashLog::dialogExplanationWithoutLog("unknown failure");
    }
    try {
        platform::MessageDialogOptions options;
        options.icon = platform::DialogIcon::Stop;
        options.message = PWKCrashLog::dialogMessage(report);
        options.explanation = explanation;
        options.action.caption = "Contact Support";
        options.cancel.caption = "Quit";
        options.cancel.visible = true;
        platform::DialogResult answer = desktop().dialogs().showMessageDialog(options);
        inCrashHandler_ = false;
        if (answer == platform::DialogResult::Action) {
            if (file) desktop().services().openFolder(file->parent_path().string());
            desktop().services().openUrl(PWKFeedbackLink());
        } else if (answer != platform::DialogResult::Cancel) {
            return false;
        }
        desktop().quit(kFailureExitStatus);
        return true;
    } catch (const std::exception& e) {
        inCrashHandler_ = false;
        endOnStandardError(file ? record : std::vector<std::string>(), e.what());
    } catch (...) {
        inCrashHandler_ = false;
        endOnStandardError(file ? record : std::vector<std::string>(), "unknown failure");
    }
    return true;
}

void PenwickApplication::writeRecordToStandardError(const std::vector<std::string>& record, const std::string& why) {
    std::fprintf(stderr, "penwick: the crash log cannot be written (%s); the record follows.\n", why.c_str());
    for (const std::string& line : record) std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

void PenwickApplication::endOnStandardError(const std::vector<std::string>& record, const std::string& why) {
    // An empty record was written to standard error already, when the log could not be written.
    if (!record.empty()) writeRecordToStandardError(record, why);
    desktop().quit(kFailureExitStatus);
}
