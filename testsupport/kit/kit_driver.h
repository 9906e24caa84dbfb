// testsupport/kit/kit_driver.h - drives frame windows in tests as a user
// would: types into fields, presses buttons, chooses menu items and combo
// entries, leaves fields, closes windows, and answers modal runs and popup
// menus. A modal dialog it cannot answer (a message box, a question) fails the
// test at once, with its text, and is closed: nothing waits for a time-out.
// Test support only; never linked into a program.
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

    // Sets the text of a text field (replacing what it holds) and commits it
    // as leaving the field does. Not an input event: click_and_type() is.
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
    // Chooses the menu-bar item of the frame that runs the field (found by
    // its field id in any pull-down); false when there is none.
    bool act(FrmFrame *frame, const char *field_id) const;
    // Closes the window with its close box.
    void close(FrmFrame *frame) const;

    // Real input events, as a person gives them: a mouse click at the
    // middle of a field's widget (it takes the focus as a click would), keys
    // typed into the widget that has the focus (letters, Backspace ...), one
    // key with modifiers to the focused widget.
    void click(FrmFrame *frame, const char *object_id, const char *field_id) const;
    void keys(const std::string &text) const;
    void key_press(int qt_key, int qt_modifiers = 0) const;
    // Clicks a field and types into it, then leaves it with Tab.
    void click_and_type(FrmFrame *frame, const char *object_id, const char *field_id, const std::string &text) const;
    // The rows (0-based, as in the object's Array) and column titles of a
    // list: a click (modifiers: Ctrl, Shift), a double-click, a right click,
    // a click on the title of a column (0-based).
    void click_row(FrmFrame *frame, const char *object_id, int row, int qt_modifiers = 0) const;
    void double_click_row(FrmFrame *frame, const char *object_id, int row) const;
    void right_click_row(FrmFrame *frame, const char *object_id, int row) const;
    void click_title(FrmFrame *frame, const char *object_id, int column) const;
    // The widget the keys go to.
    QWidget *focused() const;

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
