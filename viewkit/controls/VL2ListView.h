#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Geometry.h"
#include "platform/canvas/Color.h"
#include "viewkit/controls/VL2ListViewCell.h"
#include "viewkit/controls/VL2RowHeights.h"
#include "viewkit/core/VL2IndexPath.h"
#include "viewkit/views/VL2ScrollingView.h"

class VL2ListView;
class VL2MenuItem;
class VL2Theme;

using VL2IndexPathList = std::vector<std::shared_ptr<VL2IndexPath>>;

// What a list asks of the object that supplies its rows. The first argument is always the asking list.
class VL2ListViewDataSource {
public:
    virtual ~VL2ListViewDataSource() = default;
    // The cell that shows a visible row, new or from dequeueCellWithReuseIdentifier; null leaves the row empty.
    virtual std::shared_ptr<VL2ListViewCell> listViewCellForRowAtIndexPath(
        VL2ListView& list, const std::shared_ptr<VL2IndexPath>& path) = 0;
    // Asked only while the list's rowHeight is VL2ListView::PerRowHeight, for a row the list is about to place or
    // is asked about, once per reload and visible width: the row's height goes into height, which enters as -1.
    // The answer is not consulted.
    virtual bool listViewHeightForRowAtIndexPath(VL2ListView& list, const std::shared_ptr<VL2IndexPath>& path,
                                                 int64_t& height) {
        return false;
    }
    virtual int64_t listViewNumberOfRowsInSection(VL2ListView& list, int64_t section) = 0;
    virtual int64_t listViewNumberOfSections(VL2ListView& list) = 0;
};

// What a list tells the object that follows it. The first argument is always the list.
class VL2ListViewDelegate {
public:
    virtual ~VL2ListViewDelegate() = default;
    virtual void listViewDidDeselectRowAtIndexPath(VL2ListView& list, const std::shared_ptr<VL2IndexPath>& path) {}
    virtual void listViewDidDoubleClickRowAtIndexPath(VL2ListView& list, const std::shared_ptr<VL2IndexPath>& path) {}
    virtual void listViewDidSelectRowAtIndexPath(VL2ListView& list, const std::shared_ptr<VL2IndexPath>& path) {}
    virtual std::shared_ptr<VL2MenuItem> listViewMenuForRowsAtIndexPaths(VL2ListView& list,
                                                                         const VL2IndexPathList& paths) {
        return nullptr;
    }
    virtual bool listViewShouldIgnoreKeyForRowAtIndexPath(VL2ListView& list, const std::string& key,
                                                          const std::shared_ptr<VL2IndexPath>& path) {
        return false;
    }
    // Before the list reloads for the new theme.
    virtual void listViewThemeChanged(VL2ListView& list, const std::shared_ptr<VL2Theme>& theme) {}
};

// The sectioned, vertically scrolling list. It holds no row data: a data source gives the number of sections, the
// rows of each, the rows' height (when they are not all of rowHeight) and the cell of each visible row; a delegate
// hears of selection, double clicks, context menus, keys it may ignore and theme changes. Both are held weakly.
//
// Rows are stacked from the document's top, section after section, without gaps. Only the rows in the visible part
// of the document (plus 16 pixels below it) have cells, attached to the document as wide as the visible area; on
// every reload, scroll and resize the cells go to a reuse queue keyed by their reuse identifier and the data source
// is asked again, taking queued cells back with dequeueCellWithReuseIdentifier (oldest first).
//
// Rules:
// - showing, scrolling and reloading cost the same in a list of 100,000 rows as in a short one;
// - with a uniform rowHeight of 1 or more, row lookups, the reload's total and row rectangles are computed in closed
//   form, with the same results as walking the rows;
// - per-row heights (PerRowHeight) are asked of the data source only for rows the list places or is asked about
//   (rectForCellAtIndexPath, indexPathsForRowsInRect), each once per reload and width: a row not yet measured counts
//   at estimatedRowHeight, and the row tops are running sums kept over every row (VL2RowHeights), so finding the
//   visible rows, a row's top and a section's height cost O(log n); a height below 0 counts as 0;
// - every placed row is measured, so each cell stands at its true height; the document's height follows the
//   measurements; scrolling up by at most a page measures the rows scrolled into view first and moves the document
//   by what they add, so what was on screen moves by exactly the distance scrolled; a new visible width forgets the
//   measurements and keeps the top visible row at the top;
// - a list less than 1 pixel wide with per-row heights has no cells and measures nothing (a row cannot be laid out
//   at that width);
// - the reuse queue keeps, per reuse identifier, at most the visible row count plus SpareCells cells, dropping the
//   oldest, so a data source that never dequeues does not grow it on every scroll;
// - a data source that gives no cell for a visible row leaves that row empty (no cell, no visible index path);
// - reload drops selected rows that no longer exist, telling nobody;
// - a Shift range walks from the row toward the anchor and stops at the list's end when the anchor names no row;
// - a focused list answers only the keys it uses (Up, Down, Page Up, Page Down, Home, End and keys its delegate
//   ignores), so Tab, Return and Escape go on to the window and the default and cancel buttons; the page keys,
//   Home and End only scroll, whatever the selection style;
// - setting dataSource or listDelegate shows nothing new until reload.
// Failures: painting and creation need the application's current theme (NilObjectException otherwise).
class VL2ListView : public VL2ScrollingView {
public:
    // The rowHeight that asks the data source for each row's height.
    static constexpr int64_t PerRowHeight = -1;
    // The selection styles.
    static constexpr int64_t NoSelection = 0;
    static constexpr int64_t SingleSelection = 1;
    static constexpr int64_t MultipleSelection = 2;
    // How far below the visible part of the document rows still get cells.
    static constexpr int64_t RefillOverscan = 16;
    // Cells the reuse queue keeps per identifier beyond the visible row count.
    static constexpr size_t SpareCells = 4;

    // ---- Data source and delegate ----
    std::shared_ptr<VL2ListViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<VL2ListViewDataSource>& source) { dataSource_ = source; }
    std::shared_ptr<VL2ListViewDelegate> listDelegate() const { return listDelegate_.lock(); }
    void setListDelegate(const std::shared_ptr<VL2ListViewDelegate>& delegate) { listDelegate_ = delegate; }

    // ---- Rows and cells ----
    // Rebuilds everything from the data source: counts, document size, cells, and the selection of rows that
    // still exist; then repaints. Without a data source only the cells go to the queue.
    virtual void reload();
    // Re-creates the cells of the visible rows from the cached counts.
    void refill();
    // Takes the first queued cell of the identifier out of the queue, prepares it for reuse and answers it; null
    // when none is queued.
    virtual std::shared_ptr<VL2ListViewCell> dequeueCellWithReuseIdentifier(const std::string& identifier);
    // The cell showing the row; null for a row without a cell.
    virtual std::shared_ptr<VL2ListViewCell> cellForRowAtIndexPath(const std::shared_ptr<VL2IndexPath>& path);
    virtual bool isRowSelectedAtIndexPath(const std::shared_ptr<VL2IndexPath>& path);
    // (0, 0, Width, the section's height); rows not yet measured count at their estimate.
    virtual platform::Rect rectForSection(int64_t section);
    // The row's rectangle in the document: (0, top, Width, its height), the row measured first with per-row heights
    // (rows above it not yet measured count at their estimate); a row past its section's end gets the rectangle that
    // continuing the stack would give.
    virtual platform::Rect rectForCellAtIndexPath(const std::shared_ptr<VL2IndexPath>& path);
    // Every row that meets the rectangle (document coordinates; touching an edge counts), in section and row
    // order, measuring with per-row heights each row from the first that reaches the rectangle's top; none without
    // a data source.
    virtual VL2IndexPathList indexPathsForRowsInRect(const platform::Rect& rect);
    // Does nothing.
    virtual void setContentOffsetY(int64_t offset, bool animated) {}
    // Scrolls the last rows into view, measuring them first with per-row heights, so the list ends at its last row.
    void scrollToEnd();

    // ---- Rows on screen ----
    // The displayed row under the point (list coordinates); null below the last row or on a row without a cell.
    virtual std::shared_ptr<VL2IndexPath> indexPathForRowAtPoint(const platform::Point& point);
    // The row a displayed cell shows; null for a cell that is not displayed.
    virtual std::shared_ptr<VL2IndexPath> indexPathForCell(const std::shared_ptr<VL2ListViewCell>& cell);
    // A new list of the displayed rows, top to bottom.
    virtual VL2IndexPathList indexPathsForVisibleRows() { return visibleIndexPaths; }
    virtual bool isRowVisibleAtIndexPath(const std::shared_ptr<VL2IndexPath>& path);
    // Scrolls the row into view (scrollRectToVisible) by its cell's frame when it is displayed, else by its
    // computed rectangle.
    virtual void scrollToRowAtIndexPath(const std::shared_ptr<VL2IndexPath>& path, int64_t position, bool animated);
    // While the rows are laid out again, the cells' repaint requests are gathered into one for their union.
    void VL2Surface_UpdateRect(const platform::Rect& rect) override;
    // Unlike other containers the list takes the keyboard focus itself (while Enabled and CanFocus).
    bool DoesAcceptFocus() override { return VL2View::DoesAcceptFocus(); }

    // ---- Selection ----
    // Selects one row under selectionStyle and the modifiers: style 0 nothing; style 1, and style 2 without Ctrl,
    // deselects the other rows first; style 2 with Shift adds the rows from the anchor to the row; any other style
    // adds the row. Each row added is marked and reported (DidSelect); a row already selected is not.
    virtual void selectRowAtIndexPath(const std::shared_ptr<VL2IndexPath>& path);
    // Removes the row from the selection, unmarks its cell and reports DidDeselect, also when it was not selected.
    virtual void deselectRowAtIndexPath(const std::shared_ptr<VL2IndexPath>& path);
    // Deselects every row, the anchor first, each reported.
    virtual void deselectAllRows();
    // Replaces the selection with the paths (null: none) as given, marking displayed cells; reports nothing.
    virtual void selectRowsAtIndexPaths(const VL2IndexPathList& paths);
    // Selects every row the data source reports, in order, reporting nothing; nothing without a data source.
    virtual void SelectAll();
    // Ctrl (Command) is down; Shift is down. Read at each call.
    virtual bool isMultipleSelectionButtonPressed();
    virtual bool isRangeSelectionButtonPressed();
    // The anchor: the last selected row; null when none is.
    virtual std::shared_ptr<VL2IndexPath> indexPathForSelectedRow();
    // A new list of the selected rows, in the order they were selected.
    virtual VL2IndexPathList indexPathsForSelectedRows() { return selection; }
    virtual int64_t selectedRowCount() { return static_cast<int64_t>(selection.size()); }
    // The next (previous) row of the list by the cached counts, across sections and past empty ones; null past the
    // last (before the first) row.
    virtual std::shared_ptr<VL2IndexPath> indexPathAfterIndexPath(const std::shared_ptr<VL2IndexPath>& path);
    virtual std::shared_ptr<VL2IndexPath> indexPathBeforeIndexPath(const std::shared_ptr<VL2IndexPath>& path);

    // ---- Pointer ----
    // Contextual clicks reach the list's MouseDown, also without a delegate or a menu.
    bool doesHandleContextualClick() override { return true; }
    // The delegate's menu for the row under the point (list coordinates), popped up at the pointer: for an
    // unselected row the menu of that row alone, its cell outlined while the menu is open; for a selected row the
    // menu of the whole selection in its order. Nothing without a row, a delegate or a menu.
    virtual void handleContextualClickAtPoint(const platform::Point& point);
    // Tells the delegate.
    virtual void notifyDoubleClickForRowAtIndexPath(const std::shared_ptr<VL2IndexPath>& path);

    // ---- Fields ----
    bool AllowKeyboardSelection = true;
    // The stripe of the document's even rows (the first row's), and of its odd rows; from the theme at creation.
    platform::Color AlternateRowColor{0xFF000000};
    platform::Color RowColor{0xFF000000};
    // The row count of each section at the last reload.
    std::vector<int64_t> cachedRowCounts;
    bool requireSelection = false;
    // Detached cells waiting to be handed out again, oldest first.
    std::vector<std::shared_ptr<VL2ListViewCell>> reuseQueue;
    // The attached cells of the visible rows, top to bottom, and their rows.
    std::vector<std::shared_ptr<VL2ListViewCell>> rowCell;
    VL2IndexPathList visibleIndexPaths;
    // The height of every row, or PerRowHeight.
    int64_t rowHeight = 20;
    // With PerRowHeight, the height a row counts at until it is measured (at least 1; read at reload).
    int64_t estimatedRowHeight = 20;
    VL2IndexPathList selection;
    int64_t selectionStyle = MultipleSelection;

protected:
    // Focusable, white, the row colours from the current theme.
    void Created() override;
    // VL2ActionNames::SelectAll (the Edit menu's "Select All") in MultipleSelection style, then the view's names.
    VL2Action findAction(const std::string& name) override;
    // With AllowKeyboardSelection: a key the delegate ignores counts as handled; Up and Down move the selection
    // from the anchor to the row before or after it (by the data source's counts) and scroll to it, and count as
    // handled also when nothing moves; Page Down and Page Up scroll by the visible height, Home to the top and End
    // to the last row, leaving the selection alone. Every other key is left to the default and cancel buttons
    // (false).
    VL2EventAnswer<bool> KeyDown(const std::string& key) override;
    // A press that no cell took (the container's MouseDown): a contextual one shows the context menu; any other
    // takes the focus and, below the last row, deselects every row unless requireSelection is set.
    VL2EventAnswer<bool> MouseDown(int64_t x, int64_t y) override;
    // The list opens: its background is its own to paint, and it loads.
    void Open() override;
    // The delegate hears of the theme, then reload and ShowScrollbars.
    void ThemeChanged(const std::shared_ptr<VL2Theme>& theme) override;
    // The document becomes as wide as the list, keeping its height; then refill.
    void Resized(const platform::Rect& oldFrame) override;
    void viewDidScroll() override { refill(); }
    // Alternating row bands over the whole list, the first row's in AlternateRowColor (none while rowHeight is
    // below 1 or both colours are clear), then, with opaque bars and no vertical bar, a translucent gutter where
    // the bar would stand.
    VL2EventAnswer<bool> PaintBackground(VL2Graphics& g, const platform::Rect& area) override;
    // Where opaque bands cover every row of the list, the background under them is not filled first
    // (Vorlen2Engine::VL2PaintShortcuts).
    void FillBackground(VL2Graphics& g, const platform::Rect& area) override;

private:
    // Whether PaintBackground's bands are opaque and reach from the list's top to its bottom.
    bool bandsCoverList() const;
    // A new path (section, row).
    static std::shared_ptr<VL2IndexPath> pathOf(int64_t section, int64_t row);
    // The same row: equal elements (a null path equals no row).
    static bool sameRow(const std::shared_ptr<VL2IndexPath>& entry, const std::shared_ptr<VL2IndexPath>& path);
    // The row's height: rowHeight, or the data source's answer with PerRowHeight.
    int64_t heightOfRow(int64_t section, int64_t row);
    // Whether rows can be computed in closed form.
    bool uniformRows() const { return rowHeight >= 1; }
    // The width rows are measured at: the visible area's.
    int64_t measuringWidth();
    // The heights of the rows of the cached counts (rows not of a uniform height), made again after a reload or at a
    // new width, every row then at its estimate.
    VL2RowHeights& knownRowHeights();
    // Forgets the measured heights (a reload).
    void forgetRowHeights();
    // The row's number counted through all sections (within the cached counts), and back.
    int64_t rowNumber(int64_t section, int64_t row) const;
    std::pair<int64_t, int64_t> sectionAndRow(int64_t number) const;
    // The row's height, measured first when it is not yet and the list has a width.
    int64_t measuredHeight(int64_t number);
    // At a new visible width: the heights are estimated again and the top visible row stays where it was.
    void followWidth(int64_t width);
    // After a scroll up of at most a page: measures the rows above the row that was on top and moves the document
    // by what they add.
    void keepTopRowInPlace();
    // Sets the document's height to the rows' total; true when that moved the document (it got shorter).
    bool matchDocumentHeight();
    // Moves the document to show that line at the visible top, kept within the document, without telling anyone.
    void placeDocumentAt(int64_t top);
    // Page Up, Page Down, Home and End; false for other keys.
    bool scrollForKey(const std::string& key);
    // Puts the cells into the reuse queue and detaches them.
    void returnCellsToQueue();
    // refill's work: the cells back to the queue, then a cell for each visible row.
    void placeVisibleRows();
    // Drops the oldest queued cells of each identifier beyond the visible count plus SpareCells.
    void trimReuseQueue();
    // Sets the displayed cell's Selected and highlighted and repaints it; nothing for a row without a cell.
    void markRow(const std::shared_ptr<VL2IndexPath>& path, bool selected);
    // Appends the row, marks it and reports DidSelect.
    void addToSelection(const std::shared_ptr<VL2IndexPath>& path);

    // The rows' heights with PerRowHeight: valid while rowHeightsKnown_, measured at rowHeightsWidth_; the first row
    // number of each section (and the row count past the last); the first row placed by the last refill, or -1.
    VL2RowHeights rowHeights_;
    bool rowHeightsKnown_ = false;
    int64_t rowHeightsWidth_ = 0;
    std::vector<int64_t> sectionStarts_;
    int64_t topRow_ = -1;
    // Set while refill runs; the union of the repaint requests made meanwhile.
    bool refilling_ = false;
    std::optional<platform::Rect> pendingUpdate_;
    std::weak_ptr<VL2ListViewDataSource> dataSource_;
    std::weak_ptr<VL2ListViewDelegate> listDelegate_;
};
