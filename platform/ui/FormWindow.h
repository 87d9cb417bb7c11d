#pragma once

// The form window: a small native dialog built from the desktop's own controls (check boxes, text fields, combo
// boxes with an entry, push buttons), each placed at a fixed point of the content area, shown application-modal.
//
// Rules:
// - controls are added before the window runs, in tab order; a push button may be the default button (Return
//   presses it) or the cancel button (Escape presses it), at most one of each;
// - the window keeps each control's value (text, check state, list items); the backend shows it and hands the
//   user's edits back, so text() and isChecked() always answer what the user sees;
// - a control's changed handler runs after every change of its value, by the user or by the program (as the
//   desktop's own "changed" signals do); setting the value it already has changes nothing and runs nothing;
// - runModal shows the window, blocks the rest of the application and returns once close() was called (from a
//   handler); the main loop runs meanwhile. The window has no close button, is not resizable and is run once;
// - a pressed handler runs for a button's click and for Return or Escape.
// Failures: a value call on a control of the wrong kind, adding controls or a second default or cancel button
// once running, and a second run raise RuntimeException. Handlers' exceptions reach the caller of the call that
// ran them (on the desktop, the unhandled-exception handler).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/ui/UiTypes.h"

namespace platform {

class FormWindow;

struct FormWindowOptions {
    std::string title;
    // The content area's size; the window cannot be resized.
    int width = 400;
    int height = 300;
};

// One control of a form window, made and owned by it.
class FormControl {
public:
    enum class Kind { CheckBox, TextField, ComboBox, PushButton };
    // A push button's part in the keyboard: Return presses the default button, Escape the cancel button.
    enum class Role { Plain, Default, Cancel };

    FormControl(const FormControl&) = delete;
    FormControl& operator=(const FormControl&) = delete;

    Kind kind() const { return kind_; }
    // A check box's or push button's caption.
    const std::string& caption() const { return caption_; }
    // Position and size in the content area.
    const PixelRect& frame() const { return frame_; }
    Role role() const { return role_; }
    // Its place in the window's controls (the tab order).
    size_t index() const { return index_; }

    // Text fields and combo boxes: the text of the field.
    const std::string& text() const;
    void setText(const std::string& text);
    // Check boxes.
    bool isChecked() const;
    void setChecked(bool checked);
    // Combo boxes: the texts of the drop-down list; choosing one puts it into the field.
    const std::vector<std::string>& items() const;
    void appendItems(const std::vector<std::string>& items);
    // Push buttons: runs the pressed handler, as a click does.
    void press();

    void setChangedHandler(std::function<void()> handler) { changed_ = std::move(handler); }
    void setPressedHandler(std::function<void()> handler) { pressed_ = std::move(handler); }

private:
    // Made only by its window, which numbers and owns its controls.
    friend class FormWindow;
    FormControl(FormWindow& window, Kind kind, std::string caption, const PixelRect& frame, Role role, size_t index);
    void requireKind(bool matches, const char* what) const;

    FormWindow& window_;
    Kind kind_;
    std::string caption_;
    PixelRect frame_;
    Role role_;
    size_t index_;
    std::string text_;
    bool checked_ = false;
    std::vector<std::string> items_;
    std::function<void()> changed_;
    std::function<void()> pressed_;
};

// Made by PlatformApplication::createFormWindow; hidden until runModal.
class FormWindow : public Object {
public:
    explicit FormWindow(const FormWindowOptions& options);

    const std::string& title() const { return options_.title; }
    PixelSize contentSize() const { return {options_.width, options_.height}; }

    FormControl& addCheckBox(const std::string& caption, const PixelRect& frame);
    FormControl& addTextField(const PixelRect& frame);
    FormControl& addComboBox(const PixelRect& frame);
    FormControl& addPushButton(const std::string& caption, const PixelRect& frame,
                               FormControl::Role role = FormControl::Role::Plain);
    // In the order added, which is the tab order.
    const std::vector<std::unique_ptr<FormControl>>& controls() const { return controls_; }
    FormControl* defaultButton() const;
    FormControl* cancelButton() const;

    // Runs just before the window is first shown.
    void setOpeningHandler(std::function<void()> handler) { opening_ = std::move(handler); }

    // Shows the window application-modal and returns when close() has been called.
    void runModal();
    // Ends the run; the window hides. Does nothing unless it is running.
    void close();
    bool isRunning() const { return running_; }
    // Return and Escape: press the default or cancel button; false when there is none.
    bool pressDefault();
    bool pressCancel();

protected:
    // For backends: a control was added; its value was set (show it); run until endRun; end the run.
    virtual void controlAdded(FormControl& control) = 0;
    virtual void valueSet(FormControl& control) = 0;
    virtual void runNative() = 0;
    virtual void endRun() = 0;

private:
    // Its value setters tell the backend.
    friend class FormControl;
    FormControl& add(FormControl::Kind kind, const std::string& caption, const PixelRect& frame,
                     FormControl::Role role);
    FormControl* withRole(FormControl::Role role) const;

    FormWindowOptions options_;
    std::vector<std::unique_ptr<FormControl>> controls_;
    std::function<void()> opening_;
    bool running_ = false;
    bool ran_ = false;
};

}  // namespace platform
