/*
 * Shared helpers for the window and menu tests. RecordingSink turns every window event into one
 * short log line and answers with flags the test sets, and optional hooks let a test act inside a
 * press, a context-menu build or a paint. HeadlessFixture creates the application, one 400×300
 * window shown and active, and a RecordingSink on it, then clears the log so tests see only their
 * own events. take() drains the log between checks, and TearDown fails the test if exceptions were
 * collected.
 */
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/MainLoop.h"
#include "platform/headless/Headless.h"
#include "tests/support/UnhandledExceptions.h"

namespace uitest {

// A view host stand-in: logs every event it hears, as "down 10,20", "key 13", "wheel 0,48", ...
class RecordingSink : public platform::WindowEventSink {
public:
    std::vector<std::string> log;
    // takePresses decides whether a press goes on to get drags and a release, and takeKeys whether
    // a key counts as handled.
    bool takePresses = true;
    bool takeKeys = true;
    // refuseClose is the answer to every close query, and paintIsOpaque is what the sink reports
    // before each paint.
    bool refuseClose = false;
    bool paintIsOpaque = false;
    std::function<void(int, int)> onMouseDown;
    // When unset, building a contextual menu reports false.
    std::function<bool(platform::MenuItem&, int, int)> buildContextualMenu;
    std::function<void(platform::Graphics&, const std::vector<platform::PixelRect>&)> onPaint;

    void Event_Opening() override { log.push_back("opening"); }
    void Event_Paint(platform::Graphics& g, const std::vector<platform::PixelRect>& dirty) override {
        log.push_back("paint " + std::to_string(dirty.size()));
        if (onPaint) onPaint(g, dirty);
    }
    bool Event_PaintIsOpaque() override { return paintIsOpaque; }
    void Event_Activated() override { log.push_back("activated"); }
    void Event_Deactivated() override { log.push_back("deactivated"); }
    bool Event_CancelClosing(bool quitting) override {
        log.push_back(std::string("cancel-closing ") + (quitting ? "quitting" : "window"));
        return refuseClose;
    }
    void Event_Closing() override { log.push_back("closing"); }
    bool Event_MouseDown(int x, int y) override {
        log.push_back("down " + point(x, y));
        if (onMouseDown) onMouseDown(x, y);
        return takePresses;
    }
    void Event_MouseDrag(int x, int y) override { log.push_back("drag " + point(x, y)); }
    void Event_MouseUp(int x, int y) override { log.push_back("up " + point(x, y)); }
    void Event_MouseMove(int x, int y) override { log.push_back("move " + point(x, y)); }
    void Event_MouseEnter() override { log.push_back("enter"); }
    void Event_MouseExit() override { log.push_back("exit"); }
    // Only the wheel deltas are logged, not the pointer position.
    bool Event_MouseWheel(int x, int y, int dx, int dy) override {
        log.push_back("wheel " + point(dx, dy));
        return true;
    }
    // A single ASCII byte is logged as its decimal code ("key 13" for Return); anything else is
    // logged as its raw text.
    bool Event_KeyDown(const std::string& key) override {
        log.push_back("key " + (key.size() == 1 && static_cast<unsigned char>(key[0]) < 0x80
                                    ? std::to_string(static_cast<int>(key[0]))
                                    : key));
        return takeKeys;
    }
    bool Event_ConstructContextualMenu(platform::MenuItem& base, int x, int y) override {
        log.push_back("construct-menu " + point(x, y));
        return buildContextualMenu && buildContextualMenu(base, x, y);
    }
    bool Event_ContextualMenuItemSelected(platform::MenuItem& item) override {
        // Returns false, reporting the contextual choice as not handled here.
        log.push_back("contextual-choice " + item.text());
        return false;
    }
    void Event_MenuBarSelected() override { log.push_back("menubar-selected"); }
    void Event_Resizing() override { log.push_back("resizing"); }
    void Event_Resized() override { log.push_back("resized"); }
    void Event_Moved() override { log.push_back("moved"); }
    void Event_ScaleFactorChanged() override { log.push_back("scale-changed"); }

    // The log since the last call.
    std::vector<std::string> take() {
        std::vector<std::string> taken;
        // Swapping leaves the log empty for the next call.
        taken.swap(log);
        return taken;
    }

private:
    static std::string point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
};

// A headless application on virtual time with one shown window whose events a RecordingSink logs.
// Exceptions that reach the main loop's handler are collected instead of ending the test program.
class HeadlessFixture : public testing::Test {
protected:
    void SetUp() override {
        // Installed before the application exists so that exceptions raised during set-up are
        // collected too.
        testsupport::collectUnhandledExceptions(failures);
        app = std::make_unique<platform::HeadlessApplication>();
        platform::WindowOptions options;
        options.title = "Test";
        options.width = 400;
        options.height = 300;
        window = app->createHeadlessWindow(options);
        sink = std::make_shared<RecordingSink>();
        window->setEventSink(sink);
        window->show();
        window->activate();
        // Drops the opening and activation events that set-up caused.
        sink->log.clear();
    }

    void TearDown() override {
        // The window is released while its application still exists, and the main loop's handler
        // is cleared before the fixture and its failures vector go away.
        window.reset();
        app.reset();
        platform::MainLoop::setUnhandledExceptionHandler(nullptr);
        // The streamed message is evaluated only when the expectation fails, so front() is read
        // only when failures is non-empty.
        EXPECT_TRUE(failures.empty()) << failures.front();
    }

    std::unique_ptr<platform::HeadlessApplication> app;
    std::shared_ptr<platform::HeadlessWindow> window;
    std::shared_ptr<RecordingSink> sink;
    std::vector<std::string> failures;
};

using Log = std::vector<std::string>;

}  // namespace uitest
