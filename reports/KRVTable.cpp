/*
 * Implements the empty spannable, the table row's sizing and one-line drawing, and the table that
 * the document pulls from page by page. Between calls to NextContent the table keeps two pieces of
 * state: index, the next data row, and footerBefore_, the row a footer was last placed before.
 * Each answer therefore depends on what earlier calls answered. The heights NextContent compares
 * are the rows' effective sizes, which AutoSize sets. The column setters edit the cells of rows
 * already built.
 */
#include "reports/KRVTable.h"

#include <cmath>

#include "platform/Exceptions.h"
#include "platform/canvas/Graphics.h"

// ---- KRVSpannable ----

bool KRVSpannable::atEOF() { return true; }

std::shared_ptr<KRVContent> KRVSpannable::NextContent(double availableHeight, bool newPage) { return nullptr; }

double KRVSpannable::NextRowHeight() { return 0; }

// ---- KRVTableRow ----

void KRVTableRow::BuildCellList(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) cell.push_back(KRVTableCell{.text = text});
}

void KRVTableRow::AutoSize(double width, double height, const KRVRuler& ruler) {
    // An empty row skips the loop, so the division by zero cells never runs; 6 inches over 3 cells
    // gives 2 each.
    for (KRVTableCell& c : cell) c.width = width / double(cell.size());
    SetWidth(width);
    platform::Graphics& g = measuringContext();
    setupForGraphics(g, /*measuringOnly=*/true);
    // The height is one text line of the row's font in measuring pixels, turned into inches
    // through the ruler and fixed with SetHeight.
    SetHeight(ruler.pixelsToInches(g.textHeight(), KRVRuler::Vertical));
}

std::string KRVTableRow::condensedText(platform::Graphics& g, const std::string& text, double width) {
    // The floor expressed as a width: a 90-pixel cell takes a text up to 120 pixels wide, which
    // drawText then condenses.
    const double widest = width / kMinimumSqueeze;
    if (g.textWidth(text) <= widest) return text;
    return KRVCutText(text, [&](const std::string& start) { return g.textWidth(start) <= widest; });
}

bool KRVTableRow::Render(platform::Graphics& g, int64_t x, int64_t y, const KRVRuler& ruler) {
    Render_Block_Defaults(g, x, y, ruler);
    setupForGraphics(g, /*measuringOnly=*/false);
    // Text is drawn from a baseline one ascent below the top, so the line's top sits at y.
    double baseline = double(y) + g.textAscent();
    double offset = 0;
    for (const KRVTableCell& c : cell) {
        double left = double(x) + ruler.inchesToPixels(offset, KRVRuler::Horizontal);
        double cw = ruler.inchesToPixels(c.width, KRVRuler::Horizontal);
        const std::string text = KRVOneLineText(c.text);
        bool aligned = c.alignment == KRVTableCell::AlignCenter || c.alignment == KRVTableCell::AlignRight;
        // Only centred and right cells need the measured width.
        auto tw = aligned ? double(KRVStringWidthInt(g, text)) : 0.0;
        if (aligned && tw < cw) {
            // With cw 101 and tw 40, a centred text moves 30.5, truncated to 30; a right one moves
            // 61.
            double shift = c.alignment == KRVTableCell::AlignCenter ? cw / 2 - tw / 2 : cw - tw;
            g.drawText(text, left + std::trunc(shift), baseline, 0, /*condense=*/false);
        } else {
            // Left, or a text too wide to align: from the left edge, kept on one line within the cell.
            // A figure (a right or centred cell) is squeezed as far as it must be but never cut: a cut amount reads
            // as another amount.
            g.drawText(cw > 0 && !aligned ? condensedText(g, text, cw) : text, left, baseline, cw, /*condense=*/true);
        }
        // The offset adds inches, so a width set by setColumnWidth moves every later cell.
        offset += c.width;
    }
    return true;
}

// ---- KRVTable ----

bool KRVTable::atEOF() { return index > int64_t(row.size()) - 1; }

double KRVTable::NextRowHeight() { return atEOF() ? 0 : row[size_t(index)]->getHeight(); }

std::shared_ptr<KRVContent> KRVTable::NextContent(double availableHeight, bool newPage) {
    // On a new page the header decides alone: either it fits and is answered, or nothing is; no
    // data row comes on this call.
    if (newPage && header) {
        return availableHeight >= header->getHeight() ? KRVMirrorContent::initWithContent(header) : nullptr;
    }
    if (atEOF()) return footer ? KRVMirrorContent::initWithContent(footer) : nullptr;

    const std::shared_ptr<KRVTableRow>& next = row[size_t(index)];
    double h = next->getHeight();
    // Once the footer was answered before this row, the next offer skips the footer reserve and
    // uses the plain check below.
    if (footer && footerBefore_ != index) {
        double f = footer->getHeight();
        // Strict: with 2 inches free, a 0.5 footer and a 1.5 row, the row is refused here, and the
        // footer comes next since 2 > 0.5.
        if (availableHeight > f + h) {
            ++index;
            return next;
        }
        if (availableHeight > f) {
            // Once per row: the document offers the same height again, and a row that fits only without the
            // footer would otherwise get footer after footer.
            footerBefore_ = index;
            return KRVMirrorContent::initWithContent(footer);
        }
        return nullptr;
    }
    if (availableHeight >= h) {
        ++index;
        return next;
    }
    return nullptr;
}

std::shared_ptr<KRVTableRow> KRVTable::newRow(const std::vector<std::string>& texts,
                                              const std::shared_ptr<platform::Dictionary>& style) {
    auto made = platform::make<KRVTableRow>();
    made->inheritDefaults(*this);
    if (style) {
        for (const auto& [key, value] : *style) made->properties->set(key, value);
    }
    made->BuildCellList(texts);
    return made;
}

void KRVTable::AddRowData(const std::vector<std::string>& texts, const std::shared_ptr<platform::Dictionary>& style) {
    row.push_back(newRow(texts, style));
}

void KRVTable::SetHeaderData(const std::vector<std::string>& titles) { header = newRow(titles, nullptr); }

std::shared_ptr<KRVContent> KRVTable::getHeaderContent() {
    return header ? KRVMirrorContent::initWithContent(header) : nullptr;
}

void KRVTable::AutoSize(double width, double height, const KRVRuler& ruler) {
    for (const auto& r : row) r->AutoSize(width, height, ruler);
    if (header) header->AutoSize(width, height, ruler);
    if (footer) footer->AutoSize(width, height, ruler);
}

template <class Change>
void KRVTable::changeColumn(int64_t column, const Change& change) {
    auto apply = [&](KRVTableRow& r) {
        if (column < 0 || column >= int64_t(r.cell.size())) {
            throw platform::OutOfBoundsException("The table has no column " + std::to_string(column) + " in a row of " +
                                                 std::to_string(r.cell.size()) + " cells.");
        }
        change(r.cell[size_t(column)]);
    };
    for (const auto& r : row) apply(*r);
    if (header) apply(*header);
    if (footer) apply(*footer);
}

void KRVTable::setColumnAlignment(int64_t column, int64_t alignment) {
    changeColumn(column, [alignment](KRVTableCell& c) { c.alignment = alignment; });
}

void KRVTable::setColumnWidth(int64_t column, double width) {
    changeColumn(column, [width](KRVTableCell& c) { c.width = width; });
}
