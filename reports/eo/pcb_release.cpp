// reports/eo/pcb_release.cpp - the folder history's PCB release data.
#include "reports/eo/pcb_release.h"

#include "reports/dispatcher.h"
#include "reports/eo/eo_comments.h"
#include "reports/rw_state.h"
#include "reports/structure/link_source.h"
#include "reports/structure/work_rows.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <sqlite3.h>

namespace {

const std::string kAmbiguous = "???";

// The PCB children of an item revision (CHILD_ITEM, ITEM.REVISION), by child
// key, the newest ITEM row of each child first.
RwRows pcb_children(const std::string &key, const std::string &revision)
{
    // The join is on the item key alone, so a child with three ITEM rows comes back three times.
    // Callers take the revision from the first of them and must accept repeats of the same key.
    return rw_product_rows("SELECT ITEM_PS_DEF.CHILD_ITEM, ITEM.REVISION FROM ITEM_PS_DEF INNER JOIN ITEM ON"
                           " ITEM_PS_DEF.CHILD_ITEM = ITEM.ITEM_KEY WHERE ITEM.PRODUCT_TYPE = " +
                               std::to_string(rw().BrivokPcb) +
                               " AND ITEM_PS_DEF.PARENT_ITEM = ? AND ITEM_PS_DEF.PARENT_REVISION = ?"
                               " ORDER BY ITEM_PS_DEF.CHILD_ITEM, ITEM.ZZ_ID DESC",
                           {key, revision});
}

struct Group {
    std::string folderKey, folderRevision, eoId, pcbNo, pcbRevision, maxRelease;
    int32_t checkedDate = 0;
    int16_t checkedTime = 0;

    explicit Group(const FolderPcbItem &first)
        : folderKey(first.FolderKey), folderRevision(first.FolderRevision), eoId(first.EoId),
          checkedDate(first.CheckedDate), checkedTime(first.CheckedTime)
    {
    }
};

// The key and revision must carry no trailing blanks, because only the stored side is trimmed. An
// update that matches no row still counts as done.
void update_rows(const Group &g, const std::string &releasePcb)
{
    RwWorkDb &db = rw_local_work_db();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db.handle(),
                           "UPDATE R02_FolderHist SET REL_PCB = ?, PCB_NO = ?, MAX_REL = ?, EO_ID = ?"
                           " WHERE rtrim(FOLDER_KEY) = ? AND rtrim(REVISION) = ?",
                           -1, &st, nullptr) != SQLITE_OK)
        throw RwBuildError(sqlite3_errcode(db.handle()), sqlite3_errmsg(db.handle()));
    const std::string values[] = {releasePcb, g.pcbNo, g.maxRelease, g.eoId, g.folderKey, g.folderRevision};
    for (int i = 0; i < 6; ++i)
        sqlite3_bind_text(st, i + 1, values[i].c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    // Finalizing before the check frees the statement on the failing path too; the connection
    // still reports the step's error afterwards.
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw RwBuildError(sqlite3_errcode(db.handle()), sqlite3_errmsg(db.handle()));
}

void close_group(const Group &g, bool printEoComments)
{
    const std::string releasePcb = g.pcbNo == kAmbiguous ? kAmbiguous
                                   : g.pcbNo.empty()     ? std::string()
                                                         : mdlCustomization::GetPcbRelease(g.pcbNo, g.pcbRevision);
    update_rows(g, releasePcb);
    if (printEoComments && !rw_trim(g.eoId).empty()) {
        // The call gets its own copy because g is const. Its result is dropped, so a failed print
        // does not undo or stop the update.
        std::string id = g.eoId;
        (void)mdlCrystalEO::EoDetailedCreateRep_EoComments(id);
    }
}

} // namespace

namespace mdlCustomization {

void FillFolderPcbData(const std::vector<FolderPcbItem> &items, bool printEoComments)
{
    if (items.empty())
        return;
    Group g(items.front());
    for (const FolderPcbItem &item : items) {
        if (item.FolderRevision != g.folderRevision || item.FolderKey != g.folderKey) {
            close_group(g, printEoComments);
            // A fresh Group also forgets the PCB and release found so far, so nothing carries over
            // from one revision to the next.
            g = Group(item);
        }
        const RwRows children = pcb_children(item.ItemKey, item.ItemRevision);
        for (std::size_t r = 0; r < children.size(); ++r) {
            const std::string child = rw_trim(rw_text(children.at(r, "CHILD_ITEM")));
            if (g.pcbNo.empty()) {
                g.pcbNo = child;
                g.pcbRevision = rw_trim(rw_text(children.at(r, "REVISION")));
            } else if (child != g.pcbNo) {
                g.pcbNo = kAmbiguous;
                break;
            }
        }
        if (g.pcbNo == kAmbiguous) {
            g.maxRelease = kAmbiguous;
        } else if (!g.pcbNo.empty()) {
            const std::string release = GetItemMaxRelease(item);
            if (g.maxRelease.empty())
                g.maxRelease = release;
            else if (g.maxRelease != release)
                g.maxRelease = kAmbiguous;
        }
        const bool differs =
            item.EoId != g.eoId || item.CheckedDate != g.checkedDate || item.CheckedTime != g.checkedTime;
        const bool later = item.CheckedDate > g.checkedDate ||
                           (item.CheckedDate == g.checkedDate && item.CheckedTime > g.checkedTime);
        // The time counts only on equal dates: time 6 replaces time 5 of the same day. On a full
        // tie the EO already held stays.
        if (differs && later) {
            g.eoId = item.EoId;
            g.checkedDate = item.CheckedDate;
            g.checkedTime = item.CheckedTime;
        }
    }
    // The loop closes a group only when the next one begins, so the last is closed here.
    close_group(g, printEoComments);
}

std::string GetItemMaxRelease(const FolderPcbItem &item)
{
    const RwRows folders = rw_product_rows(
        "SELECT FOLDER.RELEASE, FOLDER_ITEM.ITEM_KEY, FOLDER_ITEM.ITEM_REVISION FROM FOLDER INNER JOIN FOLDER_ITEM ON"
        " FOLDER_ITEM.FOLDER_KEY = FOLDER.FOLDER_KEY AND FOLDER_ITEM.FOLDER_REVISION = FOLDER.REVISION"
        " WHERE FOLDER_ITEM.ITEM_KEY = ? AND FOLDER_ITEM.FOLDER_KEY = ? ORDER BY FOLDER.ZZ_ID DESC",
        {item.ItemKey, item.FolderKey});
    std::string result, pcb;
    // pcb is kept from row to row, so the newest row with PCB children decides. If its release is
    // Null or its children differ, older rows find pcb already set and cannot fill the result.
    for (std::size_t f = 0; f < folders.size() && result.empty(); ++f) {
        const RwRows children = pcb_children(rw_trim(rw_text(folders.at(f, "ITEM_KEY"))),
                                             rw_trim(rw_text(folders.at(f, "ITEM_REVISION"))));
        for (std::size_t r = 0; r < children.size(); ++r) {
            const std::string child = rw_trim(rw_text(children.at(r, "CHILD_ITEM")));
            if (pcb.empty()) {
                pcb = child;
                result = rw_trim(rw_text(folders.at(f, "RELEASE"))); // a Null release reads as ""
            } else if (child != pcb) {
                result.clear();
                break;
            }
        }
    }
    return result;
}

std::string GetPcbRelease(const std::string &pcbKey, const std::string &pcbRevision)
{
    // Any folder may have linked the PCB, but its revision must match. The link row with the
    // highest ZZ_ID wins even when its release is Null, which gives "".
    const RwRows rows = rw_product_rows(
        "SELECT FOLDER.RELEASE FROM FOLDER INNER JOIN FOLDER_ITEM ON FOLDER_ITEM.FOLDER_KEY = FOLDER.FOLDER_KEY AND"
        " FOLDER_ITEM.FOLDER_REVISION = FOLDER.REVISION WHERE FOLDER_ITEM.ITEM_KEY = ? AND"
        " FOLDER_ITEM.ITEM_REVISION = ? ORDER BY FOLDER_ITEM.ZZ_ID DESC",
        {pcbKey, pcbRevision});
    return rows.empty() ? std::string() : rw_trim(rw_text(rows.at(0, "RELEASE")));
}

} // namespace mdlCustomization
