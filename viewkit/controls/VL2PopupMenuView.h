#pragma once

// VL2PopupMenuView: the popup-menu button. It shows one text and, when pressed, opens the platform's popup menu
// of its rows (a caption and a tag each) at its own top-left corner on the screen, the rows whose caption equals
// the text checked. The current theme draws it as the part "popup_menu".
//
// Rules:
// - The menu call waits until the user chooses or dismisses. A choice selects the first row whose tag equals the
//   chosen row's tag; when the chosen caption differs from the text, the text becomes it and 'mact' fires with
//   the chosen item's record under 'menu' and its tag under '_tag' (the Action hook when nothing is bound).
// - The pressed look (DownFrame, MouseWithin) lasts while the menu is open and is reset afterwards however the
//   choice ends, also when a 'mact' handler throws. The view is kept alive through the call; when it has left its
//   window meanwhile, the choice is dropped and nothing fires.
// - Captions are shown as they are: an ampersand is not taken for an access-key mark.
// - The keyboard (VL2KeyboardControl): Tab brings the focus, Space opens the menu as a press does, Up and Down
//   choose the row above or below the selected one at once (no row selected: Down the first, Up the last; nothing
//   past the ends), firing 'mact' as a choice in the menu does. The focused popup shows the focus ring.
// - Adding rows changes neither the text nor the selection and repaints nothing; assigning the text selects the
//   first row with that caption (-1 for none) and repaints; selectedTag is nil for no selection.
//
// Failures: an exception from a 'mact' handler passes out of the press, with the new text and selection kept.
// Measuring needs the application's theme with a control font (NilObjectException otherwise).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Variant.h"
#include "platform/ui/Menus.h"
#include "viewkit/theme/VL2ThemeParts.h"
#include "viewkit/views/VL2View.h"

class VL2PopupMenuView : public VL2View, public VL2PopupMenuPart {
public:
    // The event fired when the user chose a row with another caption, and the keys of its information.
    static constexpr int64_t MenuActionEvent = platform::fourCharCode("mact");
    static constexpr int64_t MenuKey = platform::fourCharCode("menu");
    static constexpr int64_t TagKey = platform::fourCharCode("_tag");

    static std::shared_ptr<platform::Object> createInstance();
    // Takes the keyboard focus from Tab.
    void Event_Created() override;

    // ---- Rows ----
    void AddRow(const std::string& caption, const platform::Variant& tag = {});
    // No rows, the text "" and no selection; repaints.
    void removeAllRows();
    int64_t rowCount() const { return static_cast<int64_t>(mItem.size()); }
    int64_t selectedIndex() const { return selectedIndex_; }
    platform::Variant selectedTag() const;
    // Selects the first row with an equal tag and shows its caption; with none, the text "" and no selection.
    // Repaints.
    void selectRowWithTag(const platform::Variant& tag);
    const std::string& text() const { return text_; }
    void setText(const std::string& text);

    // ---- Keys ----
    // Opens the menu as a press inside the view does.
    void openMenu();
    // Chooses the row that many rows below the selected one (above for a negative step), as a choice in the menu
    // does; a step past the first or last row stops there, and a choice of the selected row changes nothing.
    void stepSelection(int64_t step);

    // The widest caption (or MeasuringText when set) plus the font's Height and three Margins, by Height plus one
    // Margin; not rounded.
    platform::Size IntrinsicSize() override;

    // ---- VL2PopupMenuPart ----
    VL2PopupMenuLook popupMenuLook() const override;

    // ---- Archiving ----
    // The view base's keys only: rows, text and selection are not archived.
    std::string typeNameForCoder() const override { return "VL2PopupMenuView"; }

    // ---- Fields ----
    std::vector<std::string> mItem;
    platform::VariantArray mTag;
    // True only while the menu is open.
    bool DownFrame = false;
    // While the menu is open: the press was inside the view.
    bool MouseWithin = false;
    // When not empty, measured by IntrinsicSize instead of the captions.
    std::string MeasuringText;

protected:
    // Opens the menu and applies the choice; always takes the press.
    VL2EventAnswer<bool> Event_MouseDown(int64_t x, int64_t y) override;
    // Space and the Up and Down arrows; every other key is left to the window.
    VL2EventAnswer<bool> Event_KeyDown(const std::string& key) override;
    // Repaint for the focus ring.
    void Event_GotFocus() override { Refresh(); }
    void Event_LostFocus() override { Refresh(); }
    void Event_PaintRect(VL2Graphics& g, const platform::Rect& area) override;
    // "text", read only.
    VL2EventAnswer<bool> Event_PropertyCheck(const platform::VariantArray& names) override;
    VL2EventAnswer<bool> Event_PropertyGet(const platform::VariantArray& names,
                                           const std::shared_ptr<platform::Dictionary>& answers) override;

    // ---- The popup's event ----
    // A choice of another caption found nothing bound to 'mact'.
    virtual void Action(const std::shared_ptr<platform::MenuItem>& item) {}

private:
    // Opens the menu with the pressed look (MouseWithin: the press was inside the view) and applies the choice.
    void runMenu(bool mouseWithin);
    // Pops the menu up at the view's top-left corner; the chosen item, or null.
    std::shared_ptr<platform::MenuItem> showMenu(const std::shared_ptr<platform::MenuItem>& menu);
    // The choice the menu answered (null: dismissed).
    void applyChoice(const std::shared_ptr<platform::MenuItem>& chosen,
                     const std::vector<std::shared_ptr<platform::MenuItem>>& shown);
    // A row with that caption was chosen as the item (the selection already made): when the caption differs from
    // the text, shows it and fires 'mact'.
    void announceChoice(const std::string& caption, const std::shared_ptr<platform::MenuItem>& chosen);

    int64_t selectedIndex_ = -1;
    std::string text_;
};
