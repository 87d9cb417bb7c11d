#pragma once

<<<<<<< HEAD
#include <gtest/gtest.h>

#include <cstdint>
=======
// Helpers for the button control tests: a headless window under an application whose flexible theme has a control
// font 16 high, clicks through the view entry points, and a recorder of the events a control fires.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
>>>>>>> i-ctl
#include <memory>
#include <string>
#include <vector>

<<<<<<< HEAD
#include "platform/headless/Headless.h"
#include "viewkit/controls/VL2TextField.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2Application.h"
#include "viewkit/views/VL2HostWindow.h"
=======
#include "platform/Dictionary.h"
#include "platform/headless/Headless.h"
#include "viewkit/core/VL2Message.h"
#include "viewkit/core/VL2Object.h"
#include "viewkit/theme/FlexibleTheme.h"
#include "viewkit/theme/VL2Font.h"
#include "viewkit/views/VL2Application.h"
#include "viewkit/views/VL2HostWindow.h"
#include "viewkit/views/VL2View.h"
>>>>>>> i-ctl

namespace controlstest {

using platform::Rect;

<<<<<<< HEAD
// A text field whose caret and scroll state a test can read.
class ProbeField : public VL2TextField {
public:
    bool caretShown() const { return mCursorShow; }
    bool focused() const { return mHasFocus; }
    int64_t scroll() const { return mXScroll; }
    bool active() const { return Active(); }
};

// A key's text from its code.
inline std::string key(char code) { return std::string(1, code); }

// One row of a key table: the field's text and selection before, the key with the modifiers held, and what
// follows: text and selection, the events fired, the key's answer and the beeps.
struct KeyCase {
    std::string text;
    int64_t cursor, length;
    std::string key;
    platform::Modifiers held;
    std::string afterText;
    int64_t afterCursor, afterLength;
    std::vector<std::string> fired;
    bool handled;
    int beeps = 0;
};

// The width of a text in the fields' font, as the fields measure it.
inline int64_t widthOf(const std::string& text) {
    VL2Graphics g;
    g.setFont(Vorlen2Theme::CurrentTheme()->ControlFont);
    return g.StringWidth(text);
}

// The application with its theme, and an active headless window 400 x 300.
=======
constexpr uint32_t kPrimary = 0x1675BD;
constexpr uint32_t kBackground = 0xFFFFFF;
constexpr int64_t kActn = platform::fourCharCode("actn");
constexpr int64_t kValu = platform::fourCharCode("valu");

// "(left, top, width, height)" of a rectangle, for comparing.
inline std::string rectText(const Rect& r) {
    char out[96];
    std::snprintf(out, sizeof out, "(%g, %g, %g, %g)", r.Left, r.Top, r.Width, r.Height);
    return out;
}

// Receives the messages of event bindings made with bind() and logs them as "<category> <valu>" (the 'valu'
// entry as an integer, left out when the message has none), with the sender.
class EventRecorder : public platform::Object, public VL2Object {
public:
    // Binds the view's code to this recorder, with the category as the log's label.
    void bind(VL2View& view, int64_t code, const std::string& label) {
        view.addTarget(selfAs<VL2Object>(), code, label, code);
    }

    void VL2Object_Action(const std::shared_ptr<VL2Object>& sender,
                          const std::shared_ptr<VL2Message>& message) override {
        std::string line = message->category;
        if (message->params) {
            if (const platform::Variant* value = message->params->find(kValu)) line += " " + value->toText();
        }
        log.push_back(line);
        params.push_back(message->params);
        if (onEvent) onEvent();
    }
    platform::Variant performMethod(const std::string&, const platform::VariantArray&) override { return {}; }
    bool respondsToMethod(const std::string&) override { return false; }
    void observeValueForKeyPath(const std::string&, const std::shared_ptr<VL2Object>&,
                                const std::shared_ptr<platform::Dictionary>&) override {}

    std::vector<std::string> log;
    std::vector<std::shared_ptr<platform::Dictionary>> params;
    // Runs after each logged event.
    std::function<void()> onEvent;
};

// A headless window 400 x 300, the application's flexible theme with a control font 16 high (margin 6) and the
// colours kPrimary and kBackground.
>>>>>>> i-ctl
class ControlsTest : public testing::Test {
protected:
    ControlsTest() {
        application = platform::make<VL2Application>();
<<<<<<< HEAD
        application->standardVorlenSetup();
        window = platform::make<VL2HostWindow>();
        headless = std::static_pointer_cast<platform::HeadlessWindow>(window->platformWindow());
        headless->setBounds({0, 0, 400, 300});
        headless->show();
        headless->activate();
    }
    ~ControlsTest() override { Vorlen2Engine::VL2SetApplicationObject(nullptr); }

    // A field at (10, 10), 100 x 20, in the window, that logs its 'chgd', 'actn' and 'canc' events into events.
    template <class Field = ProbeField>
    std::shared_ptr<Field> loggedField(const std::string& text = "") {
        auto field = platform::make<Field>();
        field->setText(text);
        field->setFrame(Rect(10, 10, 100, 20));
        field->Attach(window);
        for (int64_t code : {VL2TextField::ChangedEvent, VL2TextField::ActionEvent, VL2TextField::CancelEvent}) {
            field->addTarget([this, code] { events.push_back(platform::fourCharCodeText(code)); }, code);
        }
        return field;
    }

    // Runs each row on the field, which must log into events.
    void checkKeys(VL2TextField& field, const std::vector<KeyCase>& cases) {
        for (const KeyCase& c : cases) {
            SCOPED_TRACE(c.text + " key " + std::to_string(static_cast<unsigned char>(c.key[0])));
            field.setText(c.text);
            field.setSelStart(c.cursor);
            field.setSelLength(c.length);
            events.clear();
            const int beepsBefore = services().beepCount();
            hold(c.held);
            EXPECT_EQ(field.DoKeyDown(c.key), c.handled);
            hold({});
            EXPECT_EQ(field.Text(), c.afterText);
            EXPECT_EQ(field.selStart(), c.afterCursor);
            EXPECT_EQ(field.selLength(), c.afterLength);
            EXPECT_EQ(events, c.fired);
            EXPECT_EQ(services().beepCount() - beepsBefore, c.beeps);
        }
    }

    platform::HeadlessServices& services() { return desktop.headlessServices(); }
    void hold(platform::Modifiers modifiers) { services().setModifiers(modifiers); }

    platform::HeadlessApplication desktop;
    std::shared_ptr<VL2Application> application;
    std::shared_ptr<VL2HostWindow> window;
    std::shared_ptr<platform::HeadlessWindow> headless;
    std::vector<std::string> events;
=======
        theme = platform::make<FlexibleTheme>();
        theme->ControlFont = VL2Font::FontWithName("System", 14, /*bold=*/false, /*underline=*/false, /*italic=*/false);
        theme->PrimaryColor = platform::Color(kPrimary);
        theme->BackgroundColor = platform::Color(kBackground);
        application->Theme = theme;
        window = platform::make<VL2HostWindow>();
        headless = std::static_pointer_cast<platform::HeadlessWindow>(window->platformWindow());
        headless->setBounds({200, 100, 400, 300});
        recorder = platform::make<EventRecorder>();
    }
    ~ControlsTest() override { Vorlen2Engine::VL2SetApplicationObject(nullptr); }

    // A press and release at the view's local point, as the window delivers them; answers whether the press was
    // taken (the release only reaches a view that took it).
    static bool click(VL2View& view, int64_t x, int64_t y) {
        if (!view.DoMouseDown(x, y)) return false;
        view.DoMouseUp(x, y);
        return true;
    }

    platform::HeadlessApplication desktop;
    std::shared_ptr<VL2Application> application;
    std::shared_ptr<FlexibleTheme> theme;
    std::shared_ptr<VL2HostWindow> window;
    std::shared_ptr<platform::HeadlessWindow> headless;
    std::shared_ptr<EventRecorder> recorder;
>>>>>>> i-ctl
};

}  // namespace controlstest
