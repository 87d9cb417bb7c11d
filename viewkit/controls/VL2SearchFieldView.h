#pragma once

// VL2SearchFieldView: a round-ended search box holding a borderless text field between two square accessory
// buttons, a spyglass at the left and a clear button (a filled circle with a cross) at the right.
//
// Rules:
// - Each accessory shows by its mode (AccessoryMode below); by default the spyglass always, the clear button while
//   there is text. The visibility is worked out again only when the text field reports an edit, Return or Enter,
//   a focus change, and when the field is emptied; setting Text from code raises nothing and updates nothing.
// - The text field's edits ('chgd') and Return or Enter ('actn') are raised again as the search field's own, with
//   the search field as sender. The clear button and Escape empty the text, put the focus into the text field and
//   raise one 'chgd'; Escape is always consumed and never reaches the window's cancel button.
// - The subviews are placed by LayoutSubviews whenever the search field is resized: the accessories (H - 2)
//   square at (1, 1) and (W - H + 1, 1), the text field (W - 2H) by (H - 2) at (H, 1).
//
// Failures: an action name other than "cancelPressed" goes to the view base (VL2MethodNotFoundException). Creating
// a search field needs the application's current theme.

#include <cstdint>
#include <memory>
#include <string>

#include "viewkit/controls/VL2PictureButtonView.h"
#include "viewkit/controls/VL2TextField.h"
#include "viewkit/views/VL2ContainerView.h"

class VL2SearchFieldView : public VL2ContainerView {
public:
    // ---- When an accessory shows (LeftAccessoryMode, RightAccessoryMode); other values keep its visibility ----
    static constexpr int64_t Never = 0;
    // While the text field has the focus and its text is not empty.
    static constexpr int64_t WhileEditingWithText = 1;
    // While the text field does not have the focus.
    static constexpr int64_t WhileNotEditing = 2;
    static constexpr int64_t Always = 3;
    // While the text field's text is not empty.
    static constexpr int64_t WhileNotEmpty = 4;

    // The messages the subviews' events arrive as.
    static constexpr const char* TextChangedMessage = "text_changed";
    static constexpr const char* ActionMessage = "action";
    static constexpr const char* ClearBoxMessage = "clear_box";
    static constexpr const char* GotFocusMessage = "got_focus";
    static constexpr const char* LostFocusMessage = "lost_focus";

    // A new search field with its text, empty message and measuring text.
    static std::shared_ptr<VL2SearchFieldView> Search(const std::string& text, const std::string& emptyMessage,
                                                      const std::string& measuringText);

    // Makes the clear button, the spyglass and the text field, binds their events and shows the accessories by
    // their modes.
    void Event_Created() override;

    // ---- The text field's text (no event, no accessory update) ----
    const std::string& Text() const { return TextField->Text(); }
    void setText(const std::string& value) { TextField->setText(value); }
    const std::string& EmptyMessage() const { return TextField->EmptyMessage; }
    void setEmptyMessage(const std::string& value) { TextField->EmptyMessage = value; }
    const std::string& MeasuringText() const { return TextField->MeasuringText; }
    void setMeasuringText(const std::string& value) { TextField->MeasuringText = value; }

    // The text field's ChangeFocus; VL2Surface::TakeFocus gives it the keyboard focus.
    void ChangeFocus(int64_t direction) override;
    // Empties the text, focuses the text field, raises 'chgd' and updates the accessories.
    virtual void cancelPressed();
    // Shows or hides each accessory by its mode and repaints it.
    virtual void updateAccessoryViewsForMode();
    // The text field's intrinsic size (w, h) with room for the accessories: (w + 2h + 2m, h + 2), m the control
    // font's margin.
    platform::Size IntrinsicSize() override;
    void LayoutSubviews() override;

    // The accessories' drawings, on the button's graphics: whether the pointer is within, whether it is held.
    virtual void CancelButtonDrawing(VL2Graphics& g, bool within, bool held);
    virtual void SpyglassDrawing(VL2Graphics& g, bool within, bool held);

    // ---- Fields ----
    int64_t LeftAccessoryMode = Always;
    std::shared_ptr<VL2PictureButtonView> LeftAccessoryView;
    int64_t RightAccessoryMode = WhileNotEmpty;
    std::shared_ptr<VL2PictureButtonView> RightAccessoryView;
    std::shared_ptr<VL2TextField> TextField;

protected:
    // "cancelPressed".
    VL2Action findAction(const std::string& name) override;
    // The five messages of the subviews (categories compared ignoring case), each marked handled.
    void Event_HandleMessage(const std::shared_ptr<VL2Object>& sender,
                             const std::shared_ptr<VL2Message>& message) override;
    // Places the subviews.
    void Resized(const platform::Rect& oldFrame) override;
    // The round-ended box: filled in the theme's content background, outlined in its content border colour.
    void PaintRect(VL2Graphics& g, const platform::Rect& area, int64_t layer) override;

private:
    // Shows the accessory as the mode says; a mode outside the table keeps its visibility.
    void showByMode(VL2View& accessory, int64_t mode);
    void fire(int64_t eventCode);
};
