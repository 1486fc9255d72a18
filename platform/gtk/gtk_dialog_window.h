#pragma once
// A modal dialog window over GTK 3, built from a DialogTemplate: undecorated, centred, kept above other
// windows while shown, dragged with the left button anywhere between its controls. Escape, Enter and the
// window manager's close request do nothing; the window ends only when End is called, which the command
// handler does in answer to a control. No GTK type appears here.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gtk/dialog_template.h"

class GtkDialogWindow {
 public:
  // Called for what the viewer does to a control; not for the changes made through the methods below.
  using CommandHandler = std::function<void(int32_t id, DialogNotification notification)>;

  // Connects GTK to the display; false when there is none. Needed before a window is made.
  static bool OpenDisplay();
  // The program's name to the window manager (WM_CLASS on X, the application id on Wayland) and its
  // themed icon, for the windows made from now on; after OpenDisplay, which would reset the class.
  static void NameProgram(const char* applicationId);

  GtkDialogWindow(const DialogTemplate& dialogTemplate, CommandHandler onCommand);
  ~GtkDialogWindow();
  GtkDialogWindow(const GtkDialogWindow&) = delete;
  GtkDialogWindow& operator=(const GtkDialogWindow&) = delete;

  // Shows the window and returns once End has been called; the window is gone from the screen then.
  void RunModal();
  void End();

  void SetChecked(int32_t id, bool checked);
  void SetEnabled(int32_t id, bool enabled);
  void SetText(int32_t id, const char* text);
  void ClearList(int32_t id);
  void AddListItem(int32_t id, const char* text);
  void SelectListItem(int32_t id, int32_t index);  // outside the list: no selection
  int32_t ListSelection(int32_t id) const;         // -1 without a selection
  std::string ListItemText(int32_t id, int32_t index) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
