#pragma once

#include "importing/assistant/ImportSession.h"
#include "importing/convert/ImportedRecords.h"
#include "importing/version2/Account.h"
#include "platform/Date.h"

// The check and the conversion of the program's own version-1 and version-2 documents (importing/version2/): one
// document becomes one new account with its transactions and schedules, and the schedules already due on the day of
// the import are posted into the new register.
//
// Rules:
// - the check opens the session's file with the version-2 reader and leaves the reader in provider; a document the
//   reader refuses fails the run (ImportSession::fail: "Nothing was imported.", kUnexpectedFileFormat) and lists the
//   reader's own reason, as the other kinds do; it opens nothing.
//   What the reader left out of a document it did read (rows or schedules by line) is listed by the check, once:
//   the conversion lists nothing of the reader's again;
// - the conversion makes ImportedRecords on the worker and leaves them to the bulk writer as the session's pending
//   write: the account titled with the reader's nickname, opening on the current month with every transaction
//   shown, stamped with the moment of the import, its due schedules posted (ImportedAccount's stampDates and
//   postDueSchedules). Every kept row is one transaction and every schedule record one schedule (deleted ones and
//   ones without a next run date too); the row's category and split data and the record's category, reconciled
//   mark, initial date and deletion mark are not carried over;
// - a row: its amount with its sign (mode deposit above 0, else withdrawal, 0 too), its day as event date, the same
//   day as confirm date when it is confirmed and as posted date when it is marked posted, its description, memo and
//   type text; every row and schedule of one run carries the one moment taken before the first row as its created
//   and modified date;
// - a schedule: its next run date itself (not moved back by the advance days), event type dated, posted never set,
//   its count, interval and unit, a unit that is none of days, weeks, months or years read as months, its
//   nickname as title. A schedule whose step does not move its date (no interval) is posted once and ends (the
//   domain's posting rule);
// - nothing of the document's password is ever listed (the reader keeps it out of its messages).
// Failures: none of their own; the reader reports a bad document in texts, and a stop (ImportStopped) or any failure
// of the write reaches the session, which imports nothing then.
namespace ImportSupport {

class Version2Import {
public:
    // Runs on the file-check thread.
    static void check(ImportSession& session);
    // Runs on the conversion thread (or the migration's): leaves the records as the session's pending write.
    static void convert(ImportSession& session, FileFormatV2::Account& reader);

    // The records of an opened document; `now` is the moment of the run (created and modified dates of every row).
    // progress, when given, is called after each row and each schedule.
    static ImportedAccount recordsOf(const FileFormatV2::Account& reader, const platform::Date& now,
                                     const ProgressHook& progress = {});
};

}  // namespace ImportSupport
