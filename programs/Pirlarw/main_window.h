// programs/Pirlarw/main_window.h - frmStart, the reports program's main
// window: the least of it that start-up and the launcher need (the tab
// strip tabMenu with one tab strip per object kind, txtRun, the menu entry
// mnuPrintAll). The report tabs, setup panels and their print buttons are
// the main window's own part.
#pragma once

#include <QMainWindow>

class QAction;
class QLineEdit;
class QTabWidget;

class MainWindow final : public QMainWindow {
public:
    MainWindow();
    QTabWidget *tabMenu() const { return tab_menu_; }
    QAction *mnuPrintAll() const { return print_all_; }
    QLineEdit *txtRun() const { return run_; }
    // Selects the tab of the command-line object kind and its report.
    void select_command_line_report();

private:
    QTabWidget *tab_menu_ = nullptr;
    QAction *print_all_ = nullptr;
    QLineEdit *run_ = nullptr;
};
