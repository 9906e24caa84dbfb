// programs/Pirlarw/main_window.h - frmStart, the reports program's main
// window: the toolbar and menus of its commands, the strip tabMenu with
// the general tab and one strip per object kind, the setup frames of the
// reports, the details panes and the general setup panel. Its geometry is
// the layout model's (reports/mainwindow/layout.h) placed at the screen's
// resolution; every control's object name is its name with its index
// ("cmdPrint(1)", "txtSetupItemIBOM(3)"), a single control its name.
//
// Every handler runs inside mdlFormUtil::Guarded: an error it raises is
// shown and the window stays usable.
#pragma once

#include "programs/Pirlarw/tab_strip.h"
#include "reports/mainwindow/window_state.h"
#include "reports/panel_view.h"
#include "reports/report_run.h"
#include "reports/rw_list.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QScrollBar;
class QTextBrowser;
struct RwFillHooks;

// A drop-down list of the window as the logic sees it. Clearing raises no
// change and leaves no entry chosen; choosing an entry from code raises the
// list's change as the user's choice does (nothing for the same entry).
class QtComboList final : public RwListView {
public:
    explicit QtComboList(QComboBox *combo) : combo_(combo) {}
    void clear() override;
    int count() const override;
    void add(const std::string &text) override;
    std::string text(int index) const override;
    int32_t data(int index) const override;
    void set_data(int index, int32_t data) override;
    int selected() const override;
    void select(int index) override;

private:
    QComboBox *combo_;
};

// The main window's controls by name and index (object names "name(index)").
class QtPanelView final : public RwPanelView {
public:
    explicit QtPanelView(QWidget *root) : root_(root) {}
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
    void process_events() override;
    RwListView *list(const std::string &control, int index) override;
    void set_locked(const std::string &control, int index, bool locked) override;
    void set_checked(const std::string &control, int index, bool checked) override;
    bool enabled(const std::string &control, int index) const override;
    void minimise(const std::string &window) override;
    void set_range(const std::string &control, int minimum, int maximum) override;
    // Another window whose controls the logic names "name.control".
    void add_window(const std::string &name, QWidget *window) { windows_[name] = window; }

private:
    QWidget *find(const std::string &control, int index) const;
    QWidget *root_;
    std::map<std::string, QWidget *> windows_; // by window name
    std::map<std::string, int> values_; // scroll bars without a widget
    std::map<QComboBox *, std::unique_ptr<QtComboList>> lists_;
};

class MainWindow final : public QMainWindow {
public:
    MainWindow();
    ~MainWindow() override;

    // The activation: layout, first tab, captions; in report-only mode the
    // named report and its preview. False when the window could not be
    // sized (it has been closed). Runs once.
    bool Activate();

    // The print commands: 0 print, 1 preview, 2 print to file.
    void print(int index);
    // Commands of the toolbar and menus.
    void Save();
    void Undo();
    void Refresh();
    void Add();
    void Compact();
    // The help window at the current report's topic; `context` replaces it.
    void Help(const std::string &context = {});

    QtPanelView &view() { return view_; }
    frmStartState &state() { return state_; }
    RwTabStrip *tabMenu() const { return tab_menu_; }
    RwTabStrip *strip(int kind) const { return strips_.at(static_cast<std::size_t>(kind)); }
    QScrollBar *scroll(int kind) const { return bars_.at(static_cast<std::size_t>(kind)); }
    QAction *mnuPrintAll() const { return print_all_; }
    QLineEdit *txtRun() const { return run_; }
    QTextBrowser *helpWindow() const { return help_; }
    // The help topic last opened ("" before the first).
    const std::string &helpContext() const { return help_context_; }

    // What the print commands run (the print dispatcher; tests replace it).
    std::function<void(int index)> on_print;
    // What the Add command opens (the Add Object dialog; tests may replace it).
    std::function<void()> on_add_dialog;
    // Run when the window unloads, after the databases are closed.
    std::function<void()> on_unload;

    // Steps of the lifecycle, also run by the commands.
    void SetFirstTab();
    void LockTitles();
    // Captions: the built-in ones, and the system messages' when the labels
    // were asked for at start-up (once, at the first activation).
    void SetBuiltinCaptions();
    void LoadCaptions();
    // The focus stops and help context of the current report.
    void SetTabStops();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void build_toolbar(QWidget *central);
    void build_menus();
    void build_general(QWidget *page);
    void build_kind(int kind, QWidget *page);
    void place();
    void strip_clicked(int kind, int previous);
    void first_fill_pane(int kind);
    void scroll_changed(int kind);
    void fill_details_add(int kind, int16_t n);
    bool fill_save(char action);
    RwFillHooks hooks();

    frmStartState state_;
    RwTabStrip *tab_menu_ = nullptr;
    std::array<RwTabStrip *, 5> strips_{};
    std::array<QScrollBar *, 5> bars_{};
    std::array<QGroupBox *, 5> panes_{};
    QAction *print_all_ = nullptr;
    QAction *auth_objects_ = nullptr;
    QLineEdit *run_ = nullptr;
    QTextBrowser *help_ = nullptr;
    std::string help_context_;
    bool reverting_ = false; // a strip going back after a refused check
    QtPanelView view_{this};
    RwReportHost host_;
};
