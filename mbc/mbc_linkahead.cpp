// mbc/mbc_linkahead.cpp - the reads of a rule's step on a parent, sent to the
// server together (see mbc_linkahead.h).
#include "mbc/mbc_linkahead.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/sqllists.h"
#include "core/strutil.h"
#include "db/clsel.h"
#include "db/objdesc.h"
#include "platform/esql/esql.h"
#include "vault/checkout.h"
#include "vault/cocommon.h"

namespace {

bool g_reads_step_ahead = true;
bool g_reads_next_check_out_ahead = true;

// The status of a revision under change (the check-out's look for another).
const short kUnderChange = REV_UNDER_CHANGE;

// The values of a select read ahead and the list that names them.
struct HeldValues {
    MDscOwner values;
    std::vector<QueryDescrEl> list;

    // Once the values are whole: each entry of the list names its value's
    // column of the table, and the list is ended.
    void name_values(const std::string &table)
    {
        for (std::size_t k = 0; k < list.size(); ++k) {
            QueryDescrEl &q = list[k];
            sql_list_name(q, table.c_str(), values.d[k].name);
            q.typed = 1;
            q.value = &values.d[k];
        }
        list.push_back(QueryDescrEl{});
    }
};

} // namespace

bool MBC_LinkSelectAhead(const char *link_class, const MDscEl *key, FsqlReadAheadSelect &out)
{
    // The key and the row layout as co::select_equal gives them to the class select.
    MDscOwner layout, where;
    void *block = nullptr;
    if (MDscCreateDBObj(layout.out(), 0, 0, &block, 1, link_class) != RC_OK ||
        MDscCreateMDsc(where.out(), 0, 1, nullptr, key) != RC_OK || MDscCopyValues(where.d, key, 0) != RC_OK)
        return false;
    return ETRN_ClassSelectAhead(link_class, where.d, layout.d, out);
}

bool MBC_LoopSelectAhead(const char *link_class, const co::MemberRef &parent_end, const co::MemberRef &object_end,
                         const MDscEl *object_ref, FsqlReadAheadSelect &out)
{
    // The search goes downwards unless the setup says otherwise; a select
    // read ahead for a search the other way is only left unused.
    const std::string table = str_rtrimmed(link_class);
    if (str_rtrimmed(parent_end.cls.c_str()) != str_rtrimmed(object_end.cls.c_str()) || !esql_valid_identifier(table) ||
        parent_end.obj_attrs.size() != parent_end.link_attrs.size() ||
        object_end.obj_attrs.size() != object_end.link_attrs.size())
        return false;
    // The parent end's columns of the attributes both ends refer to, in its
    // order, bound to the object's values; the object end's are selected.
    auto held = std::make_shared<HeldValues>();
    std::string selected, condition;
    for (std::size_t i = 0; i < parent_end.obj_attrs.size(); ++i) {
        const auto &objs = object_end.obj_attrs;
        const auto at = std::find(objs.begin(), objs.end(), parent_end.obj_attrs[i]);
        if (at == objs.end())
            continue;
        const std::string &upper = parent_end.link_attrs[i];
        const std::string &lower = object_end.link_attrs[static_cast<std::size_t>(at - objs.begin())];
        short el = -1;
        if (!esql_valid_identifier(upper) || !esql_valid_identifier(lower) ||
            MDscFindValue(object_ref, lower.c_str(), &el) == nullptr || el < 0)
            return false;
        const MDscEl &v = object_ref[el];
        if (MDscAddEl(held->values.out(), 1, upper.c_str(), v.type, v.length, 0, v.value) != RC_OK)
            return false;
        selected += (selected.empty() ? "" : ", ") + lower;
        condition += (condition.empty() ? "" : " AND ") + upper + "=&" + std::to_string(held->list.size() + 1);
        held->list.push_back(QueryDescrEl{});
    }
    if (held->list.empty())
        return false;
    held->name_values(table);
    out.text = "SELECT DISTINCT " + selected + " FROM " + table + " WHERE " + condition;
    out.values = held->list.data();
    out.owner = std::move(held);
    return true;
}

bool MBC_CheckOutSelectsAhead(const char *cls, const MDscEl *parent, std::vector<FsqlReadAheadSelect> &ahead)
{
    // (An identifier the parent lacks is the check-out's to report.)
    MDscOwner ident, record;
    if (!co::holds_ident(cls, parent) || co::ident_of(cls, parent, ident) != RC_OK || ident.d == nullptr ||
        ident.d[0].name == nullptr ||
        co::full_record(cls, record) != RC_OK)
        return false;
    ahead.assign(2, FsqlReadAheadSelect{});
    // The revisions under change, as the check-out's class select reads them.
    {
        const MDscEl &first = ident.d[0];
        MDscOwner where, select;
        if (MDscAddEl(where.out(), 1, first.name, first.type, first.length, 0, first.value) != RC_OK ||
            MDscAddEl(where.out(), 1, "STATUS", KDT_SHORT_TYPE, 2, 0, &kUnderChange) != RC_OK ||
            MDscAddEl(select.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, nullptr) != RC_OK ||
            !ETRN_ClassSelectAhead(cls, where.d, select.d, ahead[0]))
            return false;
    }
    // The whole record by the identifier, as the object store's read of it.
    const std::string table = str_rtrimmed(cls);
    if (!esql_valid_identifier(table))
        return false;
    std::string selected;
    for (short i = 0; record.d[i].name != nullptr; ++i) {
        if (!esql_valid_identifier(record.d[i].name))
            return false;
        selected += (i ? ", " : "") + std::string(record.d[i].name);
    }
    auto held = std::make_shared<HeldValues>();
    std::string condition;
    for (short i = 0; ident.d[i].name != nullptr; ++i) {
        const MDscEl &v = ident.d[i];
        if (!esql_valid_identifier(v.name) ||
            MDscAddEl(held->values.out(), 1, v.name, v.type, v.length, 0, v.value) != RC_OK)
            return false;
        condition += (i ? " AND " : "") + std::string(v.name) + "=&" + std::to_string(i + 1);
        held->list.push_back(QueryDescrEl{});
    }
    held->name_values(table);
    ahead[1].text = "SELECT " + selected + " FROM " + table + " WHERE " + condition;
    ahead[1].values = held->list.data();
    ahead[1].owner = std::move(held);
    return true;
}

void MBC_ReadCheckOutAhead(const char *cls, const MDscEl *parent)
{
    std::vector<FsqlReadAheadSelect> ahead;
    if (MBC_CheckOutSelectsAhead(cls, parent, ahead))
        FSQL_ReadAheadSelects(ahead);
}

bool MBC_ReadsStepAhead()
{
    return g_reads_step_ahead;
}

void MBC_SetReadsStepAhead(bool on)
{
    g_reads_step_ahead = on;
}

bool MBC_ReadsNextCheckOutAhead()
{
    return g_reads_next_check_out_ahead;
}

void MBC_SetReadsNextCheckOutAhead(bool on)
{
    g_reads_next_check_out_ahead = on;
}
