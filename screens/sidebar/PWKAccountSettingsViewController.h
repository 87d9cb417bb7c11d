#pragma once

#include <memory>

#include "domain/StorageEntities.h"
#include "viewkit/views/VL2ViewController.h"

class VL2PushButtonView;
class VL2StaticTextView;
class VL2TextField;

// The account settings sheet (400 x 300): "Account Information", the account's name and its initial balance, then
// "Cancel" (Escape) and "OK" (Return) at the right. Tab alternates between the two fields; the name takes the focus
// when the sheet has appeared.
//
// "action" (OK) writes the name as typed (an empty name too) and the initial balance read in the user's locale
// ("$1,000.50", "1000.5"; empty is 0), runs Storage::UpdateAccount and tells the delegate DidFinishMessage. A
// balance that is no number says "Amount is not a number." (past the largest amount "The amount is too large."; the
// entry sheets' reading, PWKEntrySheet::readAmount) and the sheet stays, with the account unchanged.
// "cancel" tells the delegate DidCancelMessage. The delegate (held weakly) is told only when it answers the name,
// with the sheet as the one argument; the sheet never saves.
class PWKAccountSettingsViewController : public VL2ViewController {
public:
    static constexpr const char* kNotANumberMessage = "Amount is not a number.";
    // What the delegate is told when the sheet finished or was cancelled.
    static constexpr const char* DidFinishMessage = "accountSettingsViewDidFinish";
    static constexpr const char* DidCancelMessage = "accountSettingsViewDidCancel";

    void loadView() override;
    void viewDidAppear(bool animated) override;

    virtual void action();
    virtual void cancel();

    std::shared_ptr<VL2Object> viewDelegate() const { return viewDelegate_.lock(); }
    void setViewDelegate(const std::shared_ptr<VL2Object>& delegate) { viewDelegate_ = delegate; }

    std::shared_ptr<Storage::Account> account;
    std::shared_ptr<VL2TextField> accountNicknameField;
    std::shared_ptr<VL2StaticTextView> accountNicknameLabel;
    std::shared_ptr<VL2PushButtonView> actionButton;
    std::shared_ptr<VL2PushButtonView> cancelButton;
    std::shared_ptr<VL2TextField> initialAmountField;
    std::shared_ptr<VL2StaticTextView> initialAmountLabel;
    std::shared_ptr<VL2StaticTextView> titleLabel;

protected:
    VL2Action findAction(const std::string& name) override;

private:
    void tellDelegate(const char* name);

    std::weak_ptr<VL2Object> viewDelegate_;
};
