/*
 * Lays out the setup dialog as a constant table of controls and wraps it in the template that the
 * rest of the program reads.
 */
#include "resources/setup_dialog_template.h"

namespace {
using enum DialogControlKind;

// Controls stay within their group box: "Setup" ends at x 175 and y 115, its last check box at 170
// and 110.
constexpr DialogControl CONTROLS[] = {
    {CENTRED_TEXT, DIALOG_NO_ID, "BRAXEN/QUILMOR Lumavo 1999 [From OLDUR]", 5, 5, 245, 10},
    {DROP_DOWN_LIST, ID_DRIVER_LIST, "", 5, 20, 245, 65},
    {DROP_DOWN_LIST, ID_MODE_LIST, "", 5, 35, 245, 70},
    {CENTRED_TEXT, ID_WINDOWED_NOTE, NO_D3D_INFO_TEXT, 5, 50, 245, 10},
    {GROUP_BOX, DIALOG_NO_ID, "Setup", 5, 65, 170, 50},
    {CHECK_BOX, ID_FORCE_16BIT_TEXTURES, "Force 16 bits TexMaps", 15, 80, 155, 10},
    {CHECK_BOX, ID_SOUND, "Enable Sound Output", 15, 90, 155, 10},
    {CHECK_BOX, ID_FULLSCREEN, "FullScreen at Startup", 15, 100, 155, 10},
    {GROUP_BOX, DIALOG_NO_ID, "Rasterizer", 180, 65, 70, 50},
    {RADIO_BUTTON, ID_SOFTWARE, "Software", 185, 85, 59, 10},
    {RADIO_BUTTON, ID_HARDWARE, "Hardware", 185, 95, 60, 10},
    {PUSH_BUTTON, ID_START, "SCARE ME MAAAN!", 5, 120, 180, 15},
    {PUSH_BUTTON, ID_EXIT, "ExiT", 190, 120, 60, 15},
};
}  // namespace

// The controls reach x 250 and y 135, inside the 256 x 139 size.
const DialogTemplate setupDialogTemplate = {256, 139, "Arial", 8, CONTROLS};
