#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "importing/assistant/ImportSession.h"
#include "viewkit/controls/VL2ListView.h"
#include "viewkit/views/VL2ViewController.h"

class VL2NavigationViewController;
class VL2PushButtonView;
class VL2StaticTextView;

// The assistant's last step (see ImportViewController.h): "File import completed." (or "File import failed." when
// the run failed and nothing was imported) above the list of the session's errors, one row per text in list order;
// with no text the list is hidden. "Finished" raises the session's finished; it is both the default and the cancel
// button, so Return, Enter and Escape end the step as it does (the import is over: there is nothing to cancel).
// Nothing can be selected, double-clicked or opened in a menu; the list takes the keyboard focus when the step
// shows, so Page Up, Page Down, Home and End scroll it at once. The heading keeps its own height and the list takes
// the rest of the step's.
//
// Every text is shown whole: it wraps at the list's width (a word longer than a line breaks inside it), and its row
// is as high as its lines plus the room a row of the theme's StandardTableRowHeight leaves around one line, so a
// one-line text keeps that height. The list measures only the rows it shows (the others count as one line each),
// so the step opens and scrolls as quickly with 100,000 texts as with three; the heights are measured again when
// the list's width or the theme changes.
// Failures: none of its own.
namespace ImportSupport {

// One text of the result list: a label that wraps, inset from the row's edges.
class ResultRow : public VL2ListViewCell {
public:
    static constexpr const char* kReuseIdentifier = "error_cell";
    // How far the text stands from the row's left edge.
    static constexpr int64_t kTextInset = 10;

    ResultRow();

    // Shows the text with the room above and below it (and at the right) that the theme's rows leave.
    void show(const std::string& text, VL2Theme& theme);
    // The height of a row showing one line of text.
    static int64_t oneLineHeight(VL2Theme& theme);
    // The height of a row showing the text, wrapped to fit a row of that width.
    static int64_t heightFor(const std::string& text, int64_t rowWidth, VL2Theme& theme);

    std::shared_ptr<VL2StaticTextView> LabelView;

private:
    std::shared_ptr<VL2View> inset_;
};

class ResultViewController : public VL2ViewController, public VL2ListViewDataSource, public VL2ListViewDelegate {
public:
    static constexpr const char* kCompletedText = "File import completed.";
    static constexpr const char* kFailedText = "File import failed.";
    explicit ResultViewController(std::shared_ptr<ImportSession> session) : session(std::move(session)) {}

    // Pushes the result step on the sheet; when even that fails the session's finished is raised, so that the sheet
    // goes rather than stays on a step without a way out.
    static void showOrEnd(const std::shared_ptr<ImportSession>& session,
                          const std::shared_ptr<VL2NavigationViewController>& sheet);

    void loadView() override;
    // Fills the list, or hides it when there is no text.
    void viewWillAppear(bool animated) override;
    // Focuses the list when it shows.
    void viewDidAppear(bool animated) override;
    // The "Finished" button's action.
    virtual void done();

    // ---- VL2ListViewDataSource ----
    std::shared_ptr<VL2ListViewCell> listViewCellForRowAtIndexPath(VL2ListView& list,
                                                                   const std::shared_ptr<VL2IndexPath>& path) override;
    int64_t listViewNumberOfRowsInSection(VL2ListView& list, int64_t section) override;
    int64_t listViewNumberOfSections(VL2ListView& list) override { return 1; }
    // The text's row height at the list's width.
    bool listViewHeightForRowAtIndexPath(VL2ListView& list, const std::shared_ptr<VL2IndexPath>& path,
                                         int64_t& height) override;

    // ---- VL2ListViewDelegate ----
    // A row not yet measured counts as one line of the new theme.
    void listViewThemeChanged(VL2ListView& list, const std::shared_ptr<VL2Theme>& theme) override;

    std::shared_ptr<VL2ListView> errorTable;
    std::shared_ptr<VL2PushButtonView> finishedButton;
    std::shared_ptr<VL2StaticTextView> headingLabel;
    std::shared_ptr<ImportSession> session;
};

}  // namespace ImportSupport
