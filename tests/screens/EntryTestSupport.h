#pragma once

// The entry sheets' fixture: the register's window (RegisterTest) over a real store file in a temporary folder,
// opened through the storage controller, with today pinned to Monday 14 December 2026, 9:30. Accounts are made
// and saved with short calls; a delegate that stands in for the register saves on finish, rolls back on cancel
// and dismisses the sheet, as the register does.

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "domain/Storage.h"
#include "persistence/ObjectContext.h"
#include "persistence/SQLiteObjectStoreCoordinator.h"
#include "platform/Date.h"
#include "platform/LocaleDates.h"
#include "platform/Sqlite.h"
#include "tests/screens/RegisterTestSupport.h"
#include "tests/support/TempDir.h"
#include "viewkit/controls/VL2DateField.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/VL2Theme.h"
#include "viewkit/theme/Vorlen2Theme.h"

namespace registertest {

using platform::Currency;
using platform::Date;
using AccountPtr = std::shared_ptr<Storage::Account>;
using TransactionPtr = std::shared_ptr<Storage::Transaction>;

inline Currency money(const char* text) { return *Currency::parse(text); }

class EntryTest : public RegisterTest {
protected:
    EntryTest() {
        coordinator = platform::make<OskeraStorage::SQLiteObjectStoreCoordinator>();
        coordinator->model = Storage::model();
        coordinator->addDatabase(platform::make<platform::Database>(dir.path() / "Accounts.sqlite"));
        context = platform::make<OskeraStorage::ObjectContext>();
        context->coordinator = coordinator;
        controller = platform::make<PWKStorageController>();
        controller->setObjectContext(context);
    }
    ~EntryTest() override {
        closeSheets();
        controller->setObjectContext(nullptr);
    }

    // A new object of the entity class T in the context.
    template <class T>
    std::shared_ptr<T> insert() {
        return std::dynamic_pointer_cast<T>(context->insertNewObjectWithEntityName(T::kEntityName));
    }

    // A saved account, as the storage controller hands it out.
    AccountPtr makeAccount(const std::string& title, const char* initialBalance = "0") {
        auto account = insert<Storage::Account>();
        account->setTitle(title);
        account->setInitialBalance(money(initialBalance));
        Storage::UpdateAccount(account);
        context->save();
        for (const auto& stored : controller->accounts()) {
            if (stored->title() == title) return stored;
        }
        return nullptr;
    }

    // A saved, confirmed transaction of the account.
    TransactionPtr enter(const AccountPtr& account, const Date& date, const char* amount,
                         const std::string& description = "", const std::string& type = "") {
        auto transaction = insert<Storage::Transaction>();
        transaction->setAccount(account);
        transaction->setEventDate(date);
        transaction->setAmount(money(amount));
        transaction->setDescription(description);
        transaction->setType(type);
        transaction->setConfirmDate(date);
        Storage::UpdateTransaction(transaction);
        context->save();
        return transaction;
    }

    // A new, unsaved transaction of the account, as the register makes one for the editor.
    TransactionPtr newTransaction(const AccountPtr& account) {
        auto transaction = insert<Storage::Transaction>();
        transaction->setAccount(account);
        return transaction;
    }

    std::vector<std::string> messages() { return desktop.headlessDialogs().messageBoxTexts(); }
    void type(const std::string& text) { headless->typeText(text); }
    void press(uint32_t keysym) { headless->pressKey(keysym); }

    platform::ScopedNow now{Date(2026, 12, 14, 9, 30, 0)};
    const Date today = Date(2026, 12, 14, 12, 0, 0);
    testsupport::TempDir dir;
    std::shared_ptr<OskeraStorage::SQLiteObjectStoreCoordinator> coordinator;
    std::shared_ptr<OskeraStorage::ObjectContext> context;
    std::shared_ptr<PWKStorageController> controller;
};

// Stands in for the register: counts the calls, saves on finish (after placing the transaction in its
// register), rolls back on cancel, and dismisses the sheet either way.
class RegisterStandIn {
public:
    RegisterStandIn(std::shared_ptr<VL2ViewController> screen, std::shared_ptr<OskeraStorage::ObjectContext> context)
        : screen_(std::move(screen)), context_(std::move(context)) {}

    int finished = 0;
    int cancelled = 0;

protected:
    void finish(const TransactionPtr& transaction) {
        ++finished;
        if (transaction) Storage::UpdateTransaction(transaction);
        if (context_->hasChanges()) context_->save();
        screen_->dismissModalViewController(/*animated=*/true);
    }
    void cancel() {
        ++cancelled;
        if (context_->hasChanges()) context_->rollback();
        screen_->dismissModalViewController(/*animated=*/true);
    }

private:
    std::shared_ptr<VL2ViewController> screen_;
    std::shared_ptr<OskeraStorage::ObjectContext> context_;
};

// The widest short date of the current locale in the font, found the long way: every day of two years (a leap
// year among them) and every month's 28th from 2000 to 2099 are measured (once per locale format and font).
inline int64_t widestShortDateWidth(const std::shared_ptr<VL2Font>& font) {
    static std::map<std::string, int64_t> known;
    const std::string key = platform::shortDateText(Date(2088, 11, 30)) + "|" + font->Name + "|" +
                            std::to_string(font->Size) + (font->Bold ? "|bold" : "");
    if (auto found = known.find(key); found != known.end()) return found->second;
    VL2Graphics g;
    g.setFont(font);
    int64_t widest = 0;
    auto measure = [&](const Date& date) { widest = std::max(widest, g.StringWidth(platform::shortDateText(date))); };
    for (Date date(2027, 1, 1, 12); date.year() < 2029; date.setDay(date.day() + 1)) measure(date);
    for (int year = 2000; year < 2100; ++year) {
        for (int month = 1; month <= 12; ++month) measure(Date(year, month, 28, 12));
    }
    return known[key] = widest;
}

// Expects the widest short date, drawn after the text field's left margin of 3, to end before the date field's
// calendar button, and the field to be no wider than that needs beyond its first width.
inline void expectEveryShortDateFits(VL2DateField& field, int64_t firstWidth) {
    const int64_t widest = widestShortDateWidth(Vorlen2Theme::CurrentTheme()->ControlFont);
    const int64_t textEnd = int64_t(field.TextField->Left()) + 3 + widest;
    EXPECT_LE(textEnd, int64_t(field.rightAccessoryView->Left()))
        << "\"" << platform::shortDateText(Date(2026, 12, 15)) << "\" reaches the calendar button";
    EXPECT_EQ(field.TextField->Left() + field.TextField->Width(), field.rightAccessoryView->Left() - 1)
        << "the text field keeps its place, one margin before the button";
    if (field.Width() > firstWidth) {
        EXPECT_LE(field.rightAccessoryView->Left() - textEnd, 5) << "widened more than needed";
    }
}

// In the pinned locale and in de_DE (when installed): opens a sheet (`open` answers its date field), expects every
// short date to fit the field, whose first width was firstWidth, and closes the sheet.
inline void expectEveryShortDateFitsInEachLocale(const std::function<std::shared_ptr<VL2DateField>()>& open,
                                                 int64_t firstWidth, const std::function<void()>& close) {
    for (const char* name : {"en_US.UTF-8", "de_DE.UTF-8"}) {
        SCOPED_TRACE(name);
        auto locale = platform::Locale::named(name);
        if (!locale) continue;  // de_DE may be missing; the pinned locale is always there
        platform::ScopedLocale scoped(locale);
        expectEveryShortDateFits(*open(), firstWidth);
        close();
    }
}

}  // namespace registertest
