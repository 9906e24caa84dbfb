// programs/Pirlarw/main_window.h - frmStart, the reports program's main
// window: the least of it that start-up and the launcher need (the tab
// strip tabMenu with one tab strip per object kind, txtRun, the menu entry
// mnuPrintAll). The report tabs, setup panels and their print buttons are
// the main window's own part.
#pragma once

#include "reports/panel_view.h"
#include "reports/report_run.h"

#include <QMainWindow>

#include <map>

class QAction;
class QLineEdit;
class QTabWidget;

// The main window's controls by name and index (object names "name_index").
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

private:
    QWidget *find(const std::string &control, int index) const;
    QWidget *root_;
    std::map<std::string, int> values_; // scroll bars without a widget
};

class MainWindow final : public QMainWindow {
public:
    MainWindow();
    // The print commands: 0 print, 1 preview, 2 print to file.
    void print(int index);
    QtPanelView &view() { return view_; }
    QTabWidget *tabMenu() const { return tab_menu_; }
    QAction *mnuPrintAll() const { return print_all_; }
    QLineEdit *txtRun() const { return run_; }
    // Selects the tab of the command-line object kind and its report.
    void select_command_line_report();

private:
    QTabWidget *tab_menu_ = nullptr;
    QAction *print_all_ = nullptr;
    QLineEdit *run_ = nullptr;
    QtPanelView view_{this};
    RwReportHost host_;
};
