#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "importing/ImportText.h"
#include "importing/version2/CStringList.h"
#include "importing/version2/ScheduledTransaction.h"
#include "importing/version2/Transaction.h"
#include "platform/Object.h"

// The reader of a version-1 or version-2 document: one account in a text file, read once and whole into memory,
// never written. The file:
//
//   line 1       "versiononepasswordblocker" (the marker)
//   tagged line  character 1, a four-character tag, the value (which may hold tabs):
//                "VERS" version stamp, "KEYV" key=value ("nickname" names the account), "SIGN" the signature
//                "penwickData", "PASS" a password, "DLST"/"TLST" tab-separated description and type lists,
//                "SCHD" one schedule's tag markup, "CLST" ignored; any other tag is kept whole as extra data
//   row          a line without the leading character 1 holding a tab: one transaction (see Transaction.h)
//   other lines  read as tagged lines, as if character 1 stood in front (a plain "SIGNpenwickData" signs)
//
// Line ends are CR, LF or CR LF in any mix, each one line end. The marker line is skipped wherever it stands.
// Tags, the marker, keys and the signature compare without regard to letter case. Every header line takes effect
// before any row is read, wherever it stands, and a later "KEYV", "VERS", "PASS", "DLST" or "TLST" overrides an
// earlier one.
//
// Failures. Open answers false and appends one message to `errors` when the document cannot be read as one: no file
// ("File reference nil"), a file that cannot be read (ImportSupport::kFileNotReadable) or that is not text
// (kFileNotText: control characters other than TAB, CR, LF and the tag character 1), no line at all ("No data
// rows"), a first line other than the marker ("Unsupported version"), no signature ("Missing signature"; the rows
// are then not read). It never raises for a bad document; only ImportSupport::ImportStopped from the progress hook
// leaves it. Bytes that are not UTF-8 read as Windows-1252; a UTF-8 byte-order mark is dropped.
//
// What a successful Open leaves out is said, never dropped silently: a row that is not well-formed and a schedule
// with an amount or a next run date in no form the record reads are left out and listed in `errors` by line
// ("Line 7: Amount in unexpected format: 1,5"), and Open still answers true. The parts of a split (rows with a
// nonzero split ID and no split-parent mark) are left out without a word: their parent row carries the amount.
//
// The password ("PASS") is kept only to be handed back by GetPassword: no message, exception or list holds it.
namespace FileFormatV2 {

class Account : public platform::Object {
public:
    // The key of the account's name in the key/value store.
    static constexpr std::string_view kNicknameKey = "nickname";
    // The title of an account whose document has no nickname and no file name.
    static constexpr std::string_view kUntitledAccount = "Untitled Account";

    Account() = default;

    // Reads and parses the document (see the header). True when it was recognised and its rows were read. A
    // second Open adds to what the reader holds and numbers its rows on.
    bool Open(const std::filesystem::path& file, const ImportSupport::ProgressHook& progress = {});
    // The same on a document already in memory (bytes as a file holds them); the account has no file.
    bool OpenBytes(std::string_view bytes, const ImportSupport::ProgressHook& progress = {});

    // The signature was found.
    bool isValid() const { return signatureFound_; }
    // The messages of failed Opens and of what a successful one left out, in order.
    std::vector<std::string> errors;

    // The "nickname" value; else the file's display name; else "Untitled Account".
    std::string getAccountNickname() const;
    void setAccountNickname(std::string_view name) { SetValue(kNicknameKey, name); }
    std::string GetPassword() const { return mPassword; }
    void SetPassword(std::string_view password);
    bool passwordChanged() const { return mPasswordChanged; }
    // The version code as a dotted version: "0150" is 1.5, "0152" 1.5.2, no version 0.0.
    std::string GetVersionString() const;
    const std::string& versionCode() const { return mVersion; }

    // The kept rows in file order, numbered 1, 2, 3 ...
    const std::vector<Transaction>& transactions() const { return mList; }
    // The kept schedules in file order.
    const std::vector<std::shared_ptr<ScheduledTransaction>>& scheduledTransactions() const { return mScheduledList; }

    // The key/value store; keys compare without regard to letter case.
    std::string GetValue(std::string_view key, std::string_view defaultValue = {}) const;
    void SetValue(std::string_view key, std::string_view value);
    bool keyValuePairsChanged() const { return mKeyValuePairsChanged; }

    // The "DLST" or "TLST" list; null for any other name or when the document had none.
    std::shared_ptr<CStringList> GetStringList(std::string_view name) const;
    // The tagged lines of unknown tags, each whole with its leading character 1.
    const std::vector<std::string>& extraData() const { return mExtraData; }
    void AddExtraData(std::string_view text);

    // Reads one row's fields and keeps it when it is valid and no split part, numbered by GetNextRefNum; the kept
    // row (valid until the next row is added), or null.
    const Transaction* GetNewTransactionWithData(const std::vector<std::string_view>& fields);
    int64_t GetNextRefNum() { return mNextRefNum++; }
    // The last kept row with that split ID, or null.
    const Transaction* findTransactionForSplit(int64_t splitID) const;

    const std::filesystem::path& file() const { return mFile; }

private:
    bool read(std::string_view bytes, const ImportSupport::ProgressHook& progress);
    void ParseExtraData(std::string_view line, size_t lineNumber);
    void ParseKeyValue(std::string_view text);
    void ParseStringList(std::string_view name, std::string_view data);
    void ParseScheduledTransaction(std::string_view markup, size_t lineNumber);

    std::filesystem::path mFile;
    std::shared_ptr<CStringList> mDescriptionList;
    std::shared_ptr<CStringList> mTransIDList;
    std::vector<std::string> mExtraData;
    std::vector<std::string> mKey;
    std::vector<std::string> mValue;
    // Entry of mKey by the key case-folded (keys compare without regard to letter case), so that a document of
    // many keys is not read in time that grows with their square.
    std::unordered_map<std::string, size_t> keyIndex_;
    bool mKeyValuePairsChanged = false;
    std::vector<Transaction> mList;
    int64_t mNextRefNum = 1;
    std::string mPassword;
    bool mPasswordChanged = false;
    std::vector<std::shared_ptr<ScheduledTransaction>> mScheduledList;
    std::string mVersion;
    bool signatureFound_ = false;
    // Schedules a header line left out, by line number, until the document is known to be one.
    std::vector<std::pair<size_t, std::string>> pendingMessages_;
};

}  // namespace FileFormatV2
