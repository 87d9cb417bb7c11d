/*
 * Turns a QIF file into one imported account. check parses the session's file and keeps the parsed
 * document as the session's provider, along with the reader's messages. convert takes that
 * document and builds the account through recordsOf. It then leaves a pending write that the bulk
 * writer runs against the storage context.
 */
#include "importing/convert/QIFImport.h"

#include <memory>
#include <utility>
#include <vector>

#include "domain/Entry.h"
#include "importing/convert/BulkWriter.h"
#include "platform/Files.h"

namespace ImportSupport::QIFImport {

ImportedAccount recordsOf(const FileFormatQIF::Document& document, const std::string& title, const platform::Date& now,
                          const std::function<void()>& betweenRows) {
    ImportedAccount account;
    account.title = title;
    account.transactions.reserve(document.transactions.size());
    for (const FileFormatQIF::Transaction& record : document.transactions) {
        ImportedTransaction& t = account.transactions.emplace_back();
        t.amount = record.amount;
        t.eventDate = record.eventDate;
        t.confirmDate = record.confirmDate;
        t.postedDate = record.postedDate;
        t.description = record.description;
        t.memo = record.memo;
        // now is taken once by the caller, so every transaction of one run carries the same
        // created and modified moment.
        t.dateCreated = now;
        t.dateModified = now;
        t.mode = Storage::modeForAmount(record.amount);
        t.type = record.type;
        if (betweenRows) betweenRows();
    }
    return account;
}

void check(ImportSession& session) {
    auto document = std::make_shared<FileFormatQIF::Document>(session.file);
    if (!document->parse(session.progressHook())) {
        if (document->failure() == FileFormatQIF::kNoTransactions) {
            // Records were read but none could be taken: the reader's listing says why.
            session.fail(document->failure());
            session.appendErrors(&document->errors);
            return;
        }
        // Any failure other than kNoTransactions is reported as an unexpected format, followed by
        // the reader's reason when it gave one.
        session.fail(std::string(kUnexpectedFileFormat));
        if (!document->failure().empty()) session.errors.push_back(document->failure());
        return;
    }
    // The messages are read before the move below, which leaves document empty.
    session.appendErrors(&document->errors);
    session.provider = std::move(document);
}

void convert(ImportSession& session, FileFormatQIF::Document& document) {
    std::vector<ImportedAccount> records{
        recordsOf(document, platform::files::name(session.file), platform::Date::now(), [&] { session.progress(); })};
    // lines[i] is the file line of the i-th transaction, because recordsOf makes one transaction
    // per document record in the same order; the writer uses it to name the record in its "Line N"
    // messages.
    std::vector<int64_t> lines;
    lines.reserve(document.transactions.size());
    for (const FileFormatQIF::Transaction& record : document.transactions) lines.push_back(record.line);
    // The lambda holds moved copies, so the write no longer depends on the document when the
    // session runs it.
    session.setPendingWrite([records = std::move(records), lines = std::move(lines)](
                                const std::shared_ptr<OskeraStorage::ObjectContext>& context) {
        BulkWriter::writeNamingRecords(context, records, "Line", lines);
    });
}

ImportFormat format() { return ImportFormats::forReader<FileFormatQIF::Document>(check, convert); }

}  // namespace ImportSupport::QIFImport
