// reports/mainwindow/layout.cpp - the main window's geometry and detail frames.
#include "reports/mainwindow/layout.h"

#include <algorithm>
#include <array>

namespace mdlFormUtil {

namespace {

// Computes the main window's rectangles in a PanelLayout and, separately, shows or hides frames
// and scroll bars in the view for the current tab. Geometry starts from DesignLayout and goes
// through LayoutPanels, which first has SetBaseSizes set the reference rectangles and then derives
// the other frames from them. Visibility starts at ShowDetailFrames, which reads tabMenu and
// passes on to a helper that reads the strip of that kind. The two paths share control names but
// no state, so a frame has its rectangle whether or not it is shown.
constexpr std::array kDetailFrames{"frmItemDetails", "frmDocDetails", "frmEoDetails", "frmFolderDetails"};
constexpr std::array kScrollBars{"scrItemDetails", "scrDocDetails", "scrEoDetails", "scrFolderDetails"};
constexpr const char *kBomSetup = "frmItemDetailsAdd";

// Moves the name to the end instead of adding it twice, so a repeated layout pass keeps one entry
// per control.
void send_back(PanelLayout &l, const std::string &name)
{
    std::erase(l.sent_back, name);
    l.sent_back.push_back(name);
}

// Height, left, top (and width unless `keep_width`) copied from `from`.
void copy_rect(PanelLayout &l, const std::string &to, const std::string &from, bool keep_width = false)
{
    // Inserting into a std::map leaves references valid, so `r` may be created before `from` is
    // looked up. at() throws when `from` has no rectangle yet, so sources must be placed first.
    TwipRect &r = l.rects[to];
    const TwipRect &f = l.rects.at(from);
    r.height = f.height;
    r.left = f.left;
    r.top = f.top;
    if (!keep_width)
        r.width = f.width;
}

// One object kind's detail frame and scroll bar shown, the others' hidden.
void show_kind(RwPanelView &view, int kind, bool details_shown)
{
    // Kinds count from 0 here, one less than the tabs of tabMenu. Kind -1 matches nothing and
    // hides all four panes.
    for (int k = 0; k < 4; ++k) {
        const bool on = k == kind && details_shown;
        view.set_visible(kDetailFrames[k], 0, on);
        view.set_visible(kScrollBars[k], 0, on);
    }
}

void show_item_tab(RwPanelView &view)
{
    const int tab = view.value("tabMenuItem");
    const bool catalogue = tab == 3;
    view.set_visible("frmSetupItemCL", 0, catalogue);
    show_kind(view, 0, !catalogue);
    if (catalogue) {
        view.set_visible(kBomSetup, 0, false);
        return;
    }
    switch (tab) {
    case 0:
        view.set_visible(kBomSetup, 0, true);
        view.set_text("lblSetupItem", 0, "BOM Date:");
        // Only this tab can disable the box, when entry 0 of the list is selected.
        view.set_enabled("txtSetupItemIBOM", 3, view.list_index("cmbSetupItemPL", 2) != 0);
        break;
    case 1: case 4: case 5: case 7: case 10:
        view.set_visible(kBomSetup, 0, true);
        view.set_text("lblSetupItem", 0, "BOM Date:");
        break;
    default:
        view.set_visible(kBomSetup, 0, false);
    }
    view.set_visible("frmItemCompareBOM", 0, tab == 6);
}

// A catalogue tab (1) shows the wide setup frame over the details.
void show_catalogue_kind(RwPanelView &view, int kind, const char *strip, const char *wide_frame)
{
    const bool catalogue = view.value(strip) == 1;
    view.set_visible(wide_frame, 0, catalogue);
    show_kind(view, kind, !catalogue);
}

} // namespace

bool PanelLayout::behind(const std::string &a, const std::string &b) const
{
    const auto pa = std::find(sent_back.begin(), sent_back.end(), a);
    const auto pb = std::find(sent_back.begin(), sent_back.end(), b);
    // A name never sent back is behind nothing, and a name is not behind itself.
    return pa != sent_back.end() && (pb == sent_back.end() || pa > pb);
}

PanelLayout DesignLayout()
{
    PanelLayout l;
    // The where-used frame keeps its designed place; scroll bars keep their height.
    l.rects["frmSetupItemWU"] = {120, 615, 4550, 3600};
    // Only the height of 290 lasts; LayoutPanels replaces left, top and width.
    for (const char *scr : kScrollBars)
        l.rects[scr] = {0, 0, 4200, 290};
    return l;
}

bool SetBaseSizes(PanelLayout &l)
{
    l.rects["frmStart"] = {0, 0, 9600, 6300};
    l.rects["tabMenu"] = {50, 700, 9400, 4850};
    l.rects["tabMenuItem"] = {80, 470, 9250, 4300};
    TwipRect &details = l.rects["frmItemDetails"];
    details.width = 4250;
    details.height = 2500;
    l.rects["frmSetupItemPL"] = {100, 620, 4550, 3600};
    // Only the width is set, because LayoutPanels copies the rest from frmSetupItemPL and leaves
    // this width alone.
    l.rects["frmSetupItemCL"].width = 8920;
    return true;
}

bool LayoutPanels(PanelLayout &l)
{
    if (!SetBaseSizes(l))
        return false;
    for (const char *strip : {"tabMenuDoc", "tabMenuEO", "tabMenuFolder"}) {
        send_back(l, strip);
        copy_rect(l, strip, "tabMenuItem");
    }
    // These are copies, since the entry for frmItemDetails is overwritten below while its base
    // size is still needed.
    const TwipRect strip = l.rects.at("tabMenuItem");
    const TwipRect pl = l.rects.at("frmSetupItemPL");
    const TwipRect item_details = l.rects.at("frmItemDetails");
    // Left is 80 + 100 + 4550 + 120 = 4850 and top is 470 + 620 - 10 = 1080. The strip's offset is
    // added because frmSetupItemPL is placed relative to the strip, the details frame is not.
    const TwipRect detail{strip.left + pl.left + pl.width + 120, strip.top + pl.top - 10, item_details.width,
                          item_details.height};
    // What remains under the details pane: 3600 - 2500 - 50 = 1050 high, starting at 1080 + 2500 +
    // 50 = 3630.
    const int add_height = pl.height - detail.height - 50;
    const int add_top = detail.top + detail.height + 50;

    for (const char *frame : {"frmSetupItemSBOME", "frmSetupItemHistory", "frmSetupItemCL", "frmSetupItemIBOM",
                              "frmSetupItemMRI", "frmSetupItemCBOM", "frmSetupItemSBOM", "frmSetupItemASB",
                              "frmSetupItemFN"}) {
        send_back(l, frame);
        copy_rect(l, frame, "frmSetupItemPL", std::string(frame) == "frmSetupItemCL");
    }
    // Shortened from 3600 to 2500 to make room for frmItemCompareBOM, which starts at 620 + 2500 -
    // 60 = 3060.
    l.rects["frmSetupItemCBOM"].height = detail.height;

    l.rects["frmItemDetails"] = detail;
    TwipRect &scr = l.rects["scrItemDetails"];
    scr.left = detail.left + 15;
    // The bar sits inside the pane's lower edge: 1080 + 2500 - 290 - 10 = 3280.
    scr.top = detail.top + detail.height - scr.height - 10;
    scr.width = detail.width - 40;

    send_back(l, "frmItemCompareBOM");
    const TwipRect cbom = l.rects.at("frmSetupItemCBOM");
    l.rects["frmItemCompareBOM"] = {pl.left, cbom.top + cbom.height - 60, l.rects.at("frmSetupItemCL").width,
                                    add_height + 110};
    l.rects[kBomSetup] = {detail.left, add_top, detail.width, add_height};

    // Must run after the item pane is placed, as the other kinds take over its rectangle and its
    // bar's position. The bars keep their own height.
    const auto place_kind = [&](std::initializer_list<std::pair<const char *, bool>> frames, const char *details,
                                const char *bar) {
        for (const auto &[frame, wide] : frames) {
            send_back(l, frame);
            copy_rect(l, frame, "frmSetupItemPL");
            if (wide)
                l.rects[frame].width = l.rects.at("frmSetupItemCL").width;
        }
        l.rects[details] = detail;
        TwipRect &b = l.rects[bar];
        const TwipRect &ref = l.rects.at("scrItemDetails");
        b.left = ref.left;
        b.top = ref.top;
        b.width = ref.width;
    };
    place_kind({{"frmSetupDocPL", false}, {"frmSetupDocCL", true}, {"frmSetupDocHistory", false},
                {"frmSetupDocTree", false}},
               "frmDocDetails", "scrDocDetails");
    place_kind({{"frmSetupEODetailed", false}, {"frmSetupEOCL", true}}, "frmEoDetails", "scrEoDetails");
    place_kind({{"frmSetupFolderHistory", false}}, "frmFolderDetails", "scrFolderDetails");
    return true;
}

void ShowDetailFrames(RwPanelView &view)
{
    switch (view.value("tabMenu")) {
    case 1:
        // Enabled again before the tab is examined; otherwise the box would stay disabled after
        // leaving item tab 0.
        view.set_enabled("txtSetupItemIBOM", 3, true);
        show_item_tab(view);
        return;
    case 2:
        view.set_visible(kBomSetup, 0, false);
        show_catalogue_kind(view, 1, "tabMenuDoc", "frmSetupDocCL");
        return;
    case 3:
        view.set_visible(kBomSetup, 0, false);
        show_catalogue_kind(view, 2, "tabMenuEO", "frmSetupEOCL");
        return;
    case 4:
        view.set_visible(kBomSetup, 0, false);
        show_kind(view, 3, true);
        return;
    default:
        view.set_visible(kBomSetup, 0, false);
        show_kind(view, -1, false);
    }
}

void HideCustomerTabs(RwPanelView &view, int customize_code)
{
    if (customize_code == 4)
        view.set_visible("tabMenuItem.tab", 0, false);
}

} // namespace mdlFormUtil
