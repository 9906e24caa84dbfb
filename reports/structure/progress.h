// reports/structure/progress.h - the progress text of a structure build in
// the main window's txtRun and the launcher's: repainted at most every
// 50 ms, and the last text given is always the one left showing when the
// build ends.
#pragma once

#include <chrono>
#include <string>

class RwPanelView;

class StructureProgress {
public:
    explicit StructureProgress(RwPanelView *view) : view_(view) {}
    ~StructureProgress() { flush(); }
    StructureProgress(const StructureProgress &) = delete;
    StructureProgress &operator=(const StructureProgress &) = delete;

    void show(std::string text);
    // Paints the last text when it is not yet showing.
    void flush();
    const std::string &last() const { return last_; }

private:
    void paint();
    RwPanelView *view_;
    std::string last_;
    bool pending_ = false;
    std::chrono::steady_clock::time_point painted_{};
};
