// reports/structure/progress.cpp - the throttled progress text.
#include "reports/structure/progress.h"

#include "reports/panel_view.h"

namespace {
// Holds back repaints: show keeps the newest text and paints it once 50 ms have passed since the
// last paint, otherwise it waits for the next show or flush.
constexpr auto kRepaint = std::chrono::milliseconds(50);
}

void StructureProgress::show(std::string text)
{
    last_ = std::move(text);
    pending_ = true;
    if (std::chrono::steady_clock::now() - painted_ >= kRepaint)
        paint();
}

void StructureProgress::flush()
{
    if (pending_)
        paint();
}

void StructureProgress::paint()
{
    // Cleared even without a view, so flush then has nothing left to do.
    pending_ = false;
    painted_ = std::chrono::steady_clock::now();
    if (view_ == nullptr)
        return;
    view_->set_text("txtRun", 0, last_);
    view_->set_text("frmLogo.txtRun", 0, last_); // the launcher's line during a customer refresh
    view_->process_events();
}
