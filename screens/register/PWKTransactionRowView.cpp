/*
 * One register row: a list cell showing a single transaction. Event_Created builds six labels and
 * a check box inside a content container, and routes the box's ActionEvent by name through
 * findAction to didChangePostedButton. setupForObject stores the transaction and fills the texts.
 * LayoutLabels sizes, places and colours the labels, and runs from setReconcileMode, from Resized
 * and after a posted change. Mouse presses go either to the cell, which selects the row, or to the
 * box, and pressOnBox_ sends each release to the same handler as its press.
 */
#include "screens/register/PWKTransactionRowView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "domain/Entry.h"
#include "domain/Register.h"
#include "persistence/ObjectContext.h"
#include "platform/LocaleDates.h"
#include "screens/PWKScreenParts.h"
#include "viewkit/controls/VL2StateButtonView.h"
#include "viewkit/controls/VL2StaticTextView.h"

using platform::Variant;
using platform::VariantArray;

PWKTransactionRowView::PWKTransactionRowView(const std::string& reuseIdentifier)
    : VL2ListViewCell(platform::make<VL2ContainerView>(), reuseIdentifier) {}

void PWKTransactionRowView::Event_Created() {
    auto content = std::static_pointer_cast<VL2ContainerView>(ContentView);
    auto label = [&content](Vorlen2Engine::VL2Alignment alignment) {
        return PWKScreenParts::addRowLabel(content, alignment);
    };
    dateView = label(Vorlen2Engine::AlignLeft);
    typeView = label(Vorlen2Engine::AlignLeft);
    descriptionView = label(Vorlen2Engine::AlignLeft);
    depositView = label(Vorlen2Engine::AlignRight);
    withdrawalView = label(Vorlen2Engine::AlignRight);
    balanceView = label(Vorlen2Engine::AlignRight);
    postedView = platform::make<VL2StateButtonView>();
    postedView->SetupCheckbox("");
    postedView->Attach(content);
    // The target is the row itself with an action name, so a click comes back through findAction.
    postedView->addTarget(Variant(std::static_pointer_cast<platform::Object>(selfAs<PWKTransactionRowView>())),
                          VL2ButtonView::ActionEvent, DidChangePostedButtonAction);
    // The base class's Event_Created runs last, after the child views exist.
    VL2ListViewCell::Event_Created();
}

void PWKTransactionRowView::setupForObject(const std::shared_ptr<Storage::Transaction>& object) {
    transaction = object;
    UpdateLabels();
}

void PWKTransactionRowView::setReconcileMode(bool mode) {
    reconcileMode_ = mode;
    LayoutLabels();
}

void PWKTransactionRowView::UpdateLabels() {
    // With no transaction every text is blanked and the box cleared, so a reused cell shows
    // nothing of its former row.
    if (!transaction) {
        for (const auto& view : {dateView, typeView, descriptionView, depositView, withdrawalView, balanceView}) {
            view->setText("");
        }
        postedView->setValue(false);
        return;
    }
    const auto date = transaction->eventDate();
    dateView->setText(date ? platform::shortDateText(*date) : "");
    typeView->setText(transaction->type());
    descriptionView->setText(transaction->description());
    postedView->setValue(Storage::isPosted(transaction));
    const std::string amount = Storage::FormattedString(transaction->amount());
    // The amount is formatted once, and IsDeposit alone picks its column; the other column stays
    // empty.
    const bool deposit = Storage::IsDeposit(transaction);
    depositView->setText(deposit ? amount : "");
    withdrawalView->setText(deposit ? "" : amount);
    // The balance is shown on every row; only its colour depends on whether the row counts.
    balanceView->setText(Storage::FormattedString(transaction->balance()));
}

void PWKTransactionRowView::LayoutLabels() {
    const auto height = int64_t(ContentView->Height());
    const auto width = int64_t(ContentView->Width());
    dateView->Resize(DateWidth, height, /*refresh=*/false);
    typeView->Resize(DateWidth, height, false);
    depositView->Resize(amountWidth, height, false);
    withdrawalView->Resize(amountWidth, height, false);
    balanceView->Resize(amountWidth, height, false);
    postedView->AutoSize();
    // With a 16-wide box and amountWidth 90, others is 200 + 270 + 16 = 486, so an 800-wide
    // content gives the description 800 - 486 - 60 = 254.
    const int64_t others = 2 * DateWidth + 3 * amountWidth + int64_t(postedView->Width());
    // A row narrower than the fixed columns gives the description no room rather than a negative width.
    descriptionView->Resize(std::max<int64_t>(0, width - others - 60), height, false);
    // Each label starts 10 pixels after the previous one ends: date at 5, type at 115, description
    // at 225.
    int64_t x = 5;
    for (const auto& view : {dateView, typeView, descriptionView, depositView, withdrawalView, balanceView}) {
        view->Move(x, 0, false);
        x += int64_t(view->Width()) + 10;
    }
    // The box is centred on the row's own bounds and placed 6 pixels right of the balance label.
    const auto boxTop = int64_t(std::trunc(mBounds.Height / 2.0 - postedView->Height() / 2.0));
    postedView->Move(int64_t(balanceView->Left() + balanceView->Width()) + 6, boxTop, false);
    postedView->Editable = reconcileMode_;

    // Unconfirmed wins over posted, and the posted colour applies only in reconcile mode.
    uint32_t color = NormalColor;
    if (transaction && !Storage::isConfirmed(transaction)) {
        color = UnconfirmedColor;
    } else if (transaction && reconcileMode_ && Storage::isPosted(transaction)) {
        color = ReconciledColor;
    }
    for (const auto& view : {dateView, typeView, descriptionView, depositView, withdrawalView, balanceView}) {
        view->TextColor = platform::Color(color);
    }
    // Only a row that counts in balances and has a balance below zero gets the balance colour
    // overridden.
    if (transaction && Storage::affectsBalance(transaction) && transaction->balance() < platform::Currency()) {
        balanceView->TextColor = platform::Color(NegativeBalanceColor);
    }
}

void PWKTransactionRowView::didChangePostedButton(const std::shared_ptr<VL2StateButtonView>& button) {
    platform::require(button, "No posted check box was given.");
    // Without a transaction nothing is marked or saved.
    if (!transaction) return;
    Storage::markPosted(transaction, button->Value());
    // Keep the row while the save's notifications make the register refill (and maybe reuse it).
    auto self = selfAs<PWKTransactionRowView>();
    // Saves only when the transaction has a context with changes.
    if (auto context = transaction->context(); context && context->hasChanges()) context->save();
    // Lays out again so the row's colour follows the new posted state.
    LayoutLabels();
    Refresh();
}

void PWKTransactionRowView::Resized(const platform::Rect& oldFrame) {
    VL2ListViewCell::Resized(oldFrame);
    LayoutLabels();
}

VL2EventAnswer<bool> PWKTransactionRowView::Event_MouseDown(int64_t x, int64_t y) {
    // Turns the press into the box's coordinates: x 412, content left 0 and box left 400 give boxX
    // 12, inside a 16-wide box.
    const int64_t boxX = x - ContentView->Left() - postedView->Left();
    const int64_t boxY = y - ContentView->Top() - postedView->Top();
    pressOnBox_ = reconcileMode_ && postedView->Visible() && boxX >= 0 && boxY >= 0 && boxX < postedView->Width() &&
                  boxY < postedView->Height();
    // Only a press inside the box in reconcile mode goes through the container's routing; any
    // other press selects the row.
    if (pressOnBox_) return VL2ContainerView::Event_MouseDown(x, y);
    return VL2ListViewCell::Event_MouseDown(x, y);
}

void PWKTransactionRowView::Event_MouseUp(int64_t x, int64_t y) {
    // exchange clears the flag, so the next press decides again, and each release goes to the same
    // handler as its press.
    if (std::exchange(pressOnBox_, false)) {
        VL2ContainerView::Event_MouseUp(x, y);
    } else {
        VL2ListViewCell::Event_MouseUp(x, y);
    }
}

VL2Action PWKTransactionRowView::findAction(const std::string& name) {
    // The table is built once and shared by every row; bind attaches it to this instance.
    static const VL2ActionTable<PWKTransactionRowView> table{
        {DidChangePostedButtonAction,
         [](PWKTransactionRowView& self, const VariantArray& args) {
             // Argument 0 is cast to a state button; any other object gives null, which
             // didChangePostedButton's require rejects.
             self.didChangePostedButton(std::dynamic_pointer_cast<VL2StateButtonView>(
                 Vorlen2Engine::VL2ObjectFromVariant(Vorlen2Engine::VL2Argument(args, 0))));
             return Variant();
         }},
    };
    if (auto action = table.bind(*this, name)) return action;
    // Names not in the table fall through to the list cell.
    return VL2ListViewCell::findAction(name);
}
