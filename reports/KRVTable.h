#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "reports/KRVContent.h"

// Content that spans pages: the spannable interface the document pulls blocks through, and the table of one-line
// rows built on it.
//
// The document offers a spannable the height of a whole content area and a new-page flag (true on its first call
// and after every page the document began for it); the spannable answers the next block that fits that height, or
// nothing. A table answers its header row (as a new mirror) when the flag is set, then its data rows in order; a
// footer row (also a mirror) when the next row fits the height only without it. A table spans once: its index only
// grows, so appending it again places nothing.
//
// Rows copy the table's attributes and sizes when they are made (AddRowData, SetHeaderData), then a row's own
// style dictionary over them. AutoSize gives every cell of a row an equal share of the width, and makes the row
// exactly one line of its font high; the column settings that follow change only the rows that exist when they are
// called. A row draws every cell on one line from its left edge by the cells' own widths, line ends as blanks; nothing
// is clipped and no grid is drawn.
//
// A text too wide for its cell is condensed to the cell's width (on paper: squeezed across). The squeeze stops at a
// floor of KRVTableRow::kMinimumSqueeze, three quarters of the text's natural width, where the font still reads; a
// text that would need more is cut to the longest start that fits at that floor, ending with an ellipsis. A right or
// centred cell (the figures) is squeezed as far as it must be and never cut, since a cut amount reads as another. A
// cell of no width sets no limit: its text is drawn whole.
//
// Failures: a column number outside a row's cells raises OutOfBoundsException at the first such row (the rows
// before it keep the new value). Main thread only.

// The base of content that spans pages; on its own an empty spannable.
class KRVSpannable : public KRVObject {
public:
    // True when no data row is left to hand out. (EOF is the C library's macro, hence the longer name.)
    virtual bool atEOF();
    // The next block to place within the available height (inches), or null when nothing fits in it.
    virtual std::shared_ptr<KRVContent> NextContent(double availableHeight, bool newPage);
    // The height in inches of the next data row; 0 when none is left.
    virtual double NextRowHeight();
};

// One cell of a row: its text, its column's width in inches and an alignment code.
struct KRVTableCell {
    // Alignment codes; every code other than AlignCenter and AlignRight draws as AlignLeft.
    static constexpr int64_t AlignLeft = 0;
    static constexpr int64_t AlignCenter = 1;
    static constexpr int64_t AlignRight = 2;

    int64_t alignment = AlignLeft;
    std::string text;
    double width = 0;
};

// One row of a table: a block that never goes inline, with its cells in column order.
class KRVTableRow : public KRVContent {
public:
    // The narrowest a condensed text is squeezed to, as a share of its natural width.
    static constexpr double kMinimumSqueeze = 0.75;

    // The text a cell of the width (pixels of g, more than 0) draws in g's current font: the text when it is no wider
    // than the width at the squeeze floor, else its longest start with an ellipsis that is.
    static std::string condensedText(platform::Graphics& g, const std::string& text, double width);

    // Appends a cell (alignment left, width 0) per text after the cells the row already has.
    virtual void BuildCellList(const std::vector<std::string>& texts);
    // Equal shares of the width for the cells, the width for the row, one line of the row's font for its height.
    void AutoSize(double width, double height, const KRVRuler& ruler) override;
    // The background, then every cell's text on the row's first line. Answers true.
    bool Render(platform::Graphics& g, int64_t x, int64_t y, const KRVRuler& ruler) override;

    std::vector<KRVTableCell> cell;
};

class KRVTable : public KRVSpannable {
public:
    bool atEOF() override;
    std::shared_ptr<KRVContent> NextContent(double availableHeight, bool newPage) override;
    double NextRowHeight() override;

    // Appends a data row with the texts, the table's attributes and then the style (may be null) over them.
    virtual void AddRowData(const std::vector<std::string>& texts, const std::shared_ptr<platform::Dictionary>& style);
    // Sizes every data row, then the header and footer rows, for the width.
    virtual void AutoSize(double width, double height, const KRVRuler& ruler);
    // A new mirror of the header row, or null without one.
    virtual std::shared_ptr<KRVContent> getHeaderContent();
    // The alignment code or width of one column (from 0) in every data row, then the header and footer rows.
    virtual void setColumnAlignment(int64_t column, int64_t alignment);
    virtual void setColumnWidth(int64_t column, double width);
    // Makes a new header row with the titles.
    virtual void SetHeaderData(const std::vector<std::string>& titles);

    // Set by whoever builds the table; closes a page when the next row fits the height only without it.
    std::shared_ptr<KRVTableRow> footer;
    std::shared_ptr<KRVTableRow> header;
    // The next data row to hand out.
    int64_t index = 0;
    std::vector<std::shared_ptr<KRVTableRow>> row;

private:
    std::shared_ptr<KRVTableRow> newRow(const std::vector<std::string>& texts,
                                        const std::shared_ptr<platform::Dictionary>& style);
    template <class Change>
    void changeColumn(int64_t column, const Change& change);

    // The data row before which the footer was last handed out; it is not handed out twice for one row.
    int64_t footerBefore_ = -1;
};
