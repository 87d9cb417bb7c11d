#pragma once

// A checkbook store in a temporary folder for the register's tests: the settings table and "Accounts.sqlite"
// opened as the start-up opens them, the storage controller over the one object context, and the worked
// example of the register (an account "Checking" with 100.00, a deposit of 50 "ATM" "Cash" on 1 March 2024 and
// a posted withdrawal of 20.25 "101" "Grocer" on 2 March 2024).

#include <memory>
#include <string>

#include "domain/App.h"
#include "domain/PWKStorageController.h"
#include "domain/Register.h"
#include "platform/Currency.h"
#include "platform/Date.h"
#include "tests/support/TempDir.h"

namespace registertest {

inline platform::Currency money(const char* text) { return *platform::Currency::parse(text); }

class RegisterStore {
public:
    RegisterStore() {
        App().openSettingsInFolder(folder.path());
        context = App().openStoreInFolder(folder.path());
        controller = platform::make<PWKStorageController>();
        controller->setObjectContext(context);
    }
    ~RegisterStore() {
        controller->setObjectContext(nullptr);
        App().setSettings(nullptr);
    }

    std::shared_ptr<Storage::Account> makeAccount(const std::string& title, const char* initialBalance) {
        auto account = std::dynamic_pointer_cast<Storage::Account>(
            context->insertNewObjectWithEntityName(Storage::Account::kEntityName));
        account->setTitle(title);
        account->setInitialBalance(money(initialBalance));
        account->setViewScope(Storage::Account::CurrentMonth);
        account->setStorageController(controller);
        Storage::UpdateAccount(account);
        return account;
    }

    // Entered as the editor enters it: confirmed now, optionally posted, linked into the chain. Not saved.
    std::shared_ptr<Storage::Transaction> enter(const std::shared_ptr<Storage::Account>& account,
                                                const platform::Date& date, const char* amount, const std::string& type,
                                                const std::string& description, bool posted = false) {
        auto transaction = std::dynamic_pointer_cast<Storage::Transaction>(
            context->insertNewObjectWithEntityName(Storage::Transaction::kEntityName));
        transaction->setAccount(account);
        transaction->setEventDate(date);
        transaction->setAmount(money(amount));
        transaction->setType(type);
        transaction->setDescription(description);
        transaction->setConfirmDate(date);
        if (posted) transaction->setPostedDate(date);
        Storage::UpdateTransaction(transaction);
        return transaction;
    }

    // The worked example, saved, with the view scope All.
    std::shared_ptr<Storage::Account> workedExample() {
        auto account = makeAccount("Checking", "100");
        account->setViewScope(Storage::Account::AllDates);
        cash = enter(account, platform::Date(2024, 3, 1), "50", "ATM", "Cash");
        grocer = enter(account, platform::Date(2024, 3, 2), "-20.25", "101", "Grocer", /*posted=*/true);
        context->save();
        return account;
    }

    testsupport::TempDir folder;
    std::shared_ptr<OskeraStorage::ObjectContext> context;
    std::shared_ptr<PWKStorageController> controller;
    std::shared_ptr<Storage::Transaction> cash;
    std::shared_ptr<Storage::Transaction> grocer;
};

}  // namespace registertest
