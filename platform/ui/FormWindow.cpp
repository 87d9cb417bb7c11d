/*
 * Keeps a form window's controls and their values, and leaves showing them to a backend through
 * virtual hooks. A control's setter stores the value, tells the window through valueSet, then runs
 * its changed handler. The window numbers controls as it adds them, finds the default and cancel
 * buttons by role, and runs once: runModal sets the flags and runs the opening handler, then
 * runNative until close calls endRun.
 */
#include "platform/ui/FormWindow.h"

#include "platform/Exceptions.h"

namespace platform {

// ---- FormControl ----

FormControl::FormControl(FormWindow& window, Kind kind, std::string caption, const PixelRect& frame, Role role,
                         size_t index)
    : window_(window), kind_(kind), caption_(std::move(caption)), frame_(frame), role_(role), index_(index) {}

// The control is numbered from 1 in the message, so index 0 reads as number 1.
void FormControl::requireKind(bool matches, const char* what) const {
    if (!matches) {
        throw RuntimeException("The form control \"" + caption_ + "\" (number " + std::to_string(index_ + 1) +
                               " of \"" + window_.title() + "\") is not " + what + ".");
    }
}

const std::string& FormControl::text() const {
    requireKind(kind_ == Kind::TextField || kind_ == Kind::ComboBox, "a text field or combo box");
    return text_;
}

void FormControl::setText(const std::string& text) {
    requireKind(kind_ == Kind::TextField || kind_ == Kind::ComboBox, "a text field or combo box");
    // An equal value returns early, so neither the backend nor the changed handler hears of it.
    if (text == text_) return;
    text_ = text;
    // The backend is told before the handler runs, so the handler sees the new value already
    // shown.
    window_.valueSet(*this);
    if (changed_) changed_();
}

bool FormControl::isChecked() const {
    requireKind(kind_ == Kind::CheckBox, "a check box");
    return checked_;
}

void FormControl::setChecked(bool checked) {
    requireKind(kind_ == Kind::CheckBox, "a check box");
    if (checked == checked_) return;
    checked_ = checked;
    window_.valueSet(*this);
    if (changed_) changed_();
}

const std::vector<std::string>& FormControl::items() const {
    requireKind(kind_ == Kind::ComboBox, "a combo box");
    return items_;
}

// Appending notifies the backend but runs no changed handler, and an empty list notifies no one.
void FormControl::appendItems(const std::vector<std::string>& items) {
    requireKind(kind_ == Kind::ComboBox, "a combo box");
    if (items.empty()) return;
    items_.insert(items_.end(), items.begin(), items.end());
    window_.valueSet(*this);
}

void FormControl::press() {
    requireKind(kind_ == Kind::PushButton, "a push button");
    if (pressed_) pressed_();
}

// ---- FormWindow ----

FormWindow::FormWindow(const FormWindowOptions& options) : options_(options) {}

FormControl& FormWindow::addCheckBox(const std::string& caption, const PixelRect& frame) {
    return add(FormControl::Kind::CheckBox, caption, frame, FormControl::Role::Plain);
}

FormControl& FormWindow::addTextField(const PixelRect& frame) {
    return add(FormControl::Kind::TextField, "", frame, FormControl::Role::Plain);
}

FormControl& FormWindow::addComboBox(const PixelRect& frame) {
    return add(FormControl::Kind::ComboBox, "", frame, FormControl::Role::Plain);
}

// A second default or cancel button throws whether or not the window has run. Plain buttons are
// not limited.
FormControl& FormWindow::addPushButton(const std::string& caption, const PixelRect& frame, FormControl::Role role) {
    if (role != FormControl::Role::Plain && withRole(role)) {
        throw RuntimeException("The form window \"" + title() + "\" already has a " +
                               (role == FormControl::Role::Default ? "default" : "cancel") + " button.");
    }
    return add(FormControl::Kind::PushButton, caption, frame, role);
}

// The index is the count before adding, so controls number 0, 1, 2 in the order added. The backend
// learns of each control as soon as it exists.
FormControl& FormWindow::add(FormControl::Kind kind, const std::string& caption, const PixelRect& frame,
                             FormControl::Role role) {
    if (ran_) throw RuntimeException("Controls cannot be added to the form window \"" + title() + "\" once it ran.");
    controls_.push_back(
        std::unique_ptr<FormControl>(new FormControl(*this, kind, caption, frame, role, controls_.size())));
    controlAdded(*controls_.back());
    return *controls_.back();
}

// Takes the first push button with the role, and returns null when there is none.
FormControl* FormWindow::withRole(FormControl::Role role) const {
    for (const auto& control : controls_) {
        if (control->kind() == FormControl::Kind::PushButton && control->role() == role) return control.get();
    }
    return nullptr;
}

FormControl* FormWindow::defaultButton() const { return withRole(FormControl::Role::Default); }

FormControl* FormWindow::cancelButton() const { return withRole(FormControl::Role::Cancel); }

// keep holds a reference so the window survives a handler dropping the last other one. ran_ is set
// before any handler, so a nested runModal throws. If the opening handler calls close, running_ is
// already false and the native run is skipped. An exception clears running_ and passes on.
void FormWindow::runModal() {
    if (ran_) throw RuntimeException("The form window \"" + title() + "\" has already run.");
    auto keep = shared_from_this();
    ran_ = true;
    running_ = true;
    try {
        if (opening_) opening_();
        if (running_) runNative();
    } catch (...) {
        running_ = false;
        throw;
    }
    running_ = false;
}

// running_ is cleared before endRun, so a second close during the same run does nothing.
void FormWindow::close() {
    if (!running_) return;
    running_ = false;
    endRun();
}

// Reports whether a default button exists, whether or not its pressed handler is set.
bool FormWindow::pressDefault() {
    FormControl* button = defaultButton();
    if (button) button->press();
    return button != nullptr;
}

bool FormWindow::pressCancel() {
    FormControl* button = cancelButton();
    if (button) button->press();
    return button != nullptr;
}

}  // namespace platform
