// penwick_store_tool: a test-only tool that writes and reads Penwick's files for smoke tests of the real program.
// It opens the store with the program's own code (App().contextOverStore over the storage model, the storage
// controller on its context, the register's chain operations), so penwick opens what it seeds; the program writes
// no version stamp and runs no migration for a store that exists, so there is nothing more to prepare.
//
//   penwick_store_tool seed STORE_FILE SEED_FILE
//       Adds the seed file's accounts, transactions, transfers and schedules to the store, creating the file (and its
//       missing folders, private) when there is none. The program's store is
//       "$XDG_DATA_HOME/Penwick/Accounts/Accounts.sqlite". Everything is saved at once at the end, or nothing.
//   penwick_store_tool dump [--balances] STORE_FILE
//       Prints the store, one line per item in the seed file's field syntax: for each account in title order, its
//       line, its transactions in chain order, then its schedules in the order they were made. --balances adds
//       to each transaction line the running balance and the position the store holds for it (see below).
//   penwick_store_tool settings DATA_FOLDER KEY VALUE
//       Sets KEY in DATA_FOLDER/Settings.sqlite (the program's data folder, "$XDG_DATA_HOME/Penwick"; created as
//       the program creates it). VALUE is stored as an integer when it is one, "true"/"false" as a Boolean,
//       "account:TITLE" as the ID of that account in DATA_FOLDER/Accounts/Accounts.sqlite (for
//       "last_account_id_selected"), anything else as text.
//
// Neither seed nor dump works while penwick has the store open (the store is locked; status 1).
// Exit status: 0 done, 1 a file could not be opened or written, 2 a usage or seed file error (nothing saved).
//
// The seed (and dump) syntax: one record per line, fields separated by "|", taken as written (no blanks trimmed).
// In a field "\|", "\\", "\t", "\n" and "\r" stand for "|", "\", TAB, LF and CR. Empty lines and lines starting
// with "#" are skipped. After the fixed fields come options NAME=VALUE in any order. DATE is YYYY-MM-DD, "today",
// or "today+N" / "today-N" (days); AMOUNT is a decimal with "." ("-20.25"); "-" stands for no date where allowed.
//
//   account|TITLE|INITIAL_BALANCE
//       options: scope=all|none|day|week|month|year (default month, as a new account),
//       filter=all|reconciled|outstanding (default all)
//   transaction|ACCOUNT|DATE|TYPE|DESCRIPTION|AMOUNT
//       as the editor enters it: confirmed on its date unless confirmed=DATE or confirmed=-;
//       options: posted=DATE, confirmed=DATE|-, void=DATE, memo=TEXT
//   transfer|FROM_ACCOUNT|TO_ACCOUNT|DATE|TYPE|AMOUNT
//       the two linked sides the transfer sheet makes: -AMOUNT "Transfer to TO" in FROM and AMOUNT "Transfer from
//       FROM" in TO; options as for a transaction (both sides)
//   schedule|ACCOUNT|DATE|TYPE|DESCRIPTION|AMOUNT
//       DATE may be "-"; options: title=TEXT (default the description), memo=TEXT, transfer=ACCOUNT (mode transfer),
//       mode=0|deposit|withdrawal|transfer (default deposit for an amount of 0 or more, else withdrawal),
//       every=N:days|weeks|months|years (default 0:days, no repeat), count=N (default -1, without limit, with every=;
//       0 without), kind=dated|soon|someday, advance=N, autoconfirm=yes|no, posted=yes|no, enabled=yes|no (yes)
//
// Dump lines (amounts "#0.00" with ".", dates YYYY-MM-DD, "-" for none):
//   account|TITLE|CURRENT_BALANCE|ID
//   transaction|ACCOUNT|DATE|TYPE|DESCRIPTION|AMOUNT|POSTED|CONFIRMED|MEMO|TRANSFER_PEER_ACCOUNT|VOID
//       with --balances followed by |balance=BALANCE|order=SORT_ORDER (not seed syntax: seed refuses them)
//   schedule|ACCOUNT|DATE|TYPE|DESCRIPTION|AMOUNT|title=..|mode=..|transfer=..|every=N:unit|count=N|kind=..|
//       advance=N|autoconfirm=..|posted=..|enabled=..|memo=..   (one line)
//
// Example:
//   account|Checking|100
//   transaction|Checking|2024-03-01|ATM|Cash|50
//   transaction|Checking|2024-03-02|101|Grocer|-20.25|posted=2024-03-02|memo=weekly
//   account|Savings|0|scope=all
//   transfer|Checking|Savings|2024-03-03||25
//   schedule|Checking|2024-04-01||Rent|-500|every=1:months

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "domain/App.h"
#include "domain/Entry.h"
#include "domain/PWKStorageController.h"
#include "domain/Register.h"
#include "domain/StorageEntities.h"
#include "persistence/StoreCoordinator.h"
#include "platform/Currency.h"
#include "platform/Date.h"
#include "platform/Files.h"
#include "platform/NumberFormat.h"

namespace {

using Storage::Account;
using Storage::ScheduledTransaction;
using Storage::Transaction;
namespace fs = std::filesystem;

constexpr int kUsageError = 2;
constexpr int kFileError = 1;
constexpr const char* kStoreFolderName = "Accounts";  // the program's store folder in its data folder
constexpr const char* kNoValue = "-";

// A mistake in the command line or the seed file; the tool ends with kUsageError.
struct SeedError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ---- the line syntax ----

std::vector<std::string> splitFields(std::string_view line) {
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '|') {
            fields.emplace_back();
        } else if (c == '\\' && i + 1 < line.size()) {
            const char next = line[++i];
            fields.back() += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '|':
                out += "\\|";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string joined(const std::vector<std::string>& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) line += (i ? "|" : "") + fields[i];
    return line;
}

// One seed record: its fixed fields and its options.
struct Record {
    std::vector<std::string> fields;
    std::map<std::string, std::string> options;

    std::optional<std::string> option(const std::string& name) const {
        auto found = options.find(name);
        return found == options.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
};

Record parseRecord(std::string_view line, size_t fixedFields, const std::vector<std::string>& optionNames) {
    Record record;
    auto fields = splitFields(line);
    if (fields.size() < fixedFields) {
        throw SeedError(fields[0] + " needs " + std::to_string(fixedFields - 1) + " fields");
    }
    record.fields.assign(fields.begin(), fields.begin() + long(fixedFields));
    for (size_t i = fixedFields; i < fields.size(); ++i) {
        const size_t equals = fields[i].find('=');
        const std::string name = fields[i].substr(0, equals);
        if (equals == std::string::npos ||
            std::find(optionNames.begin(), optionNames.end(), name) == optionNames.end()) {
            throw SeedError("unknown option '" + fields[i] + "'");
        }
        record.options[name] = fields[i].substr(equals + 1);
    }
    return record;
}

platform::Date parseDate(const std::string& text) {
    if (text.rfind("today", 0) == 0) {
        const std::string offset = text.substr(5);
        if (offset.empty()) return platform::Date::now().noon();
        char* end = nullptr;
        const long days = std::strtol(offset.c_str(), &end, 10);
        if ((offset[0] == '+' || offset[0] == '-') && *end == '\0')
            return platform::Date::now().noon().addingDays(days);
    } else if (auto date = platform::Date::fromSQL(text); date && text.size() == 10) {
        return date->noon();
    }
    throw SeedError("not a date: '" + text + "'");
}

std::optional<platform::Date> parseOptionalDate(const std::string& text) {
    if (text == kNoValue) return std::nullopt;
    return parseDate(text);
}

platform::Currency parseAmount(const std::string& text) {
    if (auto amount = platform::Currency::parse(text)) return *amount;
    throw SeedError("not an amount: '" + text + "'");
}

std::optional<int64_t> integerIn(const std::string& text) {
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0') return std::nullopt;
    return value;
}

int64_t parseInteger(const std::string& text) {
    if (auto value = integerIn(text)) return *value;
    throw SeedError("not a whole number: '" + text + "'");
}

bool parseYesNo(const std::string& text) {
    if (text == "yes") return true;
    if (text == "no") return false;
    throw SeedError("not yes or no: '" + text + "'");
}

// A name of a table of (name, code) pairs, both ways.
using NameTable = std::vector<std::pair<std::string, int64_t>>;
const NameTable kScopes = {{"all", Account::AllDates},       {"none", Account::NoDates},
                           {"day", Account::CurrentDay},     {"week", Account::CurrentWeek},
                           {"month", Account::CurrentMonth}, {"year", Account::CurrentYear}};
const NameTable kFilters = {{"all", Account::ReconciledAndOutstanding},
                            {"reconciled", Account::ReconciledOnly},
                            {"outstanding", Account::OutstandingOnly}};
const NameTable kModes = {{"0", 0},
                          {"deposit", Transaction::Deposit},
                          {"withdrawal", Transaction::Withdrawal},
                          {"transfer", Transaction::Transfer}};
const NameTable kUnits = {{"days", ScheduledTransaction::Days},
                          {"weeks", ScheduledTransaction::Weeks},
                          {"months", ScheduledTransaction::Months},
                          {"years", ScheduledTransaction::Years}};
const NameTable kKinds = {{"dated", ScheduledTransaction::Dated},
                          {"soon", ScheduledTransaction::Soon},
                          {"someday", ScheduledTransaction::Someday}};

int64_t codeOf(const NameTable& table, const std::string& name) {
    for (const auto& [text, code] : table) {
        if (text == name) return code;
    }
    throw SeedError("unknown value '" + name + "'");
}

std::string nameOf(const NameTable& table, int64_t code) {
    for (const auto& [text, value] : table) {
        if (value == code) return text;
    }
    return std::to_string(code);
}

std::string amountText(platform::Currency amount) {
    return platform::formatNumber(amount, "#0.00", platform::NumberMarks::fixed());
}

std::string dateText(const std::optional<platform::Date>& date) { return date ? date->sqlDate() : kNoValue; }

std::string yesNo(bool value) { return value ? "yes" : "no"; }

// ---- the store ----

// The store opened as the program opens it, with the storage controller on its context; the store is let go (its
// lock released) at the end.
class Store {
public:
    explicit Store(const fs::path& file) {
        platform::files::createFolders(file.parent_path());
        context = App().contextOverStore(file);
        if (!context) throw platform::IOException("The store " + file.string() + " cannot be opened.");
        controller = platform::make<PWKStorageController>();
        controller->setObjectContext(context);
    }
    ~Store() {
        controller->setObjectContext(nullptr);
        context->rollback();
        if (context->coordinator) context->coordinator->removeDatabase();
    }

    std::shared_ptr<OskeraStorage::ObjectContext> context;
    std::shared_ptr<PWKStorageController> controller;
};

template <class T>
std::shared_ptr<T> insert(Store& store) {
    return std::dynamic_pointer_cast<T>(store.context->insertNewObjectWithEntityName(T::kEntityName));
}

// ---- seed ----

class Seeder {
public:
    explicit Seeder(Store& store) : store_(store) {
        for (const auto& account : store.controller->accounts()) accounts_[account->title()] = account;
    }

    void add(std::string_view line) {
        const std::string kind = splitFields(line)[0];
        if (kind == "account") return addAccount(parseRecord(line, 3, {"scope", "filter"}));
        if (kind == "transaction") {
            const Record record = parseRecord(line, 6, {"posted", "confirmed", "void", "memo"});
            const auto& f = record.fields;
            return enter(account(f[1]), record, f[2], f[3], f[4], parseAmount(f[5]));
        }
        if (kind == "transfer") return addTransfer(parseRecord(line, 6, {"posted", "confirmed", "void", "memo"}));
        if (kind == "schedule") {
            return addSchedule(parseRecord(line, 6,
                                           {"title", "memo", "transfer", "mode", "every", "count", "kind", "advance",
                                            "autoconfirm", "posted", "enabled"}));
        }
        throw SeedError("unknown record '" + kind + "'");
    }

private:
    std::shared_ptr<Account> account(const std::string& title) {
        auto found = accounts_.find(title);
        if (found == accounts_.end()) throw SeedError("no account '" + title + "'");
        return found->second;
    }

    void addAccount(const Record& record) {
        const std::string& title = record.fields[1];
        if (accounts_.count(title)) throw SeedError("the account '" + title + "' exists already");
        auto account = insert<Account>(store_);
        account->setTitle(title);
        account->setInitialBalance(parseAmount(record.fields[2]));
        account->setViewScope(codeOf(kScopes, record.option("scope").value_or("month")));
        account->setViewFilter(codeOf(kFilters, record.option("filter").value_or("all")));
        account->setStorageController(store_.controller);
        Storage::UpdateAccount(account);
        accounts_[title] = account;
    }

    // The values of a transaction as the editor enters it.
    static Storage::TransactionValues valuesOf(const Record& record, const std::string& date, const std::string& type) {
        const platform::Date eventDate = parseDate(date);
        Storage::TransactionValues values{
            .eventDate = eventDate,
            .confirmDate = parseOptionalDate(record.option("confirmed").value_or(eventDate.sqlDate())),
            .memo = record.option("memo").value_or(""),
            .type = type};
        if (auto posted = record.option("posted")) values.postedDate = parseDate(*posted);
        if (auto voided = record.option("void")) values.voidDate = parseDate(*voided);
        return values;
    }

    void enter(const std::shared_ptr<Account>& account, const Record& record, const std::string& date,
               const std::string& type, const std::string& description, platform::Currency amount) {
        Storage::TransactionValues values = valuesOf(record, date, type);
        values.description = description;
        values.amount = amount;
        Storage::enterTransaction(account, values);
    }

    void addTransfer(const Record& record) {
        const auto& f = record.fields;
        Storage::TransferEntry transfer;
        transfer.from = account(f[1]);
        transfer.to = account(f[2]);
        if (transfer.from == transfer.to) throw SeedError("a transfer needs two accounts");
        transfer.amount = parseAmount(f[5]);
        transfer.shared = valuesOf(record, f[3], f[4]);
        Storage::enterTransfer(transfer);
    }

    void addSchedule(const Record& record) {
        const auto& f = record.fields;
        auto schedule = insert<ScheduledTransaction>(store_);
        schedule->setAccount(account(f[1]));
        schedule->setEventDate(parseOptionalDate(f[2]));
        schedule->setType(f[3]);
        schedule->setDescription(f[4]);
        const platform::Currency amount = parseAmount(f[5]);
        schedule->setAmount(amount);
        schedule->setTitle(record.option("title").value_or(f[4]));
        schedule->setMemo(record.option("memo").value_or(""));
        int64_t mode = amount.isNegative() ? Transaction::Withdrawal : Transaction::Deposit;
        if (auto other = record.option("transfer")) {
            schedule->setTransferAccount(account(*other));
            mode = Transaction::Transfer;
        }
        if (auto named = record.option("mode")) mode = codeOf(kModes, *named);
        schedule->setMode(mode);
        int64_t count = 0;
        if (auto every = record.option("every")) {
            const size_t colon = every->find(':');
            if (colon == std::string::npos) throw SeedError("every= needs N:unit, not '" + *every + "'");
            schedule->setRepeatInterval(parseInteger(every->substr(0, colon)));
            schedule->setRepeatType(codeOf(kUnits, every->substr(colon + 1)));
            count = -1;
        }
        if (auto given = record.option("count")) count = parseInteger(*given);
        schedule->setRepeatCount(count);
        schedule->setEventType(codeOf(kKinds, record.option("kind").value_or("dated")));
        schedule->setAdvanceRun(parseInteger(record.option("advance").value_or("0")));
        schedule->setAutoConfirm(parseYesNo(record.option("autoconfirm").value_or("no")));
        schedule->setPosted(parseYesNo(record.option("posted").value_or("no")));
        schedule->setEnabled(parseYesNo(record.option("enabled").value_or("yes")));
        Storage::UpdateScheduledTransaction(schedule);
    }

    Store& store_;
    std::map<std::string, std::shared_ptr<Account>> accounts_;
};

int seed(const fs::path& storeFile, const fs::path& seedFile) {
    const std::string records = platform::files::readText(seedFile);
    Store store(storeFile);
    Seeder seeder(store);
    size_t number = 0;
    for (const std::string& line : platform::files::splitLines(records)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        try {
            seeder.add(line);
        } catch (const SeedError& e) {
            throw SeedError(seedFile.string() + ":" + std::to_string(number) + ": " + e.what());
        }
    }
    store.context->save();
    return 0;
}

// ---- dump ----

std::string transactionLine(const std::shared_ptr<Transaction>& transaction) {
    auto peer = Storage::transferredTransaction(transaction);
    auto peerAccount = peer ? peer->account() : nullptr;
    return joined({"transaction", escaped(transaction->account()->title()), dateText(transaction->eventDate()),
                   escaped(transaction->type()), escaped(transaction->description()), amountText(transaction->amount()),
                   dateText(transaction->postedDate()), dateText(transaction->confirmDate()),
                   escaped(transaction->memo()), peerAccount ? escaped(peerAccount->title()) : kNoValue,
                   dateText(transaction->voidDate())});
}

std::string scheduleLine(const std::shared_ptr<ScheduledTransaction>& schedule) {
    auto other = schedule->transferAccount();
    const std::string every = std::to_string(schedule->repeatInterval()) + ":" + nameOf(kUnits, schedule->repeatType());
    return joined({"schedule", escaped(schedule->account()->title()), dateText(schedule->eventDate()),
                   escaped(schedule->type()), escaped(schedule->description()), amountText(schedule->amount()),
                   "title=" + escaped(schedule->title()), "mode=" + nameOf(kModes, schedule->mode()),
                   "transfer=" + (other ? escaped(other->title()) : kNoValue), "every=" + every,
                   "count=" + std::to_string(schedule->repeatCount()), "kind=" + nameOf(kKinds, schedule->eventType()),
                   "advance=" + std::to_string(schedule->advanceRun()), "autoconfirm=" + yesNo(schedule->autoConfirm()),
                   "posted=" + yesNo(schedule->posted()), "enabled=" + yesNo(schedule->enabled()),
                   "memo=" + escaped(schedule->memo())});
}

int dump(const fs::path& storeFile, bool withBalances) {
    if (!platform::files::isFile(storeFile))
        throw platform::IOException("There is no store " + storeFile.string() + ".");
    Store store(storeFile);
    for (const auto& account : store.controller->accounts()) {
        const auto balance = store.controller->accountBalance(account, PWKStorageController::Current);
        std::printf("%s\n", joined({"account", escaped(account->title()), amountText(balance),
                                    std::to_string(account->objectID())})
                                .c_str());
        // The chain, from the first transaction along the links; at most as many steps as the account has rows.
        const size_t count = account->transactions().size();
        size_t steps = 0;
        for (auto t = account->firstTransaction(); t && steps < count; t = t->nextTransaction(), ++steps) {
            std::string line = transactionLine(t);
            if (withBalances) {
                line = joined({line, "balance=" + amountText(t->balance()), "order=" + std::to_string(t->sortOrder())});
            }
            std::printf("%s\n", line.c_str());
        }
        auto schedules = account->scheduledTransactions();
        std::sort(schedules.begin(), schedules.end(),
                  [](const auto& a, const auto& b) { return a->objectID() < b->objectID(); });
        for (const auto& schedule : schedules) std::printf("%s\n", scheduleLine(schedule).c_str());
    }
    return 0;
}

// ---- settings ----

int settings(const fs::path& dataFolder, const std::string& key, const std::string& value) {
    platform::files::createFolders(dataFolder);
    App().openSettingsInFolder(dataFolder);
    auto table = App().settings();
    constexpr std::string_view kAccountPrefix = "account:";
    if (value.rfind(kAccountPrefix, 0) == 0) {
        const std::string title = value.substr(kAccountPrefix.size());
        Store store(dataFolder / kStoreFolderName / PWKApplicationState::kStoreFileName);
        int64_t id = -1;
        for (const auto& account : store.controller->accounts()) {
            if (account->title() == title) id = account->objectID();
        }
        if (id < 0) throw SeedError("no account '" + title + "'");
        table->setIntegerValue(key, id);
    } else if (value == "true" || value == "false") {
        table->setBooleanValue(key, value == "true");
    } else if (auto number = integerIn(value)) {
        table->setIntegerValue(key, *number);
    } else {
        table->setStringValue(key, value);
    }
    return 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: penwick_store_tool seed STORE_FILE SEED_FILE\n"
                 "       penwick_store_tool dump [--balances] STORE_FILE\n"
                 "       penwick_store_tool settings DATA_FOLDER KEY VALUE\n"
                 "(the syntax is described at the top of tests/smoke/StoreTool.cpp)\n");
    return kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 3 && args[0] == "seed") return seed(args[1], args[2]);
        if (args.size() == 2 && args[0] == "dump") return dump(args[1], /*withBalances=*/false);
        if (args.size() == 3 && args[0] == "dump" && args[1] == "--balances")
            return dump(args[2], /*withBalances=*/true);
        if (args.size() == 4 && args[0] == "settings") return settings(args[1], args[2], args[3]);
        return usage();
    } catch (const SeedError& e) {
        std::fprintf(stderr, "penwick_store_tool: %s\n", e.what());
        return kUsageError;
    } catch (const platform::RuntimeException& e) {
        std::fprintf(stderr, "penwick_store_tool: %s\n", e.message().c_str());
        return kFileError;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "penwick_store_tool: %s\n", e.what());
        return kFileError;
    }
}
