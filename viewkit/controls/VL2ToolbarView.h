#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/Geometry.h"
#include "platform/canvas/Color.h"
#include "platform/canvas/Picture.h"
#include "platform/ui/Menus.h"
#include "viewkit/core/VL2EventHandler.h"
#include "viewkit/core/VL2Object.h"
#include "viewkit/views/VL2ContainerView.h"
#include "viewkit/views/VL2Stack.h"

class VL2Graphics;
class VL2ToolbarButtonCell;
class VL2ToolbarHostCell;

// The bar of command items across the top of a screen: a container whose only direct subview is ContentView, a row
// (VL2Stack) that holds the items in the order they were added: standard items (VL2ToolbarButtonCell), embedded items
// (VL2ToolbarHostCell), fixed spaces (VL2SpaceView) and flexible spaces (plain views pinned on all four sides). Any view
// attached to the toolbar itself joins the row at its end. The row covers the whole toolbar: items from x = 4, 8 apart,
// centred vertically; fixed items keep their size, flexible spaces share what is left equally (rounded down, never
// below 0); nothing wraps or is clipped. Items are laid out when the toolbar is resized, not when they are added.
//
// The bar is painted in the theme's PrimaryBarColor with a PanelSeparatorColor line along its last pixel row, whatever
// BorderBottom holds. Its height is 2 x 4 + 3.5 control-font heights. validateItems lets every cell enable or dim itself
// (below), then repaints the toolbar; it also runs when the toolbar is opened in a surface. The toolbar is not
// registered with the coding registry; its two cell classes are (DeclareCodingClasses).
//
// The toolbar's shared routines, used by both kinds of item: the caption drawing and the enabling rule along the
// responder chain.
//
// Item captions: the title centred across the item's width in the graphics' font, its line box ending at the item's
// bottom edge, condensed (never wrapped) when it is wider than the item; a pressed caption is drawn twice, the first
// time one pixel lower. The graphics' colour is left at the caption's colour.
//
// Enabling: an item asks the object that would receive its action VL2ActionNames::ValidateToolbarItem with itself as
// the one argument; the answer, converted to a Boolean by the variant rules, enables or disables it. An item whose
// action is sent by name without a target asks the first object along the responder chain of its window that answers
// the action (an item not in a window finds none and is disabled). Errors raised by the question reach the caller.
class VL2ToolbarView : public VL2ContainerView {
public:
    // An item (and the bar without its padding) is this many control-font heights high.
    static constexpr double ItemHeightInFontHeights = 3.5;

    // ---- Shared routines for the items ----
    // Draws the item's caption as described above; the caller sets the graphics' font first.
    static void DrawItemTitle(VL2Graphics& g, const std::string& title, platform::Color colour, double width,
                              double bottom, bool pressed);
    // The receiver's answer to VL2ActionNames::ValidateToolbarItem with the item, or nothing when it does not answer
    // the method.
    static std::optional<bool> validatorAnswer(const std::shared_ptr<VL2Object>& receiver,
                                               const std::shared_ptr<VL2View>& item);
    // The rule for an action without an explicit target: disabled without a handler, for a handler that does not
    // send a method by name, and when no object along the item's responder chain answers the method; else the
    // answer of that object to the validation question, enabled when it does not answer that.
    static bool enabledByResponderChain(const std::shared_ptr<VL2EventHandler>& handler,
                                        const std::shared_ptr<VL2View>& item);

    // The row's spacing between items and its padding on every side.
    static constexpr int64_t ItemSpacing = 8;
    static constexpr int64_t RowPadding = 4;

    // A new toolbar, as an object (not registered with the coding registry).
    static std::shared_ptr<platform::Object> createInstance();
    // Declares the makers of the two cell classes to the coding registry; the application's set-up calls it before
    // the registry is filled.
    static void DeclareCodingClasses();

    // ---- Items ----
    // A new button cell with the title, picture and menu (null for none), sized to its intrinsic size, at the end of
    // the row. The caller binds its action.
    std::shared_ptr<VL2ToolbarButtonCell> AddStandardItem(const std::string& title,
                                                          const std::shared_ptr<platform::Picture>& picture,
                                                          const std::shared_ptr<platform::MenuItem>& menu);
    // A new host cell with the title, hosting the view, sized to its intrinsic size, at the end of the row.
    std::shared_ptr<VL2ToolbarHostCell> AddEmbeddedItem(const std::shared_ptr<VL2View>& view, const std::string& title);
    // A fixed space of that width, as high as the toolbar is now.
    void AddSpace(int64_t width);
    // A space that takes a share of the row's free width.
    void AddFlexibleSpace();
    // The given width and the intrinsic height.
    virtual void AutoSizeHeight(double width);
    // The row's intrinsic width by 2 x RowPadding + 3.5 control-font heights (NilObjectException without a theme with
    // a control font).
    platform::Size IntrinsicSize() override;
    // validate on every button cell and host cell of the row, in row order, then one repaint of the toolbar. An error
    // of a cell's validation ends the pass there.
    virtual void validateItems();

    // ContentView is attached as the toolbar's subview; any other view is attached to ContentView instead.
    void VL2Surface_AttachView(const std::shared_ptr<VL2View>& view) override;

    // ---- Archiving ----
    // The view's keys, then "borderbottom".
    void encodeWithCoder(VL2Encoder& encoder) override;
    void initWithCoder(VL2Decoder& decoder) override;
    std::string typeNameForCoder() const override { return "VL2ToolbarView"; }

    // Makes ContentView and attaches it.
    void Event_Created() override;

    // The row of items; made when the toolbar is created, never replaced.
    std::shared_ptr<VL2Stack> ContentView;
    // Archived; the separator line is drawn whatever it holds.
    bool BorderBottom = true;

protected:
    // Validates the items (the toolbar was opened in a surface).
    void Event_Open() override;
    // Gives ContentView the toolbar's whole rectangle, which lays the row out.
    void Resized(const platform::Rect& oldFrame) override;
    // The bar and its separator line.
    void PaintRect(VL2Graphics& g, const platform::Rect& area, int64_t layer) override;
};
