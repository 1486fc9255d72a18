#pragma once
// The setup dialog "DIALOG": control ids, texts and layout.

#include "platform/gtk/dialog_template.h"

enum SetupDialogId : int32_t {
  ID_START = 1019,  // "SCARE ME MAAAN!"
  ID_EXIT = 1020,
  ID_SOFTWARE = 1026,
  ID_HARDWARE = 1027,
  ID_DRIVER_LIST = 1028,
  ID_MODE_LIST = 1056,
  ID_FULLSCREEN = 1089,  // checked = not windowed
  ID_WINDOWED_NOTE = 1121,
  ID_FORCE_16BIT_TEXTURES = 1135,
  ID_SOUND = 1139,
};

constexpr const char* NO_D3D_INFO_TEXT = "no D3D info available";

extern const DialogTemplate setupDialogTemplate;
