// api/query/api_qtree.cpp - the tree query: the objects a query by data selects,
// exploded over a link class into the tree key file "XXX.txt" of the
// current folder; the caller's handle receives the roots.
//
// The key file is written whole under a temporary name of its folder (made
// exclusively, mode 0600) and renamed over "XXX.txt" at the end, so two tree
// queries at once never mix their records and a reader never sees half a
// file; a link planted under the name is replaced, not followed.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "api/api_descr.h"
#include "api/query/api_qengine.h"
#include "api/api_query.h"
#include "core/convert.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/tmpname.h"
#include "core/types.h"
#include "db/from_meta.h"
#include "meta/query/linkdescr.h"
#include "product/treefile.h"

using api::kAreaQuery;
using api::trimmed;

namespace {

constexpr const char *kTreeFile = "XXX.txt";

// The link columns of a member ("M1" ...), in order.
Rc member_columns(const std::string &link, const std::string &member, std::vector<const ClassAttr *> &out)
{
    LinkDescrOwner ld;
    if (DQUR_CreateLinkDescriptor(link.c_str(), nullptr, member.c_str(), &ld.ld, &ld.count) != RC_OK)
        return RC_FAILED;
    short el = -1;
    if (DQUR_GetElNoByBasicAlias(ld.ld, ld.count, member.c_str(), &el) != RC_OK)
        return RC_FAILED;
    ClassStructure *cs = nullptr;
    if (get_class_structure(link.c_str(), &cs) != RC_OK || cs == nullptr)
        return RC_FAILED;
    const short k = ld.ld[el].attr_index;
    if (k < 0 || k >= cs->count)
        return mess_report("E-3053-COMM-SONRFRNCE_NOT_IN_FRO", kAreaQuery);
    const short group = cs->attrs[k].ATTR_REF_GROUP;
    for (short i = k; i < cs->count; ++i) {
        if (i > k && (group == 0 || cs->attrs[i].ATTR_REF_GROUP != group))
            break;
        out.push_back(&cs->attrs[i]);
        if (group == 0)
            break;
    }
    return RC_OK;
}

// Appends the file at from to the open file to.
bool append_file(const char *from, FILE *to)
{
    FILE *in = std::fopen(from, "rb");
    if (in == nullptr)
        return false;
    char buf[8192];
    std::size_t n = 0;
    bool ok = true;
    while (ok && (n = std::fread(buf, 1, sizeof buf, in)) > 0)
        ok = std::fwrite(buf, 1, n, to) == n;
    std::fclose(in);
    return ok;
}

Rc explode(const QBLJoinSet *join, ApiQueryHandle roots, short levels)
{
    const std::string link = str_uppered(trimmed(join->link_class));
    const std::string own = str_uppered(trimmed(join->first_alias));
    const char *own_member = static_cast<const char *>(MDscFindValue(join->link_descr, own.c_str(), nullptr));
    if (own_member == nullptr)
        return mess_report("E-3053-COMM-SONRFRNCE_NOT_IN_FRO", kAreaQuery);
    const std::string parent = trimmed(own_member);
    std::string son;
    for (short i = 0; i < MDscCount(join->link_descr); ++i) {
        const std::string name = trimmed(join->link_descr[i].name);
        if (name.size() > 1 && name[0] == 'M' && name != parent && std::isdigit(static_cast<unsigned char>(name[1])))
            son = name;
    }
    std::vector<const ClassAttr *> parent_cols, son_cols;
    if (son.empty() || member_columns(link, parent, parent_cols) != RC_OK ||
        member_columns(link, son, son_cols) != RC_OK)
        return mess_report("E-3053-COMM-SONRFRNCE_NOT_IN_FRO", kAreaQuery);
    if (son_cols.size() > parent_cols.size())
        return mess_report("E-3053-COMM-SONRFRNCE_NOT_IN_FRO", kAreaQuery);

    // The level select: every link column, the parent key by the markers.
    ClassStructure *cs = nullptr;
    if (get_class_structure(link.c_str(), &cs) != RC_OK || cs == nullptr)
        return RC_FAILED;
    std::vector<SelColumn> sel;
    std::string text = "SELECT ";
    for (short i = 0; i < cs->count; ++i) {
        const std::string a = trimmed(cs->attrs[i].ATTR_NAME);
        if (a == "ZZ_COUNTER")
            continue;
        SelColumn c{};
        std::snprintf(c.alias, sizeof c.alias, "L");
        std::snprintf(c.attribute, sizeof c.attribute, "%s", a.c_str());
        sel.push_back(c);
        text += (sel.size() > 1 ? ", L." : "L.") + a;
    }
    sel.push_back(SelColumn{});
    text += " FROM &L L WHERE ";
    for (std::size_t i = 0; i < son_cols.size(); ++i)
        text += (i ? " AND L." : "L.") + trimmed(parent_cols[i]->ATTR_NAME) + "=&" + std::to_string(i + 1);
    MDscEl *aliases = nullptr;
    if (MDscAddEl(&aliases, 1, "L", KDT_STR_TYPE, 32, 0, link.c_str()) != RC_OK)
        return RC_FAILED;

    // The key file, written under a temporary name of its folder.
    char temp[] = "XXX.txt.XXXXXX";
    const int fd = mkstemp(temp);
    if (fd < 0) {
        MDscFree(aliases, 1);
        return mess_report("E-0207-COMM-FILE-ERROPEN", "Files Control", 1, kTreeFile);
    }
    FILE *out = fdopen(fd, "wb");
    Rc rc = out != nullptr ? RC_OK : RC_FAILED;
    int32_t count = 0;
    PRL_QueryGetCount(roots, &count);
    for (int32_t r = 0; rc == RC_OK && r < count; ++r) {
        const MDscEl *row = api::as_mdsc(PRL_GoNum(roots, r));
        std::vector<std::vector<char>> values;
        std::vector<QueryDescrEl> markers(son_cols.size() + 1);
        std::memset(markers.data(), 0, sizeof(QueryDescrEl) * markers.size());
        for (std::size_t i = 0; rc == RC_OK && i < son_cols.size(); ++i) {
            const ClassAttr &col = *parent_cols[i];
            const std::string ref = trimmed(col.ATTR_REFERENCE).empty() ? "ZZ_ID" : trimmed(col.ATTR_REFERENCE);
            short idx = -1;
            const void *v = MDscFindValue(row, ref.c_str(), &idx);
            if (v == nullptr || idx < 0) {
                rc = mess_report("E-3053-COMM-SONRFRNCE_NOT_IN_FRO", kAreaQuery);
                break;
            }
            short type = 0, length = 0;
            api::column_type(link, trimmed(col.ATTR_NAME), &type, &length);
            values.emplace_back(static_cast<std::size_t>(std::max<short>(length, 8)) + 1, '\0');
            short status = 0;
            const bool text_col = type >= KDT_SQL_TYPE && type <= KDT_VARCHAR_TYPE;
            if (FBAS_Conv_Value(v, row[idx].type, row[idx].length, 0, values.back().data(), type,
                                text_col ? static_cast<short>(length + 1) : length, &status) != RC_OK) {
                rc = mess_report("E-0107-COMM-IMPOSSIBLE_CONVERSION", kAreaQuery, 1, col.ATTR_NAME);
                break;
            }
            sql_list_name(markers[i], link.c_str(), trimmed(col.ATTR_NAME).c_str());
            markers[i].value = values.back().data();
        }
        if (rc != RC_OK)
            break;
        char part[TMPNAME_MAX];
        if (FBAS_tmpnam(part) == nullptr) {
            rc = RC_FAILED;
            break;
        }
        MDscEl *record = nullptr;
        rc = DCOM_SelectTreeFile(link.c_str(), son.c_str(), text.c_str(), sel.data(), markers.data(), aliases, 0,
                                 &record, part, static_cast<short>(levels + 1));
        MDscFree(record, 1);
        if (rc == RC_OK && !append_file(part, out))
            rc = mess_report("E-3028-COMM-I_O_ERROR", "Files Control", 1, kTreeFile);
        std::remove(part);
    }
    MDscFree(aliases, 1);
    const bool closed = out != nullptr ? std::fclose(out) == 0 : (::close(fd), false);
    if (rc == RC_OK && !closed)
        rc = mess_report("E-3028-COMM-I_O_ERROR", "Files Control", 1, kTreeFile);
    if (rc == RC_OK && std::rename(temp, kTreeFile) != 0)
        rc = mess_report("E-3028-COMM-I_O_ERROR", "Files Control", 1, kTreeFile);
    if (rc != RC_OK)
        std::remove(temp);
    return rc;
}

} // namespace

VPDMAPI_EXPORT int DAPI_QueryTree(QBLSelectSet *set, QBLJoinSet *join, QBLControlSet *control, short levels,
                                  ApiQueryHandle *handle)
{
    if (api::need_session() != RC_OK)
        return 3;
    if (set == nullptr || join == nullptr || control == nullptr || handle == nullptr || levels < 0)
        return rc_number(api::bad_param("DAPI_QueryTree"));
    *handle = nullptr;
    if (api::known_class(str_uppered(trimmed(join->link_class))) != RC_OK)
        return 3;
    // The roots: the query by data, without revision condition, case-sensitive.
    QBLControlSet roots_ctl = *control;
    roots_ctl.active_version_flg = 0;
    roots_ctl.rev_control = 0;
    roots_ctl.not_case_sensitive_flg = 0;
    roots_ctl.file_output_flg = 0;
    roots_ctl.commit_sign_flg = 0;
    roots_ctl.sql_report_flg = control->sql_report_flg;
    Rc rc = rc_from_number(PRL_QueryByData(set, &roots_ctl, handle));
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? 5 : 3;
    rc = explode(join, *handle, levels);
    if (rc != RC_OK) {
        PRL_QueryClose(handle);
        return rc_number(rc);
    }
    if (control->file_output_flg == 1)
        api::add_interface_file(control->file_name_str, control->query_title_str, *handle);
    if (control->commit_sign_flg != 0)
        PRL_CommitDB();
    return 1;
}
