// methods/link/link_query.cpp - the shared pieces of link frame queries (see
// link_query.h).
#include "methods/link/link_query.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/sqllists.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "meta/objects/linkmdsc.h"
#include "meta/query/linkdescr.h"
#include "methods/common/gen_util.h"
#include "core/mdsc_builder.h"

namespace linkq {

namespace {

// Builds and runs the queries behind link frame lists. create_sel_list maps the fields of a frame
// object to select columns and row positions, create_add_cond writes the condition that ties link
// rows to the current source object, and run_into_table fetches a finished statement into the
// list's array. The select list and the row positions belong together by order alone, so both must
// come from the same create_sel_list call.
constexpr const char *kWhereUsed[] = {"WHERE_USED_ITM", "WHERE_USED_DAT", "WHERE_USED_SER", "WHERE_USED_AAD",
                                      "WHERE_USED_TRY"};

// Compares only as many characters as each prefix has, so an id such as WHERE_USED_ITM_2 matches
// too. A null frame does not.
bool where_used_frame(const FrmFrame *f)
{
    if (f == nullptr)
        return false;
    for (const char *p : kWhereUsed)
        if (std::strncmp(f->FRM_ID, p, std::strlen(p)) == 0)
            return true;
    return false;
}

// The first external alias given for a basic alias stays: a later one for the same name is ignored
// and still returns 1. The stored length is one more than the text, for the ending null.
[[nodiscard]] Rc add_alias(MDscEl **aliases, const std::string &basic, const std::string &ext)
{
    short idx = -1;
    MDscFindValue(*aliases, basic.c_str(), &idx);
    if (idx >= 0)
        return RC_OK;
    return MDscAddEl(aliases, 1, basic.c_str(), KDT_STR_TYPE, static_cast<short>(ext.size() + 1), 0, ext.c_str()) ==
            RC_OK
        ? RC_OK
        : RC_FAILED;
}

SelColumn column(const std::string &alias, const std::string &attr)
{
    // Zeroed first, so members not set here stay empty; longer names are cut to 32 characters.
    SelColumn c{};
    std::snprintf(c.alias, sizeof c.alias, "%.32s", alias.c_str());
    std::snprintf(c.attribute, sizeof c.attribute, "%.32s", attr.c_str());
    return c;
}

} // namespace

std::vector<std::string> split_aliases(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string a;
    // The stream skips runs of blanks, so "m1  m2" gives M1 and M2, and a blank text gives an
    // empty vector, which create_sel_list reports as an impossible query.
    while (in >> a)
        out.push_back(str_uppered(a.substr(0, 32)));
    return out;
}

// Goes through the fields twice: the first pass settles the external alias of each target and of
// the link row, the second adds a column for each usable field, falling back on those aliases
// where a field has none.
Rc create_sel_list(const MethCtx *ctx, const std::string &link_class, const std::vector<std::string> &targets,
                   SelList &out)
{
    FrmObject *o = ctx->target;
    if (o == nullptr || targets.empty())
        return mess_report("S-0023-QUERY_IS_IMPOSSIBLE", "Method QUERY", 2, ctx->frame ? ctx->frame->FRM_ID : "",
                           o ? o->id : "");
    LinkDescrOwner ld;
    if (DQUR_CreateLinkDescriptor(link_class.c_str(), nullptr, targets[0].c_str(), &ld.ld, &ld.count) != RC_OK)
        return RC_FAILED;
    std::vector<std::string> classes;
    for (const std::string &t : targets) {
        char cls[33] = "";
        if (DQUR_GetClassByBasicAlias(link_class.c_str(), ld.ld, ld.count, t.c_str(), cls) != RC_OK)
            return RC_FAILED;
        classes.push_back(str_rtrimmed(cls));
    }
    out.ext.assign(targets.size(), std::string());
    std::string lnk_alias;
    bool src_added = false;
    const bool where_used = where_used_frame(ctx->frame);
    for (short i = 0; i < o->field_count; ++i) {
        const FrmField &f = o->fields[i];
        const std::string cls = str_rtrimmed(f.cls), name = str_rtrimmed(f.name), alias = str_rtrimmed(f.alias);
        if (cls.empty() || name.empty())
            continue;
        // In a where-used frame a field with alias SRC must not settle a target's alias, even if
        // its class matches. It registers SRC for M2 instead, once; as add_alias keeps the first
        // entry, this one also wins over a later M2.
        if (where_used && alias == "SRC") {
            if (!src_added && add_alias(&out.aliases.d, "M2", "SRC") != RC_OK)
                return RC_FAILED;
            src_added = true;
            continue;
        }
        for (std::size_t k = 0; k < targets.size(); ++k) {
            if (!out.ext[k].empty() || classes[k] != cls)
                continue;
            // The first field of a target's class decides. With a blank alias the first target
            // becomes TRG, the second T1, the third T2.
            out.ext[k] = !alias.empty() ? alias : k == 0 ? std::string("TRG") : "T" + std::to_string(k);
        }
        if (cls == link_class && lnk_alias.empty())
            lnk_alias = alias.empty() ? "LNK" : alias;
    }
    for (std::size_t k = 0; k < targets.size(); ++k)
        if (!out.ext[k].empty() && add_alias(&out.aliases.d, targets[k], out.ext[k]) != RC_OK)
            return RC_FAILED;
    if (!lnk_alias.empty() && add_alias(&out.aliases.d, "LNK", lnk_alias) != RC_OK)
        return RC_FAILED;
    // Row positions are offset from field indexes: the field with index 2 fills position 5 in a
    // table and 3 in a panel.
    const short shift = o->kind == FRM_KIND_TABLE ? 3 : 1;
    for (short i = 0; i < o->field_count; ++i) {
        const FrmField &f = o->fields[i];
        const std::string cls = str_rtrimmed(f.cls), name = str_rtrimmed(f.name), alias = str_rtrimmed(f.alias);
        if (name.empty() || cls.empty())
            continue;
        std::string use;
        if (cls == link_class) {
            use = !alias.empty() ? alias : lnk_alias;
        } else {
            for (std::size_t k = 0; k < targets.size() && use.empty(); ++k)
                if (classes[k] == cls)
                    use = !alias.empty() ? alias : out.ext[k];
        }
        // Fields of a class that is neither the link class nor a target's get no column, so
        // positions may have gaps.
        if (use.empty())
            continue;
        out.sel.push_back(column(use, name));
        out.columns.push_back(static_cast<short>(i + shift));
    }
    if (out.sel.empty())
        return mess_report("S-0023-QUERY_IS_IMPOSSIBLE", "Method QUERY", 2, ctx->frame ? ctx->frame->FRM_ID : "",
                           o->id);
    // The empty end entry has no partner in columns, so sel is one longer than columns.
    out.sel.push_back(SelColumn{});
    return RC_OK;
}

// For a link class LC with alias LNK, a source class DOC and a target alias ITM, negate gives a
// text like NOT EXISTS (SELECT 1 FROM LC LNK WHERE LNK.A=&DOC:ID AND LNK.B=ITM.ID). With neither
// flag only LNK.A=&DOC:ID is written, for a statement that already selects from the link class.
// After a failure the text may be incomplete and must not be used.
Rc create_add_cond(const std::string &link_class, const std::string &target, const std::string &source,
                   const LinkDescr *ld, short count, bool negate, bool sub_query, std::string &text)
{
    text.clear();
    char src_cls[33] = "";
    if (DQUR_GetClassByBasicAlias(link_class.c_str(), ld, count, source.c_str(), src_cls) != RC_OK)
        return RC_FAILED;
    const char *lnk = nullptr;
    if (DQUR_GetExtAliasByBasicAlias(ld, count, "LNK", &lnk) != RC_OK)
        return RC_FAILED;
    const std::string lnk_alias = str_rtrimmed(lnk);
    MDscOwner from, to;
    if (DCOM_MDscCreateRefFromTo(&from.d, &to.d, 0, ld, count, link_class.c_str(), source.c_str()) != RC_OK)
        return RC_FAILED;
    if (negate)
        text += "NOT ";
    if (negate || sub_query)
        text += "EXISTS (SELECT 1 FROM " + link_class + " " + lnk_alias + " WHERE ";
    const std::string cls = str_rtrimmed(src_cls);
    for (short i = 0; from.d[i].name != nullptr; ++i) {
        if (i > 0)
            text += " AND ";
        text += lnk_alias + "." + from.d[i].name + "=&" + cls + ":" + to.d[i].name;
    }
    // Must test the same flags as the opening of the sub-query above, or the closing bracket would
    // not match.
    if (negate || sub_query) {
        MDscOwner tfrom, tto;
        if (DCOM_MDscCreateRefFromTo(&tfrom.d, &tto.d, 0, ld, count, link_class.c_str(), target.c_str()) != RC_OK)
            return RC_FAILED;
        const char *trg = nullptr;
        // This alias is not defined inside the sub-query, so the enclosing statement has to select
        // the target's table under the same name.
        if (DQUR_GetExtAliasByBasicAlias(ld, count, target.c_str(), &trg) != RC_OK)
            return RC_FAILED;
        for (short i = 0; tfrom.d[i].name != nullptr; ++i)
            text += " AND " + lnk_alias + "." + tfrom.d[i].name + "=" + str_rtrimmed(trg) + "." + tto.d[i].name;
        text += ")";
    }
    return RC_OK;
}

Rc set_curr_row(MethCtx *ctx, short *previous)
{
    *previous = ctx->position;
    if (ctx->row_ids != nullptr && ctx->target != nullptr)
        for (int32_t i = 0; i < ctx->row_count; ++i)
            if (FRM_SetCurrRowByRowID(ctx->target, ctx->row_ids[i]) == RC_OK) {
                // The position is the index in row_ids, not the row's place in the table.
                ctx->position = static_cast<short>(i);
                return RC_OK;
            }
    ctx->position = *previous;
    *previous = -1;
    return RC_FAILED;
}

Rc run_into_table(FrmObject *list, const char *statement, const std::vector<SelColumn> &sel,
                  const std::vector<short> &columns, QueryDescrEl *values, const MDscEl *classes)
{
    Array *rows = frm_array_of(list);
    if (rows == nullptr)
        return mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", "Get Linked Objects", 1, list->id);
    std::vector<SelListEl> names(sel.size(), SelListEl{});
    // Leaves out the end entry, so the last name stays zeroed and closes the list. Writing i + 1
    // also avoids an underflow when sel is empty.
    for (std::size_t i = 0; i + 1 < sel.size(); ++i)
        sql_list_name(names[i], sel[i].alias, std::string(sel[i].attribute).substr(0, 32).c_str());
    ArrayMDscToBase(rows);
    MDscOwner row;
    if (MDscCreateMDsc(&row.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, ArrayGetMDsc(rows)) != RC_OK)
        return mess_report("S-0200-COMM-NOMEMORY", "Get Linked Objects");
    short id_index = -1;
    MDscFindValue(row.d, "ZZ_ROW_ID", &id_index);
    // A max_rows of zero or less means no limit of its own.
    const int32_t cap = list->max_rows > 0 ? list->max_rows : INT32_MAX;
    DynSelect *ds = nullptr;
    Rc rc = OpenCursor(statement, names.data(), values, classes, 20, OPEN_FLEXIBLE, &ds);
    // A statement that finds nothing is a success that adds no rows.
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_OK : RC_FAILED;
    while (true) {
        // The same row buffer serves each fetch, so it is emptied first; otherwise positions that
        // the statement doesn't fill could carry over values.
        MDscSetEmptyAll(row.d);
        rc = ExecFetch(row.d, 0, 1, columns.data(), &ds);
        if (rc != RC_OK)
            break;
        // Tested after the fetch, so the message appears only if a further row really exists: with
        // a limit of 100, exactly 100 rows pass silently and the 101st is reported and dropped.
        // Rows already in the array count too, and the result is still 1.
        if (rows->row_count >= cap) {
            mess_report("E-0700-TRANS-ARRAY_SIZE", "Get Linked Objects");
            rc = RC_OK;
            break;
        }
        // The counter lives in the list, so ids go on rising over several statements run into the
        // same table.
        const int32_t id = ++list->row_id_counter;
        if (id_index >= 0)
            DescrBuilder(row.d).set_n(id_index, 0, &id);
        rc = ArrayAddRow(rows, row.d, 1);
        if (rc != RC_OK)
            break;
    }
    ExecCloseCursor(&ds);
    // Set after a failed fetch as well, since rows added before it stay in the array.
    list->pending = 1;
    return rc == RC_FAILED ? RC_FAILED : RC_OK;
}

} // namespace linkq
