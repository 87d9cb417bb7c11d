/*
 * Builds the entry sheets' layout from stacks and supplies the input rules the editors share. row,
 * captionRow and column make stacks with no padding, fill attaches views to them, and panel stacks
 * the rows into one padded content column and sizes a popover container to it. The button helpers
 * make a default and a cancel push button and bind them either by message category, answered by
 * answerButtonMessage, or by action name. The rest reads and formats amounts, builds description
 * requests and hints from the account's history, and fills the amount field and the account menu.
 */
#include "screens/entry/PWKEntrySheet.h"

#include <algorithm>

#include "domain/PWKStorageController.h"
#include "platform/Exceptions.h"
#include "platform/NumberFormat.h"
#include "platform/Text.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformDialogs.h"
#include "screens/PWKPopoverContainerView.h"
#include "viewkit/controls/VL2AutoCompleteList.h"
#include "viewkit/controls/VL2ComboField.h"
#include "viewkit/controls/VL2PopupMenuView.h"
#include "viewkit/controls/VL2StateButtonView.h"
#include "viewkit/controls/VL2TextField.h"
#include "viewkit/core/VL2Message.h"
#include "viewkit/core/VL2Object.h"
#include "viewkit/views/VL2PushButtonView.h"
#include "viewkit/views/VL2Stack.h"

namespace PWKEntrySheet {

namespace {

constexpr int64_t kContentSpacing = 20;
constexpr int64_t kContentPadding = 20;
constexpr int64_t kRowSpacing = 10;
constexpr int64_t kColumnSpacing = 10;
// The factories' padding, which each row and column then clears.
constexpr int64_t kFactoryPadding = 10;

// A stack with its pinning cleared and no padding of its own.
std::shared_ptr<VL2Stack> bare(std::shared_ptr<VL2Stack> stack) {
    // The factories are handed kFactoryPadding and the padding is then set to 0, so a nested row
    // or column adds no inset inside the content column's 20. Pinning is cleared so that only what
    // row sets afterwards (Width) stays pinned.
    stack->Pinning->UnlockAll();
    stack->Arrangement->Padding = 0;
    return stack;
}

// A sheet's push button with the text, sized to it, marked IsDefault (else IsCancel); the caller binds it.
std::shared_ptr<VL2PushButtonView> sheetButton(const std::string& text, bool isDefault) {
    auto button = platform::make<VL2PushButtonView>();
    button->IsDefault = isDefault;
    // IsCancel is always the opposite of IsDefault, so one button never carries both marks.
    button->IsCancel = !isDefault;
    button->Text = text;
    // Sized after the text is set, so the button fits this text; a later change of Text does not
    // pass through here.
    button->AutoSize();
    return button;
}

// The default button with the text and the "Cancel" button, not yet bound.
SheetButtons unboundButtons(const std::string& defaultText) {
    return {sheetButton(defaultText, /*isDefault=*/true), sheetButton("Cancel", /*isDefault=*/false)};
}

}  // namespace

std::shared_ptr<VL2Stack> row(bool fullWidth, int64_t alignment) {
    auto stack = bare(VL2Stack::Horizontal(kRowSpacing, kFactoryPadding, VL2Stack::LayoutDefault));
    stack->Pinning->Width = fullWidth;
    // AlignDefault leaves the stack's own horizontal alignment in place; only an explicit
    // alignment overrides it.
    if (alignment != VL2ViewArrangement::AlignDefault) stack->Arrangement->HorizontalAlignment = alignment;
    return stack;
}

std::shared_ptr<VL2Stack> captionRow(bool fullWidth) {
    auto stack = row(fullWidth);
    // Leading vertical alignment keeps columns of unequal height flush at the top, so their
    // captions line up.
    stack->Arrangement->VerticalAlignment = VL2ViewArrangement::AlignLeading;
    return stack;
}

std::shared_ptr<VL2Stack> column(const std::shared_ptr<VL2View>& caption, const std::shared_ptr<VL2View>& control,
                                 std::optional<int64_t> alignment) {
    auto stack = bare(VL2Stack::Vertical(kColumnSpacing, kFactoryPadding, VL2Stack::LayoutDefault));
    // Without an alignment the column keeps the factory's horizontal alignment.
    if (alignment) stack->Arrangement->HorizontalAlignment = *alignment;
    // The caption is attached first so it sits above the control; fill skips a null caption or
    // control.
    return fill(stack, {caption, control});
}

std::shared_ptr<VL2Stack> fill(const std::shared_ptr<VL2Stack>& row,
                               std::initializer_list<std::shared_ptr<VL2View>> views) {
    for (const auto& view : views) {
        // Null views are skipped, so callers can pass optional pieces without checking them.
        if (view) view->Attach(row);
    }
    return row;
}

std::shared_ptr<PWKPopoverContainerView> panel(std::initializer_list<std::shared_ptr<VL2Stack>> rows) {
    auto content = VL2Stack::Vertical(kContentSpacing, kContentPadding, VL2Stack::LayoutDefault);
    // Rows are attached in list order, which is their order from top to bottom.
    for (const auto& row : rows) row->Attach(content);
    // The content must be sized before the root, which copies its width and height.
    content->AutoSize();
    auto root = platform::make<PWKPopoverContainerView>();
    // The root is resized without a refresh, and the content is attached only after the root has
    // its size.
    root->Resize(content->Width(), content->Height(), /*refresh=*/false);
    content->Attach(root);
    return root;
}

void linkFocusRing(const std::vector<std::shared_ptr<VL2View>>& views) {
    const size_t count = views.size();
    for (size_t i = 0; i < count; ++i) {
        // The modulo wraps both ends: with 5 views, view 4's next is (4+1)%5 = 0.
        views[i]->setNextFocusView(views[(i + 1) % count]);
        // count is added before subtracting so the unsigned index never drops below zero: view 0's
        // previous is (0+5-1)%5 = 4. One view is its own next and previous; an empty vector loops
        // zero times.
        views[i]->setPreviousFocusView(views[(i + count - 1) % count]);
    }
}

std::shared_ptr<VL2Stack> SheetButtons::row() const {
    // The qualified name picks the free row rather than this member. Cancel is attached before
    // default, so the default button ends at the trailing edge.
    return fill(PWKEntrySheet::row(/*fullWidth=*/true, VL2ViewArrangement::AlignTrailing),
                {cancelButton, defaultButton});
}

SheetButtons messageButtons(const std::string& defaultText, const std::shared_ptr<VL2Object>& target) {
    SheetButtons buttons = unboundButtons(defaultText);
    // Both buttons send the same target, and only the category (done or cancel) tells them apart.
    buttons.defaultButton->addTarget(target, VL2PushButtonView::ActionEvent, kDoneCategory, 0);
    buttons.cancelButton->addTarget(target, VL2PushButtonView::ActionEvent, kCancelCategory, 0);
    return buttons;
}

SheetButtons actionButtons(const std::string& defaultText, const std::shared_ptr<VL2Object>& target,
                           const std::string& doneAction, const std::string& cancelAction) {
    // The target is wrapped into a Variant once, and both buttons share that one binding.
    const platform::Variant bound = Vorlen2Engine::VL2ObjectVariant(target);
    SheetButtons buttons = unboundButtons(defaultText);
    buttons.defaultButton->addTarget(bound, VL2PushButtonView::ActionEvent, doneAction);
    buttons.cancelButton->addTarget(bound, VL2PushButtonView::ActionEvent, cancelAction);
    return buttons;
}

std::shared_ptr<VL2StateButtonView> checkbox(const std::string& label) {
    auto box = platform::make<VL2StateButtonView>();
    box->SetupCheckbox(label);
    box->AutoSize();
    return box;
}

void answerButtonMessage(const std::shared_ptr<VL2Message>& message, const std::function<void()>& done,
                         const std::function<void()>& cancel) {
    // A null message does nothing, and neither callback runs.
    if (!message) return;
    if (message->category == kDoneCategory) {
        done();
    } else if (message->category == kCancelCategory) {
        cancel();
    }
}

AmountReading readAmount(const std::string& text) {
    // Blank text (spaces only) reads as a default Currency with no problem, so an empty field
    // counts as an amount.
    if (platform::text::trim(text).empty()) return {platform::Currency(), nullptr};
    // The currency reading comes first. Only when it fails does the plain number reading decide
    // the problem: "abc" fails both and gives kAmountNotANumber.
    if (auto amount = platform::parseLocaleCurrency(text)) return {amount, nullptr};
    // A number of the locale's form that is no amount lies outside the amounts' range.
    return {std::nullopt, platform::parseLocaleNumber(text) ? kAmountTooLarge : kAmountNotANumber};
}

std::string amountText(platform::Currency amount) {
    // The sign is dropped before formatting, so -12.5 shows as "12.50"; "#0.00" keeps one integer
    // digit, so 0.5 shows as "0.50".
    return platform::formatNumber(amount.isNegative() ? -amount : amount, "#0.00");
}

std::string typeHint(const std::shared_ptr<Storage::Account>& account, const std::string& text) {
    // Codes are tried in the order transactionTypes gives them, and the first match wins.
    for (const auto& code : Storage::transactionTypes(account)) {
        if (Vorlen2Engine::VL2PhraseBeginsWith(code, text)) return code;
    }
    // An empty answer means no hint.
    return "";
}

std::shared_ptr<PWKDescriptionRequest> descriptionRequest(const std::string& typeText, const std::string& typed,
                                                          int64_t limit) {
    auto request = platform::make<PWKDescriptionRequest>();
    // Blank type text narrows nothing. A number such as "1042" asks for check descriptions, and
    // any other text is added as a type code as typed, untrimmed.
    if (!platform::text::trim(typeText).empty()) {
        if (platform::parseLocaleNumber(typeText)) {
            request->checkNumberFlag = true;
        } else {
            request->typeCodes.push_back(typeText);
        }
    }
    // An empty typed text leaves the request's prefix unset.
    if (!typed.empty()) request->prefix = typed;
    request->limit = limit;
    return request;
}

std::string SuggestionFields::hint(const VL2ComboField& combo, const std::string& text) const {
    // The fields are matched by address against the two pointers, so any other combo field gets ""
    // or {}.
    if (!account) return "";
    if (&combo == typeField) return typeHint(account, text);
    if (&combo != descriptionField) return "";
    // A limit of 1 is enough for the hint, which is the first description found.
    auto found = descriptions(text, /*limit=*/1);
    return found.empty() ? "" : found.front();
}

std::vector<std::string> SuggestionFields::list(const VL2ComboField& combo, const std::string& text) const {
    if (!account) return {};
    if (&combo == typeField) return Storage::transactionTypes(account);
    if (&combo != descriptionField) return {};
    // A limit of 0 asks for every description; sorting then turns the source's newest-first order
    // into alphabetical order for the menu.
    auto found = descriptions(text, /*limit=*/0);
    std::sort(found.begin(), found.end());
    return found;
}

void fillLastAmount(VL2TextField& amountField, const std::shared_ptr<Storage::Account>& account,
                    const std::string& description) {
    // Any text at all, even a typed "0", keeps the field as it is.
    if (!account || !amountField.Text().empty()) return;
    auto last = Storage::lastAmountUsingDescription(account, description);
    // A zero last amount leaves the field empty.
    if (!last.isZero()) amountField.setText(amountText(last));
}

std::vector<std::shared_ptr<Storage::Account>> storeAccounts(const std::shared_ptr<Storage::Account>& account) {
    // The account is checked first, then its storage controller, each with its own message.
    auto controller = platform::require(platform::require(account, "There is no account.")->storageController(),
                                        "The account was not handed out by a storage controller.");
    return controller->accounts();
}

void fillAccountMenu(VL2PopupMenuView& menu, const std::shared_ptr<Storage::Account>& account) {
    bool selected = false;
    for (const auto& other : storeAccounts(account)) {
        // The account itself is skipped by pointer equality, so it never appears as its own
        // target.
        if (other == account) continue;
        menu.AddRow(other->title(), platform::Variant(other));
        // Only the first other account with a non-empty title sets the menu's text; untitled
        // accounts are still added as rows.
        if (!selected && !other->title().empty()) {
            menu.setText(other->title());
            selected = true;
        }
    }
}

// The message box goes to the current platform application's dialogs.
void showMessage(const std::string& text) { platform::PlatformApplication::current().dialogs().showMessageBox(text); }

}  // namespace PWKEntrySheet
