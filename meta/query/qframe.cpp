// meta/query/qframe.cpp - condition rows, select lists and value sources read
// from query frames.
//
// The condition table is the Array of the method's target frame object, one
// row per condition (ALIAS, ATTR_NAME, OPERATION, SPEC_DIVIDERS, VALUE,
// VALUE_ID). Its values are converted to the attributes' types here; the
// condition builder (usercond.cpp) binds them. The list that a query fills
// is the frame object that opened the query frame; its fields name the
// columns to select.
#include "meta/query/qframe.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/strutil.h"
#include "core/array.h"
#include "core/convert.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "core/types.h"
#include "core/unaligned.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/glossary.h"
#include "meta/methods/meth_ctx.h"
#include "meta/from_gui.h"
#include "meta/frmrec.h"
#include "meta/query/linkdescr.h"
#include "meta/query/qauth.h"
#include "meta/query/qtext.h"

namespace {

using dqur_text::rtrimmed;

std::string trimmed(const char *text)
{
    std::string s = rtrimmed(text);
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    return s.substr(i);
}

// Tells whether the attribute's UDTP_REFERENCE is filled, blanks counting as empty. The answer
// picks the value source in read_row (VALUE_ID instead of VALUE) and the first branch of
// DQUR_GetClassRefOrUDT.
bool has_udt(const ClassAttr *attr)
{
    return !rtrimmed(attr->UDTP_REFERENCE).empty();
}

// A text column of the current row ("" when absent); *present tells whether
// the column exists.
std::string column_text(Array *rows, int32_t row, const char *name, bool *present = nullptr)
{
    short idx = -1;
    const void *v = ArrayFindValue(rows, row, name, &idx);
    // Set before the null test below, so a column that exists but holds no value yields "" with
    // *present true.
    if (present)
        *present = idx >= 0;
    if (idx < 0 || !v)
        return "";
    const MDscEl &el = ArrayGetMDsc(rows)[idx];
    // The value is read as a zero-terminated string, which holds only for these two types; a
    // column of another type counts as empty.
    if (el.type != KDT_STR_TYPE && el.type != KDT_SQL_TYPE)
        return "";
    return trimmed(static_cast<const char *>(v));
}

// Reads one condition row into rec. last: the row is the table's last one.
// Returns 1, 3 (reported), or 2 when the row ends the table (no attribute).
[[nodiscard]] Rc read_row(Array *rows, int32_t row, bool last, const char *link_class, const MDscEl *aliases,
                          const LinkDescrOwner &link, const char *queried, QueryCondRec &rec)
{
    // SPEC_DIVIDERS is the one optional column: without it rec.divider keeps the zeros of the
    // caller's calloc. The other columns read here end in an error, or in an empty value, when
    // they are missing.
    bool has_dividers = false;
    const std::string divider = column_text(rows, row, "SPEC_DIVIDERS", &has_dividers);
    if (has_dividers)
        std::snprintf(rec.divider, sizeof rec.divider, "%.9s", divider.c_str());
    const std::string attr_name = str_uppered(column_text(rows, row, "ATTR_NAME"));
    if (attr_name.empty()) {
        // A blank attribute name is accepted only in the last row, where it closes the list. The
        // same blank in an earlier row is an error, so conditions after a gap are not dropped
        // silently. Nothing has been written to rec.element yet, which lets the caller use this
        // record as the end of its array.
        if (last)
            return RC_REFUSED;
        return mess_report("S-0035-COMM-INV_QUERY_FRAME", DQUR_AREA);
    }
    std::snprintf(rec.element.column, sizeof rec.element.column, "%.32s", attr_name.c_str());
    const std::string op = column_text(rows, row, "OPERATION");
    std::snprintf(rec.op, sizeof rec.op, "%.2s", op.c_str());
    if (rtrimmed(rec.op).empty())
        return mess_report("S-0035-COMM-INV_QUERY_FRAME", DQUR_AREA);

    char cls[33] = "";
    if (link_class) {
        const std::string alias = str_uppered(column_text(rows, row, "ALIAS"));
        if (DQUR_GetClassByBasicAlias(link_class, link.ld, link.count, alias.c_str(), cls) != RC_OK)
            return RC_FAILED;
        // The condition is tied to the alias when the caller's descriptor holds it, and to the
        // class name otherwise. Either way cls keeps the real class, because the attribute lookup
        // below needs a class and not an alias.
        short idx = -1;
        if (aliases)
            MDscFindValue(aliases, alias.c_str(), &idx);
        std::snprintf(rec.element.table, sizeof rec.element.table, "%.32s", idx >= 0 ? alias.c_str() : cls);
    } else {
        // Without a link class there is no alias to resolve: each row belongs to the queried
        // class, and the ALIAS column is not read.
        std::snprintf(cls, sizeof cls, "%.32s", rtrimmed(queried).c_str());
        std::snprintf(rec.element.table, sizeof rec.element.table, "%s", cls);
    }

    ClassAttr *attr = nullptr;
    if (get_attr_descriptor(rtrimmed(cls).c_str(), attr_name.c_str(), &attr, 1) != RC_OK || !attr)
        return RC_FAILED;
    const bool text_type =
        attr->ATTR_TYPE == KDT_SQL_TYPE || attr->ATTR_TYPE == KDT_STR_TYPE || attr->ATTR_TYPE == KDT_VARCHAR_TYPE;
    // At least two bytes, because the branch for user-defined types stores an int16_t whatever
    // VALUE_LEN says; text types get one more for the terminator. A text attribute of length 20
    // takes 21 bytes, one of length 1 takes 3, and a number of length 4 takes 4.
    const std::size_t size = static_cast<std::size_t>(std::max<int>(attr->VALUE_LEN, 2)) + (text_type ? 1 : 0);
    // From here rec owns the buffer. The error returns below leave it in place, and
    // DQUR_ReadQueryFromScreen releases it.
    rec.element.value = std::calloc(size, 1);
    if (!rec.element.value)
        return mess_report("S-0200-COMM-NOMEMORY", DQUR_AREA);

    // For these attributes the condition takes the id from VALUE_ID and ignores the text in VALUE,
    // so a frame without that column is refused.
    if (has_udt(attr)) {
        short idx = -1;
        const void *id = ArrayFindValue(rows, row, "VALUE_ID", &idx);
        if (idx < 0)
            return mess_report("S-0035-COMM-INV_QUERY_FRAME", DQUR_AREA);
        const MDscEl &el = ArrayGetMDsc(rows)[idx];
        // Stays as the stored value when the row has no id or the column is neither short nor
        // long.
        int16_t value = -32767;
        if (id && el.type == KDT_SHORT_TYPE)
            value = unaligned_load<int16_t>(id);
        else if (id && el.type == KDT_LONG_TYPE)
            value = static_cast<int16_t>(unaligned_load<int32_t>(id));
        unaligned_store(rec.element.value, value);
        return RC_OK;
    }
    // The typed text, converted to the attribute's type ("" gives its empty value).
    short idx = -1;
    const void *raw = ArrayFindValue(rows, row, "VALUE", &idx);
    std::string text;
    if (idx >= 0 && raw) {
        const MDscEl &el = ArrayGetMDsc(rows)[idx];
        if (el.type == KDT_STR_TYPE || el.type == KDT_SQL_TYPE)
            text = rtrimmed(static_cast<const char *>(raw));
    }
    // An empty value is a valid condition value, not an error. Text types need no work because
    // calloc already left an empty string; the other types have their own empty value, set by
    // ValueSetEmpty.
    if (text.empty()) {
        if (!text_type)
            ValueSetEmpty(attr->ATTR_TYPE, rec.element.value);
        return RC_OK;
    }
    short status = 0;
    // Only types from KDT_FLOAT_TYPE to KDT_DOUBLE_TYPE carry a precision, taken from the low four
    // bits of AFTER_POINT: 0x12 gives 2.
    const short precision = (attr->ATTR_TYPE >= KDT_FLOAT_TYPE && attr->ATTR_TYPE <= KDT_DOUBLE_TYPE)
        ? static_cast<short>(attr->AFTER_POINT & 0xF)
        : 0;
    if (FBAS_Conv_Value(text.c_str(), KDT_STR_TYPE, static_cast<short>(text.size() + 1), precision, rec.element.value,
                        attr->ATTR_TYPE, static_cast<short>(size), &status) != RC_OK) {
        // Rows count from 0 here and from 1 in the message, so row 0 is reported as 1.
        const std::string number = std::to_string(row + 1);
        return mess_report("E-0404-COMM-INV_ATTR_VALUE", DQUR_AREA, 2, attr_name.c_str(), number.c_str());
    }
    return RC_OK;
}

// The comparison is exact and the table is in capitals, so the caller must pass the prefix
// upper-cased.
bool is_reference_prefix(const std::string &prefix)
{
    static const char *const prefixes[] = {"CLD", "FRM", "FRO", "PFR", "PFO", "STP", "DFL", "GLB", "CTX",
                                           "EVN", "DTC", "PCD", "DIC", "OPT", "IOP", "CFI", "PFI"};
    for (const char *p : prefixes)
        if (prefix == p)
            return true;
    return false;
}

// The prefix of a reference text ("" for a current object or a glossary name).
std::string reference_prefix(const std::string &text)
{
    const std::size_t colon = text.find(':');
    const std::size_t dot = text.find('.');
    // A colon ahead of the first dot, or with no dot at all, rules out a prefix: in "A:PFO.X" the
    // colon is at 1 and the dot at 5, so the result is "".
    if (colon != std::string::npos && (dot == std::string::npos || colon < dot))
        return "";
    // The listed prefixes have three letters, so a dot beyond position 3 cannot end one. "pfo.x"
    // has its dot at 3 and gives "PFO"; "ABCD.x" has it at 4 and gives "".
    if (dot == std::string::npos || dot > 3)
        return "";
    const std::string prefix = str_uppered(text.substr(0, dot));
    return is_reference_prefix(prefix) ? prefix : "";
}

// reference_prefix returns "" in two cases, and this function separates them by testing the colon
// again: a colon ahead of the first dot gives false. What remains without a known prefix is taken
// as a glossary name, so "LIMIT" and "XYZ.A" both qualify.
bool is_glossary_name(const std::string &text)
{
    const std::size_t colon = text.find(':');
    const std::size_t dot = text.find('.');
    if (colon != std::string::npos && (dot == std::string::npos || colon < dot))
        return false;
    return reference_prefix(text).empty();
}

} // namespace

// Frees an array built by DQUR_ReadQueryFromScreen and clears the caller's pointer; null is
// accepted at both levels. The array carries no count, so its end is the first record with a blank
// element.table, and a hand-built array needs such a record too.
void dqur_free_conditions(QueryCondRec **conds)
{
    if (!conds || !*conds)
        return;
    for (QueryCondRec *r = *conds;; ++r) {
        // Freed before the end test, so a value held by the closing record is released as well.
        std::free(r->element.value);
        if (rtrimmed(r->element.table).empty())
            break;
    }
    std::free(*conds);
    *conds = nullptr;
}

// Turns the rows of the target's Array into an array of QueryCondRec closed by a record with a
// blank table. With a link_class the row aliases are resolved through its link descriptor; without
// one, target names the queried class. After a failure *conds may still hold the records read so
// far, in a state that dqur_free_conditions can release.
Rc DQUR_ReadQueryFromScreen(MethCtx *ctx, const char *link_class, const MDscEl *aliases, const char *target,
                            QueryCondRec **conds)
{
    TraceScope trace("DQUR_ReadQueryFromScreen");
    *conds = nullptr;
    LinkDescrOwner link;
    if (link_class && DQUR_CreateLinkDescriptor(link_class, aliases, target, &link.ld, &link.count) != RC_OK)
        return RC_FAILED;
    Array *rows = ctx && ctx->target ? frm_array_of(ctx->target) : nullptr;
    if (!rows)
        return mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", DQUR_AREA, 1, ctx && ctx->target ? ctx->target->id : "");
    // One zeroed record more than there are rows guarantees the closing record even when each row
    // is a condition. With no rows the result is that record alone and RC_OK.
    const int32_t n = rows->row_count;
    *conds = static_cast<QueryCondRec *>(std::calloc(static_cast<std::size_t>(n) + 1, sizeof(QueryCondRec)));
    if (!*conds)
        return mess_report("S-0200-COMM-NOMEMORY", DQUR_AREA);
    int32_t out = 0;
    for (int32_t r = 0; r < n; ++r) {
        QueryCondRec &rec = (*conds)[out];
        const Rc rc = read_row(rows, r, r == n - 1, link_class, aliases, link, target, rec);
        // Only the last row can give this result, so no condition is lost; its record still has a
        // blank table and closes the array.
        if (rc == RC_REFUSED)
            break;
        if (rc != RC_OK) {
            // The failed record is the end of the array: its value goes now.
            std::free(rec.element.value);
            rec.element.value = nullptr;
            // read_row may have filled in the table name before it failed. Blanking it makes this
            // record the closing one, so a later dqur_free_conditions stops here.
            rec.element.table[0] = '\0';
            return RC_FAILED;
        }
        ++out;
    }
    return RC_OK;
}

// Builds two parallel arrays from the fields of the object that opened the frame: sel[k] names the
// alias and attribute, columns[k] the place in the list that receives it. sel is closed by a
// zeroed record, while columns has no closing entry. If the second allocation fails, the first
// stays in its output pointer for the caller to free.
Rc DQUR_CreateSelList(MethCtx *ctx, const char *cls, const char *alias, const MDscEl *aliases, SelColumn **sel,
                      short **columns)
{
    TraceScope trace("DQUR_CreateSelList");
    *sel = nullptr;
    *columns = nullptr;
    const std::string klass = str_uppered(rtrimmed(cls));
    const std::string wanted_alias = str_uppered(rtrimmed(alias));
    // The filter has three modes: class and aliases select by links, a class alone selects by
    // data, and with no class each field that has both a name and a class is taken.
    const bool by_links = !klass.empty() && aliases;
    LinkDescrOwner link;
    if (by_links && DQUR_CreateLinkDescriptor(klass.c_str(), aliases, nullptr, &link.ld, &link.count) != RC_OK)
        return RC_FAILED;
    FrmFrame *frame = ctx ? ctx->frame : nullptr;
    FrmObject *list = frame ? frame->invoking_obj : nullptr;
    std::vector<short> chosen;
    for (short i = 0; list && i < list->field_count; ++i) {
        const FrmField &f = list->fields[i];
        const std::string name = str_uppered(rtrimmed(f.name));
        const std::string field_cls = str_uppered(rtrimmed(f.cls));
        const std::string field_alias = str_uppered(rtrimmed(f.alias));
        if (name.empty() || field_cls.empty())
            continue;
        if (by_links) {
            char found[33] = "";
            const std::string ext = field_alias.empty() ? field_cls : field_alias;
            // A field whose alias or class does not resolve in this link is left out and does not
            // fail the call; only an empty selection does, further down.
            if (DQUR_GetClassByExtAlias(ext.c_str(), klass.c_str(), aliases, link.ld, link.count, found, nullptr) != RC_OK)
                continue;
        } else if (!klass.empty()) {
            if (field_cls != klass)
                continue;
            // A field without an alias is also skipped when the caller asks for a particular one.
            if (!wanted_alias.empty() && field_alias != wanted_alias)
                continue;
        }
        chosen.push_back(i);
    }
    // chosen can be filled only when list is set, so past this return list may be dereferenced
    // without a test.
    if (chosen.empty()) {
        const char *frame_id = list && list->frame ? list->frame->FRM_ID : "";
        return mess_report("S-0023-COMM-INV_QUERY", DQUR_AREA, 2, frame_id, list ? list->id : "");
    }
    *sel = static_cast<SelColumn *>(std::calloc(chosen.size() + 1, sizeof(SelColumn)));
    *columns = static_cast<short *>(std::calloc(chosen.size(), sizeof(short)));
    if (!*sel || !*columns)
        return mess_report("S-0200-COMM-NOMEMORY", DQUR_AREA);
    // Offset from field index to column number. If fields 0 and 2 are chosen, a table gets columns
    // 3 and 5, and any other kind of object gets 1 and 3.
    const short service = list->kind == FRM_KIND_TABLE ? 3 : 1;
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        const FrmField &f = list->fields[chosen[k]];
        const std::string field_alias = rtrimmed(f.alias);
        std::snprintf((*sel)[k].alias, sizeof(*sel)[k].alias, "%s",
                      field_alias.empty() ? rtrimmed(f.cls).c_str() : field_alias.c_str());
        std::snprintf((*sel)[k].attribute, sizeof(*sel)[k].attribute, "%s", rtrimmed(f.name).c_str());
        (*columns)[k] = static_cast<short>(chosen[k] + service);
    }
    return RC_OK;
}

// Finds, for the condition row selected in the target, the class and attribute that its values
// refer to. Both output buffers must hold 33 bytes. *ref_mode is read and written: 1 on entry
// allows the attribute's class reference to be followed, and 0 on return says that the attribute
// itself was given back.
Rc DQUR_GetClassRefOrUDT(MethCtx *ctx, const char *cls, const MDscEl *aliases, short by_links, char *out_cls,
                         char *out_attr, short *ref_mode)
{
    TraceScope trace("DQUR_GetClassRefOrUDT");
    out_cls[0] = '\0';
    out_attr[0] = '\0';
    FrmObject *target = ctx ? ctx->target : nullptr;
    // position indexes row_ids, so it must lie between 0 and row_count - 1; no row ids at all
    // counts as no selection.
    if (!ctx || !ctx->row_ids || ctx->position < 0 || ctx->position >= ctx->row_count)
        return mess_report("E-0602-FRM-FRO-NO_SELECTED_EL", DQUR_AREA, 1, target ? target->id : "");
    Array *rows = frm_array_of(target);
    if (!rows)
        return mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", DQUR_AREA, 1, target ? target->id : "");
    // The row must be made current first, since ArrayGetCurrent below is what turns the row id
    // into the row number that column_text needs.
    if (FRM_SetCurrRowByRowID(target, ctx->row_ids[ctx->position]) != RC_OK)
        return mess_report("E-0602-FRM-FRO-NO_SELECTED_EL", DQUR_AREA, 1, target->id);
    int32_t row = -1;
    ArrayRow handle = nullptr;
    ArrayGetCurrent(rows, &row, &handle);
    char klass[33] = "";
    if (by_links) {
        const std::string alias = str_uppered(column_text(rows, row, "ALIAS"));
        if (alias.empty())
            return mess_report("S-0035-COMM-INV_QUERY_FRAME", DQUR_AREA);
        LinkDescrOwner link;
        if (DQUR_CreateLinkDescriptor(cls, aliases, nullptr, &link.ld, &link.count) != RC_OK)
            return RC_FAILED;
        if (DQUR_GetClassByBasicAlias(cls, link.ld, link.count, alias.c_str(), klass) != RC_OK)
            return RC_FAILED;
    } else {
        std::snprintf(klass, sizeof klass, "%.32s", rtrimmed(cls).c_str());
    }
    const std::string attr_name = str_uppered(column_text(rows, row, "ATTR_NAME"));
    if (attr_name.empty())
        return mess_report("S-0035-COMM-INV_QUERY_FRAME", DQUR_AREA);
    ClassAttr *attr = nullptr;
    if (get_attr_descriptor(rtrimmed(klass).c_str(), attr_name.c_str(), &attr, 1) != RC_OK || !attr)
        return RC_FAILED;
    // The order matters: a user-defined type wins over a class reference, and it does so whatever
    // *ref_mode holds. The type's name then goes out in the attribute buffer.
    if (has_udt(attr)) {
        std::snprintf(out_cls, 33, "ZZ_UDCDTYPE");
        std::snprintf(out_attr, 33, "%s", rtrimmed(attr->UDTP_REFERENCE).c_str());
    } else if (!rtrimmed(attr->CLASS_REFERENCE).empty() && *ref_mode == 1) {
        std::snprintf(out_cls, 33, "%s", rtrimmed(attr->CLASS_REFERENCE).c_str());
        std::snprintf(out_attr, 33, "%s", rtrimmed(attr->ATTR_REFERENCE).c_str());
    } else {
        std::snprintf(out_cls, 33, "%s", rtrimmed(klass).c_str());
        std::snprintf(out_attr, 33, "%s", attr_name.c_str());
        *ref_mode = 0;
    }
    return RC_OK;
}

// Sets *found to 1 when a name in the text has the prefix PFO, either directly or through a
// glossary entry whose path has it. Null text gives 0, and the result code is RC_OK in each case.
Rc DQUR_TestToGPReferences(FrmFrame *frame, const char *text, short *found)
{
    TraceScope trace("DQUR_TestToGPReferences");
    *found = 0;
    if (!text)
        return RC_OK;
    for (const std::string &name : dqur_reference_names(text)) {
        if (reference_prefix(name) == "PFO") {
            *found = 1;
            return RC_OK;
        }
        if (!is_glossary_name(name))
            continue;
        char path[256] = "";
        // A name that the glossary cannot resolve is passed over and the search goes on. Without a
        // frame the lookup uses "*" as the frame id. Only the prefix of the returned path is
        // checked; a path that is itself a glossary name is not looked up again.
        if (GLOS_GetAccess(str_uppered(name).c_str(), frame ? frame->FRM_ID : "*", path, 2) == RC_OK &&
            reference_prefix(trimmed(path)) == "PFO") {
            *found = 1;
            return RC_OK;
        }
    }
    return RC_OK;
}
