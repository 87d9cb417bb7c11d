// Covers: viewkit/core/VL2Message.cpp, viewkit/core/Vorlen2Engine.cpp.

#include <gtest/gtest.h>

#include "tests/viewkit/core/CoreTestSupport.h"
#include "viewkit/core/VL2Message.h"
#include "viewkit/core/Vorlen2Engine.h"

using namespace coretest;
using Vorlen2Engine::VL2ForwardMessage;
using Vorlen2Engine::VL2SendMessage;
using Vorlen2Utilities::VL2MakeMessage;

namespace {

// Gives, in argument order, the labels of the actors that received any message, which shows how
// far a message rose.
std::vector<std::string> receivers(std::initializer_list<std::shared_ptr<Actor>> actors) {
    std::vector<std::string> out;
    for (const auto& actor : actors) {
        if (!actor->messages.empty()) out.push_back(actor->label);
    }
    return out;
}

class VL2MessageRise : public testing::Test {
protected:
    // Builds window, then container surface, then button, so a message sent to button can rise
    // through container and window to the application.
    void SetUp() override {
        window = app.openWindow("window");
        container = attachNew<Surface>(window, "container");
        button = attachNew(container, "button");
    }

    ApplicationScope app;
    std::shared_ptr<Window> window;
    std::shared_ptr<Surface> container;
    std::shared_ptr<View> button;
};

}  // namespace

TEST_F(VL2MessageRise, UnhandledMessageRisesToTheApplication) {
    auto message = VL2MakeMessage("done", 0);
    // No handler sets a result along the way, so each level receives the message and passes it up,
    // and the application keeps it.
    VL2SendMessage(nullptr, button, message);
    EXPECT_EQ(receivers({button, container, window, app.application}),
              (std::vector<std::string>{"button", "container", "window", "app"}));
    EXPECT_EQ(message->result, VL2MessageResult::NotHandled);     // the application does not forward
    EXPECT_EQ(app.application->messages.at(0).message, message);  // one record all the way
}

TEST_F(VL2MessageRise, HandlingStopsTheRiseAndTheReplyReachesTheSender) {
    // container handles the message by writing a reply and the Handled result, which stops the
    // rise there. The reply is read back on the same record by the sender.
    container->onMessage = [](const auto&, const std::shared_ptr<VL2Message>& message) {
        message->reply = Variant("seen");
        message->result = VL2MessageResult::Handled;
    };
    auto outside = platform::make<Actor>("outside");
    auto message = VL2MakeMessage("showing_changed", "chgd"_4cc);
    VL2SendMessage(outside, button, message);
    EXPECT_EQ(message->result, VL2MessageResult::Handled);
    EXPECT_EQ(message->reply.toText(), "seen");
    EXPECT_EQ(receivers({button, container, window, app.application}),
              (std::vector<std::string>{"button", "container"}));
    EXPECT_EQ(container->messages.at(0).sender.lock(), outside);  // the sender passes on unchanged
}

TEST_F(VL2MessageRise, AMessageNeverRisesPastItsSender) {
    auto message = VL2MakeMessage("vl2c2e_activecell", "done"_4cc);
    // With container as sender, the rise from button delivers to container and stops there with
    // ReturnedToSender instead of going on to window.
    VL2SendMessage(container, button, message);
    EXPECT_EQ(message->result, VL2MessageResult::ReturnedToSender);
    EXPECT_EQ(container->messages.size(), 1u);
    EXPECT_TRUE(window->messages.empty());

    // The result is not reset before a second delivery.
    VL2SendMessage(nullptr, button, message);
    EXPECT_EQ(message->result, VL2MessageResult::ReturnedToSender);
    // Because the result is still ReturnedToSender, the second send does not rise to container.
    EXPECT_EQ(container->messages.size(), 1u);
}

TEST_F(VL2MessageRise, AViewOnNoSurfaceKeepsTheMessage) {
    auto loose = platform::make<View>("loose");
    auto message = VL2MakeMessage("done", 0);
    // loose has no surface above it, so it receives the message and the rise ends with the result
    // still NotHandled.
    VL2SendMessage(nullptr, loose, message);
    EXPECT_EQ(loose->messages.size(), 1u);
    EXPECT_EQ(message->result, VL2MessageResult::NotHandled);
}

TEST(VL2MessageDelivery, FailuresAndEndsOfTheRoad) {
    auto target = platform::make<Actor>("target");
    auto message = VL2MakeMessage("done", 0);
    // A null message is rejected before a null target is looked at.
    EXPECT_THROW(VL2SendMessage(nullptr, target, nullptr), platform::NilObjectException);
    EXPECT_THROW(VL2SendMessage(nullptr, nullptr, nullptr), platform::NilObjectException);
    // A null target with a real message raises OutOfBoundsException and leaves the message's
    // result as it was.
    EXPECT_THROW(VL2SendMessage(nullptr, nullptr, message), platform::OutOfBoundsException);
    EXPECT_EQ(message->result, VL2MessageResult::NotHandled);

    EXPECT_THROW(VL2ForwardMessage(target.get(), nullptr, target, nullptr), platform::NilObjectException);
    // No next object comes first, even when the forwarder is the sender.
    VL2ForwardMessage(target.get(), target, nullptr, message);
    EXPECT_EQ(message->result, VL2MessageResult::NoNextResponder);
    // A nil sender is never stopped.
    VL2ForwardMessage(target.get(), nullptr, target, message);
    // The forwarded message reaches target exactly once.
    EXPECT_EQ(target->messages.size(), 1u);
}

TEST(VL2MessageRecord, ParamsAndDescription) {
    // A message made without params gets a fresh, empty dictionary rather than null.
    auto own = VL2MakeMessage("vl2view", "atsz"_4cc);
    ASSERT_NE(own->params, nullptr);
    EXPECT_TRUE(own->params->empty());
    // The description is the category, then the selector quoted as four characters and as its
    // decimal value, then the params in parentheses.
    EXPECT_EQ(own->description(), "vl2view: 'zsta'=1635021690 ( )");

    auto params = Dictionary::create();
    auto shared = VL2MakeMessage(VorlenStandardProperties::PropertyCategory,
                                 VorlenStandardProperties::GetPropertySelector, params);
    EXPECT_EQ(shared->params, params);  // the caller's dictionary itself
    params->set(Variant("left"), Variant(12));
    params->set(Variant(7), Variant(Dictionary::create()));
    // Entries print as key:value joined by commas; a dictionary value prints as __Unknown.
    EXPECT_EQ(shared->description(), "vl2o_property: 'pteg'=1734702192 (left:12, 7:__Unknown )");

    shared->params = nullptr;
    // description needs params and raises NilObjectException when they are null.
    EXPECT_THROW(shared->description(), platform::NilObjectException);
}
