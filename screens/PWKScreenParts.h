#pragma once

// What the account's screens (the register and the schedule screen) build alike: the toolbar's three entry items,
// the list of rows under the column header, the labels of a row and the confirmation before a destructive action.
//
// Rules:
// - the entry items are "Deposit", "Withdrawal" and "Transfer" with the application's toolbar pictures, each
//   sending its action (PWKActionNames::NewDeposit, NewWithdrawal, NewTransfer) by name to the target when clicked;
// - the list stretches both ways, its rows are the current theme's StandardTableRowHeight high, and without the
//   alternate-row preference its stripes are fully transparent (NoStripes); the preference is read once, here;
// - a row label is a static text view with the alignment, attached to the row's content view.
// Failures: none of their own; the confirmation needs the running platform application.

#include <memory>
#include <string>

#include "platform/Variant.h"
#include "platform/canvas/Color.h"
#include "viewkit/theme/VL2Graphics.h"

class VL2ContainerView;
class VL2ListView;
class VL2StaticTextView;
class VL2ToolbarButtonCell;
class VL2ToolbarView;

namespace PWKScreenParts {

// The alternate row colour that paints no stripes.
inline constexpr platform::Color NoStripes{0xFF000000};

struct EntryItems {
    std::shared_ptr<VL2ToolbarButtonCell> deposit;
    std::shared_ptr<VL2ToolbarButtonCell> withdrawal;
    std::shared_ptr<VL2ToolbarButtonCell> transfer;
};
// Appends the three entry items to the toolbar, bound to the target.
EntryItems addEntryItems(VL2ToolbarView& toolbar, const platform::Variant& target);

// A new list for a screen's rows; stripes tells whether the alternate-row preference is on.
std::shared_ptr<VL2ListView> rowList(bool stripes);

// A new label of a row, attached to the content view.
std::shared_ptr<VL2StaticTextView> addRowLabel(const std::shared_ptr<VL2ContainerView>& content,
                                               Vorlen2Engine::VL2Alignment alignment);

// Asks with the platform's message dialog: the title and message, the action button (the default) and "Cancel" (the
// cancel button); true when the action button was chosen.
bool confirm(const std::string& title, const std::string& message, const std::string& action);

}  // namespace PWKScreenParts
