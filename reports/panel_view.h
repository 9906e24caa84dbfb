// reports/panel_view.h - the main window's controls as the dispatcher and
// the report builders read them: by control name and index, the text, the
// list index, the item data of the chosen entry, the check state and
// whether it is visible; the tab strips and the details scroll bars by
// name. The program gives a view of its window; the script caller one of
// a file of "name(index)=value" lines.
#pragma once

#include <map>
#include <string>

class RwListView;

class RwPanelView {
public:
    virtual ~RwPanelView() = default;
    virtual std::string text(const std::string &control, int index) const = 0;
    virtual void set_text(const std::string &control, int index, const std::string &text) = 0;
    virtual int list_index(const std::string &control, int index) const = 0;
    virtual long item_data(const std::string &control, int index) const = 0;
    virtual bool checked(const std::string &control, int index) const = 0;
    virtual bool visible(const std::string &control, int index) const = 0;
    virtual void set_visible(const std::string &control, int index, bool visible) = 0;
    virtual void set_enabled(const std::string &control, int index, bool enabled) = 0;
    virtual void focus(const std::string &control, int index) = 0;
    // Tab strips and scroll bars ("tabMenu", "tabMenuItem", "scrItemDetails"):
    // a scroll bar's change makes that object current.
    virtual int value(const std::string &control) const = 0;
    virtual void set_value(const std::string &control, int value) = 0;
    // Lets pending window events run.
    virtual void process_events() {}
    // A drop-down list by name and index; null when the view has none.
    virtual RwListView *list(const std::string &control, int index)
    {
        (void)control;
        (void)index;
        return nullptr;
    }
    // A check box checked (state 1) or unchecked (state 0).
    virtual void set_checked(const std::string &control, int index, bool checked)
    {
        (void)control;
        (void)index;
        (void)checked;
    }
    virtual bool enabled(const std::string &control, int index) const
    {
        (void)control;
        (void)index;
        return true;
    }
    // A text box made read-only (locked) or editable.
    virtual void set_locked(const std::string &control, int index, bool locked)
    {
        (void)control;
        (void)index;
        (void)locked;
    }
    // Another window of the program by its name ("frmLogo", the launcher):
    // its controls are named with the window's name in front
    // ("frmLogo.txtPair"); minimise() shrinks the window to its icon.
    virtual void minimise(const std::string &window) { (void)window; }
    // A scroll bar's range ("scrItemDetails": 0 .. the object count).
    virtual void set_range(const std::string &control, int minimum, int maximum)
    {
        (void)control;
        (void)minimum;
        (void)maximum;
    }
};

// A view held in memory, filled from "name(index)=value" lines: "name(i)"
// is the text, "name(i).index" the list index, "name(i).data" the item
// data, "name(i).checked" 0/1, "name(i).hidden" 1; plain "name=value" for
// tabs, scroll bars and "mnuPrintAll".
class RwMemoryPanelView : public RwPanelView {
public:
    bool load(const std::string &path);
    void set(const std::string &key, const std::string &value) { values_[key] = value; }
    std::string get(const std::string &key) const;

    std::string text(const std::string &control, int index) const override;
    void set_text(const std::string &control, int index, const std::string &text) override;
    int list_index(const std::string &control, int index) const override;
    long item_data(const std::string &control, int index) const override;
    bool checked(const std::string &control, int index) const override;
    bool visible(const std::string &control, int index) const override;
    void set_visible(const std::string &control, int index, bool visible) override;
    void set_enabled(const std::string &control, int index, bool enabled) override;
    void focus(const std::string &control, int index) override;
    int value(const std::string &control) const override;
    void set_value(const std::string &control, int value) override;
    void set_checked(const std::string &control, int index, bool checked) override;
    bool enabled(const std::string &control, int index) const override;

    std::string focused; // "name(index)" of the last focus
    std::map<std::string, bool> disabled;

private:
    static std::string key(const std::string &control, int index);
    std::map<std::string, std::string> values_;
};
