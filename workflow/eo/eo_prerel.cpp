// workflow/eo/eo_prerel.cpp - dataset and comment files into an EO's area and back.
#include "workflow/eo/eo_prerel.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/setup.h"
#include "db/store_util.h"
#include "vault/areas.h"
#include "vault/dsetfile.h"
#include "workflow/eo/eo_area.h"
#include "workflow/wf_db.h"
#include "core/mdsc_builder.h"

namespace {

constexpr short kFlags = OPEN_FLEXIBLE;
constexpr int kProtected = 0400;

// Which of the moves runs: decides the copy, the switch and the refusal.
enum class Move { Pack, File, Comment, AllComments, FileBack, CommentBack, AllCommentsBack };

struct MoveArgs {
    Move move;
    std::string target;     // the target area; "" = the dataset's ORIG_AREA_KEY
    std::string eo;         // the EO whose area a move back must come from
    short lock_type = 0;    // package moves: the package row's LOCK_TYPE
    short no_switch = 0;    // file moves in: copy only
    Array **list = nullptr; // where the surplus copies go
    short *kind_out = nullptr;
};

bool into_prerel(Move m)
{
    return m == Move::Pack || m == Move::File || m == Move::Comment || m == Move::AllComments;
}

[[nodiscard]] Rc area_kind(const std::string &area, short *kind)
{
    MDscOwner row;
    const Rc rc = wf::read_first("AREA", {{"AREA_KEY", area}}, row);
    if (rc == RC_NOT_FOUND)
        return mess_report("E-4014-UNKNOWN_DEST_AREA", "Workflow", 1, area.c_str());
    if (rc != RC_OK)
        return rc;
    *kind = static_cast<short>(store::el_long(row.d, "IS_REL_AREA", -1));
    return RC_OK;
}

[[nodiscard]] Rc append(Array **list, MDscEl *row)
{
    if (list == nullptr)
        return RC_OK;
    if (*list == nullptr && ArrayCreateAdv(list, row, 0, 1, nullptr, 0, 0) != RC_OK)
        return RC_FAILED;
    return ArrayAddRow(*list, row, 0) == RC_OK ? RC_OK : RC_FAILED;
}

// The move of one dataset by its key and revision.
[[nodiscard]] Rc move_one(const std::string &key, const std::string &rev, const MoveArgs &a)
{
    MDscOwner row;
    Rc rc = wf::read_first("DATASET", {{"DSET_KEY", key}, {"REVISION", rev}}, row);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    if (!wf::value_text(row.d, "STORAGE_ID").empty())
        return RC_OK;
    const std::string area = wf::value_text(row.d, "AREA_KEY");
    short s = 0;
    rc = area_kind(area, &s);
    if (rc != RC_OK)
        return rc;
    if (a.kind_out != nullptr)
        *a.kind_out = s;
    const std::string target = a.target.empty() ? wf::value_text(row.d, "ORIG_AREA_KEY") : a.target;
    bool copy = false, change = false;
    switch (a.move) {
    case Move::Pack:
        copy = s != AREA_KIND_PRERELEASE;
        change = a.lock_type == 0 && s == AREA_KIND_WORK;
        break;
    case Move::File:
        copy = s != AREA_KIND_PRERELEASE;
        change = a.no_switch == 0 && s == AREA_KIND_WORK;
        break;
    case Move::Comment:
    case Move::AllComments:
        if (s != AREA_KIND_WORK)
            return mess_report("W-1037-CMNT-ALREADY_LOCKED", "Workflow", 2, key.c_str(), rev.c_str());
        copy = change = true;
        break;
    case Move::FileBack:
        copy = change = area == a.eo && s == AREA_KIND_PRERELEASE;
        break;
    case Move::CommentBack:
    case Move::AllCommentsBack:
        copy = change = s == AREA_KIND_PRERELEASE;
        break;
    }
    if (target.empty() && (copy || change))
        return mess_report("E-4014-UNKNOWN_DEST_AREA", "Workflow", 1, target.c_str());
    if (copy) {
        MDscOwner to;
        void *block = nullptr;
        if (MDscCreateMDsc(to.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, row.d) != RC_OK)
            return RC_FAILED;
        DescrBuilder(to.d).copy(row.d, 0);
        if (MDscSetValue(to.d, "AREA_KEY", 0, target.c_str()) != RC_OK)
            return RC_FAILED;
        rc = ECOM_MDscCopyFile(to.d, row.d, 1, kFlags, 0);
        if (rc == RC_OK && into_prerel(a.move))
            rc = ECOM_MDscChangeFileModeOwner(to.d, -1, -1, kProtected, kFlags, 0);
        if (rc != RC_OK)
            return rc;
    }
    if (!change)
        return RC_OK;
    if (a.move != Move::AllComments && a.move != Move::AllCommentsBack && a.move != Move::Pack) {
        rc = append(a.list, row.d);
        if (rc != RC_OK)
            return rc;
    }
    wf::Fields values{{"AREA_KEY", target}};
    if (into_prerel(a.move))
        values.emplace_back("ORIG_AREA_KEY", area);
    return wf::update("DATASET", {{"DSET_KEY", key}, {"REVISION", rev}}, values);
}

// The dataset keys of the link rows matching key (DSET_KEY with
// DSET_REVISION, else REVISION), each moved in turn.
[[nodiscard]] Rc move_linked(const char *link_class, const wf::Fields &key, const MDscEl *key_dsc, const MoveArgs &a)
{
    ArrayOwner links;
    Rc rc =
        key_dsc != nullptr ? wf::read_rows_where(link_class, key_dsc, links) : wf::read_rows(link_class, key, links);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    const short k = wf::field_index(links.a, "DSET_KEY");
    short r = wf::field_index(links.a, "DSET_REVISION");
    if (r < 0)
        r = wf::field_index(links.a, "REVISION");
    if (k < 0 || r < 0)
        return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "Workflow", 2, "DSET_KEY", link_class);
    for (int32_t i = 0; i < links.a->row_count; ++i) {
        rc = move_one(wf::cell(links.a, i, k), wf::cell(links.a, i, r), a);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

[[nodiscard]] Rc move_by_id(const MDscEl *dset_id, const MoveArgs &a)
{
    return move_one(wf::value_text(dset_id, "DSET_KEY"), wf::value_text(dset_id, "REVISION"), a);
}

// The DOC identifier values of a descriptor, as link-row key.
wf::Fields doc_key(const MDscEl *key)
{
    return {{"DOC_KEY", wf::value_text(key, "DOC_KEY")}, {"REVISION", wf::value_text(key, "REVISION")}};
}

} // namespace

Rc DCOM_WRKF_PackMoveToPreRel(const char *eo, const char *package_class, const char *link_class)
{
    const std::string e = wf::eo_text(eo);
    if (wf::check_eo_id_path(e) != RC_OK)
        return RC_FAILED;
    ArrayOwner rows;
    Rc rc = wf::read_rows(package_class, {{"EO_ID", e}}, rows);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    const short dk = wf::field_index(rows.a, "DOC_KEY"), rv = wf::field_index(rows.a, "REVISION");
    const short lt = wf::field_index(rows.a, "LOCK_TYPE");
    if (dk < 0 || rv < 0)
        return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "Workflow", 2, "DOC_KEY", package_class);
    for (int32_t i = 0; i < rows.a->row_count; ++i) {
        MoveArgs a{Move::Pack, e, e};
        a.lock_type = static_cast<short>(lt >= 0 ? wf::cell_number(rows.a, i, lt) : 0);
        rc = move_linked(link_class, {{"DOC_KEY", wf::cell(rows.a, i, dk)}, {"REVISION", wf::cell(rows.a, i, rv)}},
                         nullptr, a);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

Rc DCOM_WRKF_PackMoveFromPreRel(const char *eo, const char *package_class, const char *link_class)
{
    ArrayOwner rows;
    Rc rc = wf::read_rows(package_class, {{"EO_ID", wf::eo_text(eo)}}, rows);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    const short dk = wf::field_index(rows.a, "DOC_KEY"), rv = wf::field_index(rows.a, "REVISION");
    if (dk < 0 || rv < 0)
        return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "Workflow", 2, "DOC_KEY", package_class);
    for (int32_t i = 0; i < rows.a->row_count; ++i) {
        const wf::Fields key{{"DOC_KEY", wf::cell(rows.a, i, dk)}, {"REVISION", wf::cell(rows.a, i, rv)}};
        MDscOwner doc;
        wf::Fields with_status = key;
        with_status.emplace_back("STATUS", 0);
        rc = wf::read_first("DOC", with_status, doc);
        if (rc == RC_NOT_FOUND)
            continue; // not in work: its files stay
        if (rc == RC_OK)
            rc = move_linked(link_class, key, nullptr, MoveArgs{Move::CommentBack, "", ""});
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

Rc DCOM_WRKF_FileMoveToPreRel(const MDscEl *doc, const char *eo, const char *link_class, short no_switch, Array **list)
{
    const std::string e = wf::eo_text(eo);
    if (wf::check_eo_id_path(e) != RC_OK)
        return RC_FAILED;
    MoveArgs a{Move::File, e, e};
    a.no_switch = no_switch;
    a.list = list;
    return move_linked(link_class, doc_key(doc), nullptr, a);
}

Rc DCOM_WRKF_CmntMoveToPreRel(const MDscEl *dset_id, const char *eo, short *kind, Array **list)
{
    const std::string e = wf::eo_text(eo);
    if (wf::check_eo_id_path(e) != RC_OK)
        return RC_FAILED;
    MoveArgs a{Move::Comment, e, e};
    a.list = list;
    a.kind_out = kind;
    return move_by_id(dset_id, a);
}

Rc DCOM_WRKF_AllCmntMoveToPreRel(const char *eo, const char *, const char *link_class)
{
    const std::string e = wf::eo_text(eo);
    if (wf::check_eo_id_path(e) != RC_OK)
        return RC_FAILED;
    return move_linked(link_class, {{"EO_ID", e}}, nullptr, MoveArgs{Move::AllComments, e, e});
}

Rc DCOM_WRKF_FileMoveFromPreRel(const MDscEl *doc, const char *eo, const char *link_class, Array **list)
{
    MoveArgs a{Move::FileBack, "", wf::eo_text(eo)};
    a.list = list;
    return move_linked(link_class, doc_key(doc), nullptr, a);
}

Rc DCOM_WRKF_CmntMoveFromPreRel(const MDscEl *dset_id, Array **list)
{
    MoveArgs a{Move::CommentBack, "", ""};
    a.list = list;
    return move_by_id(dset_id, a);
}

Rc DCOM_GRPH_AllCmntMoveFromPreRel(const char *eo, const char *, const char *link_class)
{
    char value[40] = {};
    if (STUP_GetValue("RELEASE_AREA", value, KDT_STR_TYPE, 31, nullptr) != RC_OK || wf::trim(value).empty())
        return mess_report("E-0280-SETUP-AREA", "Workflow");
    const std::string e = wf::eo_text(eo);
    return move_linked(link_class, {{"EO_ID", e}}, nullptr, MoveArgs{Move::AllCommentsBack, wf::trim(value), e});
}

Rc DCOM_WRKF_GetDefaultWorkingArea(const char *project, char **area)
{
    std::string key;
    const Rc rc = wf::default_working_area(project, key);
    if (area != nullptr)
        *area = rc == RC_OK ? strdup(key.c_str()) : nullptr;
    return rc;
}

Rc DCOM_WRKF_MoveAllFromPreRel(const char *eo, const char *project, const char *dset_class)
{
    std::string work;
    Rc rc = wf::default_working_area(project, work);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    const std::string e = wf::eo_text(eo);
    ArrayOwner rows;
    rc = wf::read_rows(dset_class, {{"AREA_KEY", e}}, rows);
    return wf::each_row(rc, rows, [&](int32_t i) -> Rc {
        MDscOwner row, to;
        void *block = nullptr;
        if (ArrayCopyFromRow(rows.a, i, row.out(), 0, 0) != RC_OK ||
            MDscCreateMDsc(to.out(), MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, &block, row.d) != RC_OK)
            return RC_FAILED;
        DescrBuilder(to.d).copy(row.d, 0);
        if (work.empty() || MDscSetValue(to.d, "AREA_KEY", 0, work.c_str()) != RC_OK ||
            ECOM_MDscCopyFile(to.d, row.d, 1, kFlags, 0) != RC_OK)
            return mess_report("E-0303-SETUP-AREA", "DCOM_WRKF_MoveAllFromPreRel");
        return wf::update(
            dset_class,
            {{"DSET_KEY", wf::value_text(row.d, "DSET_KEY")}, {"REVISION", wf::value_text(row.d, "REVISION")}},
            {{"AREA_KEY", work}});
    });
}

Rc DCOM_WRKF_FilesDelete(Array *list)
{
    for (int32_t i = 0; list != nullptr && i < list->row_count; ++i) {
        MDscOwner row;
        if (ArrayCopyFromRow(list, i, row.out(), 0, 0) != RC_OK)
            return RC_FAILED;
        const Rc rc = ECOM_MDscRemoveFile(row.d, kFlags, 0);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

Rc DCOM_WRKF_FilesDelFromOrg(const char *eo)
{
    const std::string e = wf::eo_text(eo);
    if (wf::check_eo_id_path(e) != RC_OK)
        return RC_FAILED;
    ArrayOwner rows;
    Rc rc = wf::read_rows("DATASET", {{"AREA_KEY", e}}, rows);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    const short orig = wf::field_index(rows.a, "ORIG_AREA_KEY");
    for (int32_t i = 0; i < rows.a->row_count; ++i) {
        const std::string from = wf::cell(rows.a, i, orig);
        if (from.empty() || from == e)
            continue; // no former file to remove
        if (ArraySetValue(rows.a, i, "AREA_KEY", from.c_str()) != RC_OK)
            return RC_FAILED;
    }
    // Only the rows whose former area is another one name a surplus file.
    for (int32_t i = 0; i < rows.a->row_count; ++i) {
        MDscOwner row;
        if (ArrayCopyFromRow(rows.a, i, row.out(), 0, 0) != RC_OK)
            return RC_FAILED;
        if (wf::value_text(row.d, "AREA_KEY") == e)
            continue;
        rc = ECOM_MDscRemoveFile(row.d, kFlags, 0);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}
