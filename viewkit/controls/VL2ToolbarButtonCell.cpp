/*
 * Implements the toolbar button cell: enabling from its 'actn' binding, sizing and painting in the
 * theme's control font, a press that either follows the button base's tracking or opens the cell's
 * menu, and archiving of the caption. validate sets Enabled and then viewDidChangeEnableState
 * turns it into Opacity, without repainting. With a Menu, MouseDown holds strong references to the
 * cell and the menu across the popup's nested event loop, clears the press state when the menu
 * closes, and only then fires 'mact' or MenuAction.
 */
#include "viewkit/controls/VL2ToolbarButtonCell.h"

#include <cmath>

#include "platform/Dictionary.h"
#include "platform/Exceptions.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PopupMenus.h"
#include "viewkit/controls/VL2ToolbarView.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/VL2PictureExtras.h"
#include "viewkit/theme/VL2Theme.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2HostWindow.h"

namespace {

// Truncates toward zero, so 2.7 gives 2 and -2.7 gives -2.
int64_t truncated(double value) { return static_cast<int64_t>(std::trunc(value)); }

std::shared_ptr<VL2Font> controlFont(const VL2Theme& theme) {
    // platform::require throws when the current theme has no control font.
    return platform::require(theme.ControlFont, "The theme has no control font.");
}

}  // namespace

std::shared_ptr<platform::Object> VL2ToolbarButtonCell::createInstance() {
    return platform::make<VL2ToolbarButtonCell>();
}

// ---- Enabling ----

std::string VL2ToolbarButtonCell::actionSelector() const {
    // The handler is looked up by event code; its messageCategory holds the bound method name.
    auto handler = EventHandlerTable->findEventHandler(ActionEvent);
    return handler ? handler->messageCategory : std::string();
}

void VL2ToolbarButtonCell::validate() {
    auto self = selfAs<VL2View>();
    // An explicit target decides first: its validator answer if it gives one, else whether it
    // answers the bound selector.
    if (auto target = EventHandlerTable->targetForEvent(ActionEvent)) {
        const auto answer = VL2ToolbarView::validatorAnswer(target, self);
        Enabled = answer ? *answer : Vorlen2Engine::VL2MessageFound(target, actionSelector());
    } else {
        Enabled = VL2ToolbarView::enabledByResponderChain(EventHandlerTable->findEventHandler(ActionEvent), self);
    }
    // Opacity follows the new Enabled; VL2ToolbarView::validateItems refreshes once after
    // validating every cell.
    viewDidChangeEnableState();
}

void VL2ToolbarButtonCell::viewDidChangeEnableState() { Opacity = Enabled ? 1.0 : DisabledOpacity; }

platform::Size VL2ToolbarButtonCell::IntrinsicSize() {
    auto font = controlFont(*Vorlen2Theme::CurrentTheme());
    VL2Graphics g;
    g.setFont(font);
    // Width is the caption alone. Height is ItemHeightInFontHeights control-font heights, so a
    // font height of 12 with a factor of 3.5 gives 42.
    return {static_cast<double>(g.StringWidth(Caption)), VL2ToolbarView::ItemHeightInFontHeights * font->Height};
}

// ---- Clicks and the menu ----

void VL2ToolbarButtonCell::Event_Action(const std::shared_ptr<platform::Rect>& spot, int64_t x, int64_t y) {
    // triggerEventHandler answers false when nothing took the event, and only then is the Action
    // hook raised.
    if (!EventHandlerTable->triggerEventHandler(ActionEvent, selfAs<VL2Object>())) Action(spot, x, y);
}

VL2EventAnswer<bool> VL2ToolbarButtonCell::MouseDown(int64_t x, int64_t y,
                                                     const std::shared_ptr<platform::Rect>& spot) {
    // Answering false leaves the press to the button base's own tracking.
    if (!Menu) return false;
    // The menu runs a nested event loop, in which the cell may lose its surface or its last other owner.
    auto self = selfAs<VL2ToolbarButtonCell>();
    auto menu = Menu;
    // A non-null DownFrame together with MouseWithin makes PaintRect draw the cell pressed while
    // the menu is open.
    if (!DownFrame) DownFrame = platform::make<platform::Rect>();
    MouseWithin = true;
    Refresh();
    // The menu's grab took the release: the press ends when the menu closes, the button base sees no press to follow.
    auto endMenuPress = [this] {
        CancelDragging = true;
        DownFrame = nullptr;
        MouseWithin = false;
        Refresh();
    };
    std::shared_ptr<platform::MenuItem> chosen;
    try {
        chosen = popUpMenu(menu);
    } catch (...) {
        endMenuPress();
        throw;
    }
    endMenuPress();
    // A dismissed menu, or a cell that left its surface during the nested loop, still counts as
    // handled but fires nothing.
    if (!chosen || !mSurface()) return true;
    auto info = platform::make<platform::Dictionary>();
    info->set(MenuKey, platform::Variant(std::static_pointer_cast<platform::Object>(chosen)));
    if (!EventHandlerTable->triggerEventHandler(MenuActionEvent, self, info)) MenuAction(chosen);
    return true;
}

std::shared_ptr<platform::MenuItem> VL2ToolbarButtonCell::popUpMenu(const std::shared_ptr<platform::MenuItem>& menu) {
    // Only a root that is a VL2HostWindow has a platform window to open the menu in.
    auto host = std::dynamic_pointer_cast<VL2HostWindow>(parent(/*root=*/true));
    auto window = host ? host->platformWindow() : nullptr;
    // Having no window or no current application reads the same as a dismissed menu.
    if (!window || !platform::PlatformApplication::hasCurrent()) return nullptr;
    auto place = platform::require(bounds(WindowSpace), "The toolbar cell has no place in its window.");
    // Window coordinates are truncated. For example, Left 10.6 and Top 4.2 with MenuDrop 45 open
    // the menu at (10, 49).
    return platform::PlatformApplication::current().popupMenus().popUpInWindow(
        menu, *window, static_cast<int>(truncated(place->Left)), static_cast<int>(truncated(place->Top + MenuDrop)));
}

// ---- Painting ----

void VL2ToolbarButtonCell::PaintRect(VL2Graphics& g, const platform::Rect& area) {
    auto theme = Vorlen2Theme::CurrentTheme();
    auto font = controlFont(*theme);
    g.setFont(font);
    const double fontHeight = font->Height;
    const double width = static_cast<double>(Width());
    const double height = static_cast<double>(Height());
    const bool pressed = DownFrame && MouseWithin;
    // The picture's square side: a height of 42 gives 42 / 1.75 = 24.
    const int64_t side = truncated(height / 1.75);
    // This lifts the square half a font height above centre. With a height of 42, a side of 24 and
    // a font height of 12, the top is 21 - 12 - 6 = 3.
    const double top = height / 2 - side / 2.0 - fontHeight / 2;
    if (Image) {
        auto picture = pressed ? VL2PictureExtras::Pressed(Image, g.Scale()) : Image;
        // The whole image is scaled into the square, centred horizontally. A width of 60 gives x =
        // 30 - 12 = 18.
        g.DrawPicture(picture, truncated(width / 2 - side / 2.0), truncated(top), side, side, 0, 0,
                      truncated(Image->width()), truncated(Image->height()));
    }
    VL2ToolbarView::DrawItemTitle(g, Caption, theme->StandardTextColor(theme->PrimaryBarColor), width, height, pressed);
    if (Menu) {
        // The 7 by 5 arrow sits one pixel right of the picture at its vertical middle. With a
        // width of 60, it is at x = 43 and y = 12 + 3 = 15.
        g.FillArrow(truncated(width / 2 + side / 2.0 + 1), truncated(side / 2.0 + top), 7, 5, VL2Graphics::ArrowDown);
    }
}

// ---- Archiving ----

void VL2ToolbarButtonCell::encodeWithCoder(VL2Encoder& encoder) {
    // The base's keys come first, and initWithCoder reads them back in the same order.
    VL2ButtonView::encodeWithCoder(encoder);
    encoder.encodeString(Caption, "caption");
}

void VL2ToolbarButtonCell::initWithCoder(VL2Decoder& decoder) {
    VL2ButtonView::initWithCoder(decoder);
    // Image and Menu are left as they are; only the caption is restored.
    Caption = decoder.decodeString("caption");
}
