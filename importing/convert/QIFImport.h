#pragma once

#include <functional>
#include <string>

#include "importing/assistant/ImportFormats.h"
#include "importing/assistant/ImportSession.h"
#include "importing/convert/ImportedRecords.h"
#include "importing/qif/QIFDocument.h"
#include "platform/Date.h"

// The check and the conversion of a QIF file (the reader: importing/qif/QIFDocument.h).
//
// Rules:
// - the check reads the session's file with the QIF reader and, when it reads, leaves the document in provider and
//   the reader's messages in errors, in order and once (the conversion adds none). It adds no text of its own;
// - the conversion makes one new account titled with the file's name, extension included (two imports of a file give
//   two accounts of that title), viewScope 4 and viewFilter 0, no opening balance, no schedules. Each accepted record
//   becomes one transaction in file order: its signed amount, a deposit (mode 1) above zero else a withdrawal (2),
//   its event date, confirmed on it, posted on it only when the record had a "C" line, its description, memo and
//   type, and the moment the conversion started as dateCreated and dateModified (one value for the run). The
//   register order, positions and running balances come from the bulk writer, so the file's order of days does not
//   matter. A file of header lines only makes an empty account;
// - the conversion never touches the context: it leaves the account as the session's pending write.
// Failures: a file the reader cannot read fails the run: "Nothing was imported.", "Unexpected file format." and the
// reader's reason ("The file could not be read.", "The file is not text.", "The file ends inside a record.",
// "No QIF record could be read."); no reader is kept. A file whose records were all left out (no date or amount,
// only sections that hold no transactions) fails the run the same way with "Nothing was imported.", the reader's
// kNoTransactions and its listing, and no account is made. A running balance that leaves the range of amounts fails
// the write: "Nothing was imported." and "Line N: The running balance after this record is beyond the range of
// amounts.", N the first line of the record that took it there (BulkWriter.h). Everything else (a stop, an
// exception) is the session's rule (runWork).
namespace ImportSupport::QIFImport {

// The one account of the document, titled `title`, its transactions stamped with `now`; betweenRows is called after
// each transaction (the worker's yield point).
ImportedAccount recordsOf(const FileFormatQIF::Document& document, const std::string& title, const platform::Date& now,
                          const std::function<void()>& betweenRows = {});

void check(ImportSession& session);
void convert(ImportSession& session, FileFormatQIF::Document& document);

// The registry's entry for FileKind::QIF.
ImportFormat format();

}  // namespace ImportSupport::QIFImport
