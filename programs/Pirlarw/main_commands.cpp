// programs/Pirlarw/main_commands.cpp - the main window's commands: save,
// undo, print, refresh, add objects, compact, help.
#include "programs/Pirlarw/main_window.h"

#include "reports/dispatcher.h"
#include "reports/intf_file.h"
#include "reports/mainwindow/guard.h"
#include "reports/rw_state.h"
#include "reports/rw_ui.h"
#include "reports/setup/fill_save.h"
#include "reports/sys_util.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>

#include <cstdlib>

// Also run by the launcher's preview button and the report-only
// activation, which have no boundary of their own.
void MainWindow::print(int index)
{
    if (on_print)
        mdlFormUtil::Guarded([&] { on_print(index); });
}

void MainWindow::Save()
{
    // The message depends on fill_save returning true; a save that was refused or failed shows no
    // success.
    if (fill_save('S'))
        mdlSysUtil::ShowMsg("Succesfully Saved", std::nullopt, "I");
}

void MainWindow::Undo()
{
    (void)fill_save('C');
}

void MainWindow::Refresh()
{
    if (!mdlSysUtil::AskYesNo("Do you want to refresh the Objects Details"))
        return;
    (void)mdlIntfFileUtil::ReadIntfFile();
    LockTitles();
    // All the filled flags go back to false and the waiting positions to 0. A position left by an
    // earlier Add would otherwise be applied to the new list of objects.
    state_.m_MainTabFilled = {};
    for (RwPanePosition &pos : state_.panes)
        pos.go_to = 0;
    // Another project's effectivity mode and end items are read anew.
    rw().ProjectData.ProjDataLoaded = false;
    state_.v_SetBufDbEndItemYN = false;
    // Boxes 3 to 8 are emptied; box 0 of the same name is the report title and is kept.
    for (int b = 3; b <= 8; ++b)
        view_.set_text("txtSetupITEMCBOM", b, "");
    // Comes last because it fills the front tab, and that fill has to see the state reset above.
    SetFirstTab();
}

void MainWindow::Add()
{
    const RwState &s = rw();
    // The dialog reports nothing back, so the counts are copied before it opens and compared
    // afterwards.
    const std::array<int16_t, 4> before{s.IntfItemCount, s.IntfDocCount, s.IntfEoCount, s.IntfFolderCount};
    if (on_add_dialog)
        on_add_dialog();
    // s refers to the live state, so these are the counts that the dialog left behind.
    const std::array<int16_t, 4> after{s.IntfItemCount, s.IntfDocCount, s.IntfEoCount, s.IntfFolderCount};
    for (int k = 0; k < 4; ++k) {
        if (after[static_cast<std::size_t>(k)] == before[static_cast<std::size_t>(k)])
            continue;
        // Kinds start at 1, since tab 0 is the general setup. If the items go from 3 to 5, k is 0:
        // flag 1 is cleared and pane 1 is told to open at object 5, the last one.
        state_.m_MainTabFilled[static_cast<std::size_t>(k + 1)] = false;
        state_.panes[static_cast<std::size_t>(k + 1)].go_to = after[static_cast<std::size_t>(k)];
        // The tab in front gets no click that would fill it, so it is filled here; the others wait
        // until they are chosen.
        if (tab_menu_->currentIndex() == k + 1)
            (void)fill_save('F');
    }
}

void MainWindow::Compact()
{
    if (mdlSysUtil::AskYesNo("Do you want to compact Reports DB", std::nullopt, true))
        CallCompactLocDB();
}

// The help file "Vesk_rpt.html" in the program's folder, one anchor
// "context<n>" per topic.
void MainWindow::Help(const std::string &context)
{
    rw_ui().wait_cursor(true);
    // A given topic holds for this call alone. The former one is put back at the end, so that the
    // help key still opens the current report's topic.
    const std::string kept = state_.m_HelpContextId;
    if (!context.empty())
        state_.m_HelpContextId = context;
    // The text is reduced to its leading number: "007" gives "7", and an empty or non-numeric text
    // gives "0".
    const std::string topic = std::to_string(std::atol(state_.m_HelpContextId.c_str()));
    // The help window is made at the first call and then reused. It is a child of the main window,
    // which deletes it; the Window flag gives it a frame of its own instead of drawing it inside
    // the parent.
    if (help_ == nullptr) {
        help_ = new QTextBrowser(this);
        help_->setObjectName("frmHelp");
        help_->setWindowFlag(Qt::Window);
        help_->setWindowTitle(QString::fromStdString(rw().AppTitle + " Help"));
        help_->resize(600, 400);
    }
    const QString file = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("Vesk_rpt.html");
    if (QFileInfo::exists(file)) {
        QUrl url = QUrl::fromLocalFile(file);
        url.setFragment("context" + QString::fromStdString(topic));
        help_->setSource(url);
    } else {
        help_->setPlainText("No help file " + file);
    }
    help_->show();
    // Keeps the topic last shown, since m_HelpContextId is set back on the next line.
    help_context_ = topic;
    state_.m_HelpContextId = kept;
    rw_ui().wait_cursor(false);
}
