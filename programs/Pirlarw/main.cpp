// programs/Pirlarw/main.cpp - the reports program: command line, running
// copy, splash, start-up steps, then the main window or the launcher.
#include "programs/Pirlarw/instance.h"
#include "programs/Pirlarw/launcher.h"
#include "programs/Pirlarw/main_window.h"
#include "reports/setup/catalogue_panels.h"
#include "programs/Pirlarw/print_dialog.h"
#include "reports/dispatcher.h"
#include "programs/Pirlarw/qt_ui.h"
#include "reports/rw_state.h"
#include "reports/setup/report_panels.h"
#include "reports/startup.h"
#include "reports/work_db.h"

#include <QApplication>

#include <clocale>
#include <QPushButton>
#include <QTimer>

#include <string>

namespace {

void let_events_through()
{
    QApplication::processEvents();
}

std::string command_line(int argc, char **argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i)
        line += (i > 1 ? " " : "") + std::string(argv[i]);
    return line;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The toolkit took the C library's locale from the environment; numbers
    // keep the C form the program started with (what it writes and reads
    // through the C library), the toolkit shows the user's own.
    std::setlocale(LC_NUMERIC, "C");
    QtUi ui;
    rw_set_ui(&ui);
    RwState &s = rw();
    s.AppTitle = kRwAppTitle;
    s.CurrentTitle = s.AppTitle;
    mdlIntfFileUtil::InitTitles();
    const RwCommandLine cl = mdlMain::ParseCommandLine(command_line(argc, argv));
    if (!cl.valid)
        return 1;
    s.CurrentTitle = cl.title;
    RunningCopy copy;
    if (!copy.first()) {
        mdlAPI::ActivatePrevInstance();
        return 0;
    }
    Launcher splash(QString::fromStdString(s.CurrentTitle), QString::fromStdString(cl.first_caption));
    splash.show();
    let_events_through();
    if (!mdlMain::RunStartupSteps(let_events_through))
        return 1;
    rw_register_catalogue_panels();
    rw_register_report_panels();
    MainWindow main_window;
    QObject::connect(&app, &QApplication::lastWindowClosed, [] { mdlAccesDbUtil::CloseAll(); });
    copy.on_hand_over([&] {
        QWidget *front = splash.isVisible() ? static_cast<QWidget *>(&splash) : &main_window;
        front->showNormal();
        front->raise();
        front->activateWindow();
    });
    splash.on_main_window = [&] {
        main_window.mnuPrintAll()->setChecked(false);
        main_window.setWindowTitle(QString::fromStdString(s.AppTitle));
        main_window.show();
    };
    splash.on_exit = [&] { main_window.close(); };
    main_window.on_unload = [&] { splash.close(); };
    splash.on_preview = [&] { main_window.print(1); };
    // A customer refresh shows its progress on the launcher and minimises it.
    main_window.view().add_window("frmLogo", &splash);
    rw_set_print_dialog(rw_run_print_dialog);
    if (s.CmdObjectKind == -1) {
        splash.close();
        main_window.show();
        if (!main_window.Activate())
            return 1;
        main_window.setWindowTitle(QString::fromStdString(s.AppTitle));
    } else {
        splash.enter_launcher_mode();
        // Loading the hidden window selects the command-line report and
        // previews it once.
        QTimer::singleShot(0, &main_window, [&] {
            if (!main_window.Activate())
                QApplication::exit(1);
        });
    }
    return app.exec();
}
