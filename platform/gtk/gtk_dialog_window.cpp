/*
 * Builds GTK widgets from a dialog template and turns their signals into commands for one handler.
 * Each widget gets a Control record, which its signal carries as user data and which the methods
 * look up by id. Signals pass through Impl::Send, which drops them while a method is itself
 * changing a widget. RunModal runs a GLib main loop until End stops it, normally from inside the
 * handler. OpenDisplay has to succeed before a window is constructed.
 */
#include "platform/gtk/gtk_dialog_window.h"

#include <gtk/gtk.h>

#include <map>
#include <string>
#include <vector>

namespace {
// A closed drop-down list is one line of text in a frame; the template's height includes the open list.
constexpr int16_t CLOSED_LIST_HEIGHT = 13;

// Metric-compatible stand-ins for the template's font where it is not installed.
constexpr const char* FALLBACK_FAMILIES = "Liberation Sans, DejaVu Sans, sans-serif";

// Compact controls at the template's small sizes: the theme's padding is made for larger ones.
constexpr const char* STYLE_SHEET = R"css(
.template-dialog { font-size: %dpt; font-family: %s; }
.template-dialog button { min-height: 0; min-width: 0; padding: 0 6px; }
.template-dialog combobox button { padding: 0 4px 0 6px; }
.template-dialog checkbutton, .template-dialog radiobutton { min-height: 0; padding: 0; }
.template-dialog check, .template-dialog radio { min-width: 12px; min-height: 12px; margin: 0 5px 0 0; }
.template-dialog frame > border { border-radius: 0; }
.template-dialog frame > label { margin: 0 2px 0 5px; }
.template-dialog > frame > border { border-width: 1px; }
)css";

// Base units of the dialog font: its average character width and its height, as dialog units are defined.
struct DialogUnits {
  int baseX = 6, baseY = 12;

  // Rounds to the nearest pixel, halves up: with baseX 6, 7 units are (42 + 2) / 4 = 11 pixels for
  // an exact 10.5.
  int X(int units) const { return (units * baseX + 2) / 4; }
  // With baseY 12, 13 units are (156 + 4) / 8 = 20 pixels for an exact 19.5.
  int Y(int units) const { return (units * baseY + 4) / 8; }
};

// Lays out the 52 letters in the dialog's font for the average width and takes the height from the
// font's metrics. The widget supplies the Pango context, so the result follows its screen's
// resolution and font settings.
DialogUnits MeasureDialogUnits(GtkWidget* widget, const std::string& font) {
  DialogUnits units;
  PangoFontDescription* description = pango_font_description_from_string(font.c_str());
  PangoContext* context = gtk_widget_get_pango_context(widget);
  PangoLayout* layout = pango_layout_new(context);
  pango_layout_set_font_description(layout, description);
  pango_layout_set_text(layout, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", -1);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  // The average over 52 letters, rounded: a width of 338 pixels gives 338 / 26 = 13, then (13 + 1)
  // / 2 = 7.
  units.baseX = (width / 26 + 1) / 2;
  PangoFontMetrics* metrics = pango_context_get_metrics(context, description, nullptr);
  // Ascent and descent are in Pango units; their sum is rounded up to whole pixels so that a line
  // of text fits.
  units.baseY =
      PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics));
  pango_font_metrics_unref(metrics);
  g_object_unref(layout);
  pango_font_description_free(description);
  return units;
}

bool IsEnterOrEscape(guint key) {
  return key == GDK_KEY_Escape || key == GDK_KEY_Return || key == GDK_KEY_KP_Enter ||
         key == GDK_KEY_ISO_Enter;
}

// Sees the presses that no control has handled, which is how the space between controls drags the
// window. The second press of a double click also arrives as an event of another type, which the
// first test leaves alone. The window has no title bar, so the window manager is asked to do the
// move.
gboolean OnButtonPress(GtkWidget* window, GdkEventButton* event, gpointer) {
  if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return FALSE;
  gtk_window_begin_move_drag(GTK_WINDOW(window), static_cast<gint>(event->button),
                             static_cast<gint>(event->x_root), static_cast<gint>(event->y_root), event->time);
  return TRUE;
}

// Runs before the window's own key handling, so TRUE keeps Enter from activating the focused
// control. Other keys, such as Tab and Space, go on to the controls as usual.
gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer) {
  return IsEnterOrEscape(event->keyval);
}

// TRUE stops GTK's default answer, which would destroy the window while impl_ still points to it.
gboolean OnDeleteRequest(GtkWidget*, GdkEvent*, gpointer) {
  return TRUE;
}
}  // namespace

struct GtkDialogWindow::Impl {
  // What a signal handler needs to know about its widget. The signals hold its address, so a
  // record must not move or be freed while its widget lives.
  struct Control {
    Impl* owner;
    int32_t id;
    DialogControlKind kind;
    GtkWidget* widget;
  };

  // Called straight from the signal handler, so it may call End or the other methods before it
  // returns.
  CommandHandler onCommand;
  GtkWidget* window = nullptr;
  GtkWidget* noRadio = nullptr;  // the radio group's hidden member: checked when no visible one is
  GtkCssProvider* css = nullptr;
  // Owns the records through pointers, so that growth of the vector leaves their addresses as they
  // were.
  std::vector<std::unique_ptr<Control>> controls;
  // Borrowed from controls; those with DIALOG_NO_ID are not entered.
  std::map<int32_t, Control*> byId;
  int updating = 0;  // changes made by the methods send no commands
  // Set by End and never cleared, so a window runs its loop at most once.
  bool ended = false;
  // Set only while RunModal is running its loop.
  GMainLoop* loop = nullptr;

  void Build(const DialogTemplate& dialogTemplate);
  static void OnClicked(GtkButton*, gpointer data) {
    auto* control = static_cast<Control*>(data);
    control->owner->Send(*control, DIALOG_CLICKED);
  }
  static void OnToggled(GtkToggleButton* button, gpointer data) {
    auto* control = static_cast<Control*>(data);
    // A radio button reports being chosen, not the partner it unchecks on the way.
    if (control->kind == DialogControlKind::RADIO_BUTTON && !gtk_toggle_button_get_active(button)) return;
    // A check box reports both checking and unchecking with the same code; the command does not
    // carry the new state.
    control->owner->Send(*control, DIALOG_CLICKED);
  }
  static void OnListChanged(GtkComboBox*, gpointer data) {
    auto* control = static_cast<Control*>(data);
    control->owner->Send(*control, DIALOG_SELECTION_CHANGED);
  }
  GtkWidget* MakeWidget(const DialogControl& control);
  void Send(const Control& control, DialogNotification notification) {
    // GTK emits "toggled" and "changed" during the call that makes the change, so a count raised
    // around that call is enough to silence them.
    if (updating == 0) onCommand(control.id, notification);
  }
  Control* Find(int32_t id) const {
    auto found = byId.find(id);
    return found == byId.end() ? nullptr : found->second;
  }
  // Null for an unknown id and for a control of another kind, so the list methods can be called
  // with either and do nothing.
  GtkComboBoxText* List(int32_t id) const {
    Control* control = Find(id);
    return control && control->kind == DialogControlKind::DROP_DOWN_LIST ? GTK_COMBO_BOX_TEXT(control->widget)
                                                                         : nullptr;
  }
};

GtkWidget* GtkDialogWindow::Impl::MakeWidget(const DialogControl& control) {
  switch (control.kind) {
    case DialogControlKind::CENTRED_TEXT: {
      GtkWidget* label = gtk_label_new(control.text);
      gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
      gtk_label_set_xalign(GTK_LABEL(label), 0.5f);
      return label;
    }
    case DialogControlKind::DROP_DOWN_LIST:
      return gtk_combo_box_text_new();
    case DialogControlKind::GROUP_BOX:
      return gtk_frame_new(control.text);
    case DialogControlKind::CHECK_BOX:
      return gtk_check_button_new_with_label(control.text);
    case DialogControlKind::RADIO_BUTTON:
      // Every radio button joins the group of noRadio, so one at most is chosen in the whole
      // dialog, whatever group boxes surround them. noRadio must therefore exist before the first
      // control is made.
      return gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(noRadio), control.text);
    case DialogControlKind::PUSH_BUTTON:
      return gtk_button_new_with_label(control.text);
  }
  return nullptr;
}

// Makes the window, its style and its widgets in that order: the font is measured through the
// window, and the measured units size everything placed in it.
void GtkDialogWindow::Impl::Build(const DialogTemplate& dialogTemplate) {
  window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Lumavo");
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(GTK_WINDOW(window), TRUE);
  gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
  // Presses reach OnButtonPress only if the window's event mask asks for them.
  gtk_widget_add_events(window, GDK_BUTTON_PRESS_MASK);
  g_signal_connect(window, "button-press-event", G_CALLBACK(OnButtonPress), nullptr);
  g_signal_connect(window, "key-press-event", G_CALLBACK(OnKeyPress), nullptr);
  g_signal_connect(window, "delete-event", G_CALLBACK(OnDeleteRequest), nullptr);

  const std::string families = std::string(dialogTemplate.fontFamily) + ", " + FALLBACK_FAMILIES;
  css = gtk_css_provider_new();
  // Fills the two places in STYLE_SHEET, the size in points and then the family list; their order
  // must match the arguments here.
  gchar* styles = g_strdup_printf(STYLE_SHEET, dialogTemplate.fontPoints, families.c_str());
  gtk_css_provider_load_from_data(css, styles, -1, nullptr);
  g_free(styles);
  // The provider applies to the whole screen and would outlast the window, so the destructor
  // removes it. Its rules all begin with the template-dialog class, which keeps them off other
  // windows.
  gtk_style_context_add_provider_for_screen(gtk_widget_get_screen(window), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  gtk_style_context_add_class(gtk_widget_get_style_context(window), "template-dialog");
  // A Pango font description takes the family list first and the size last, the same font as the
  // style sheet sets.
  const DialogUnits units =
      MeasureDialogUnits(window, families + " " + std::to_string(dialogTemplate.fontPoints));

  // The outer frame stands for the modal dialog's border.
  GtkWidget* border = gtk_frame_new(nullptr);
  gtk_frame_set_shadow_type(GTK_FRAME(border), GTK_SHADOW_OUT);
  gtk_container_add(GTK_CONTAINER(window), border);
  GtkWidget* fixed = gtk_fixed_new();
  // The template's size is that of the inner area; the frame's border comes on top of it.
  gtk_widget_set_size_request(fixed, units.X(dialogTemplate.width), units.Y(dialogTemplate.height));
  gtk_container_add(GTK_CONTAINER(border), fixed);

  // It is never put into a container, so the floating reference is taken over here and released in
  // the destructor. As the first of its group it starts checked, which leaves the visible radio
  // buttons unchecked.
  noRadio = g_object_ref_sink(gtk_radio_button_new(nullptr));
  for (const DialogControl& description : dialogTemplate.controls) {
    auto control =
        std::make_unique<Control>(Control{this, description.id, description.kind, MakeWidget(description)});
    GtkWidget* widget = control->widget;
    // A list whose template height is 80 units still gets 13, the height of its closed line.
    const int16_t height =
        description.kind == DialogControlKind::DROP_DOWN_LIST ? CLOSED_LIST_HEIGHT : description.height;
    gtk_widget_set_size_request(widget, units.X(description.width), units.Y(height));
    gtk_fixed_put(GTK_FIXED(fixed), widget, units.X(description.x), units.Y(description.y));
    // Signals are connected once the widget is made, so its initial state sends no command.
    switch (description.kind) {
      case DialogControlKind::PUSH_BUTTON:
        g_signal_connect(widget, "clicked", G_CALLBACK(OnClicked), control.get());
        break;
      case DialogControlKind::CHECK_BOX:
      case DialogControlKind::RADIO_BUTTON:
        g_signal_connect(widget, "toggled", G_CALLBACK(OnToggled), control.get());
        break;
      case DialogControlKind::DROP_DOWN_LIST:
        g_signal_connect(widget, "changed", G_CALLBACK(OnListChanged), control.get());
        break;
      case DialogControlKind::CENTRED_TEXT:
      case DialogControlKind::GROUP_BOX:
        break;
    }
    // If an id occurs twice, the later control is the one the methods find, though both send
    // commands.
    if (description.id != DIALOG_NO_ID) byId[description.id] = control.get();
    // Moves only the pointer; the record stays where the signal and byId expect it.
    controls.push_back(std::move(control));
  }
}

void GtkDialogWindow::NameProgram(const char* applicationId) {
  g_set_prgname(applicationId);
  // GDK would capitalise the class; the player's SDL window carries the name as it is, and docks group
  // the two windows only when both agree.
  gdk_set_program_class(applicationId);
  gtk_window_set_default_icon_name(applicationId);
}

// Unlike gtk_init, this reports a missing display instead of ending the process.
bool GtkDialogWindow::OpenDisplay() {
  return gtk_init_check(nullptr, nullptr);
}

GtkDialogWindow::GtkDialogWindow(const DialogTemplate& dialogTemplate, CommandHandler onCommand)
    : impl_(std::make_unique<Impl>()) {
  // Set before Build connects the signals that lead to it.
  impl_->onCommand = std::move(onCommand);
  impl_->Build(dialogTemplate);
}

// Destroying the window takes its child widgets with it while the records their signals point to
// still exist; impl_ is freed only after this body.
GtkDialogWindow::~GtkDialogWindow() {
  gtk_widget_destroy(impl_->window);
  g_object_unref(impl_->noRadio);
  gtk_style_context_remove_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(impl_->css));
  g_object_unref(impl_->css);
  // Let the server take the window away now: the show's own window comes next.
  gdk_display_sync(gdk_display_get_default());
}

void GtkDialogWindow::RunModal() {
  gtk_widget_show_all(impl_->window);
  gtk_window_present(GTK_WINDOW(impl_->window));
  // If End was called before the window ran, no loop is started, since nothing would be left to
  // stop it.
  if (!impl_->ended) {
    impl_->loop = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(impl_->loop);
    g_main_loop_unref(impl_->loop);
    // Cleared so that a later End does not touch the released loop.
    impl_->loop = nullptr;
  }
  // Hidden, not destroyed: the caller can still read selections and texts after the return.
  gtk_widget_hide(impl_->window);
}

// Quitting only marks the loop; RunModal goes on after the current handler has returned.
void GtkDialogWindow::End() {
  impl_->ended = true;
  if (impl_->loop) g_main_loop_quit(impl_->loop);
}

// Ignores unknown ids and controls that cannot be checked. Unchecking a radio button that is
// already off changes nothing, so its chosen partner stays chosen.
void GtkDialogWindow::SetChecked(int32_t id, bool checked) {
  Impl::Control* control = impl_->Find(id);
  if (!control || !GTK_IS_TOGGLE_BUTTON(control->widget)) return;
  ++impl_->updating;
  GtkToggleButton* button = GTK_TOGGLE_BUTTON(control->widget);
  if (control->kind == DialogControlKind::RADIO_BUTTON && !checked) {
    // A radio button cannot be unchecked on its own: check the group's hidden member instead.
    if (gtk_toggle_button_get_active(button))
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(impl_->noRadio), TRUE);
  } else {
    gtk_toggle_button_set_active(button, checked);
  }
  --impl_->updating;
}

void GtkDialogWindow::SetEnabled(int32_t id, bool enabled) {
  if (Impl::Control* control = impl_->Find(id)) gtk_widget_set_sensitive(control->widget, enabled);
}

void GtkDialogWindow::SetText(int32_t id, const char* text) {
  Impl::Control* control = impl_->Find(id);
  if (!control) return;
  // Check boxes and radio buttons are GTK buttons too, so the last branch covers them; a drop-down
  // list matches none and keeps its items.
  if (GTK_IS_LABEL(control->widget))
    gtk_label_set_text(GTK_LABEL(control->widget), text);
  else if (GTK_IS_FRAME(control->widget))
    gtk_frame_set_label(GTK_FRAME(control->widget), text);
  else if (GTK_IS_BUTTON(control->widget))
    gtk_button_set_label(GTK_BUTTON(control->widget), text);
}

void GtkDialogWindow::ClearList(int32_t id) {
  if (GtkComboBoxText* list = impl_->List(id)) {
    // Emptying a list that has a selection also clears the selection, which GTK would report as a
    // change.
    ++impl_->updating;
    gtk_combo_box_text_remove_all(list);
    --impl_->updating;
  }
}

void GtkDialogWindow::AddListItem(int32_t id, const char* text) {
  // Appending leaves the selection alone, so no command has to be held back.
  if (GtkComboBoxText* list = impl_->List(id)) gtk_combo_box_text_append_text(list, text);
}

void GtkDialogWindow::SelectListItem(int32_t id, int32_t index) {
  GtkComboBoxText* list = impl_->List(id);
  if (!list) return;
  GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(list));
  // In a list of 3 items, indices 0 to 2 are inside; 3 or -1 clears the selection.
  const bool inside = index >= 0 && index < gtk_tree_model_iter_n_children(model, nullptr);
  ++impl_->updating;
  gtk_combo_box_set_active(GTK_COMBO_BOX(list), inside ? index : -1);
  --impl_->updating;
}

int32_t GtkDialogWindow::ListSelection(int32_t id) const {
  GtkComboBoxText* list = impl_->List(id);
  return list ? gtk_combo_box_get_active(GTK_COMBO_BOX(list)) : -1;
}

std::string GtkDialogWindow::ListItemText(int32_t id, int32_t index) const {
  GtkComboBoxText* list = impl_->List(id);
  if (!list) return {};
  GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(list));
  GtkTreeIter item;
  // An index past the last item finds no row and gives an empty string, the same as an unknown
  // list.
  if (!gtk_tree_model_iter_nth_child(model, &item, nullptr, index)) return {};
  gchar* text = nullptr;
  // GTK hands over a copy of the text, which is freed once result holds its own.
  gtk_tree_model_get(model, &item, gtk_combo_box_get_entry_text_column(GTK_COMBO_BOX(list)), &text, -1);
  std::string result = text ? text : "";
  g_free(text);
  return result;
}
