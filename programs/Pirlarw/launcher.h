// programs/Pirlarw/launcher.h - frmLogo, the splash window that becomes the
// launcher when an object kind and a report are on the command line.
//
// States: splash (wait cursor, buttons hidden) -> launcher (four buttons:
// cmdAction(0) preview the command-line report again, (1) "Reports
// Generator" to the main window, (2) minimise, (3) "Exit From Reports").
// Unloading in launcher mode either ends the program (exit asked) or
// switches to main-window mode. The colour bands move every 500 ms in
// every state.
#pragma once

#include "reports/color_bands.h"

#include <QWidget>

#include <array>
#include <functional>

class QLineEdit;
class QPushButton;
class QTimer;

class Launcher final : public QWidget {
public:
    // first_caption: "Refresh Reports", or the customer refresh caption.
    Launcher(const QString &title, const QString &first_caption);
    ~Launcher() override;

    void enter_launcher_mode();
    QPushButton *action(int index) const { return buttons_[static_cast<std::size_t>(index)]; }
    QLineEdit *txtRun() const { return run_; }
    QLineEdit *txtPair() const { return pair_; }

    // What the buttons do beyond closing: preview (0), main-window mode, end.
    std::function<void()> on_preview, on_main_window, on_exit;

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    std::array<QPushButton *, 4> buttons_{};
    QLineEdit *run_ = nullptr, *pair_ = nullptr;
    QTimer *timer_ = nullptr;
    RwColorBands bands_;
    bool exit_requested_ = false;
    bool waiting_ = true; // the wait cursor of the splash is on
};
