// product/refdes.cpp - reference designators of part-list links.
#include "product/refdes.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/clsel.h"
#include "db/objdel.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objins.h"
#include "db/objupd.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/dictionary.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_params.h"
#include "meta/objects/classadm.h"
#include "product/tree_query.h"
#include "methods/common/gen_util.h"
#include "core/mdsc_builder.h"
#include "gui/frm_display.h"

namespace {

// Keeps the reference designators of part-list links, from marking the links that have some to
// editing, storing and finding them. The methods find their data by climbing invocation contexts:
// the designator frame's opener leads to the part-list frame, whose own opener names the link
// class. RD_LoadLbox fills the designator list, RD_AddRange extends it in memory from a panel, and
// RD_SaveDb replaces the stored rows in one transaction, then updates the part-list row.
// RD_InitYesNo and RD_FindRD work on the part list itself, using designator queries. Working state
// lives in the frames and their arrays.
constexpr const char *kBaseClass = "REF_DES_DEF";
constexpr const char *kKey = "DESIGNATION_KEY";
constexpr const char *kArea = "REFERENCE DESIGNATION";
// DCOM_RD_addrange removes these from its row template and passes their number as a literal 3, so
// a name added here needs that count raised too.
const char *const kServiceFields[] = {"ZZ_UPDATE_ROW", "ZZ_SEL_MARK", "ZZ_ROW_ID"};

// Texts of a class attribute are Strings; those of a panel field that names no
// attribute carry the SQL text code. Both end with a NUL.
bool nul_text(DataType type)
{
    return type == DataType::Str || type == DataType::Sql;
}

std::string text_at(const MDscEl *d, short i)
{
    // A negative index, a missing value and a non-text type all give an empty string, so callers
    // cannot tell these from a blank text.
    if (!d || i < 0 || !d[i].value || !nul_text(data_type_of(d[i].type)))
        return "";
    return str_rtrimmed(static_cast<const char *>(d[i].value));
}

std::string text_of(const MDscEl *d, const char *name)
{
    short idx = -1;
    if (!d || !MDscFindValue(d, name, &idx))
        return "";
    return text_at(d, idx);
}

// The value of a Double or Short element, def when absent or empty.
double number_of(const MDscEl *d, const char *name, double def)
{
    // The value is copied out with memcpy because the untyped pointer need not be aligned for its
    // type. Short and Long are widened to double, and each type is checked against its own empty
    // value first, so that an empty marker never enters a sum as a number.
    short idx = -1;
    const void *v = d ? MDscFindValue(d, name, &idx) : nullptr;
    if (!v || idx < 0)
        return def;
    switch (data_type_of(d[idx].type)) {
    case DataType::Double: {
        double x;
        std::memcpy(&x, v, sizeof x);
        return x == KDT_EMPTY_DOUBLE ? def : x;
    }
    case DataType::Short: {
        int16_t s;
        std::memcpy(&s, v, sizeof s);
        return s == KDT_EMPTY_SHORT ? def : s;
    }
    case DataType::Long: {
        int32_t l;
        std::memcpy(&l, v, sizeof l);
        return l == KDT_EMPTY_LONG ? def : l;
    }
    default:
        return def;
    }
}

std::string row_text(Array *a, int32_t row, const char *name)
{
    short idx = -1;
    const void *v = ArrayFindValue(a, row, name, &idx);
    if (!v || idx < 0 || !nul_text(data_type_of(ArrayGetMDsc(a)[idx].type)))
        return "";
    return str_rtrimmed(static_cast<const char *>(v));
}

// A quantity as the question shows it: whole numbers without a fraction,
// others with up to 20 significant digits.
std::string quantity_text(double q)
{
    char buf[64];
    // The bound keeps the cast inside the range of long long, which ends near 9.22e18. So 2.0
    // shows as "2" and 2.5 as "2.5", while larger values and infinities take the %.20g form.
    if (q == std::floor(q) && std::fabs(q) < 9.0e18)
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(q));
    else
        std::snprintf(buf, sizeof buf, "%.20g", q);
    return buf;
}

Entity *entity_of(FrmObject *o)
{
    // The kind is tested before the downcast because a frame object's internal part can be
    // something other than an Entity. Callers get null in that case.
    return o && o->internal && o->internal->kind == OBJ_ENTITY ? static_cast<Entity *>(o->internal) : nullptr;
}

// Option of the context (its text, then PARAM); a required one that is absent
// is reported once.
Rc option(const MethCtx *ctx, const char *method, const char *name, std::string &out, bool required,
          const char *area = kArea)
{
    // A null context counts as an absent option. A required option therefore yields a report and
    // RC_FAILED when there is no opener, which lets callers use the context without a null test
    // once a required option has been read from it.
    const Rc rc = ctx ? tree_option(ctx, name, out) : RC_NOT_FOUND;
    if (rc == RC_OK) {
        str_rtrim(out);
        return RC_OK;
    }
    if (rc == RC_NOT_FOUND && !required)
        return RC_NOT_FOUND;
    if (rc == RC_NOT_FOUND)
        mess_report("E-0129-COMM-WRONG_METH_OPTION", area, 2, method, name);
    return RC_FAILED;
}

// The context a frame was opened with.
MethCtx *opener_of(FrmFrame *frame)
{
    return frame ? frame->invocation_ctx : nullptr;
}

// The designator class of the options RF_DSGN (own) and TYPE_SUFFIX.
[[nodiscard]] Rc designator_class(const char *method, const MethCtx *own, const MethCtx *suffix_ctx, std::string &cls)
{
    // The two halves of the class name come from different contexts: RF_DSGN from the method that
    // asks, TYPE_SUFFIX from the context that opened the part list. Passing the same context for
    // both would look for the suffix in the wrong place.
    std::string base, suffix;
    Rc rc = option(own, method, "RF_DSGN", base, true);
    if (rc == RC_OK)
        rc = option(suffix_ctx, method, "TYPE_SUFFIX", suffix, true);
    if (rc != RC_OK)
        return rc;
    return RD_DesignatorClass(base, suffix, cls);
}

// The link key of row of the part list, by name.
[[nodiscard]] Rc link_key_of_row(const char *link_class, Array *list, int32_t row, MDscOwner &key)
{
    void *block = nullptr;
    // The identification descriptor of the link class decides which columns are taken from the
    // row. It is emptied first, so a key attribute that the list lacks stays empty instead of
    // holding leftover bytes.
    if (MDscCreateIdentObj(key.out(), 0, 1, &block, link_class, 0) != RC_OK)
        return RC_FAILED;
    MDscSetEmptyAll(key.d);
    return ArrayCopyFromRow(list, row, &key.d, 0, 0) == RC_OK ? RC_OK : RC_FAILED;
}

// The part-list frame object and row of the designator frame's opener.
struct PartListRow {
    FrmObject *list = nullptr;
    Array *rows = nullptr;
    int32_t row = -1;
    MethCtx *plist_opener = nullptr;
};

[[nodiscard]] Rc part_list_row(MethCtx *ctx, const char *method, PartListRow &out)
{
    MethCtx *opener = opener_of(ctx->frame);
    std::string lbox, menu;
    // LBOX is read as required before opener is dereferenced below. With no opener this call
    // already returns RC_FAILED, so the order of the two steps matters.
    Rc rc = option(opener, method, "LBOX", lbox, true);
    if (rc != RC_OK)
        return rc;
    const bool by_menu = option(opener, method, "MENU", menu, false) == RC_OK;
    FrmFrame *plist_frame = opener->frame;
    if (!plist_frame)
        return RC_FAILED;
    out.plist_opener = opener_of(plist_frame);
    out.list = FRM_GetObjByID(lbox.c_str(), plist_frame);
    out.rows = gen::array_of(out.list);
    if (!out.rows)
        return RC_FAILED;
    // Only the presence of MENU counts, not its text. With it, the first of the opener's selected
    // row ids becomes the current row, so of three selected rows the last two are ignored. Without
    // it, the row that is already current is used.
    if (by_menu) {
        if (opener->row_count <= 0 || !opener->row_ids)
            return mess_report("E-0248-COMM-NO_SELECTED_ROWS", "");
        if (FRM_SetCurrRowByRowID(out.list, opener->row_ids[0]) != RC_OK)
            return RC_FAILED;
    }
    out.row = out.rows->cur_index;
    return out.row >= 0 ? RC_OK : mess_report("E-0233-COMM-NO_CURR_ROW", kArea);
}

// What the methods of the designator list work on: the part-list row its
// frame was opened for, the link class (option LNK_CL of the part list's
// opener) and the designator class, the link key of that row, and the
// frame's own designator list.
struct DesignatorList {
    PartListRow pl;
    std::string link_class, rd_class;
    MDscOwner key;
    Array *list = nullptr;
};

[[nodiscard]] Rc designator_list(MethCtx *ctx, const char *method, DesignatorList &out)
{
    // The steps build on each other: part_list_row supplies plist_opener, which then supplies
    // LNK_CL and TYPE_SUFFIX, and the link class is needed to cut the key out of the part-list
    // row. The designator list comes from ctx->target, not from the LBOX option, which names the
    // part list.
    Rc rc = part_list_row(ctx, method, out.pl);
    if (rc == RC_OK)
        rc = option(out.pl.plist_opener, method, "LNK_CL", out.link_class, true);
    if (rc == RC_OK)
        rc = designator_class(method, ctx, out.pl.plist_opener, out.rd_class);
    if (rc != RC_OK)
        return rc;
    if (link_key_of_row(out.link_class.c_str(), out.pl.rows, out.pl.row, out.key) != RC_OK)
        return RC_FAILED;
    out.list = gen::array_of(ctx->target);
    return out.list ? RC_OK : RC_FAILED;
}

// The marker text of a dictionary key cut to the field's data length.
std::string marker(const char *key, short length)
{
    // If the dictionary has no text, the key itself is shown. On a field of length 5 the fallback
    // "RDNotExist" becomes "RDNot"; a length of zero or less means no cut.
    char text[128] = {};
    if (DICT_GetAccess(key, text, sizeof text, 0) != RC_OK)
        std::snprintf(text, sizeof text, "%s", key);
    std::string s = str_rtrimmed(text);
    if (length > 0 && s.size() > static_cast<size_t>(length))
        s.resize(static_cast<size_t>(length));
    return s;
}

[[nodiscard]] Rc set_row_text(FrmObject *list, const char *field_id, int32_t row, const std::string &text, short show)
{
    FrmField *field = FRM_GetFldByID(field_id, list);
    if (!field)
        return RC_FAILED;
    // The text is cut here as well, so callers may pass one longer than the field holds.
    std::string v = text;
    if (field->data_length > 0 && v.size() > static_cast<size_t>(field->data_length))
        v.resize(static_cast<size_t>(field->data_length));
    return FRM_Fro_SetValueByID(list, field_id, v.c_str(), row, show);
}

} // namespace

Rc RD_DesignatorClass(const std::string &base, const std::string &suffix, std::string &cls)
{
    // cls is written only on success; after a failure it keeps its former content.
    char out[64] = {};
    if (CLASS_GetNewClass(base.c_str(), suffix.c_str(), out) != RC_OK)
        return RC_FAILED;
    cls = str_rtrimmed(out);
    return RC_OK;
}

Rc DCOM_RD_addrange(const MDscEl *record, Array **designators, const char *key, int16_t from, int16_t thru)
{
    TraceScope trace("DCOM_RD_addrange");
    if (!designators)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "DCOM_RD_addrange");
    // One empty end takes the other's value; both empty: the key alone.
    if (from == KDT_EMPTY_SHORT && thru != KDT_EMPTY_SHORT)
        from = thru;
    if (thru == KDT_EMPTY_SHORT && from != KDT_EMPTY_SHORT)
        thru = from;
    // After the ends are levelled, an empty from means that both are empty. So 5 with an empty end
    // gives the range 5 to 5, while 5 to 3 is refused with RC_LOCKED before an array is created or
    // a row added.
    const bool no_number = from == KDT_EMPTY_SHORT;
    if (!no_number && (from > thru || from < 0)) {
        mess_report("E-1033-ATTR-NEGATIVE", "RD");
        return RC_LOCKED;
    }
    // A null array is created here with the layout of the base class and handed to the caller
    // through the pointer, where it stays even if a later step fails. An existing array keeps its
    // own layout.
    if (!*designators) {
        MDscOwner layout;
        if (MDscCreateDBObj(layout.out(), 0, 0, nullptr, 0, kBaseClass) != RC_OK)
            return RC_FAILED;
        if (ArrayCreateAdv(designators, layout.d, 0, 1, nullptr, 0, 0) != RC_OK)
            return RC_FAILED;
    }
    Array *a = *designators;
    // One template row serves the whole range. It takes the array's layout without the service
    // fields, then the record's values, and in the loop just the key changes. Attributes given in
    // the record are thus the same in each new row.
    MDscOwner tmpl;
    void *block = nullptr;
    if (MDscCreateMDsc(tmpl.out(), 0, 1, &block, ArrayGetMDsc(a)) != RC_OK)
        return RC_FAILED;
    DescrBuilder(tmpl.d).remove(kServiceFields, 3);
    MDscSetEmptyAll(tmpl.d);
    if (record && MDscCopyValues(tmpl.d, record, 0) != RC_OK)
        return RC_FAILED;
    short key_idx = -1;
    MDscFindValue(tmpl.d, kKey, &key_idx);
    if (key_idx < 0)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "DCOM_RD_addrange");
    const size_t limit = static_cast<size_t>(tmpl.d[key_idx].length);

    // Holds the designators already in the array and those added during this call. With R1 and R3
    // present, key "R" and range 1 to 4, rows R2 and R4 are added, R1 and R3 are each reported as
    // duplicates, and the result is still RC_OK.
    std::set<std::string> present;
    for (int32_t r = 0; r < a->row_count; ++r)
        present.insert(row_text(a, r, kKey));

    const std::string key_part = str_rtrimmed(key ? key : "");
    // The counter is wider than the int16_t ends, so a range up to 32767 can step past its end and
    // stop. Without a number the loop runs once and adds the bare key.
    for (int32_t n = no_number ? 0 : from; n <= (no_number ? 0 : thru); ++n) {
        const std::string number = no_number ? std::string() : std::to_string(n);
        // The length is tested for each number since digits grow along the range. With a limit of
        // 4 and key "R10", the range 9 to 10 adds R109 and then stops at R1010; rows added before
        // the stop stay in the array.
        if (key_part.size() + number.size() > limit)
            return mess_report("E-1034-ATTR-LONG", kArea);
        const std::string designator = key_part + number;
        if (present.count(designator)) {
            mess_report("E-9006-TRANS-DUPLICATEDKEY", kArea);
            continue;
        }
        if (MDscSetValueN(tmpl.d, key_idx, 0, designator.c_str()) != RC_OK)
            return RC_FAILED;
        if (ArrayAddRow(a, tmpl.d, 0) != RC_OK)
            return RC_FAILED;
        present.insert(designator);
    }
    return RC_OK;
}

Rc DCOM_RD_SaveDb(const char *link_class, const char *rd_class, const MDscEl *link_id, Array *designators, short force)
{
    TraceScope trace("DCOM_RD_SaveDb");
    // The one place where the transaction ends. The database calls below are told not to roll back
    // by themselves, so each way out must go through finish, or the deletes and inserts would be
    // left open.
    auto finish = [](Rc rc) {
        if (rc == RC_OK)
            return trans_commit() == RC_OK ? RC_OK : RC_FAILED;
        rollback_after_failure();
        return rc;
    };
    if (!link_class || !rd_class || !link_id) {
        mess_report("S-0249-COMM-PROGRAM_ERROR", "DCOM_RD_SaveDb");
        return finish(RC_FAILED);
    }
    MDscOwner link;
    void *lb = nullptr;
    if (MDscCreateDBObj(link.out(), 0, 1, &lb, 1, link_class) != RC_OK)
        return finish(RC_FAILED);
    // The link is read before its designators are deleted, so a key that matches no link ends the
    // call with nothing changed. The values read also give the stored quantity and the AS_REQUIRED
    // flag used after the loop.
    Rc rc = db_retrieve(link_class, 0, link_id, link.d, nullptr, OPEN_UPDATE, TRANS_END_NO_ROLLBACK);
    if (rc == RC_NOT_FOUND) {
        mess_report("E-0112-COMM-NOT_FOUND", "Part List");
        return finish(RC_NOT_FOUND);
    }
    if (rc != RC_OK)
        return finish(rc);
    const bool as_required = number_of(link.d, "AS_REQUIRED", 0) != 0;
    const double stored = number_of(link.d, "QUANTITY", 0);

    // The old designators go; a link without any is no failure.
    (void)ETRN_DeleteGroup(rd_class, 0, link_id, 2, TRANS_END_NO_ROLLBACK, 0, 0);

    MDscOwner rec;
    void *rb = nullptr;
    if (MDscCreateDBObj(rec.out(), 0, 1, &rb, 0, rd_class) != RC_OK)
        return finish(RC_FAILED);
    short qty_idx = -1;
    MDscFindValue(rec.d, "QUANTITY", &qty_idx);
    const bool has_quantity = qty_idx >= 0;
    const int32_t rows = designators ? designators->row_count : 0;
    double total = 0;
    for (int32_t r = 0; rc == RC_OK && r < rows; ++r) {
        // The record is reused, so it is emptied for each row; otherwise a value from the previous
        // row could remain where the current row has none.
        MDscSetEmptyAll(rec.d);
        // The row's values, then the link's key: a row never moves to
        // another link.
        if (ArrayCopyFromRow(designators, r, &rec.d, 0, 0) != RC_OK || MDscCopyValues(rec.d, link_id, 0) != RC_OK) {
            rc = RC_FAILED;
            break;
        }
        // Rows whose DESIGNATION_LOAD is zero or empty are stored but not counted. A counted row
        // without a quantity counts as 1: loaded rows with 2, empty and 3 plus an unloaded row
        // with 5 give a total of 6.
        if (number_of(rec.d, "DESIGNATION_LOAD", 0) != 0)
            total += has_quantity ? number_of(rec.d, "QUANTITY", 1) : 1;
        rc = ETRN_InsertObj(rd_class, rec.d, 1, TRANS_END_NO_ROLLBACK, 1, 1, 0);
    }
    // The total as a whole number in a long: a total above 32767 stays whole.
    const long long whole = static_cast<long long>(total);
    const std::string total_text = std::to_string(whole);
    int reply = MESS_REPLY_NO;
    bool asked = false;
    // A zero total gives a warning and no question. The question needs a differing stored
    // quantity, at least one row, a link that is not AS_REQUIRED and an interactive session; an
    // empty stored quantity compares as 0.
    if (whole == 0 && rc == RC_OK && rows > 0) {
        mess_report("W-1034-NO-LOAD", "RD", 1, total_text.c_str());
    } else if (stored != total && rows > 0 && !as_required && rc == RC_OK && settings_get()->interactive) {
        const std::string stored_text = quantity_text(stored);
        (void)display_question_reply(nullptr, &reply, "Q-1030-QUANTITY-CONFLICT", "RD", 2, stored_text.c_str(),
                                     total_text.c_str());
        asked = true;
    }
    // The link's quantity changes on the answer yes, or without asking when force is 1. A zero
    // total is never written, so removing the last designator leaves the stored quantity as it
    // was.
    if ((reply == MESS_REPLY_YES && asked) || force == 1) {
        if (total > 0 && rc == RC_OK) {
            MDscOwner upd;
            if (MDscAddEl(upd.out(), 1, "QUANTITY", KDT_DOUBLE_TYPE, 8, 0, &total) != RC_OK)
                return finish(RC_FAILED);
            rc = ETRN_UpdateObj(link_class, 0, link_id, upd.d, 2, TRANS_END_NO_ROLLBACK, 1);
        }
    }
    // Cancel turns the result into a failure, so finish rolls back and the old designators return.
    // The answer no is different: the new designators are committed and just the quantity stays.
    if (rc == RC_OK && asked && reply == MESS_REPLY_CANCEL)
        rc = RC_FAILED;
    return finish(rc);
}

static Rc RD_InitYesNo(MethCtx *ctx, uint16_t)
{
    TraceScope trace("RD_InitYesNo");
    constexpr const char *kMethod = "RDInitYesNo";
    std::string flag;
    MethCtx *work = ctx;
    MethCtx *copy = nullptr;
    // With UP the method works one frame higher, as if called from the context that opened this
    // frame but with its own options. The frame is set on the copy because the opener, the list
    // and the suffix are all looked up from work->frame below.
    if (option(ctx, kMethod, "UP", flag, false) == RC_OK) {
        MethCtx *up = opener_of(ctx->frame);
        if (!up)
            return RC_FAILED;
        copy = DCOM_Gen_MthdCopyWithOptions(up, ctx->options);
        if (!copy)
            return RC_FAILED;
        copy->frame = up->frame;
        work = copy;
    }
    // Frees the copied context on each later return. Without UP the pointer is null, which free
    // accepts.
    struct Free {
        MethCtx *p;
        ~Free() { std::free(p); }
    } free_copy{copy};
    MethCtx *plist_opener = opener_of(work->frame);
    std::string link_class, rd_class, lbox, refr_fld, where;
    Rc rc = option(plist_opener, kMethod, "LNK_CL", link_class, true);
    if (rc == RC_OK)
        rc = designator_class(kMethod, work, plist_opener, rd_class);
    if (rc == RC_OK)
        rc = option(work, kMethod, "REFR_FLD", refr_fld, true);
    if (rc != RC_OK)
        return rc;
    const bool where_used = option(work, kMethod, "WHERE_USED", where, false) == RC_OK;
    FrmObject *list = work->target;
    if (option(work, kMethod, "LBOX", lbox, false) == RC_OK)
        list = FRM_GetObjByID(lbox.c_str(), work->frame);
    Array *rows = gen::array_of(list);
    if (!rows)
        return RC_FAILED;
    // Row 0 supplies the query condition below, so an empty list must leave here.
    if (rows->row_count == 0)
        return RC_OK;
    FrmField *field = FRM_GetFldByID(refr_fld.c_str(), list);
    if (!field)
        return RC_FAILED;
    const std::string yes = marker("RDExist", field->data_length);
    const std::string no = marker("RDNotExist", field->data_length);

    // One query for the whole list; the rows are matched in memory.
    const std::vector<const char *> cols = where_used
        ? std::vector<const char *>{"PARENT_ITEM", "PARENT_REVISION", "FIND_NO"}
        : std::vector<const char *>{"FIND_NO"};
    MDscOwner cond, sel;
    // The condition comes from row 0 alone, so the rows of the list must share it: the same child
    // item in a where-used list, the same parent item and revision otherwise. The columns that
    // tell the rows apart are in cols and serve for matching.
    if (where_used) {
        DescrBuilder(cond.out()).add("CHILD_ITEM", KDT_STR_TYPE, 38, 0, row_text(rows, 0, "CHILD_ITEM").c_str());
    } else {
        DescrBuilder(cond.out())
            .add("PARENT_ITEM", KDT_STR_TYPE, 38, 0, row_text(rows, 0, "PARENT_ITEM").c_str())
            .add("PARENT_REVISION", KDT_STR_TYPE, 6, 0, row_text(rows, 0, "PARENT_REVISION").c_str());
    }
    for (const char *c : cols)
        DescrBuilder(sel.out()).add(c, KDT_STR_TYPE, 38, 0, nullptr);
    Array *found = nullptr;
    rc = ETRN_SelectFromClass(rd_class.c_str(), cond.d, sel.d, OPEN_FLEXIBLE, &found, nullptr, 0, 16, 0, nullptr, 16,
                              nullptr, TRANS_END_NO_ROLLBACK);
    ArrayOwner found_owner{found};
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    // A separator follows each column so that different keys cannot run together: "AB" with "C"
    // and "A" with "BC" would otherwise both read "ABC". Both sides are trimmed by row_text, so
    // padding does not affect the match.
    auto key_of = [&](Array *a, int32_t r) {
        std::string k;
        for (const char *c : cols)
            k += row_text(a, r, c) + '\x1f';
        return k;
    };
    std::set<std::string> with;
    for (int32_t r = 0; found && r < found->row_count; ++r)
        with.insert(key_of(found, r));
    // Rows without a match get the "no" text too, which also covers a query that found nothing.
    // Each row is written, so markers from an earlier run do not survive.
    for (int32_t r = 0; r < rows->row_count; ++r)
        if (set_row_text(list, refr_fld.c_str(), r, with.count(key_of(rows, r)) ? yes : no, 0) != RC_OK)
            return RC_FAILED;
    return RC_OK;
}

static Rc RD_LoadLbox(MethCtx *ctx, uint16_t)
{
    TraceScope trace("RD_LoadLbox");
    constexpr const char *kMethod = "RDLoadLbox";
    if (!opener_of(ctx->frame))
        return RC_FAILED;
    DesignatorList d;
    Rc rc = designator_list(ctx, kMethod, d);
    if (rc != RC_OK)
        return rc;
    const std::string &rd_class = d.rd_class;
    const MDscOwner &key = d.key;
    Array *list = d.list;
    MDscOwner layout;
    if (MDscCreateDBObj(layout.out(), 0, 0, nullptr, 0, rd_class.c_str()) != RC_OK)
        return RC_FAILED;
    Array *found = nullptr;
    rc = ETRN_SelectFromClass(rd_class.c_str(), key.d, layout.d, OPEN_FLEXIBLE, &found, nullptr, 0, 16, 0, nullptr, 16,
                              nullptr, TRANS_END_NO_ROLLBACK);
    ArrayOwner found_owner{found};
    // A link without designators is a normal case and leaves the list as it is. Rows that are
    // found are appended; the list is not emptied here.
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    for (int32_t r = 0; r < found->row_count; ++r) {
        MDscOwner row;
        if (ArrayCopyFromRow(found, r, row.out(), 0, 0) != RC_OK || ArrayAddRow(list, row.d, 0) != RC_OK)
            return RC_FAILED;
    }
    return FRM_SetRowIDsForArray(ctx->target, 0, -1);
}

static Rc RD_AddRange(MethCtx *ctx, uint16_t)
{
    TraceScope trace("RD_AddRange");
    std::string close;
    // The result tells whether to go on, not whether rows were added. Without CLOSE, or with "0",
    // the method returns RC_FAILED even after a successful addition; with "1" it returns RC_OK
    // even if the range was refused.
    const bool go_on = option(ctx, "RDAddRange", "CLOSE", close, false) == RC_OK && close != "0";
    const Rc result = go_on ? RC_OK : RC_FAILED;
    Entity *panel = entity_of(ctx->target);
    MethCtx *opener = opener_of(ctx->frame);
    FrmObject *list_obj = opener ? opener->target : nullptr;
    Array *list = gen::array_of(list_obj);
    if (!panel || !list)
        return RC_FAILED;
    const MDscEl *rec = panel->descr;
    const std::string key = text_of(rec, "DESGN_KEY");
    if (key.empty())
        return result;
    // Empty or absent ends are passed on as KDT_EMPTY_SHORT, which DCOM_RD_addrange takes as "use
    // the other end" or "no number". A default of 0 would add a designator numbered 0 instead.
    const int16_t from = static_cast<int16_t>(number_of(rec, "RD_FROM", KDT_EMPTY_SHORT));
    const int16_t thru = static_cast<int16_t>(number_of(rec, "RD_THRU", KDT_EMPTY_SHORT));
    // The panel is cleared only after success, so a refused entry stays there to be corrected. The
    // list is known to be non-null here, so the call extends the opener's array and does not
    // create a new one.
    if (DCOM_RD_addrange(rec, &list, key.c_str(), from, thru) == RC_OK) {
        frm_give_row_ids(list_obj, 0, -1);
        list_obj->pending = 1;
        frm_refresh_shown(list_obj);
        // Clearing leaves SQL texts alone (no empty value of their own):
        // the fields that name no attribute are blanked here first.
        for (MDscEl *e = panel->descr; e && e->name; ++e)
            if (data_type_of(e->type) == DataType::Sql && e->value)
                *static_cast<char *>(e->value) = '\0';
        frm_clear_panel(ctx->target, 1);
    }
    return result;
}

static Rc RD_SaveDb(MethCtx *ctx, uint16_t)
{
    TraceScope trace("RD_SaveDb");
    constexpr const char *kMethod = "RDSaveDb";
    std::string refr_fld;
    if (!opener_of(ctx->frame))
        return RC_FAILED;
    DesignatorList d;
    Rc rc = option(ctx, kMethod, "REFR_FLD", refr_fld, true);
    if (rc == RC_OK)
        rc = designator_list(ctx, kMethod, d);
    if (rc != RC_OK)
        return rc;
    const PartListRow &pl = d.pl;
    const std::string &link_class = d.link_class, &rd_class = d.rd_class;
    const MDscOwner &key = d.key;
    Array *list = d.list;
    rc = DCOM_RD_SaveDb(link_class.c_str(), rd_class.c_str(), key.d, list, 0);
    if (rc != RC_OK)
        return rc;
    // The quantity is read back because the save may have kept or replaced it, depending on the
    // user's answer. The descriptor has QUANTITY as its single element, hence index 0 below.
    MDscOwner link;
    if (MDscAddEl(link.out(), 1, "QUANTITY", KDT_DOUBLE_TYPE, 8, 0, nullptr) != RC_OK)
        return RC_FAILED;
    rc = db_retrieve(link_class.c_str(), 0, key.d, link.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
    if (rc == RC_NOT_FOUND)
        return mess_report("E-0112-COMM-NOT_FOUND", "Part List"), RC_NOT_FOUND;
    if (rc != RC_OK)
        return rc;
    if (ArraySetValue(pl.rows, pl.row, "QUANTITY", link.d[0].value) != RC_OK)
        return RC_FAILED;
    FrmField *field = FRM_GetFldByID(refr_fld.c_str(), pl.list);
    if (!field)
        return RC_FAILED;
    const std::string text = marker(list->row_count > 0 ? "RDExist" : "RDNotExist", field->data_length);
    if (set_row_text(pl.list, refr_fld.c_str(), pl.row, text, 1) != RC_OK)
        return RC_FAILED;
    pl.list->pending = 1;
    frm_refresh_shown(pl.list);
    // The frame closes only when the part-list row has been updated as well. An earlier return
    // leaves it open, though by then the designators may already be committed.
    ctx->frame->closed = 1;
    return RC_OK;
}

static Rc RD_FindRD(MethCtx *ctx, uint16_t)
{
    TraceScope trace("RD_FindRD");
    constexpr const char *kMethod = "RDFindRD";
    const void *sample_value = ctx->target ? FRM_Pnl_GetValueByID("SAMPLE", ctx->target) : nullptr;
    if (!sample_value)
        return RC_FAILED;
    const std::string sample = str_rtrimmed(static_cast<const char *>(sample_value));
    if (sample.empty())
        return mess_report("E-0516-GUI-EMPTY_SAMPLE", "");
    MethCtx *opener = opener_of(ctx->frame);
    if (!opener)
        return RC_FAILED;
    if (!opener->frame)
        return RC_FAILED;
    MethCtx *plist_opener = opener_of(opener->frame);
    std::string lbox, link_class, rd_class;
    // Unlike the list methods, the search takes RF_DSGN from the opener and not from its own
    // options, since ctx belongs to the search panel. LNK_CL and TYPE_SUFFIX still come from the
    // part list's opener.
    Rc rc = option(opener, kMethod, "LBOX", lbox, true);
    if (rc == RC_OK)
        rc = option(plist_opener, kMethod, "LNK_CL", link_class, true);
    if (rc == RC_OK)
        rc = designator_class(kMethod, opener, plist_opener, rd_class);
    if (rc != RC_OK)
        return rc;
    FrmObject *list_obj = FRM_GetObjByID(lbox.c_str(), opener->frame);
    Array *rows = gen::array_of(list_obj);
    if (!rows)
        return RC_FAILED;
    if (rows->row_count == 0)
        return mess_report("E-0004-TRANS-RECORD_NOT_FOUND", ""), RC_NOT_FOUND;
    // The search covers a single part list: parent item and revision are taken from row 0, so the
    // list must hold the links of one parent.
    MDscOwner cond;
    DescrBuilder(cond.out())
        .add("PARENT_ITEM", KDT_STR_TYPE, 38, 0, row_text(rows, 0, "PARENT_ITEM").c_str())
        .add("PARENT_REVISION", KDT_STR_TYPE, 6, 0, row_text(rows, 0, "PARENT_REVISION").c_str())
        .add(kKey, KDT_STR_TYPE, 16, 0, sample.c_str());
    // The link's key attributes serve as the selected columns, so a designator found comes back as
    // the key of its link, ready to be compared with the list's rows.
    MDscOwner ident;
    void *ib = nullptr;
    if (MDscCreateIdentObj(ident.out(), 0, 1, &ib, link_class.c_str(), 0) != RC_OK)
        return RC_FAILED;
    Array *found = nullptr;
    rc = ETRN_SelectFromClass(rd_class.c_str(), cond.d, ident.d, OPEN_FLEXIBLE, &found, nullptr, 1, 16, 0, nullptr, 16,
                              nullptr, TRANS_END_NO_ROLLBACK);
    ArrayOwner found_owner{found};
    if (rc == RC_NOT_FOUND || (rc == RC_OK && found->row_count == 0))
        return mess_report("E-0004-TRANS-RECORD_NOT_FOUND", ""), RC_NOT_FOUND;
    if (rc != RC_OK)
        return rc;
    if (ArrayCopyFromRow(found, 0, &ident.d, 0, 0) != RC_OK)
        return RC_FAILED;
    // Each key attribute is compared as trimmed text, and the first row that agrees in all of them
    // is chosen. Old selections are dropped first so that the row found is the one selected. If
    // the link is not among the loaded rows, the method ends with RC_FAILED and the frame stays
    // open.
    for (int32_t r = 0; r < rows->row_count; ++r) {
        bool same = true;
        for (short i = 0; same && ident.d[i].name; ++i)
            same = row_text(rows, r, ident.d[i].name) == text_at(ident.d, i);
        if (!same)
            continue;
        frm_unselect_all(list_obj, 0);
        array_go_to_row(rows, r);
        frm_select_row(list_obj, r);
        ctx->frame->closed = 1;
        return RC_OK;
    }
    return RC_FAILED;
}

// The names here are the ones the methods pass to option, so a report about a missing option shows
// the script name. Renaming an entry means changing the method's own string as well.
const MethTable refdes_method_table[] = {
    {"RDInitYesNo", meth_address(&RD_InitYesNo)}, {"RDLoadLbox", meth_address(&RD_LoadLbox)},
    {"RDAddRange", meth_address(&RD_AddRange)},   {"RDSaveDb", meth_address(&RD_SaveDb)},
    {"RDFindRD", meth_address(&RD_FindRD)},
};

Rc RD_RegisterMethods()
{
    return meth_register_rows(refdes_method_table);
}
