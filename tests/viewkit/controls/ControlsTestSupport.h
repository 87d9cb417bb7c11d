#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/Headless.h"
#include "viewkit/controls/VL2TextField.h"
#include "viewkit/theme/VL2Graphics.h"
#include "viewkit/theme/Vorlen2Theme.h"
#include "viewkit/views/VL2Application.h"
#include "viewkit/views/VL2HostWindow.h"

namespace controlstest {

using platform::Rect;

// "(left, top, width, height)" of a rectangle, for comparing.
inline std::string rectText(const Rect& r) {
    char out[96];
    std::snprintf(out, sizeof out, "(%g, %g, %g, %g)", r.Left, r.Top, r.Width, r.Height);
    return out;
}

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
class ControlsTest : public testing::Test {
protected:
    ControlsTest() {
        application = platform::make<VL2Application>();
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

    // Logs the view's events of these codes into events by their four-character names, "?" added when the sender
    // was not the view itself, then a blank and what note answers at that moment (when there is a note).
    void logEvents(const std::shared_ptr<VL2View>& view, const std::vector<int64_t>& codes,
                   std::function<std::string()> note = {}) {
        std::weak_ptr<VL2View> weakView = view;
        for (int64_t code : codes) {
            view->addTarget(
                view,
                [this, weakView, code, note](const std::shared_ptr<VL2Object>& sender) {
                    const bool fromView = sender && sender == std::dynamic_pointer_cast<VL2Object>(weakView.lock());
                    events.push_back(platform::fourCharCodeText(code) + (fromView ? "" : "?") +
                                     (note ? " " + note() : ""));
                },
                code);
        }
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
};

}  // namespace controlstest
