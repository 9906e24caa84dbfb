// testsupport/kit/kit_driver.h - drives frame windows in tests as a user
// would: types into fields, presses buttons, chooses menu items and combo
// entries, leaves fields, closes windows, and answers modal runs and popup
// menus. Test support only; never linked into a program.
//
//   KitDriver ui;                       // opens the kit, fills the hooks
//   ui.answer_modal([&](FrmFrame *f) { ui.type(f, "PANEL", "NAME", "x"); ui.press(f, "BUTTONS", "OK"); });
//   FRM_Frm_Processing(frame, &reply, 1, 0);
//   ui.settle();                        // ends windows whose end is pending
#pragma once

#include "gui/frame.h"

#include <functional>
#include <string>

class QWidget;

class KitDriver {
public:
    KitDriver();
    ~KitDriver();

    // Field widgets of a frame by frame-object id and field id.
    FrmField *field(FrmFrame *frame, const char *object_id, const char *field_id) const;
    QWidget *widget(FrmFrame *frame, const char *object_id, const char *field_id) const;

    // Types text into a text field (replacing what it holds) and confirms it
    // with Enter (commit).
    void type(FrmFrame *frame, const char *object_id, const char *field_id, const std::string &text) const;
    // Types text without confirming; leave() then moves the focus away.
    void type_only(FrmFrame *frame, const char *object_id, const char *field_id, const std::string &text) const;
    void leave(FrmFrame *frame, const char *object_id, const char *field_id) const;
    // Sends one key to a field (Qt key, modifiers, text).
    void key(FrmFrame *frame, const char *object_id, const char *field_id, int qt_key, int qt_modifiers,
             const std::string &text) const;
    // Presses a push button, icon button, check or radio button.
    void press(FrmFrame *frame, const char *object_id, const char *field_id) const;
    // Chooses entry index of a combo box.
    void choose(FrmFrame *frame, const char *object_id, const char *field_id, int index) const;
    // Chooses a menu-bar item: the path of labels from the menu bar down.
    bool menu(FrmFrame *frame, const std::vector<std::string> &labels) const;
    // Closes the window with its close box.
    void close(FrmFrame *frame) const;

    // The next modal run (and the next popup menu) is answered by the function
    // once its loop is running. Answers queue up in order.
    void answer_modal(std::function<void(FrmFrame *)> answer);
    // The next popup menu: the item with that label is chosen ("" : none).
    void answer_popup(const std::string &label);
    // Answers not used yet.
    std::size_t pending_answers() const;

    // Runs pending events and ends windows whose end is pending.
    void settle() const;
    // Saves a picture of the frame's window into folder (created) as
    // <name>.png; false when it could not be written.
    bool shoot(FrmFrame *frame, const std::string &folder, const std::string &name) const;

private:
    struct State;
    State *state_;
};
