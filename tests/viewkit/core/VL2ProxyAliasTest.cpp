// Covers: viewkit/core/VL2Proxy.cpp, viewkit/core/VL2ObjectAlias.cpp,
//         viewkit/core/VorlenStandardProperties.cpp, viewkit/core/Vorlen2Engine.cpp.

#include <gtest/gtest.h>

#include "tests/viewkit/core/CoreTestSupport.h"
#include "viewkit/core/VL2ObjectAlias.h"
#include "viewkit/core/VL2Proxy.h"
#include "viewkit/core/VorlenStandardProperties.h"

using namespace coretest;
using Vorlen2Engine::VL2FindTargetObject;
using Vorlen2Engine::VL2SendMessage;
using Vorlen2Utilities::VL2MakeMessage;
using VorlenStandardActions::VL2ObjectCompare;
using VorlenStandardActions::VL2ObjectEqual;
using VorlenStandardProperties::VL2ObjectGetProperty;
using VorlenStandardProperties::VL2ObjectHasProperty;
using VorlenStandardProperties::VL2ObjectSetProperty;

namespace {

// An object that answers nothing and is no responder.
class Plain : public platform::Object, public VL2NamedActions {
public:
    void observeValueForKeyPath(const std::string&, const std::shared_ptr<VL2Object>&,
                                const std::shared_ptr<Dictionary>&) override {}
    void VL2Object_Action(const std::shared_ptr<VL2Object>&, const std::shared_ptr<VL2Message>&) override {}
};

}  // namespace

TEST(VL2Proxy, ForwardsToALiveTargetOnly) {
    auto target = platform::make<Actor>("target");
    target->answer("sum", [](const VariantArray& args) {
        int64_t total = 0;
        for (const Variant& v : args) total += v.toInt64();
        return Variant(total);
    });
    auto proxy = VL2Proxy::proxyWithTarget(target);
    EXPECT_TRUE(proxy->respondsToMethod("sum"));

    VariantArray ten;
    for (int i = 1; i <= 10; ++i) ten.push_back(Variant(i));
    // The ten arguments reach the handler unchanged: 1 + 2 + ... + 10 = 55.
    EXPECT_EQ(proxy->performMethod("sum", ten).toInt64(), 55);
    EXPECT_EQ(target->callArgs.back().size(), 10u);
    EXPECT_EQ(proxy->performMethod("sum", {}).toInt64(), 0);
    VariantArray eleven = ten;
    eleven.push_back(Variant(11));
    // Eleven arguments are refused before the target is reached: the count below stays at 2, the
    // ten-argument and the empty call.
    EXPECT_THROW(proxy->performMethod("sum", eleven), platform::OutOfBoundsException);
    EXPECT_EQ(target->calls.size(), 2u);

    // A message reaches the target with its own sender, and the answer is there when the call returns.
    auto sender = platform::make<Actor>("sender");
    target->onMessage = [](const auto&, const std::shared_ptr<VL2Message>& message) {
        message->reply = Variant(5);
        message->result = VL2MessageResult::Handled;
    };
    auto message = VL2MakeMessage("done", 0);
    proxy->VL2Object_Action(sender, message);
    // The recorded sender is the one passed to the proxy, and the handler's reply and result show
    // on the same message object.
    EXPECT_EQ(target->messages.at(0).sender.lock(), sender);
    EXPECT_EQ(message->result, VL2MessageResult::Handled);
    EXPECT_EQ(message->reply.toInt64(), 5);

    // The proxy does not keep its target alive, so the last local reference going leaves target()
    // at nullptr.
    target.reset();
    EXPECT_EQ(proxy->target(), nullptr);
    EXPECT_THROW(proxy->respondsToMethod("sum"), platform::NilObjectException);
    EXPECT_THROW(proxy->performMethod("sum", {}), platform::NilObjectException);
    // A dead target turns a real message into an out-of-bounds error, while a nil message fails
    // first as a nil object.
    EXPECT_THROW(proxy->VL2Object_Action(sender, VL2MakeMessage("done", 0)), platform::OutOfBoundsException);
    EXPECT_THROW(proxy->VL2Object_Action(sender, nullptr), platform::NilObjectException);
    EXPECT_EQ(proxy->nextResponder(), nullptr);
}

TEST(VL2Proxy, ResponderLinkAndComparison) {
    auto first = platform::make<Actor>("first");
    auto next = platform::make<Actor>("next");
    auto other = platform::make<Actor>("other");
    auto proxy = VL2Proxy::proxyWithTarget(first);
    // Setting the proxy's next responder writes it onto the target.
    proxy->setNextResponder(next);
    EXPECT_EQ(first->nextResponder(), next);
    EXPECT_EQ(proxy->nextResponder(), next);
    // Re-pointing changes the chain at once.
    proxy->setTarget(other);
    // The link is read from the current target, not kept on the proxy; other never had one.
    EXPECT_EQ(proxy->nextResponder(), nullptr);

    auto plain = platform::make<Plain>();
    auto plainProxy = VL2Proxy::proxyWithTarget(plain);
    plainProxy->setNextResponder(next);
    // A target that is not a responder drops the link.
    EXPECT_EQ(plainProxy->nextResponder(), nullptr);
    auto empty = VL2Proxy::proxyWithTarget(nullptr);
    EXPECT_EQ(empty->target(), nullptr);
    EXPECT_EQ(empty->nextResponder(), nullptr);

    auto same = VL2Proxy::proxyWithTarget(other);
    auto onFirst = VL2Proxy::proxyWithTarget(first);
    // Only the targets count: the same target gives 0, two different live targets give 1 either
    // way, so this is no ordering; empty against live gives -1, two empties give 0.
    EXPECT_EQ(proxy->Operator_Compare(same), 0);
    EXPECT_EQ(proxy->Operator_Compare(onFirst), 1);
    EXPECT_EQ(onFirst->Operator_Compare(proxy), 1);
    EXPECT_EQ(empty->Operator_Compare(proxy), -1);
    EXPECT_EQ(empty->Operator_Compare(VL2Proxy::proxyWithTarget(nullptr)), 0);
    EXPECT_THROW(proxy->Operator_Compare(nullptr), platform::NilObjectException);
}

TEST(VL2ObjectAlias, ParentAliasFollowsTheViewAndEndsWithIt) {
    ApplicationScope app;
    auto window = app.openWindow("window");
    auto left = attachNew<Surface>(window, "left");
    auto right = attachNew<Surface>(window, "right");
    auto editor = attachNew(left, "editor");
    auto alias = VL2ObjectAlias::objectParent(editor);

    // The message lands on left, the editor's current parent, and keeps editor as its sender.
    VL2SendMessage(editor, alias, VL2MakeMessage("vl2c2e_activecell", "done"_4cc));
    EXPECT_EQ(left->messages.size(), 1u);
    EXPECT_EQ(left->messages[0].sender.lock(), editor);

    // After the move the same alias resolves to right; both parents answer "commit", so the
    // recorded call shows where it went.
    left->detach(editor);
    right->attach(editor);
    left->answer("commit");
    right->answer("commit");
    EXPECT_TRUE(alias->respondsToMethod("commit"));
    alias->performMethod("commit", {Variant(1)});
    EXPECT_EQ(right->calls, std::vector<std::string>{"right.commit"});
    EXPECT_EQ(right->callArgs[0].at(0).toInt64(), 1);
    // An unknown method throws with the name and the arguments it was called with.
    try {
        alias->performMethod("nothing", {Variant(2)});
        FAIL();
    } catch (const VL2MethodNotFoundException& e) {
        EXPECT_EQ(e.methodName, "nothing");
        EXPECT_EQ(e.methodParams.at(0).toInt64(), 2);
    }

    // A message whose sender is the alias itself returns to it.
    auto own = VL2MakeMessage("x", 0);
    VL2SendMessage(alias, alias, own);
    EXPECT_EQ(own->result, VL2MessageResult::ReturnedToSender);

    // With the local handle reset and right's views cleared the alias resolves to nothing:
    // messages end with NoNextResponder, queries and actions throw.
    editor.reset();
    right->views.clear();
    auto late = VL2MakeMessage("vl2c2e_activecell", "canc"_4cc);
    VL2SendMessage(nullptr, alias, late);
    EXPECT_EQ(late->result, VL2MessageResult::NoNextResponder);
    EXPECT_THROW(alias->respondsToMethod("commit"), platform::NilObjectException);
    EXPECT_THROW(alias->VL2Object_Action(nullptr, nullptr), platform::NilObjectException);
}

TEST(VL2ObjectAlias, CodesResolveAgainstTheirReference) {
    ApplicationScope app;
    auto front = app.openWindow("front");
    auto back = app.openWindow("back");
    auto panel = attachNew<Surface>(front, "panel");
    auto inner = attachNew<Surface>(panel, "inner");
    auto total = attachNew(inner, "total");
    auto unnamed = attachNew(panel, "");
    auto deep = attachNew(back, "deep");
    back->focus = deep;

    struct Case {
        const char* code;
        std::string name;
        std::shared_ptr<VL2Object> reference;
        std::shared_ptr<VL2Object> expected;
    };
    std::shared_ptr<VL2Object> none;
    // Each row resolves code and name against reference; rows expecting none cover wrong object
    // kinds, an empty name, a view attached to nothing, an unknown code and a zero code.
    const std::vector<Case> cases{
        {"app ", "", none, app.application},
        {"fapp", "", none, deep},  // the front window has no focus view: the next one's is used
        {"parn", "", total, inner},
        {"top ", "", total, front},
        {"parn", "", panel, front},
        {"parn", "", front, none},  // a surface that is not a view
        {"inap", "deep", none, deep},
        {"inpt", "total", inner, total},
        {"intp", "total", total, total},
        {"insf", "total", panel, total},
        {"insf", "total", total, none},  // a view that is not a surface
        {"papp", "panel.total", none, total},
        {"pslf", "inner.total", front, total},
        {"ptop", "panel.total", total, total},
        {"pprt", "total", inner, total},
        {"inap", "", none, none},  // an empty name never matches, not even an unnamed view
        {"insf", "", panel, none},
        {"pslf", "", front, none},
        {"pprt", "total", platform::make<View>("loose"), none},
        {"zzzz", "total", front, none},
        {"", "", none, none},
    };
    for (const auto& c : cases) {
        // An empty code string becomes 0 instead of going through fourCharCode.
        int64_t code = c.code[0] ? platform::fourCharCode(std::string_view(c.code)) : 0;
        EXPECT_EQ(VL2FindTargetObject(code, c.name, c.reference), c.expected) << c.code << " " << c.name;
    }
    // unnamed is used below only as a reference; the empty-name rows show it is never found by
    // name.
    EXPECT_NE(unnamed, nullptr);

    // With front focused, the application, parent and top focus lookups all reach total; the self
    // lookup finds deep from back and nothing from total.
    front->focus = total;
    EXPECT_EQ(VL2FindTargetObject(VL2ObjectAlias::FocusInApplicationCode, "", nullptr), total);
    EXPECT_EQ(VL2FindTargetObject(VL2ObjectAlias::FocusInParentCode, "", unnamed), total);
    EXPECT_EQ(VL2FindTargetObject(VL2ObjectAlias::FocusInTopCode, "", total), total);
    EXPECT_EQ(VL2FindTargetObject(VL2ObjectAlias::FocusInSelfCode, "", back), deep);
    EXPECT_EQ(VL2FindTargetObject(VL2ObjectAlias::FocusInSelfCode, "", total), nullptr);
}

TEST(VL2ObjectAlias, SharedFocusAliasEqualityAndApplicationFocus) {
    ApplicationScope app;
    // The application focus alias is one shared object.
    EXPECT_EQ(VL2ObjectAlias::focusInApplicationAlias(), VL2ObjectAlias::focusInApplicationAlias());
    auto a = platform::make<View>("a");
    auto b = platform::make<View>("b");
    // Parent aliases on different views are equal, so the referenced view is not compared;
    // different names or a parent against a top alias differ.
    EXPECT_TRUE(VL2ObjectAlias::objectParent(a)->isEqual(VL2ObjectAlias::objectParent(b)));
    auto named = platform::make<VL2ObjectAlias>(VL2ObjectAlias::NameInApplicationCode, std::string("x"));
    EXPECT_FALSE(
        named->isEqual(platform::make<VL2ObjectAlias>(VL2ObjectAlias::NameInApplicationCode, std::string("y"))));
    EXPECT_THROW(named->isEqual(nullptr), platform::NilObjectException);
    EXPECT_TRUE(VL2ObjectEqual(VL2ObjectAlias::objectParent(a), VL2ObjectAlias::objectParent(b)));
    EXPECT_FALSE(VL2ObjectEqual(VL2ObjectAlias::objectParent(a), VL2ObjectAlias::objectTop(a)));
    // No receiver answers 'cmpr', so plain objects compare as equal.
    EXPECT_EQ(VL2ObjectCompare(a, b), 0);
    EXPECT_TRUE(VL2ObjectEqual(a, b));

    // With no window hosting views the application focus is nil; the front surface decides.
    EXPECT_EQ(Vorlen2Engine::VL2ApplicationFindFocusObject(), nullptr);
    // front becomes the focus object though only back has a focus view, and the focus view comes
    // from back.
    auto front = app.openWindow("front");
    auto back = app.openWindow("back");
    back->focus = attachNew(back, "field");
    EXPECT_EQ(Vorlen2Engine::VL2ApplicationFindFocusObject(), front);
    EXPECT_EQ(Vorlen2Engine::VL2ApplicationFocusView(), back->focus.lock());
}

TEST(VL2PropertyMessages, ReadWriteAndTestByName) {
    ApplicationScope app;
    auto window = app.openWindow("window");
    auto panel = attachNew<Surface>(window, "panel");
    auto view = attachNew(panel, "view");
    view->properties.set(Variant("left"), Variant(12));
    view->properties.set(Variant("opacity"), Variant(1.0));

    EXPECT_EQ(VL2ObjectGetProperty(view, Variant("left"), Variant(-1)).toInt64(), 12);
    EXPECT_EQ(VL2ObjectGetProperty(view, Variant("text"), Variant("none")).toText(), "none");
    // True only when every listed key exists; an empty list gives false.
    EXPECT_TRUE(VL2ObjectHasProperty(view, {Variant("left"), Variant("opacity")}));
    EXPECT_FALSE(VL2ObjectHasProperty(view, {Variant("left"), Variant("text")}));
    EXPECT_FALSE(VL2ObjectHasProperty(view, {}));
    VL2ObjectSetProperty(view, Variant("opacity"), Variant(0.5));
    // Setting replaces an existing key but adds no new one.
    VL2ObjectSetProperty(view, Variant("text"), Variant("dropped"));
    EXPECT_DOUBLE_EQ(view->properties.at(Variant("opacity")).toDouble(), 0.5);
    EXPECT_FALSE(view->properties.contains(Variant("text")));

    // Through an alias the messages reach the object it stands for.
    auto alias = VL2ObjectAlias::objectParent(view);
    // The width lives on panel, not view, so reading 300 through the parent alias shows the
    // request reached the resolved object.
    panel->properties.set(Variant("width"), Variant(300));
    EXPECT_EQ(VL2ObjectGetProperty(alias, Variant("width"), Variant()).toInt64(), 300);
    EXPECT_TRUE(VL2ObjectHasProperty(alias, {Variant("width")}));

    // An object that takes no part: the default, false, nothing.
    auto plain = platform::make<Plain>();
    // An object that ignores property messages gives the default and false; a nil object throws
    // instead.
    EXPECT_EQ(VL2ObjectGetProperty(plain, Variant("left"), Variant(7)).toInt64(), 7);
    EXPECT_FALSE(VL2ObjectHasProperty(plain, {Variant("left")}));
    EXPECT_THROW(VL2ObjectGetProperty(nullptr, Variant("left"), Variant()), platform::OutOfBoundsException);
}
