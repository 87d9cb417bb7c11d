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
// the run failed and nothing was imported) above the list of the session's errors, one row per text in list order,
// each in a row's main label with an empty detail; with no text the list is hidden. "Finished", neither default nor
// cancel, raises the session's finished. The rows are the current theme's StandardTableRowHeight high and follow a
// new theme; nothing can be selected, double-clicked or opened in a menu.
// Failures: none of its own.
namespace ImportSupport {

class ResultViewController : public VL2ViewController, public VL2ListViewDataSource, public VL2ListViewDelegate {
public:
    static constexpr const char* kCompletedText = "File import completed.";
    static constexpr const char* kFailedText = "File import failed.";
    static constexpr const char* kReuseIdentifier = "error_cell";

    explicit ResultViewController(std::shared_ptr<ImportSession> session) : session(std::move(session)) {}

    // Pushes the result step on the sheet; when even that fails the session's finished is raised, so that the sheet
    // goes rather than stays on a step without a way out.
    static void showOrEnd(const std::shared_ptr<ImportSession>& session,
                          const std::shared_ptr<VL2NavigationViewController>& sheet);

    void loadView() override;
    // Fills the list, or hides it when there is no text.
    void viewWillAppear(bool animated) override;
    // The "Finished" button's action.
    virtual void done();

    // ---- VL2ListViewDataSource ----
    std::shared_ptr<VL2ListViewCell> listViewCellForRowAtIndexPath(VL2ListView& list,
                                                                   const std::shared_ptr<VL2IndexPath>& path) override;
    int64_t listViewNumberOfRowsInSection(VL2ListView& list, int64_t section) override;
    int64_t listViewNumberOfSections(VL2ListView& list) override { return 1; }

    // ---- VL2ListViewDelegate ----
    void listViewThemeChanged(VL2ListView& list, const std::shared_ptr<VL2Theme>& theme) override;

    std::shared_ptr<VL2ListView> errorTable;
    std::shared_ptr<VL2PushButtonView> finishedButton;
    std::shared_ptr<VL2StaticTextView> headingLabel;
    std::shared_ptr<ImportSession> session;
};

}  // namespace ImportSupport
