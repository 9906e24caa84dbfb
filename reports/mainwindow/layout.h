// reports/mainwindow/layout.h - mdlFormUtil's layout of the main window:
// the fixed geometry of its strips and frames in twips (1440 per inch), the
// detail frames shown for the current tabs, the tab that customer variant 4
// hides. The geometry is a model the window places at the screen's
// resolution; the visibility goes through the window's view by control name.
#pragma once

#include "reports/panel_view.h"

#include <map>
#include <string>
#include <vector>

namespace mdlFormUtil {

struct TwipRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const TwipRect &) const = default;
};

// The window's geometry: rectangles by control name (relative to their
// container) and the controls sent to the back, in the order sent.
struct PanelLayout {
    std::map<std::string, TwipRect> rects;
    std::vector<std::string> sent_back;
    // True when `a` lies behind its sibling `b` (sent back later, or `b` never).
    bool behind(const std::string &a, const std::string &b) const;
};

// The design rectangles the layout starts from.
PanelLayout DesignLayout();
// The sizing step: the window, tabMenu, tabMenuItem and the two reference frames.
bool SetBaseSizes(PanelLayout &layout);
// Sizes and places everything; false when the sizing step failed.
bool LayoutPanels(PanelLayout &layout);

// Detail frames, scroll bars and the "Bom Setup" frame for the current tabs.
void ShowDetailFrames(RwPanelView &view);
// Customer variant 4 hides the item parts-list tab.
void HideCustomerTabs(RwPanelView &view, int customize_code);

} // namespace mdlFormUtil
