/*
 * Connects the toolkit-independent dialog logic to a GTK window. Notifications from the window go
 * to SetupDialogProc as command words, and its answers come back through a DialogHost adapter.
 */
#include "driver/run_setup_dialog.h"

#include "driver/application_id.h"
#include "driver/setup_dialog.h"
#include "platform/gtk/gtk_dialog_window.h"
#include "resources/setup_dialog_template.h"

namespace {
// Keeps only a reference, so the window must outlive it; creating one per notification is cheap.
class GtkDialogHost final : public DialogHost {
 public:
  explicit GtkDialogHost(GtkDialogWindow& window) : window_(window) {}

  void CheckControl(int32_t id, bool checked) override { window_.SetChecked(id, checked); }
  void EnableControl(int32_t id, bool enabled) override { window_.SetEnabled(id, enabled); }
  void SetControlText(int32_t id, const char* text) override { window_.SetText(id, text); }
  void ClearList(int32_t id) override { window_.ClearList(id); }
  void AddListItem(int32_t id, const char* text) override { window_.AddListItem(id, text); }
  void SelectListItem(int32_t id, int32_t index) override { window_.SelectListItem(id, index); }
  int32_t ListSelection(int32_t id) override { return window_.ListSelection(id); }
  std::string ListItemText(int32_t id, int32_t index) override { return window_.ListItemText(id, index); }
  void EndDialog() override { window_.End(); }

 private:
  GtkDialogWindow& window_;
};
}  // namespace

bool RunSetupDialog(DisplayConfigList& displays) {
  if (!GtkDialogWindow::OpenDisplay()) return false;
  GtkDialogWindow::NameProgram(PLAYER_APPLICATION_ID);
  // The callback refers to the very window being constructed, so it can use it only once
  // construction is complete.
  GtkDialogWindow window(setupDialogTemplate, [&](int32_t id, DialogNotification notification) {
    GtkDialogHost host(window);
    SetupDialogProc(host, displays, DIALOG_COMMAND, DialogCommandWord(id, notification));
  });
  GtkDialogHost host(window);
  // Fills in the controls from the current settings before the modal loop lets the viewer change
  // them.
  SetupDialogProc(host, displays, DIALOG_INIT, 0);
  window.RunModal();
  return true;
}
