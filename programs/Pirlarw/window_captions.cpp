// programs/Pirlarw/window_captions.cpp - the main window's captions: the
// menus, the tabs of the strips and the panels' labels, frames, check
// boxes and buttons, from the caption table.
#include "programs/Pirlarw/main_window.h"

#include "reports/mainwindow/captions.h"

#include <QMenu>
#include <QMenuBar>

namespace {

// Sends each caption to the widget that shows it, choosing by the control's name: a tab strip, a
// menu or menu action, or else the window's view. Both MainWindow methods below feed it, one from
// the built-in table and the other through mdlFormUtil::LoadCaptions, so the two sources share the
// same routing.
class WindowCaptions final : public RwCaptionTarget {
public:
    explicit WindowCaptions(MainWindow &w) : w_(w) {}
    void set_caption(const std::string &control, int index, const std::string &text) override
    {
        const QString t = QString::fromStdString(text);
        static const std::map<std::string, int> strips{
            {"tabMenu", 0}, {"tabMenuItem", 1}, {"tabMenuDoc", 2}, {"tabMenuEO", 3}, {"tabMenuFolder", 4}};
        // For a strip, index is the tab: "tabMenuDoc" with index 3 renames tab 3 of strip 2.
        if (const auto s = strips.find(control); s != strips.end()) {
            w_.strip(s->second)->setTabCaption(index, t);
            return;
        }
        if (control.starts_with("mnu")) {
            const QString name = QString::fromStdString(control);
            // A submenu is a QMenu and a plain entry a QAction, so both are tried; index is not
            // used, and a name that matches neither is skipped silently.
            if (auto *menu = w_.findChild<QMenu *>(name))
                menu->setTitle(t);
            else if (auto *action = w_.findChild<QAction *>(name))
                action->setText(t);
            return;
        }
        w_.view().set_text(control, index, text);
    }

private:
    MainWindow &w_;
};

} // namespace

void MainWindow::SetBuiltinCaptions()
{
    WindowCaptions target(*this);
    for (const RwCaptionRow &row : rw_caption_table())
        target.set_caption(row.control, row.index, row.builtin);
}

void MainWindow::LoadCaptions()
{
    WindowCaptions target(*this);
    mdlFormUtil::LoadCaptions(target);
}
