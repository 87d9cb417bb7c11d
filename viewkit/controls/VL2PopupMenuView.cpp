/*
 * A button that keeps a list of rows (caption in mItem, tag in the parallel mTag) plus a current
 * text and selected index, and turns a press, Space or an arrow key into a choice. runMenu builds
 * a fresh platform menu from the rows, showMenu pops it up in the host window or on the screen,
 * applyChoice maps the chosen item back to a row, and announceChoice updates the text and fires
 * the menu event. The text and the selection are separate state: setText and selectRowWithTag keep
 * them in step, and a text with no matching row leaves the index at -1.
 */
#include "viewkit/controls/VL2PopupMenuView.h"

#include <algorithm>

#include "platform/Exceptions.h"
#include "platform/ui/PlatformApplication.h"
#include "platform/ui/PopupMenus.h"
#include "viewkit/controls/VL2ControlProperties.h"
#include "viewkit/controls/VL2KeyboardControl.h"
#include "viewkit/desktop/VL2MenuItem.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2HostWindow.h"

namespace {

constexpr const char* kTextProperty = "text";
// The corners of the focus ring, near those the themes give the popup.
constexpr int64_t kFocusRingArc = 8;

// The caption as a menu shows it literally: each ampersand doubled, so none is taken for an access-key mark.
std::string literalMenuText(const std::string& caption) {
    // Example: "A&B" becomes "A&&B".
    std::string out;
    for (char c : caption) {
        out += c;
        if (c == '&') out += '&';
    }
    return out;
}

}  // namespace

std::shared_ptr<platform::Object> VL2PopupMenuView::createInstance() { return platform::make<VL2PopupMenuView>(); }

void VL2PopupMenuView::Event_Created() {
    VL2View::Event_Created();
    CanFocus = true;
}

// ---- Rows ----

void VL2PopupMenuView::AddRow(const std::string& caption, const platform::Variant& tag) {
    mItem.push_back(caption);
    mTag.push_back(tag);
}

void VL2PopupMenuView::removeAllRows() {
    mItem.clear();
    mTag.clear();
    setText("");
}

platform::Variant VL2PopupMenuView::selectedTag() const {
    // Guards both ends, so -1 and any index outside the rows both give nil.
    if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int64_t>(mTag.size())) return {};
    return mTag[static_cast<size_t>(selectedIndex_)];
}

void VL2PopupMenuView::selectRowWithTag(const platform::Variant& tag) {
    selectedIndex_ = -1;
    text_.clear();
    for (size_t i = 0; i < mTag.size(); ++i) {
        if (mTag[i] == tag) {
            selectedIndex_ = static_cast<int64_t>(i);
            text_ = mItem[i];
            break;
        }
    }
    Refresh();
}

void VL2PopupMenuView::setText(const std::string& text) {
    text_ = text;
    selectedIndex_ = -1;
    // The text is stored even when no caption matches; the index then stays -1.
    for (size_t i = 0; i < mItem.size(); ++i) {
        if (mItem[i] == text) {
            selectedIndex_ = static_cast<int64_t>(i);
            break;
        }
    }
    Refresh();
}

// ---- The menu ----

VL2EventAnswer<bool> VL2PopupMenuView::Event_MouseDown(int64_t x, int64_t y) {
    // A press outside the local bounds still opens the menu, only without the inside look.
    runMenu(bounds(LocalSpace)->Contains({double(x), double(y)}));
    return true;
}

void VL2PopupMenuView::openMenu() { runMenu(/*mouseWithin=*/true); }

void VL2PopupMenuView::runMenu(bool mouseWithin) {
    auto menu = platform::MenuItem::create("");
    std::vector<std::shared_ptr<platform::MenuItem>> shown;
    // shown keeps the items in row order, so applyChoice can find a row by the item's identity.
    for (size_t i = 0; i < mItem.size(); ++i) {
        auto item = platform::MenuItem::create(literalMenuText(mItem[i]));
        item->setTag(mTag[i]);
        item->setChecked(mItem[i] == text_);
        menu->append(item);
        shown.push_back(item);
    }
    DownFrame = true;
    MouseWithin = mouseWithin;
    Refresh();

    // The menu runs a loop of its own, in which anything may happen to the view: it is held until the end.
    auto self = selfAs<VL2PopupMenuView>();
    // Captures the shared pointer, so the reset still works if the window dropped the view during
    // the menu loop.
    auto endPress = [self] {
        self->DownFrame = false;
        self->MouseWithin = false;
        self->Refresh();
    };
    try {
        auto chosen = showMenu(menu);
        // A view taken out of its window while the menu was open takes no choice.
        if (mSurface()) applyChoice(chosen, shown);
    } catch (...) {
        endPress();
        throw;
    }
    endPress();
}

std::shared_ptr<platform::MenuItem> VL2PopupMenuView::showMenu(const std::shared_ptr<platform::MenuItem>& menu) {
    auto& menus = platform::PlatformApplication::current().popupMenus();
    // In the popup's own window when it is a window host's, which need not be the front window; the point on the
    // screen is the same.
    auto host = std::dynamic_pointer_cast<VL2HostWindow>(parent(/*root=*/true));
    // Window coordinates are used when the root is a host with a platform window, screen
    // coordinates otherwise; require throws when the view has no place in that space.
    if (host && host->platformWindow()) {
        const auto place = platform::require(bounds(WindowSpace), "The popup menu has no place in its window.");
        return menus.popUpInWindow(menu, *host->platformWindow(), static_cast<int>(place->Left),
                                   static_cast<int>(place->Top));
    }
    const auto place = platform::require(bounds(ScreenSpace), "The popup menu has no place on the screen.");
    return menus.popUp(menu, static_cast<int>(place->Left), static_cast<int>(place->Top));
}

void VL2PopupMenuView::applyChoice(const std::shared_ptr<platform::MenuItem>& chosen,
                                   const std::vector<std::shared_ptr<platform::MenuItem>>& shown) {
    if (!chosen) return;
    // The row's own caption: the menu's text has its ampersands doubled.
    std::string caption = chosen->text();
    for (size_t i = 0; i < shown.size(); ++i) {
        // Matches by pointer, so the row's own caption replaces the item's doubled-ampersand text;
        // an item not among shown keeps its own text.
        if (shown[i] == chosen) caption = mItem[i];
    }
    // The selection is set before announceChoice, so a 'mact' handler already sees the new index.
    selectedIndex_ = -1;
    for (size_t i = 0; i < mTag.size(); ++i) {
        if (mTag[i] == chosen->tag()) {
            selectedIndex_ = static_cast<int64_t>(i);
            break;
        }
    }
    announceChoice(caption, chosen);
}

void VL2PopupMenuView::announceChoice(const std::string& caption, const std::shared_ptr<platform::MenuItem>& chosen) {
    // Choosing the caption already shown fires nothing and changes no text.
    if (caption == text_) return;
    text_ = caption;
    auto record = Vorlen2Utilities::VL2MenuItemToMenuInfo(chosen);
    // The record takes the row's caption rather than the menu item's escaped text.
    record->Text = caption;
    auto info = platform::make<platform::Dictionary>();
    info->set(MenuKey, record);
    info->set(TagKey, chosen->tag());
    // Action runs only when triggerEventHandler answers false.
    if (!EventHandlerTable->triggerEventHandler(MenuActionEvent, selfAs<VL2Object>(), info)) Action(chosen);
}

// ---- Keys ----

VL2EventAnswer<bool> VL2PopupMenuView::Event_KeyDown(const std::string& key) {
    if (VL2KeyboardControl::isPressKey(key)) {
        openMenu();
        return true;
    }
    if (const int64_t step = VL2KeyboardControl::verticalStep(key)) {
        stepSelection(step);
        return true;
    }
    // An empty answer leaves the key unhandled for the window.
    return std::nullopt;
}

void VL2PopupMenuView::stepSelection(int64_t step) {
    const auto count = static_cast<int64_t>(mItem.size());
    if (count == 0 || step == 0) return;
    // With no selection the start sits just outside the list, so Down lands on row 0 and Up on the
    // last row.
    const int64_t from = selectedIndex_ >= 0 ? selectedIndex_ : (step > 0 ? -1 : count);
    // Example: 5 rows, row 2 selected, step 10 gives 12, clamped to row 4; step -10 gives row 0.
    const size_t row = static_cast<size_t>(std::clamp<int64_t>(from + step, 0, count - 1));
    // A new item with the row's escaped caption and tag gives announceChoice the same kind of
    // record a menu choice gives.
    auto item = platform::MenuItem::create(literalMenuText(mItem[row]));
    item->setTag(mTag[row]);
    selectedIndex_ = static_cast<int64_t>(row);
    Refresh();
    announceChoice(mItem[row], item);
}

// ---- Size and drawing ----

platform::Size VL2PopupMenuView::IntrinsicSize() {
    auto font = platform::require(Vorlen2Theme::CurrentTheme()->ControlFont, "The theme has no control font.");
    VL2Graphics g;
    g.setFont(font);
    int64_t widest = 0;
    if (MeasuringText.empty()) {
        for (const std::string& caption : mItem) widest = std::max(widest, g.StringWidth(caption));
    } else {
        widest = g.StringWidth(MeasuringText);
    }
    // Example: widest caption 80, font Height 16 and Margin 4 give 80 + 16 + 12 = 108 by 20.
    return {static_cast<double>(widest) + font->Height + 3 * font->Margin, font->Height + font->Margin};
}

VL2PopupMenuLook VL2PopupMenuView::popupMenuLook() const {
    return {.Enabled = Enabled, .Width = Width(), .Height = Height(), .BoundsRight = mBounds.Width, .text = text_};
}

void VL2PopupMenuView::Event_PaintRect(VL2Graphics& g, const platform::Rect& area) {
    platform::VariantArray params{platform::Variant(selfAs<VL2PopupMenuView>()), DownFrame, MouseWithin};
    // Reuses g's own shared pointer when one exists, and draws into a copy otherwise.
    auto shared = std::dynamic_pointer_cast<VL2Graphics>(g.weak_from_this().lock());
    Vorlen2Theme::VL2Theme_DrawPart(shared ? shared : g.Copy(), VL2ThemePartName::PopupMenu, 0, params);
    // Drawn after the theme part, so the ring sits on top of it.
    if (hasFocus()) VL2KeyboardControl::drawFocusRing(g, *bounds(LocalSpace), kFocusRingArc);
}

// ---- Properties by name ----

VL2EventAnswer<bool> VL2PopupMenuView::Event_PropertyCheck(const platform::VariantArray& names) {
    return VL2ControlProperties::textNamesAreAmong(names, {kTextProperty});
}

VL2EventAnswer<bool> VL2PopupMenuView::Event_PropertyGet(const platform::VariantArray& names,
                                                         const std::shared_ptr<platform::Dictionary>& answers) {
    for (const platform::Variant& name : names) {
        // Other names are left unanswered, yet the answer is always true.
        if (VL2ControlProperties::isName(name, kTextProperty)) answers->set(name, text_);
    }
    return true;
}
