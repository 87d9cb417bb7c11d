/*
 * Prints any report through the PWKPrintedReport interface and holds the header and row styles
 * every report shares. print checks that the report has items, runs the print dialog and the
 * report's refusal, and only then calls layout, which asks the report for its title, subtitle,
 * figures, column titles, rows and widths in that order to build one KRVDocument. print then
 * renders that document's pages into the job. The overload without arguments takes the current
 * print service and the application's dialogs.
 */
#include "reports/PWKReportFrame.h"

#include <algorithm>
#include <array>

#include "platform/NumberFormat.h"
#include "platform/Threads.h"
#include "platform/canvas/Printing.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformDialogs.h"

using platform::Variant;
using Block = PWKReportStyles::Block;

namespace {

// The one font name that both the header block styles and the row style dictionaries set.
constexpr const char* kReportFont = "Helvetica";

// One block style: null for an attribute the style leaves unset.
struct BlockStyle {
    Block block;
    int64_t size;
    const char* align;
    const char* weight;
};

// apply scans this table for the block; each block appears once, so one entry applies, and a null
// align or weight leaves that attribute as the object already had it.
constexpr std::array<BlockStyle, 4> kBlockStyles{{
    {Block::Title, 16, KRVStyle::center, KRVStyle::bold},
    {Block::Subtitle, 14, KRVStyle::center, KRVStyle::bold},
    {Block::Figure, 12, KRVStyle::right, nullptr},
    {Block::HeaderRow, 12, nullptr, KRVStyle::bold},
}};

// Each call makes a new dictionary, so the four row styles never share one.
std::shared_ptr<platform::Dictionary> rowStyle(int64_t size, platform::Color background) {
    auto style = platform::make<platform::Dictionary>();
    style->set(Variant(KRVStyle::textFont), kReportFont);
    style->set(Variant(KRVStyle::textSize), size);
    style->set(Variant(KRVStyle::backgroundColor), KRVStyle::colorValue(background));
    return style;
}

// A running header line as wide as the content area, its line ends as blanks; a title of at most kTitleLines lines.
std::shared_ptr<KRVTextContent> headerLine(KRVDocument& document, Block block, const std::string& text) {
    auto line = platform::make<KRVTextContent>();
    PWKReportStyles::apply(*line, block);
    line->text = KRVOneLineText(text);
    if (block == Block::Title) line->maxLines = PWKReportFrame::kTitleLines;
    // Wraps within the content width, which layout reads only after setting the margin, so the
    // header lines fit between the margins.
    line->AutoSize(document.availableContentWidth(), 0, *document.ruler);
    return line;
}

// Sets the header cell along with the table column so that titles sit over their columns; at
// throws std::out_of_range when the column is beyond the header's cells.
void setColumnWidth(KRVTable& table, KRVTableRow& headerRow, int64_t column, double width) {
    table.setColumnWidth(column, width);
    headerRow.cell.at(size_t(column)).width = width;
}

}  // namespace

PWKReportRowStyles PWKReportRowStyles::make() {
    const auto white = platform::Color::rgb(255, 255, 255);
    const auto grey = platform::Color(PWKReportStyles::kShadedRowColor);
    // The order matches the struct's fields: plain, shaded, plain small and shaded small, at sizes
    // 10 and 8.
    return {rowStyle(10, white), rowStyle(10, grey), rowStyle(8, white), rowStyle(8, grey)};
}

void PWKReportStyles::apply(KRVObject& object, Block block) {
    for (const BlockStyle& style : kBlockStyles) {
        if (style.block != block) continue;
        // textFont is set for every block that matches, whatever the entry leaves null.
        object.properties->set(Variant(KRVStyle::textSize), style.size);
        if (style.align) object.properties->set(Variant(KRVStyle::textAlign), style.align);
        if (style.weight) object.properties->set(Variant(KRVStyle::textWeight), style.weight);
        object.properties->set(Variant(KRVStyle::textFont), kReportFont);
    }
}

std::shared_ptr<KRVDocument> PWKReportFrame::layout(PWKPrintedReport& report,
                                                    const std::shared_ptr<platform::PrinterSetup>& setup) {
    auto document = platform::make<KRVDocument>();
    // The printer set-up comes before the margin, so the content width is read from the chosen
    // paper less the margins.
    document->setupForPrinter(setup);
    document->setMargin(kMargin);
    const double contentWidth = document->availableContentWidth();

    // The order of the AppendHeader calls is the order of the blocks at the top of each page, with
    // the header row appended last, below the figures.
    document->AppendHeader(headerLine(*document, Block::Title, report.title()));
    if (auto subtitle = report.subtitle()) document->AppendHeader(headerLine(*document, Block::Subtitle, *subtitle));
    for (const PWKReportFigure& figure : report.figures()) {
        document->AppendHeader(
            headerLine(*document, Block::Figure, figure.label + platform::formatCurrency(figure.amount)));
    }

    auto headerRow = platform::make<KRVTableRow>();
    PWKReportStyles::apply(*headerRow, Block::HeaderRow);
    // One cell per column title; AutoSize gives them provisional widths that setColumnWidth later
    // replaces.
    headerRow->BuildCellList(report.columnTitles());
    headerRow->AutoSize(contentWidth, 0, *document->ruler);

    auto table = platform::make<KRVTable>();
    // Rows go in before AutoSize, so the table is sized with its columns present.
    report.addRows(*table, PWKReportRowStyles::make());
    // AutoSize shares the width equally among the cells; the widths below replace those shares.
    table->AutoSize(contentWidth, 0, *document->ruler);
    // For example, a content width of 7 inches, less the schedule's fixed 0.75 and 0.75, leaves
    // 5.5 for its Description column.
    double remaining = contentWidth;
    for (const PWKReportColumnWidth& fixed : report.fixedColumns()) {
        setColumnWidth(*table, *headerRow, fixed.column, fixed.width);
        remaining -= fixed.width;
    }
    // Paper narrower than the fixed columns leaves the flexible column no width rather than a negative one.
    setColumnWidth(*table, *headerRow, report.flexibleColumn(), std::max(0.0, remaining));
    // Called only after every width is final, so alignments apply to the sized cells.
    report.alignColumns(*table, *headerRow);

    document->AppendHeader(headerRow);
    document->AppendSpannable(table);
    return document;
}

PWKReportFrame::Outcome PWKReportFrame::print(PWKPrintedReport& report, platform::PlatformDialogs& dialogs,
                                              platform::PrintService& service) {
    // Checked before the printer set-up and dialog are created, so an empty list never opens the
    // dialog.
    if (report.isEmpty()) {
        dialogs.showMessageBox(kNothingToPrint);
        return Outcome::NothingToPrint;
    }
    auto setup = service.newPrinterSetup();
    auto job = service.showPrintDialog(setup);
    // A missing job means the dialog was cancelled, and nothing has been built yet.
    if (!job) return Outcome::Cancelled;
    if (auto message = report.refusal()) {
        dialogs.showMessageBox(*message);
        return Outcome::Refused;
    }

    // Built only now, after the dialog and the refusal, so the schedule's subtitle time is the
    // moment of printing.
    auto document = layout(report, setup);
    const auto& pages = document->Page;
    for (size_t i = 0; i < pages.size(); ++i) {
        pages[i]->Render(*job, setup->pageLeft(), setup->pageTop(), *document->ruler);
        // nextPage is called only between pages, so the last page adds no blank sheet.
        if (i + 1 < pages.size()) job->nextPage();
        platform::yieldToOthers();
    }
    // Dropping the job completes it; one that drew nothing prints nothing.
    return Outcome::Printed;
}

PWKReportFrame::Outcome PWKReportFrame::print(PWKPrintedReport& report) {
    // require fails with this message when the process has no current print service.
    auto service = platform::require(platform::PrintService::current(), "No print service is set.");
    return print(report, platform::PlatformApplication::current().dialogs(), *service);
}
