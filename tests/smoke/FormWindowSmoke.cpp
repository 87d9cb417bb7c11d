// A small program on the GTK backend for the form-window smoke test: a form window "Batch Change" of 406 x 295
// with a check box, a text field, a combo box, and Cancel and OK buttons, run modally. It reports on standard
// output, one line each; form_window_smoke.sh drives it with xdotool.
//
//   changed TEXT        the text field's change handler ran (also for the program's own set before the run)
//   opening             the window is about to show
//   pressed NAME        OK (Return) or Cancel (Escape) was pressed
//   message, message closed   OK with "bad" in the field shows a message box over the window, which stays open
//   memo TEXT, ticked N what the field and the check box held when the window closed
//   combo TEXT          the combo box's text, set by the program
//
// The program ends with status 0 once the window has closed.
#include <memory>
#include <string>

#include "platform/ui/FormWindow.h"
#include "platform/ui/PlatformDialogs.h"
#include "tests/smoke/SmokeProgram.h"

using namespace platform;
using smoke::say;

int main(int argc, char** argv) {
    auto application = smoke::startDesktop(&argc, &argv, "smoke_form_window");
    if (!application) return 1;

    auto form = application->createFormWindow({.title = "Batch Change", .width = 406, .height = 295});
    bool ready = false;
    FormControl& box = form->addCheckBox("Memo:", {20, 206, 125, 20});
    FormControl& field = form->addTextField({157, 205, 229, 22});
    FormControl& combo = form->addComboBox({157, 45, 90, 20});
    FormControl& ok = form->addPushButton("OK", {306, 255, 80, 20}, FormControl::Role::Default);
    FormControl& cancel = form->addPushButton("Cancel", {214, 255, 80, 20}, FormControl::Role::Cancel);
    field.setChangedHandler([&] {
        say("changed " + field.text());
        if (ready) box.setChecked(true);
    });
    ok.setPressedHandler([&] {
        say("pressed OK");
        if (field.text() == "bad") {
            say("message");
            application->dialogs().showMessageBox("Invalid Date.");
            say("message closed");
            return;
        }
        form->close();
    });
    cancel.setPressedHandler([&] {
        say("pressed Cancel");
        form->close();
    });
    form->setOpeningHandler([] { say("opening"); });

    combo.appendItems({"ATM", "POS"});
    combo.setText("POS");
    field.setText("start");
    ready = true;
    form->runModal();
    say("memo " + field.text());
    say(std::string("ticked ") + (box.isChecked() ? "1" : "0"));
    say("combo " + combo.text());
    form.reset();
    return 0;
}
