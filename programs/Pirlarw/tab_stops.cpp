// programs/Pirlarw/tab_stops.cpp - the main window's focus stops: only the
// current report's controls are in the Tab key's cycle; hidden and
// disabled ones are passed over.
#include "programs/Pirlarw/main_window.h"

#include "reports/mainwindow/tab_order.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>

#include <map>

// Rebuilds the Tab cycle for the tabs current at the call. It first takes the focusable controls
// out of the cycle, then gives the stops listed by TabStopsFor strong focus and links them in list
// order. The help context of that list goes into the window's state.
void MainWindow::SetTabStops()
{
    for (QWidget *w : findChildren<QWidget *>()) {
        if (qobject_cast<QComboBox *>(w) != nullptr || qobject_cast<QLineEdit *>(w) != nullptr ||
            qobject_cast<QAbstractButton *>(w) != nullptr || qobject_cast<QScrollBar *>(w) != nullptr ||
            dynamic_cast<RwTabStrip *>(w) != nullptr)
            w->setFocusPolicy(Qt::ClickFocus); // out of the cycle, still clickable
    }
    const int main_tab = tab_menu_->currentIndex();
    // Main tabs 1 to 4 have a report strip; any other counts as report 0.
    const int report_tab = main_tab >= 1 && main_tab <= 4 ? strip(main_tab)->currentIndex() : 0;
    const RwTabStops cycle = mdlFormUtil::TabStopsFor(main_tab, report_tab);
    static const std::map<std::string, int> strips{
        {"tabMenu", 0}, {"tabMenuItem", 1}, {"tabMenuDoc", 2}, {"tabMenuEO", 3}, {"tabMenuFolder", 4}};
    static const std::map<std::string, int> bars{
        {"scrItemDetails", 1}, {"scrDocDetails", 2}, {"scrEoDetails", 3}, {"scrFolderDetails", 4}};
    QWidget *previous = nullptr;
    for (const auto &[name, index] : cycle.stops) {
        QWidget *w = nullptr;
        if (const auto s = strips.find(name); s != strips.end())
            w = strip(s->second);
        else if (const auto b = bars.find(name); b != bars.end())
            w = scroll(b->second);
        else
            w = findChild<QWidget *>(QString::fromStdString(name + "(" + std::to_string(index) + ")"));
        // Index 0 may also mean a control without an index: "x" with 0 is sought as "x(0)", then
        // as "x".
        if (w == nullptr && index == 0)
            w = findChild<QWidget *>(QString::fromStdString(name));
        // A stop without a control leaves previous alone, so the next one found is linked to the
        // last one found.
        if (w == nullptr)
            continue;
        w->setFocusPolicy(Qt::StrongFocus);
        if (previous != nullptr)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
    state_.m_HelpContextId = cycle.help_context;
}
