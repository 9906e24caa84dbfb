// methods/select/sellist.cpp - objects chosen from a class list (see sellist.h).
#include "methods/select/sellist.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_derive.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/trace.h"
#include "db/from_meta.h"
#include "db/objdesc.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_dialogs.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/catalogue/dictionary.h"
#include "meta/methods/meth_table.h"
#include "methods/common/gen_util.h"
#include "core/mdsc_builder.h"

namespace {

// The chosen row r's columns named in names (a descriptor whose element
// names are the columns), as a new descriptor in that order.
[[nodiscard]] Rc row_part(Array *chosen, int32_t r, const std::vector<std::string> &names, MDscEl **out)
{
    // Both calls come before the search because idx and the element types read from layout must
    // describe the array that ArrayGetValue reads below.
    ArrayMDscToBase(chosen);
    const MDscEl *layout = ArrayGetMDsc(chosen);
    for (const std::string &n : names) {
        // Success is judged by idx, not by the return value of the search: it stays -1 for a name
        // the list lacks. Such a name is skipped, so the new descriptor can have fewer elements
        // than names.
        short idx = -1;
        MDscFindValue(layout, n.c_str(), &idx);
        if (idx < 0)
            continue;
        // Type and length come from the list's own layout. On failure the elements added so far
        // stay in *out, which is why the callers pass the field of an MDscOwner.
        if (MDscAddEl(out, 1, n.c_str(), layout[idx].type, layout[idx].length, 0, ArrayGetValue(chosen, r, idx)) != RC_OK)
            return mess_report("S-0200-COMM-NOMEMORY", "Objects_Control");
    }
    return RC_OK;
}

// The rows of the target list (null for any other target), its current row
// moved to the one the context is at.
Array *rows_at_current(const MethCtx *ctx, FrmObject *target)
{
    // A null return means the target is no list; both callers take that as nothing to write and
    // end with RC_OK. The row move is skipped when the context has no current row (id below 0).
    Array *rows = gen::is_list(target) ? frm_array_of(target) : nullptr;
    const int32_t current_id = rows != nullptr ? gen::current_row_id(ctx) : -1;
    if (current_id >= 0)
        frm_go_to_row_id(target, current_id);
    return rows;
}

} // namespace

// Overwrites the pointers without freeing them, so it suits a fresh or just emptied record. A
// filled one goes through S_FreePF_Descr.
void S_InitPF_Descr(PF_Descr *pf)
{
    *pf = PF_Descr{};
}

// The record owns its four descriptors and its rows. A preparation function must therefore hand
// over separate objects: one descriptor put into two fields would be freed twice. The final reset
// nulls the pointers, so a second call does nothing.
void S_FreePF_Descr(PF_Descr *pf)
{
    for (MDscEl *d : {pf->rename, pf->columns, pf->hidden, pf->titles})
        if (d)
            MDscFree(d, 1);
    if (pf->rows)
        ArrayFree(pf->rows, 1);
    S_InitPF_Descr(pf);
}

// Returns a reference, so an assignment to the result replaces the dialog for every later call of
// both selection methods here.
SelDialog &sel_dialog()
{
    static SelDialog dialog = &DCOM_Uif_SlctFromList;
    return dialog;
}

// A refused row does not stop the loop; it only turns the final result to RC_FAILED, and an empty
// list gives RC_OK. The pointer type is lost in the table and METH_Slct_FromClass casts it back
// unchecked, so the signature must be exactly PrepFunction.
Rc sel_register_prep(std::initializer_list<std::pair<const char *, PrepFunction>> rows)
{
    Rc rc = RC_OK;
    for (const auto &[name, fn] : rows)
        if (METH_RegisterNotUnified(name, reinterpret_cast<void *>(fn)) != RC_OK)
            rc = RC_FAILED;
    return rc;
}

// Runs in a fixed order: options, preparation function, dialog, POST function, rename, then the
// write to the target. Each step works on what the one before left, so the column names seen by
// POST are still the list's, not the target's.
Rc METH_Slct_FromClass(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Slct_FromClass");
    std::string unused;
    // Only the presence of the option counts; its text is thrown away.
    const bool internal_names = gen::opt(ctx, "USE_INTERNAL_NAMES", unused) == RC_OK;
    std::string cls = gen::option_or(ctx, "CLASS", ctx->class_name ? ctx->class_name : "");
    cls = str_uppered(cls);
    std::string title_key;
    // A TITLE that is given is used as the dictionary key and the class is not looked up at all,
    // so an unknown class is reported here only when TITLE is missing or blank. With neither TITLE
    // nor class, the key stays empty and the dialog gets an empty title.
    if (gen::opt(ctx, "TITLE", title_key) != RC_OK || gen::blank(title_key.c_str())) {
        title_key.clear();
        if (!cls.empty()) {
            ClassCtlgRec *rec = nullptr;
            if (get_class(cls.c_str(), &rec) != RC_OK || !rec)
                return mess_report("S-0238-COMM-INV_CLASS_ID", "Methods", 1, cls.c_str());
            title_key = str_rtrimmed(rec->CLASS_NAME);
        }
    }
    std::string title;
    if (!title_key.empty()) {
        // Room for 80 characters and the terminator. A key without a dictionary entry leaves the
        // title empty instead of showing the key.
        char text[81] = "";
        if (DICT_GetAccess(str_rtrimmed(title_key.c_str()).c_str(), text, sizeof text, 0) == RC_OK &&
            std::strcmp(text, META_NOT_FOUND) != 0)
            title = str_rtrimmed(text);
    }
    std::string mode_text;
    // Several rows may be chosen by default. Only the exact text SelectRow narrows this to one;
    // any other MODE is ignored.
    int32_t mode = 5;
    if (gen::opt(ctx, "MODE", mode_text) == RC_OK && str_rtrimmed(mode_text.c_str()) == "SelectRow")
        mode = 4;

    PF_Descr pf;
    // Frees the record on every return below, also when the preparation function fails after
    // filling part of it.
    struct Free {
        PF_Descr &p;
        ~Free() { S_FreePF_Descr(&p); }
    } free_pf{pf};
    std::string prep;
    if (gen::opt(ctx, "PRIVATE", prep) == RC_OK && !gen::blank(prep.c_str())) {
        auto fn = reinterpret_cast<PrepFunction>(METH_GetNotUnifFunction(str_rtrimmed(prep.c_str()).c_str()));
        if (!fn)
            return RC_FAILED; // reported by the look-up
        const Rc rc = fn(&pf, ctx);
        if (rc != RC_OK)
            return rc;
        // Overwriting has a single row to write to, so one-row selection is forced whatever MODE
        // says.
        if (pf.write_mode == 2)
            mode = 4;
    } else {
        // With a preparation function the flag stays 0 unless that function sets it, so one that
        // supplies no rows must ask for the class load itself.
        pf.load_by_class = 1;
    }
    FrmObject *target = ctx->target;
    const bool panel = target && frm_kind_is_value_panel(target->kind);
    // A panel holds one set of values, so this overrides MODE and the preparation function alike.
    if (panel)
        mode = 4;

    const std::string frame_id = gen::option_or(ctx, "FRAME", "GENERIC_SELECT_FRM");
    const std::string lbox = gen::option_or(ctx, "LBOX", "GENERIC_SELECT_LBOX");
    const std::string title_obj = gen::option_or(ctx, "TITLE_OBJ", "GEN_SELECT_TIT");
    short result = 3;
    ArrayOwner chosen;
    chosen.a = sel_dialog()(frame_id.c_str(), lbox.c_str(), mode, pf.rows, pf.columns, pf.hidden, pf.titles,
                            cls.c_str(), pf.load_by_class, title_obj.c_str(), title.c_str(), nullptr, ctx, 0, &result);
    // Cancelling and choosing nothing both end here, so a POST function is handed at least one
    // row.
    if (!chosen.a || chosen.a->row_count == 0)
        return RC_FAILED;

    // POST gets the array itself, not a copy, and whatever it leaves there is what gets written.
    // For a panel it must leave row 0 in place, because that row is read below without another
    // count check.
    std::string post;
    if (gen::opt(ctx, "POST", post) == RC_OK && !gen::blank(post.c_str())) {
        auto fn = reinterpret_cast<PostFunction>(METH_GetNotUnifFunction(str_rtrimmed(post.c_str()).c_str()));
        if (!fn)
            return RC_FAILED; // reported by the look-up
        const Rc rc = fn(chosen.a, ctx);
        if (rc != RC_OK)
            return rc;
    }

    // Rename: every list column named in the map takes its target's name.
    std::vector<std::string> targets;
    // The map runs from target field to list column, the reverse of what the rename needs. Turning
    // it round makes each value a name, so every element must have a value: with 3 elements and
    // one empty, with_value is 2 and the method stops before any column is renamed.
    if (pf.rename && MDscCount(pf.rename) > 0) {
        short with_value = 0;
        const short n = MDscCount(pf.rename);
        for (short i = 0; i < n; ++i)
            if (!gen::text_value(pf.rename, pf.rename[i].name).empty())
                ++with_value;
        if (with_value != n)
            return mess_report("E-2115-COMM-INV_MDSC_TO_REVERSE", "Choose From List");
        MDscOwner reversed;
        if (MDscCreateMDscReverse(&reversed.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, pf.rename) != RC_OK ||
            ArrayRenameElements(chosen.a, reversed.d) != RC_OK)
            return mess_report("E-2115-COMM-INV_MDSC_TO_REVERSE", "Choose From List");
        // Trimmed and upper-cased, as these names are next searched for in the renamed layout.
        for (short i = 0; i < n; ++i)
            targets.emplace_back(str_uppered(str_rtrimmed(pf.rename[i].name)));
    }
    // Read only after the rename, since the targets are the new column names.
    ArrayMDscToBase(chosen.a);
    const MDscEl *layout = ArrayGetMDsc(chosen.a);
    bool any = false;
    for (const std::string &t : targets) {
        short idx = -1;
        MDscFindValue(layout, t.c_str(), &idx);
        any = any || idx >= 0;
    }
    // One target found is enough to keep the map; row_part skips the others. With no map, or none
    // of its names in the list, all columns from index 3 up to the nameless end element are taken
    // under their own names: of columns 0 to 5, that is 3, 4 and 5. The layout needs at least
    // three columns for this.
    if (!any) {
        targets.clear();
        for (short i = 3; layout[i].name; ++i)
            targets.emplace_back(layout[i].name);
    }

    // Only the first chosen row is used. With internal names the class goes along and the flag is
    // 0; otherwise the flag is 1 and no class is passed.
    if (panel) {
        MDscOwner values;
        if (row_part(chosen.a, 0, targets, &values.d) != RC_OK)
            return RC_FAILED;
        return FRM_Pnl_SetValueByMDsc(target, values.d, internal_names ? 0 : 1, internal_names ? cls.c_str() : nullptr,
                                      target->widget != nullptr);
    }
    // A target that is neither panel nor list ends with RC_OK and nothing written, though POST has
    // already run.
    Array *rows = rows_at_current(ctx, target);
    if (!rows)
        return RC_OK;
    int32_t current = -1;
    // Appending needs no current row; inserting and overwriting do, and fail before anything is
    // written when there is none.
    if (pf.write_mode != 0) {
        ArrayRow handle = nullptr;
        if (ArrayGetCurrent(rows, &current, &handle) != 1 || current < 0)
            return RC_FAILED;
    }
    for (int32_t r = 0; r < chosen.a->row_count; ++r) {
        MDscOwner values;
        if (row_part(chosen.a, r, targets, &values.d) != RC_OK)
            return RC_FAILED;
        Rc rc = RC_OK;
        if (pf.write_mode == 0) {
            rc = FRM_Tbl_AddRow(target, values.d, 0, 0, target->widget != nullptr);
        } else if (pf.write_mode == 1) {
            // Adding r keeps the chosen order: with current row 4, three chosen rows go in at 4, 5
            // and 6. A fixed position would reverse them.
            rc = FRM_Tbl_InsertRow(target, values.d, 0, current + r, 0, target->widget != nullptr);
        } else {
            rc = ArrayCopyToRow(rows, current, values.d, 0);
            target->pending = 1;
            // There is one row to overwrite, so the loop ends after chosen row 0.
            break;
        }
        // Rows added or inserted before the failing one stay in the list.
        if (rc != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

namespace {

// "ATTR" or "ATTR=FIELD" items (upper-cased): (attribute, field).
std::vector<std::pair<std::string, std::string>> attr_items(const std::string &text)
{
    // The text is split at blanks, so an item must be one word before the loop starts. "AB=F1 cd "
    // gives the words AB=F1 and CD; the trailing blank yields an empty word, which is dropped.
    // Field names are upper-cased along with the attributes.
    const std::string spaced = gen::close_up_equals(text);
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t at = 0;
    while (at < spaced.size()) {
        while (at < spaced.size() && spaced[at] == ' ')
            ++at;
        std::size_t end = spaced.find(' ', at);
        if (end == std::string::npos)
            end = spaced.size();
        const std::string w = str_uppered(spaced.substr(at, end - at));
        at = end;
        if (w.empty())
            continue;
        out.push_back(gen::attr_and_field(w));
    }
    return out;
}

// An empty name list is no error and leaves *out as it was; this is the usual case for the hidden
// columns. The pointers in p refer to the strings in names and serve only for this call.
[[nodiscard]] Rc part_of(const std::string &cls, const std::vector<std::string> &names, MDscEl **out)
{
    std::vector<const char *> p;
    for (const std::string &n : names)
        p.push_back(n.c_str());
    if (p.empty())
        return RC_OK;
    return MDscCreateDBObj_Part(out, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, cls.c_str(),
                                static_cast<short>(p.size()), p.data()) == RC_OK
        ? RC_OK
        : RC_FAILED;
}

using AttrItems = std::vector<std::pair<std::string, std::string>>;

// The list's columns and the hidden ones: DISP names the columns shown ("+" first: besides the
// attributes); attributes it leaves out are hidden.
void display_columns(MethCtx *ctx, const std::vector<std::string> &attr_names, std::vector<std::string> &shown,
                     std::vector<std::string> &hidden)
{
    // The caller passes shown already filled with all attributes, and without DISP it stays so.
    // For attributes A and B, DISP "B C" gives shown A, B, C and hidden A, while "+ C" gives the
    // same shown and hides nothing.
    std::string disp;
    if (gen::opt(ctx, "DISP", disp) != RC_OK || gen::blank(disp.c_str()))
        return;
    auto items = attr_items(disp);
    const bool plus = !items.empty() && items[0].first == "+";
    if (plus)
        items.erase(items.begin());
    // A hidden attribute is not taken out of shown: its column must still be in the list, since
    // its value is read from the chosen row later.
    if (!plus)
        for (const std::string &a : attr_names) {
            bool named = false;
            for (const auto &d : items)
                named = named || d.first == a;
            if (!named)
                hidden.push_back(a);
        }
    for (const auto &d : items) {
        bool have = false;
        for (const std::string &x : shown)
            have = have || x == d.first;
        if (!have)
            shown.push_back(d.first);
    }
}

// The dialog's title: the TITLE key, else the class's name, looked up in the dictionary.
[[nodiscard]] Rc list_title(MethCtx *ctx, const std::string &cls, std::string &title)
{
    // Unlike METH_Slct_FromClass, this has no way round the class look-up when the class is empty:
    // without a TITLE the class must exist. A key the dictionary lacks leaves title untouched.
    std::string title_key;
    if (gen::opt(ctx, "TITLE", title_key) != RC_OK || gen::blank(title_key.c_str())) {
        ClassCtlgRec *rec = nullptr;
        if (get_class(cls.c_str(), &rec) != RC_OK || !rec)
            return mess_report("S-0238-COMM-INV_CLASS_ID", "Methods", 1, cls.c_str());
        title_key = str_rtrimmed(rec->CLASS_NAME);
    }
    char text[81] = "";
    if (DICT_GetAccess(str_rtrimmed(title_key.c_str()).c_str(), text, sizeof text, 0) == RC_OK &&
        std::strcmp(text, META_NOT_FOUND) != 0)
        title = str_rtrimmed(text);
    return RC_OK;
}

// An additional condition is SQL: only from the option text (metadata),
// never from PARAM, which panels can write.
[[nodiscard]] Rc option_condition(MethCtx *ctx, std::string &add_cond)
{
    // The second look-up only detects a condition that came from elsewhere. It is refused with a
    // message, not dropped silently, because the dialog would then offer rows the condition was
    // meant to exclude.
    if (gen::opt_text(ctx, "ADD_COND", add_cond) != RC_OK) {
        add_cond.clear();
        std::string from_param;
        if (gen::opt(ctx, "ADD_COND", from_param) == RC_OK)
            return mess_report("E-3131-COMM-SQL_NOT_FROM_OPTIONS", "Methods", 1, "ADD_COND");
    }
    return RC_OK;
}

// The dialog's selection mode: 4 one row, 5 extend, 6 shift, 7 by number.
int32_t select_mode(MethCtx *ctx)
{
    // One row is the default here, where METH_Slct_FromClass starts with several. MODE is compared
    // by its beginning only. The checks run from weakest to strongest: SELECT_MODE_NUM beats
    // SELECT_ROW_SHFT, which beats SELECT_ROW_EXT, which beats MODE.
    int32_t mode = 4;
    std::string mode_text, unused;
    if (gen::opt(ctx, "MODE", mode_text) == RC_OK) {
        if (mode_text.rfind("SelectExtend", 0) == 0)
            mode = 5;
        if (mode_text.rfind("SelectShft", 0) == 0)
            mode = 6;
    }
    if (gen::opt(ctx, "SELECT_ROW_EXT", unused) == RC_OK)
        mode = 5;
    if (gen::opt(ctx, "SELECT_ROW_SHFT", unused) == RC_OK)
        mode = 6;
    if (gen::opt(ctx, "SELECT_MODE_NUM", unused) == RC_OK)
        mode = 7;
    return mode;
}

// CNCT "A B": the value of B is joined to that of A with "~".
void connected_pair(MethCtx *ctx, std::string &cnct_a, std::string &cnct_b)
{
    // Anything but exactly two items leaves both names empty, and chosen_values then connects
    // nothing.
    std::string cnct;
    if (gen::opt(ctx, "CNCT", cnct) == RC_OK) {
        const auto pair = attr_items(cnct);
        if (pair.size() == 2 && cnct.find(' ') != std::string::npos) {
            cnct_a = pair[0].first;
            cnct_b = pair[1].first;
        }
    }
}

// The first chosen row's values into the result; the texts joined over several rows (or with
// the connected attribute) apart, so that they never overrun an element.
void chosen_values(Array *chosen, const AttrItems &attrs, int32_t mode, const std::string &cnct_a,
                   const std::string &cnct_b, MDscEl *result, std::vector<std::string> &joined,
                   std::vector<bool> &is_joined)
{
    ArrayMDscToBase(chosen);
    const MDscEl *layout = ArrayGetMDsc(chosen);
    // False means only that the column is missing. A column of another type than text returns true
    // with an empty out, so the caller must look at type to tell it from an empty text.
    auto value_at = [&](int32_t r, const std::string &name, std::string &out, short *type) {
        short idx = -1;
        MDscFindValue(layout, name.c_str(), &idx);
        if (idx < 0)
            return false;
        *type = layout[idx].type;
        const char *v = static_cast<const char *>(ArrayGetValue(chosen, r, idx));
        out = v && layout[idx].type == KDT_STR_TYPE ? str_rtrimmed(v) : std::string();
        return true;
    };
    // First pass: every attribute takes its value from row 0 with the column's type. An attribute
    // the list lacks keeps what result already held.
    for (std::size_t k = 0; k < attrs.size(); ++k) {
        short idx = -1;
        MDscFindValue(layout, attrs[k].first.c_str(), &idx);
        if (idx >= 0)
            DescrBuilder(result).set_type(attrs[k].first.c_str(), layout[idx].type, 0, ArrayGetValue(chosen, 0, idx));
    }
    // Mode 7 is not among these, so there the first row alone counts.
    const bool several = mode == 5 || mode == 6;
    for (std::size_t k = 0; k < attrs.size(); ++k) {
        const std::string &a = attrs[k].first;
        std::string v, b;
        short type = 0, btype = 0;
        if (several) {
            // Attributes that are not text cannot be joined and keep the row 0 value of the first
            // pass.
            if (!value_at(0, a, v, &type) || type != KDT_STR_TYPE)
                continue;
            std::string all;
            // Rows X, empty and Y give "X,STANDARD,Y"; with connected values 1, 2 and 3 they give
            // "X~1,STANDARD~2,Y~3". STANDARD also stands in when a single row was chosen in these
            // modes. An empty connected value still leaves its "~" here, while the single-row
            // branch below then keeps the plain value.
            for (int32_t r = 0; r < chosen->row_count; ++r) {
                value_at(r, a, v, &type);
                if (v.empty())
                    v = "STANDARD";
                if (r > 0)
                    all += ",";
                all += v;
                if (a == cnct_a && value_at(r, cnct_b, b, &btype))
                    all += "~" + b;
            }
            joined[k] = all;
            is_joined[k] = true;
        } else if (a == cnct_a && value_at(0, a, v, &type) && value_at(0, cnct_b, b, &btype) && !b.empty()) {
            joined[k] = v + "~" + b;
            is_joined[k] = true;
        }
    }
}

// The values into the caller's target: a value panel's fields, or the current row of a list;
// with nothing chosen (CLEAR) the caller's fields are emptied.
[[nodiscard]] Rc fill_caller(MethCtx *ctx, const AttrItems &attrs, bool any, MDscEl *out)
{
    FrmObject *target = ctx->target;
    if (target && frm_kind_is_value_panel(target->kind)) {
        if (!any) { // CLEAR: the caller's fields are emptied
            for (const auto &a : attrs)
                if (FRM_Pnl_ClrValueByID(a.second.c_str(), target, target->widget != nullptr) != RC_OK)
                    return RC_FAILED;
            return RC_OK;
        }
        return FRM_Pnl_SetValueByMDsc(target, out, 1, nullptr, target->widget != nullptr);
    }
    // The list case works on the row the context is at; a target of another kind is left alone
    // with RC_OK.
    Array *rows = rows_at_current(ctx, target);
    if (!rows)
        return RC_OK;
    int32_t current = -1;
    ArrayRow handle = nullptr;
    if (ArrayGetCurrent(rows, &current, &handle) != 1 || current < 0)
        return RC_FAILED;
    target->pending = 1;
    if (!any) {
        for (const auto &a : attrs)
            if (FRM_Fro_ClrValueByID(target, a.second.c_str(), current, 0) != RC_OK)
                return RC_FAILED;
        return RC_OK;
    }
    return ArrayCopyToRow(rows, current, out, 0) == RC_OK ? RC_OK : RC_FAILED;
}

} // namespace

// Works with two descriptors: result has the attribute names with the class's types and takes the
// chosen values, and out is built from it under the caller's field names. The dialog always loads
// from the class here, with no preset rows and no preparation function.
Rc METH_SlctAttrFromClass(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_SlctAttrFromClass");
    const std::string cls = str_uppered(gen::option_or(ctx, "CLASS", ctx->class_name ? ctx->class_name : ""));
    std::string attr_text;
    // Refusing an empty list here also ensures that result is really built, which the loop over
    // its elements below depends on.
    if (gen::opt(ctx, "ATTR", attr_text) != RC_OK || attr_items(attr_text).empty())
        return mess_report("S-0412-TRANS-NECESSARY_ATTR", "");
    const auto attrs = attr_items(attr_text);
    std::vector<std::string> attr_names;
    for (const auto &a : attrs)
        attr_names.push_back(a.first);
    MDscOwner result;
    if (part_of(cls, attr_names, &result.d) != RC_OK)
        return RC_FAILED;

    std::vector<std::string> shown = attr_names, hidden;
    display_columns(ctx, attr_names, shown, hidden);
    MDscOwner columns, hide;
    if (part_of(cls, shown, &columns.d) != RC_OK || part_of(cls, hidden, &hide.d) != RC_OK)
        return RC_FAILED;

    std::string title, add_cond;
    if (const Rc rc = list_title(ctx, cls, title); rc != RC_OK)
        return rc;
    if (const Rc rc = option_condition(ctx, add_cond); rc != RC_OK)
        return rc;
    const int32_t mode = select_mode(ctx);
    std::string cnct_a, cnct_b;
    connected_pair(ctx, cnct_a, cnct_b);

    const std::string frame_id = gen::option_or(ctx, "FRAME", "GENERIC_SELECT_FRM");
    const std::string lbox = gen::option_or(ctx, "LBOX", "GENERIC_SELECT_LBOX");
    const std::string title_obj = gen::option_or(ctx, "TITLE_OBJ", "GEN_SELECT_TIT");
    short dialog_rc = 3;
    ArrayOwner chosen;
    chosen.a = sel_dialog()(frame_id.c_str(), lbox.c_str(), mode, nullptr, columns.d, hide.d, nullptr, cls.c_str(), 1,
                            title_obj.c_str(), title.c_str(), add_cond.empty() ? nullptr : add_cond.c_str(), ctx, 0,
                            &dialog_rc);
    const bool any = chosen.a && chosen.a->row_count > 0;
    std::string clear;
    // Cancelling without CLEAR is a success that leaves the caller's fields alone, whereas
    // METH_Slct_FromClass returns RC_FAILED.
    if (!any && gen::opt(ctx, "CLEAR", clear) != RC_OK)
        return RC_OK;

    // The values under the caller's field names.
    std::vector<std::string> joined(attrs.size());
    std::vector<bool> is_joined(attrs.size(), false);
    if (any)
        chosen_values(chosen.a, attrs, mode, cnct_a, cnct_b, result.d, joined, is_joined);
    MDscOwner out;
    for (std::size_t k = 0; k < attrs.size(); ++k) {
        // Relies on part_of building the elements in the order of attrs, so that element k belongs
        // to attribute k.
        const MDscEl &el = result.d[k];
        // A joined text gets an element of its own size, for example "X,STANDARD" with 10
        // characters gets length 11, instead of the attribute's length, which it could exceed.
        // With nothing chosen the elements are made without a value, and fill_caller clears the
        // fields by name.
        const Rc rc = is_joined[k]
            ? MDscAddEl(&out.d, 1, attrs[k].second.c_str(), KDT_STR_TYPE, static_cast<short>(joined[k].size() + 1), 0,
                        joined[k].c_str())
            : MDscAddEl(&out.d, 1, attrs[k].second.c_str(), el.type, el.length, 0, any ? el.value : nullptr);
        if (rc != RC_OK)
            return mess_report("S-0200-COMM-NOMEMORY", "Objects_Control");
    }
    return fill_caller(ctx, attrs, any, out.d);
}
