#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Geometry.h"
#include "platform/canvas/Picture.h"
#include "platform/ui/Menus.h"
#include "viewkit/views/VL2ButtonView.h"

// A standard toolbar item: a picture above a caption, pressed like a button. The whole cell is its one hot spot. A
// click (a release inside the cell) fires 'actn' on its event table without information, or raises the Action hook
// when nothing is bound. With a Menu a press opens that menu instead, through the platform's synchronous popup, with
// its top-left corner at the cell's left edge, 45 pixels below the cell's top; an item chosen there fires 'mact' with
// the one entry 'menu' (the chosen item), or raises MenuAction when nothing is bound. Such a cell never fires 'actn'.
//
// Drawing: the picture scaled into a square of H / 1.75 (truncated), centred, darkened while pressed; the caption
// under it along the bottom edge (VL2ToolbarView::DrawItemTitle); a small down arrow right of the picture when the
// cell has a menu. A cell without a picture draws its caption alone. The cell paints no background, and a disabled
// cell looks the same: it is dimmed by its Opacity.
//
// Enabling (validate): the explicit target of the 'actn' binding decides by its VL2ActionNames::ValidateToolbarItem
// answer, or, when it does not answer that, by whether it answers the bound action; without a target the responder
// chain decides (VL2ToolbarView::enabledByResponderChain). A disabled cell has Opacity 0.5 and takes no press.
//
// Rules: the menu's press ends when the menu closes, before anything is fired: the press state is cleared, the rest of
// the press is cancelled and the cell is repainted. A choice made while the cell was taken out of its surface (the
// menu's nested loop runs other events) fires nothing. Failures: errors of a bound action, of a 'mact' handler and of
// VL2ActionNames::ValidateToolbarItem reach the caller; IntrinsicSize and painting need the application's theme with a
// control font (NilObjectException otherwise).
class VL2ToolbarButtonCell : public VL2ButtonView {
public:
    // The event code fired when an item of the cell's menu was chosen.
    static constexpr int64_t MenuActionEvent = platform::fourCharCode("mact");
    // The information key under which 'mact' passes the chosen menu item.
    static constexpr int64_t MenuKey = platform::fourCharCode("menu");
    // How far below the cell's top its menu opens.
    static constexpr int64_t MenuDrop = 45;
    // The opacity of a disabled cell.
    static constexpr double DisabledOpacity = 0.5;

    static std::shared_ptr<platform::Object> createInstance();

    // The method name bound to 'actn' by name; "" when nothing is bound.
    std::string actionSelector() const;
    // Sets Enabled by the rule above, then viewDidChangeEnableState. Requests no repaint.
    virtual void validate();
    // Opacity 1 when Enabled, else DisabledOpacity; no repaint.
    virtual void viewDidChangeEnableState();
    // The caption's width in the theme's control font by 3.5 control-font heights; the picture does not count.
    platform::Size IntrinsicSize() override;

    // ---- Archiving ----
    // The button base's keys, then "caption". Image and Menu are not archived.
    void encodeWithCoder(VL2Encoder& encoder) override;
    void initWithCoder(VL2Decoder& decoder) override;
    std::string typeNameForCoder() const override { return "VL2ToolbarButtonCell"; }

    // ---- Fields ----
    std::string Caption;
    std::shared_ptr<platform::Picture> Image;
    // A menu (an item with children) opened by a press; null for a cell that acts.
    std::shared_ptr<platform::MenuItem> Menu;

protected:
    // ---- The button base's events, as the cell handles them ----
    // Fires 'actn', or raises Action when nothing is bound.
    void Event_Action(const std::shared_ptr<platform::Rect>& spot, int64_t x, int64_t y) override;
    // With a Menu: opens it and ends the press (see above); without one the base's press tracking goes on.
    VL2EventAnswer<bool> MouseDown(int64_t x, int64_t y, const std::shared_ptr<platform::Rect>& spot) override;
    void PaintRect(VL2Graphics& g, const platform::Rect& area) override;

    // ---- The cell's events ----
    // A click that found nothing bound to 'actn'.
    virtual void Action(const std::shared_ptr<platform::Rect>& spot, int64_t x, int64_t y) {}
    // A menu choice that found nothing bound to 'mact'.
    virtual void MenuAction(const std::shared_ptr<platform::MenuItem>& chosen) {}

private:
    // Opens the menu below the cell in its window and answers the chosen item; null when dismissed or when the cell
    // is not in a window.
    std::shared_ptr<platform::MenuItem> popUpMenu(const std::shared_ptr<platform::MenuItem>& menu);
};
