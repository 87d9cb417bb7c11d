/*
 * Moves the register's print options between the settings table, the account and a PWKPrintOptions
 * record, and turns rows into report items. loadOptions and storeOptions work on the same six keys
 * in their text forms. The report title is the only value kept on the account rather than in the
 * settings table. reportItems copies each row's transaction into a plain item for the printed
 * report.
 */
#include "screens/register/PWKRegisterPrint.h"

#include "domain/Register.h"
#include "domain/TransactionRows.h"
#include "persistence/VL2PropertyTable.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"
#include "platform/Threads.h"

namespace PWKRegisterPrint {

std::shared_ptr<PWKPrintOptions> loadOptions(const std::shared_ptr<VL2PropertyTable>& settings,
                                             const std::shared_ptr<Storage::Account>& account) {
    // Both checks raise on null before anything is read, so a bad call creates no record.
    platform::require(settings, "There is no settings table to read the print options from.");
    platform::require(account, "There is no account to print.");
    auto options = std::make_shared<PWKPrintOptions>();
    options->title = account->reportTitle();
    // The trim only decides whether the title counts as blank: "  Q1 " is kept with its spaces,
    // while "   " on an account titled "Cash" gives "Cash Report".
    if (platform::text::trim(options->title).empty()) options->title = account->title() + " Report";
    // Each default is used only when its key is missing: the balance column and alternate rows
    // default to true, the memo to false.
    options->showBalance = settings->booleanValue(BalanceColumnKey, true);
    options->alternateRowColor = settings->booleanValue(AlternateRowColorKey, true);
    options->memoVisible = settings->booleanValue(MemoKey, false);
    // The default range text is the one getRangeTypeAsString gives for VisibleRecords; reading the
    // text is left to the record.
    options->setRangeTypeWithString(
        settings->stringValue(RangeTypeKey, PWKPrintOptions::getRangeTypeAsString(PWKPrintOptions::VisibleRecords)));
    // A date that was never stored reads as the empty text.
    options->setToWithString(settings->stringValue(RangeToKey, ""));
    options->setFromWithString(settings->stringValue(RangeFromKey, ""));
    return options;
}

void storeOptions(const PWKPrintOptions& options, const std::shared_ptr<VL2PropertyTable>& settings,
                  const std::shared_ptr<Storage::Account>& account) {
    platform::require(settings, "There is no settings table to store the print options in.");
    platform::require(account, "There is no account to store the report title in.");
    // Writes the same six keys loadOptions reads, each in the record's text form.
    settings->setBooleanValue(BalanceColumnKey, options.showBalance);
    settings->setBooleanValue(AlternateRowColorKey, options.alternateRowColor);
    settings->setBooleanValue(MemoKey, options.memoVisible);
    settings->setStringValue(RangeTypeKey, options.getRangeTypeAsString());
    settings->setStringValue(RangeFromKey, options.getFromDateAsString());
    settings->setStringValue(RangeToKey, options.getToDateAsString());
    // The title is written as it is, even when empty, and the next load then offers the default
    // again.
    account->setReportTitle(options.title);
}

std::vector<PWKRegisterReportItem> reportItems(const PWKTransactionRows& rows) {
    std::vector<PWKRegisterReportItem> items;
    // Reserves space for every row; rows that are skipped leave the vector shorter.
    items.reserve(rows.size());
    for (size_t row = 0; row < rows.size(); ++row) {
        // Yields once per row, before the row is read.
        platform::yieldToOthers();
        auto transaction = rows.at(int64_t(row));
        // A row whose transaction is gone is skipped here rather than raising.
        if (!transaction) continue;
        items.push_back({.eventDate = transaction->eventDate(),
                         .type = transaction->type(),
                         .description = transaction->description(),
                         .memo = transaction->memo(),
                         .amount = transaction->amount(),
                         .balance = transaction->balance(),
                         .sortOrder = transaction->sortOrder(),
                         .counted = Storage::affectsBalance(transaction),
                         .posted = Storage::isPosted(transaction)});
    }
    return items;
}

}  // namespace PWKRegisterPrint
