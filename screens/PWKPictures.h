#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/canvas/Picture.h"

// The program's seven pictures: the "Showing:" bar's navigation marks, the register's toolbar icons and the
// application icon of the about box. They are our own PNG files (screens/pictures), compiled into the program.
//
// Rules: each accessor loads its picture on its first call and keeps it for the rest of the run, so every caller
// gets the same picture object; a picture that cannot be loaded answers null and is tried again on the next call.
// The resource names are those the screens know ("prevNavPic.png", "ToolbarDepositPicture", ...); a name with or
// without ".png" finds the embedded file of that stem. Main thread only.
//
// The application object itself is reached through the domain's App() (settings, folders) and the theme through
// Vorlen2Theme::CurrentTheme(); nothing here links the shell.

std::shared_ptr<platform::Picture> prevNavPic();
std::shared_ptr<platform::Picture> currentNavPic();
std::shared_ptr<platform::Picture> nextNavPic();
std::shared_ptr<platform::Picture> ToolbarDepositPicture();
std::shared_ptr<platform::Picture> ToolbarWithdrawalPicture();
std::shared_ptr<platform::Picture> ToolbarTransferPicture();
std::shared_ptr<platform::Picture> AppIconPicture();

namespace PWKPictures {

// Opens a picture resource by name: null when there is none or it does not decode.
using ResourceOpener = std::function<std::shared_ptr<platform::Picture>(const std::string& name)>;

// The embedded PNG of that name, decoded anew on every call; null for an unknown name.
std::shared_ptr<platform::Picture> openResource(const std::string& name);

// For tests: replaces the opener the accessors use (null restores openResource) and forgets every kept picture.
void setResourceOpenerForTesting(ResourceOpener opener);

}  // namespace PWKPictures
