#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/PWKWindowController.h"
#include "app/PenwickApplication.h"
#include "app/PenwickWindow.h"
#include "domain/App.h"
#include "domain/Register.h"
#include "domain/StorageEntities.h"
#include "platform/headless/Headless.h"
#include "platform/ui/Menus.h"
#include "screens/register/PWKAccountViewController.h"
#include "tests/support/TempDir.h"

namespace apptest {

// The application class with the migrator a test gives it.
class TestApplication : public PenwickApplication {
public:
    std::shared_ptr<Migrate::Migrator> migrator;
    int migratorRequests = 0;

    using PenwickApplication::OpenDocument;

protected:
    std::shared_ptr<Migrate::Migrator> chooseMigrator() override {
        ++migratorRequests;
        return migrator;
    }
};

// A fresh user data folder ($XDG_DATA_HOME) and headless desktop per test; start() runs the program's start-up
// as the desktop's opening event does. The windows still open at the end are closed, which lets the store go.
class AppTest : public testing::Test {
protected:
    AppTest() {
        if (const char* old = std::getenv("XDG_DATA_HOME")) oldDataHome_ = old;
        setenv("XDG_DATA_HOME", userData.path().c_str(), 1);
        App().setSettings(nullptr);
        App().setStorageFolder({});
        application = platform::make<TestApplication>();
    }
    ~AppTest() override {
        for (const auto& window : desktop.windows()) window->finishClose();
        App().setSettings(nullptr);
        if (oldDataHome_) setenv("XDG_DATA_HOME", oldDataHome_->c_str(), 1);
    }

    void start() { application->Event_Opening(); }

    std::filesystem::path dataFolder() const { return userData.path() / "Penwick"; }
    std::filesystem::path storeFile() const { return dataFolder() / "Accounts" / "Accounts.sqlite"; }
    std::filesystem::path crashFolder() const { return dataFolder() / "Crash Logs"; }

    // The main window, when one is open.
    std::shared_ptr<PenwickWindow> mainWindow() const {
        auto window = desktop.frontWindow();
        return window ? std::dynamic_pointer_cast<PenwickWindow>(window->eventSink()) : nullptr;
    }
    std::shared_ptr<platform::HeadlessWindow> headlessWindow() const {
        return std::dynamic_pointer_cast<platform::HeadlessWindow>(desktop.frontWindow());
    }
    // The menu bar item of that text in the top-level menu of that text.
    std::shared_ptr<platform::MenuItem> item(const std::string& menu, const std::string& text) {
        for (const auto& top : desktop.menuBar()->children()) {
            if (platform::menuDisplayText(top->text()) != menu) continue;
            for (const auto& child : top->children())
                if (platform::menuDisplayText(child->text()) == text) return child;
        }
        return nullptr;
    }

    // The texts of the enabled items after validation, depth first.
    std::vector<std::string> enabledItems() {
        desktop.validateMenus();
        std::vector<std::string> enabled;
        std::vector<std::shared_ptr<platform::MenuItem>> stack(desktop.menuBar()->children().rbegin(),
                                                               desktop.menuBar()->children().rend());
        while (!stack.empty()) {
            auto next = stack.back();
            stack.pop_back();
            if (next->isMenu()) {
                stack.insert(stack.end(), next->children().rbegin(), next->children().rend());
            } else if (next->isEnabled()) {
                enabled.push_back(platform::menuDisplayText(next->text()));
            }
        }
        return enabled;
    }
    // A new account of that title, saved in the main window's store, with its register put into the content area.
    std::shared_ptr<PWKAccountViewController> showNewRegister(const std::string& title) {
        auto storage = mainWindow()->windowController->storageController;
        auto context = storage->objectContext();
        auto account = std::dynamic_pointer_cast<Storage::Account>(
            context->insertNewObjectWithEntityName(Storage::Account::kEntityName));
        account->setTitle(title);
        account->setStorageController(storage);
        Storage::UpdateAccount(account);
        context->save();
        auto screen = platform::make<PWKAccountViewController>(account);
        mainWindow()->windowController->presentContentController(screen);
        return screen;
    }
    platform::HeadlessDialogs& dialogs() { return desktop.headlessDialogs(); }
    platform::HeadlessServices& services() { return desktop.headlessServices(); }

    // The names of the files in the crash-log folder.
    std::vector<std::string> crashLogs() const {
        std::vector<std::string> names;
        if (!std::filesystem::exists(crashFolder())) return names;
        for (const auto& entry : std::filesystem::directory_iterator(crashFolder()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    testsupport::TempDir userData;
    platform::HeadlessApplication desktop;
    std::shared_ptr<TestApplication> application;

private:
    std::optional<std::string> oldDataHome_;
};

}  // namespace apptest
