#pragma once
// The program's icon (the window shows it): resources/icon.png, built into the program so that it
// needs no file beside it.

#include <cstddef>
#include <cstdint>

struct IconFile {
  const uint8_t* png;
  size_t size;
};

IconFile ProgramIcon();
