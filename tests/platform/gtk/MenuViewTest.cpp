// Covers: platform/gtk/MenuView.cpp (which GTK widget each menu item gets, and the change of a plain item into a
// check item), with the GTK backend on the display the tests run under; skipped without a display. The menus are
// built into shells that are never shown, so no window opens.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/MainLoop.h"
#include "platform/gtk/Application.h"
#include "platform/gtk/MenuView.h"
#include "platform/ui/Menus.h"

using platform::MenuBar;
using platform::MenuItem;
using platform::gtk::MenuView;

namespace {

class GtkMenus : public ::testing::Test {
protected:
    static void SetUpTestSuite() { application = platform::gtk::openDesktop(nullptr, nullptr).release(); }
    static void TearDownTestSuite() {
        delete application;
        application = nullptr;
    }
    void SetUp() override {
        if (!application) GTEST_SKIP() << "no display";
    }
    void TearDown() override {
        if (view) view->detach();
        for (GtkWidget* shell : shells) gtk_widget_destroy(shell);
        for (GtkWidget* shell : shells) g_object_unref(shell);
    }

    // Shows the root's items in a new shell (a menu or a menu bar), held by the test.
    GtkWidget* show(GtkWidget* shell, const std::shared_ptr<MenuItem>& root, MenuView::Mode mode,
                    GtkAccelGroup* accelerators = nullptr) {
        shells.push_back(GTK_WIDGET(g_object_ref_sink(shell)));
        view = std::make_shared<MenuView>(*application, mode, accelerators, std::weak_ptr<platform::PlatformWindow>());
        view->show(shell, root);
        return shell;
    }

    // Runs the deferred calls due now, such as the change of a plain item into a check item.
    static void runPending() {
        while (platform::MainLoop::iterate(false)) {}
    }

    static std::vector<GtkWidget*> children(GtkWidget* shell) {
        std::vector<GtkWidget*> result;
        GList* list = gtk_container_get_children(GTK_CONTAINER(shell));
        for (GList* child = list; child; child = child->next) result.push_back(GTK_WIDGET(child->data));
        g_list_free(list);
        return result;
    }

    // Each item of the shell as the user sees it: "plain", "check" or "checked", then its label; "(hidden)" and
    // "(disabled)" after it when so.
    static std::vector<std::string> items(GtkWidget* shell) {
        std::vector<std::string> result;
        for (GtkWidget* widget : children(shell)) {
            std::string kind = "plain";
            if (GTK_IS_CHECK_MENU_ITEM(widget)) {
                kind = gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(widget)) ? "checked" : "check";
            }
            const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(widget));
            std::string shown = kind + " " + (label ? label : "");
            if (!gtk_widget_get_visible(widget)) shown += " (hidden)";
            if (!gtk_widget_get_sensitive(widget)) shown += " (disabled)";
            result.push_back(shown);
        }
        return result;
    }

    static platform::PlatformApplication* application;
    std::shared_ptr<MenuView> view;
    std::vector<GtkWidget*> shells;
};

platform::PlatformApplication* GtkMenus::application = nullptr;

}  // namespace

// A mark shows only on an item that is a choice: never-checked items are plain GTK items (no empty box); the first
// check turns one into a check item in its place at the loop's next turn, the other widgets untouched, and it stays
// one unchecked.
TEST_F(GtkMenus, OnlyItemsEverCheckedAreCheckItems) {
    auto menu = MenuItem::create("");
    auto newAccount = MenuItem::create("New &Account...");
    auto filter = MenuItem::create("&Outstanding Only");
    filter->setChecked(true);
    auto reconcile = MenuItem::create("&Reconcile Mode");
    auto hidden = MenuItem::create("&Hidden");
    hidden->setVisible(false);
    hidden->setEnabled(false);
    for (const auto& item : {newAccount, filter, reconcile, MenuItem::separator(), hidden}) menu->append(item);
    GtkWidget* shell = show(gtk_menu_new(), menu, MenuView::Mode::Popup);
    EXPECT_EQ(items(shell),
              (std::vector<std::string>{"plain New _Account...", "checked _Outstanding Only", "plain _Reconcile Mode",
                                        "plain ", "plain _Hidden (hidden) (disabled)"}));
    const auto before = children(shell);

    // Each step: the item checked or unchecked, then the kind of every widget, in order.
    struct Step {
        std::shared_ptr<MenuItem> item;
        bool checked;
        const char* kinds;
    };
    for (const auto& [item, checked, expected] : std::vector<Step>{
             {reconcile, true, "plain checked checked plain plain"},
             {reconcile, false, "plain checked check plain plain"},  // a choice stays one
             {filter, false, "plain check check plain plain"},
             {hidden, true, "plain check check plain checked"},
         }) {
        item->setChecked(checked);
        runPending();
        std::string kinds;
        for (const auto& shown : items(shell)) kinds += (kinds.empty() ? "" : " ") + shown.substr(0, shown.find(' '));
        EXPECT_EQ(kinds, expected) << item->text() << (checked ? " checked" : " unchecked");
    }
    // The new widgets have the items' texts and other states too.
    EXPECT_EQ(items(shell),
              (std::vector<std::string>{"plain New _Account...", "check _Outstanding Only", "check _Reconcile Mode",
                                        "plain ", "checked _Hidden (hidden) (disabled)"}));
    auto after = children(shell);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i : {0, 1, 3}) EXPECT_EQ(after[i], before[i]) << "widget " << i << " was replaced";

    // The new widget is the item's: choosing it chooses the item, and its mark stays what the model says.
    gtk_menu_item_activate(GTK_MENU_ITEM(after[2]));
    runPending();
    EXPECT_EQ(view->chosen(), reconcile);
    EXPECT_EQ(items(shell)[2], "check _Reconcile Mode");
}

// In a menu bar: an item that checks itself when chosen, and one that validation checks first while its own shortcut
// is being tried. Either choice runs, each only once; the check item that takes the place of a plain one carries the
// item's shortcut alone.
TEST_F(GtkMenus, ItemsFirstCheckedWhileChosenStillRun) {
    // Checked at every validation, as the register's View filters are.
    class Filter : public MenuItem {
    public:
        using MenuItem::MenuItem;
        void Event_MenuBarSelected() override { setChecked(true); }
    };
    auto bar = std::make_shared<MenuBar>();
    auto viewMenu = MenuItem::create("&View");
    auto toggle = MenuItem::create("&Reconcile Mode");
    toggle->setShortcut("R");
    auto filter = std::make_shared<Filter>("&Outstanding Only");
    filter->setShortcut("O");
    int toggles = 0, filters = 0;
    toggle->setActionHandler([&](MenuItem& item) {
        ++toggles;
        item.setChecked(!item.isChecked());
        return true;
    });
    filter->setActionHandler([&](MenuItem&) {
        ++filters;
        return true;
    });
    bar->append(viewMenu);
    viewMenu->append(toggle);
    viewMenu->append(filter);
    viewMenu->append(MenuItem::create("&Plain"));
    application->setMenuBar(bar);
    GtkAccelGroup* accelerators = gtk_accel_group_new();
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);  // never shown; it holds the shortcuts
    gtk_window_add_accel_group(GTK_WINDOW(window), accelerators);
    GtkWidget* shell = show(gtk_menu_bar_new(), bar, MenuView::Mode::Bar, accelerators);
    GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(children(shell).at(0)));
    ASSERT_TRUE(submenu);
    EXPECT_EQ(items(submenu),
              (std::vector<std::string>{"plain _Reconcile Mode", "plain _Outstanding Only", "plain _Plain"}));

    auto shortcut = [&](guint key) {
        return [&, key] { EXPECT_TRUE(gtk_accel_groups_activate(G_OBJECT(window), key, GDK_CONTROL_MASK)); };
    };
    auto chooseFirst = [&] { gtk_menu_item_activate(GTK_MENU_ITEM(children(submenu).at(0))); };
    struct Step {
        const char* what;
        std::function<void()> act;
        int toggles, filters;
        std::vector<std::string> expected;
    };
    const std::string plain = "plain _Plain (disabled)";  // nothing answers it: validation disables it
    for (const auto& [what, act, toggled, filtered, expected] : std::vector<Step>{
             {"Ctrl+O, whose validation first checks it",
              shortcut(GDK_KEY_o),
              0,
              1,
              {"plain _Reconcile Mode", "checked _Outstanding Only", plain}},
             {"Ctrl+O again", shortcut(GDK_KEY_o), 0, 2, {"plain _Reconcile Mode", "checked _Outstanding Only", plain}},
             {"Reconcile Mode chosen, checking itself",
              chooseFirst,
              1,
              2,
              {"checked _Reconcile Mode", "checked _Outstanding Only", plain}},
             {"Ctrl+R", shortcut(GDK_KEY_r), 2, 2, {"check _Reconcile Mode", "checked _Outstanding Only", plain}},
         }) {
        act();
        runPending();
        EXPECT_EQ(toggles, toggled) << what;
        EXPECT_EQ(filters, filtered) << what;
        EXPECT_EQ(items(submenu), expected) << what;
        for (guint key : {GDK_KEY_o, GDK_KEY_r}) {
            guint count = 0;
            gtk_accel_group_query(accelerators, key, GDK_CONTROL_MASK, &count);
            EXPECT_EQ(count, 1u) << what << ": the shortcuts of " << gdk_keyval_name(key);
        }
    }

    application->setMenuBar(nullptr);
    gtk_widget_destroy(window);
    g_object_unref(accelerators);
}
