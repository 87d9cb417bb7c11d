#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/canvas/Color.h"

namespace platform {

class PlatformWindow;

// The icon of a message dialog, with the codes the program uses (2 is the stop icon).
enum class DialogIcon : int { None = -1, Note = 0, Caution = 1, Stop = 2, Question = 3 };

// One button of a message dialog. The default button answers Return, the cancel button Escape.
struct DialogButton {
    std::string caption;
    bool visible = true;
    bool isDefault = false;
    bool isCancel = false;
};

struct MessageDialogOptions {
    DialogIcon icon = DialogIcon::Note;
    std::string title;
    std::string message;
    std::string explanation;
    DialogButton action{.caption = "OK", .visible = true, .isDefault = true, .isCancel = false};
    DialogButton cancel{.caption = "Cancel", .visible = false, .isDefault = false, .isCancel = true};
    DialogButton alternate{.caption = "Don't Save", .visible = false, .isDefault = false, .isCancel = false};
};

// The button that closed a message dialog; None when it was closed without one (Escape with no cancel
// button shown).
enum class DialogResult { Action, Cancel, Alternate, None };

struct FileDialogOptions {
    std::string title;
    // The name the save dialog proposes.
    std::string suggestedName;
    // The folder the dialog starts in; empty for the desktop's choice.
    std::string initialFolder;
};

// Modal dialogs. Each call returns when the user has answered; the main loop runs meanwhile (timers, deferred
// calls and workers go on). parent null: the front window, if any.
class PlatformDialogs {
public:
    virtual ~PlatformDialogs() = default;

    // A message with an OK button.
    virtual void showMessageBox(std::string_view message, PlatformWindow* parent = nullptr) = 0;
    virtual DialogResult showMessageDialog(const MessageDialogOptions& options, PlatformWindow* parent = nullptr) = 0;
    // The chosen file's absolute path, or nothing when cancelled.
    virtual std::optional<std::string> chooseFileToOpen(const FileDialogOptions& options,
                                                        PlatformWindow* parent = nullptr) = 0;
    // The save dialog asks before replacing an existing file.
    virtual std::optional<std::string> chooseFileToSave(const FileDialogOptions& options,
                                                        PlatformWindow* parent = nullptr) = 0;
    // The colour picker; the answer is opaque. Nothing when cancelled.
    virtual std::optional<Color> chooseColor(Color initial, std::string_view prompt,
                                             PlatformWindow* parent = nullptr) = 0;
};

}  // namespace platform
