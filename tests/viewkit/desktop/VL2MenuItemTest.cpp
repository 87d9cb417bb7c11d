/*
 * Checks VL2MenuItem on the headless platform. Menu validation enables an item only when its
 * action selector finds a receiver along the chain from the focused field through the window to
 * the controller. Choosing an item sends the selector with the item as its first argument, and an
 * explicit target is held weakly. The item's own handler table is released with it. The fixture
 * builds the chain and a File menu holding the item and a separator for each test. After each
 * change, validateMenus must run again before isEnabled reflects it.
 */
#include <gtest/gtest.h>

#include "platform/headless/Headless.h"
#include "tests/viewkit/core/CoreTestSupport.h"
#include "viewkit/desktop/VL2MenuItem.h"

using namespace coretest;

namespace {

// A menu bar on the headless platform whose front window is a view-hosting window of the test application.
class VL2MenuItemRun : public testing::Test {
protected:
    // field as the window's focus and controller as the window's next responder form the chain
    // that validation and choosing search.
    void SetUp() override {
        window = scope.openWindow("window");
        field = attachNew(window, "field");
        window->focus = field;
        controller = platform::make<Actor>("controller");
        window->setNextResponder(controller);

        bar = std::make_shared<platform::MenuBar>();
        auto file = platform::MenuItem::create("&File");
        bar->append(file);
        item = platform::make<VL2MenuItem>();
        item->setText("New Deposit");
        item->actionSelector = "newDeposit";
        file->append(item);
        // A separator has no action selector, which is why it stays disabled and choosing it sends
        // nothing.
        separator = VL2MenuItem::Separator();
        file->append(separator);
        app.setMenuBar(bar);
    }

    // Returns the platform's handled flag. It is true for the separator and false both when an
    // action was sent and when nobody answered.
    bool choose(const std::shared_ptr<platform::MenuItem>& chosen) { return chosen->Event_MenuItemSelected(); }

    platform::HeadlessApplication app;
    ApplicationScope scope;
    std::shared_ptr<Window> window;
    std::shared_ptr<View> field;
    std::shared_ptr<Actor> controller;
    std::shared_ptr<platform::MenuBar> bar;
    std::shared_ptr<VL2MenuItem> item;
    std::shared_ptr<VL2MenuItem> separator;
};

}  // namespace

TEST_F(VL2MenuItemRun, EnabledOnlyWhenSomethingAnswersTheAction) {
    app.validateMenus();
    EXPECT_FALSE(item->isEnabled());  // nobody answers
    EXPECT_FALSE(separator->isEnabled());
    EXPECT_TRUE(choose(separator));  // no action: handled, nothing sent

    controller->answer("newDeposit");
    app.validateMenus();
    EXPECT_TRUE(item->isEnabled());  // no validateMenuItem: enabled

    // Only the receiver is asked to validate: a validator elsewhere on the chain is not.
    window->answer("validateMenuItem", [](const VariantArray&) { return Variant(false); });
    // window answers validateMenuItem but not newDeposit, so it is not the receiver and its false
    // is never consulted.
    app.validateMenus();
    EXPECT_TRUE(item->isEnabled());
    // Now the receiver itself validates: it gets the item as its first argument, and its false
    // disables the item.
    controller->answer("validateMenuItem", [this](const VariantArray& args) {
        auto sender = std::dynamic_pointer_cast<VL2MenuItem>(Vorlen2Engine::VL2ObjectFromVariant(args.at(0)));
        EXPECT_EQ(sender, item);
        sender->setChecked(true);  // a validator may set the check mark before it answers
        return Variant(false);
    });
    app.validateMenus();
    EXPECT_FALSE(item->isEnabled());
    EXPECT_TRUE(item->isChecked());
}

TEST_F(VL2MenuItemRun, ChoosingSendsTheActionWithTheItemToTheReceiverOfTheMoment) {
    EXPECT_FALSE(choose(item));  // nobody answers: nothing sent, not handled
    field->answer("newDeposit");
    controller->answer("newDeposit");
    // With both answering, the focused field is the receiver; it gets the item as its first
    // argument.
    EXPECT_FALSE(choose(item));
    ASSERT_EQ(field->calls, std::vector<std::string>{"field.newDeposit"});
    EXPECT_EQ(Vorlen2Engine::VL2ObjectFromVariant(field->callArgs[0].at(0)), item);
    // Clearing the focus makes the controller the receiver.
    window->focus.reset();
    choose(item);
    EXPECT_EQ(controller->calls, std::vector<std::string>{"controller.newDeposit"});
}

TEST_F(VL2MenuItemRun, AnExplicitTargetIsHeldWeakly) {
    auto target = platform::make<Actor>("target");
    item->setTarget(target);
    app.validateMenus();
    EXPECT_TRUE(item->isEnabled());  // enabled even though the target does not answer the action
    target->answer("validateMenuItem", [](const VariantArray&) { return Variant(false); });
    app.validateMenus();
    // The target is the receiver here, so its validator decides even though it does not answer
    // newDeposit.
    EXPECT_FALSE(item->isEnabled());
    EXPECT_THROW(choose(item), VL2MethodNotFoundException);  // sent without asking first

    target.reset();  // gone: the item behaves as one without a target
    controller->answer("newDeposit");
    app.validateMenus();
    EXPECT_TRUE(item->isEnabled());
    // Without a live target the action goes through the chain to controller once, and choose still
    // returns false as for any sent action.
    EXPECT_FALSE(choose(item));
    EXPECT_EQ(controller->calls.size(), 1u);
}

TEST_F(VL2MenuItemRun, TheItemAnswersNothingAndItsTableGoesWithIt) {
    EXPECT_FALSE(item->respondsToMethod("newDeposit"));
    EXPECT_THROW(item->performMethod("newDeposit", {}), VL2MethodNotFoundException);
    EXPECT_FALSE(item->isAutoEnabled());

    auto target = platform::make<Actor>("target");
    auto values = std::make_shared<VL2EventDataArray>();
    auto datum = platform::make<VL2EventDataValue>();
    datum->value = Variant(5);
    values->push_back(datum);
    auto other = platform::make<VL2MenuItem>();
    // One handler goes into the item's EventHandlerTable carrying the values array. Removing an
    // unrelated object with AnyEventCode leaves that handler in place.
    other->addTarget_Deprecated(target, "mact"_4cc, "menu", 0, values);
    other->removeTarget(platform::make<Actor>("stranger"), VL2EventHandlerTable::AnyEventCode);
    EXPECT_EQ(other->EventHandlerTable->handlers().size(), 1u);
    // Freeing the item empties the values array and clears each datum's value, as the next two
    // checks show.
    other.reset();
    EXPECT_TRUE(values->empty());  // released with the item
    EXPECT_TRUE(datum->value.isNil());
}

TEST(VL2MenuInfo, CopiesTheVisibleState) {
    auto close = platform::MenuItem::create("Close");
    close->setEnabled(false);
    close->setTag(Variant(7));
    // VL2MenuItemToMenuInfo accepts any platform::MenuItem, not only a VL2MenuItem, and copies its
    // enabled state, tag and text.
    auto info = Vorlen2Utilities::VL2MenuItemToMenuInfo(close);
    EXPECT_FALSE(info->Enabled);
    EXPECT_EQ(info->Tag.toInt64(), 7);
    EXPECT_EQ(info->Text, "Close");
    EXPECT_THROW(Vorlen2Utilities::VL2MenuItemToMenuInfo(nullptr), platform::NilObjectException);
}
