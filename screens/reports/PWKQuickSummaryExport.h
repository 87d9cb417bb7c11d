#pragma once

// The quick report's export (PWKActionNames::ExportTabSeparated): the summary items as the screen lists them, written
// as tab-separated text through the register export's writer and field rule.
//
// The file is UTF-8 without a byte-order mark; every line, the last one too, ends in "\n". Line 1 is the header
// "Description", TAB, "Amount"; then one line per item in the list's order: the description (a TAB, CR or LF in it
// becomes a blank, so every record stays one line of two fields), TAB, the net amount with the pattern
// "#0.00;-#.##;#0.00" in the locale's decimal mark without grouping (1234.5 "1234.50", 0 "0.00", -0.25 "-.25", -12
// "-12"; what rounds to zero "0.00"). No items: the header alone.
//
// The proposed file name is the account's title with "/" made "-" and " Summary.txt".
//
// Failures: cancelling the save dialog does nothing. A file that cannot be created, written or closed brings the
// message box "Couldn't create file." and leaves no partial file behind.

#include <memory>
#include <string>
#include <vector>

class PWKQuickSummaryItem;

namespace PWKQuickSummaryExport {

constexpr const char* kHeaderLine = "Description\tAmount";
constexpr const char* kAmountPattern = "#0.00;-#.##;#0.00";

std::string proposedFileName(const std::string& accountTitle);
// The whole file: the header and one line per item, each ended by "\n".
std::string tabSeparatedText(const std::vector<std::shared_ptr<PWKQuickSummaryItem>>& items);
// Asks for the destination with the platform's save dialog (no file type filter) and writes the items there.
void exportTabSeparated(const std::vector<std::shared_ptr<PWKQuickSummaryItem>>& items,
                        const std::string& accountTitle);

}  // namespace PWKQuickSummaryExport
