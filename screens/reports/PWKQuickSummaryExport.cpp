/*
 * Builds the quick summary's tab-separated export and writes it to disk. exportTabSeparated
 * proposes a file name and asks for a path. It then renders the items with tabSeparatedText and
 * hands the text to the register export's writer, so the file name rule, the field rule and the
 * error message all come from the register export.
 */
#include "screens/reports/PWKQuickSummaryExport.h"

#include "domain/QuickSummary.h"
#include "platform/NumberFormat.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformDialogs.h"
#include "screens/register/PWKRegisterExport.h"

namespace PWKQuickSummaryExport {

std::string proposedFileName(const std::string& accountTitle) {
    // The suffix is added before the register rule runs, so whatever that rule does to a title it
    // also does to " Summary".
    return PWKRegisterExport::proposedFileName(accountTitle + " Summary");
}

std::string tabSeparatedText(const std::vector<std::shared_ptr<PWKQuickSummaryItem>>& items) {
    std::string text = std::string(kHeaderLine) + "\n";
    for (const auto& item : items) {
        text += PWKRegisterExport::fieldText(item->description);
        text += '\t';
        text += platform::formatNumber(item->amount(), kAmountPattern);
        text += '\n';
    }
    return text;
}

void exportTabSeparated(const std::vector<std::shared_ptr<PWKQuickSummaryItem>>& items,
                        const std::string& accountTitle) {
    auto& dialogs = platform::PlatformApplication::current().dialogs();
    platform::FileDialogOptions options;
    options.suggestedName = proposedFileName(accountTitle);
    const auto path = dialogs.chooseFileToSave(options);
    // An empty result means the dialog was cancelled: nothing is rendered or written and no
    // message is shown.
    if (!path) return;
    if (!PWKRegisterExport::writeExportFile(*path, tabSeparatedText(items))) {
        dialogs.showMessageBox(PWKRegisterExport::kCouldNotCreateMessage);
    }
}

}  // namespace PWKQuickSummaryExport
