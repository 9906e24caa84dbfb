// methods/admin/adm_choice.cpp - rows, choices and texts of the administration
// methods (see adm_choice.h).
#include "methods/admin/adm_choice.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/sqllists.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/fsql_arraysel.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/dictionary.h"
#include "methods/common/gen_rows.h"
#include "methods/common/gen_util.h"
#include "methods/select/sellist.h"

namespace adm {

namespace {

// Moves rows between statements, dialogs and frame lists as plain texts. select_rows runs a select
// and keeps each row as a map from column name to trimmed text; choose lays such rows out as
// descriptors, has sel_dialog() show them and hands the picked ones back in the same map form. The
// other list functions serve a method that rewrites a list: list_of finds it, emptied clears it,
// and refilled runs last, once the new rows are in.
Rc add_text(MDscOwner &d, const char *name, const std::string &v, short width)
{
    // "AB" with width 5 is padded to five characters and stored with length 6 for the closing
    // zero. A longer value is not cut, and width 0 pads nothing.
    std::string padded = v;
    if (padded.size() < static_cast<std::size_t>(width))
        padded.resize(static_cast<std::size_t>(width), ' ');
    return MDscAddEl(&d.d, 1, name, KDT_STR_TYPE, static_cast<short>(padded.size() + 1), 0, padded.c_str());
}

} // namespace

Rc select_rows(const std::string &text, const std::vector<Bound> &bound, std::vector<Row> &rows)
{
    rows.clear();
    std::vector<std::string> values;
    values.reserve(bound.size());
    for (const Bound &b : bound)
        values.push_back(b.value);
    // The elements of q only point into values, so values must be complete before its addresses
    // are taken and must outlive the select. The extra zeroed element has an empty table name,
    // which ends the value list.
    std::vector<QueryDescrEl> q(bound.size() + 1, QueryDescrEl{});
    for (std::size_t i = 0; i < bound.size(); ++i) {
        sql_list_name(q[i], bound[i].table.c_str(), bound[i].column.c_str());
        q[i].value = values[i].data();
    }
    const Rc rc = gen::each_selected_row(text.c_str(), bound.empty() ? nullptr : q.data(), 1, [&](const MDscEl *d) {
        Row r;
        for (short e = 0; d[e].name != nullptr; ++e)
            r[d[e].name] = str_rtrimmed(gen::text_value(d, d[e].name));
        rows.push_back(std::move(r));
        return RC_OK;
    });
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

Rc choose(MethCtx *ctx, const Choice &c, std::vector<Row> &chosen)
{
    chosen.clear();
    MDscOwner layout, hidden, titles;
    for (const auto &[name, width] : c.columns)
        if (add_text(layout, name.c_str(), "", width) != RC_OK)
            return RC_FAILED;
    for (const std::string &h : c.hidden)
        if (add_text(hidden, h.c_str(), h, 0) != RC_OK)
            return RC_FAILED;
    for (const auto &[col, key] : c.titles)
        if (add_text(titles, col.c_str(), key, 0) != RC_OK)
            return RC_FAILED;
    ArrayOwner preset;
    // With load there are no preset rows and no layout; the dialog gets the class name instead.
    if (!c.load) {
        if (ArrayCreateAdv(&preset.a, layout.d, 0, 1, nullptr, 0, 0) != RC_OK)
            return RC_FAILED;
        for (const Row &r : c.rows) {
            MDscOwner row;
            for (const auto &[name, width] : c.columns) {
                // A column the row lacks is added as blanks, so each preset row has the same
                // elements as the layout.
                const auto it = r.find(name);
                if (add_text(row, name.c_str(), it != r.end() ? it->second : "", width) != RC_OK)
                    return RC_FAILED;
            }
            if (ArrayAddRow(preset.a, row.d, 0) != RC_OK)
                return RC_FAILED;
        }
    }
    short result = 3;
    ArrayOwner got;
    got.a = sel_dialog()("GENERIC_SELECT_FRM", "GENERIC_SELECT_LBOX", c.mode, preset.a, c.load ? nullptr : layout.d,
                         hidden.d, titles.d, c.cls.c_str(), c.load ? 1 : 0, "GEN_SELECT_TIT", c.title.c_str(), nullptr,
                         ctx, 0, &result);
    if (got.a == nullptr || got.a->row_count == 0)
        return RC_NOT_FOUND;
    // The chosen rows without the list's service columns.
    const auto take = [&](const MDscEl *d) {
        Row r;
        for (short e = 0; d[e].name != nullptr; ++e) {
            const std::string name = d[e].name;
            if (name != "ZZ_UPDATE_ROW" && name != "ZZ_SEL_MARK" && name != "ZZ_ROW_ID")
                r[name] = str_rtrimmed(gen::text_value(d, d[e].name));
        }
        chosen.push_back(std::move(r));
        return RC_OK;
    };
    return gen::each_row(got.a, take) == RC_OK ? RC_OK : RC_FAILED;
}

Rc delete_selected(FrmObject *list)
{
    // Runs from the last row down because a deletion moves the later rows up. With rows 1 and 2
    // marked, deleting 1 first would put the old row 2 at index 1, and an upward loop would step
    // over it.
    for (int32_t r = FRM_Fro_GetElNum(list) - 1; r >= 0; --r)
        if ((FRM_GetRowMark(list, r, 1) & 1) != 0) {
            const Rc rc = FRM_Fro_DeleteEl(list, r);
            if (rc != RC_OK)
                return rc;
        }
    return RC_OK;
}

Rc emptied(FrmObject *list)
{
    return FRM_Fro_GetElNum(list) > 0 ? FRM_Fro_ClearAll(list, 0) : RC_OK;
}

Rc refilled(FrmObject *list)
{
    const int32_t n = FRM_Fro_GetElNum(list);
    if (n > 0)
        frm_give_row_ids(list, 0, n - 1);
    return list->widget != nullptr ? FRM_Fro_Refresh(list) : RC_OK;
}

FrmObject *list_of(MethCtx *ctx)
{
    std::string id;
    // A missing or blank option, a missing frame and an unknown id all end at the method's own
    // target.
    if (gen::opt_text(ctx, "FRM_OBJ", id) == RC_OK && !gen::blank(id.c_str()) && ctx->frame != nullptr) {
        FrmLookupQuiet quiet;
        if (FrmObject *o = FRM_GetObjByID(str_uppered(str_rtrimmed(id.c_str())).c_str(), ctx->frame))
            return o;
    }
    return ctx->target;
}

std::string dict(const char *key, const std::string &fallback)
{
    char text[256] = "";
    if (DICT_GetAccess(key, text, sizeof text, 0) == RC_OK && text[0] != '\0' && std::strcmp(text, META_NOT_FOUND) != 0)
        return str_rtrimmed(text);
    return fallback;
}

} // namespace adm
