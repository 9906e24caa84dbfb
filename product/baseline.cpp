// product/baseline.cpp - saving a baseline with its document structure, and
// the list, date, title and status methods of the baseline frames.
#include "product/baseline.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/dates.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/from_meta.h"
#include "db/objdesc.h"
#include "db/objdesig.h"
#include "db/objget.h"
#include "db/objins.h"
#include "gui/currobj.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/catalogue/dictionary.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_title.h"
#include "meta/objects/linksvc.h"
#include "methods/common/gen_util.h"
#include "product/classrefs.h"
#include "product/copybom_db.h"
#include "product/current_entity.h"
#include "core/mdsc_builder.h"
#include "gui/frm_display.h"

namespace {

constexpr const char *kArea = "Baseline";
// The document class that a structure link refers to at both ends, as parent and as child. The
// revision query in BASE_CopyDocPsTree spells the name out in its text, so a change here has to be
// made there too.
constexpr const char *kDocClass = "DOC";

// A date element's value; 0 for an absent or empty one.
int32_t date_of(const MDscEl *row, const char *name)
{
    short idx = -1;
    const void *v = row ? MDscFindValue(row, name, &idx) : nullptr;
    if (idx < 0 || !v)
        return 0;
    int32_t d = 0;
    std::memcpy(&d, v, sizeof d);
    // Two different empty markers are folded into 0, so that callers have a single value to test
    // for "no date".
    return d == KDT_EMPTY_DATE || d == KDT_EMPTY_LONG ? 0 : d;
}

// Puts one name and text value into cld under PARAM. The length includes the terminating zero, so
// an empty value is still a valid element of length 1. A null cld fails, so callers for which it
// is optional test it first.
[[nodiscard]] Rc set_param(Set *cld, const char *name, const std::string &value)
{
    if (!cld)
        return RC_FAILED;
    MDscOwner pair;
    if (MDscAddEl(pair.out(), 1, name, KDT_STR_TYPE, static_cast<short>(value.size() + 1), 0, value.c_str()) != RC_OK)
        return RC_FAILED;
    return ECOM_GEN_MDscToParam(pair.d, cld, "PARAM");
}

// Makes an SQL text literal, doubling each quote inside it: AB'1 becomes 'AB''1'. BASE_InitMeth
// needs it because its condition is passed on as text, where a value can't be bound.
std::string quoted(const std::string &v)
{
    std::string out = "'";
    for (char c : v) {
        if (c == '\'')
            out += '\'';
        out += c;
    }
    return out + "'";
}

} // namespace

// The period includes its first day and excludes its last: with 100 to 200, dates 100 and 199 are
// in effect and 200 is not. An empty start means no lower limit, but an empty end means not in
// effect at all.
bool BASE_InEffect(int32_t eff_from, int32_t eff_thru, int32_t date)
{
    if (eff_thru == 0 || eff_thru == KDT_EMPTY_DATE || eff_thru <= date)
        return false;
    const bool from_empty = eff_from == 0 || eff_from == KDT_EMPTY_DATE;
    return from_empty || eff_from <= date;
}

// Stores the links below the parent named in link_rec, one level per call, and calls itself for
// each child stored. Values of link_rec other than the parent and child keys, such as the
// baseline's, go unchanged into the links. RC_OK means at least one link was stored at this level,
// RC_NOT_FOUND that none was. It neither commits nor rolls back; that is left to the caller.
Rc BASE_CopyDocPsTree(MDscEl *link_rec, const char *link_cls, const char *from_cls, short flags, int32_t date)
{
    TraceScope trace("BASE_CopyDocPsTree");
    (void)flags;
    classref::Group parent, child;
    // Parent and child columns are paired by position further down, so groups of different size
    // can't be used.
    if (classref::parent_child(link_cls, kDocClass, parent, child) != RC_OK || parent.empty() ||
        child.size() != parent.size())
        return RC_FAILED;
    std::vector<std::string> pkey;
    for (const auto &p : parent)
        pkey.push_back(cbom::text(link_rec, p.attr.c_str()));

    // The children of this parent in the live structure, read whole first.
    std::string sql = "SELECT ";
    // Only the child key columns are read. Class and column names come from the metadata and go
    // into the text, while the parent's key values are bound as &1, &2 and so on.
    for (size_t i = 0; i < child.size(); ++i)
        sql += (i ? ", " : "") + child[i].attr;
    sql += std::string(" FROM ") + from_cls + " WHERE ";
    std::vector<cbom::Bind> binds;
    for (size_t i = 0; i < parent.size(); ++i) {
        sql += (i ? " AND " : "") + parent[i].attr + " = &" + std::to_string(i + 1);
        binds.push_back(cbom::text_bind(from_cls, parent[i].attr.c_str(), pkey[i]));
    }
    std::vector<cbom::Row> rows;
    Rc rc = cbom::select_rows(sql, binds, rows);
    if (rc == RC_NOT_FOUND)
        return RC_NOT_FOUND;
    if (rc != RC_OK)
        return rc;

    // The child document revision: released, else under change.
    std::string doc_sql = "SELECT STATUS, DATE_EFF_FROM, DATE_EFF_THRU FROM DOC WHERE ";
    // The key columns take the first placeholders and the status the one after them: a key of two
    // columns gives &1, &2 and STATUS = &3. The bind list below has to be filled in the same
    // order.
    for (size_t i = 0; i < parent.size(); ++i)
        doc_sql += parent[i].ref_attr + " = &" + std::to_string(i + 1) + " AND ";
    doc_sql += "STATUS = &" + std::to_string(parent.size() + 1);

    int counted = 0;
    for (const cbom::Row &row : rows) {
        std::vector<std::string> ckey;
        std::vector<cbom::Bind> dbinds;
        for (size_t i = 0; i < child.size(); ++i) {
            ckey.push_back(cbom::text(row.get(), child[i].attr.c_str()));
            // The child's values are bound to the document columns named by the parent group,
            // because doc_sql is built from that group. Column i of both groups must therefore
            // refer to the same document column.
            dbinds.push_back(cbom::text_bind(kDocClass, parent[i].ref_attr.c_str(), ckey.back()));
        }
        cbom::Row doc;
        Rc found = RC_NOT_FOUND;
        // Status 8 is tried only when no row has status 7. A revision found with 7 settles the
        // search, even if its dates then rule it out.
        for (int32_t status : {7, 8}) {
            auto b = dbinds;
            b.push_back(cbom::number_bind(kDocClass, "STATUS", status));
            found = cbom::select_row(doc_sql, b, doc);
            if (found != RC_NOT_FOUND)
                break;
        }
        // A child with neither status is left out together with everything below it, and its
        // siblings are still handled. The date test below does the same.
        if (found == RC_NOT_FOUND)
            continue;
        if (found != RC_OK)
            return found;
        if (!BASE_InEffect(date_of(doc.get(), "DATE_EFF_FROM"), date_of(doc.get(), "DATE_EFF_THRU"), date))
            continue;

        // Each child starts from a fresh copy of link_rec, so that nothing set for one sibling
        // reaches the next.
        cbom::Row rec = cbom::copy_row(link_rec);
        if (!rec)
            return RC_FAILED;
        for (size_t i = 0; i < child.size(); ++i)
            if (cbom::set_text(rec.get(), child[i].attr.c_str(), ckey[i]) != RC_OK)
                return RC_FAILED;
        // The insert works on a copy of its own, so rec, which goes down to the next level,
        // doesn't depend on what the insert does to its argument.
        cbom::Row stored = cbom::copy_row(rec.get());
        rc = cbom::insert(link_cls, stored.get());
        // This also ends a circular structure. For A over B over A, the links A-B and B-A are
        // stored, then A-B comes up again as a duplicate; that call stops with nothing counted and
        // returns RC_NOT_FOUND, which the level above accepts.
        if (rc == RC_DUPLICATE)
            break; // this link is stored already: the structure came back here
        if (rc != RC_OK)
            return rc;
        ++counted;

        // Descend: the child becomes the parent of the next level.
        for (size_t i = 0; i < parent.size(); ++i)
            if (cbom::set_text(rec.get(), parent[i].attr.c_str(), ckey[i]) != RC_OK)
                return RC_FAILED;
        rc = BASE_CopyDocPsTree(rec.get(), link_cls, from_cls, flags, date);
        // RC_NOT_FOUND from below only means that the child has no links of its own to store, so a
        // leaf doesn't stop the copy.
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
    }
    return counted ? RC_OK : RC_NOT_FOUND;
}

// Copies the structure below every document in the list box. One record serves all rows: the
// panel's values are put in first, then each row's values over them, and BASE_CopyDocPsTree takes
// the parent key from the result. The first row that fails ends the loop, and links already stored
// remain for the caller to roll back.
Rc BASE_SaveDocLbox(MethCtx *ctx, short flags, int32_t date)
{
    TraceScope trace("BASE_SaveDocLbox");
    const char *method = ctx->method_id[0] ? ctx->method_id : "BASESaveBsln";
    const std::string link_cls = gen::option_value(ctx, "LINK_CLASS"), lbox = gen::option_value(ctx, "LBOX_NAME"),
                      fro = gen::option_value(ctx, "LINK_FRO"), link_id = gen::option_value(ctx, "LINK_ID"),
                      from_cls = gen::option_value(ctx, "FROM_CLASS");
    // The comma form, used throughout these methods, reports the message and then returns
    // RC_FAILED whatever mess_report itself returns.
    if (link_cls.empty() || lbox.empty() || fro.empty() || link_id.empty())
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", kArea, 1, method), RC_FAILED;
    // Both names end up in SQL, FROM_CLASS as plain text in the query of BASE_CopyDocPsTree, so
    // they must be classes the metadata knows.
    if (!classref::known_class(link_cls.c_str()) || !classref::known_class(from_cls.c_str()))
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", kArea, 1, method), RC_FAILED;
    MDscOwner rec;
    void *block = nullptr;
    if (MDscCreateDBObj(rec.out(), 0, 1, &block, 1, link_cls.c_str()) != RC_OK)
        return RC_FAILED;
    FrmObject *list = FRM_GetObjByID(lbox.c_str(), ctx->frame);
    Array *rows = gen::array_of(list);
    if (!rows)
        return mess_report("E-0113-COMM-NOTIMPLEM-ONARRAY", kArea, 2, method, lbox.c_str()), RC_FAILED;

    // The baseline panel gives BASELINE_ID.
    FrmObject *panel = FRM_GetObjByID(fro.c_str(), ctx->frame);
    if (!panel || !panel->internal)
        return mess_report("S-0260-COMM-NULL_MDSC", kArea, 1, ctx->frame ? ctx->frame->FRM_ID : ""), RC_FAILED;
    if (MDscEl *values = gen::entity_values(panel))
        DescrBuilder(rec.d).copy(values, 0);

    int copied = 0;
    Rc rc = RC_OK;
    for (int32_t r = 0; r < rows->row_count; ++r) {
        MDscEl *row = nullptr;
        if (ArrayCopyFromRow(rows, r, &row, 0, 0) != RC_OK) {
            // The row is freed on failure too, since the copy may have been allocated before it
            // failed.
            MDscFree(row, 1);
            return RC_FAILED;
        }
        DescrBuilder(rec.d).copy(row, 0);
        // The fourth and fifth elements serve only as texts for the warning below. They are taken
        // now because the row is freed before the copy runs; a shorter row gives empty texts.
        const std::string f4 = MDscCount(row) > 3 ? str_rtrimmed(gen::element_text(row[3])) : "";
        const std::string f5 = MDscCount(row) > 4 ? str_rtrimmed(gen::element_text(row[4])) : "";
        MDscFree(row, 1);
        rc = BASE_CopyDocPsTree(rec.d, link_cls.c_str(), from_cls.c_str(), flags, date);
        // A listed document with no links to store fails the whole save and not just its own row:
        // rc stays RC_NOT_FOUND, and BASE_SaveBaseline commits only on RC_OK.
        if (rc == RC_NOT_FOUND) {
            mess_report("W-0105-COMM-BASELINE_NOCHLDRN", kArea, 2, f4.c_str(), f5.c_str());
            break;
        }
        if (rc != RC_OK) {
            mess_report("E-3056-COMM-ERR_RETURNED", kArea, 1, "CopyDocPsTree");
            rc = RC_FAILED;
            break;
        }
        ++copied;
    }
    // An empty list leaves rc at RC_OK, so it is turned into RC_NOT_FOUND here; a baseline without
    // any document isn't saved.
    if (rc == RC_OK && copied == 0)
        return RC_NOT_FOUND;
    return rc;
}

// The baseline row and all its links are one transaction: the row is inserted first, then the
// structure, then both are committed. A failure in any of the three, the commit included, leads to
// the rollback at the end.
static Rc BASE_SaveBaseline(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BASE_SaveBaseline");
    const std::string cls = str_rtrimmed(ctx->class_name ? ctx->class_name : "");
    if (cls.empty())
        return mess_report("E-0101-COMM-CLASS_NOT_SPECIFIED", kArea), RC_FAILED;
    MDscOwner shared;
    if (FRM_MDscCreateClass(shared.out(), MDSC_NAMES_EACH, MDSC_VALUES_SHARED, nullptr, ctx->target, cls.c_str(), 0) !=
        RC_OK)
        return RC_FAILED;
    // The first descriptor shares its values with the frame object. The copy lets the date be
    // filled in and the row inserted without changing what the frame holds.
    cbom::Row rec = cbom::copy_row(shared.d);
    if (!rec)
        return RC_FAILED;
    // The date stored in the row is also the one that decides which revisions are in effect. It
    // therefore has to be settled, with today in place of an empty one, before the insert and the
    // copy of the structure.
    int32_t date = date_of(rec.get(), "CREATE_DATE");
    if (date == 0) {
        date = DATE_Current();
        // A class row without a CREATE_DATE element gets one added, as there is nothing to set.
        if (cbom::has(rec.get(), "CREATE_DATE"))
            DescrBuilder(rec.get()).set("CREATE_DATE", 0, &date);
        else if (cbom::add_date(rec, "CREATE_DATE", date) != RC_OK)
            return RC_FAILED;
    }
    Rc rc = cbom::insert(cls.c_str(), rec.get());
    if (rc == RC_OK)
        rc = BASE_SaveDocLbox(ctx, 2, date);
    // The commit is tried only when both steps returned RC_OK, so RC_NOT_FOUND from the list box
    // ends in the rollback as well.
    if (rc == RC_OK && trans_commit() == RC_OK)
        return RC_OK;
    rollback_after_failure();
    mess_report("W-0103-COMM-TRANS_ROLLBACK", kArea, 2, ctx->frame ? ctx->frame->FRM_ID : "", "Ok");
    display_notification("N-0204-TRANS-NO_ADD", kArea);
    MESS_GetFocus();
    return RC_FAILED;
}

// Builds the condition that limits a list to documents in effect on the panel's date and leaves it
// as ADD_COND in PARAM. With date 20000 and an option text of X = 1 the result is X = 1 AND
// DATE_EFF_FROM <= 20000 AND DATE_EFF_THRU > 20000. The limits agree with BASE_InEffect: the first
// day counts, the last doesn't.
static Rc BASE_AddPrepare(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("BASE_AddPrepare");
    Rc rc = DCOM_CheckGroupSign(ctx, group, 0);
    if (rc != RC_OK)
        return rc;
    MethCtx *inv = gen::invoking_ctx(ctx);
    std::string cond;
    if (inv) {
        // SQL text is taken only from the invoking method's option text (its
        // metadata), never from PARAM, which panel values can fill.
        std::string v;
        if (gen::option(inv, "ADD_COND", 0, v) == RC_OK && !str_rtrimmed(v).empty())
            cond = str_rtrimmed(v) + " AND ";
    }
    const std::string fro = gen::option_value(ctx, "FRM_OBJ", 2);
    std::string fld = gen::option_value(ctx, "FRM_FLD", 2);
    if (fld.empty())
        fld = "CREATE_DATE";
    FrmObject *panel = nullptr;
    // FRM_OBJ is looked up in the parent frame, because the panel with the date belongs to the
    // frame this one was opened from. Without the option or a parent, the invoking method's target
    // is used.
    if (ctx->frame && ctx->frame->parent && !fro.empty())
        panel = FRM_GetObjByID(fro.c_str(), ctx->frame->parent);
    else if (inv)
        panel = inv->target;
    MDscEl *values = gen::entity_values(panel);
    if (!values)
        return mess_report("E-0515-GUI-WRONG_OBJ_TYPE", kArea, 1, fld.c_str()), RC_FAILED;
    int32_t date = date_of(values, fld.c_str());
    if (date == 0)
        date = DATE_Current();
    cond += "DATE_EFF_FROM <= " + std::to_string(date) + " AND DATE_EFF_THRU > " + std::to_string(date);
    // The invoking method's options go in first, since they can hold an ADD_COND of their own. The
    // condition written after them already contains that text.
    if (inv && inv->options && DCOM_GEN_AnalizeParam(inv->options, ctx->cld, "PARAM") != RC_OK)
        return RC_FAILED;
    return set_param(ctx->cld, "ADD_COND", cond);
}

// Fills the target's CREATE_DATE with today's date, the same date BASE_SaveBaseline falls back on
// when the field is empty.
static Rc BASE_InitDateCurrent(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BASE_InitDateCurrent");
    if (!ctx->target)
        return RC_FAILED;
    const int32_t today = DATE_Current();
    return FRM_Pnl_SetValueByName("CREATE_DATE", ctx->class_name, nullptr, ctx->target, &today, 1);
}

// Prepares a frame opened from a list with one baseline selected. It leaves in PARAM a condition
// that picks the documents belonging to that baseline, then makes the baseline the frame's current
// object, if there is none yet, for methods such as BASE_InitTitle to read.
static Rc BASE_InitMeth(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("BASE_InitMeth");
    Rc rc = DCOM_CheckGroupSign(ctx, group, 0);
    if (rc != RC_OK)
        return rc;
    MethCtx *inv = gen::invoking_ctx(ctx);
    FrmObject *invoking = ctx->frame ? ctx->frame->invoking_obj : nullptr;
    Array *rows = gen::array_of(invoking);
    if (!inv || !rows)
        return mess_report("E-3120-COMM-MUST_ONE_SELECTED", kArea), RC_FAILED;
    int32_t row = -1;
    // Exactly one row must be selected. Its row id is turned into the present row number, which
    // the array functions below need.
    if (inv->row_count != 1 || !inv->row_ids || FRM_GetRowNoByRowID(invoking, inv->row_ids[0], &row) != RC_OK || row < 0)
        return mess_report("E-3120-COMM-MUST_ONE_SELECTED", kArea), RC_FAILED;
    const std::string link_cls = gen::option_value(ctx, "LINK_CLASS"), trg = gen::option_value(ctx, "TRG");
    // TRG is put in front of column names in the SQL text, where it can be neither bound nor
    // quoted. Hence only letters, digits and underscores are let through, up to 32 characters.
    const bool trg_name = !trg.empty() && trg.size() <= 32 &&
        std::all_of(trg.begin(), trg.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
    if (link_cls.empty() || !trg_name || !classref::known_class(link_cls.c_str()))
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", kArea, 1, "BASEInitMeth"), RC_FAILED;
    classref::Group parent, child;
    // The condition uses columns 0 and 1 of both groups, so a link with a shorter document key is
    // refused before they are indexed.
    if (classref::parent_child(link_cls.c_str(), kDocClass, parent, child) != RC_OK || parent.size() < 2 ||
        child.size() < 2)
        return RC_FAILED;
    const std::string base_cls = str_rtrimmed(invoking->base_class);
    std::string doc_cls = ctx->target ? str_rtrimmed(ctx->target->base_class) : std::string();
    if (doc_cls.empty())
        doc_cls = kDocClass;
    MDscOwner base_ident, doc_ident;
    void *b1 = nullptr, *b2 = nullptr;
    if (MDscCreateIdentObj(base_ident.out(), 0, 1, &b1, base_cls.c_str(), 0) != RC_OK ||
        MDscCreateIdentObj(doc_ident.out(), 0, 1, &b2, doc_cls.c_str(), 0) != RC_OK || MDscCount(doc_ident.d) < 2)
        return RC_FAILED;
    // Identifying attributes are taken by position: the first one of the baseline class, and the
    // first two of the document class as key and revision. The link class must have the baseline
    // attribute under the same name, as the condition uses it with the BLT prefix.
    const std::string battr = base_ident.d[0].name, key = doc_ident.d[0].name, rev = doc_ident.d[1].name;
    short idx = -1;
    const void *bv = ArrayFindValue(rows, row, battr.c_str(), &idx);
    std::string b;
    if (idx >= 0 && bv) {
        // A copy of the column's description is pointed at the row's value, so that element_text
        // can format it by its type and the array's own layout stays untouched.
        MDscEl el = ArrayGetMDsc(rows)[idx];
        el.value = const_cast<void *>(bv);
        b = str_rtrimmed(gen::element_text(el));
    }
    // A document qualifies as parent or as child of a link, so top documents and leaves are both
    // found. The outer brackets around the OR make the baseline test hold for both cases; without
    // them a parent link from any baseline would match.
    const std::string cond = "EXISTS (SELECT 1 FROM " + link_cls + " BLT WHERE ((BLT." + parent[0].attr + " = " + trg +
        "." + key + " AND BLT." + parent[1].attr + " = " + trg + "." + rev + ") OR (BLT." + child[0].attr + " = " +
        trg + "." + key + " AND BLT." + child[1].attr + " = " + trg + "." + rev + ")) AND BLT." + battr + " = " +
        quoted(b) + ")";
    if (set_param(ctx->cld, "ADD_COND", cond) != RC_OK)
        return RC_FAILED;

    // A current object that is already there is kept. The condition was stored before this point,
    // so the early return loses nothing.
    if (FRM_CurrObjGet(ctx->frame, base_cls.c_str(), 1))
        return RC_OK;
    MDscOwner full;
    void *fb = nullptr;
    if (MDscCreateDBObj(full.out(), 0, 1, &fb, 1, base_cls.c_str()) != RC_OK)
        return RC_FAILED;
    MDscEl *selected = nullptr;
    if (ArrayCopyFromRow(rows, row, &selected, 0, 0) != RC_OK) {
        MDscFree(selected, 1);
        return RC_FAILED;
    }
    DescrBuilder(full.d).copy(selected, 0);
    MDscFree(selected, 1);
    bool whole = true;
    // The list may show only some of the baseline's columns, so the record is checked for a
    // complete key and a ZZ_ID before it is used as it stands.
    for (short i = 0; base_ident.d[i].name; ++i)
        whole = whole && !cbom::text(full.d, base_ident.d[i].name).empty();
    if (!whole || cbom::text(full.d, "ZZ_ID").empty()) {
        MDscSetEmptyAll(base_ident.d);
        DescrBuilder(base_ident.d).copy(full.d, 0);
        // The key is emptied and refilled from the selected row, then the full record is read over
        // it. RC_NOT_FOUND is accepted, and the method goes on with the record at hand.
        rc = db_retrieve(base_cls.c_str(), 0, base_ident.d, full.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK);
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return rc;
    }
    // The values in full are freed when this method returns, so the current object gets a separate
    // copy, released from its owner and handed over.
    cbom::Row copy = cbom::copy_row(full.d);
    MDscEl *owned = copy.release();
    return product_set_current(ctx->frame, base_cls.c_str(), owned);
}

namespace {

// Each option from this method, else from the method that opened the frame.
std::string either(MethCtx *ctx, const char *name)
{
    MethCtx *inv = gen::invoking_ctx(ctx);
    std::string v = gen::option_value(ctx, name, 2);
    return v.empty() && inv ? gen::option_value(inv, name, 2) : v;
}

// Writes the text both as the field's value and as its title, the latter cut to the size of the
// title buffer. The title matters to later frames: BASE_LnkInitTitle reads it from the header of
// the frame above.
void set_field_text(FrmObject *panel, const std::string &field, const std::string &text)
{
    if (!panel)
        return;
    frm_put_value(panel, field.c_str(), text.c_str(), -1, 1);
    for (short i = 0; i < panel->field_count; ++i)
        if (str_rtrimmed(panel->fields[i].id) == field)
            std::snprintf(panel->fields[i].title, sizeof panel->fields[i].title, "%s", text.c_str());
}

// The frame's title line, when the frame has one, for the class.
[[nodiscard]] Rc frame_title(MethCtx *ctx, const std::string &cls)
{
    // Stays RC_OK when the frame has no title parameters or no such field, so a frame without a
    // title line isn't an error.
    Rc rc = RC_OK;
    char *title_key = nullptr, *title_field = nullptr, *icon = nullptr;
    if (DCOM_Gen_FindTitlePars(ctx, &title_key, &title_field, &icon) == RC_OK) {
        const std::string tit_obj = either(ctx, "TIT_OBJ");
        FrmObject *panel = tit_obj.empty() ? ctx->target : FRM_GetObjByID(tit_obj.c_str(), ctx->frame);
        const std::string name = title_field ? str_rtrimmed(title_field) : "TITLE";
        bool has_title = false;
        for (short i = 0; panel && i < panel->field_count && !has_title; ++i)
            has_title = str_rtrimmed(panel->fields[i].id) == name;
        if (has_title)
            rc = DCOM_Gen_TitleInit(ctx, cls.c_str(), title_key, title_field, icon, panel);
    }
    // The three strings belong to this function and are freed on the single way out, whether or
    // not the title was set.
    std::free(title_key);
    std::free(title_field);
    std::free(icon);
    return rc;
}

// The designation of the frame's current object of cls into the designation
// field and OBJ_DSGN, then the frame title for title_cls.
[[nodiscard]] Rc designation_title(MethCtx *ctx, const std::string &cls, const std::string &title_cls,
                                   std::string &field)
{
    // The name of the field goes back to the caller, as BASE_LnkInitTitle looks for the same field
    // in the header above. Without the option, the field's id is DSGN_FLD itself.
    field = either(ctx, "DSGN_FLD");
    if (field.empty())
        field = "DSGN_FLD";
    const std::string tmpl_key = either(ctx, "TMPL"), descr = either(ctx, "DESCR_NAME");
    std::string tmpl;
    if (!tmpl_key.empty()) {
        char text[257] = "";
        // TMPL may be a dictionary key or the template itself: when the lookup fails, the option's
        // own text is used.
        tmpl = DICT_GetAccess(tmpl_key.c_str(), text, sizeof text, 0) == RC_OK ? str_rtrimmed(text) : tmpl_key;
    }
    // Needs a current object of the class, which must have been set earlier; BASE_InitMeth does so
    // for the class of the invoking list. An empty class ends in the same message.
    DataObj *object = cls.empty() ? nullptr : FRM_CurrObjGet(ctx->frame, cls.c_str(), 1);
    if (!object)
        return mess_report("E-3052-COMM-NO_CURR_OBJ_CLASS", kArea, 1, cls.c_str()), RC_FAILED;
    char *text = nullptr;
    Rc rc = ETRN_ObjectDesignation(cls.c_str(), tmpl.empty() ? nullptr : tmpl.c_str(),
                                   descr.empty() ? nullptr : descr.c_str(), ObjGetMDsc(object), 1, &text);
    std::string designation = text ? str_rtrimmed(text) : "";
    // Freed before the result is tested, so that a failure doesn't leak a text that was already
    // allocated.
    std::free(text);
    if (rc != RC_OK)
        return rc;
    if (designation.size() > 80)
        designation.resize(80);
    set_field_text(ctx->target, field, designation);
    // The cld set is optional here, whereas set_param fails without one.
    if (ctx->cld && set_param(ctx->cld, "OBJ_DSGN", designation) != RC_OK)
        return RC_FAILED;
    return frame_title(ctx, title_cls);
}

} // namespace

// Both the designation and the title are for the class of the object the frame was opened from.
// Without an invoking object the class is empty, and designation_title reports that there is no
// current object.
static Rc BASE_InitTitle(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BASE_InitTitle");
    FrmObject *invoking = ctx->frame ? ctx->frame->invoking_obj : nullptr;
    const std::string cls = invoking ? str_rtrimmed(invoking->base_class) : std::string();
    std::string field;
    return designation_title(ctx, cls, cls, field);
}

// Titles a frame that lists one side of a link. The designation comes from the current object of
// the source class, while the title line is for the target class; a second text is taken over from
// the header of the frame above, if it has one.
static Rc BASE_LnkInitTitle(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BASE_LnkInitTitle");
    char link[33] = "", trg[33] = "", src[33] = "";
    Rc rc = DCOM_Link_GetParam(ctx, link, trg, src);
    if (rc != RC_OK)
        return rc;
    // The member classes by basic alias ("M1", "M2" ...) in reference order.
    std::vector<std::string> members;
    ClassStructure *st = nullptr;
    if (get_class_structure(link, &st) != RC_OK || !st)
        return RC_FAILED;
    // A reference of several columns shares one group number, so only the first column of a group
    // adds a member. Columns with groups 1, 1, 2 that refer to DOC, DOC and ITM give the members
    // DOC and ITM, and M2 then means ITM.
    std::vector<short> groups;
    for (int16_t i = 0; i < st->count; ++i) {
        const std::string ref = str_rtrimmed(st->attrs[i].CLASS_REFERENCE);
        if (ref.empty() || std::find(groups.begin(), groups.end(), st->attrs[i].ATTR_REF_GROUP) != groups.end())
            continue;
        groups.push_back(st->attrs[i].ATTR_REF_GROUP);
        members.push_back(ref);
    }
    auto member = [&](const char *alias) {
        // The number after M counts from 1. A wrong letter, no digits, 0 or a number past the last
        // member gives an empty class, which is reported below as a wrong option.
        const long n = (alias[0] == 'M' || alias[0] == 'm') ? std::strtol(alias + 1, nullptr, 10) : 0;
        return n >= 1 && static_cast<size_t>(n) <= members.size() ? members[static_cast<size_t>(n - 1)] : std::string();
    };
    const std::string target_cls = member(trg), source_cls = member(src);
    if (target_cls.empty() || source_cls.empty())
        return mess_report("E-0353-COMM-INVLD_OPTN", kArea, 1, "TRG"), RC_FAILED;
    const std::string descr = either(ctx, "DESCR_NAME");
    if (!descr.empty()) {
        MDscOwner all;
        void *b = nullptr;
        short idx = -1;
        // DESCR_NAME must be an attribute of the source class. If the class descriptor can't be
        // created, idx stays -1 and the same message is given.
        if (MDscCreateDBObj(all.out(), 0, 1, &b, 0, source_cls.c_str()) == RC_OK)
            MDscFindValue(all.d, descr.c_str(), &idx);
        if (idx < 0)
            return mess_report("E-0353-COMM-INVLD_OPTN", kArea, 1, "DESCR_NAME"), RC_FAILED;
    }
    std::string field;
    if ((rc = designation_title(ctx, source_cls, target_cls, field)) != RC_OK)
        return rc;
    // The header of the invoking frame names what this frame lists.
    FrmFrame *up = ctx->frame ? ctx->frame->parent : nullptr;
    // The header is found by its name alone: in a parent frame BLIST it has to be called
    // BLIST_HEADER.
    FrmObject *header = up ? FRM_GetObjByID((str_rtrimmed(up->FRM_ID) + "_HEADER").c_str(), up) : nullptr;
    std::string text;
    for (short i = 0; header && i < header->field_count; ++i)
        if (str_rtrimmed(header->fields[i].id) == field)
            text = str_rtrimmed(header->fields[i].title);
    // Without a header the frame is complete with what designation_title has already set.
    if (!header)
        return RC_OK;
    if (text.size() > 80)
        text.resize(80);
    // The second text goes to the field whose id is the first one's with a 1 added, such as
    // DSGN_FLD1. The title is then made again, now that this text is in place.
    set_field_text(ctx->target, field + "1", text);
    return frame_title(ctx, target_cls);
}

// Joins the values that aren't empty with " - " and puts no separator where one is missing: A,
// empty, C gives "A - C", and empty, B gives "B". With a count of 0 the result is empty.
std::string BASE_JoinTitleValues(const std::string *values, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (values[i].empty())
            continue;
        if (i > 0 && !out.empty())
            out += " - ";
        out += values[i];
    }
    return out;
}

// Makes a title from values in the parent frame, without needing a current object. SRC_FLD holds
// attribute names separated by blanks, and their values are joined in that order.
static Rc BASE_NoBaseInitTitle(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BASE_NoBaseInitTitle");
    const std::string fld = gen::option_value(ctx, "FRM_FLD"), prnt = gen::option_value(ctx, "PRNT"),
                      src = gen::option_value(ctx, "SRC_FLD");
    FrmFrame *up = ctx->frame ? ctx->frame->parent : nullptr;
    FrmObject *source = up && !prnt.empty() ? FRM_GetObjByID(prnt.c_str(), up) : nullptr;
    MDscEl *values = gen::entity_values(source);
    if (!ctx->target || fld.empty() || !values || src.empty())
        return RC_FAILED;
    std::vector<std::string> parts;
    std::istringstream words(src);
    for (std::string name; words >> name;) {
        short idx = -1;
        MDscFindValue(values, name.c_str(), &idx);
        // One unknown name fails the method before anything has been written, so the field never
        // shows a partial title.
        if (idx < 0)
            return RC_FAILED;
        parts.push_back(str_rtrimmed(gen::element_text(values[idx])));
    }
    std::string text = BASE_JoinTitleValues(parts.data(), static_cast<int>(parts.size()));
    if (text.size() > 80)
        text.resize(80);
    Rc rc = FRM_Fro_SetValueByID(ctx->target, fld.c_str(), text.c_str(), -1, 1);
    if (rc != RC_OK)
        return RC_FAILED;
    // The text also goes into the field's title, as set_field_text does, but only for the first
    // field with this id.
    for (short i = 0; i < ctx->target->field_count; ++i)
        if (str_rtrimmed(ctx->target->fields[i].id) == fld) {
            std::snprintf(ctx->target->fields[i].title, sizeof ctx->target->fields[i].title, "%s", text.c_str());
            break;
        }
    return RC_OK;
}

// Shows a saved record in the list of the calling frame without reading that list again: the
// source's values are copied, completed with the row's identity where needed, and inserted as a
// new row.
static Rc BASE_UpdMaintScr(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BASE_UpdMaintScr");
    const std::string from = gen::option_value(ctx, "FROM"), to = gen::option_value(ctx, "TO");
    // FROM names a frame object of the calling frame.
    FrmObject *source = from.empty() ? ctx->target : FRM_GetObjByID(from.c_str(), ctx->frame);
    MethCtx *inv = gen::invoking_ctx(ctx);
    FrmObject *list = nullptr;
    // TO names a list in the parent frame; without it, the target of the invoking method is the
    // list.
    if (!to.empty() && ctx->frame && ctx->frame->parent)
        list = FRM_GetObjByID(to.c_str(), ctx->frame->parent);
    else if (inv)
        list = inv->target;
    Array *rows = gen::array_of(list);
    if (!source || !rows)
        return RC_FAILED;
    const std::string cls = str_rtrimmed(source->base_class);
    MDscOwner record;
    if (FRM_MDscCreateClass(record.out(), MDSC_NAMES_EACH, MDSC_VALUES_SHARED, nullptr, source, cls.c_str(), 0) != RC_OK)
        return RC_FAILED;
    cbom::Row row = cbom::copy_row(record.d);
    if (!row)
        return RC_FAILED;
    int32_t zz_id = 0;
    short db_id = 0;
    // The frame can still hold 0 here after a save, since BASE_SaveBaseline inserts a copy and not
    // the frame's own values. The identity is then read back by the record's key. If that fails
    // the row is inserted all the same, with ZZ_ID 0.
    if (cbom::has(row.get(), "ZZ_ID") && (cbom::number(row.get(), "ZZ_ID") == 0)) {
        MDscOwner ident;
        void *ib = nullptr;
        MDscOwner full;
        void *fb = nullptr;
        if (MDscCreateIdentObj(ident.out(), 0, 1, &ib, cls.c_str(), 0) == RC_OK &&
            MDscCreateDBObj(full.out(), 0, 1, &fb, 1, cls.c_str()) == RC_OK) {
            DescrBuilder(ident.d).copy(row.get(), 0);
            if (db_retrieve(cls.c_str(), 0, ident.d, full.d, nullptr, OPEN_FLEXIBLE, TRANS_END_NO_ROLLBACK) == RC_OK) {
                zz_id = cbom::number(full.d, "ZZ_ID");
                db_id = static_cast<short>(cbom::number(full.d, "DB_ZZ_ID"));
                DescrBuilder(row.get()).set("ZZ_ID", 0, &zz_id).set("DB_ZZ_ID", 0, &db_id);
            }
        }
    }
    // After the last marked row, else at the top; the new row selected.
    int32_t at = 0;
    const MDscEl *layout = ArrayGetMDsc(rows);
    short mark = -1;
    MDscFindValue(layout, "ZZ_SEL_MARK", &mark);
    // The last marked row wins: with rows 1 and 3 marked, counted from 0, the new row goes to
    // position 4. With no mark, or no ZZ_SEL_MARK column in the list, it goes to position 0.
    for (int32_t r = 0; r < rows->row_count && mark >= 0; ++r) {
        const void *v = ArrayGetValue(rows, r, mark);
        int16_t m = 0;
        if (v)
            std::memcpy(&m, v, sizeof m);
        if (m == 1)
            at = r + 1;
    }
    Rc rc = FRM_Tbl_InsertRow(list, row.get(), 0, at, 1, 1);
    if (rc != RC_OK)
        return rc;
    if (ctx->target) {
        ctx->target->pending = 1;
        frm_update_panel(ctx->target);
    }
    return RC_OK;
}

// Lets the action go on only for documents with status 7 or 8, the two that BASE_CopyDocPsTree
// looks for. The first selected row with another status stops it with a message; with no rows
// selected the check passes.
static Rc BASE_CheckStatus(MethCtx *ctx, uint16_t)
{
    TraceScope trace("BASE_CheckStatus");
    Array *rows = gen::array_of(ctx->target);
    if (!rows)
        return mess_report("E-0113-COMM-NOTIMPLEM-ONARRAY", kArea, 2, "BLCheckStatus",
                           ctx->target ? ctx->target->id : ""),
               RC_FAILED;
    for (short i = 0; i < ctx->row_count && ctx->row_ids; ++i) {
        int32_t row = -1;
        // The selection holds row ids, which must be turned into row numbers before the array can
        // be read. An id that no longer leads to a row is an error.
        if (FRM_GetRowNoByRowID(ctx->target, ctx->row_ids[i], &row) != RC_OK || row < 0)
            return mess_report("E-0233-COMM-NO_CURR_ROW", kArea), RC_FAILED;
        short idx = -1;
        const void *v = ArrayFindValue(rows, row, "STATUS", &idx);
        if (idx < 0 || !v)
            return RC_OK;
        int16_t status = 0;
        std::memcpy(&status, v, sizeof status);
        if (status != 7 && status != 8)
            return mess_report("E-3059-COMM-INVALID_STATUS", kArea, 2, "UNDER_CHANGE or RELEASED",
                               ctx->class_name ? ctx->class_name : ""),
                   RC_FAILED;
    }
    return RC_OK;
}

// Links the script names used in the metadata to the functions. The names follow no single pattern
// and some differ from the function's, so a renamed function keeps its entry's text.
const MethTable baseline_method_table[] = {
    {"BASESaveBsln", meth_address(&BASE_SaveBaseline)},
    {"BASEAddPrepare", meth_address(&BASE_AddPrepare)},
    {"InitDateCurrent", meth_address(&BASE_InitDateCurrent)},
    {"BASEInitMeth", meth_address(&BASE_InitMeth)},
    {"BASEInitTitle", meth_address(&BASE_InitTitle)},
    {"BASE_LnkInitTit", meth_address(&BASE_LnkInitTitle)},
    {"BASE_NoBsIniTit", meth_address(&BASE_NoBaseInitTitle)},
    {"BASE_UpdMaintScr", meth_address(&BASE_UpdMaintScr)},
    {"BLCheckStatus", meth_address(&BASE_CheckStatus)},
};

// The methods above can be found by their script names only after this call.
Rc BASE_RegisterMethods()
{
    return meth_register_rows(baseline_method_table);
}
