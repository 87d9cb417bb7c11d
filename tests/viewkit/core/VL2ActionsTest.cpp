// Covers: viewkit/core/VL2Object.cpp, viewkit/core/Vorlen2Engine.cpp.

#include <gtest/gtest.h>

#include "tests/viewkit/core/CoreTestSupport.h"
#include "viewkit/core/Vorlen2Engine.h"

using namespace coretest;
using Vorlen2Engine::VL2MessageFindResponder;
using Vorlen2Engine::VL2MessageFound;
using Vorlen2Engine::VL2MessageSend;

namespace {

// A responder link that takes no actions itself.
class BareLink : public platform::Object, public VL2Responder {
public:
    std::shared_ptr<VL2Responder> nextResponder() override { return next.lock(); }
    void setNextResponder(const std::shared_ptr<VL2Responder>& responder) override { next = responder; }
    std::weak_ptr<VL2Responder> next;
};

// A class that adds one name to those of its parent class, the way every answering class does.
class Editor : public Actor {
public:
    using Actor::Actor;
    int checkNumber = 100;

protected:
    VL2Action findAction(const std::string& name) override {
        static const VL2ActionTable<Editor> table{
            {"incrementCheckNumber", [](Editor& self, const VariantArray&) { return Variant(++self.checkNumber); }},
        };
        if (VL2Action action = table.bind(*this, name)) return action;
        return Actor::findAction(name);
    }
};

class MenuItemStandIn : public Actor, public VL2MenuItemContext {
public:
    using Actor::Actor;
};

Variant var(const std::shared_ptr<VL2Object>& object) { return Vorlen2Engine::VL2ObjectVariant(object); }

std::shared_ptr<VL2Object> found(const Variant& start, const std::string& name, const Variant& context) {
    return VL2MessageFindResponder(start, name, context);
}

}  // namespace

TEST(VL2ObjectProtocol, NamesFromOneTableServeBothOperations) {
    auto editor = platform::make<Editor>("editor");
    editor->answer("didChangeDescriptionField");
    for (const char* name : {"incrementCheckNumber", "didChangeDescriptionField"}) {
        EXPECT_TRUE(VL2MessageFound(editor, name)) << name;
        EXPECT_NO_THROW(VL2MessageSend(editor, name)) << name;
    }
    EXPECT_EQ(VL2MessageSend(editor, "incrementCheckNumber").toInt64(), 102);

    // A name nobody answers: respondsToMethod is false, and the send raises with exactly the arguments sent.
    EXPECT_FALSE(VL2MessageFound(editor, "IncrementCheckNumber"));  // names compare exactly
    try {
        VL2MessageSend(editor, "deleteAccount", Variant(7), Variant("x"));
        FAIL() << "no exception";
    } catch (const VL2MethodNotFoundException& e) {
        EXPECT_EQ(e.methodName, "deleteAccount");
        ASSERT_EQ(e.methodParams.size(), 2u);
        EXPECT_EQ(e.methodParams[0].toInt64(), 7);
        EXPECT_EQ(e.methodParams[1].toText(), "x");
        EXPECT_STREQ(e.what(), "");
        EXPECT_EQ(e.className(), "VL2MethodNotFoundException");
    }
    EXPECT_THROW(VL2MessageSend(nullptr, "incrementCheckNumber"), platform::NilObjectException);
    EXPECT_THROW(VL2MessageFound(nullptr, "incrementCheckNumber"), platform::NilObjectException);
}

TEST(VL2ObjectProtocol, ObjectsTravelAsVariants) {
    auto actor = platform::make<Actor>("a");
    std::shared_ptr<VL2Object> object = actor;
    Variant value = Vorlen2Engine::VL2ObjectVariant(object);
    EXPECT_EQ(Vorlen2Engine::VL2ObjectFromVariant(value), object);
    EXPECT_EQ(Vorlen2Engine::VL2ObjectPointer(*actor), object);
    EXPECT_EQ(Vorlen2Engine::VL2ObjectFromVariant(Variant()), nullptr);
    EXPECT_THROW(Vorlen2Engine::VL2ObjectFromVariant(Variant(3)), platform::IllegalCastException);
    EXPECT_THROW(Vorlen2Engine::VL2ObjectFromVariant(Variant(Dictionary::create())), platform::IllegalCastException);
}

TEST(VL2ResponderSearch, StartObjectAndItsChain) {
    ApplicationScope app;
    auto window = app.openWindow("window");
    auto field = attachNew(window, "field");
    window->focus = field;
    window->answer("newDeposit");

    auto start = platform::make<Actor>("start");
    auto middle = platform::make<BareLink>();
    auto controller = platform::make<Actor>("controller");
    start->setNextResponder(middle);
    middle->setNextResponder(controller);
    controller->answer("newDeposit");

    EXPECT_THROW(found(Variant(), "", Variant()), platform::NilObjectException);
    // A link that is only a responder is passed over, its own link followed.
    EXPECT_EQ(found(var(start), "newDeposit", Variant()), controller);
    start->answer("newDeposit");
    EXPECT_EQ(found(var(start), "newDeposit", var(window)), start);
    // Nothing along the start's own chain: nil, even though the front window answers.
    EXPECT_EQ(found(var(controller), "print", Variant()), nullptr);
    auto lone = platform::make<Actor>("lone");
    EXPECT_EQ(found(var(lone), "newDeposit", Variant()), nullptr);
    EXPECT_EQ(found(Variant(42), "newDeposit", Variant()), nullptr);
}

TEST(VL2ResponderSearch, FrontWindowFocusChainThenWindow) {
    ApplicationScope app;
    EXPECT_EQ(found(Variant(), "close", Variant()), nullptr);  // no window open
    auto item = platform::make<MenuItemStandIn>("item");
    EXPECT_EQ(found(Variant(), "close", var(item)), nullptr);

    auto front = app.openWindow("front");
    auto back = app.openWindow("back");
    auto panel = attachNew<Surface>(front, "panel");
    auto field = attachNew(panel, "field");
    front->focus = field;
    back->answer("close");

    // The focus view's chain rises through its containers to the window.
    panel->answer("selectAll");
    EXPECT_EQ(found(Variant(), "selectAll", Variant()), panel);
    EXPECT_EQ(found(Variant(), "selectAll", var(item)), panel);
    field->answer("selectAll");
    EXPECT_EQ(found(Variant(), "selectAll", var(item)), field);
    // Windows behind the front one are never searched.
    EXPECT_EQ(found(Variant(), "close", var(item)), nullptr);

    // The window's own chain is searched after the focus view's chain, which passed through it already.
    auto controller = platform::make<Actor>("controller");
    front->setNextResponder(controller);
    controller->answer("newTransfer");
    EXPECT_EQ(found(Variant(), "newTransfer", Variant()), controller);
    // A focus chain that does not lead to the window: the window is still asked after it.
    front->answer("close");
    auto elsewhere = platform::make<Actor>("elsewhere");
    field->setNextResponder(elsewhere);
    EXPECT_EQ(found(Variant(), "close", Variant()), front);
}

TEST(VL2ResponderSearch, ContextsOfEachKind) {
    ApplicationScope app;
    auto front = app.openWindow("front");
    auto other = app.openWindow("other");
    auto frontField = attachNew(front, "frontField");
    front->focus = frontField;
    frontField->answer("find");

    // A view in a window without a focus view: its root surface has no focus view, so the front window is
    // searched before the view's own chain.
    auto otherView = attachNew(other, "otherView");
    other->answer("find");
    EXPECT_EQ(found(Variant(), "find", var(otherView)), frontField);
    // A surface as context: its focus view's chain.
    auto otherField = attachNew(other, "otherField");
    other->focus = otherField;
    EXPECT_EQ(found(Variant(), "find", var(std::static_pointer_cast<VL2Object>(other))), other);
    EXPECT_EQ(found(Variant(), "find", var(otherView)), other);

    // A responder that is not on any surface: its own chain.
    auto detached = platform::make<View>("detached");
    auto owner = platform::make<Actor>("owner");
    detached->setNextResponder(owner);
    owner->answer("paste");
    EXPECT_EQ(found(Variant(), "paste", var(detached)), owner);
    EXPECT_EQ(found(Variant(), "paste", Variant("text")), nullptr);
}

TEST(VL2ResponderSearch, CyclesEndTheWalk) {
    ApplicationScope app;
    auto a = platform::make<Actor>("a");
    auto b = platform::make<Actor>("b");
    auto link = platform::make<BareLink>();
    a->setNextResponder(b);
    b->setNextResponder(link);
    link->setNextResponder(a);
    EXPECT_EQ(found(var(a), "nobody", Variant()), nullptr);
    EXPECT_EQ(found(Variant(), "nobody", var(b)), nullptr);

    auto window = app.openWindow("window");
    auto view = attachNew(window, "view");
    window->focus = view;
    view->setNextResponder(a);
    EXPECT_EQ(found(Variant(), "nobody", Variant()), nullptr);
    b->answer("nobody");
    EXPECT_EQ(found(Variant(), "nobody", Variant()), b);
}

TEST(VL2ResponderSearch, WindowsThatHostNoViews) {
    ApplicationScope app;
    app.application->windows.push_back(platform::make<Dictionary>());
    app.openWindow("behind")->answer("close");
    auto item = platform::make<MenuItemStandIn>("item");
    EXPECT_EQ(found(Variant(), "close", Variant()), nullptr);
    EXPECT_EQ(found(Variant(), "close", var(item)), nullptr);
}
