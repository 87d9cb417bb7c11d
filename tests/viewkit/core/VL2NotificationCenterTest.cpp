/*
 * Tests the notification centre's two registries. The name-based registry calls a method on actor
 * observers with a VL2Notification. The code-based deprecated registry delivers VL2Message records
 * keyed by category and code. The fixture's observer helper makes actors whose method appends
 * label:name to one log and keeps each notification, so the log order shows call order. Matching
 * observers are gathered before any is called, so registrations changed during a post take effect
 * from the next post. Freed observers are skipped and pruned, and removeObserver with only an
 * observer clears both registries.
 */
#include <gtest/gtest.h>

#include "tests/viewkit/core/CoreTestSupport.h"
#include "viewkit/core/VL2NotificationCenter.h"

using namespace coretest;

namespace {

constexpr const char* kTransactionsChanged = "com.quenlo.penwick.transaction.update.finish";
constexpr const char* kAccountsChanged = "com.quenlo.penwick.account.update.finish";
constexpr int64_t kStateChanged = "schg"_4cc;
// The test body asserts that AnyCode is 0 and NamedObserversOnlyCode is 2000.
constexpr int64_t kAnyCode = VL2NotificationCenter::AnyCode;
constexpr int64_t kNamedOnly = VL2NotificationCenter::NamedObserversOnlyCode;

// Observers write what reached them into one shared log: "label:name".
class NotificationCentre : public testing::Test {
protected:
    // The answer lambda captures this and reads the first argument as a VL2Notification. So the
    // centre must pass the notification as the method's first argument, and these actors must not
    // be called after the fixture is gone.
    std::shared_ptr<Actor> observer(const std::string& label, const std::string& selector = "didFinishUpdate") {
        auto actor = platform::make<Actor>(label);
        actor->answer(selector, [this, label](const VariantArray& args) {
            auto note = args.at(0).toObjectOf<VL2Notification>();
            log.push_back(label + ":" + note->name);
            received.push_back(note);
            return Variant();
        });
        return actor;
    }

    std::shared_ptr<VL2NotificationCenter> centre = platform::make<VL2NotificationCenter>();
    std::vector<std::string> log;
    std::vector<std::shared_ptr<VL2Notification>> received;
};

// Categories of every message the actor received, in arrival order.
std::vector<std::string> categories(const std::shared_ptr<Actor>& actor) {
    std::vector<std::string> out;
    for (const auto& delivery : actor->messages) out.push_back(delivery.message->category);
    return out;
}

}  // namespace

TEST_F(NotificationCentre, NewestObserverIsCalledFirst) {
    auto register1 = observer("register");
    auto sidebar = observer("sidebar");
    centre->addObserver(register1, "didFinishUpdate", kTransactionsChanged);
    centre->addObserver(sidebar, "didFinishUpdate", kTransactionsChanged);
    centre->addObserver(register1, "didFinishUpdate", kAccountsChanged);
    // Newest registration first: sidebar, added after register, runs before it for
    // kTransactionsChanged.
    centre->postNotification(kTransactionsChanged);
    centre->postNotification(kAccountsChanged);
    // A name nobody observes posts to no one and raises nothing.
    centre->postNotification("nobody.listens");
    EXPECT_EQ(log, (std::vector<std::string>{"sidebar:" + std::string(kTransactionsChanged),
                                             "register:" + std::string(kTransactionsChanged),
                                             "register:" + std::string(kAccountsChanged)}));

    // Registered twice: called twice; one removal without an object removes both.
    log.clear();
    centre->addObserver(sidebar, "didFinishUpdate", kTransactionsChanged);
    centre->postNotification(kTransactionsChanged);
    // sidebar now holds two registrations for the name, so the post makes three calls: sidebar
    // twice and register once.
    EXPECT_EQ(log.size(), 3u);
    // Variant() as the object matches any object filter, so both sidebar registrations for the
    // name go.
    centre->removeObserver(sidebar, kTransactionsChanged, Variant());
    log.clear();
    centre->postNotification(kTransactionsChanged);
    EXPECT_EQ(log, std::vector<std::string>{"register:" + std::string(kTransactionsChanged)});
}

TEST_F(NotificationCentre, EmptyNameReachesEveryNameAndOnlyItsOwnPosts) {
    auto everything = observer("every");
    auto specific = observer("specific");
    centre->addObserver(everything, "didFinishUpdate", "");
    centre->addObserver(specific, "didFinishUpdate", kAccountsChanged);
    // An empty-name registration is not reached by posts of other names, so only specific sees the
    // kAccountsChanged post.
    centre->postNotification(kAccountsChanged);
    EXPECT_EQ(log, std::vector<std::string>{"specific:" + std::string(kAccountsChanged)});
    log.clear();
    centre->postNotification("");
    // Posting the empty name reaches every registration: the empty-name observer and the one
    // registered for kAccountsChanged.
    EXPECT_EQ(log, (std::vector<std::string>{"every:", "specific:"}));
}

TEST_F(NotificationCentre, SenderFiltersAndTheirRemoval) {
    auto account = platform::make<Dictionary>();
    auto other = platform::make<Dictionary>();
    auto filtered = observer("filtered");
    auto open = observer("open");
    centre->addObserver(filtered, "didFinishUpdate", kAccountsChanged, Variant(account));
    centre->addObserver(open, "didFinishUpdate", kAccountsChanged);

    centre->postNotification(kAccountsChanged, Variant(account));
    centre->postNotification(kAccountsChanged, Variant(other));
    // Three posts: with account, with other, and with no object. filtered runs only for the first,
    // and open runs for all three.
    centre->postNotification(kAccountsChanged);
    EXPECT_EQ(std::count(log.begin(), log.end(), "filtered:" + std::string(kAccountsChanged)), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "open:" + std::string(kAccountsChanged)), 3);

    // A removal with another object keeps the registration; with the filter's object it goes, while the
    // observer's unfiltered registration stays.
    centre->addObserver(filtered, "didFinishUpdate", kAccountsChanged);
    centre->removeObserver(filtered, kAccountsChanged, Variant(other));
    // No registration has other as its filter object, so all three remain: filtered twice and open
    // once.
    EXPECT_EQ(centre->observersForName(kAccountsChanged).size(), 3u);
    centre->removeObserver(filtered, kAccountsChanged, Variant(account));
    EXPECT_EQ(centre->observersForName(kAccountsChanged).size(), 2u);

    // Once the filter's object is freed, the registration matches every sender.
    auto gone = platform::make<Dictionary>();
    auto late = observer("late");
    // The filter object is held weakly.
    centre->addObserver(late, "didFinishUpdate", kTransactionsChanged, Variant(gone));
    gone.reset();
    log.clear();
    centre->postNotification(kTransactionsChanged, Variant(other));
    EXPECT_EQ(log, std::vector<std::string>{"late:" + std::string(kTransactionsChanged)});
    // After the filter object is freed, the registration matches any sender, and hadObject still
    // reports that a filter was given.
    EXPECT_TRUE(centre->observersForName(kTransactionsChanged).at(0)->hadObject());
}

TEST_F(NotificationCentre, NotificationsShareTheUserInfoAndHoldTheSenderWeakly) {
    auto first = observer("first");
    auto second = observer("second");
    centre->addObserver(second, "didFinishUpdate", kAccountsChanged);
    centre->addObserver(first, "didFinishUpdate", kAccountsChanged);
    auto info = Dictionary::create();
    auto sender = platform::make<Dictionary>();
    // first's method is replaced so that it writes into the user info instead of logging, making
    // the write visible through info.
    first->answer("didFinishUpdate", [&](const VariantArray& args) {
        auto note = args.at(0).toObjectOf<VL2Notification>();
        note->userInfo->set(Variant("seen"), Variant(true));
        received.push_back(note);
        return Variant();
    });
    // second was registered first, so first runs first. Each observer gets its own notification
    // object but the same userInfo, which is the caller's dictionary itself.
    centre->postNotification(kAccountsChanged, Variant(sender), info);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_NE(received[0], received[1]);
    EXPECT_EQ(received[1]->userInfo, info);
    EXPECT_TRUE(info->contains(Variant("seen")));
    EXPECT_EQ(received[1]->objectValue(), Variant(sender));
    sender.reset();
    // The notification holds its sender weakly: after the reset objectValue is nil, while
    // hadObject stays true.
    EXPECT_TRUE(received[1]->objectValue().isNil());
    EXPECT_TRUE(received[1]->hadObject());
}

TEST_F(NotificationCentre, FreedObserversAreSkippedAndDropped) {
    auto kept = observer("kept");
    auto freed = observer("freed");
    auto older = observer("older");
    centre->addObserver(older, "didFinishUpdate", kTransactionsChanged);
    centre->addObserver(freed, "didFinishUpdate", kTransactionsChanged);
    centre->addObserver(kept, "didFinishUpdate", kTransactionsChanged);
    freed.reset();
    // The post skips freed without raising and calls kept, then older, newest first.
    EXPECT_NO_THROW(centre->postNotification(kTransactionsChanged));
    EXPECT_EQ(log, (std::vector<std::string>{"kept:" + std::string(kTransactionsChanged),
                                             "older:" + std::string(kTransactionsChanged)}));
    // The post also dropped freed's registration, so two remain for the name.
    EXPECT_EQ(centre->observersForName(kTransactionsChanged).size(), 2u);

    // An observer freed by an earlier observer of the same post is passed over as well.
    std::shared_ptr<Actor> victim = observer("victim");
    auto killer = platform::make<Actor>("killer");
    killer->answer("didFinishUpdate", [&](const VariantArray&) {
        victim.reset();
        return Variant();
    });
    centre->addObserver(victim, "didFinishUpdate", kAccountsChanged);
    // killer is registered after victim, so it runs first and frees victim. victim was already
    // gathered for this post, yet it is passed over without raising because it no longer exists.
    centre->addObserver(killer, "didFinishUpdate", kAccountsChanged);
    EXPECT_NO_THROW(centre->postNotification(kAccountsChanged));
    EXPECT_EQ(killer->calls.size(), 1u);
}

TEST_F(NotificationCentre, ObserversMayChangeRegistrationsWhileCalled) {
    auto a = observer("a");
    auto b = observer("b");
    auto newcomer = observer("newcomer");
    // a, registered last, runs first and changes the registrations in the middle of the post.
    a->answer("didFinishUpdate", [&](const VariantArray&) {
        centre->addObserver(newcomer, "didFinishUpdate", kAccountsChanged);
        centre->removeObserver(b, "", Variant());  // gathered already: still called for this post
        log.push_back("a");
        return Variant();
    });
    centre->addObserver(b, "didFinishUpdate", kAccountsChanged);
    centre->addObserver(a, "didFinishUpdate", kAccountsChanged);
    centre->postNotification(kAccountsChanged);
    // newcomer, added during the post, is not called for it, while b, removed during it, still is.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b:" + std::string(kAccountsChanged)}));

    // An observer that does not answer its method stops the delivery; the centre stays usable.
    auto mute = platform::make<Actor>("mute");
    centre->addObserver(mute, "didFinishUpdate", kTransactionsChanged);
    // mute does not answer didFinishUpdate, so the post raises VL2MethodNotFoundException out of
    // postNotification.
    EXPECT_THROW(centre->postNotification(kTransactionsChanged), VL2MethodNotFoundException);
    centre->removeObserver(mute);
    // After mute is removed, the same post runs without error, so the failed delivery left the
    // centre usable.
    EXPECT_NO_THROW(centre->postNotification(kTransactionsChanged));
    // postNotification is not reachable through the dynamic method interface, so performMethod
    // raises for it.
    EXPECT_FALSE(centre->respondsToMethod("postNotification"));
    EXPECT_THROW(centre->performMethod("postNotification", {}), VL2MethodNotFoundException);
    // The class's default centre and the engine's default centre are the same object.
    EXPECT_EQ(VL2NotificationCenter::defaultNotificationCenter(), Vorlen2Engine::VL2DefaultNotificationCenter());
}

TEST_F(NotificationCentre, CodeRegistryDeliversMessagesOncePerObserver) {
    auto button = platform::make<Actor>("button");
    auto every = platform::make<Actor>("every");
    auto zero = platform::make<Actor>("zero");
    auto special = platform::make<Actor>("special");
    centre->addObserver_Deprecated(button, "_vl2_statebutton", kStateChanged);
    centre->addObserver_Deprecated(button, "_vl2_statebutton", kStateChanged);
    // button is registered twice under kStateChanged and once under AnyCode, yet each post
    // delivers to it once.
    centre->addObserver_Deprecated(button, "_vl2_statebutton", kAnyCode);
    // An empty category registers every with the observers of every name. It is also registered
    // under the category itself, and the post still delivers to it once.
    centre->addObserver_Deprecated(every, "", 99);
    centre->addObserver_Deprecated(every, "_vl2_statebutton", kStateChanged);
    centre->addObserver_Deprecated(zero, "_vl2_statebutton", kAnyCode);
    // special registers under code 2000, which only posts with code 2000 reach, so the
    // kStateChanged post passes it by.
    centre->addObserver_Deprecated(special, "_vl2_statebutton", kNamedOnly);
    // A null observer is rejected with NilObjectException.
    EXPECT_THROW(centre->addObserver_Deprecated(nullptr, "x", 1), platform::NilObjectException);

    auto sender = platform::make<Actor>("sender");
    auto info = Dictionary::create();
    info->set(Variant("v"), Variant(1));
    // Each receiving observer gets a VL2Message from sender, with the posted category and the code
    // as its selector.
    centre->postNotification_Deprecated(sender, kStateChanged, "_vl2_statebutton", info);
    EXPECT_EQ(button->messages.size(), 1u);
    EXPECT_EQ(every->messages.size(), 1u);
    EXPECT_EQ(zero->messages.size(), 1u);
    EXPECT_TRUE(special->messages.empty());
    const auto& delivered = button->messages[0];
    EXPECT_EQ(delivered.sender.lock(), sender);
    EXPECT_EQ(delivered.message->category, "_vl2_statebutton");
    EXPECT_EQ(delivered.message->selector, kStateChanged);
    // Each observer gets its own copy of the user info.
    EXPECT_NE(delivered.message->params, info);
    EXPECT_NE(delivered.message->params, every->messages[0].message->params);
    delivered.message->params->erase(Variant("v"));
    // Erasing from one observer's copy leaves another's copy intact, so observers may edit their
    // params freely.
    EXPECT_TRUE(every->messages[0].message->params->contains(Variant("v")));

    // Code 2000 skips the observers of every name; code 0 reaches the code-0 observers and them.
    static_assert(kNamedOnly == 2000 && kAnyCode == 0);
    centre->postNotification_Deprecated(sender, kNamedOnly, "_vl2_statebutton", nullptr);
    EXPECT_EQ(special->messages.size(), 1u);
    EXPECT_EQ(every->messages.size(), 1u);
    // A null info gives an empty params dictionary, not null.
    EXPECT_TRUE(special->messages[0].message->params->empty());
    centre->postNotification_Deprecated(sender, kAnyCode, "_vl2_statebutton", nullptr);
    EXPECT_EQ(categories(every), (std::vector<std::string>{"_vl2_statebutton", "_vl2_statebutton"}));
    // zero, registered under code 0, received all three posts: kStateChanged, 2000 and 0.
    EXPECT_EQ(zero->messages.size(), 3u);
    EXPECT_EQ(special->messages.size(), 1u);
    // An empty category posted with code 0 raises TypeMismatchException.
    EXPECT_THROW(centre->postNotification_Deprecated(sender, kAnyCode, "", nullptr), platform::TypeMismatchException);

    // A message record sent to the centre is posted here.
    auto message = Vorlen2Utilities::VL2MakeMessage("_vl2_statebutton", kStateChanged);
    // Sending a message record to the centre posts it under its category and selector, and the
    // result stays NotHandled. This is button's fourth delivery: kStateChanged, 2000, 0 and this
    // one.
    Vorlen2Engine::VL2SendMessage(sender, centre, message);
    EXPECT_EQ(button->messages.size(), 4u);  // its code-0 registration took the 2000 and 0 posts too
    EXPECT_EQ(message->result, VL2MessageResult::NotHandled);
}

TEST_F(NotificationCentre, CodeRegistryRemovalsAndFreedObservers) {
    auto button = platform::make<Actor>("button");
    auto freed = platform::make<Actor>("freed");
    centre->addObserver_Deprecated(button, "_vl2_statebutton", kStateChanged);
    centre->addObserver_Deprecated(button, "_vl2_statebutton", 7);
    centre->addObserver_Deprecated(button, "other", 7);
    centre->addObserver_Deprecated(freed, "_vl2_statebutton", kStateChanged);
    centre->addObserver_Deprecated(freed, "other", 7);

    // Removal with AnyCode drops every code the observer has in that category and leaves its other
    // categories alone.
    centre->removeObserver_Deprecated(button, "_vl2_statebutton", kAnyCode);
    EXPECT_FALSE(centre->hasDeprecatedObserver(button, "_vl2_statebutton", kStateChanged));
    EXPECT_FALSE(centre->hasDeprecatedObserver(button, "_vl2_statebutton", 7));
    EXPECT_TRUE(centre->hasDeprecatedObserver(button, "other", 7));
    // Removing from a category the observer never joined changes nothing and raises nothing.
    centre->removeObserver_Deprecated(button, "never", kAnyCode);

    // A post drops the freed observer from the dictionaries it visits, and only from those.
    freed.reset();
    // The freed observer still counts until a post visits its category and code.
    EXPECT_EQ(centre->deprecatedObserverCount("_vl2_statebutton", kStateChanged), 1u);
    EXPECT_NO_THROW(centre->postNotification_Deprecated(nullptr, kStateChanged, "_vl2_statebutton", nullptr));
    EXPECT_EQ(centre->deprecatedObserverCount("_vl2_statebutton", kStateChanged), 0u);
    // The post pruned freed only under the category and code it visited; under other and 7 both
    // button and freed are still counted.
    EXPECT_EQ(centre->deprecatedObserverCount("other", 7), 2u);

    // removeObserver with an observer alone clears both registries.
    auto both = observer("both");
    centre->addObserver(both, "didFinishUpdate", kAccountsChanged);
    // both is placed in the name registry and in two entries of the code registry, so the single
    // removeObserver must clear all three.
    centre->addObserver_Deprecated(both, "", 1);
    centre->addObserver_Deprecated(both, "other", 7);
    centre->removeObserver(both);
    EXPECT_FALSE(centre->hasDeprecatedObserver(both, "", 1));
    EXPECT_FALSE(centre->hasDeprecatedObserver(both, "other", 7));
    EXPECT_TRUE(centre->observersForName(kAccountsChanged).empty());
}
