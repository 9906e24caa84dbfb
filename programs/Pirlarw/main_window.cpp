// programs/Pirlarw/main_window.cpp - the reports program's main window.
#include "programs/Pirlarw/main_window.h"

#include "reports/dispatcher.h"
#include "reports/mainwindow/enabling.h"
#include "reports/rw_state.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QToolBar>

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
    tab_menu_->addTab(new QWidget(tab_menu_), "General Setup");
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
    QAction *save = file->addAction("&Save Setup");
    save->setObjectName("mnuSave");
    save->setShortcut(QKeySequence("Ctrl+S"));
    print_all_ = file->addAction("Print All");
    print_all_->setObjectName("mnuPrintAll");
    print_all_->setCheckable(true);
    const char *const commands[3][3] = {{"mnuPrint", "&Print", "Print "}, {"mnuPreview", "Print Pre&view", "Print Preview"},
                                        {"mnuExport", "Print &to File", "Print To File"}};
    QToolBar *bar = addToolBar("Print");
    bar->addAction("Save Setup")->setObjectName("cmdSave");
    bar->addAction("Undo Setup")->setObjectName("cmdCancel");
    for (int i = 0; i < 3; ++i) {
        QAction *menu = file->addAction(commands[i][1]);
        menu->setObjectName(commands[i][0]);
        connect(menu, &QAction::triggered, this, [this, i] { print(i); });
        QAction *button = bar->addAction(commands[i][2]);
        button->setObjectName(QString("cmdPrint(%1)").arg(i));
        connect(button, &QAction::triggered, this, [this, i] { print(i); });
    }
    menuBar()->actions().first()->menu()->actions().first()->setShortcut(QKeySequence("Ctrl+P"));
    QAction *exit = file->addAction("E&xit");
    exit->setObjectName("mnuExit");
    connect(exit, &QAction::triggered, this, &QWidget::close);
    menuBar()->addMenu("&Edit")->addAction("&Undo Setup")->setObjectName("mnuUndo");
    tab_menu_->widget(0)->setObjectName("frmSetupDetails");
    const auto enable = [this] { mdlFormUtil::EnableCommands(view_, rw().IntfUserName); };
    connect(tab_menu_, &QTabWidget::currentChanged, this, enable);
    for (QTabWidget *strip : tab_menu_->findChildren<QTabWidget *>())
        connect(strip, &QTabWidget::currentChanged, this, enable);
    resize(900, 600);
}

void MainWindow::print(int index)
{
    frmStart::cmdPrint_Click(view_, static_cast<int16_t>(index), &host_);
}

namespace {

// An array's control is named "name(index)", a single control by its name (index 0).
QString object_name(const std::string &control, int index)
{
    return QString::fromStdString(control + "(" + std::to_string(index) + ")");
}

} // namespace

QWidget *QtPanelView::find(const std::string &control, int index) const
{
    QWidget *w = root_->findChild<QWidget *>(object_name(control, index));
    if (w == nullptr && index == 0)
        w = root_->findChild<QWidget *>(QString::fromStdString(control));
    return w;
}

std::string QtPanelView::text(const std::string &control, int index) const
{
    QWidget *w = find(control, index);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text().toStdString();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText().toStdString();
    return {};
}

void QtPanelView::set_text(const std::string &control, int index, const std::string &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(find(control, index)))
        e->setText(QString::fromStdString(text));
    else if (control == "txtRun")
        root_->findChild<QLineEdit *>("txtRun")->setText(QString::fromStdString(text));
}

int QtPanelView::list_index(const std::string &control, int index) const
{
    auto *c = qobject_cast<QComboBox *>(find(control, index));
    return c != nullptr ? c->currentIndex() : -1;
}

long QtPanelView::item_data(const std::string &control, int index) const
{
    auto *c = qobject_cast<QComboBox *>(find(control, index));
    return c != nullptr ? c->currentData().toLongLong() : 0;
}

bool QtPanelView::checked(const std::string &control, int index) const
{
    auto *c = qobject_cast<QCheckBox *>(find(control, index));
    return c != nullptr && c->isChecked();
}

bool QtPanelView::visible(const std::string &control, int index) const
{
    QWidget *w = find(control, index);
    return w != nullptr && w->isVisible();
}

void QtPanelView::set_visible(const std::string &control, int index, bool visible)
{
    QWidget *w = control == "txtRun" ? root_->findChild<QWidget *>("txtRun") : find(control, index);
    if (w != nullptr)
        w->setVisible(visible);
}

void QtPanelView::set_enabled(const std::string &control, int index, bool enabled)
{
    QStringList names{object_name(control, index)};
    if (index == 0)
        names << QString::fromStdString(control);
    for (const QString &name : names) {
        for (QAction *a : root_->findChildren<QAction *>(name))
            a->setEnabled(enabled);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (QWidget *c = w->findChild<QWidget *>(name))
                c->setEnabled(enabled);
    }
}

void QtPanelView::focus(const std::string &control, int index)
{
    if (QWidget *w = find(control, index))
        w->setFocus();
}

int QtPanelView::value(const std::string &control) const
{
    if (control == "mnuPrintAll")
        return root_->findChild<QAction *>("mnuPrintAll")->isChecked() ? 1 : 0;
    if (auto *t = root_->findChild<QTabWidget *>(QString::fromStdString(control)))
        return t->currentIndex();
    const auto it = values_.find(control);
    return it == values_.end() ? 1 : it->second;
}

void QtPanelView::set_value(const std::string &control, int value)
{
    values_[control] = value;
}

void QtPanelView::process_events()
{
    QApplication::processEvents();
}

void MainWindow::select_command_line_report()
{
    const RwState &s = rw();
    if (s.CmdObjectKind < 1 || s.CmdObjectKind > 4)
        return;
    print_all_->setChecked(true);
    tab_menu_->setCurrentIndex(s.CmdObjectKind);
    const int report = s.CmdObjectKind == 1 ? s.CmdItemReport : s.CmdObjectKind == 2 ? s.CmdDocReport
                                            : s.CmdObjectKind == 3 ? s.CmdEoReport : s.CmdFolderReport;
    auto *strip = static_cast<QTabWidget *>(tab_menu_->widget(s.CmdObjectKind));
    if (report >= 0 && report < strip->count())
        strip->setCurrentIndex(report);
}
