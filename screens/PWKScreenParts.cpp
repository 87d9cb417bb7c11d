/*
 * Builds the parts the screens share: the toolbar's entry items, row lists and their labels, a
 * theme hook for row height and a confirmation dialog. Each builder makes a fresh object and hands
 * it back. Only the list's row height depends on the theme: rowList reads the current theme once,
 * and followTheme reapplies the height from the theme it is given.
 */
#include "screens/PWKScreenParts.h"

#include "platform/Exceptions.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformDialogs.h"
#include "screens/PWKActionNames.h"
#include "screens/PWKPictures.h"
#include "viewkit/controls/VL2ListView.h"
#include "viewkit/controls/VL2StaticTextView.h"
#include "viewkit/controls/VL2ToolbarButtonCell.h"
#include "viewkit/controls/VL2ToolbarView.h"
#include "viewkit/theme/VL2Theme.h"
#include "viewkit/theme/Vorlen2Theme.h"

namespace PWKScreenParts {

EntryItems addEntryItems(VL2ToolbarView& toolbar, const platform::Variant& target) {
    // Captures toolbar and target by reference; used only within this call.
    auto item = [&](const char* title, const std::shared_ptr<platform::Picture>& picture, const char* action) {
        auto cell = toolbar.AddStandardItem(title, picture, nullptr);
        // The action is sent by name to the target on the button's ActionEvent.
        cell->addTarget(target, VL2ButtonView::ActionEvent, action);
        return cell;
    };
    EntryItems items;
    items.deposit = item("Deposit", ToolbarDepositPicture(), PWKActionNames::NewDeposit);
    items.withdrawal = item("Withdrawal", ToolbarWithdrawalPicture(), PWKActionNames::NewWithdrawal);
    items.transfer = item("Transfer", ToolbarTransferPicture(), PWKActionNames::NewTransfer);
    return items;
}

std::shared_ptr<VL2ListView> rowList(bool stripes) {
    auto list = platform::make<VL2ListView>();
    // With stripes on, the list keeps its own alternate row colour.
    if (!stripes) list->AlternateRowColor = NoStripes;
    list->Pinning->MakeFlexible();
    // Read from the current theme at creation only; a later theme change needs followTheme.
    list->rowHeight = Vorlen2Theme::CurrentTheme()->StandardTableRowHeight();
    return list;
}

void followTheme(VL2ListView& list, const std::shared_ptr<VL2Theme>& theme) {
    // A null theme raises through require before the list is touched.
    list.rowHeight = platform::require(theme, "No theme was given.")->StandardTableRowHeight();
}

std::shared_ptr<VL2StaticTextView> addRowLabel(const std::shared_ptr<VL2ContainerView>& content,
                                               Vorlen2Engine::VL2Alignment alignment) {
    auto view = platform::make<VL2StaticTextView>();
    view->Alignment = alignment;
    // Attaching makes the label a child of the row's content view; the caller keeps the returned
    // pointer to set its text.
    view->Attach(content);
    return view;
}

bool confirm(const std::string& title, const std::string& message, const std::string& action) {
    platform::MessageDialogOptions options;
    options.title = title;
    options.message = message;
    options.action.caption = action;
    options.action.isDefault = true;
    options.cancel.caption = "Cancel";
    options.cancel.visible = true;
    options.cancel.isCancel = true;
    // Any result other than Action, the cancel button included, answers false.
    return platform::PlatformApplication::current().dialogs().showMessageDialog(options) ==
           platform::DialogResult::Action;
}

}  // namespace PWKScreenParts
