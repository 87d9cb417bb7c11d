// Covers: platform/ui/FormWindow.cpp, platform/headless/HeadlessFormWindow.cpp.

#include "platform/ui/FormWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/headless/Headless.h"

using namespace platform;

namespace {

// A small form: a check box that the field's edits tick, a combo box, and OK (default) and Cancel (cancel) buttons
// that record which one closed the window. Every change handler call is logged.
class FormWindowTest : public testing::Test {
protected:
    // Builds the form and wires its handlers; every handler appends to log, and the field's
    // handler also ticks the box once ready is set.
    FormWindowTest() {
        form = app.createFormWindow({.title = "Batch Change", .width = 406, .height = 295});
        box = &form->addCheckBox("Memo:", {20, 206, 125, 20});
        field = &form->addTextField({157, 205, 229, 22});
        combo = &form->addComboBox({157, 77, 229, 20});
        ok = &form->addPushButton("OK", {306, 255, 80, 20}, FormControl::Role::Default);
        cancel = &form->addPushButton("Cancel", {214, 255, 80, 20}, FormControl::Role::Cancel);
        box->setChangedHandler([this] { log.push_back("box " + std::string(box->isChecked() ? "on" : "off")); });
        field->setChangedHandler([this] {
            log.push_back("field " + field->text());
            if (ready) box->setChecked(true);
        });
        combo->setChangedHandler([this] { log.push_back("combo " + combo->text()); });
        ok->setPressedHandler([this] {
            log.push_back("ok");
            // Only closing ends runModal.
            form->close();
        });
        cancel->setPressedHandler([this] {
            log.push_back("cancel");
            form->close();
        });
    }

    HeadlessApplication app;
    std::shared_ptr<FormWindow> form;
    FormControl* box;
    FormControl* field;
    FormControl* combo;
    FormControl* ok;
    FormControl* cancel;
    // Holds the field's handler back from ticking the box while the form is being filled before
    // the run.
    bool ready = false;
    std::vector<std::string> log;
};

// Expected log: the first setText logs once, the identical second one and appendItems log nothing;
// inside the run, "dinner" logs the field and its handler's tick logs "box on", then the combo,
// the untick and OK.
TEST_F(FormWindowTest, ChangeHandlersRunOncePerChangeByProgramOrUser) {
    field->setText("lunch");             // the program fills the field before the run: its handler runs, as GTK's does
    field->setText("lunch");             // no change, no call
    combo->appendItems({"ATM", "POS"});  // the list is no value
    ready = true;
    app.whileFormOpen = [&](FormWindow& shown) {
        EXPECT_TRUE(shown.isRunning());
        field->setText("dinner");
        combo->setText(combo->items()[1]);  // chosen from the list
        box->setChecked(false);             // the user unticks after editing
        shown.pressDefault();               // Return
    };
    // runModal calls app.whileFormOpen while the form is running and returns after the form is
    // closed.
    form->runModal();
    EXPECT_FALSE(form->isRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"field lunch", "field dinner", "box on", "combo POS", "box off", "ok"}));
    EXPECT_EQ(field->text(), "dinner");
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(combo->items(), (std::vector<std::string>{"ATM", "POS"}));
    EXPECT_EQ(app.formWindowsShown, 1);
}

TEST_F(FormWindowTest, EscapeAndAnUnscriptedRunPressTheCancelButton) {
    // pressCancel returns whether the form has a cancel button to press; here it does, and its
    // handler closes the form.
    app.whileFormOpen = [](FormWindow& shown) { EXPECT_TRUE(shown.pressCancel()); };
    form->runModal();
    EXPECT_EQ(log, (std::vector<std::string>{"cancel"}));

    auto unscripted = app.createFormWindow({.title = "Other"});
    bool cancelled = false;
    unscripted->addPushButton("Cancel", {0, 0, 80, 20}, FormControl::Role::Cancel).setPressedHandler([&] {
        cancelled = true;
        unscripted->close();
    });
    app.whileFormOpen = nullptr;
    // With no hook set, the run presses the cancel button by itself.
    unscripted->runModal();
    EXPECT_TRUE(cancelled);
}

TEST_F(FormWindowTest, TheOpeningHandlerRunsBeforeTheWindowShows) {
    // The handler sees isRunning already true, and the log shows it runs before the whileFormOpen
    // hook.
    form->setOpeningHandler([this] { log.push_back(form->isRunning() ? "opening" : "opening, not running"); });
    app.whileFormOpen = [this](FormWindow& shown) {
        log.push_back("shown");
        shown.pressDefault();
    };
    form->runModal();
    EXPECT_EQ(log, (std::vector<std::string>{"opening", "shown", "ok"}));
}

TEST(FormWindow, MisuseIsRefusedWithAMessage) {
    HeadlessApplication app;
    auto form = app.createFormWindow({.title = "Batch Change"});
    FormControl& box = form->addCheckBox("Date:", {20, 14, 125, 20});
    FormControl& button = form->addPushButton("OK", {306, 255, 80, 20}, FormControl::Role::Default);
    struct Case {
        const char* name;
        std::function<void()> misuse;
        const char* message;
    };
    const Case cases[] = {
        {"text of a check box", [&] { box.setText("x"); }, "is not a text field or combo box"},
        {"items of a check box", [&] { box.appendItems({"x"}); }, "is not a combo box"},
        {"press of a check box", [&] { box.press(); }, "is not a push button"},
        {"check of a button", [&] { button.setChecked(true); }, "is not a check box"},
        {"second default button",
         [&] {
             form->addPushButton("Again", {0, 0, 80, 20}, FormControl::Role::Default);
         },
         "already has a default button"},
    };
    // Each misuse must throw a RuntimeException whose message contains the expected text;
    // ADD_FAILURE marks one that throws nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.misuse();
            ADD_FAILURE() << "no exception";
        } catch (const RuntimeException& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST(FormWindow, AWindowNobodyCanCloseFailsItsRunAndRunsOnce) {
    HeadlessApplication app;
    auto form = app.createFormWindow({.title = "Stuck"});
    // The button has no handler, so nothing ever closes the form.
    form->addPushButton("OK", {0, 0, 80, 20}, FormControl::Role::Default);  // pressing it does not close
    // The run throws rather than hang, and leaves the form not running; a second run throws too,
    // and so does adding a control afterwards.
    EXPECT_THROW(form->runModal(), RuntimeException);
    EXPECT_FALSE(form->isRunning());
    EXPECT_THROW(form->runModal(), RuntimeException);
    EXPECT_THROW(form->addTextField({0, 0, 10, 10}), RuntimeException);
}

}  // namespace
