// The game's icon for its window (the menu entry's icon at 64 pixels), built into the program.
#pragma once

#include <string>

namespace ls {

/// The PNG file's bytes.
std::string windowIconPng();

/// The window class the desktop ties the window to its menu entry by: the menu entry's
/// StartupWMClass and, on Wayland, its file name.
constexpr const char* kWindowClass = "org.lanesplitter.LaneSplitter";

}  // namespace ls
