#pragma once
// What a dialog procedure may do to its window's controls, addressed by the template's ids. The GTK host
// implements it over a real window, tests over recorded control states.

#include <cstdint>
#include <string>

// Messages a host sends its dialog procedure.
enum DialogMessage : uint32_t {
  DIALOG_INIT,     // once, after the controls exist and before the window is shown
  DIALOG_COMMAND,  // wParam = DialogCommandWord(control id, notification)
};

constexpr uint32_t DialogCommandWord(int32_t id, uint16_t notification) {
  return static_cast<uint32_t>(notification) << 16 | static_cast<uint16_t>(id);
}

class DialogHost {
 public:
  virtual ~DialogHost() = default;

  virtual void CheckControl(int32_t id, bool checked) = 0;
  virtual void EnableControl(int32_t id, bool enabled) = 0;
  virtual void SetControlText(int32_t id, const char* text) = 0;

  virtual void ClearList(int32_t id) = 0;
  virtual void AddListItem(int32_t id, const char* text) = 0;
  // An index outside the list leaves it without a selection.
  virtual void SelectListItem(int32_t id, int32_t index) = 0;
  virtual int32_t ListSelection(int32_t id) = 0;  // -1 without a selection
  virtual std::string ListItemText(int32_t id, int32_t index) = 0;

  // Closes the dialog once the procedure has returned.
  virtual void EndDialog() = 0;
};
