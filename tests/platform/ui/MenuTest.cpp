// Covers: platform/ui/Menus.cpp, platform/ui/PlatformApplication.cpp (menu validation, choices, handlers, quit),
// platform/ui/PopupMenus.cpp, platform/headless/Headless.cpp (popup menus).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menus.h"
#include "tests/platform/ui/UiTestSupport.h"

using namespace platform;
using uitest::Log;

namespace {

// The desktop reports Ctrl as both the control flag and the command flag that menus look for, so
// menu presses here set both flags.
constexpr Modifiers kCommand{.control = true, .command = true};
constexpr Modifiers kCommandShift{.shift = true, .control = true, .command = true};

TEST(MenuText, ConvertsAccessKeyMarksToMnemonics) {
    struct Case {
        const char* text;
        const char* label;
        const char* shown;
    };
    // A single & becomes the mnemonic underscore and is dropped from the shown text. && is a
    // literal &, and a literal _ is doubled in the label so it is not read as a mnemonic. Only the
    // first single & marks a mnemonic, and a trailing & is dropped. For example, in "&&&X" the
    // "&&" gives "&" and "&X" gives "_X", so the label is "&_X" and the shown text is "&X".
    const std::vector<Case> cases{
        {"&File", "_File", "File"},
        {"&Quit", "_Quit", "Quit"},
        {"Reconciled && Outstanding", "Reconciled & Outstanding", "Reconciled & Outstanding"},
        {"Save_As", "Save__As", "Save_As"},
        {"A&&B &C", "A&B _C", "A&B C"},
        {"&&&X", "&_X", "&X"},
        {"Two &marks &here", "Two _marks here", "Two marks here"},
        {"Trailing&", "Trailing", "Trailing"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mnemonicLabel(c.text), c.label) << c.text;
        EXPECT_EQ(menuDisplayText(c.text), c.shown) << c.text;
    }
}

TEST(MenuShortcuts, ParsesTheWrittenForms) {
    struct Case {
        const char* text;
        MenuShortcut expected;
    };
    // Modifier words before the key are dropped except Shift and Alt, which set the second and
    // third fields. The key is upper-cased ("p" gives "P"), and a '+' or '-' right after a
    // separator is the key itself. Empty text, an unknown modifier word or an unknown key name
    // gives the default, empty shortcut.
    const std::vector<Case> cases{
        {"W", {"W", false, false}},
        {"p", {"P", false, false}},
        {"Cmd+Q", {"Q", false, false}},
        {"Cmd+,", {",", false, false}},
        {"Cmd-Shift-D", {"D", true, false}},
        {"Cmd-Shift-Z", {"Z", true, false}},
        {"Ctrl+Alt+F5", {"F5", false, true}},
        {"Cmd++", {"+", false, false}},
        {"Cmd+-", {"-", false, false}},
        {"Shift+Return", {"Return", true, false}},
        {"", {}},
        {"Hyper+X", {}},
        {"Cmd+Bogus", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MenuShortcut::parse(c.text), c.expected) << c.text;
    }
    // Cmd is shown as Ctrl, the key that stands for command on this platform.
    EXPECT_EQ(MenuShortcut::parse("Cmd-Shift-D").displayText(), "Ctrl+Shift+D");
}

TEST(MenuShortcuts, MatchKeyPressesWithCtrlAsCommand) {
    MenuShortcut shiftD = MenuShortcut::parse("Cmd-Shift-D");
    EXPECT_TRUE(shiftD.matches('D', kCommandShift));  // Shift turns the symbol upper-case
    EXPECT_TRUE(shiftD.matches('d', kCommandShift));
    // Shift is part of the match: Ctrl without Shift does not fire Cmd-Shift-D, and the next
    // press, Shift without Ctrl, does not fire it either.
    EXPECT_FALSE(shiftD.matches('d', kCommand));
    EXPECT_FALSE(shiftD.matches('d', {true, false, false, false}));
    MenuShortcut comma = MenuShortcut::parse("Cmd+,");
    EXPECT_TRUE(comma.matches(',', kCommand));
    EXPECT_FALSE(comma.matches(',', {false, true, true, true}));  // Option held as well
    // A default, empty shortcut matches no key.
    EXPECT_FALSE(MenuShortcut{}.matches('a', kCommand));
}

TEST(MenuItems, HoldChildrenAndFindThemByName) {
    auto bar = make<MenuBar>();
    auto file = MenuItem::create("&File", "FileMenu");
    auto quit = MenuItem::special(MenuItem::Role::Quit, "&Quit", "FileQuit", "Cmd+Q");
    bar->append(file);
    file->append(MenuItem::create("New Account...", "FileNew"));
    file->append(quit);
    // childNamed looks only at direct children, while findNamed searches the whole tree below.
    EXPECT_EQ(bar->childNamed("FileMenu"), file);
    EXPECT_EQ(bar->childNamed("FileQuit"), nullptr);
    EXPECT_EQ(bar->findNamed("FileQuit"), quit);
    EXPECT_EQ(quit->indexInParent(), 1);
    // Indexes past the end throw OutOfBoundsException, and appending an ancestor beneath its own
    // descendant throws RuntimeException.
    EXPECT_THROW(file->child(2), OutOfBoundsException);
    EXPECT_THROW(file->remove(5), OutOfBoundsException);
    EXPECT_THROW(quit->append(file), RuntimeException);

    // Removing the first item and appending it again puts it last, as the menu bar set-up does with Quit.
    file->remove(1);
    // Removing an item clears its parent.
    EXPECT_EQ(quit->parent(), nullptr);
    file->append(MenuItem::create("Print...", "FilePrint"));
    file->append(quit);
    // Quit was appended again after Print, so it is the last child, at index count() - 1.
    EXPECT_EQ(file->child(file->count() - 1), quit);

    // Appending an item that sits elsewhere moves it.
    auto edit = MenuItem::create("&Edit", "EditMenu");
    bar->append(edit);
    // An item has one parent: appending it to Edit detaches it from File, so a search from File no
    // longer finds it.
    edit->append(quit);
    EXPECT_EQ(file->findNamed("FileQuit"), nullptr);
    EXPECT_EQ(quit->parent(), edit);
}

// Records each notification as "<text> <change>", naming the change by its position in MenuChange,
// so the name table must follow the order of the enumerators. An item with empty text, such as the
// bar, is logged as "(bar)".
class ChangeLog : public MenuObserver {
public:
    std::vector<std::string> changes;
    void menuChanged(MenuItem& item, MenuChange change) override {
        static const char* names[] = {"text", "enabled", "checked", "visible", "shortcut", "structure"};
        changes.push_back((item.text().empty() ? "(bar)" : item.text()) + " " + names[static_cast<int>(change)]);
    }
};

TEST(MenuItems, TellObserversOfChangesBelowThem) {
    auto bar = make<MenuBar>();
    auto observer = std::make_shared<ChangeLog>();
    bar->addObserver(observer);
    auto file = MenuItem::create("File");
    bar->append(file);
    auto item = MenuItem::create("Close");
    file->append(item);
    item->setEnabled(false);
    item->setEnabled(false);  // unchanged: no news
    item->setChecked(true);
    item->setShortcut("W");
    item->setText("Close Window");
    item->setText("-");  // becoming a separator changes the menu's shape
    // Notifications rise from the changed item to observers on any ancestor. The bar hears its own
    // append, then the File append, then each real change to Close; the repeated setEnabled(false)
    // sends nothing. The text is read after the change, so the rename logs "Close Window text".
    // The text "-" makes the item a separator, which is reported as a structure change.
    EXPECT_EQ(observer->changes, (std::vector<std::string>{"(bar) structure", "File structure", "Close enabled",
                                                           "Close checked", "Close shortcut",
                                                           "Close Window text", "- structure"}));
    bar->removeObserver(observer.get());
    item->setVisible(false);
    // After removeObserver the visibility change adds nothing, so the log stays at seven entries.
    EXPECT_EQ(observer->changes.size(), 7u);
}

// Only an item that has ever carried a mark is a choice (a check item on the desktop); it stays one unchecked.
TEST(MenuItems, BecomeChoicesWhenFirstChecked) {
    auto item = MenuItem::create("&Outstanding Only");
    auto observer = std::make_shared<ChangeLog>();
    item->addObserver(observer);
    EXPECT_FALSE(item->isChoice());
    item->setChecked(false);
    EXPECT_FALSE(item->isChoice());
    item->setChecked(true);
    EXPECT_TRUE(item->isChoice());
    item->setChecked(false);
    EXPECT_TRUE(item->isChoice());
    EXPECT_FALSE(item->isChecked());
    // The first setChecked(false) matches the fresh state and sends nothing, so only two
    // notifications arrive.
    EXPECT_EQ(observer->changes, (std::vector<std::string>{"&Outstanding Only checked", "&Outstanding Only checked"}));
}

// An item that decides its own enabled state at validation, as the view framework's items do.
class ValidatingItem : public MenuItem {
public:
    // With autoenabling off, validation leaves the enabled state to Event_MenuBarSelected instead
    // of deciding it from whether a handler can answer.
    ValidatingItem(std::string text, std::string name) : MenuItem(std::move(text), std::move(name)) {
        setAutoEnabled(false);
    }
    bool allow = false;
    int validations = 0;
    int runs = 0;
    // Runs at every validation, counting the call and setting the enabled state from allow.
    void Event_MenuBarSelected() override {
        ++validations;
        setEnabled(allow);
    }
    // Counts the run and returns true, so the choice is handled here and goes no further.
    bool Event_MenuItemSelected() override {
        ++runs;
        return true;
    }
};

class AppLog : public ApplicationEventSink {
public:
    std::vector<std::string>* log = nullptr;
    void Event_MenuBarSelected() override { log->push_back("app-menubar-selected"); }
};

// Builds a File menu of newThing at index 0, a separator at 1, Close with W at 2 and the Quit
// special item at 3, then installs the bar. Tests rely on child(1) being the separator.
class Menus : public uitest::HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        bar = make<MenuBar>();
        file = MenuItem::create("&File", "FileMenu");
        bar->append(file);
        newThing = make<ValidatingItem>("New Thing", "FileNew");
        newThing->setShortcut("N");
        file->append(newThing);
        file->append(MenuItem::separator());
        close = MenuItem::create("Close", "FileClose");
        close->setShortcut("W");
        file->append(close);
        file->append(MenuItem::special(MenuItem::Role::Quit, "&Quit", "FileQuit", "Cmd+Q"));
        app->setMenuBar(bar);
    }

    std::shared_ptr<MenuBar> bar;
    std::shared_ptr<MenuItem> file;
    std::shared_ptr<ValidatingItem> newThing;
    std::shared_ptr<MenuItem> close;
};

// The shortcut asks for validation at the moment it fires: an item disabled then never runs, even if it was
// enabled when the menu was last opened; the key then goes on to the window as a plain key.
TEST_F(Menus, ADisabledItemsShortcutNeverRunsItsHandler) {
    newThing->allow = true;
    app->validateMenus();
    EXPECT_TRUE(newThing->isEnabled());
    newThing->allow = false;
    // The item refuses at shortcut time, so the key falls through to the recording sink, which
    // takes keys by default; that is why pressKey still returns true.
    EXPECT_TRUE(window->pressKey('n', kCommand));  // the view swallows Ctrl keys; here the sink takes it
    EXPECT_EQ(newThing->runs, 0);
    EXPECT_FALSE(newThing->isEnabled());
    // The first menubar-selected comes from validateMenus and the second from the validation that
    // the shortcut itself triggered; then 'n' (110) arrives as a plain key.
    EXPECT_EQ(sink->take(), (Log{"menubar-selected", "menubar-selected", "key 110"}));

    newThing->allow = true;
    EXPECT_TRUE(window->pressKey('n', kCommand));
    EXPECT_EQ(newThing->runs, 1);
    // Once the item is enabled, the shortcut runs it and the key never reaches the sink.
    EXPECT_EQ(sink->take(), (Log{"menubar-selected"}));

    // Without the menu modifier the letter is just a key.
    window->pressKey('n');
    EXPECT_EQ(newThing->runs, 1);
    EXPECT_EQ(sink->take(), (Log{"key 110"}));
}

TEST_F(Menus, ChoosingADisabledOrHiddenItemDoesNothing) {
    app->validateMenus();
    EXPECT_FALSE(app->chooseMenuItem(newThing, window.get()));
    newThing->allow = true;
    app->validateMenus();
    file->setVisible(false);  // the whole menu hidden
    // Hiding the parent menu makes its items unreachable both by choice and by shortcut, even
    // though newThing itself is enabled and visible.
    EXPECT_FALSE(app->chooseMenuItem(newThing, window.get()));
    window->pressKey('n', kCommand);
    EXPECT_EQ(newThing->runs, 0);
    file->setVisible(true);
    EXPECT_TRUE(app->chooseMenuItem(newThing, window.get()));
    EXPECT_EQ(newThing->runs, 1);
}

TEST_F(Menus, AutoEnablingFollowsWhatCanAnswerTheItem) {
    auto orphan = MenuItem::create("Nobody Answers", "Orphan");
    file->append(orphan);
    auto separator = file->child(1);
    separator->setEnabled(true);
    app->validateMenus();
    // With autoenabling on, validation enables an item only when something answers it. Close and
    // the orphan have no handler yet, and the separator stays disabled despite setEnabled(true).
    // The File menu and the special Quit item are enabled.
    EXPECT_FALSE(close->isEnabled());
    EXPECT_FALSE(orphan->isEnabled());
    EXPECT_FALSE(separator->isEnabled());
    EXPECT_TRUE(file->isEnabled());
    EXPECT_TRUE(bar->findNamed("FileQuit")->isEnabled());

    // A window handler for the item's name enables it, and so does an application handler once the
    // window's handler is gone.
    window->addMenuHandler("FileClose", [] { return true; });
    app->validateMenus();
    EXPECT_TRUE(close->isEnabled());
    window->removeMenuHandler("FileClose");
    app->addMenuHandler("FileClose", [] { return true; });
    app->validateMenus();
    EXPECT_TRUE(close->isEnabled());
}

TEST_F(Menus, ValidationTellsItemsThenWindowThenApplication) {
    auto appSink = std::make_shared<AppLog>();
    appSink->log = &sink->log;
    app->setEventSink(appSink);
    struct OrderedItem : MenuItem {
        Log* log = nullptr;
        void Event_MenuBarSelected() override { log->push_back("item " + text()); }
    };
    auto item = make<OrderedItem>();
    item->setText("Probe");
    item->log = &sink->log;
    file->append(item);
    app->validateMenus();
    // Validation tells the item first, then the window's sink, then the application's sink.
    EXPECT_EQ(sink->take(), (Log{"item Probe", "menubar-selected", "app-menubar-selected"}));
}

// A choice the item does not handle goes to the front window's handler of its name, then the application's.
TEST_F(Menus, UnhandledChoicesGoToHandlersByItemName) {
    Log calls;
    // Returning false means not handled, so the choice goes on to the application's handler of the
    // same name.
    window->addMenuHandler("FileClose", [&] {
        calls.push_back("window");
        return false;
    });
    app->addMenuHandler("FileClose", [&] {
        calls.push_back("application");
        return true;
    });
    app->validateMenus();
    EXPECT_TRUE(window->pressKey('w', kCommand));
    EXPECT_EQ(calls, (Log{"window", "application"}));

    close->setActionHandler([&](MenuItem&) {
        calls.push_back("item");
        return true;
    });
    calls.clear();
    // The item's own action handler comes first, and its true stops the choice there; a null
    // window is accepted.
    EXPECT_TRUE(app->chooseMenuItem(close, nullptr));
    EXPECT_EQ(calls, (Log{"item"}));
}

TEST_F(Menus, QuitItemAsksEveryWindowThenQuits) {
    sink->refuseClose = true;
    // Quit asks every window with quitting set; a refusal cancels the quit and leaves the window
    // open.
    EXPECT_TRUE(window->pressKey('q', kCommand));
    EXPECT_FALSE(app->isQuitting());
    EXPECT_FALSE(window->isClosed());

    sink->refuseClose = false;
    EXPECT_TRUE(window->pressKey('q', kCommand));
    EXPECT_TRUE(app->isQuitting());
    EXPECT_TRUE(window->isClosed());
    EXPECT_EQ(sink->take(), (Log{"menubar-selected", "cancel-closing quitting", "menubar-selected",
                                 "cancel-closing quitting", "closing"}));
    // The application is already quitting, so run returns at once with code 0.
    EXPECT_EQ(app->run(), 0);
}

TEST_F(Menus, QuitItemHandlerOverridesTheDefaultQuit) {
    // An application handler named after the Quit item replaces the default quit, and its code 3
    // becomes the exit code.
    app->addMenuHandler("FileQuit", [this] {
        app->requestQuit(3);
        return true;
    });
    window->pressKey('q', kCommand);
    EXPECT_EQ(app->exitCode(), 3);
}

TEST_F(Menus, ItemsInADisabledMenuAreUnreachable) {
    auto tools = MenuItem::create("Tools", "ToolsMenu");
    auto verify = make<ValidatingItem>("Verify", "Verify");
    verify->allow = true;
    verify->setShortcut("Cmd-Shift-V");
    tools->append(verify);
    file->append(tools);
    // Autoenabling is switched off so validation cannot re-enable Tools; Verify, though allowed,
    // is unreachable while its menu is disabled.
    tools->setAutoEnabled(false);
    tools->setEnabled(false);
    window->pressKey('V', kCommandShift);
    EXPECT_EQ(verify->runs, 0);
    tools->setEnabled(true);
    EXPECT_TRUE(window->pressKey('V', kCommandShift));
    EXPECT_EQ(verify->runs, 1);
}

TEST_F(Menus, PopupChoiceTellsTheItemAndReturnsIt) {
    auto menu = MenuItem::create("");
    auto first = MenuItem::create("First");
    int told = 0;
    first->setActionHandler([&](MenuItem&) {
        ++told;
        return true;
    });
    auto sub = MenuItem::create("More");
    auto deep = MenuItem::create("Deep");
    sub->append(deep);
    auto disabled = MenuItem::create("Off");
    disabled->setEnabled(false);
    menu->append(first);
    menu->append(sub);
    menu->append(disabled);
    // Headless popups answer from a queue of scripted replies, taken in order: a name, a path
    // through submenus joined with '/', or a dismissal.
    auto& popups = app->headlessPopupMenus();
    popups.chooseNext("First");
    popups.chooseNext("More/Deep");
    popups.dismissNext();
    popups.chooseNext("Off");
    window->moveTo(100, 50);
    // popUp takes screen coordinates: with the window at (100, 50), the point (130, 70) is shown
    // at (30, 20) in the window. Choosing First runs its handler once and returns the item.
    EXPECT_EQ(app->popupMenus().popUp(menu, 130, 70), first);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(popups.shown().back().at, (PixelPoint{30, 20}));
    EXPECT_EQ(app->popupMenus().popUpInWindow(menu, *window, 1, 1), deep);
    // A dismissal returns null, and the scripted choice of the disabled "Off" throws; after that
    // all four answers have been used.
    EXPECT_EQ(app->popupMenus().popUpInWindow(menu, *window, 1, 1), nullptr);
    EXPECT_THROW(app->popupMenus().popUpInWindow(menu, *window, 1, 1), RuntimeException);
    EXPECT_EQ(popups.pendingAnswers(), 0u);
    // Menus are not validated before they pop up: each item keeps the state its code gave it.
    EXPECT_TRUE(std::find(sink->log.begin(), sink->log.end(), "menubar-selected") == sink->log.end());
}

}  // namespace
