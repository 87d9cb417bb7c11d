#pragma once

// The pieces every entry sheet is built from: a panel (PWKPopoverContainerView) holding one content column of
// rows, each row of columns with a caption over its control; the focus ring of a sheet's text fields; its default
// and cancel buttons; the amount and date rules the editors share; and the simple message box they report bad
// input with.
//
// Rules:
// - the content column has spacing 20 and padding 20; rows have spacing 10 and columns spacing 10, each with its
//   pinning cleared and no padding of its own; a full-width row is pinned to the width of the content column;
// - the panel takes the size of the content column, which is sized to what it holds;
// - the buttons' row holds "Cancel" (IsCancel: Escape) and then the default button (IsDefault: Return), at the
//   trailing edge;
// - amounts are read by the locale's rules, for every editor alike (readAmount): empty text is 0; text that is no
//   number, and a number beyond the range of amounts, is no amount, and the caller reports the reading's problem
//   (kAmountNotANumber or kAmountTooLarge) and writes nothing; amounts are shown without sign as "#0.00".
// Failures: none of its own; a message box goes to the running platform application.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/StorageEntities.h"
#include "domain/Suggestions.h"
#include "platform/Currency.h"
#include "viewkit/views/VL2ViewArrangement.h"

class PWKPopoverContainerView;
class VL2ComboField;
class VL2Message;
class VL2Object;
class VL2PushButtonView;
class VL2StateButtonView;
class VL2PopupMenuView;
class VL2TextField;
class VL2Stack;
class VL2View;

namespace PWKEntrySheet {

inline constexpr const char* kAmountNotANumber = "Amount is not a number.";
inline constexpr const char* kAmountTooLarge = "The amount is too large.";
// The message categories of a sheet's default and cancel buttons.
inline constexpr const char* kDoneCategory = "done";
inline constexpr const char* kCancelCategory = "cancel";

// A row (horizontal, spacing 10); fullWidth pins it to the width of the content column.
std::shared_ptr<VL2Stack> row(bool fullWidth, int64_t alignment = VL2ViewArrangement::AlignDefault);
// A row of columns (captions over controls) at the top of the row, so that the captions share one line and the
// controls start on the next; otherwise as row.
std::shared_ptr<VL2Stack> captionRow(bool fullWidth);
// A column (vertical, spacing 10) holding the caption over the control, attached in that order (a null one is
// left out).
std::shared_ptr<VL2Stack> column(const std::shared_ptr<VL2View>& caption, const std::shared_ptr<VL2View>& control,
                                 std::optional<int64_t> alignment = std::nullopt);
// Attaches the views (null ones left out) to the row in order and answers the row.
std::shared_ptr<VL2Stack> fill(const std::shared_ptr<VL2Stack>& row,
                               std::initializer_list<std::shared_ptr<VL2View>> views);
// The sheet's panel: the content column holding the rows, top to bottom, sized to them.
std::shared_ptr<PWKPopoverContainerView> panel(std::initializer_list<std::shared_ptr<VL2Stack>> rows);
// Links the views into a ring both ways: Tab goes to the next, Shift-Tab to the previous, wrapping around.
void linkFocusRing(const std::vector<std::shared_ptr<VL2View>>& views);

// A sheet's default and cancel buttons: push buttons sized to their texts, marked IsDefault and IsCancel, bound
// to the sheet's controller on their ActionEvent.
struct SheetButtons {
    std::shared_ptr<VL2PushButtonView> defaultButton;
    std::shared_ptr<VL2PushButtonView> cancelButton;

    // The full-width row, aligned to the trailing side, holding the cancel button, then the default button.
    std::shared_ptr<VL2Stack> row() const;
};
// The default button with the text and the "Cancel" button, each sending the target a message of category
// kDoneCategory or kCancelCategory (selector 0), which its VL2Object_Action hands to answerButtonMessage.
SheetButtons messageButtons(const std::string& defaultText, const std::shared_ptr<VL2Object>& target);
// The default button with the text and the "Cancel" button, calling the target's action doneAction or
// cancelAction by name, with the button as sender.
SheetButtons actionButtons(const std::string& defaultText, const std::shared_ptr<VL2Object>& target,
                           const std::string& doneAction, const std::string& cancelAction);
// A check box with the label, sized to it.
std::shared_ptr<VL2StateButtonView> checkbox(const std::string& label);

// Runs done for a message of category kDoneCategory, cancel for kCancelCategory; ignores anything else.
void answerButtonMessage(const std::shared_ptr<VL2Message>& message, const std::function<void()>& done,
                         const std::function<void()>& cancel);

// A typed amount, or why the text holds none.
struct AmountReading {
    std::optional<platform::Currency> amount;
    // kAmountNotANumber or kAmountTooLarge when there is no amount, else null.
    const char* problem = nullptr;

    explicit operator bool() const { return amount.has_value(); }
    platform::Currency operator*() const { return *amount; }
};
// The typed amount: 0 for empty (or blank) text, the locale's reading otherwise; no amount for text that is no
// number, or a number past the largest amount either way.
AmountReading readAmount(const std::string& text);
// The amount without sign, "#0.00".
std::string amountText(platform::Currency amount);

// ---- What the editors offer from the account's history ----
// The first of the account's type codes that begins with the typed text, or "".
std::string typeHint(const std::shared_ptr<Storage::Account>& account, const std::string& text);
// A description request narrowed by the type field (a number: checks; other text: that type code) and the typed
// text (the prefix), with the limit; the caller sets the mode flags.
std::shared_ptr<PWKDescriptionRequest> descriptionRequest(const std::string& typeText, const std::string& typed,
                                                          int64_t limit);
// The descriptions an editor suggests for the typed text, at most limit (0: all), newest first.
using DescriptionSource = std::function<std::vector<std::string>(const std::string& typed, int64_t limit)>;
// The suggestion fields of an editor: the hint and the menu of the type field (the account's type codes) and of
// the description field (the first description; all of them sorted); nothing for any other field or without an
// account.
struct SuggestionFields {
    const VL2ComboField* typeField;
    const VL2ComboField* descriptionField;
    std::shared_ptr<Storage::Account> account;
    DescriptionSource descriptions;

    std::string hint(const VL2ComboField& combo, const std::string& text) const;
    std::vector<std::string> list(const VL2ComboField& combo, const std::string& text) const;
};
// An empty amount field takes the amount last used with the description, without sign; a field holding any text,
// and a last amount of 0, leave it as it is.
void fillLastAmount(VL2TextField& amountField, const std::shared_ptr<Storage::Account>& account,
                    const std::string& description);
// Every account of the store the account belongs to, in title order; NilObjectException when the account was not
// handed out by a storage controller.
std::vector<std::shared_ptr<Storage::Account>> storeAccounts(const std::shared_ptr<Storage::Account>& account);
// One row per other account of the store (caption its title, tag the account), the first with a title selected.
void fillAccountMenu(VL2PopupMenuView& menu, const std::shared_ptr<Storage::Account>& account);

// The platform's simple message box with the text.
void showMessage(const std::string& text);

}  // namespace PWKEntrySheet
