// methods/rules/fldopt_cbox_meth.cpp - dependent combo boxes and their checks (see
// fldopt_cbox_meth.h).
#include "methods/rules/fldopt_cbox_meth.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/set.h"
#include "core/texthelp.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "gui/frm_load.h"
#include "gui/frame.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "meta/catalogue/udtp.h"
#include "methods/rules/fldopt_rules.h"
#include "methods/rules/fldopt_util.h"
#include "methods/frame/frm_methods.h"
#include "methods/common/gen_object.h"
#include "methods/common/gen_util.h"
#include "gui/frm_display.h"

namespace {

// Fills combo boxes whose choices depend on the value of another field, and checks or copies field
// values that belong to user types. METH_FillDependCBox turns the source field's value into a
// code, asks a combination table for the target codes that go with it, and builds the target's
// lists. These lists, values1 with ids and values2 with texts, are the shared state: other methods
// here drop them or test for them. Values move between ids, codes and display texts, so each step
// must know which form it holds. METH_FillPrntByChild refills the dependent box after changing the
// parent's values.
constexpr short kTextLength = 124;
// Compared with the frame mode: in this mode METH_FillDependCBox blanks a source value without
// combinations, in others it shows the field.
constexpr short kMassUpdate = 4;

// Absent and empty options both give an empty string; present tells them apart, which INITIAL and
// REFRESH need because they count by being there. Text comes back upper-cased without trailing
// blanks.
std::string opt_text(const MethCtx *ctx, const char *name, bool *present = nullptr)
{
    std::string v;
    const bool found = gen::opt_text(ctx, name, v) == RC_OK;
    if (present != nullptr)
        *present = found;
    return found ? str_uppered(str_rtrimmed(v.c_str())) : "";
}

// Both lists go together, as their rows belong in pairs. A null values2 is what METH_IfCBoxEmpty
// takes for an unfilled box.
void drop_lists(FrmField *f)
{
    gen::replace_array(f->values1, nullptr);
    gen::replace_array(f->values2, nullptr);
}


// The allowed target codes of a source code in a combination table.
std::vector<std::string> allowed_codes(const std::string &table, const std::string &source_col,
                                       const std::string &code, const std::string &target_col)
{
    const char *const *targets = nullptr;
    short n = 0;
    std::vector<std::string> out;
    // A failed lookup gives an empty vector, the same answer as a code without combinations.
    if (UDTP_CombGetTargets(table.c_str(), source_col.c_str(), code.c_str(), target_col.c_str(), &targets, &n) == RC_OK)
        for (short i = 0; i < n; ++i)
            out.push_back(str_rtrimmed(targets[i]));
    return out;
}

// One row of the box to be built: id goes into values1, text into values2, and order decides the
// position.
struct TypeValue {
    short id = KDT_EMPTY_SHORT;
    int order = 0;
    std::string text;
};

// The value of a code with its display text; false when the type has none.
bool value_of_code(const std::string &type, const std::string &code, const std::string &templ, TypeValue &out)
{
    MDscEl *d = nullptr;
    if (UDTP_GetMDscByCode(type.c_str(), code.c_str(), &d) != RC_OK || d == nullptr) {
        MDscFree(d, 1);
        return false;
    }
    // An empty or non-numeric text becomes 0 here and in the next line.
    out.id = static_cast<short>(std::atoi(gen::text_value(d, "VALUE_ID").c_str()));
    out.order = std::atoi(gen::text_value(d, "ORDER_NO").c_str());
    char *text = mgen_MDsc(templ.c_str(), d, 0);
    out.text = str_rtrimmed(text != nullptr ? text : "");
    // The generated text is released with free after it has been copied; a null result became an
    // empty text above.
    std::free(text);
    // Leaves room for the terminating zero in the 124 wide column: a text of 130 characters is cut
    // to 123.
    if (out.text.size() >= static_cast<std::size_t>(kTextLength))
        out.text.resize(kTextLength - 1);
    MDscFree(d, 1);
    return true;
}

// The field of the dependent rule of a MAIN combination rule, or null.
const FldRule *dependent_rule(const std::vector<FldRule> &rules, const FldRule &main)
{
    bool found = false;
    std::string table = FLDO_ValueAfter(main.option, "COMBINATION", &found);
    // Keeps the first word as the table name: "TAB1 X" gives "TAB1", and a value without a blank
    // is kept whole.
    table = table.substr(0, table.find(' '));
    if (table.empty())
        return nullptr;
    for (const FldRule &r : rules)
        if (r.option.find("COMBINATION") != std::string::npos && r.option.find(table) != std::string::npos &&
            r.option.find("MAIN") == std::string::npos)
            return &r;
    return nullptr;
}

} // namespace

// Works in two ways. With INITIAL it builds no lists and merely replaces a target value that does
// not go with the source. Without it, the target's lists are rebuilt and problems are reported and
// returned as failures.
Rc METH_FillDependCBox(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_FillDependCBox");
    bool initial = false, refresh = false;
    const std::string source_attr = opt_text(ctx, "SOURCE_ATTR"), target_attr = opt_text(ctx, "TARGET_ATTR"),
                      table = opt_text(ctx, "TABLE_COMB");
    opt_text(ctx, "INITIAL", &initial);
    opt_text(ctx, "REFRESH", &refresh);
    if (source_attr.empty() || target_attr.empty() || table.empty())
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", "METH_FillDependCBox", 2, "FillDependCBox",
                           "SOURCE_ATTR TARGET_ATTR TABLE_COMB");
    std::string source_col = opt_text(ctx, "UDTP_SOURCE"), target_col = opt_text(ctx, "UDTP_TARGET");
    // The columns of the combination table default to the attribute names: SOURCE_ATTR "MAT"
    // without UDTP_SOURCE searches column "MAT".
    if (source_col.empty())
        source_col = source_attr;
    if (target_col.empty())
        target_col = target_attr;
    const bool done = initial; // in initial mode the opening never fails
    const std::string cls = fldo::class_of(ctx);
    FrmObject *panel = ctx->target;
    FrmField *source = fldo::field(panel, source_attr);
    const std::string source_type = fldo::type_of(source, cls);
    if (source_type.empty()) {
        mess_report("S-0331-GUI-CBOX-WRONG_CLASS", "");
        return done ? RC_OK : RC_FAILED;
    }
    MDscOwner row;
    if (!fldo::row(panel, row))
        return done ? RC_OK : RC_FAILED;
    std::string source_code;
    if (!fldo::code_of(source_type, gen::text_value(row.d, source->id), source_code)) {
        // While the frame is being opened, a source value without a code is passed over without
        // message; later the user is led to the field.
        if (!initial) {
            mess_report("E-1-VESK_ZUV", "", 1, source->id);
            fldo::show_field(panel, source);
        }
        return done ? RC_OK : RC_NOT_FOUND;
    }
    FrmField *target = fldo::field(panel, target_attr);
    const std::string target_type = fldo::type_of(target, cls);
    if (target_type.empty()) {
        mess_report("S-0331-GUI-CBOX-WRONG_CLASS", "");
        return done ? RC_OK : RC_FAILED;
    }
    const std::vector<std::string> allowed = allowed_codes(table, source_col, source_code, target_col);
    if (initial) {
        std::string current;
        fldo::code_of(target_type, gen::text_value(row.d, target->id), current);
        // With no allowed codes the current value stays. With "A" and "B" allowed and "C" current,
        // the id of "A" is set.
        if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), current) == allowed.end()) {
            // The first code in the order of the table, not by ORDER_NO, which is not read in this
            // mode.
            const short id = fldo::id_of_code(target_type, allowed[0]);
            if (id != KDT_EMPTY_SHORT)
                (void)fldo::set_text(panel, target, std::to_string(id), refresh);
        }
        return RC_OK;
    }
    if (allowed.empty()) {
        // The old choices belonged to another source value, so they go before the problem is
        // reported.
        drop_lists(target);
        mess_report("E-2-VESK_ZUV", "", 2, target->id, source->id);
        if (FRM_GetMode(ctx->cld) == kMassUpdate)
            (void)fldo::set_text(panel, source, "", true);
        else
            fldo::show_field(panel, source);
        return RC_FAILED;
    }
    // Stays set after the return, so a method run later on this context, such as METH_IfCBoxEmpty,
    // looks at the target field.
    ctx->field = target;
    char templ[125] = "";
    UDTP_GetDfltTemplate(templ, sizeof templ);
    std::vector<TypeValue> values;
    for (const std::string &code : allowed) {
        TypeValue v;
        // Codes the target's type does not know are left out without a message.
        if (value_of_code(target_type, code, templ, v))
            values.push_back(std::move(v));
    }
    // Stable, so values with equal ORDER_NO keep the order of the table: orders 2, 1, 2 become 1,
    // 2, 2 with the two 2s as they came.
    std::stable_sort(values.begin(), values.end(),
                     [](const TypeValue &a, const TypeValue &b) { return a.order < b.order; });
    // The type's value for the blank code, if it has one, goes to the front whatever its order,
    // which is why it is inserted after sorting. The id test keeps it from appearing twice.
    TypeValue blank;
    if (value_of_code(target_type, " ", templ, blank) &&
        std::none_of(values.begin(), values.end(), [&](const TypeValue &v) { return v.id == blank.id; }))
        values.insert(values.begin(), blank);
    MDscOwner value_layout, text_layout;
    if (MDscAddEl(&value_layout.d, 1, "VALUE_ID", KDT_SHORT_TYPE, 2, 0, nullptr) != RC_OK ||
        MDscAddEl(&text_layout.d, 1, "STRING", KDT_STR_TYPE, kTextLength, 0, nullptr) != RC_OK)
        return RC_FAILED;
    ArrayOwner ids, texts;
    if (ArrayCreateAdv(&ids.a, value_layout.d, 0, 1, nullptr, 16, 0) != RC_OK ||
        ArrayCreateAdv(&texts.a, text_layout.d, 0, 1, nullptr, 16, 0) != RC_OK)
        return RC_FAILED;
    // Both arrays get a row in the same pass, so row i of texts always describes row i of ids.
    for (const TypeValue &v : values) {
        MDscOwner one_id, one_text;
        if (MDscAddEl(&one_id.d, 1, "VALUE_ID", KDT_SHORT_TYPE, 2, 0, &v.id) != RC_OK ||
            MDscAddEl(&one_text.d, 1, "STRING", KDT_STR_TYPE, kTextLength, 0, v.text.c_str()) != RC_OK ||
            ArrayAddRow(ids.a, one_id.d, 0) != RC_OK || ArrayAddRow(texts.a, one_text.d, 0) != RC_OK)
            return RC_FAILED;
    }
    // The previous lists are dropped once both new ones are complete; a failure while building
    // leaves the field as it was.
    drop_lists(target);
    target->values1 = ids.a;
    target->values2 = texts.a;
    // The field owns the arrays from here on. Without this the two owners would release them at
    // the end of the method.
    ids.a = texts.a = nullptr;
    // Codes were allowed but none has a value in the type, so the old target value cannot stay.
    if (values.empty())
        (void)fldo::set_text(panel, target, "", true);
    return target->data_widget != nullptr ? FRM_Fld_CBoxLoad(target) : RC_OK;
}

Rc METH_IfCBoxEmpty(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_IfCBoxEmpty");
    // The answer is the result code: RC_OK for a field without lists, RC_FAILED for a filled one
    // or no field at all. A list with zero rows counts as filled.
    return ctx->field != nullptr && ctx->field->values2 == nullptr ? RC_OK : RC_FAILED;
}

Rc METH_SetZeroCBoxStr(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_SetZeroCBoxStr");
    const std::string cls = fldo::class_of(ctx);
    const std::vector<FldRule> *rules = fldo::rules_of(cls);
    if (rules == nullptr)
        return RC_FAILED;
    // Goes from every MAIN rule to the rule that depends on it, and drops the lists of that second
    // field; the main field keeps its own.
    for (const FldRule &rule : *rules) {
        if (rule.option.find("COMBINATION") == std::string::npos || rule.option.find("MAIN") == std::string::npos)
            continue;
        FrmField *main = fldo::field(ctx->target, rule.field);
        if (fldo::type_of(main, cls).empty())
            continue;
        const FldRule *dep = dependent_rule(*rules, rule);
        FrmField *f = dep != nullptr ? fldo::field(ctx->target, dep->field) : nullptr;
        if (!fldo::type_of(f, cls).empty())
            drop_lists(f);
    }
    return RC_OK;
}

// Builds the object's key from the fields of the invoking object, reads the object and shows it in
// the target panel. The fields shown as user types are then written a second time, as code and
// description.
Rc METH_FillObj(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_FillObj");
    FrmObject *panel = ctx->target;
    FrmObject *source = gen::invoking_obj(ctx);
    if (panel == nullptr || source == nullptr)
        return RC_FAILED;
    const std::string cls = str_rtrimmed(panel->base_class);
    MDscOwner key, shown;
    if (MDscCreateIdentObj(&key.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, cls.c_str(), 0) != RC_OK ||
        !fldo::row(source, shown))
        return RC_FAILED;
    std::string names;
    for (short i = 0; key.d[i].name != nullptr; ++i) {
        names += std::string(key.d[i].name) + "  ";
        FrmField *f = nullptr;
        // Fields are matched by attribute name, while the value is later read under the field's
        // id.
        for (short k = 0; k < source->field_count && f == nullptr; ++k)
            if (std::strcmp(source->fields[k].name, key.d[i].name) == 0)
                f = &source->fields[k];
        // Every identifying attribute needs a field, since an incomplete key could not name one
        // object.
        if (f == nullptr)
            return RC_FAILED;
        std::string text = gen::text_value(shown.d, f->id);
        const std::string type = fldo::type_of(f, str_rtrimmed(source->base_class));
        // The field shows a value of its user type, but the key is made of codes.
        if (!type.empty())
            fldo::code_of(type, text, text);
        if (MDscSetValueTypeN(key.d, i, KDT_STR_TYPE, 0, text.c_str()) != RC_OK)
            return RC_FAILED;
    }
    MDscOwner object;
    const Rc rc = gen::read_object(cls.c_str(), key.d, MDSC_NAMES_EACH, object);
    if (rc == RC_NOT_FOUND) {
        mess_report("E-3-VESK_ZUV", "", 1, names.c_str());
        return RC_NOT_FOUND;
    }
    if (rc != RC_OK)
        return rc;
    // Has to come before the loop below, which overwrites some of these values with longer texts.
    if (FRM_Pnl_SetValueByMDsc(panel, object.d, 0, cls.c_str(), 0) != RC_OK)
        return RC_FAILED;
    // Codes of fields the invoking object shows as user types: code and description.
    for (short k = 0; k < source->field_count; ++k) {
        FrmField &sf = source->fields[k];
        const std::string type = fldo::type_of(&sf, str_rtrimmed(source->base_class));
        FrmField *pf = nullptr;
        for (short p = 0; p < panel->field_count && pf == nullptr; ++p)
            if (std::strcmp(panel->fields[p].name, sf.name) == 0)
                pf = &panel->fields[p];
        // Left alone are fields without a user type and fields the panel does not have.
        if (type.empty() || pf == nullptr)
            continue;
        const std::string code = gen::text_value(object.d, sf.name);
        MDscEl *d = nullptr;
        if (UDTP_GetMDscByCode(type.c_str(), code.c_str(), &d) != RC_OK || d == nullptr) {
            MDscFree(d, 1);
            continue;
        }
        std::string text = code;
        // Pads the code to 7 characters so that the description starts in a fixed column: "AB" is
        // followed by five blanks. METH_FillPrntByChild takes the first 6 characters of such a
        // text as the code.
        text.resize(7, ' ');
        text = str_rtrimmed((text + gen::text_value(d, "SHORT_DESCR")).c_str());
        MDscFree(d, 1);
        MDscOwner one;
        if (MDscAddEl(&one.d, 1, pf->id, KDT_STR_TYPE, static_cast<short>(text.size() + 1), 0, text.c_str()) != RC_OK ||
            FRM_Pnl_SetValueByMDsc(panel, one.d, 1, nullptr, 0) != RC_OK)
            return RC_FAILED;
    }
    // One update after all values are in; a panel without a widget just keeps them.
    return panel->widget != nullptr ? FRM_Pnl_Update(panel) : RC_OK;
}

Rc METH_FillPrntByChild(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("METH_FillPrntByChild");
    FrmObject *child = ctx->target;
    FrmObject *parent = ctx->frame != nullptr ? ctx->frame->invoking_obj : nullptr;
    Rc rc = RC_FAILED;
    MDscOwner values;
    // The parent is the object this frame was opened from. Without it, or without a row in the
    // child, nothing is copied.
    if (child != nullptr && parent != nullptr && fldo::row(child, values)) {
        const std::string child_cls = str_rtrimmed(child->base_class), parent_cls = str_rtrimmed(parent->base_class);
        rc = RC_OK;
        for (short i = 0; rc == RC_OK && values.d[i].name != nullptr; ++i) {
            FrmField *pf = fldo::field(parent, values.d[i].name);
            FrmField *cf = fldo::field(child, values.d[i].name);
            // Values the parent has no field for are skipped, so the child may show more than the
            // parent.
            if (pf == nullptr)
                continue;
            const std::string text = gen::text_value(values.d, values.d[i].name);
            const std::string parent_type = fldo::type_of(pf, parent_cls);
            // Conversion is needed when the parent field has a user type and the child field does
            // not. "AB     Steel" is cut to 6 characters, trimmed to "AB", and its id is written
            // as a number. In the other cases the text is copied as it is.
            if (!parent_type.empty() && fldo::type_of(cf, child_cls).empty()) {
                // A code typed in the child: its value id in the parent's type.
                const short id = fldo::id_of_code(parent_type, str_rtrimmed(text.substr(0, 6).c_str()));
                // A code unknown to the parent's type empties the field.
                rc = fldo::set_text(parent, pf, id == KDT_EMPTY_SHORT ? "" : std::to_string(id), false);
            } else {
                rc = fldo::set_text(parent, pf, text, false);
            }
        }
        if (rc == RC_OK) {
            parent->pending = 1;
            if (parent->widget != nullptr)
                frm_update_panel(parent);
            // Comes after the copying, because the refill reads the source field's new value. Its
            // result is ignored: the copied values stay even if the dependent box cannot be
            // filled.
            if (MethCtx *inv = gen::invoking_ctx(ctx))
                (void)METH_FillDependCBox(inv, 0);
        }
    }
    // The child frame is closed whatever became of the copying, and the result is that of the
    // closing.
    return METH_Frm_Close(ctx, group);
}

Rc METH_DeletedValue(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_DeletedValue");
    const std::string cls = fldo::class_of(ctx);
    const std::vector<FldRule> *rules = fldo::rules_of(cls);
    if (rules == nullptr)
        return RC_FAILED;
    FrmObject *panel = ctx->target;
    MDscOwner row;
    // Without rules, panel or row there is nothing to check, which counts as passed.
    if (rules->empty() || panel == nullptr || !fldo::row(panel, row))
        return RC_OK;
    for (short i = 0; i < panel->field_count; ++i) {
        FrmField *f = &panel->fields[i];
        // Fields that no rule of the class mentions are not checked.
        if (FLDO_FindRule(*rules, f->name) == nullptr)
            continue;
        const std::string type = fldo::type_of(f, cls);
        const std::string value = gen::text_value(row.d, f->id);
        // An empty field passes, in both forms it can take: no text, or the empty short value
        // written as a number.
        if (type.empty() || value.empty() || value == std::to_string(KDT_EMPTY_SHORT))
            continue;
        std::string code;
        int order = 0;
        // A value fails when its id has no code, and also when it still has one but its order is
        // -1. The first such field ends the check.
        if (!fldo::code_of(type, value, code, &order) || order == -1) {
            fldo::show_field(panel, f);
            mess_report("E-5-VESK_ZUV", "", 1, f->name);
            return RC_NOT_FOUND;
        }
    }
    return RC_OK;
}

// FIELDS and VALUES are read as pairs. As soon as one field holds its paired value, none of the
// listed fields may be empty.
Rc METH_CombWithEmpty(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_CombWithEmpty");
    std::string fields_text, values_text;
    if (gen::opt_text(ctx, "FIELDS", fields_text) != RC_OK || gen::opt_text(ctx, "VALUES", values_text) != RC_OK)
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", "METH_CombWithEmpty", 2, "CombWithEmpty", "FIELDS VALUES");
    std::vector<std::string> fields, values;
    std::istringstream fs(fields_text), vs(values_text);
    // The size is tested after a word is read, so a fourth word is read but not kept. Field names
    // are upper-cased, values are not, so texts are compared with case.
    for (std::string w; fs >> w && fields.size() < 3;)
        fields.push_back(str_uppered(w));
    for (std::string w; vs >> w && values.size() < 3;)
        values.push_back(w);
    // Words without a partner are ignored: three fields and two values make two pairs.
    const std::size_t n = std::min(fields.size(), values.size());
    MDscOwner row;
    if (!fldo::row(ctx->target, row))
        return RC_FAILED;
    // A field missing from the row can neither trigger the check nor fail it.
    auto present = [&](const std::string &name) {
        short idx = -1;
        MDscFindValue(row.d, name.c_str(), &idx);
        return idx >= 0;
    };
    const std::string *trigger = nullptr;
    for (std::size_t i = 0; i < n && trigger == nullptr; ++i) {
        if (!present(fields[i]))
            continue;
        const std::string v = gen::text_value(row.d, fields[i].c_str());
        const short idx = [&] {
            short k = -1;
            MDscFindValue(row.d, fields[i].c_str(), &k);
            return k;
        }();
        const bool numeric = row.d[idx].type != KDT_STR_TYPE;
        // Numbers are compared by value, so "5" matches "5.0". The test for an empty text is
        // needed because atof would turn it into 0 and match a listed "0".
        if (numeric ? (!v.empty() && std::atof(v.c_str()) == std::atof(values[i].c_str())) : v == values[i])
            trigger = &fields[i];
    }
    if (trigger == nullptr)
        return RC_OK;
    // With FIELDS "A B" and VALUES "1 2", A holding 1 and B empty, A is the trigger and B is
    // reported. The trigger itself is never reported, since a match needs a value that is not
    // empty.
    for (std::size_t i = 0; i < n; ++i) {
        if (!present(fields[i]) || !gen::text_value(row.d, fields[i].c_str()).empty())
            continue;
        fldo::show_field(ctx->target, fldo::field(ctx->target, fields[i]));
        return mess_report("E-11-VESK_ZUV", "METH_CombWithEmpty", 2, trigger->c_str(), fields[i].c_str());
    }
    return RC_OK;
}
