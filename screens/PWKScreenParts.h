#pragma once

// What the screens build alike: the toolbar's three entry items, the list of rows under the column header, its
// reusable rows and its answer to a new theme, the labels of a row and the confirmation before a destructive action.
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

#include "platform/Object.h"
#include "platform/Variant.h"
#include "platform/canvas/Color.h"
#include "viewkit/controls/VL2ListView.h"
#include "viewkit/theme/VL2Graphics.h"

class VL2ContainerView;
class VL2Theme;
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

// A row for a list's data source: one from the list's reuse queue, or a new one, of the Row class and its
// ReuseIdentifier.
template <class Row>
std::shared_ptr<Row> reusableRow(VL2ListView& list) {
    auto row = std::dynamic_pointer_cast<Row>(list.dequeueCellWithReuseIdentifier(Row::ReuseIdentifier));
    return row ? row : platform::make<Row>(Row::ReuseIdentifier);
}

// A list's answer to a new theme: its rows take the theme's StandardTableRowHeight. A missing theme raises
// NilObjectException.
void followTheme(VL2ListView& list, const std::shared_ptr<VL2Theme>& theme);

// A new label of a row, attached to the content view.
std::shared_ptr<VL2StaticTextView> addRowLabel(const std::shared_ptr<VL2ContainerView>& content,
                                               Vorlen2Engine::VL2Alignment alignment);

// Asks with the platform's message dialog: the title and message, the action button (the default) and "Cancel" (the
// cancel button); true when the action button was chosen.
bool confirm(const std::string& title, const std::string& message, const std::string& action);

}  // namespace PWKScreenParts
