/*
 * Helpers that build the entry sheets' layout and handle their amounts and messages. row and
 * column make stacks with the factory padding and pinning cleared; fill attaches views to a stack
 * in order; panel stacks the rows vertically and puts them in a popover container sized to them.
 * linkFocusRing chains views into a closed tab order. readAmount and amountText turn text into an
 * amount and back, and showMessage shows the application's message box.
 */
#include "register/entry/PWKEntrySheet.h"

#include "platform/NumberFormat.h"
#include "platform/Text.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PlatformDialogs.h"
#include "register/PWKPopoverContainerView.h"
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
    // The factories pin and pad by default; clearing both lets the enclosing panel alone decide
    // spacing and size.
    stack->Pinning->UnlockAll();
    stack->Arrangement->Padding = 0;
    return stack;
}

}  // namespace

std::shared_ptr<VL2Stack> row(bool fullWidth, int64_t alignment) {
    auto stack = bare(VL2Stack::Horizontal(kRowSpacing, kFactoryPadding, VL2Stack::LayoutDefault));
    stack->Pinning->Width = fullWidth;
    // AlignDefault leaves the factory's own horizontal alignment in place instead of writing it
    // over.
    if (alignment != VL2ViewArrangement::AlignDefault) stack->Arrangement->HorizontalAlignment = alignment;
    return stack;
}

std::shared_ptr<VL2Stack> column(const std::shared_ptr<VL2View>& caption, const std::shared_ptr<VL2View>& control,
                                 std::optional<int64_t> alignment) {
    auto stack = bare(VL2Stack::Vertical(kColumnSpacing, kFactoryPadding, VL2Stack::LayoutDefault));
    if (alignment) stack->Arrangement->HorizontalAlignment = *alignment;
    // The caption is attached first, so it sits above the control.
    return fill(stack, {caption, control});
}

std::shared_ptr<VL2Stack> fill(const std::shared_ptr<VL2Stack>& row,
                               std::initializer_list<std::shared_ptr<VL2View>> views) {
    // Views are attached in the list's order, which is their order in the stack.
    for (const auto& view : views) view->Attach(row);
    return row;
}

std::shared_ptr<PWKPopoverContainerView> panel(std::initializer_list<std::shared_ptr<VL2Stack>> rows) {
    auto content = VL2Stack::Vertical(kContentSpacing, kContentPadding, VL2Stack::LayoutDefault);
    for (const auto& row : rows) row->Attach(content);
    // Content is sized before it is attached so the root can take its measured width and height;
    // the root is resized without a refresh because it is not shown yet.
    content->AutoSize();
    auto root = platform::make<PWKPopoverContainerView>();
    root->Resize(content->Width(), content->Height(), /*refresh=*/false);
    content->Attach(root);
    return root;
}

void linkFocusRing(const std::vector<std::shared_ptr<VL2View>>& views) {
    const size_t count = views.size();
    // Indices wrap both ways: with three views, view 0 gets next 1 and previous 2, and view 2 gets
    // next 0. An empty list skips the loop, so there is no modulo by zero; a single view links to
    // itself.
    for (size_t i = 0; i < count; ++i) {
        views[i]->setNextFocusView(views[(i + 1) % count]);
        views[i]->setPreviousFocusView(views[(i + count - 1) % count]);
    }
}

std::optional<platform::Currency> readAmount(const std::string& text) {
    // A blank or all-space field counts as a default Currency rather than going to the parser and
    // failing.
    if (platform::text::trim(text).empty()) return platform::Currency();
    return platform::parseLocaleCurrency(text);
}

std::string amountText(platform::Currency amount) {
    // The sign is dropped before formatting, so the text shows only the magnitude with two
    // decimals.
    return platform::formatNumber(amount.isNegative() ? -amount : amount, "#0.00");
}

void showMessage(const std::string& text) { platform::PlatformApplication::current().dialogs().showMessageBox(text); }

}  // namespace PWKEntrySheet
