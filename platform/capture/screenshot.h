// Screenshots and recordings the player asks for (PrintScreen, Ctrl+F5 and Ctrl+Alt+F5 in the
// window): where they go, what they are named and the one line that says where they went.
#pragma once

#include "platform/private.h"

#include <string>

#include "platform/host.h"

namespace plat {

// The folder screenshots go to, as an absolute path: `chosen` (--screenshot-dir) when given;
// else the pictures folder `xdg-user-dir PICTURES` names, when it names an existing one other
// than the home folder; else ~/Pictures, whether it exists or not. Never the current folder:
// empty when none of these can be had (HOME is not set). On Windows: the Pictures folder
// Windows names for the user, else %USERPROFILE%\Pictures.
std::string ScreenshotFolder(const std::string& chosen);

// The folder ScreenshotFolder(chosen) names, made when it does not exist (~/Pictures with mode
// 0755, and the folders above it that are missing); empty when it cannot be had, with the plain
// line to show in `why` ("cannot WHAT: HOME is not set, ...", "cannot WHAT in FOLDER: reason").
std::string CaptureFolder(const std::string& chosen, const std::string& what, std::string& why);

// A name in `folder` that no file has yet: rotavex-YYYYMMDD-HHMMSS and `extension` (".png"),
// with -2, -3, ... before the extension when that name is taken.
std::string NewCaptureName(const std::string& folder, const char* extension);

// Writes `screen` as rotavex-YYYYMMDD-HHMMSS.png (with -2, -3, ... when that name is taken)
// into ScreenshotFolder(chosen), creating that folder when it does not exist (~/Pictures with
// mode 0755, and the folders above it that are missing). Returns the plain line (PlainLine) to
// show the player: "screen saved as /abs/path.png", or why it could not be (HOME not set, the
// folder not made, the file not written).
std::string SaveScreenshot(const ShownScreen& screen, const std::string& chosen);

}  // namespace plat
