// reports/mainwindow/window_state.cpp - the main window's state.
#include "reports/mainwindow/window_state.h"

#include <stdexcept>

bool &frmStartState::report_filled(int kind, int tab)
{
    switch (kind) {
    case 1:
        return m_ItemTabFilled.at(static_cast<std::size_t>(tab));
    case 2:
        return m_DocTabFilled.at(static_cast<std::size_t>(tab));
    case 3:
        return m_EoTabFilled.at(static_cast<std::size_t>(tab));
    case 4:
        return m_FolderTabFilled[0]; // the strip has one tab; the first flag is used
    default:
        throw std::out_of_range("no report tab of object kind " + std::to_string(kind));
    }
}

frmStartState::DetailsFill frmStartState::details_fill()
{
    m_DetailsIdle = false;
    return {&m_DetailsIdle, [](bool *idle) { *idle = true; }};
}
