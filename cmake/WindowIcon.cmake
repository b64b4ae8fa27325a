# The window's icon goes into the program itself (the 64-pixel PNG of dist/icons), so a window
# shows it wherever the program runs from, data folder or not. Written at configure time; a new
# icon configures again.
set(ls_icon_png ${CMAKE_SOURCE_DIR}/dist/icons/64/org.lanesplitter.LaneSplitter.png)
set(LS_WINDOW_ICON_CPP ${CMAKE_BINARY_DIR}/generated/WindowIcon.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ls_icon_png})
file(READ ${ls_icon_png} ls_icon_hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," ls_icon_bytes "${ls_icon_hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    "
  ls_icon_bytes "${ls_icon_bytes}")
file(GENERATE OUTPUT ${LS_WINDOW_ICON_CPP} CONTENT "// Written by cmake/WindowIcon.cmake from dist/icons/64.
#include \"WindowIcon.h\"

namespace ls {

namespace {
const unsigned char kPng[] = {
    ${ls_icon_bytes}
};
}  // namespace

std::string windowIconPng() { return std::string(reinterpret_cast<const char*>(kPng), sizeof kPng); }

}  // namespace ls
")
