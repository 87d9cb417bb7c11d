#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.h"
#include "platform/Variant.h"
#include "platform/ui/UiTypes.h"

namespace platform {

// A menu shortcut: a key with the menu modifier (Command, which is Ctrl here) and optionally Shift and
// Option. Written as the menus write it: "W" (Command-W), "Cmd+Q", "Cmd+,", "Cmd-Shift-D", "Ctrl+Alt+F5".
struct MenuShortcut {
    std::string key;  // one character or a key name; empty: no shortcut
    bool shift = false;
    bool option = false;

    bool isEmpty() const { return key.empty(); }
    // The key symbol the shortcut listens for (lower-case for letters); 0 for none or an unknown key.
    uint32_t keysym() const;
    // True when a key press with this symbol and these modifiers triggers the shortcut. Ctrl must be held;
    // Shift, Option must match. Letters match in either case, since Shift changes the symbol reported.
    bool matches(uint32_t keysym, const Modifiers& modifiers) const;
    // Readable form, "Ctrl+Shift+D".
    std::string displayText() const;

    // Parses the written form; a text it cannot read gives an empty shortcut.
    static MenuShortcut parse(std::string_view text);

    bool operator==(const MenuShortcut&) const = default;
};

// "&" marks the access key of a menu text and "&&" stands for one ampersand; GTK writes the access key with
// "_". Converts the former into the latter, doubling literal underscores so they stay visible.
std::string mnemonicLabel(std::string_view text);
// The text as shown, without access-key marks: "Reconciled && Outstanding" gives "Reconciled & Outstanding".
std::string menuDisplayText(std::string_view text);

class MenuItem;

enum class MenuChange { Text, Enabled, Checked, Visible, Shortcut, Structure };

// Told about changes anywhere below the item it watches: a backend that shows a menu keeps its widgets
// current through this.
class MenuObserver {
public:
    virtual ~MenuObserver() = default;
    virtual void menuChanged(MenuItem& item, MenuChange change) = 0;
};

// A menu item, a menu (an item with children) or a menu bar (the root whose children are the menus). Built in
// code, shown by a backend. A separator is an item whose text is "-".
//
// The platform drives items through two events: Event_MenuBarSelected before a menu is shown or a shortcut
// is tried (the item may decide its own enabled state), and Event_MenuItemSelected when the item is chosen,
// whose answer says whether the choice was handled (an unhandled choice goes on to the menu handlers
// registered under the item's name). Subclasses override these; plain items can take an action handler.
class MenuItem : public Object {
public:
    // The special items the platform treats on its own: the quit item quits when nothing else handles it;
    // the three special kinds are always enabled.
    enum class Role { Plain, Quit, Preferences, About };

    MenuItem() = default;
    explicit MenuItem(std::string text, std::string name = {});
    ~MenuItem() override = default;

    static std::shared_ptr<MenuItem> create(std::string text, std::string name = {});
    static std::shared_ptr<MenuItem> separator();
    static std::shared_ptr<MenuItem> special(Role role, std::string text, std::string name,
                                             std::string_view shortcut = {});

    const std::string& text() const { return text_; }
    void setText(std::string text);
    // The item name under which menu handlers are found.
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const MenuShortcut& shortcut() const { return shortcut_; }
    void setShortcut(MenuShortcut shortcut);
    void setShortcut(std::string_view text) { setShortcut(MenuShortcut::parse(text)); }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // An auto-enabled item is enabled by the platform at each validation when something can answer it (a
    // menu handler of its name, an action handler, children, a special role); others keep what their own
    // event or the code sets.
    bool isAutoEnabled() const { return autoEnabled_; }
    void setAutoEnabled(bool autoEnabled) { autoEnabled_ = autoEnabled; }
    bool isChecked() const { return checked_; }
    // Checking an item makes it a choice for good; unchecking it leaves it one.
    void setChecked(bool checked);
    // Whether the item has ever been checked. A backend shows a choice as a check item (its mark, or the empty
    // place of one as the desktop draws it) and any other item as a plain command, with no place for a mark. An
    // item becomes a choice with a Checked change.
    bool isChoice() const { return choice_; }
    bool isVisible() const { return visible_; }
    void setVisible(bool visible);
    const Variant& tag() const { return tag_; }
    void setTag(Variant tag) { tag_ = std::move(tag); }
    Role role() const { return role_; }
    void setRole(Role role) { role_ = role; }

    bool isSeparator() const { return text_ == "-"; }
    bool isMenu() const { return !children_.empty(); }

    // Children. Appending an item that sits in another menu moves it here.
    size_t count() const { return children_.size(); }
    // Throws OutOfBoundsException past the end.
    std::shared_ptr<MenuItem> child(size_t index) const;
    const std::vector<std::shared_ptr<MenuItem>>& children() const { return children_; }
    void append(const std::shared_ptr<MenuItem>& item);
    void insert(size_t index, const std::shared_ptr<MenuItem>& item);
    // Throws OutOfBoundsException past the end.
    void remove(size_t index);
    void removeAll();
    // The first direct child of that name, or null.
    std::shared_ptr<MenuItem> childNamed(std::string_view name) const;
    // The first item of that name below this one, depth first, or null.
    std::shared_ptr<MenuItem> findNamed(std::string_view name) const;
    std::shared_ptr<MenuItem> parent() const { return parent_.lock(); }
    // Position among the parent's children; -1 without a parent.
    int indexInParent() const;

    // The plain item's choice: called by the default Event_MenuItemSelected; answers whether it handled it.
    void setActionHandler(std::function<bool(MenuItem&)> handler) { actionHandler_ = std::move(handler); }
    bool hasActionHandler() const { return static_cast<bool>(actionHandler_); }

    // Observers are held weakly; changes of this item and of every item below it reach them.
    void addObserver(const std::shared_ptr<MenuObserver>& observer);
    void removeObserver(const MenuObserver* observer);

    // The platform is about to show the menus or try a shortcut. Default: nothing.
    virtual void Event_MenuBarSelected() {}
    // The item was chosen. Default: the action handler's answer, false without one.
    virtual bool Event_MenuItemSelected();

private:
    void notify(MenuChange change);
    void adopt(const std::shared_ptr<MenuItem>& item);

    std::string text_;
    std::string name_;
    MenuShortcut shortcut_;
    bool enabled_ = true;
    bool autoEnabled_ = true;
    bool checked_ = false;
    bool choice_ = false;
    bool visible_ = true;
    Variant tag_;
    Role role_ = Role::Plain;
    std::vector<std::shared_ptr<MenuItem>> children_;
    std::weak_ptr<MenuItem> parent_;
    std::function<bool(MenuItem&)> actionHandler_;
    std::vector<std::weak_ptr<MenuObserver>> observers_;
};

// The root of a window's menus: its children are the menus ("&File", "&Edit", ...).
class MenuBar : public MenuItem {
public:
    MenuBar() = default;

    // The first visible item, depth first through visible menus, whose shortcut a key press triggers; null
    // when none does. Enabling is not looked at: the caller validates and then asks isReachable().
    std::shared_ptr<MenuItem> itemForShortcut(uint32_t keysym, const Modifiers& modifiers) const;

    // True when the item can be chosen now: it and every menu above it up to the bar are visible and enabled.
    static bool isReachable(const MenuItem& item);
};

}  // namespace platform
