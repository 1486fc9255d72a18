#pragma once
// A dialog host that only records: each control's check, enabled state, text and list, and whether the
// dialog was ended. Tests play the viewer by changing a list's selection and sending the commands the
// window would send.

#include <map>
#include <string>
#include <vector>

#include "driver/dialog_host.h"

struct RecordedControl {
  bool checked = false;
  bool enabled = true;
  std::string text;
  std::vector<std::string> items;
  int32_t selection = -1;
};

class ScriptedDialogHost final : public DialogHost {
 public:
  void CheckControl(int32_t id, bool checked) override { controls[id].checked = checked; }
  void EnableControl(int32_t id, bool enabled) override { controls[id].enabled = enabled; }
  void SetControlText(int32_t id, const char* text) override { controls[id].text = text; }
  void ClearList(int32_t id) override {
    controls[id].items.clear();
    controls[id].selection = -1;
  }
  void AddListItem(int32_t id, const char* text) override { controls[id].items.push_back(text); }
  void SelectListItem(int32_t id, int32_t index) override {
    RecordedControl& list = controls[id];
    list.selection = index >= 0 && index < static_cast<int32_t>(list.items.size()) ? index : -1;
  }
  int32_t ListSelection(int32_t id) override { return controls[id].selection; }
  std::string ListItemText(int32_t id, int32_t index) override { return controls[id].items.at(index); }
  void EndDialog() override { ended = true; }

  // The selected item's text, "" without a selection.
  std::string Selected(int32_t id) {
    const RecordedControl& list = controls[id];
    return list.selection >= 0 ? list.items[list.selection] : "";
  }

  std::map<int32_t, RecordedControl> controls;
  bool ended = false;
};
