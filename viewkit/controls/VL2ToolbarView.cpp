/*
 * Makes a toolbar that lays out its items in a horizontal stack, ContentView, created in
 * Event_Created. Every attach other than the stack's own is redirected into the stack. Items are
 * button cells from AddStandardItem, host cells from AddEmbeddedItem, and fixed or flexible
 * spaces. The static helpers draw item captions and decide enabling for both cell kinds.
 * Event_Created must run before the Add methods, IntrinsicSize or Resized, since they all use
 * ContentView; Event_Open runs validateItems, which validates each cell and then repaints once.
 */
#include "viewkit/controls/VL2ToolbarView.h"

#include <cmath>

#include "platform/Exceptions.h"
#include "viewkit/controls/VL2ToolbarButtonCell.h"
#include "viewkit/controls/VL2ToolbarHostCell.h"
#include "viewkit/core/VL2ActionNames.h"
#include "viewkit/core/VL2CodingFactory.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/theme/VL2Font.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/VL2Theme.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2SpaceView.h"

namespace {

// Truncates toward zero, so -2.7 gives -2.
int64_t truncated(double value) { return static_cast<int64_t>(std::trunc(value)); }

}  // namespace

// ---- Shared routines for the items ----

void VL2ToolbarView::DrawItemTitle(VL2Graphics& g, const std::string& title, platform::Color colour, double width,
                                   double bottom, bool pressed) {
    const double textWidth = static_cast<double>(g.StringWidth(title));
    // The caption is centred: a width of 60 with a text width of 40 gives x = 10.
    const int64_t x = truncated(width / 2 - textWidth / 2);
    // Callers pass the cell height as bottom, so the text line ends on the cell's bottom edge.
    const double lineTop = bottom - static_cast<double>(g.TextHeight());
    const double ascent = static_cast<double>(g.TextAscent());
    // While pressed, the caption is drawn one pixel lower and then again in its resting place,
    // both in the same colour.
    if (pressed) {
        g.setForeColor(colour);
        g.DrawString(title, x, truncated(lineTop + ascent + 1), truncated(width), /*condense=*/true);
    }
    g.setForeColor(colour);
    // The string is condensed to fit within the cell's truncated width.
    g.DrawString(title, x, truncated(lineTop + ascent), truncated(width), /*condense=*/true);
}

std::optional<bool> VL2ToolbarView::validatorAnswer(const std::shared_ptr<VL2Object>& receiver,
                                                    const std::shared_ptr<VL2View>& item) {
    // nullopt when the receiver does not answer the validator message, leaving the default to each
    // caller.
    if (!Vorlen2Engine::VL2MessageFound(receiver, VL2ActionNames::ValidateToolbarItem)) return std::nullopt;
    // The item is sent as the argument, and the reply is converted with toBool.
    return Vorlen2Engine::VL2MessageSend(receiver, VL2ActionNames::ValidateToolbarItem,
                                         Vorlen2Engine::VL2ObjectVariant(item))
        .toBool();
}

bool VL2ToolbarView::enabledByResponderChain(const std::shared_ptr<VL2EventHandler>& handler,
                                             const std::shared_ptr<VL2View>& item) {
    // False for a missing handler, one not using the new message send, or one with an empty method
    // name.
    if (!handler || !handler->useNewMessageSend || handler->messageCategory.empty()) return false;
    // The search starts from an empty Variant and looks for a responder to the handler's method
    // name.
    auto responder = Vorlen2Engine::VL2MessageFindResponder(platform::Variant(), handler->messageCategory,
                                                            Vorlen2Engine::VL2ObjectVariant(item));
    if (!responder) return false;
    // A responder that does not answer the validator enables the item.
    return validatorAnswer(responder, item).value_or(true);
}

// ---- The toolbar ----

std::shared_ptr<platform::Object> VL2ToolbarView::createInstance() { return platform::make<VL2ToolbarView>(); }

void VL2ToolbarView::DeclareCodingClasses() {
    // The registered names match each cell's typeNameForCoder, so archives can recreate both cell
    // kinds.
    VL2CodingFactory::declareDefaultObject("VL2ToolbarButtonCell", VL2ToolbarButtonCell::createInstance);
    VL2CodingFactory::declareDefaultObject("VL2ToolbarHostCell", VL2ToolbarHostCell::createInstance);
}

void VL2ToolbarView::Event_Created() {
    VL2ContainerView::Event_Created();
    ContentView = VL2Stack::Horizontal(ItemSpacing, RowPadding, VL2Stack::LayoutLeading);
    // ContentView is assigned before Attach, so VL2Surface_AttachView recognises the stack and
    // hands it to the container base.
    ContentView->Attach(selfAs<VL2Surface>(), /*quiet=*/false);
}

void VL2ToolbarView::VL2Surface_AttachView(const std::shared_ptr<VL2View>& view) {
    if (view && view == ContentView) {
        VL2ContainerView::VL2Surface_AttachView(view);
        return;
    }
    // Any other view goes into the stack; platform::require throws on null.
    platform::require(view, "There is no view to attach.")->Attach(ContentView, /*quiet=*/false);
}

std::shared_ptr<VL2ToolbarButtonCell> VL2ToolbarView::AddStandardItem(const std::string& title,
                                                                      const std::shared_ptr<platform::Picture>& picture,
                                                                      const std::shared_ptr<platform::MenuItem>& menu) {
    auto cell = platform::make<VL2ToolbarButtonCell>();
    cell->Caption = title;
    cell->Image = picture;
    cell->Menu = menu;
    // AutoSize runs before Attach, so the stack first sees the cell at its intrinsic size.
    cell->AutoSize();
    cell->Attach(ContentView, /*quiet=*/false);
    return cell;
}

std::shared_ptr<VL2ToolbarHostCell> VL2ToolbarView::AddEmbeddedItem(const std::shared_ptr<VL2View>& view,
                                                                    const std::string& title) {
    auto cell = platform::make<VL2ToolbarHostCell>();
    cell->Caption = title;
    // Attaching to the cell makes the view its embedded view, so the AutoSize after it includes
    // that view.
    platform::require(view, "There is no view to embed.")->Attach(cell, /*quiet=*/false);
    cell->AutoSize();
    cell->Attach(ContentView, /*quiet=*/false);
    return cell;
}

// The space takes the toolbar's height at the time of the call.
void VL2ToolbarView::AddSpace(int64_t width) { VL2SpaceView::Space(width, Height())->Attach(ContentView); }

void VL2ToolbarView::AddFlexibleSpace() {
    auto space = platform::make<VL2View>();
    space->Pinning->lockAllSides();
    space->Attach(ContentView);
}

void VL2ToolbarView::AutoSizeHeight(double width) {
    platform::Size size = IntrinsicSize();
    size.Width = width;
    // The height comes from IntrinsicSize and the width from the caller; no refresh is requested.
    Resize(size, /*refresh=*/false);
}

platform::Size VL2ToolbarView::IntrinsicSize() {
    auto font = platform::require(Vorlen2Theme::CurrentTheme()->ControlFont, "The theme has no control font.");
    // For example, a padding of 4 and a font height of 12 with a factor of 3.5 give 8 + 42 = 50.
    return {ContentView->IntrinsicSize().Width,
            2.0 * static_cast<double>(ContentView->Arrangement->Padding) + ItemHeightInFontHeights * font->Height};
}

void VL2ToolbarView::validateItems() {
    // Only the two cell kinds are validated; spaces and other views are skipped.
    for (const auto& item : ContentView->Subviews()) {
        if (auto cell = std::dynamic_pointer_cast<VL2ToolbarButtonCell>(item)) {
            cell->validate();
        } else if (auto hostCell = std::dynamic_pointer_cast<VL2ToolbarHostCell>(item)) {
            hostCell->validate();
        }
    }
    // A single refresh follows, because neither cell's validate requests one.
    Refresh();
}

void VL2ToolbarView::Event_Open() { validateItems(); }

void VL2ToolbarView::Resized(const platform::Rect& oldFrame) {
    ContentView->Move(0, 0, /*refresh=*/false);
    // The stack is kept filling the whole toolbar.
    ContentView->Resize(Width(), Height(), /*refresh=*/false);
}

void VL2ToolbarView::PaintRect(VL2Graphics& g, const platform::Rect& area, int64_t layer) {
    auto theme = Vorlen2Theme::CurrentTheme();
    g.setForeColor(theme->PrimaryBarColor);
    // The bar colour fills the view, and a separator is drawn along its last pixel row.
    g.FillRect(0, 0, Width(), Height());
    g.setForeColor(theme->PanelSeparatorColor);
    g.DrawLine(0, Height() - 1, Width(), Height() - 1);
}

// ---- Archiving ----

void VL2ToolbarView::encodeWithCoder(VL2Encoder& encoder) {
    VL2ContainerView::encodeWithCoder(encoder);
    // The base's keys come first, and initWithCoder reads "borderbottom" back in the same order.
    encoder.encodeBoolean(BorderBottom, "borderbottom");
}

void VL2ToolbarView::initWithCoder(VL2Decoder& decoder) {
    VL2ContainerView::initWithCoder(decoder);
    BorderBottom = decoder.decodeBoolean("borderbottom");
}
