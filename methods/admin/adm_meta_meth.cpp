// methods/admin/adm_meta_meth.cpp - rows of metadata tables without a class (see
// adm_meta_meth.h).
#include "methods/admin/adm_meta_meth.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_mdsc.h"
#include "db/fsql_trans.h"
#include "db/schema_catalog.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/metarec.h"
#include "methods/admin/adm_choice.h"
#include "methods/admin/adm_guard.h"
#include "methods/common/gen_util.h"
#include "gui/frm_display.h"

namespace {

// Lists, shows, saves and deletes rows of a few metadata tables by building statements from the
// schema catalogue and the fields of the frame. Each entry first resolves the table through
// table_of; columns_in and key_of then give the columns to move and the key that finds a row.
// Values travel as texts (row_texts) and are turned into column types by typed just before a
// write. Save and delete check the administrator first, write, commit, and only then touch the
// list on the screen.
constexpr const char *kArea = "Administration";
// The table name is joined into the select text in fill, where it cannot be a bound value, so it
// has to come from this fixed set.
const char *const kTables[] = {"ZZ_MAPPING", "ZZ_METHODS", "ZZ_MTHD_FUNC", "ZZ_DICTIONARY"};

// Null means the refusal is already reported, so callers just return. The name is cut and
// upper-cased before the comparison: "zz_mapping " is accepted as ZZ_MAPPING.
const SchemaTable *table_of(const MethCtx *ctx, std::string &name)
{
    std::string v;
    name.clear();
    if (gen::opt_text(ctx, "TABLE", v) == RC_OK)
        name = str_uppered(str_rtrimmed(v.c_str()));
    const bool allowed = std::any_of(std::begin(kTables), std::end(kTables), [&](const char *t) { return name == t; });
    const SchemaTable *t = allowed ? SCHEMA_FindTable(name) : nullptr;
    if (t == nullptr)
        mess_report("S-0222-COMM-CLASS_IS_NOT_KNOWN", kArea, 1, name.c_str());
    return t;
}

std::vector<std::string> key_of(const SchemaTable *t)
{
    // The first unique index that does not start with ZZ_ID serves as the key. A table without one
    // gives an empty key: fill then leaves out the ordering, while save and delete refuse to
    // write.
    for (const SchemaIndex &i : t->indexes) {
        if (!i.unique || std::string(i.columns[0]) == "ZZ_ID")
            continue;
        return {i.columns.begin(), i.columns.end()};
    }
    return {};
}

// The field ids of the object that are columns of the table.
std::vector<std::string> columns_in(const FrmObject *o, const SchemaTable *t)
{
    std::vector<std::string> out;
    for (short i = 0; o != nullptr && i < o->field_count; ++i)
        for (const SchemaColumn &c : t->columns)
            if (std::string(o->fields[i].id) == c.name)
                out.emplace_back(c.name);
    return out;
}

// A descriptor of the named columns typed as the table holds them, filled
// from texts.
[[nodiscard]] Rc typed(const std::string &table, const std::vector<std::string> &cols, const adm::Row &values,
                       MDscOwner &out)
{
    // These pointers borrow the characters of cols, so cols must not change before the descriptor
    // is created.
    std::vector<const char *> names;
    for (const std::string &c : cols)
        names.push_back(c.c_str());
    if (MDscCreateDB_Part(&out.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, table.c_str(),
                          static_cast<short>(names.size()), names.data()) != RC_OK)
        return RC_FAILED;
    // Columns without a text, or with an empty one, are skipped below and keep the empty value set
    // here.
    MDscSetEmptyAll(out.d);
    for (short i = 0; out.d[i].name != nullptr; ++i) {
        const auto it = values.find(out.d[i].name);
        if (it != values.end() && !it->second.empty() &&
            MDscSetValueTypeN(out.d, i, KDT_STR_TYPE, 0, it->second.c_str()) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

adm::Row row_texts(FrmObject *o, int32_t row)
{
    adm::Row r;
    MDscOwner d;
    // A list yields the given row; for a panel the row number is not used and its fields are read
    // instead.
    if (gen::is_list(o) ? FRM_Fro_UnloadEl(o, row, &d.d) != RC_OK
                        : FRM_MDscCreateFldNames(&d.d, MDSC_NAMES_EACH, 2, nullptr, o) != RC_OK)
        return r;
    for (short i = 0; d.d != nullptr && d.d[i].name != nullptr; ++i)
        r[d.d[i].name] = gen::text_value(d.d, d.d[i].name);
    return r;
}

// The selected row of a list, else its current one; -1 when it has none.
int32_t chosen_row(FrmObject *list)
{
    if (list == nullptr || FRM_Fro_GetElNum(list) == 0)
        return -1;
    const int32_t r = FRM_Fro_GetFirstSelectedElNum(list);
    return r >= 0 ? r : FRM_Fro_GetCurElNum(list);
}

// A stored code as its number: a whole number that fits a short (an engine
// may write a decimal column's value with a fraction of zeros), else none;
// an empty value is the empty short.
bool code_of(const std::string &text, int16_t &code)
{
    const std::string v = str_trimmed(text.c_str());
    if (v.empty()) {
        code = KDT_EMPTY_SHORT;
        return true;
    }
    // Read as a double so that "12.00" gives 12. "12.5" fails the trunc test, "40000" is above
    // INT16_MAX, and "12x" leaves p short of the end. The number equal to KDT_EMPTY_SHORT is
    // refused as well, since as a short it could not be told from an empty value.
    double number = 0;
    const char *end = v.data() + v.size();
    const auto [p, ec] = std::from_chars(v.data(), end, number);
    if (ec != std::errc() || p != end || number != std::trunc(number) || number < INT16_MIN || number > INT16_MAX ||
        number == KDT_EMPTY_SHORT)
        return false;
    code = static_cast<int16_t>(number);
    return true;
}

Rc fill(FrmObject *list, const std::string &table, const SchemaTable *t)
{
    const std::vector<std::string> cols = columns_in(list, t), key = key_of(t);
    if (cols.empty())
        return RC_FAILED;
    std::string text = "SELECT ";
    for (std::size_t i = 0; i < cols.size(); ++i)
        text += (i ? ", " : "") + cols[i];
    text += " FROM " + table;
    // The separator of the first key column opens the clause: keys A and B give " ORDER BY A, B",
    // and no key adds nothing.
    for (std::size_t i = 0; i < key.size(); ++i)
        text += (i ? ", " : " ORDER BY ") + key[i];
    std::vector<adm::Row> rows;
    // The rows are read before the list is emptied, so a failed select leaves the old rows in
    // place.
    if (adm::select_rows(text, {}, rows) != RC_OK)
        return RC_FAILED;
    if (adm::emptied(list) != RC_OK)
        return RC_FAILED;
    for (const adm::Row &r : rows) {
        MDscOwner d;
        for (const auto &[name, value] : r) {
            // A column the list shows by a code table's words holds the number.
            const FrmField *f = FRM_GetFldByID(name.c_str(), list);
            int16_t code = 0;
            // Only a field with a ref gets a short; a value code_of refuses is added as text
            // instead of being lost.
            if (f != nullptr && f->ref != nullptr && code_of(value, code)) {
                if (MDscAddEl(&d.d, 1, name.c_str(), KDT_SHORT_TYPE, 2, 0, &code) != RC_OK)
                    return RC_FAILED;
            } else if (MDscAddEl(&d.d, 1, name.c_str(), KDT_STR_TYPE, static_cast<short>(value.size() + 1), 0,
                                 value.c_str()) != RC_OK) {
                return RC_FAILED;
            }
        }
        if (FRM_Fro_AddEl(list, d.d, 0, 0, 0) != RC_OK)
            return RC_FAILED;
    }
    return adm::refilled(list);
}

} // namespace

Rc ADM_MetaList(MethCtx *ctx, uint16_t)
{
    TraceScope trace("ADM_MetaList");
    std::string table;
    const SchemaTable *t = table_of(ctx, table);
    if (t == nullptr || ctx->target == nullptr || !gen::is_list(ctx->target))
        return RC_FAILED;
    return fill(ctx->target, table, t);
}

Rc ADM_MetaShow(MethCtx *ctx, uint16_t)
{
    TraceScope trace("ADM_MetaShow");
    FrmObject *panel = ctx->target;
    if (panel == nullptr)
        return RC_FAILED;
    // Cleared before anything else, so no value of the previously shown row remains, also when no
    // row is chosen.
    frm_clear_panel(panel, 0);
    std::string unused;
    // Only the presence of NEW counts; its text is not looked at.
    if (gen::opt_text(ctx, "NEW", unused) == RC_OK)
        return panel->widget != nullptr ? FRM_Pnl_Update(panel) : RC_OK;
    FrmObject *list = gen::invoking_obj(ctx);
    const int32_t row = chosen_row(list);
    if (row < 0)
        return mess_report("E-0248-COMM-NO_SELECTED_ROWS", kArea);
    MDscOwner values;
    if (FRM_Fro_UnloadEl(list, row, &values.d) != RC_OK)
        return RC_FAILED;
    FrmLookupQuiet quiet;
    if (FRM_Pnl_SetValueByMDsc(panel, values.d, 1, nullptr, 0) != RC_OK)
        return RC_FAILED;
    return panel->widget != nullptr ? FRM_Pnl_Update(panel) : RC_OK;
}

Rc ADM_MetaSave(MethCtx *ctx, uint16_t)
{
    TraceScope trace("ADM_MetaSave");
    if (ADM_CheckAdministrator() != RC_OK)
        return RC_FAILED;
    std::string table, unused;
    const SchemaTable *t = table_of(ctx, table);
    FrmObject *panel = ctx->target;
    if (t == nullptr || panel == nullptr)
        return RC_FAILED;
    const std::vector<std::string> cols = columns_in(panel, t), key = key_of(t);
    const bool is_new = gen::opt_text(ctx, "NEW", unused) == RC_OK;
    FrmObject *list = gen::invoking_obj(ctx);
    const int32_t row = chosen_row(list);
    // A key is demanded for a new row too; a chosen row only when an existing one is changed.
    if (cols.empty() || key.empty() || (!is_new && row < 0))
        return RC_FAILED;
    MDscOwner values;
    if (typed(table, cols, row_texts(panel, 0), values) != RC_OK)
        return RC_FAILED;
    Rc rc = RC_OK;
    if (is_new) {
        rc = META_DB_InsertRecord(table.c_str(), values.d, 2);
    } else {
        MDscOwner where;
        // The key comes from the list row, which still holds the values as listed, not from the
        // panel. If the user changes a key field from A to B, the update still looks for A and
        // writes B.
        rc = typed(table, key, row_texts(list, row), where);
        if (rc == RC_OK)
            rc = META_DB_UpdateRecord(table.c_str(), where.d, values.d, 2);
    }
    if (rc != RC_OK) {
        // The rollback comes before the message, so the transaction is closed by the time the user
        // sees the report.
        rollback_after_failure();
        if (rc == RC_DUPLICATE)
            mess_report("E-0002-TRANS-DUPLICATED_KEY", kArea, 1, table.c_str());
        return RC_FAILED;
    }
    if (trans_commit() != RC_OK)
        return RC_FAILED;
    // The row is already committed, so a failed refill does not turn the save into a failure.
    if (list != nullptr && gen::is_list(list))
        (void)fill(list, table, t);
    return GEN_CloseFrame(ctx->frame, 1);
}

Rc ADM_MetaDelete(MethCtx *ctx, uint16_t)
{
    TraceScope trace("ADM_MetaDelete");
    if (ADM_CheckAdministrator() != RC_OK)
        return RC_FAILED;
    std::string table;
    const SchemaTable *t = table_of(ctx, table);
    FrmObject *list = ctx->target;
    if (t == nullptr || list == nullptr || !gen::is_list(list))
        return RC_FAILED;
    const std::vector<std::string> key = key_of(t);
    bool any = false;
    // Rows are deleted only in the database here and stay in the list, so the indexes hold during
    // the loop. One failure undoes the deletions made before it, and the list still matches the
    // tables.
    for (int32_t r = 0; r < FRM_Fro_GetElNum(list); ++r) {
        if ((FRM_GetRowMark(list, r, 1) & 1) == 0)
            continue;
        MDscOwner where;
        if (key.empty() || typed(table, key, row_texts(list, r), where) != RC_OK ||
            META_DeleteRecord(table.c_str(), where.d, 2) != RC_OK) {
            rollback_after_failure();
            return RC_FAILED;
        }
        any = true;
    }
    // Nothing was written when no row was marked, so there is nothing to roll back.
    if (!any)
        return mess_report("E-0248-COMM-NO_SELECTED_ROWS", kArea);
    if (trans_commit() != RC_OK)
        return RC_FAILED;
    // The marks are still set, so this takes out the same rows whose deletion was just committed.
    return adm::delete_selected(list);
}
