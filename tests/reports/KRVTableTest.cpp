#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "reports/KRVTable.h"
#include "tests/reports/ReportsTestSupport.h"

using platform::Color;
using platform::Variant;
using reportstest::Canvas;
using reportstest::firstDifference;
using reportstest::styleText;

namespace {

const Color kShade = Color::rgb(238, 238, 238);

std::shared_ptr<platform::Dictionary> rowStyle(double size, Color background) {
    auto style = platform::Dictionary::create();
    style->set(Variant("text-size"), size);
    style->set(Variant("background-color"), KRVStyle::colorValue(background));
    return style;
}

std::vector<std::string> texts(const KRVTableRow& row) {
    std::vector<std::string> out;
    for (const auto& c : row.cell) out.push_back(c.text);
    return out;
}

TEST(KRVTable, RowsTakeTheTablesAttributesThenTheirOwnStyle) {
    auto table = platform::make<KRVTable>();
    styleText(*table, 10);
    table->properties->set(Variant("text-weight"), "bold");
    table->AddRowData({"05/01/2024", "Rent", "950.00"}, rowStyle(8, kShade));
    table->AddRowData({"05/02/2024", "Groceries"}, nullptr);
    ASSERT_EQ(table->row.size(), 2u);

    const auto& shaded = *table->row[0];
    EXPECT_EQ(shaded.FindAttribute("text-size"), Variant(8));
    EXPECT_EQ(shaded.FindAttribute("text-font"), Variant("Helvetica"));
    EXPECT_EQ(shaded.FindAttribute("text-weight"), Variant("bold"));
    EXPECT_EQ(KRVStyle::colorFromValue(shaded.FindAttribute("background-color")), kShade);
    EXPECT_FALSE(shaded.Inline);
    EXPECT_EQ(texts(shaded), (std::vector<std::string>{"05/01/2024", "Rent", "950.00"}));
    EXPECT_EQ(shaded.cell[2].alignment, 0);
    EXPECT_EQ(shaded.cell[2].width, 0);

    const auto& plain = *table->row[1];
    EXPECT_EQ(plain.FindAttribute("text-size"), Variant(10));
    EXPECT_FALSE(plain.properties->contains(Variant("background-color")));

    // A second list of cells follows the first.
    table->row[1]->BuildCellList({"12.50"});
    EXPECT_EQ(texts(*table->row[1]), (std::vector<std::string>{"05/02/2024", "Groceries", "12.50"}));

    EXPECT_EQ(table->getHeaderContent(), nullptr);
    table->SetHeaderData({"Date", "Description"});
    auto mirror = std::dynamic_pointer_cast<KRVMirrorContent>(table->getHeaderContent());
    ASSERT_TRUE(mirror);
    EXPECT_EQ(mirror->reference, table->header);
    EXPECT_NE(table->getHeaderContent(), mirror) << "a new mirror on every call";
    EXPECT_EQ(table->header->FindAttribute("text-weight"), Variant("bold"));
}

TEST(KRVTable, AutoSizeSharesTheWidthAndMakesEveryRowOneLineOfItsFont) {
    KRVRuler ruler;
    auto table = platform::make<KRVTable>();
    styleText(*table, 10);
    table->AddRowData({"a", "b", "c"}, nullptr);
    table->AddRowData({"small", "print"}, rowStyle(8, kShade));
    table->SetHeaderData({"Date", "Description", "Amount"});
    table->setColumnWidth(0, 1.5);   // before sizing: replaced by the equal share
    table->AddRowData({}, nullptr);  // a row without cells only gets its width and height
    table->AutoSize(7, 0, ruler);

    for (const auto& c : table->row[0]->cell) EXPECT_DOUBLE_EQ(c.width, 7.0 / 3);
    for (const auto& c : table->row[1]->cell) EXPECT_DOUBLE_EQ(c.width, 3.5);
    EXPECT_EQ(table->row[2]->getWidth(), 7);
    for (const auto& c : table->header->cell) EXPECT_DOUBLE_EQ(c.width, 7.0 / 3);

    EXPECT_DOUBLE_EQ(table->row[0]->getHeight(), reportstest::measuring(10).textHeight() / 72);
    EXPECT_DOUBLE_EQ(table->row[1]->getHeight(), reportstest::measuring(8).textHeight() / 72);
    EXPECT_DOUBLE_EQ(table->row[2]->getHeight(), reportstest::measuring(10).textHeight() / 72);
    EXPECT_DOUBLE_EQ(table->NextRowHeight(), table->row[0]->getHeight());
}

TEST(KRVTable, ColumnSettingsReachEveryRowAndFailAtTheFirstRowWithoutTheColumn) {
    auto table = platform::make<KRVTable>();
    table->AddRowData({"a", "b", "c"}, nullptr);
    table->AddRowData({"a", "b", "c"}, nullptr);
    table->SetHeaderData({"A", "B", "C"});
    table->setColumnWidth(2, 1.25);
    table->setColumnAlignment(2, KRVTableCell::AlignRight);
    for (const auto& r : table->row) {
        EXPECT_EQ(r->cell[2].width, 1.25);
        EXPECT_EQ(r->cell[2].alignment, 2);
    }
    EXPECT_EQ(table->header->cell[2].alignment, 2);

    table->AddRowData({"short"}, nullptr);
    EXPECT_THROW(table->setColumnAlignment(1, KRVTableCell::AlignCenter), platform::OutOfBoundsException);
    EXPECT_EQ(table->row[0]->cell[1].alignment, 1) << "rows before the short one keep the change";
    EXPECT_EQ(table->header->cell[1].alignment, 0);
    EXPECT_THROW(table->setColumnWidth(-1, 1), platform::OutOfBoundsException);
}

// What NextContent hands out: a data row (by number), a mirror of the header or footer row, or nothing.
std::string handedOut(KRVTable& table, const std::shared_ptr<KRVContent>& block) {
    if (!block) return "nil";
    if (auto mirror = std::dynamic_pointer_cast<KRVMirrorContent>(block)) {
        if (mirror->reference == table.header) return "header";
        if (mirror->reference == table.footer) return "footer";
        return "mirror?";
    }
    for (size_t i = 0; i < table.row.size(); ++i) {
        if (table.row[i] == block) return "row " + std::to_string(i);
    }
    return "other";
}

TEST(KRVTable, NextContentHandsOutWhatFitsTheOfferedHeight) {
    struct Case {
        const char* what;
        double header, footer;  // 0: none
        int rows;               // of 1 inch each
        int index;              // rows handed out before the call
        double available;
        bool newPage;
        const char* expected;
        int indexAfter;
    };
    const Case cases[] = {
        {"a row exactly as tall as the height", 0, 0, 2, 0, 1.0, false, "row 0", 1},
        {"a row taller than the height", 0, 0, 2, 0, 0.99, false, "nil", 0},
        {"the new-page flag without a header row", 0, 0, 2, 1, 5, true, "row 1", 2},
        {"the header row on a new page", 0.5, 0, 2, 0, 5, true, "header", 0},
        {"a header row exactly as tall as the height", 0.5, 0, 2, 0, 0.5, true, "header", 0},
        {"a header row taller than the height", 0.5, 0, 2, 0, 0.4, true, "nil", 0},
        {"the header row only on a new page", 0.5, 0, 2, 0, 5, false, "row 0", 1},
        {"with a footer: more than row and footer", 0, 0.25, 2, 0, 1.3, false, "row 0", 1},
        {"with a footer: exactly row and footer", 0, 0.25, 2, 0, 1.25, false, "footer", 0},
        {"with a footer: only the footer fits", 0, 0.25, 2, 0, 0.3, false, "footer", 0},
        {"with a footer: exactly the footer", 0, 0.25, 2, 0, 0.25, false, "nil", 0},
        {"past the last row with a footer", 0, 0.25, 2, 2, 5, false, "footer", 2},
        {"past the last row", 0, 0, 2, 2, 5, false, "nil", 2},
        {"no rows at all", 0.5, 0, 0, 0, 5, false, "nil", 0},
    };
    KRVRuler ruler;
    for (const Case& c : cases) {
        auto table = platform::make<KRVTable>();
        for (int i = 0; i < c.rows; ++i) table->AddRowData({"row"}, nullptr);
        for (const auto& r : table->row) r->SetHeight(1);
        if (c.header > 0) {
            table->SetHeaderData({"title"});
            table->header->SetHeight(c.header);
        }
        if (c.footer > 0) {
            table->footer = platform::make<KRVTableRow>();
            table->footer->SetHeight(c.footer);
        }
        table->index = c.index;
        EXPECT_EQ(handedOut(*table, table->NextContent(c.available, c.newPage)), c.expected) << c.what;
        EXPECT_EQ(table->index, c.indexAfter) << c.what;
    }

    auto empty = platform::make<KRVTable>();
    EXPECT_TRUE(empty->atEOF());
    EXPECT_EQ(empty->NextRowHeight(), 0);
    // Rows never sized measure 0 and fit any height.
    auto unsized = platform::make<KRVTable>();
    unsized->AddRowData({"a"}, nullptr);
    EXPECT_EQ(handedOut(*unsized, unsized->NextContent(0, false)), "row 0");
    EXPECT_TRUE(unsized->atEOF());
}

TEST(KRVTable, TheFooterIsHandedOutOnceBeforeARowThatFitsOnlyWithoutIt) {
    // The document offers the same height on every call: a row that never fits together with the footer must
    // still come out, or the pages would fill with footers without end.
    auto table = platform::make<KRVTable>();
    table->AddRowData({"tall"}, nullptr);
    table->AddRowData({"next"}, nullptr);
    table->row[0]->SetHeight(9);
    table->row[1]->SetHeight(9);
    table->footer = platform::make<KRVTableRow>();
    table->footer->SetHeight(1);
    std::vector<std::string> sequence;
    for (int call = 0; call < 6 && !table->atEOF(); ++call) {
        sequence.push_back(handedOut(*table, table->NextContent(9.5, false)));
    }
    EXPECT_EQ(sequence, (std::vector<std::string>{"footer", "row 0", "footer", "row 1"}));
}

TEST(KRVTableRow, RenderPlacesEachCellByItsWidthAndAlignment) {
    KRVRuler ruler;
    ASSERT_EQ(std::ceil(reportstest::measuring(12).textWidth("Deposit")), 41);  // the fixture's width
    struct Cell {
        int64_t alignment;
        double widthPixels;
        double offset;  // from the cell's left edge
        bool condensed;
    };
    const Cell cells[] = {
        {KRVTableCell::AlignCenter, 54, 6, false},  // 27 - 20.5 = 6.5, truncated
        {KRVTableCell::AlignRight, 54, 13, false},
        {KRVTableCell::AlignLeft, 54, 0, true},
        {3, 54, 0, true},  // unknown codes draw as left
        {-1, 54, 0, true},
        {KRVTableCell::AlignCenter, 41, 0, true},  // exactly as wide as the text: too wide to align
        {KRVTableCell::AlignRight, 30, 0, true},   // wider than its cell: kept to the cell, from its left edge
    };
    auto row = platform::make<KRVTableRow>();
    styleText(*row, 12);
    for (const Cell& c : cells) {
        row->BuildCellList({"Deposit"});
        row->cell.back().alignment = c.alignment;
        row->cell.back().width = c.widthPixels / 72;
    }
    row->SetWidth(1);  // narrower than its cells: they are drawn past it all the same
    row->SetHeight(0.25);
    Canvas drawn(520, 40);
    EXPECT_TRUE(row->Render(*drawn.g, 10, 5, ruler));

    Canvas expected(520, 40);
    platform::Graphics& g = reportstest::referenceText(expected, 12);
    double left = 10;
    for (const Cell& c : cells) {
        double cw = ruler.inchesToPixels(c.widthPixels / 72, KRVRuler::Horizontal);
        g.drawText("Deposit", left + c.offset, 5 + g.textAscent(), c.condensed ? cw : 0, c.condensed);
        left += cw;
    }
    EXPECT_EQ(firstDifference(drawn, expected), "");

    // The background covers the row's own box only.
    row->properties->set(Variant("background-color"), KRVStyle::colorValue(kShade));
    Canvas filled(520, 40);
    row->Render(*filled.g, 10, 5, ruler);
    EXPECT_EQ(filled.at(10 + 71, 5 + 17), kShade);
    EXPECT_TRUE(filled.clear(10 + 72, 5 + 17));
}

// A row of 10-point cells, each cw pixels wide (72 to the inch) with the alignment, rendered on paper (squeezing) at
// (5, 5), against the shown texts drawn from each cell's left edge and condensed to its width: the first pixel that
// differs, or "".
std::string paperRowDifference(const std::vector<std::string>& cells, double cw, const std::vector<std::string>& shown,
                               int64_t alignment = KRVTableCell::AlignLeft) {
    KRVRuler ruler;
    auto row = platform::make<KRVTableRow>();
    styleText(*row, 10);
    for (const std::string& text : cells) row->BuildCellList({text});
    for (auto& c : row->cell) {
        c.width = cw / 72;
        c.alignment = alignment;
    }
    row->SetWidth(double(cells.size()) * cw / 72);
    row->SetHeight(0.25);
    const int width = int(double(cells.size()) * cw) + 10;
    Canvas drawn(width, 30);
    drawn.g->setCondenseMode(platform::CondenseMode::Squeeze);
    row->Render(*drawn.g, 5, 5, ruler);

    Canvas expected(width, 30);
    expected.g->setCondenseMode(platform::CondenseMode::Squeeze);
    platform::Graphics& g = reportstest::referenceText(expected, 10);
    for (size_t i = 0; i < shown.size(); ++i) {
        g.drawText(shown[i], 5 + double(i) * cw, 5 + g.textAscent(), cw, /*condense=*/true);
    }
    return firstDifference(drawn, expected);
}

// On paper a text too wide for its cell is squeezed, but never below the floor: a longer text is cut to the longest
// start that reads at the floor and ends with an ellipsis. Line ends draw as blanks.
TEST(KRVTableRow, RenderSqueezesATooWideTextDownToTheFloorAndCutsTheRest) {
    const double cw = 70;
    platform::Graphics& m = reportstest::measuring(10);
    const std::string slightly = "Transfer to savings";
    const std::string memo =
        "Paid for the roof repairs in cash, receipt kept in the blue folder with the insurance papers of 2024";
    ASSERT_GT(m.textWidth(slightly), cw);
    ASSERT_LE(m.textWidth(slightly) * KRVTableRow::kMinimumSqueeze, cw) << "the fixture squeezes within the floor";
    ASSERT_GT(m.textWidth(memo) * KRVTableRow::kMinimumSqueeze, 2 * cw) << "the fixture is far too long";

    // The expected cut, found character by character: the longest start whose text and ellipsis fit the cell at
    // the floor.
    std::string start;
    for (size_t n = 1; n < memo.size(); ++n) {
        if (m.textWidth(memo.substr(0, n) + "\u2026") * KRVTableRow::kMinimumSqueeze > cw) break;
        start = memo.substr(0, n);
    }
    while (!start.empty() && start.back() == ' ') start.pop_back();
    EXPECT_EQ(KRVTableRow::condensedText(m, memo, cw), start + "\u2026");
    EXPECT_EQ(KRVTableRow::condensedText(m, slightly, cw), slightly);

    EXPECT_EQ(paperRowDifference({slightly, memo, "two\r\nlines"}, cw, {slightly, start + "\u2026", "two  lines"}), "");
}

// A figure too wide for its cell is squeezed past the floor rather than cut: "-$12,345,678.90" stays whole.
TEST(KRVTableRow, RenderSqueezesAWideFigureWithoutCuttingIt) {
    const double cw = 40;
    const std::string amount = "-$12,345,678.90";
    platform::Graphics& m = reportstest::measuring(10);
    ASSERT_GT(m.textWidth(amount) * KRVTableRow::kMinimumSqueeze, cw) << "the fixture needs more than the floor";

    EXPECT_EQ(paperRowDifference({amount}, cw, {amount}, KRVTableCell::AlignRight), "");
}

}  // namespace
