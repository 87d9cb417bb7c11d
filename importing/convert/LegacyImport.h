#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "importing/ImportText.h"
#include "importing/assistant/ImportFormats.h"
#include "importing/assistant/ImportSession.h"
#include "importing/convert/BulkWriter.h"
#include "importing/convert/ImportedRecords.h"
#include "importing/legacy/common/DocumentException.h"
#include "platform/Date.h"

namespace FileFormatV3 {
class StorageController;
}
namespace FileFormatV33 {
class StorageController;
}

// The check and the conversion of the program's own SQLite documents of versions 3 and 3.3 (".pwkd", both read
// through their store controllers in importing/legacy/): every account of the document becomes a new account with
// its transactions and schedules, and transfers between the document's rows are linked again after all accounts.
//
// Rules:
// - the check asks the version-3 controller to classify the file (read-only, nothing is created or changed): a
//   version-3 document leaves that controller in provider; a version-3.3 document is handed to the version-3.3 check
//   (through the registry), whose controller becomes the provider; anything else lists one text,
//   "Cannot verify version: error N" with the controller's code, and opens nothing;
// - the conversion reads the accounts by label, each account's schedules and then its transactions through the
//   controller, all on the controller's one connection per list, and leaves ImportedRecords as the session's pending
//   write (BulkWriter): accounts opening on the current month with every transaction shown, stamped with the moment
//   of the import, their due schedules posted; transactions keep their own stamps; a transaction without an event
//   date gets the day of the import and "A missing date was reset to today." (once a transaction); a row's schedule
//   link is kept only to a schedule of the same account; transfers are paired after all accounts by the old row ids,
//   a deposit half naming its other half as source, any other as destination; a half whose other half is missing,
//   or names itself, stays a transfer without links;
// - schedules: event type 0, 10, 20 read as dated, soon, someday (anything else dated), repeat types outside
//   days, weeks, months and years as months, a transfer schedule as a plain one of its own account;
// - the imports' error rule: a date or an amount stored in no form the records read (not NULL, not empty) is
//   imported empty and listed by table and row id ("The document "x.pwkd": table "trans_entry", row 7: Date in
//   unexpected format: soon."); a document that cannot be read (a table or column missing, damaged pages, a row
//   that cannot be loaded) raises LegacyDocument::DocumentException, and the session imports nothing and lists
//   "Nothing was imported." and that text; so does a running balance that leaves the range of amounts, named by the
//   row that took it there ("The document "x.pwkd": table "trans_entry", row 7: The running balance after this row
//   is beyond the range of amounts.", or the schedule row whose posting did);
// - the first-start migration runs the version-3 controller's version check itself (importing/migration/V3Migrator.h)
//   and converts without the registry's check and without a worker: it fills a session (file, provider as
//   std::shared_ptr<FileFormatV3::StorageController>, objectContext) and calls
//   ProcessThread::processFileFormatV3 on a thread object it never starts, which runs convertV3 and writes the
//   records into the context at once, unsaved (session.failed() and errors tell what went wrong).
// Failures: see the error rule; nothing of a document's password, digest or remote-entry PIN is ever listed.
namespace ImportSupport {

class LegacyImport {
public:
    static constexpr const char* kCannotVerifyVersion = "Cannot verify version: error ";
    static constexpr const char* kMissingDateReset = "A missing date was reset to today.";

    // What a document holds, as the bulk writer takes it, and the texts the reading listed, in order.
    struct Records {
        std::vector<ImportedAccount> accounts;
        std::vector<ImportedTransfer> transfers;
        std::vector<std::string> messages;
        // The document's row ids of each account's transactions and schedules, in the accounts' order and theirs.
        struct RowIds {
            std::vector<int64_t> transactions;
            std::vector<int64_t> schedules;
        };
        std::vector<RowIds> rowIds;
    };

    // The failure to list for a running balance out of range: the document's row that took it there.
    static LegacyDocument::DocumentException balanceBeyondRange(const std::string& documentName,
                                                                const Records::RowIds& rows,
                                                                const BalanceBeyondRange& beyond);

    // The checks, on the file-check thread.
    static void checkV3(ImportSession& session);
    static void checkV33(ImportSession& session);

    // The conversions (the conversion thread's, or the migration's on its own thread): leave the records as the
    // session's pending write and their texts, then the controller's errors, in the session's errors.
    static void convertV3(ImportSession& session, FileFormatV3::StorageController& controller);
    static void convertV33(ImportSession& session, FileFormatV33::StorageController& controller);

    // The records of an opened document; `now` is the moment of the run (the day a transaction without an event
    // date gets). progress, when given, is called after each schedule, each transaction and each account.
    static Records recordsOf(FileFormatV3::StorageController& controller, const platform::Date& now,
                             const ProgressHook& progress = {});
    static Records recordsOf(FileFormatV33::StorageController& controller, const platform::Date& now,
                             const ProgressHook& progress = {});

    // The registry's entries of the two kinds.
    static ImportFormat formatV3();
    static ImportFormat formatV33();
};

}  // namespace ImportSupport
