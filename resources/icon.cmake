# vrn_icon: resources/icon.png as a byte array in the program (resources/icon.h).
set(icon_png ${CMAKE_CURRENT_SOURCE_DIR}/icon.png)
set(icon_cpp ${CMAKE_CURRENT_BINARY_DIR}/icon_png.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${icon_png})
file(READ ${icon_png} icon_hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," icon_bytes "${icon_hex}")
file(CONFIGURE OUTPUT ${icon_cpp} CONTENT [[
#include "resources/icon.h"

namespace {
const uint8_t ICON_PNG[] = {@icon_bytes@};
}  // namespace

IconFile ProgramIcon() { return {ICON_PNG, sizeof ICON_PNG}; }
]] @ONLY)
add_library(vrn_icon STATIC ${icon_cpp})
target_include_directories(vrn_icon PUBLIC ${PROJECT_SOURCE_DIR})
