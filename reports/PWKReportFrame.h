#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Currency.h"
#include "platform/Dictionary.h"
#include "reports/KRVDocument.h"

namespace platform {
class PlatformDialogs;
class PrintService;
class PrinterSetup;
}  // namespace platform

// The report printing frame: the steps every printed report shares, and the report styles.
//
// Rules:
// - an empty list shows "Nothing to print." and ends there: no print dialog, no job;
// - the print dialog comes next, for a new printer set-up with default settings; a cancelled dialog ends the print
//   quietly, before anything of the document is built; then a report's own refusal, if it has one, is shown in a
//   message box and ends the print with nothing drawn, so the job prints nothing;
// - the report is built afresh after the dialog: one KRVDocument with margins of 0.75 inch on every side, the title,
//   the subtitle (when the report has one), the figure lines ("label: " and the formatted amount, at the right
//   margin) and the column header row as running header blocks repeated on every page, then one KRVTable of the
//   report's rows flowed over as many pages as they need;
// - the header lines print line ends as blanks; a title that wraps to more than kTitleLines lines is cut there with
//   an ellipsis, so that however long it is the figures and rows still find room on the page;
// - column widths: the report's fixed columns in its order, then its flexible column gets what is left of the content
//   width (0 when the fixed columns take it all); the header row's cells get the same widths as the table's;
// - every page is drawn at the set-up's page offsets, with a next page between two pages; a report that places no
//   row has no page, draws nothing, and so prints nothing (no blank sheet).
// Failures: nothing here is caught. A failure while the document is built or drawn ends the print, releases what it
// made (dropping the job, which prints what was drawn so far, if anything) and reaches the caller. Main thread only;
// the row and page loops yield to the cooperative threads once per pass; nothing outlives one print.

// The style dictionaries of a report's rows, in the form KRVTable::AddRowData takes.
struct PWKReportRowStyles {
    std::shared_ptr<platform::Dictionary> plainRowStyle;
    std::shared_ptr<platform::Dictionary> shadedRowStyle;
    std::shared_ptr<platform::Dictionary> plainSmallRowStyle;
    std::shared_ptr<platform::Dictionary> shadedSmallRowStyle;

    // New dictionaries: Helvetica at 10 (the small ones at 8) on white or on light grey (EEEEEE).
    static PWKReportRowStyles make();
};

// The styles of the running header blocks.
namespace PWKReportStyles {
enum class Block { Title, Subtitle, Figure, HeaderRow };
// Stores the block style into the object's own attributes.
void apply(KRVObject& object, Block block);

// The background of the shaded rows.
inline constexpr uint32_t kShadedRowColor = 0xEEEEEE;
}  // namespace PWKReportStyles

// One figure line above the table: "Total Deposits: " and an amount.
struct PWKReportFigure {
    std::string label;
    platform::Currency amount;
};

// A column whose width the report fixes, in inches.
struct PWKReportColumnWidth {
    int64_t column = 0;
    double width = 0;
};

// What one printed report gives the frame. The frame asks in the order of its steps, once each, after the print
// dialog was confirmed: title, subtitle, figures, columnTitles, addRows, fixedColumns, flexibleColumn, alignColumns.
class PWKPrintedReport {
public:
    virtual ~PWKPrintedReport() = default;

    // True when the report's list holds nothing: the frame then prints nothing.
    virtual bool isEmpty() const = 0;
    // A message that ends the print once the print dialog was confirmed, before anything is built or drawn (so the
    // job prints nothing); nothing lets the print go on.
    virtual std::optional<std::string> refusal() { return std::nullopt; }
    virtual std::string title() = 0;
    // The second header line; nothing when the report prints none.
    virtual std::optional<std::string> subtitle() = 0;
    // The figure lines in their order.
    virtual std::vector<PWKReportFigure> figures() = 0;
    virtual std::vector<std::string> columnTitles() = 0;
    // Adds the rows with KRVTable::AddRowData and one of the styles per row, yielding once per item.
    virtual void addRows(KRVTable& table, const PWKReportRowStyles& styles) = 0;
    // The fixed widths, set in this order before the flexible column takes the rest.
    virtual std::vector<PWKReportColumnWidth> fixedColumns() = 0;
    virtual int64_t flexibleColumn() = 0;
    // Column alignments of the table and of the header row's cells, once the widths are set; none by default.
    virtual void alignColumns(KRVTable& table, KRVTableRow& headerRow) {}
};

namespace PWKReportFrame {

inline constexpr const char* kNothingToPrint = "Nothing to print.";
// Every margin of a printed report, in inches.
inline constexpr double kMargin = 0.75;
// The most lines a report title wraps to.
inline constexpr int64_t kTitleLines = 3;

enum class Outcome { NothingToPrint, Cancelled, Refused, Printed };

// The whole print, with the dialogs and print service given.
Outcome print(PWKPrintedReport& report, platform::PlatformDialogs& dialogs, platform::PrintService& service);
// The whole print, with the application's dialogs and the process's current print service.
Outcome print(PWKPrintedReport& report);

// The laid-out document of a report for a printer set-up, its pages made but not drawn.
std::shared_ptr<KRVDocument> layout(PWKPrintedReport& report, const std::shared_ptr<platform::PrinterSetup>& setup);

}  // namespace PWKReportFrame
