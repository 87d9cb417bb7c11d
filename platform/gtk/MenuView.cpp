#include "platform/gtk/MenuView.h"

#include "platform/MainLoop.h"
#include "platform/ui/Keys.h"
#include "platform/ui/PlatformApplication.h"

namespace platform::gtk {

// What each item widget knows of its model; owned by the widget and freed with it.
struct MenuView::Link {
    std::weak_ptr<MenuView> view;
    std::weak_ptr<MenuItem> item;
};

namespace {

constexpr const char* kLinkKey = "penwick-menu-link";

GdkModifierType acceleratorModifiers(const MenuShortcut& shortcut) {
    int mask = GDK_CONTROL_MASK;
    if (shortcut.shift) mask |= GDK_SHIFT_MASK;
    if (shortcut.option) mask |= GDK_MOD1_MASK;
    return static_cast<GdkModifierType>(mask);
}

// A command item that is a choice shown by a plain item.
bool awaitsCheckItem(const MenuItem& item, GtkWidget* widget) {
    return item.isChoice() && !item.isSeparator() && !item.isMenu() && !GTK_IS_CHECK_MENU_ITEM(widget);
}

void destroyChildren(GtkWidget* shell) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
    for (GList* child = children; child; child = child->next) gtk_widget_destroy(GTK_WIDGET(child->data));
    g_list_free(children);
}

}  // namespace

MenuView::MenuView(PlatformApplication& application, Mode mode, GtkAccelGroup* accelerators,
                   std::weak_ptr<PlatformWindow> window)
    : application_(application), mode_(mode), accelerators_(accelerators), window_(std::move(window)) {
    if (accelerators_) g_object_ref(accelerators_);
}

MenuView::~MenuView() {
    if (root_) root_->removeObserver(this);
    if (accelerators_) g_object_unref(accelerators_);
}

void MenuView::show(GtkWidget* shell, const std::shared_ptr<MenuItem>& root) {
    detach();
    shell_ = shell;
    root_ = root;
    if (!root_) return;
    root_->addObserver(shared_from_this());
    build(shell_, *root_, mode_ == Mode::Bar);
}

void MenuView::detach() {
    if (root_) root_->removeObserver(this);
    root_.reset();
    widgets_.clear();
    shell_ = nullptr;
}

void MenuView::build(GtkWidget* shell, const MenuItem& menu, bool topLevel) {
    for (const auto& item : menu.children()) {
        GtkWidget* widget = makeWidget(item, topLevel);
        gtk_menu_shell_append(GTK_MENU_SHELL(shell), widget);
    }
}

GtkWidget* MenuView::makeWidget(const std::shared_ptr<MenuItem>& item, bool topLevel) {
    GtkWidget* widget;
    if (item->isSeparator()) {
        widget = gtk_separator_menu_item_new();
    } else if (item->isMenu()) {
        widget = gtk_menu_item_new_with_mnemonic(mnemonicLabel(item->text()).c_str());
        GtkWidget* submenu = gtk_menu_new();
        if (accelerators_) gtk_menu_set_accel_group(GTK_MENU(submenu), accelerators_);
        build(submenu, *item, /*topLevel=*/false);
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), submenu);
    } else if (item->isChoice()) {
        widget = gtk_check_menu_item_new_with_mnemonic(mnemonicLabel(item->text()).c_str());
        gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), item->isChecked());
    } else {
        // A check item would draw the empty box of an unchecked mark; a plain item becomes one when first checked.
        widget = gtk_menu_item_new_with_mnemonic(mnemonicLabel(item->text()).c_str());
    }
    auto* link = new Link{weak_from_this(), item};
    g_object_set_data_full(G_OBJECT(widget), kLinkKey, link,
                           [](gpointer data) { delete static_cast<Link*>(data); });

    if (!item->isSeparator() && !item->isMenu()) {
        g_signal_connect(widget, "activate", G_CALLBACK(onActivate), link);
        uint32_t keyval = item->shortcut().keysym();
        if (mode_ == Mode::Bar && accelerators_ && keyval != 0) {
            gtk_widget_add_accelerator(widget, "activate", accelerators_, keyval,
                                       acceleratorModifiers(item->shortcut()), GTK_ACCEL_VISIBLE);
            g_signal_connect(widget, "can-activate-accel", G_CALLBACK(onCanActivateAccel), link);
        }
    }
    if (mode_ == Mode::Bar && item->isMenu()) {
        if (topLevel) g_signal_connect(widget, "select", G_CALLBACK(onSelect), link);
        g_signal_connect(gtk_menu_item_get_submenu(GTK_MENU_ITEM(widget)), "show", G_CALLBACK(onSubmenuShow), link);
    }
    gtk_widget_set_sensitive(widget, item->isEnabled());
    gtk_widget_set_no_show_all(widget, !item->isVisible());
    gtk_widget_set_visible(widget, item->isVisible());
    widgets_[item.get()] = widget;
    return widget;
}

void MenuView::menuChanged(MenuItem& item, MenuChange change) {
    if (change == MenuChange::Structure || change == MenuChange::Shortcut) {
        scheduleRebuild();
        return;
    }
    auto it = widgets_.find(&item);
    if (it != widgets_.end()) update(it->second, item, change);
}

void MenuView::update(GtkWidget* widget, const MenuItem& item, MenuChange change) {
    switch (change) {
    case MenuChange::Text:
        if (!item.isSeparator()) gtk_menu_item_set_label(GTK_MENU_ITEM(widget), mnemonicLabel(item.text()).c_str());
        break;
    case MenuChange::Enabled:
        gtk_widget_set_sensitive(widget, item.isEnabled());
        break;
    case MenuChange::Checked:
        if (awaitsCheckItem(item, widget)) {
            scheduleReplace(widget);
        } else {
            syncCheck(widget, item);
        }
        break;
    case MenuChange::Visible:
        gtk_widget_set_no_show_all(widget, !item.isVisible());
        gtk_widget_set_visible(widget, item.isVisible());
        break;
    case MenuChange::Shortcut:
    case MenuChange::Structure:
        break;
    }
}

void MenuView::syncCheck(GtkWidget* widget, const MenuItem& item) {
    if (!GTK_IS_CHECK_MENU_ITEM(widget)) return;
    // GTK 3 activates a check item when its state is set; our handler must not take that for a choice.
    settingState_ = true;
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), item.isChecked());
    settingState_ = false;
}

void MenuView::scheduleReplace(GtkWidget* widget) {
    auto* link = static_cast<Link*>(g_object_get_data(G_OBJECT(widget), kLinkKey));
    if (!link) return;
    // Deferred: the item may be checked while GTK works on its widget (validation runs inside the shortcut's
    // can-activate-accel, and a choice may check its own item), and a widget destroyed then would not run the
    // choice. In place rather than by a rebuild, which would close the menu should it be open.
    std::weak_ptr<MenuView> weak = weak_from_this();
    std::weak_ptr<MenuItem> weakItem = link->item;
    MainLoop::post(0, [weak, weakItem] {
        auto view = weak.lock();
        auto item = weakItem.lock();
        if (!view || !item) return;
        auto shown = view->widgets_.find(item.get());
        if (shown != view->widgets_.end() && awaitsCheckItem(*item, shown->second)) {
            view->replace(shown->second, item);
        }
    });
}

void MenuView::replace(GtkWidget* widget, const std::shared_ptr<MenuItem>& item) {
    GtkWidget* shell = gtk_widget_get_parent(widget);
    if (!shell) return;
    GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
    int position = g_list_index(children, widget);
    g_list_free(children);
    GtkWidget* replacement = makeWidget(item, /*topLevel=*/false);  // a command item: only menus differ there
    gtk_menu_shell_insert(GTK_MENU_SHELL(shell), replacement, position);
    gtk_widget_destroy(widget);
}

void MenuView::scheduleRebuild() {
    if (rebuildPending_ || !shell_) return;
    rebuildPending_ = true;
    // Deferred and coalesced: a menu being built in code changes many times in a row, and a menu may be open
    // while its model changes.
    std::weak_ptr<MenuView> weak = weak_from_this();
    MainLoop::post(0, [weak] {
        if (auto view = weak.lock()) view->rebuild();
    });
}

void MenuView::rebuild() {
    rebuildPending_ = false;
    if (!shell_ || !root_) return;
    widgets_.clear();
    destroyChildren(shell_);
    build(shell_, *root_, mode_ == Mode::Bar);
    gtk_widget_show_all(shell_);
}

void MenuView::validate() {
    if (mode_ == Mode::Bar) application_.validateMenus();
}

void MenuView::activated(GtkWidget* widget, const std::shared_ptr<MenuItem>& item) {
    if (mode_ == Mode::Popup) {
        chosen_ = item;
        return;
    }
    auto window = window_.lock();
    application_.chooseMenuItem(item, window.get());
}

void MenuView::onActivate(GtkMenuItem* widget, gpointer data) {
    auto* link = static_cast<Link*>(data);
    auto view = link->view.lock();
    auto item = link->item.lock();
    if (!view || !item || view->settingState_) return;
    // The choice may close the window and destroy this widget; keep it until the check mark is restored.
    g_object_ref(widget);
    MainLoop::guard([&] { view->activated(GTK_WIDGET(widget), item); });
    // GTK toggled the check mark on its own; the model decides (unless the menu went meanwhile).
    auto shown = view->widgets_.find(item.get());
    if (shown != view->widgets_.end() && shown->second == GTK_WIDGET(widget)) {
        view->syncCheck(GTK_WIDGET(widget), *item);
    }
    g_object_unref(widget);
}

gboolean MenuView::onCanActivateAccel(GtkWidget*, guint, gpointer data) {
    auto* link = static_cast<Link*>(data);
    bool reachable = false;
    MainLoop::guard([&] {
        auto view = link->view.lock();
        auto item = link->item.lock();
        if (!view || !item) return;
        view->validate();
        reachable = MenuBar::isReachable(*item);
    });
    // False lets GTK's own test run, which agrees: validation has just made the disabled widgets insensitive.
    return reachable ? TRUE : FALSE;
}

void MenuView::onSelect(GtkMenuItem*, gpointer data) {
    auto* link = static_cast<Link*>(data);
    MainLoop::guard([&] {
        if (auto view = link->view.lock()) view->validate();
    });
}

void MenuView::onSubmenuShow(GtkWidget*, gpointer data) {
    onSelect(nullptr, data);
}

}  // namespace platform::gtk
