/*
 * Gives the CSV kind its check and its conversion, in that order, through one session. The check
 * opens the file, builds the column mapping and stores the document and mapping on the session
 * only once the document reads. The conversion parses with that mapping, turns each record into an
 * ImportedTransaction of one account, and leaves the context write as a closure for the context's
 * own thread. That closure also carries each record's row number, so a running balance out of
 * range can be reported by row through BulkWriter::writeNamingRecords.
 */
#include "importing/convert/CSVConversion.h"

#include "domain/Entry.h"
#include "importing/ImportText.h"
#include "importing/convert/BulkWriter.h"
#include "platform/Exceptions.h"

namespace ImportSupport {

namespace {

// The run ends with nothing imported, the document's reason listed after the format's.
void failUnreadable(ImportSession& session, const std::string& reason) {
    // The format text comes first, and the document's reason is added only when it has one, so an
    // empty failure text adds no blank entry.
    session.fail(std::string(kUnexpectedFileFormat));
    if (!reason.empty()) session.errors.push_back(reason);
}

}  // namespace

ImportFormat CSVConversion::format() {
    return ImportFormats::forReader<FileFormatCSV::Account>(&CSVConversion::check, &CSVConversion::convert);
}

void CSVConversion::check(ImportSession& session) {
    auto document = std::make_shared<FileFormatCSV::Account>(session.file);
    // Reading the file happens here, so its failure is checked right after and before anything is
    // stored on the session.
    std::shared_ptr<FieldMappingSetup> mapping = document->createMapping(session.progressHook());
    if (!document->failure().empty()) {
        failUnreadable(session, document->failure());
        return;
    }
    session.appendErrors(&document->errors);
    // These are set only once the document read, so a failed check leaves no provider and no
    // mapping on the session.
    session.provider = document;
    session.fieldMapping = mapping;
}

void CSVConversion::convert(ImportSession& session, FileFormatCSV::Account& document) {
    // Throws when the check never stored a mapping, so the conversion never parses without one.
    const std::shared_ptr<FieldMappingSetup> mapping =
        platform::require(session.fieldMapping, "The CSV conversion has no column mapping.");
    if (!document.parse(*mapping, session.progressHook())) {
        // kNoTransactions separates "rows read, none usable" from an unreadable file: the former
        // lists the document's own errors in place of the format text.
        if (document.failure() == kNoTransactions) {
            // Rows were read but none could be taken: the document's listing says why.
            session.fail(document.failure());
            session.appendErrors(&document.errors);
            return;
        }
        failUnreadable(session, document.failure());
        return;
    }
    std::vector<ImportedAccount> accounts{accountFor(document.file.filename().string(), document.transactions,
                                                     platform::Date::now(), session.progressHook())};
    session.appendErrors(&document.errors);
    // Rows are taken in the order of document.transactions, so place i in the account's
    // transactions matches rows[i]; a third transaction read from row 4 is named "Row 4".
    std::vector<int64_t> rows;
    rows.reserve(document.transactions.size());
    for (const FileFormatCSV::Transaction& record : document.transactions) rows.push_back(record.row);
    // The values are moved into the closure, which runs later on the context's thread, so it needs
    // nothing from the document.
    session.setPendingWrite([accounts = std::move(accounts), rows = std::move(rows)](
                                const std::shared_ptr<OskeraStorage::ObjectContext>& context) {
        BulkWriter::writeNamingRecords(context, accounts, "Row", rows);
    });
}

ImportedAccount CSVConversion::accountFor(const std::string& title,
                                          const std::vector<FileFormatCSV::Transaction>& records,
                                          const platform::Date& now, const ProgressHook& progress) {
    ImportedAccount account;
    account.title = title;
    account.transactions.reserve(records.size());
    for (const FileFormatCSV::Transaction& record : records) {
        ImportedTransaction t;
        t.amount = record.amount;
        t.eventDate = record.eventDate;
        // A CSV record has no confirm date of its own, so it is confirmed on its event date.
        t.confirmDate = record.eventDate;
        t.description = record.description;
        t.dateCreated = now;
        t.dateModified = now;
        t.mode = Storage::modeForAmount(record.amount);
        // A check number of 0 stands for none; 1042 becomes the type "1042".
        if (record.checkNumber != 0) t.type = std::to_string(record.checkNumber);
        account.transactions.push_back(std::move(t));
        reportProgress(progress);
    }
    return account;
}

}  // namespace ImportSupport
