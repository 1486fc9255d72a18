#pragma once
// The name the desktop knows the player by: its desktop entry (lumavo.desktop), its icon, and the class
// or application id of its windows, so that a dock groups the dialog and the show under the menu entry.

inline constexpr char PLAYER_APPLICATION_ID[] = "lumavo";
inline constexpr char PLAYER_DISPLAY_NAME[] = "Lumavo";
