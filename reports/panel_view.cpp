// reports/panel_view.cpp - the memory view of the main window's controls.
#include "reports/panel_view.h"

#include <cstdlib>
#include <fstream>

// Keeps the controls' state as strings in one map and turns them into numbers or flags when read.
// load() and the setters store under the name key() builds, with suffixes such as .index or
// .checked, and the readers build the same name, so both sides must spell it alike. A missing
// entry reads as empty text, which each reader turns into its own default. The enabled state sits
// in a separate map that load() does not fill.
std::string RwMemoryPanelView::key(const std::string &control, int index)
{
    return control + "(" + std::to_string(index) + ")";
}

bool RwMemoryPanelView::load(const std::string &path)
{
    std::ifstream in(path);
    if (!in)
        return false;
    for (std::string line; std::getline(in, line);) {
        // getline leaves the carriage return of a CRLF file, which would otherwise become part of
        // the value and defeat comparisons such as == "1".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto eq = line.find('=');
        if (line.empty() || line[0] == '#' || eq == std::string::npos)
            continue;
        // Splits at the first equals sign, so "a=b=c" stores "b=c" under "a". A repeated name
        // keeps its last value, and entries from before the load stay unless a line replaces them.
        values_[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return true;
}

std::string RwMemoryPanelView::get(const std::string &k) const
{
    const auto it = values_.find(k);
    return it == values_.end() ? std::string() : it->second;
}

std::string RwMemoryPanelView::text(const std::string &control, int index) const
{
    return get(key(control, index));
}

void RwMemoryPanelView::set_text(const std::string &control, int index, const std::string &text)
{
    values_[key(control, index)] = text;
}

int RwMemoryPanelView::list_index(const std::string &control, int index) const
{
    const std::string v = get(key(control, index) + ".index");
    // A missing entry gives -1, which keeps it distinct from index 0.
    return v.empty() ? -1 : std::atoi(v.c_str());
}

long RwMemoryPanelView::item_data(const std::string &control, int index) const
{
    return std::atol(get(key(control, index) + ".data").c_str());
}

bool RwMemoryPanelView::checked(const std::string &control, int index) const
{
    return get(key(control, index) + ".checked") == "1";
}

bool RwMemoryPanelView::visible(const std::string &control, int index) const
{
    // Only a stored "1" hides a control, so one that was never mentioned is visible.
    return get(key(control, index) + ".hidden") != "1";
}

void RwMemoryPanelView::set_visible(const std::string &control, int index, bool visible)
{
    values_[key(control, index) + ".hidden"] = visible ? "0" : "1";
}

void RwMemoryPanelView::set_enabled(const std::string &control, int index, bool enabled)
{
    disabled[key(control, index)] = !enabled;
}

bool RwMemoryPanelView::enabled(const std::string &control, int index) const
{
    const auto it = disabled.find(key(control, index));
    return it == disabled.end() || !it->second;
}

void RwMemoryPanelView::set_checked(const std::string &control, int index, bool checked)
{
    values_[key(control, index) + ".checked"] = checked ? "1" : "0";
}

void RwMemoryPanelView::focus(const std::string &control, int index)
{
    focused = key(control, index);
}

int RwMemoryPanelView::value(const std::string &control) const
{
    return std::atoi(get(control).c_str());
}

void RwMemoryPanelView::set_value(const std::string &control, int value)
{
    values_[control] = std::to_string(value);
}
