// Covers: viewkit/core/VL2EventHandlerTable.cpp, viewkit/core/VL2EventHandler.cpp.

#include <gtest/gtest.h>

#include "tests/support/RecordingArchive.h"
#include "tests/viewkit/core/CoreTestSupport.h"
#include "viewkit/core/VL2EventHandler.h"
#include "viewkit/core/VL2EventHandlerTable.h"

using namespace coretest;
using testsupport::RecordingArchive;

namespace {

// Event codes are four-character codes made into int64 values with the _4cc literal; the tests use
// them only as distinct keys.
constexpr int64_t kAction = "actn"_4cc;
constexpr int64_t kChanged = "chgd"_4cc;
constexpr int64_t kMenuAction = "mact"_4cc;
constexpr int64_t kValue = "valu"_4cc;

// Builds a datum that puts a fixed value under messageDataKey when a handler gathers its data at
// trigger time.
std::shared_ptr<VL2EventDataValue> fixedValue(const Variant& key, const Variant& value) {
    auto datum = platform::make<VL2EventDataValue>();
    datum->messageDataKey = key;
    datum->value = value;
    return datum;
}

// Builds a datum that reads property from target when the event fires and stores it under key. An
// empty key stores it under the property's own name.
std::shared_ptr<VL2EventDataSpecifier> propertyOf(const std::shared_ptr<VL2Object>& target, const Variant& property,
                                                  const Variant& key) {
    auto datum = platform::make<VL2EventDataSpecifier>();
    datum->setTarget(target);
    datum->propertyKey = property;
    datum->messageDataKey = key;
    return datum;
}

class VL2EventTable : public testing::Test {
protected:
    // Each test gets a fresh window, a button attached to it that serves as the event sender, and
    // an empty handler table. Attaching the button to the window lets responder-chain searches
    // start from it.
    void SetUp() override {
        window = app.openWindow("window");
        button = attachNew(window, "button");
        table = platform::make<VL2EventHandlerTable>();
    }

    ApplicationScope app;
    std::shared_ptr<Window> window;
    std::shared_ptr<View> button;
    std::shared_ptr<VL2EventHandlerTable> table;
};

}  // namespace

TEST_F(VL2EventTable, EachFormRunsAndTheFirstFormWins) {
    // An empty table has no handler for the code, so triggering returns false and calls nothing.
    EXPECT_FALSE(table->triggerEventHandler(kAction, button));

    int simple = 0;
    table->addTarget([&] { ++simple; }, kAction);
    EXPECT_TRUE(table->triggerEventHandler(kAction, button));
    EXPECT_EQ(simple, 1);

    // A delegate together with a target: only the delegate runs, with the sender.
    auto controller = platform::make<Actor>("controller");
    controller->answer("save");
    std::shared_ptr<VL2Object> delegateSender;
    // Registering again for the same code replaces the previous handler. The delegate form keeps
    // controller as the reported target, yet the controller's own save is never called.
    table->addTarget(
        controller, [&](const std::shared_ptr<VL2Object>& sender) { delegateSender = sender; }, kAction);
    EXPECT_TRUE(table->triggerEventHandler(kAction, button));
    EXPECT_EQ(delegateSender, button);
    EXPECT_TRUE(controller->calls.empty());
    EXPECT_EQ(table->targetForEvent(kAction), controller);

    // By name: the sender is the one argument.
    table->addTarget(Variant(controller), kAction, "save");
    EXPECT_TRUE(table->triggerEventHandler(kAction, button));
    ASSERT_EQ(controller->calls, std::vector<std::string>{"controller.save"});
    EXPECT_EQ(Vorlen2Engine::VL2ObjectFromVariant(controller->callArgs[0].at(0)), button);
    // A target that is not an object raises IllegalCastException during addTarget.
    EXPECT_THROW(table->addTarget(Variant(7), kAction, "save"), platform::IllegalCastException);
    EXPECT_TRUE(table->findEventHandler(kAction)->useNewMessageSend);  // the binding before stays

    // A by-name target is sent the method without being asked: a name it lacks raises to the control.
    table->addTarget(Variant(controller), kAction, "print");
    // The missing method is not turned into a false return; the exception passes out of
    // triggerEventHandler.
    EXPECT_THROW(table->triggerEventHandler(kAction, button), VL2MethodNotFoundException);
}

TEST_F(VL2EventTable, ByNameWithoutTargetAsksTheWindowsResponderChain) {
    auto field = attachNew(window, "field");
    // The chain search starts at the window's focused view: field has focus and hands on to
    // controller as its next responder.
    window->focus = field;
    auto controller = platform::make<Actor>("controller");
    field->setNextResponder(controller);
    controller->answer("newDeposit");
    // Variant() is the empty target, which selects the responder-chain search.
    table->addTarget(Variant(), kAction, "newDeposit");
    EXPECT_TRUE(table->triggerEventHandler(kAction, button));
    EXPECT_EQ(Vorlen2Engine::VL2ObjectFromVariant(controller->callArgs.at(0).at(0)), button);

    // A freed explicit target: the same search.
    auto gone = platform::make<Actor>("gone");
    table->addTarget(Variant(gone), kChanged, "newDeposit");
    // Resetting the only strong reference frees the actor, because handlers hold targets weakly.
    // kChanged therefore falls back to the same chain search and reaches controller a second time.
    gone.reset();
    EXPECT_TRUE(table->triggerEventHandler(kChanged, button));
    EXPECT_EQ(controller->calls.size(), 2u);

    // A sender on no surface, or no sender that is a view: no target, nothing sent.
    auto loose = platform::make<View>("loose");
    // loose belongs to no window, so there is no chain to search. controller is not a view, so no
    // search can start from it. Both calls return false and calls stays at 2.
    EXPECT_FALSE(table->triggerEventHandler(kAction, loose));
    EXPECT_FALSE(table->triggerEventHandler(kAction, controller));
    EXPECT_EQ(controller->calls.size(), 2u);
}

TEST_F(VL2EventTable, MessageFormCarriesInformationAndData) {
    auto target = platform::make<Actor>("target");
    auto data = std::make_shared<VL2EventDataArray>();
    data->push_back(fixedValue(Variant(kValue), Variant(9)));
    data->push_back(fixedValue(Variant("mode"), Variant("first")));
    data->push_back(fixedValue(Variant("mode"), Variant("second")));
    // Message form with category, selector and an ordered data array: two data share the key mode,
    // and one shares kValue with the caller's information.
    table->addTarget(target, kAction, "vl2c2e_activecell", "done"_4cc, data);

    auto info = Dictionary::create();
    info->set(Variant(kValue), Variant(7));
    // For keyed data, a key already present wins: the caller's entries are placed first, and each
    // datum only fills keys still absent. So kValue stays 7 and mode stays first. The caller's
    // info is read but not written.
    EXPECT_TRUE(table->triggerEventHandler(kAction, button, info));
    const auto& delivered = target->messages.at(0);
    EXPECT_EQ(delivered.sender.lock(), button);
    EXPECT_EQ(delivered.message->category, "vl2c2e_activecell");
    EXPECT_EQ(delivered.message->selector, "done"_4cc);
    EXPECT_EQ(delivered.message->params->at(Variant(kValue)).toInt64(), 7);       // the caller's information wins
    EXPECT_EQ(delivered.message->params->at(Variant("mode")).toText(), "first");  // an earlier datum wins
    EXPECT_EQ(info->size(), 1u);

    // No information and no data: an empty dictionary, never nil.
    table->addTarget(target, kChanged, "changed", 0);
    EXPECT_TRUE(table->triggerEventHandler(kChanged, button));
    ASSERT_NE(target->messages.at(1).message->params, nullptr);
    EXPECT_TRUE(target->messages.at(1).message->params->empty());

    // A freed message target: nothing delivered, no chain search.
    auto gone = platform::make<Actor>("gone");
    table->addTarget(gone, kMenuAction, "menu", 0);
    gone.reset();
    // Unlike the by-name form, a freed message target makes triggerEventHandler return false.
    EXPECT_FALSE(table->triggerEventHandler(kMenuAction, button));
}

TEST_F(VL2EventTable, PropertyDataAreReadWhenTheEventFires) {
    auto target = platform::make<Actor>("target");
    auto source = attachNew(window, "source");
    source->properties.set(Variant("text"), Variant("before"));
    auto gone = platform::make<View>("gone");
    auto data = std::make_shared<VL2EventDataArray>();
    // Data are applied in order. The first specifier names a view that is freed before firing, so
    // it adds nothing, and the fixed value after it fills kValue with fallback.
    data->push_back(propertyOf(gone, Variant("text"), Variant(kValue)));
    data->push_back(fixedValue(Variant(kValue), Variant("fallback")));
    data->push_back(propertyOf(source, Variant("text"), Variant()));  // stored under the property's name
    // A property the source does not have adds no entry, not even a nil one under m.
    data->push_back(propertyOf(source, Variant("missing"), Variant("m")));
    gone.reset();
    table->addTarget(target, kAction, "edit", 0, data);
    // The property changes after registration, so seeing after in the delivered params proves
    // specifiers are read at trigger time, not at addTarget.
    source->properties.set(Variant("text"), Variant("after"));

    auto info = Dictionary::create();
    info->set(Variant("text"), Variant("caller"));
    table->triggerEventHandler(kAction, button, info);
    const auto& params = *target->messages.at(0).message->params;
    EXPECT_EQ(params.at(Variant(kValue)).toText(), "fallback");
    // A specifier without a key writes under the property's name, over the caller's entry of that name.
    EXPECT_EQ(params.at(Variant("text")).toText(), "after");
    EXPECT_FALSE(params.contains(Variant("m")));
}

TEST_F(VL2EventTable, RebindingAndRemovalReleaseTheHandler) {
    auto target = platform::make<Actor>("target");
    auto data = std::make_shared<VL2EventDataArray>();
    std::vector<std::shared_ptr<VL2EventDataValue>> values;
    for (int i = 0; i < 3; ++i) {
        values.push_back(fixedValue(Variant(i), Variant(i * 10)));
        data->push_back(values.back());
    }
    table->addTarget(target, kAction, "first", "done"_4cc, data);
    auto first = table->findEventHandler(kAction);
    // Rebinding kAction releases the earlier handler object in place. Its category and selector
    // are cleared, its data array is emptied, and each datum's value is set to nil, while its weak
    // target is kept.
    table->addTarget(target, kAction, "second", 0);
    EXPECT_EQ(first->messageCategory, "");
    EXPECT_EQ(first->messageSelector, 0);
    EXPECT_TRUE(data->empty());  // the registration's own array
    for (const auto& value : values) EXPECT_TRUE(value->value.isNil());
    EXPECT_EQ(first->target(), target);  // the target stays
    table->triggerEventHandler(kAction, button);
    // Only the new binding fires, so the first message the target receives carries category
    // second.
    EXPECT_EQ(target->messages.at(0).message->category, "second");

    auto stranger = platform::make<VL2EventHandler>();
    // Removing a handler that was never in the table leaves the table unchanged.
    table->removeEventHandler(stranger);
    EXPECT_EQ(table->handlers().size(), 1u);
    table->removeEventHandler(table->findEventHandler(kAction));
    EXPECT_TRUE(table->handlers().empty());
}

TEST_F(VL2EventTable, RemoveTargetRemovesOnlyThatTargetsHandlers) {
    auto mine = platform::make<Actor>("mine");
    auto theirs = platform::make<Actor>("theirs");
    table->addTarget(mine, kAction, "a", 0);
    table->addTarget(theirs, kChanged, "b", 0);
    table->addTarget(mine, kMenuAction, "c", 0);
    // A block handler has no target, so only mine and theirs are candidates when anyTarget looks
    // for one.
    table->addTarget([] {}, "lfcs"_4cc);
    EXPECT_EQ(table->anyTarget(), mine);

    // With a specific code, only mine's handler for that code goes. With AnyEventCode, every
    // remaining handler whose target is mine goes. Handlers of theirs and the block remain.
    table->removeTarget(mine, kMenuAction);
    EXPECT_EQ(table->handlers().keys(), (std::vector<int64_t>{kAction, kChanged, "lfcs"_4cc}));
    table->removeTarget(mine, VL2EventHandlerTable::AnyEventCode);
    EXPECT_EQ(table->handlers().keys(), (std::vector<int64_t>{kChanged, "lfcs"_4cc}));
    // After the removals, anyHandler gives the handler of the first remaining key.
    EXPECT_EQ(table->anyHandler(), table->findEventHandler(kChanged));

    // Aliases compare by what they name.
    auto view = platform::make<View>("view");
    table->addTarget(VL2ObjectAlias::objectParent(view), kAction, "alias", 0);
    // The alias passed here names a different view from the registered one, so no handler matches
    // and the keys stay as they were.
    table->removeTarget(VL2ObjectAlias::objectParent(platform::make<View>("other")),
                        VL2EventHandlerTable::AnyEventCode);
    EXPECT_EQ(table->handlers().keys(), (std::vector<int64_t>{kChanged, "lfcs"_4cc}));
}

TEST_F(VL2EventTable, TeardownNeverRaisesAndAlwaysEmpties) {
    auto target = platform::make<Actor>("target");
    auto broken = std::make_shared<VL2EventDataArray>();
    auto kept = fixedValue(Variant("k"), Variant(1));
    broken->push_back(kept);
    broken->push_back(nullptr);
    // A null datum sits in the middle of the array, with real data before and after it.
    broken->push_back(fixedValue(Variant("z"), Variant(2)));
    table->addTarget(target, kAction, "a", 0, broken);
    table->addTarget(target, kChanged, "b", 0);

    // Released directly, the null datum is an error.
    auto lone = platform::make<VL2EventHandler>();
    lone->messageData->push_back(nullptr);
    // Releasing a handler on its own stops with NilObjectException at the null datum.
    EXPECT_THROW(lone->Release(), platform::NilObjectException);

    // The table's Release does not let that exception escape. It still empties every handler and
    // their data, after which anyHandler and anyTarget find nothing.
    EXPECT_NO_THROW(table->Release());
    EXPECT_TRUE(table->handlers().empty());
    EXPECT_TRUE(kept->value.isNil());  // the data before the null one are released too
    EXPECT_TRUE(broken->empty());
    EXPECT_EQ(table->anyHandler(), nullptr);
    EXPECT_EQ(table->anyTarget(), nullptr);
}

TEST(VL2EventArchive, HandlersAndDataWriteTheirKeys) {
    auto target = platform::make<Actor>("target");
    auto specifier = propertyOf(target, Variant("text"), Variant("key"));
    RecordingArchive specifierArchive;
    specifier->encodeWithCoder(specifierArchive);
    EXPECT_EQ(specifierArchive.keys, (std::vector<std::string>{"messagedatakey", "propertykey", "target"}));
    // The specifier archives its target by reference, so decoding does not copy the target object.
    EXPECT_TRUE(specifierArchive.byReference["target"]);

    RecordingArchive valueArchive;
    fixedValue(Variant("key"), Variant(3))->encodeWithCoder(valueArchive);
    // A fixed value archives only value; its messageDataKey is not written.
    EXPECT_EQ(valueArchive.keys, std::vector<std::string>{"value"});

    auto handler = platform::make<VL2EventHandler>();
    handler->messageCategory = "done";
    handler->messageSelector = "done"_4cc;
    handler->setTarget(target);
    handler->messageData->push_back(specifier);
    RecordingArchive handlerArchive;
    handler->encodeWithCoder(handlerArchive);
    EXPECT_EQ(handlerArchive.keys,
              (std::vector<std::string>{"messagecategory", "messagedata", "messageselector", "target"}));
    // messagedata is written by value, so the data are embedded in the handler's archive, while
    // target is written by reference.
    EXPECT_FALSE(handlerArchive.byReference["messagedata"]);
    EXPECT_TRUE(handlerArchive.byReference["target"]);
    EXPECT_EQ(handler->typeNameForCoder(), "VL2EventHandler");
    // type() gives spec for a specifier and 0 for the base datum class.
    EXPECT_EQ(specifier->type(), "spec"_4cc);
    EXPECT_EQ(platform::make<VL2EventData>()->type(), 0);
}

TEST(VL2EventHandlerRecord, TargetsAreWeakAndAliasesOwned) {
    auto handler = platform::make<VL2EventHandler>();
    EXPECT_EQ(handler->messageCategory, "");
    EXPECT_EQ(handler->messageSelector, 0);
    EXPECT_TRUE(handler->messageData->empty());
    EXPECT_FALSE(handler->useNewMessageSend);
    // A new handler starts with an empty category, selector 0, no data, useNewMessageSend off and
    // no target.
    EXPECT_EQ(handler->target(), nullptr);

    std::weak_ptr<VL2ObjectAlias> alias = VL2ObjectAlias::objectParent(platform::make<View>("v"));
    // An alias held only through a weak_ptr expires at once, so objectParent keeps no reference to
    // the alias it returns.
    EXPECT_TRUE(alias.expired());
    // setTarget keeps aliases strongly, so this alias lives as long as it is the target.
    handler->setTarget(VL2ObjectAlias::objectParent(platform::make<View>("v")));
    alias = std::dynamic_pointer_cast<VL2ObjectAlias>(handler->target());
    EXPECT_FALSE(alias.expired());  // nothing else holds it
    auto plain = platform::make<Actor>("plain");
    handler->setTarget(plain);
    // Replacing the alias with a plain object drops the alias. Plain objects are held weakly, so
    // resetting plain leaves target() null.
    EXPECT_TRUE(alias.expired());
    plain.reset();
    EXPECT_EQ(handler->target(), nullptr);
}
