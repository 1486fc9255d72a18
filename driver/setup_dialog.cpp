#include "driver/setup_dialog.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/settings.h"
#include "resources/setup_dialog_template.h"

namespace {
constexpr const char* WINDOWED_DEPTH_WARNING = "WARNING! D3D can render windowed but NOT in this bit depth!";

// The mode the mode list chooses: the hardware or the software one, by render mode.
DisplayMode& TargetMode(DisplayConfig& config) {
  return settings.renderMode == RENDER_HARDWARE ? config.hardwareMode : config.softwareMode;
}

void PointAtChosenDriver(DisplayConfigList& displays) {
  displays.currentConfig = &displays.displayConfigs[settings.driverIndex];
  displays.currentDevice = &displays.currentConfig->devices[displays.currentConfig->selectedDevice];
}

int32_t NumberAfter(const char* text) {
  return text ? static_cast<int32_t>(std::strtol(text, nullptr, 10)) : 0;
}

// Labels read "WIDTHxHEIGHTxDEPTH bpp in FullScreen".
DisplayMode ParseModeLabel(const std::string& label) {
  const char* firstX = std::strchr(label.c_str(), 'x');
  const char* secondX = firstX ? std::strchr(firstX + 1, 'x') : nullptr;
  return {NumberAfter(label.c_str()), NumberAfter(firstX ? firstX + 1 : nullptr),
          NumberAfter(secondX ? secondX + 1 : nullptr)};
}

// Reads the mode list's selection back into the target mode; without a selection the mode stays.
void TakeSelectedMode(DialogHost& dialog, DisplayConfig& config) {
  const int32_t selection = dialog.ListSelection(ID_MODE_LIST);
  if (selection >= 0) TargetMode(config) = ParseModeLabel(dialog.ListItemText(ID_MODE_LIST, selection));
}

void FillDriverList(DialogHost& dialog, const DisplayConfigList& displays) {
  dialog.ClearList(ID_DRIVER_LIST);
  for (int32_t index = 0; index < displays.driverCount; ++index)
    dialog.AddListItem(ID_DRIVER_LIST, displays.displayConfigs[index].description);
  dialog.SelectListItem(ID_DRIVER_LIST, settings.driverIndex);
}

// Lists the modes the chosen rasterizer can use and selects the one closest to the target mode: the same
// mode, else the last of the same depth, else the last of the same size, else the second entry.
void FillModeList(DialogHost& dialog, DisplayConfig& config, const DeviceEntry& device) {
  dialog.ClearList(ID_MODE_LIST);
  const DisplayMode target = TargetMode(config);
  int32_t exact = -1, sameDepth = -1, sameSize = -1, position = 0;
  for (int32_t index = 0; index < config.modeCount; ++index) {
    const DisplayModeEntry& mode = config.modes[index];
    if (settings.renderMode == RENDER_HARDWARE && !device.CanRender(mode.depth)) continue;
    dialog.AddListItem(ID_MODE_LIST, mode.label);
    const bool depthMatches = mode.depth == target.depth;
    const bool sizeMatches = mode.width == target.width && mode.height == target.height;
    if (depthMatches && sizeMatches) exact = position;
    if (depthMatches) sameDepth = position;
    if (sizeMatches) sameSize = position;
    ++position;
  }
  const int32_t selection = exact >= 0 ? exact : sameDepth >= 0 ? sameDepth : sameSize >= 0 ? sameSize : 1;
  dialog.SelectListItem(ID_MODE_LIST, selection);
  TakeSelectedMode(dialog, config);
}

void SetRenderMode(DialogHost& dialog, int32_t renderMode) {
  settings.renderMode = renderMode;
  dialog.CheckControl(ID_SOFTWARE, renderMode == RENDER_SOFTWARE);
  dialog.CheckControl(ID_HARDWARE, renderMode != RENDER_SOFTWARE);
}

void OnListSelectionChanged(DialogHost& dialog, DisplayConfigList& displays, int32_t id) {
  const int32_t selection = dialog.ListSelection(id);
  if (id == ID_DRIVER_LIST && selection >= 0 && selection < displays.driverCount) {
    settings.driverIndex = selection;
    PointAtChosenDriver(displays);
    RefreshDialog(dialog, displays);
  } else if (id == ID_MODE_LIST && selection >= 0) {
    TakeSelectedMode(dialog, *displays.currentConfig);
    RefreshDialog(dialog, displays);
  }
}
}  // namespace

void RefreshDialog(DialogHost& dialog, DisplayConfigList& displays) {
  PointAtChosenDriver(displays);
  DisplayConfig& config = *displays.currentConfig;
  const DeviceEntry& device = *displays.currentDevice;

  // Without 3D, or without a device to render with, only the software rasterizer is left; decided first so
  // that the mode list and the windowed choice below are those of the rasterizer that will run.
  const bool hardwarePossible = config.has3D && config.deviceCount > 0;
  if (!hardwarePossible && settings.renderMode != RENDER_SOFTWARE) SetRenderMode(dialog, RENDER_SOFTWARE);
  dialog.EnableControl(ID_HARDWARE, hardwarePossible);

  FillDriverList(dialog, displays);
  FillModeList(dialog, config, device);

  const bool windowedPossible = config.canRenderWindowed && (settings.renderMode == RENDER_SOFTWARE ||
                                                             device.CanRender(displays.desktopDepth));
  if (!windowedPossible) {
    const bool depthIsTheReason =
        config.canRenderWindowed && settings.renderMode == RENDER_HARDWARE && settings.windowed;
    dialog.SetControlText(ID_WINDOWED_NOTE, depthIsTheReason ? WINDOWED_DEPTH_WARNING : NO_D3D_INFO_TEXT);
    settings.windowed = false;
    dialog.CheckControl(ID_FULLSCREEN, true);
  }
  dialog.EnableControl(ID_FULLSCREEN, windowedPossible);
}

void SetupDialogProc(DialogHost& dialog, DisplayConfigList& displays, DialogMessage message,
                     uint32_t wParam) {
  if (message == DIALOG_INIT) {
    dialog.CheckControl(ID_SOUND, settings.soundEnabled);
    dialog.CheckControl(ID_FORCE_16BIT_TEXTURES, settings.force16BitTextures);
    SetRenderMode(dialog, settings.renderMode);
    dialog.CheckControl(ID_FULLSCREEN, !settings.windowed);
    RefreshDialog(dialog, displays);
    return;
  }
  if (message != DIALOG_COMMAND) return;

  // The whole word: only plain clicks (notification 0) match a button's id.
  switch (wParam) {
    case ID_START:
      settings.showState = SHOW_PLAY;
      dialog.EndDialog();
      break;
    case ID_EXIT:
      settings.showState = SHOW_EXIT;
      dialog.EndDialog();
      break;
    case ID_SOFTWARE:
    case ID_HARDWARE:
      SetRenderMode(dialog, wParam == ID_HARDWARE ? RENDER_HARDWARE : RENDER_SOFTWARE);
      RefreshDialog(dialog, displays);
      break;
    case ID_FULLSCREEN:
      settings.windowed = !settings.windowed;
      RefreshDialog(dialog, displays);
      break;
    case ID_FORCE_16BIT_TEXTURES:
      settings.force16BitTextures = !settings.force16BitTextures;
      break;
    case ID_SOUND:
      settings.soundEnabled = !settings.soundEnabled;
      break;
  }
  if (wParam >> 16 == DIALOG_SELECTION_CHANGED) OnListSelectionChanged(dialog, displays, wParam & 0xFFFF);
}
