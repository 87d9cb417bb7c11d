/*
 * Builds tab-separated text from the register's rows and writes it to a file the user picks.
 * exportTabSeparated asks for a path, builds the whole text with tabSeparatedText, and only then
 * writes it. tabSeparatedText calls transactionLine once per row, and transactionLine passes each
 * free text through fieldText. writeExportFile turns a platform::IOException into false, so the
 * caller can show the message box. No state is kept between calls.
 */
#include "screens/register/PWKRegisterExport.h"

#include <algorithm>

#include "domain/Register.h"
#include "domain/TransactionRows.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/LocaleDates.h"
#include "platform/NumberFormat.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformDialogs.h"

namespace PWKRegisterExport {

namespace {

constexpr const char* kAmountPattern = "#0.00";
constexpr char kFieldSeparator = '\t';
constexpr char kLineEnd = '\n';

}  // namespace

// Only "/" is changed, so "Cash/Bank" gives "Cash-Bank.txt"; every other character is kept, and an
// empty title gives ".txt".
std::string proposedFileName(const std::string& accountTitle) {
    std::string name = accountTitle;
    std::replace(name.begin(), name.end(), '/', '-');
    return name + ".txt";
}

// Replaces in a copy, character by character, so the length never changes: "a\tb\r\n" becomes "a b
// ".
std::string fieldText(std::string_view text) {
    std::string field(text);
    for (char& c : field) {
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    }
    return field;
}

std::string transactionLine(const std::shared_ptr<Storage::Transaction>& transaction) {
    platform::require(transaction, "No transaction was given to export.");
    const platform::Currency amount = transaction->amount();
    const std::string formatted = platform::formatNumber(amount, kAmountPattern);
    // The sign picks the column, and the amount is formatted once with its minus: -20.25 goes
    // under Debit as "-20.25", while zero is not negative and goes under Credit as "0.00".
    const bool debit = amount.isNegative();
    const auto date = transaction->eventDate();
    // The field order follows kHeaderLine (type under "Code", posted under "Marked"); the date and
    // the amounts do not pass through fieldText.
    const std::string fields[] = {
        date ? platform::shortDateText(*date) : std::string(),
        fieldText(transaction->type()),
        fieldText(transaction->description()),
        debit ? formatted : std::string(),
        debit ? std::string() : formatted,
        Storage::isPosted(transaction) ? "1" : "0",
        fieldText(transaction->memo()),
    };
    std::string line = fields[0];
    // A TAB goes before each field after the first, so seven fields give six separators and no
    // trailing TAB.
    for (size_t i = 1; i < std::size(fields); ++i) line += kFieldSeparator + fields[i];
    return line;
}

std::string tabSeparatedText(const PWKTransactionRows& rows) {
    std::string text = std::string(kHeaderLine) + kLineEnd;
    for (size_t row = 0; row < rows.size(); ++row) {
        // A null transaction makes transactionLine's require raise, so the text is never finished
        // and nothing is written.
        text += transactionLine(rows.at(int64_t(row)));
        text += kLineEnd;
    }
    return text;
}

bool writeExportFile(const std::filesystem::path& path, std::string_view text) {
    // Only platform::IOException is turned into false; any other exception propagates to the
    // caller.
    try {
        platform::files::writeWholeFile(path, text);
        return true;
    } catch (const platform::IOException&) {
        return false;
    }
}

void exportTabSeparated(const PWKTransactionRows& rows, const std::string& accountTitle) {
    auto& dialogs = platform::PlatformApplication::current().dialogs();
    platform::FileDialogOptions options;
    options.suggestedName = proposedFileName(accountTitle);
    const auto path = dialogs.chooseFileToSave(options);
    // A cancelled dialog gives no path: no file is written and no message is shown.
    if (!path) return;
    // The whole text is built before the file is touched, so a row that raises leaves no file at
    // all.
    if (!writeExportFile(*path, tabSeparatedText(rows))) {
        dialogs.showMessageBox(kCouldNotCreateMessage);
    }
}

}  // namespace PWKRegisterExport
