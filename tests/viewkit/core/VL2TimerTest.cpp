/*
 * Drives a VL2Timer by hand: the fixture installs a main loop, gives the timer a 350 period and a
 * message, and fire() lets virtual time pass so the timer fires a set number of times. The tests
 * check what each firing sends and to whom, which sender the message carries, what a firing does
 * when its target or message is missing, and how an alias target is held and resolved again at
 * each firing.
 */
#include <gtest/gtest.h>

#include "platform/MainLoop.h"
#include "tests/viewkit/core/CoreTestSupport.h"
#include "viewkit/core/VL2Timer.h"

using namespace coretest;

namespace {

class VL2TimerFiring : public testing::Test {
protected:
    void SetUp() override {
        platform::MainLoop::install();
        timer = platform::make<VL2Timer>();
        timer->setPeriod(350);
        target = platform::make<Actor>("field");
        timer->message = Vorlen2Utilities::VL2MakeMessage("slte_timer", "actn"_4cc);
    }

    // The timer runs only inside fire(): advancing by 350 * times gives that many firings, and
    // switching back to Off keeps the next test step from firing it again.
    void fire(int times = 1) {
        timer->setMode(platform::Timer::Mode::Multiple);
        time.advance(350 * times);
        timer->setMode(platform::Timer::Mode::Off);
    }

    platform::VirtualTime time;
    std::shared_ptr<VL2Timer> timer;
    std::shared_ptr<Actor> target;
};

}  // namespace

TEST_F(VL2TimerFiring, SendsTheMethodThenTheMessageEachTime) {
    std::vector<std::string> order;
    target->answer("blink", [&](const VariantArray& args) {
        EXPECT_TRUE(args.empty());
        order.push_back("method");
        return Variant();
    });
    target->onMessage = [&](const auto&, const auto&) { order.push_back("message"); };
    timer->setTarget(target);
    timer->selector = "blink";
    // Each firing calls the selector with no arguments first and sends the message second, so two
    // firings give four entries in that order.
    fire(2);
    EXPECT_EQ(order, (std::vector<std::string>{"method", "message", "method", "message"}));
    // The same message every time, and the sender is the timer while no caller is set.
    EXPECT_EQ(target->messages[0].message, target->messages[1].message);
    EXPECT_EQ(target->messages[0].sender.lock(), timer);

    auto caller = platform::make<Actor>("caller");
    timer->setCaller(caller);
    fire();
    EXPECT_EQ(target->messages.back().sender.lock(), caller);
    // Once the caller is released, the sender falls back to the timer itself.
    caller.reset();
    target->messages.clear();
    fire();
    EXPECT_EQ(target->messages.back().sender.lock(), timer);

    // A target that does not answer the selector gets only the message.
    timer->selector = "other";
    order.clear();
    fire();
    EXPECT_EQ(order, std::vector<std::string>{"message"});
}

TEST_F(VL2TimerFiring, MissingTargetOrMessageMakesAFiringDoNothing) {
    timer->setTarget(target);
    timer->message = nullptr;
    EXPECT_NO_THROW(fire());
    EXPECT_TRUE(target->messages.empty());

    timer->message = Vorlen2Utilities::VL2MakeMessage("slte_timer", "actn"_4cc);
    std::weak_ptr<Actor> watch = target;
    target.reset();
    EXPECT_TRUE(watch.expired());  // the timer does not keep its target
    EXPECT_NO_THROW(fire());
    EXPECT_EQ(timer->target(), nullptr);
}

TEST_F(VL2TimerFiring, AnAliasTargetIsKeptAndResolvedAtEachFiring) {
    auto window = platform::make<Window>("window");
    auto other = platform::make<Window>("other");
    auto editor = attachNew(window, "editor");
    // The alias is held by the timer alone yet keeps working, and it resolves to the editor's
    // parent at each firing; after the move the message reaches other, and a direct target
    // replaces the alias, so window stays at one message.
    timer->setTarget(VL2ObjectAlias::objectParent(editor));  // nothing else holds the alias
    fire();
    EXPECT_EQ(window->messages.size(), 1u);
    window->detach(editor);
    other->attach(editor);
    fire();
    EXPECT_EQ(other->messages.size(), 1u);
    timer->setTarget(editor);
    fire();
    EXPECT_EQ(editor->messages.size(), 1u);
    EXPECT_EQ(window->messages.size(), 1u);
}

// The timer answers no method, even an empty name, and refuses a message with an out-of-bounds
// error.
TEST(VL2TimerObject, AnswersNothingAndRefusesMessages) {
    auto timer = platform::make<VL2Timer>();
    EXPECT_FALSE(timer->respondsToMethod(""));
    EXPECT_FALSE(timer->respondsToMethod("actn"));
    EXPECT_THROW(timer->performMethod("actn", {}), VL2MethodNotFoundException);
    EXPECT_THROW(timer->VL2Object_Action(nullptr, Vorlen2Utilities::VL2MakeMessage("x", 0)),
                 platform::OutOfBoundsException);
}
