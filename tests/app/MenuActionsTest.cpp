// Covers: app/PenwickWindow.cpp (the menu bar's actions) against the objects of the running window that answer them:
//         the register, the account list, the main window, its controller and a focused text field.

#include <gtest/gtest.h>

#include <set>

#include "tests/support/AppTestSupport.h"
#include "viewkit/controls/VL2SearchFieldView.h"
#include "viewkit/controls/VL2TextField.h"
#include "viewkit/core/Vorlen2Engine.h"
#include "viewkit/desktop/VL2MenuItem.h"

using namespace apptest;

namespace {

// Every item below the menu that sends an action, depth first, with its path ("Edit/Copy").
void collectActionItems(const platform::MenuItem& menu, const std::string& path,
                        std::vector<std::pair<std::string, std::shared_ptr<VL2MenuItem>>>& out) {
    for (const auto& item : menu.children()) {
        const std::string itemPath = path + platform::menuDisplayText(item->text());
        if (auto action = std::dynamic_pointer_cast<VL2MenuItem>(item); action && !action->actionSelector.empty()) {
            out.emplace_back(itemPath, action);
        }
        if (item->isMenu()) collectActionItems(*item, itemPath + "/", out);
    }
}

class MenuActions : public AppTest {
protected:
    void SetUp() override {
        start();
        ASSERT_TRUE(mainWindow());
    }

    // A saved account's register in the content area, its search field focused with part of its text selected and
    // text on the clipboard: the state in which the editing items have someone to answer them too.
    void showRegisterWithEditableFocus() {
        auto screen = showNewRegister("Checking");
        auto field = screen->searchField->TextField;
        field->setText("abc");
        screen->searchField->ChangeFocus(VL2Surface::TakeFocus);
        field->setSelStart(0);
        field->setSelLength(1);
        services().setClipboardText("pasted");
    }
};

}  // namespace

// A typo in a menu's action name or in a screen's action table leaves an item that nothing answers, so it stays
// disabled for good. With a register shown, every item's action must reach an object of the window along the menu's
// own search, except the ones nobody answers on purpose.
TEST_F(MenuActions, EveryItemsActionIsAnsweredWithARegisterShown) {
    showRegisterWithEditableFocus();
    const std::set<std::string> answeredByNobody = {"undo", "redo"};

    std::vector<std::pair<std::string, std::shared_ptr<VL2MenuItem>>> items;
    collectActionItems(*desktop.menuBar(), "", items);
    ASSERT_GE(items.size(), 25u);
    std::set<std::string> unanswered;
    for (const auto& [path, item] : items) {
        SCOPED_TRACE(path + " -> " + item->actionSelector);
        auto receiver =
            Vorlen2Engine::VL2MessageFindResponder(platform::Variant(), item->actionSelector, platform::Variant(item));
        if (!receiver) unanswered.insert(item->actionSelector);
        EXPECT_EQ(receiver == nullptr, answeredByNobody.count(item->actionSelector) == 1);
    }
    EXPECT_EQ(unanswered, answeredByNobody);
}
