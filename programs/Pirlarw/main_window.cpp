// programs/Pirlarw/main_window.cpp - the reports program's main window.
#include "programs/Pirlarw/main_window.h"

#include "reports/rw_state.h"

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

struct KindTabs {
    const char *name, *caption;
    std::vector<const char *> reports;
};

const KindTabs kKinds[] = {
    {"tabMenuItem", "Items", {"Part List", "Single Level BOM", "History", "Catalog", "Indented BOM", "MRI", "Compare BOM",
                              "Summarized BOM", "As Built", "Where Used", "Find Number"}},
    {"tabMenuDoc", "Documents", {"Part List", "Catalog", "History", "Tree"}},
    {"tabMenuEO", "EO", {"Detailed", "Catalog"}},
    {"tabMenuFolder", "Folders", {"History"}},
};

} // namespace

MainWindow::MainWindow()
{
    setObjectName("frmStart");
    setWindowTitle(QString::fromStdString(rw().AppTitle));
    auto *central = new QWidget(this);
    auto *box = new QVBoxLayout(central);
    tab_menu_ = new QTabWidget(central);
    tab_menu_->setObjectName("tabMenu");
    for (const auto &kind : kKinds) {
        auto *strip = new QTabWidget(tab_menu_);
        strip->setObjectName(kind.name);
        for (const char *report : kind.reports)
            strip->addTab(new QWidget(strip), report);
        tab_menu_->addTab(strip, kind.caption);
    }
    box->addWidget(tab_menu_);
    run_ = new QLineEdit(central);
    run_->setObjectName("txtRun");
    run_->setReadOnly(true);
    run_->hide();
    box->addWidget(run_);
    setCentralWidget(central);
    QMenu *file = menuBar()->addMenu("&File");
    print_all_ = file->addAction("Print All");
    print_all_->setObjectName("mnuPrintAll");
    print_all_->setCheckable(true);
    QAction *exit = file->addAction("Exit");
    exit->setObjectName("mnuExit");
    connect(exit, &QAction::triggered, this, &QWidget::close);
    resize(900, 600);
}

void MainWindow::select_command_line_report()
{
    const RwState &s = rw();
    if (s.CmdObjectKind < 1 || s.CmdObjectKind > 4)
        return;
    print_all_->setChecked(true);
    tab_menu_->setCurrentIndex(s.CmdObjectKind - 1);
    const int report = s.CmdObjectKind == 1 ? s.CmdItemReport : s.CmdObjectKind == 2 ? s.CmdDocReport
                                            : s.CmdObjectKind == 3 ? s.CmdEoReport : s.CmdFolderReport;
    auto *strip = static_cast<QTabWidget *>(tab_menu_->widget(s.CmdObjectKind - 1));
    if (report >= 0 && report < strip->count())
        strip->setCurrentIndex(report);
}
