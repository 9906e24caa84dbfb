// reports/mainwindow/details.cpp - the details panes.
#include "reports/mainwindow/details.h"

#include "reports/connect_db.h"
#include "reports/intf_file.h"
#include "reports/rw_state.h"
#include "reports/sys_util.h"

#include <array>
#include <stdexcept>
#include <utility>
#include <vector>

namespace frmStart {

namespace {

constexpr std::array<RwPaneKind, 5> kPanes{{
    {"", "frmDbDetails", "", "", "txtDbDetails"},
    {"ITEM", "frmItemDetails", "scrItemDetails", " Item Details  ", "txtItemDetailPL"},
    {"DOC", "frmDocDetails", "scrDocDetails", " Doc Details  ", "txtDocDetailPL"},
    {"EO", "frmEoDetails", "scrEoDetails", " EO Details  ", "txtEoDetail"},
    {"FOLDER", "frmFolderDetails", "scrFolderDetails", " Folder Details  ", "txtFolderDetail"},
}};

// The boxes filled straight from the object's record, by kind.
using Fields = std::vector<std::pair<int, const char *>>;
const Fields &fields_of(int kind)
{
    static const std::array<Fields, 5> fields{{
        {},
        {{0, "ITEM_KEY"}, {1, "ITEM_NAME"}, {2, "REVISION"}, {4, "STATUS_SDSC"}},
        {{0, "DOC_KEY"}, {1, "DOC_NAME"}, {2, "REVISION"}, {4, "STATUS_SDSC"}},
        {{0, "EO_ID"}, {1, "DESCRIPTION"}, {3, "CREATE_DATE"}, {4, "STATUS_SDSC"}, {5, "PROJECT_ID"}},
        {{0, "FOLDER_KEY"}, {1, "FOLDER_NAME"}, {2, "REVISION"}, {4, "STATUS_SDSC"}, {5, "FOLDER_TYPE_SDSC"}},
    }};
    return fields.at(static_cast<std::size_t>(kind));
}

// The boxes the product database fills after the record's own fields: an
// item's date and project, a document's project.
const std::vector<int> &added_boxes(int kind)
{
    static const std::array<std::vector<int>, 5> boxes{{{}, {3, 5}, {5}, {}, {}}};
    return boxes.at(static_cast<std::size_t>(kind));
}

} // namespace

const RwPaneKind &PaneKind(int kind)
{
    if (kind < 1 || kind > 4)
        throw std::out_of_range("no details pane of object kind " + std::to_string(kind));
    return kPanes[static_cast<std::size_t>(kind)];
}

std::string DetailsCaption(int kind, int n, int count)
{
    const std::string word = PaneKind(kind).caption;
    return count < 1 ? word + "0/0 " : word + std::to_string(n) + "/" + std::to_string(count) + " ";
}

void FillDetails(RwPanelView &view, int kind, int16_t n)
{
    const RwPaneKind &pane = PaneKind(kind);
    const std::string record = std::string(pane.record) + std::to_string(n);
    // A tool may hand over no more than the keys: the rest comes from the
    // product database.
    mdlConnectDbUtil::CompleteObjectDetails(static_cast<int16_t>(kind - 1), n);
    const auto value = [&record](const char *field) { return mdlIntfFileUtil::GetIntfValue(record, field); };
    for (const auto &[box, field] : fields_of(kind))
        view.set_text(pane.box, box, value(field));
    // No object: nothing of an object shown before is left in the pane.
    if (n < 1)
        for (int box : added_boxes(kind))
            view.set_text(pane.box, box, "");
    if (kind == 2) {
        // A released document shows its approval date, any other its creation date.
        const bool released = rw_upper(view.text(pane.box, 4)) == "RELEASED";
        view.set_text(pane.box, 3, value(released ? "DATE_APPROVAL" : "CREATE_DATE"));
    }
}

void FillDetailsGeneral(RwPanelView &view)
{
    const RwState &s = rw();
    std::string database = s.ZuvDatabase;
    if (database.empty()) {
        // A connection text without a separate database part: its first part.
        const auto at = s.ZuvConnectText.find_first_of("@;");
        database = s.ZuvConnectText.substr(0, at);
    }
    view.set_text("txtDbDetails", 0, database);
    view.set_text("txtDbDetails", 1, s.ZuvUser);
    view.set_text("txtDbDetails", 2, s.ZuvDsn);
    view.set_text("txtDbDetails", 3, s.IntfProjectId);
}

int FirstTabFor(const int16_t counts[4])
{
    for (int k = 0; k < 4; ++k)
        if (counts[k] > 0)
            return k + 1;
    return 1; // the general tab is never the first tab
}

} // namespace frmStart
