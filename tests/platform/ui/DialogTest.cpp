// Covers: platform/headless/Headless.cpp (the scripted dialogs of HeadlessDialogs, and what runs while a dialog or
// menu is open), platform/ui/PlatformDialogs.h.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/headless/Headless.h"
#include "platform/ui/Menus.h"

using namespace platform;

namespace {

// The crash dialog's shape: the action button is the default, the cancel button shown as "Quit".
MessageDialogOptions crashDialog() {
    // Only the action and cancel buttons are visible; the alternate button stays at its default
    // and is hidden.
    MessageDialogOptions options;
    options.icon = DialogIcon::Stop;
    options.message = "An Example error occurred that was not properly handled.";
    options.explanation = "A crash log has been created.";
    options.action = {.caption = "Contact Support", .visible = true, .isDefault = true, .isCancel = false};
    options.cancel = {.caption = "Quit", .visible = true, .isDefault = false, .isCancel = true};
    return options;
}

TEST(DialogScripts, MessageDialogsAnswerInOrderAndAreRecorded) {
    HeadlessApplication app;
    HeadlessDialogs& dialogs = app.headlessDialogs();
    // Answers are queued and taken in the order they were added, one for each dialog shown.
    dialogs.answerMessageDialog(DialogResult::Action);
    dialogs.answerMessageDialog(DialogResult::Cancel);
    PlatformDialogs& shown = app.dialogs();
    EXPECT_EQ(shown.showMessageDialog(crashDialog()), DialogResult::Action);
    EXPECT_EQ(shown.showMessageDialog(crashDialog()), DialogResult::Cancel);
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    // Every dialog shown is recorded with the options it was given.
    ASSERT_EQ(dialogs.shown().size(), 2u);
    const auto& record = dialogs.shown()[0];
    EXPECT_EQ(record.kind, HeadlessDialogs::Kind::MessageDialog);
    EXPECT_EQ(record.message.icon, DialogIcon::Stop);
    EXPECT_EQ(record.message.action.caption, "Contact Support");
    EXPECT_EQ(record.message.cancel.caption, "Quit");
    EXPECT_FALSE(record.message.alternate.visible);
}

TEST(DialogScripts, UnscriptedDialogsTakeTheirCancelWay) {
    HeadlessApplication app;
    PlatformDialogs& dialogs = app.dialogs();
    // With no answer queued, a dialog that shows a cancel button answers Cancel, one without it
    // answers None, and the file and colour dialogs answer nullopt.
    EXPECT_EQ(dialogs.showMessageDialog(crashDialog()), DialogResult::Cancel);
    MessageDialogOptions okOnly;
    okOnly.message = "Done.";
    EXPECT_EQ(dialogs.showMessageDialog(okOnly), DialogResult::None);
    EXPECT_EQ(dialogs.chooseFileToOpen({}), std::nullopt);
    EXPECT_EQ(dialogs.chooseFileToSave({"Export", "Checking.txt", ""}), std::nullopt);
    EXPECT_EQ(dialogs.chooseColor(Color(0x00336699), "Pick"), std::nullopt);
    dialogs.showMessageBox("Nothing to print.");
    dialogs.showMessageBox("Couldn't create file.");
    EXPECT_EQ(app.headlessDialogs().messageBoxTexts(), (std::vector<std::string>{"Nothing to print.",
                                                                                  "Couldn't create file."}));
    // Two message dialogs, one open, one save, one colour and two message boxes make 7: message
    // boxes are recorded too.
    EXPECT_EQ(app.headlessDialogs().shown().size(), 7u);
}

// A script that presses a button the dialog does not show is a mistake in the test, not an answer.
TEST(DialogScripts, AnswerNamingAHiddenButtonFails) {
    HeadlessApplication app;
    app.headlessDialogs().answerMessageDialog(DialogResult::Alternate);
    // The alternate button is hidden, so that answer throws instead of being returned.
    EXPECT_THROW(app.dialogs().showMessageDialog(crashDialog()), RuntimeException);
}

TEST(DialogScripts, FileAndColourDialogsAnswerFromTheirOwnQueues) {
    HeadlessApplication app;
    HeadlessDialogs& dialogs = app.headlessDialogs();
    // Save, open and colour answers each go into a queue of their own, so the open dialog shown
    // first still gets the open answer although save answers were queued before it.
    dialogs.answerSaveFile(std::string("/tmp/out/Checking.txt"));
    dialogs.answerSaveFile(std::nullopt);
    dialogs.answerOpenFile(std::string("/tmp/in/data.qif"));
    dialogs.answerColor(Color(0x80112233));
    EXPECT_EQ(app.dialogs().chooseFileToOpen({}), "/tmp/in/data.qif");
    EXPECT_EQ(app.dialogs().chooseFileToSave({"", "Checking.txt", ""}), "/tmp/out/Checking.txt");
    EXPECT_EQ(app.dialogs().chooseFileToSave({"", "Report Summary.txt", ""}), std::nullopt);
    // The picker has no transparency: the answer is opaque whatever the script says.
    EXPECT_EQ(app.dialogs().chooseColor(Color(0x00FFFFFF), ""), Color(0x00112233));
    // shown holds the open dialog at 0, the two save dialogs at 1 and 2 and the colour dialog at
    // 3.
    EXPECT_EQ(dialogs.shown()[1].file.suggestedName, "Checking.txt");
    EXPECT_EQ(dialogs.shown()[3].initialColor, Color(0x00FFFFFF));
}

TEST(DialogScripts, WhatRunsWhileADialogOrMenuIsOpenRunsBeforeItAnswers) {
    HeadlessApplication app;
    auto window = app.createHeadlessWindow();
    std::vector<std::string> log;
    // Each hook runs inside the show call, before the answer comes back, so the log lines from the
    // hooks come before those written after the calls return.
    app.headlessDialogs().whileOpen = [&] { log.push_back("colour open"); };
    app.headlessPopupMenus().whileOpen = [&] { log.push_back("menu open"); };
    app.headlessDialogs().answerColor(Color(0x112233));
    app.headlessPopupMenus().chooseNext("One");
    auto menu = MenuItem::create("");
    menu->append(MenuItem::create("One"));
    app.dialogs().chooseColor(Color(), "");
    log.push_back("colour answered");
    app.popupMenus().popUpInWindow(menu, *window, 0, 0);
    log.push_back("menu answered");
    EXPECT_EQ(log, (std::vector<std::string>{"colour open", "colour answered", "menu open", "menu answered"}));
}

}  // namespace
