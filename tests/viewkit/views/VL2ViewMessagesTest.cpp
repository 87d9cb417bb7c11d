// Covers: viewkit/views/VL2View.cpp, viewkit/views/VL2ViewMessages.cpp.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "tests/viewkit/views/ViewsTestSupport.h"
#include "viewkit/core/VL2Message.h"
#include "viewkit/core/VorlenStandardProperties.h"

using namespace viewstest;
using platform::Dictionary;
using platform::PixelRect;
using platform::Variant;
using platform::VariantArray;
using Vorlen2Engine::VL2MessageResult;
using namespace VorlenStandardProperties;

namespace {

// A view whose property and message events are what a test makes them; it records the messages it was asked
// to handle and the names handed to its property events.
class MessageView : public TestView {
public:
    using VL2View::EventHandlerTable;

    // When a handler is left empty its event gives no answer (std::nullopt); the Has case "one
    // unknown, no handler" shows that this counts as not knowing the name.
    std::function<VL2EventAnswer<bool>(const VariantArray&)> onCheck;
    std::function<VL2EventAnswer<bool>(const VariantArray&, const std::shared_ptr<Dictionary>&)> onGet;
    std::function<VL2EventAnswer<bool>(const std::shared_ptr<Dictionary>&)> onSet;
    // Every message raised on this view as HandleMessage, in arrival order.
    std::vector<std::shared_ptr<VL2Message>> handled;
    // The names last handed to any property event; for a set these are the keys of the values
    // dictionary.
    VariantArray namesSeen;

protected:
    // Only records the message and leaves its result alone, so the base code goes on to pass it up
    // the chain.
    void Event_HandleMessage(const std::shared_ptr<VL2Object>&, const std::shared_ptr<VL2Message>& message) override {
        handled.push_back(message);
    }
    // Keeps the names so tests can see which of the asked names reached the subclass and which the
    // base answered itself.
    VL2EventAnswer<bool> Event_PropertyCheck(const VariantArray& names) override {
        namesSeen = names;
        return onCheck ? onCheck(names) : std::nullopt;
    }
    VL2EventAnswer<bool> Event_PropertyGet(const VariantArray& names,
                                           const std::shared_ptr<Dictionary>& answers) override {
        namesSeen = names;
        return onGet ? onGet(names, answers) : std::nullopt;
    }
    VL2EventAnswer<bool> Event_PropertySet(const std::shared_ptr<Dictionary>& values) override {
        namesSeen = values->keys();
        return onSet ? onSet(values) : std::nullopt;
    }
};

// A container that records the messages that climb to it.
class ListeningContainer : public ReportingContainer {
public:
    // Messages that climbed from the view to this container, in arrival order.
    std::vector<std::shared_ptr<VL2Message>> handled;

protected:
    void Event_HandleMessage(const std::shared_ptr<VL2Object>&, const std::shared_ptr<VL2Message>& message) override {
        handled.push_back(message);
    }
};

// Builds a property dictionary from key/value pairs, e.g. keys({{"left", 20}, {"top", 30}}) for a
// set message.
std::shared_ptr<Dictionary> keys(std::initializer_list<std::pair<Variant, Variant>> entries) {
    auto params = Dictionary::create();
    for (const auto& [key, value] : entries) params->set(key, value);
    return params;
}

// The view, placed at (0, 0), 30 x 20, in a listening container at (100, 50) in a window.
class Messages : public ViewTree {
protected:
    // The container sits at (100, 50), so in window coordinates the view covers (100, 50, 30, 20);
    // the repaint rectangles the tests expect are in these coordinates.
    Messages() {
        container = platform::make<ListeningContainer>();
        container->Name = "listening";
        container->setFrame(Rect(100, 50, 200, 150));
        container->Attach(window);
        view = platform::make<MessageView>();
        view->Name = "v";
        view->setFrame(Rect(0, 0, 30, 20));
        view->Attach(container);
        // Resizes and repaints from the setup are discarded so each test sees only its own;
        // repaints() empties its record each time it is read, as the counts in the set tests rely
        // on.
        view->resizes.clear();
        repaints();
    }

    // Delivers a message through the view's action entry and returns it so tests can read its
    // result and reply; with no sender the message does not count as sent by the view itself.
    std::shared_ptr<VL2Message> send(const std::string& category, int64_t selector,
                                     std::shared_ptr<Dictionary> params = nullptr,
                                     std::shared_ptr<VL2Object> sender = nullptr) {
        auto message = Vorlen2Utilities::VL2MakeMessage(category, selector, params);
        view->VL2Object_Action(sender, message);
        return message;
    }

    std::shared_ptr<ListeningContainer> container;
    std::shared_ptr<MessageView> view;
};

}  // namespace

// ---- Property messages ----

TEST_F(Messages, GetAnswersTheSixBasePropertiesAndLeavesTheRestToTheSubclass) {
    // Left is set to 10.7, but a later get answers the integer 10: the fraction is dropped, not
    // rounded.
    view->DoPropertySet(keys({{Variant("left"), Variant(10.7)}, {Variant("opacity"), Variant(0.5)}}));
    struct Case {
        const char* what;
        VariantArray names;
        bool subclassAnswers;
        std::vector<std::pair<std::string, Variant>> expected;  // the reply, in order
    };
    // In "no names" the subclass would add "text", yet the reply stays empty, so it adds nothing
    // when no names are asked.
    const Case cases[] = {
        {"left and opacity",
         {Variant("left"), Variant("opacity")},
         false,
         {{"left", Variant(int64_t{10})}, {"opacity", Variant(0.5)}}},
        {"every base name",
         {Variant("height"), Variant("top"), Variant("width"), Variant("visible")},
         false,
         {{"height", Variant(int64_t{20})},
          {"top", Variant(int64_t{0})},
          {"width", Variant(int64_t{30})},
          {"visible", Variant(true)}}},
        {"a name it does not know", {Variant("left"), Variant("text")}, false, {{"left", Variant(int64_t{10})}}},
        {"a name the subclass knows",
         {Variant("text"), Variant("left")},
         true,
         {{"left", Variant(int64_t{10})}, {"text", Variant("abc")}}},
        {"no names", {}, true, {}},
    };
    for (const Case& c : cases) {
        view->onGet = nullptr;
        if (c.subclassAnswers) {
            view->onGet = [](const VariantArray&, const std::shared_ptr<Dictionary>& answers) {
                answers->set(Variant("text"), Variant("abc"));
                return VL2EventAnswer<bool>(true);
            };
        }
        auto params = Dictionary::create();
        // The names travel as keys of the params dictionary, each with a nil value.
        for (const Variant& name : c.names) params->set(name, Variant());
        auto message = send(PropertyCategory, GetPropertySelector, params);
        EXPECT_EQ(message->result, VL2MessageResult::Handled) << c.what;
        auto reply = message->reply.toObjectOf<Dictionary>();
        ASSERT_NE(reply, nullptr) << c.what;
        ASSERT_EQ(reply->size(), c.expected.size()) << c.what;
        for (const auto& [name, value] : c.expected) {
            const Variant* answer = reply->find(Variant(name));
            ASSERT_NE(answer, nullptr) << c.what << ": " << name;
            EXPECT_EQ(*answer, value) << c.what << ": " << name;
            // The kind is compared as well as the value, so an answer of another kind fails even
            // if it compares equal.
            EXPECT_EQ(answer->kindCode(), value.kindCode()) << c.what << ": " << name;  // 10, not 10.7
        }
    }
    // Get messages are handled by the view itself, so none climbs to the container.
    EXPECT_TRUE(container->handled.empty());
    // A get with no answers dictionary throws instead of answering.
    EXPECT_THROW(view->DoPropertyGet({Variant("left")}, nullptr), platform::NilObjectException);
}

TEST_F(Messages, HasConfirmsTheBaseNamesItselfAndAsksTheSubclassAboutTheRest) {
    struct Case {
        const char* what;
        VariantArray names;
        std::optional<bool> subclassAnswer;
        bool expected;
        VariantArray subclassAsked;
    };
    // Base names are confirmed without asking the subclass, the subclass is asked only about the
    // rest, and a request with no names answers false without asking it at all.
    const Case cases[] = {
        {"base names", {Variant("width"), Variant("visible")}, false, true, {}},
        {"one unknown, no handler", {Variant("width"), Variant("text")}, std::nullopt, false, {Variant("text")}},
        {"one unknown, handler says yes", {Variant("width"), Variant("text")}, true, true, {Variant("text")}},
        {"a number is never a base name", {Variant(4)}, false, false, {Variant(4)}},
        {"no names", {}, true, false, {}},
    };
    for (const Case& c : cases) {
        view->namesSeen.clear();
        view->onCheck = [&c](const VariantArray&) { return c.subclassAnswer; };
        auto params = Dictionary::create();
        for (const Variant& name : c.names) params->set(name, Variant());
        auto message = send(PropertyCategory, HasPropertySelector, params);
        EXPECT_EQ(message->result, VL2MessageResult::Handled) << c.what;
        EXPECT_EQ(message->reply, Variant(c.expected)) << c.what;
        EXPECT_EQ(view->namesSeen, c.subclassAsked) << c.what;
    }
}

// Moving the view to (20, 30) repaints its old area (100, 50) and its new one, (100 + 20, 50 + 30)
// = (120, 80), in window coordinates.
TEST_F(Messages, SetStoresTheFrameDirectlyAndRepaintsTheOldAndTheNewArea) {
    auto message = send(PropertyCategory, SetPropertySelector,
                        keys({{Variant("left"), Variant(20)}, {Variant("top"), Variant(30)}}));
    EXPECT_EQ(message->result, VL2MessageResult::Handled);
    EXPECT_TRUE(FrameIs(*view, 20, 30, 30, 20));
    EXPECT_EQ(repaints(), (std::vector<PixelRect>{{100, 50, 30, 20}, {120, 80, 30, 20}}));
    EXPECT_TRUE(view->resizes.empty());
    EXPECT_TRUE(container->changes.empty());  // the surface is not told

    // All four at once are one change.
    send(PropertyCategory, SetPropertySelector,
         keys({{Variant("width"), Variant(5)}, {Variant("height"), Variant(6)}, {Variant("left"), Variant(0)}}));
    // Width, height and left set together give one pair of repaints (old and new area), not one
    // per value, and still no resize event.
    EXPECT_TRUE(FrameIs(*view, 0, 30, 5, 6));
    EXPECT_EQ(repaints().size(), 2u);
    EXPECT_TRUE(view->resizes.empty());
}

TEST_F(Messages, SetRepaintsOnceForVisibilityOrOpacityAndNeverForAnUnchangedFrame) {
    struct Case {
        const char* what;
        std::shared_ptr<Dictionary> values;
        size_t repaints;
        VL2MessageResult result;
    };
    // The cases run in turn on the same view: "the same left" matches the setup's left of 0, and
    // the later case moves it to 3. A change of visibility repaints even when the value is
    // unchanged.
    const Case cases[] = {
        {"the same left", keys({{Variant("left"), Variant(0)}}), 0, VL2MessageResult::Handled},
        {"the same visibility", keys({{Variant("visible"), Variant(true)}}), 1, VL2MessageResult::Handled},
        {"opacity beyond 1", keys({{Variant("opacity"), Variant(2.5)}}), 1, VL2MessageResult::Handled},
        {"visibility and a new left", keys({{Variant("visible"), Variant(true)}, {Variant("left"), Variant(3)}}), 2,
         VL2MessageResult::Handled},
        {"a name it does not know", keys({{Variant("text"), Variant("x")}}), 0, VL2MessageResult::NotHandled},
        {"nothing", keys({}), 0, VL2MessageResult::NotHandled},
    };
    for (const Case& c : cases) {
        auto message = send(PropertyCategory, SetPropertySelector, c.values);
        EXPECT_EQ(repaints().size(), c.repaints) << c.what;
        EXPECT_EQ(message->result, c.result) << c.what;
    }
    EXPECT_EQ(view->Opacity, 2.5);  // not clamped
    // A set message is never handled as a message, nor passed on, even when part of it was not taken.
    EXPECT_TRUE(view->handled.empty());
    EXPECT_TRUE(container->handled.empty());
}

// ---- View messages and passing on ----

TEST_F(Messages, EnableAndDisableChangeTheViewOrClimbWhenThereIsNothingToChange) {
    using VL2ViewMessage = VL2View;
    struct Case {
        bool enabledBefore;
        int64_t selector;
        bool enabledAfter;
        bool handledHere;
    };
    // A message with something to change is handled here and repaints once; one with nothing to
    // change is raised on the view as HandleMessage and passed to the container instead.
    const Case cases[] = {
        {false, VL2ViewMessage::EnableSelector, true, true},
        {true, VL2ViewMessage::EnableSelector, true, false},
        {true, VL2ViewMessage::DisableSelector, false, true},
        {false, VL2ViewMessage::DisableSelector, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.enabledBefore) + " " + std::to_string(c.selector));
        // The container answers the same messages; in the same state it passes them on as well.
        view->Enabled = container->Enabled = c.enabledBefore;
        view->handled.clear();
        container->handled.clear();
        auto message = send(VL2View::ViewMessageCategory, c.selector);
        EXPECT_EQ(view->Enabled, c.enabledAfter);
        EXPECT_EQ(repaints().size(), c.handledHere ? 1u : 0u);
        EXPECT_EQ(message->result == VL2MessageResult::Handled, c.handledHere);
        EXPECT_EQ(view->handled.size(), c.handledHere ? 0u : 1u);       // raised as HandleMessage
        EXPECT_EQ(container->handled.size(), c.handledHere ? 0u : 1u);  // and passed on
    }
    // The auto-size view message is answered as handled.
    auto resize = send(VL2View::ViewMessageCategory, VL2View::AutoSizeSelector);
    EXPECT_EQ(resize->result, VL2MessageResult::Handled);
}

TEST_F(Messages, UnansweredMessagesClimbUnlessTheViewSentThemItselfOrHasNoSurface) {
    const int64_t selector = platform::fourCharCode("zzzz");
    // Sent by another view, the unanswered message is raised on this view, climbs to the container
    // and ends at the window.
    auto climbed = send("custom", selector, nullptr, std::make_shared<MessageView>());
    EXPECT_EQ(view->handled.size(), 1u);
    ASSERT_EQ(container->handled.size(), 1u);
    EXPECT_EQ(container->handled[0], climbed);
    // It climbed to the window, which has no application object to pass it to.
    EXPECT_EQ(climbed->result, VL2MessageResult::NoNextResponder);

    // Sent by the view itself, the message is returned to it instead of climbing, so the
    // container's count stays at one.
    auto own = send("custom", selector, nullptr, view);
    EXPECT_EQ(own->result, VL2MessageResult::ReturnedToSender);
    EXPECT_EQ(container->handled.size(), 1u);

    // A view with no surface raises the message on itself and stops, leaving it NotHandled.
    auto loose = platform::make<MessageView>();
    auto message = Vorlen2Utilities::VL2MakeMessage("custom", selector);
    loose->VL2Object_Action(nullptr, message);
    EXPECT_EQ(loose->handled.size(), 1u);
    EXPECT_EQ(message->result, VL2MessageResult::NotHandled);

    // A null message throws instead of being delivered.
    EXPECT_THROW(view->VL2Object_Action(nullptr, nullptr), platform::NilObjectException);
}

// A plain view responds to no method, and asking it to perform one throws with the name and the
// parameters it was given.
TEST(VL2ViewMethods, APlainViewAnswersNoMethodName) {
    auto view = TestView::create("v", Rect(0, 0, 1, 1));
    EXPECT_FALSE(view->respondsToMethod("close"));
    try {
        view->performMethod("close", {Variant(1), Variant("two")});
        FAIL() << "performMethod answered";
    } catch (const VL2MethodNotFoundException& e) {
        EXPECT_EQ(e.methodName, "close");
        EXPECT_EQ(e.methodParams, (VariantArray{Variant(1), Variant("two")}));
    }
}

// ---- User data and bindings ----

TEST(VL2ViewUserData, AValueIsStoredByKeyAndReadingCreatesNothing) {
    // UserData returns the caller's default when the key is absent; reading does not create the
    // store, so an archive of the view has no user data.
    auto view = TestView::create("v", Rect(0, 0, 1, 1));
    const Variant key("fieldIndex");
    EXPECT_TRUE(view->UserData(key, Variant()).isNil());
    EXPECT_EQ(view->UserData(key, Variant(-1)), Variant(-1));
    // Nothing was created by reading: an archive of the view holds no user data.
    RecordingArchive archive;
    view->encodeWithCoder(archive);
    EXPECT_TRUE(archive.values["userdata"].isNil());

    view->setUserData(key, Variant(3));
    EXPECT_EQ(view->UserData(key, Variant()), Variant(3));
    // Setting the same key again replaces its value.
    view->setUserData(key, Variant(4));
    EXPECT_EQ(view->UserData(key, Variant()), Variant(4));
    // An absent key gives the default, even when it equals a stored value.
    EXPECT_EQ(view->UserData(Variant(3), Variant("none")), Variant("none"));
}

TEST_F(Messages, ANewBindingForACodeReplacesTheOldAndRemovingWithCodeZeroRemovesEveryCode) {
    const int64_t action = platform::fourCharCode("actn");
    const int64_t changed = platform::fourCharCode("chgd");
    std::vector<std::string> fired;
    auto receiver = platform::make<MessageView>();
    // Binding a second target to the action code replaces the first, so only "second" fires.
    view->addTarget([&fired] { fired.push_back("first"); }, action);
    view->addTarget(
        receiver, [&fired](const std::shared_ptr<VL2Object>&) { fired.push_back("second"); }, action);
    // This binding sends a "custom" message to the receiver, which sees it as HandleMessage.
    view->addTarget(receiver, changed, "custom", platform::fourCharCode("msg1"));
    EXPECT_TRUE(view->EventHandlerTable->triggerEventHandler(action, view));
    EXPECT_EQ(fired, std::vector<std::string>{"second"});
    EXPECT_TRUE(view->EventHandlerTable->triggerEventHandler(changed, view));
    EXPECT_EQ(receiver->handled.size(), 1u);

    // Removing with AnyEventCode drops the receiver's bindings for every code; triggering a code
    // with nothing bound returns false.
    view->removeTarget(receiver, VL2EventHandlerTable::AnyEventCode);
    EXPECT_FALSE(view->EventHandlerTable->triggerEventHandler(action, view));
    EXPECT_FALSE(view->EventHandlerTable->triggerEventHandler(changed, view));

    // With no event table, binding a target throws.
    view->EventHandlerTable = nullptr;
    EXPECT_THROW(view->addTarget([] {}, action), platform::NilObjectException);
}

TEST_F(Messages, ABoundMessageCarriesTheViewsPropertyUnderItsKey) {
    const int64_t changed = platform::fourCharCode("chgd");
    auto receiver = platform::make<MessageView>();
    struct Case {
        const char* property;
        const char* dataKey;
        const char* expectedKey;
        Variant expected;
    };
    // With an empty data key the value travels under the property's own name; with a key, under
    // that key. Width is 30 from the setup frame.
    const Case cases[] = {
        {"width", "", "width", Variant(30)},
        {"width", "size", "size", Variant(30)},
        {"text", "", nullptr, Variant()},  // a property the view lacks adds nothing
    };
    for (const Case& c : cases) {
        auto datum = view->dataSpecifierForProperty(c.property, c.dataKey);
        EXPECT_EQ(datum->target(), view);
        EXPECT_EQ(datum->messageDataKey.isNil(), std::string(c.dataKey).empty());
        // Binding the changed code again each pass replaces the previous binding, so each trigger
        // sends exactly one message.
        view->addTarget(receiver, changed, "custom", platform::fourCharCode("msg1"), {datum});
        receiver->handled.clear();
        view->EventHandlerTable->triggerEventHandler(changed, view);
        ASSERT_EQ(receiver->handled.size(), 1u);
        const auto& params = *receiver->handled[0]->params;
        if (c.expectedKey) {
            EXPECT_EQ(params.value(Variant(c.expectedKey), Variant()), c.expected) << c.property << "/" << c.dataKey;
        } else {
            // A property the view lacks leaves the message's params empty.
            EXPECT_TRUE(params.empty());
        }
    }
}
