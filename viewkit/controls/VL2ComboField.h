#pragma once

// VL2ComboField: a one-line input field with a menu button at its right end. It holds an auto-complete text field
// that takes the typing and a picture button as its right accessory; its data source completes the typing inline
// and fills the accessory's menu of suggestions, its delegate may take the accessory's click instead.
//
// Rules:
// - The combo is the data source of its text field: the inline hint comes from its own data source, else from its
//   phrase list, else there is none.
// - A click on the accessory first asks the delegate; when the delegate does not take it, the data source's
//   suggestions for the typed text (without a selected completed tail) are shown, in their order, duplicates
//   included, as the platform's popup menu below the accessory. A chosen suggestion replaces the whole text, the
//   text field takes the focus and all of its text is selected. No 'chgd' is raised.
// - The combo raises only 'gfcs' and 'lfcs', when its text field gains or loses the focus, with the combo as sender.
// - Focus, the focus links, key targets and selection go through to the text field.
// - Suggestions show in the menu exactly as given: an "&" is not taken for an access-key mark and a "-" is an item,
//   not a separator.
//
// Failures: a data source or delegate that was released counts as absent. A name the combo does not answer goes to
// the view base (VL2MethodNotFoundException). Creating a combo needs the application's current theme.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "viewkit/controls/VL2AutoCompleteTextField.h"
#include "viewkit/controls/VL2PictureButtonView.h"
#include "viewkit/views/VL2ContainerView.h"

class VL2ComboField;

// Completes the combo's typing and fills its menu.
class VL2ComboFieldDataSource {
public:
    virtual ~VL2ComboFieldDataSource() = default;
    // The completion shown after the typed text; "" for none.
    virtual std::string comboFieldSuggestionForString(VL2ComboField& combo, const std::string& text) = 0;
    // The menu's suggestions, in menu order; empty for no menu.
    virtual std::vector<std::string> comboFieldSuggestionListForString(VL2ComboField& combo,
                                                                       const std::string& text) = 0;
};

// May take the clicks on the combo's accessory.
class VL2ComboFieldDelegate {
public:
    virtual ~VL2ComboFieldDelegate() = default;
    // Asked at every click of the accessory (the view); true when the delegate handled it and no menu is shown.
    virtual bool comboFieldActionForRightAccessoryView(VL2ComboField& combo, const std::shared_ptr<VL2View>& view) = 0;
};

class VL2ComboField : public VL2ContainerView, public VL2AutoCompleteDataSource {
public:
    // Makes the accessory and the text field, sizes the combo to its intrinsic size and places both, then raises
    // Created.
    void Event_Created() override;

    // ---- Data source and delegate (held weakly) ----
    std::shared_ptr<VL2ComboFieldDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<VL2ComboFieldDataSource>& source) { dataSource_ = source; }
    std::shared_ptr<VL2ComboFieldDelegate> viewDelegate() const { return viewDelegate_.lock(); }
    void setViewDelegate(const std::shared_ptr<VL2ComboFieldDelegate>& delegate) { viewDelegate_ = delegate; }
    // The phrase list consulted for the inline hint when there is no data source.
    std::shared_ptr<VL2AutoCompleteList> autoCompleteList() const { return autoCompleteList_; }
    void setAutoCompleteList(const std::shared_ptr<VL2AutoCompleteList>& list) { autoCompleteList_ = list; }

    // ---- The text field's text (no event) ----
    const std::string& Text() const { return TextField->Text(); }
    void setText(const std::string& value) { TextField->setText(value); }
    const std::string& EmptyMessage() const { return TextField->EmptyMessage; }
    void setEmptyMessage(const std::string& value) { TextField->EmptyMessage = value; }
    const std::string& MeasuringText() const { return TextField->MeasuringText; }
    void setMeasuringText(const std::string& value) { TextField->MeasuringText = value; }

    // ---- Passed through to the text field ----
    virtual void addKeyTarget(const std::shared_ptr<VL2Object>& target, const std::string& key,
                              const std::string& method);
    virtual void removeKeyTarget(const std::shared_ptr<VL2Object>& target, const std::string& key);
    virtual void SelectAll();
    // The text field's ChangeFocus; VL2Surface::TakeFocus gives it the keyboard focus.
    void ChangeFocus(int64_t direction) override;
    std::shared_ptr<VL2View> nextFocusView() override;
    void setNextFocusView(const std::shared_ptr<VL2View>& view) override;
    std::shared_ptr<VL2View> previousFocusView() override;
    void setPreviousFocusView(const std::shared_ptr<VL2View>& view) override;
    // The text field.
    std::shared_ptr<VL2View> VL2Surface_FirstFocusView() override;

    // The text field's intrinsic size (w, h) widened by the square accessory: (w + h + 3m, h + 2m), m the margin.
    platform::Size IntrinsicSize() override;
    // The data source's completion, else the phrase list's, else "".
    std::string autoCompleteHintForText(const std::string& text) override;

    // ---- The handlers of the subviews' events ----
    // The accessory was clicked: the delegate, else the menu of suggestions.
    virtual void rightAccessoryViewAction(const std::shared_ptr<VL2View>& view);
    // Fire the combo's 'gfcs' and 'lfcs' with the combo as sender.
    virtual void textFieldDidFocus(const std::shared_ptr<VL2TextField>& field);
    virtual void textFieldDidLoseFocus(const std::shared_ptr<VL2TextField>& field);

    // The menu button (Vorlen2Theme::DrawComboMenuButton): drawn at g's origin in the rectangle's size.
    static void DrawComboMenuButton(const std::shared_ptr<VL2Graphics>& g, const platform::Rect& rect, bool held,
                                    bool within, bool enabled);

    // ---- Fields ----
    // Inset of the text field and the accessory from the combo's edges; changing it later moves nothing.
    double ButtonMargin = 1;
    std::shared_ptr<VL2PictureButtonView> rightAccessoryView;
    std::shared_ptr<VL2AutoCompleteTextField> TextField;

protected:
    // "rightAccessoryViewAction", "textFieldDidFocus" and "textFieldDidLoseFocus", each with the sending view.
    VL2Action findAction(const std::string& name) override;
    // The rounded box in the theme's background colour, outlined in its primary colour (disabled: the disabled
    // one), and the menu button under an accessory without a picture.
    void PaintRect(VL2Graphics& g, const platform::Rect& area, int64_t layer) override;
    // Raised at the end of the set-up, for subclasses.
    virtual void Created() {}

private:
    std::weak_ptr<VL2ComboFieldDataSource> dataSource_;
    std::weak_ptr<VL2ComboFieldDelegate> viewDelegate_;
    std::shared_ptr<VL2AutoCompleteList> autoCompleteList_;
};
