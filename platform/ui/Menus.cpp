/*
 * Reads and formats menu shortcuts, converts access-key marks, and keeps the menu tree of MenuItem
 * and MenuBar. Items own their children by shared pointer and point to their parent weakly, so the
 * tree is held from the root down. Every setter that changes something calls notify, which climbs
 * from the changed item to the root and tells the observers at each level, so one observer on the
 * bar hears about any item below it. MenuBar searches visible items for a shortcut and checks
 * whether a found item is reachable through enabled, visible menus.
 */
#include "platform/ui/Menus.h"

#include <algorithm>
#include <cctype>

#include "platform/Exceptions.h"
#include "platform/ui/Keys.h"

namespace platform {

namespace {

// Both characters join modifiers and key, so "Cmd-Shift-D" and "Cmd+Shift+D" read alike.
bool isSeparatorChar(char c) {
    return c == '+' || c == '-';
}

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Whitespace is tested per byte, cast to unsigned char as std::isspace requires.
std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Key symbols as a shortcut compares them: letters in lower case, Shift-Tab as Tab.
uint32_t normalisedKeysym(uint32_t sym) {
    if (sym >= 'A' && sym <= 'Z') return sym + ('a' - 'A');
    // Latin-1 capitals 0xC0 to 0xDE lie 0x20 below their small letters, e.g. 0xC9 gives 0xE9; 0xD7
    // is the multiplication sign and has no lower case.
    if (sym >= 0xC0 && sym <= 0xDE && sym != 0xD7) return sym + 0x20;
    // Shift-Tab is reported as the LeftTab symbol, so Tab shortcuts still match while Shift is
    // held.
    if (sym == keysym::kLeftTab) return keysym::kTab;
    return sym;
}

}  // namespace

uint32_t MenuShortcut::keysym() const {
    // Recomputed on each call from the stored key text; nothing is cached.
    return key.empty() ? 0 : keysymForKeyName(key);
}

bool MenuShortcut::matches(uint32_t sym, const Modifiers& modifiers) const {
    uint32_t own = keysym();
    // command comes from the Control bit, so a shortcut fires only with Ctrl held; an unknown key
    // never matches.
    if (own == 0 || !modifiers.command) return false;
    if (modifiers.shift != shift || modifiers.option != option) return false;
    // Example: "Cmd+Shift+D" stores key "D" whose symbol is 'd'; pressing Ctrl+Shift+D reports
    // 'D', and both sides normalise to 'd'.
    return normalisedKeysym(sym) == normalisedKeysym(own);
}

std::string MenuShortcut::displayText() const {
    if (key.empty()) return {};
    // The menu modifier is implied by every shortcut, so "Ctrl+" always leads; the key keeps its
    // stored spelling.
    std::string text = "Ctrl+";
    if (shift) text += "Shift+";
    if (option) text += "Alt+";
    return text + key;
}

MenuShortcut MenuShortcut::parse(std::string_view written) {
    std::string_view text = trim(written);
    if (text.empty()) return {};
    std::vector<std::string_view> modifiers;
    std::string_view key;
    // Example: "Cmd++" ends in two separators, so the key is "+" and "Cmd" remains for the
    // modifiers.
    if (text.size() >= 2 && isSeparatorChar(text.back()) && isSeparatorChar(text[text.size() - 2])) {
        // "Cmd++" or "Cmd+-": the key is the separator character itself.
        key = text.substr(text.size() - 1);
        text.remove_suffix(2);
    } else {
        size_t cut = text.find_last_of("+-");
        // With no separator ("W"), or a lone trailing one ("+", "Cmd+"), the whole text is taken
        // as the key; "+" is then a valid key, while "Cmd+" fails the key-name check below.
        if (cut == std::string_view::npos || cut + 1 == text.size()) {
            key = text;
            text = {};
        } else {
            // Example: "Cmd-Shift-D" cuts at the last '-', giving key "D" and modifier text
            // "Cmd-Shift".
            key = text.substr(cut + 1);
            text = text.substr(0, cut);
        }
    }
    // Splits the rest at each separator and trims each word; a leading separator leaves nothing
    // behind and is ignored.
    while (!text.empty()) {
        size_t cut = text.find_first_of("+-");
        modifiers.push_back(trim(text.substr(0, cut)));
        text = cut == std::string_view::npos ? std::string_view{} : text.substr(cut + 1);
    }

    MenuShortcut shortcut;
    for (std::string_view modifier : modifiers) {
        std::string lower = lowerAscii(modifier);
        if (lower == "cmd" || lower == "command" || lower == "ctrl" || lower == "control" || lower == "accel") {
            continue;  // the menu modifier is implied
        } else if (lower == "shift") {
            shortcut.shift = true;
        } else if (lower == "alt" || lower == "option" || lower == "opt") {
            shortcut.option = true;
        } else {
            // Any word not listed, including an empty one between two separators, makes the whole
            // text unreadable.
            return {};
        }
    }
    key = trim(key);
    // The key must be one character or a known key name; checked after the modifiers so either
    // failure gives the same empty shortcut.
    if (key.empty() || keysymForKeyName(key) == 0) return {};
    shortcut.key = std::string(key);
    // A single character is stored upper-cased so "cmd+w" shows as "Ctrl+W"; named keys keep the
    // written spelling.
    if (shortcut.key.size() == 1) {
        shortcut.key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(shortcut.key[0])));
    }
    return shortcut;
}

// Example: "&File_1" gives "_File__1" and "A&&B" gives "A&B"; only the first single '&' that has a
// character after it becomes GTK's '_'.
std::string mnemonicLabel(std::string_view text) {
    std::string label;
    bool marked = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                label += '&';
                ++i;
            } else if (i + 1 < text.size() && !marked) {
                label += '_';
                marked = true;
            }
            // A second access-key mark, or one at the very end, is dropped.
        } else if (c == '_') {
            label += "__";
        } else {
            label += c;
        }
    }
    return label;
}

// A lone '&' vanishes, including a trailing one; underscores pass through unchanged since they are
// not marks in this form.
std::string menuDisplayText(std::string_view text) {
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            shown += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '&') {
            shown += '&';
            ++i;
        }
    }
    return shown;
}

MenuItem::MenuItem(std::string text, std::string name) : text_(std::move(text)), name_(std::move(name)) {}

std::shared_ptr<MenuItem> MenuItem::create(std::string text, std::string name) {
    return make<MenuItem>(std::move(text), std::move(name));
}

std::shared_ptr<MenuItem> MenuItem::separator() {
    // A separator is only the text "-", with no name, so it has no menu handlers to be found
    // under.
    return make<MenuItem>("-");
}

std::shared_ptr<MenuItem> MenuItem::special(Role role, std::string text, std::string name,
                                            std::string_view shortcut) {
    // A fresh item has no parent and no observers, so the notification from setShortcut reaches no
    // one.
    auto item = make<MenuItem>(std::move(text), std::move(name));
    item->role_ = role;
    item->setShortcut(shortcut);
    return item;
}

void MenuItem::setText(std::string text) {
    if (text == text_) return;
    // Turning an item into or out of a separator changes how a backend builds it, so that is a
    // Structure change; "Open" to "Close" is only Text.
    bool structural = (text == "-") != isSeparator();
    text_ = std::move(text);
    notify(structural ? MenuChange::Structure : MenuChange::Text);
}

void MenuItem::setShortcut(MenuShortcut shortcut) {
    // Each setter returns early on an unchanged value, so observers hear only real changes.
    if (shortcut == shortcut_) return;
    shortcut_ = std::move(shortcut);
    notify(MenuChange::Shortcut);
}

void MenuItem::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    notify(MenuChange::Enabled);
}

void MenuItem::setChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    // choice_ is only ever set, never cleared, so unchecking keeps the item a check item.
    if (checked) choice_ = true;
    notify(MenuChange::Checked);
}

void MenuItem::setVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    notify(MenuChange::Visible);
}

std::shared_ptr<MenuItem> MenuItem::child(size_t index) const {
    if (index >= children_.size()) {
        throw OutOfBoundsException("Menu item index " + std::to_string(index) + " is out of bounds.");
    }
    return children_[index];
}

void MenuItem::adopt(const std::shared_ptr<MenuItem>& item) {
    require(item, "A menu cannot hold a nil item.");
    // Walks from this menu up to the root; finding the item on that path means it is this menu or
    // an ancestor, and adding it would form a loop.
    for (const MenuItem* above = this; above; above = above->parent_.lock().get()) {
        if (above == item.get()) throw RuntimeException("A menu item cannot contain itself.");
    }
    // Takes the item out of its current menu first, telling that menu's observers. Appending an
    // item already in this menu therefore moves it to the end.
    if (auto old = item->parent()) {
        auto& siblings = old->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), item), siblings.end());
        old->notify(MenuChange::Structure);
    }
    // shared_from_this needs this menu to be held by a shared pointer already.
    item->parent_ = std::static_pointer_cast<MenuItem>(shared_from_this());
}

void MenuItem::append(const std::shared_ptr<MenuItem>& item) {
    adopt(item);
    children_.push_back(item);
    notify(MenuChange::Structure);
}

void MenuItem::insert(size_t index, const std::shared_ptr<MenuItem>& item) {
    adopt(item);
    if (index > children_.size()) {
        throw OutOfBoundsException("Menu item index " + std::to_string(index) + " is out of bounds.");
    }
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), item);
    notify(MenuChange::Structure);
}

void MenuItem::remove(size_t index) {
    if (index >= children_.size()) {
        throw OutOfBoundsException("Menu item index " + std::to_string(index) + " is out of bounds.");
    }
    // Clearing the link stops the removed item's later notifications from climbing into this menu.
    children_[index]->parent_.reset();
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    notify(MenuChange::Structure);
}

void MenuItem::removeAll() {
    if (children_.empty()) return;
    // All children are unlinked, then observers get a single Structure change for the lot.
    for (auto& item : children_) item->parent_.reset();
    children_.clear();
    notify(MenuChange::Structure);
}

std::shared_ptr<MenuItem> MenuItem::childNamed(std::string_view name) const {
    for (const auto& item : children_) {
        if (item->name_ == name) return item;
    }
    return nullptr;
}

std::shared_ptr<MenuItem> MenuItem::findNamed(std::string_view name) const {
    for (const auto& item : children_) {
        if (item->name_ == name) return item;
        // Depth first and pre-order: a child's own name is checked before anything inside it.
        if (auto found = item->findNamed(name)) return found;
    }
    return nullptr;
}

int MenuItem::indexInParent() const {
    auto owner = parent();
    if (!owner) return -1;
    for (size_t i = 0; i < owner->children_.size(); ++i) {
        // Compares by identity, since two items may share a name or text.
        if (owner->children_[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

void MenuItem::addObserver(const std::shared_ptr<MenuObserver>& observer) {
    observers_.push_back(observer);
}

// Also drops entries whose observers have expired, so the list does not grow with dead ones.
void MenuItem::removeObserver(const MenuObserver* observer) {
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [observer](const std::weak_ptr<MenuObserver>& entry) {
                                        auto strong = entry.lock();
                                        return !strong || strong.get() == observer;
                                    }),
                     observers_.end());
}

bool MenuItem::Event_MenuItemSelected() {
    return actionHandler_ ? actionHandler_(*this) : false;
}

void MenuItem::notify(MenuChange change) {
    std::shared_ptr<MenuItem> hold;  // keeps the level being visited alive
    // The item passed to observers is the changed one at every level, so an observer on the bar
    // learns which item below it changed.
    for (MenuItem* level = this; level;) {
        // Copied first: an observer may add or remove observers while it is told.
        auto observers = level->observers_;
        for (const auto& entry : observers) {
            // Expired observers are skipped here; they are only erased by removeObserver.
            if (auto observer = entry.lock()) observer->menuChanged(*this, change);
        }
        hold = level->parent_.lock();
        level = hold.get();
    }
}

std::shared_ptr<MenuItem> MenuBar::itemForShortcut(uint32_t sym, const Modifiers& modifiers) const {
    // Held in a std::function because the lambda must call itself to descend into submenus.
    std::function<std::shared_ptr<MenuItem>(const MenuItem&)> search = [&](const MenuItem& menu) {
        for (const auto& item : menu.children()) {
            // A hidden menu is skipped with everything in it, so its shortcuts cannot fire.
            if (!item->isVisible() || item->isSeparator()) continue;
            // An item with children is searched but never matched itself, even if it has a
            // shortcut.
            if (item->isMenu()) {
                if (auto found = search(*item)) return found;
            } else if (item->shortcut().matches(sym, modifiers)) {
                return item;
            }
        }
        return std::shared_ptr<MenuItem>();
    };
    return search(*this);
}

bool MenuBar::isReachable(const MenuItem& item) {
    std::shared_ptr<const MenuItem> hold;
    // Checks the item and each menu above it, but not the root, whose own state does not matter.
    for (const MenuItem* level = &item;;) {
        auto up = level->parent();
        // An item with no parent counts as the root and answers true.
        if (!up) return true;  // the root itself is never shown as an item
        if (!level->isVisible() || !level->isEnabled() || level->isSeparator()) return false;
        // parent() hands back a fresh strong pointer; keeping it in hold stops the level from
        // being freed while the loop still uses it.
        hold = up;
        level = up.get();
    }
}

}  // namespace platform
