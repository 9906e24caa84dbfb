// methods/link/link_actrev.cpp - GetLinkActRev (see link_actrev.h).
#include "methods/link/link_actrev.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/dates.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/sqllists.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/clsel.h"
#include "db/fsql_ddl.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "gui/frm_display.h"
#include "gui/frm_desc.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_options.h"
#include "meta/objects/linksvc.h"
#include "meta/query/linkdescr.h"
#include "meta/query/qbuild.h"
#include "meta/query/valuelist.h"
#include "methods/common/gen_util.h"
#include "methods/link/link_form.h"
#include "methods/link/link_query.h"
#include "gui/frm_table.h"

namespace {

// Refreshes the target columns of a link list with the values of the revisions in effect on a
// given date. The method builds one select over the links, reads its result into a map by object
// key, then walks the list rows and overwrites those whose key is found. Rows are matched by key
// text alone, so key_text has to treat fetched and listed values alike. The list is changed only
// after the whole read has succeeded; a failure before that leaves its values as they were.
constexpr const char *kArea = "Get Linked Objects";

// Today by the database server's clock (YYYYMMDD, as dates are kept), else by ours.
int32_t today()
{
    char *date = nullptr, *time = nullptr; // the layer's own buffers
    if (FSQL_GetServerDateTime(&date, &time) == RC_OK && date != nullptr) {
        const long d = std::strtol(date, nullptr, 10);
        if (d > 0)
            return static_cast<int32_t>(d);
    }
    return DATE_Current();
}

// An absent, blank or unreadable DATE falls back to today without a message; "forever" is accepted
// in any letter case.
int32_t date_option(const MethCtx *ctx)
{
    std::string text;
    if (gen::opt(ctx, "DATE", text) != RC_OK || gen::blank(text.c_str()))
        return today();
    text = str_uppered(str_rtrimmed(text.c_str()));
    if (text == "FOREVER")
        return KDT_DATE_FOREVER;
    int32_t d = 0;
    return DATE_ToInternal(text.c_str(), &d) == RC_OK ? d : today();
}

// The value of a row position as a comparable text.
std::string key_text(const MDscEl &layout, const void *value)
{
    if (value == nullptr)
        return {};
    const char *v = static_cast<const char *>(value);
    // Strings are cut at the zero or the field length and lose trailing blanks, so "A12" and "A12
    // " give the same key. Other types are compared by their raw bytes.
    if (layout.type == KDT_STR_TYPE) {
        std::size_t n = strnlen(v, static_cast<std::size_t>(layout.length));
        while (n > 0 && v[n - 1] == ' ')
            --n;
        return std::string(v, n);
    }
    return std::string(v, static_cast<std::size_t>(layout.length));
}

} // namespace

Rc METH_Lnk_GetLinkActRev(MethCtx *ctx_in, uint16_t group)
{
    TraceScope trace("METH_Lnk_GetLinkActRev");
    const int32_t date = date_option(ctx_in);
    MethCtx copy{};
    MethCtx *ctx = ctx_in;
    std::string v;
    // With UP the method works on the invoking context's target but keeps its own options. The
    // copy keeps the invoking context's options pointer unchanged. Without an invoking context UP
    // has no effect.
    if (gen::opt_text(ctx_in, "UP", v) == RC_OK && gen::invoking_ctx(ctx_in) != nullptr) {
        copy = *gen::invoking_ctx(ctx_in);
        copy.options = ctx_in->options;
        ctx = &copy;
    }
    char lnk[33] = "", trg[33] = "", src[33] = "";
    if (linkf::group_link_params(ctx, group, lnk, trg, src) != RC_OK)
        return RC_FAILED;
    const std::string link_class = str_uppered(str_rtrimmed(lnk));
    const std::vector<std::string> targets = linkq::split_aliases(trg);
    if (targets.empty())
        return mess_report("E-3116-OBLIG_PRM_IS_ABSENT", kArea, 1, "TRG");
    Array *rows = gen::is_list(ctx->target) ? frm_array_of(ctx->target) : nullptr;
    if (rows == nullptr)
        return mess_report("E-0230-COMM-OBJ_IS_NOT_ARRAY", kArea, 1, ctx->target ? ctx->target->id : "");

    linkq::SelList sl;
    if (linkq::create_sel_list(ctx, link_class, targets, sl) != RC_OK)
        return RC_FAILED;
    std::vector<SelColumn> sel;
    std::vector<short> columns;
    // The last element of the list is its end mark, hence i + 1. sel and columns grow together:
    // columns[i] is the row position that sel[i] fills. Columns of other aliases are left out and
    // keep their values in the list.
    for (std::size_t i = 0; i + 1 < sl.sel.size(); ++i)
        if (str_rtrimmed(sl.sel[i].alias) == "TRG") {
            sel.push_back(sl.sel[i]);
            columns.push_back(sl.columns[i]);
        }
    sel.push_back(SelColumn{});
    // Only the end mark was added.
    if (sel.size() == 1)
        return RC_OK; // the list shows nothing of the target under TRG

    LinkDescrOwner ld;
    if (DQUR_CreateLinkDescriptor(link_class.c_str(), sl.aliases.d, targets[0].c_str(), &ld.ld, &ld.count) != RC_OK)
        return RC_FAILED;
    char trg_buf[33] = "";
    if (DQUR_GetClassByLinkDescrEl(link_class.c_str(), ld.ld, 0, trg_buf) != RC_OK)
        return RC_FAILED;
    const std::string trg_cls = str_rtrimmed(trg_buf);
    // The match key: the first key of the target class's main identifier other than REVISION.
    std::string key_attr;
    {
        MDscOwner key;
        if (MDscCreateIdentObj(&key.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, trg_cls.c_str(), 0) != RC_OK)
            return RC_FAILED;
        // REVISION is passed over because the row may show another revision than the one in
        // effect; matching on it would miss exactly the rows to be replaced.
        for (short i = 0; key.d[i].name != nullptr && key_attr.empty(); ++i)
            if (std::strcmp(key.d[i].name, "REVISION") != 0)
                key_attr = key.d[i].name;
    }
    // This is a position in the list row, not an index into sel, so it can be used on fetched rows
    // and list rows alike.
    short key_pos = -1;
    for (std::size_t i = 0; i + 1 < sel.size(); ++i)
        if (str_rtrimmed(sel[i].attribute) == key_attr)
            key_pos = columns[i];
    if (key_attr.empty() || key_pos < 0)
        return RC_OK; // no key shown: nothing to match

    std::string cond;
    if (linkq::create_add_cond(link_class, targets[0], str_uppered(str_rtrimmed(src)), ld.ld, ld.count, false, false,
                               cond) != RC_OK)
        return RC_FAILED;
    const std::string d = std::to_string(date);
    // Of the revisions effective on the date, the one with the highest ZZ_SYSTIME is taken for
    // each key. The start is inclusive and the end exclusive: for d = 500, a range 500 to 600
    // counts and 400 to 500 does not.
    cond += " AND (TRG.ZZ_SYSTIME = (SELECT MAX(STM.ZZ_SYSTIME) FROM " + trg_cls + " STM WHERE STM." + key_attr +
        " = TRG." + key_attr + " AND STM.DATE_EFF_FROM<=" + d + " AND STM.DATE_EFF_THRU>" + d + "))";

    char *statement = nullptr;
    QueryDescrEl *values = nullptr;
    MDscEl *classes = nullptr;
    Rc rc = DQUR_CreateSelectQBL(link_class.c_str(), sl.aliases.d, targets[0].c_str(), sel.data(), nullptr, nullptr,
                                 cond.c_str(), nullptr, nullptr, nullptr, ctx, &statement, &values, &classes, 0, 0);
    // The revisions in effect, by key.
    ArrayMDscToBase(rows);
    const MDscEl *layout = ArrayGetMDsc(rows);
    std::map<std::string, std::vector<std::string>> found; // key -> raw values of the selected positions
    if (rc == RC_OK) {
        std::vector<SelListEl> names(sel.size(), SelListEl{});
        for (std::size_t i = 0; i + 1 < sel.size(); ++i)
            sql_list_name(names[i], sel[i].alias, std::string(sel[i].attribute).substr(0, 32).c_str());
        // The fetch row has the layout of the list's own rows, which lets the raw bytes be written
        // back at the same positions without conversion.
        MDscOwner row;
        if (MDscCreateMDsc(&row.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, layout) != RC_OK) {
            rc = mess_report("S-0200-COMM-NOMEMORY", kArea);
        } else {
            DynSelect *ds = nullptr;
            rc = OpenCursor(statement, names.data(), values, classes, 20, OPEN_FLEXIBLE, &ds);
            while (rc == RC_OK) {
                // One row serves all fetches; emptying it keeps values of the previous fetch from
                // carrying over.
                MDscSetEmptyAll(row.d);
                rc = ExecFetch(row.d, 0, 1, columns.data(), &ds);
                if (rc != RC_OK)
                    break;
                std::vector<std::string> raw;
                // Copied at full field length, since the buffers are reused by the next fetch and
                // values may hold zero bytes. The order follows columns, on which the write-back
                // relies.
                for (short p : columns)
                    raw.emplace_back(static_cast<const char *>(row.d[p].value),
                                     static_cast<std::size_t>(row.d[p].length));
                // If several fetched rows share a key, the last one stays.
                found[key_text(row.d[key_pos], row.d[key_pos].value)] = std::move(raw);
            }
            ExecCloseCursor(&ds);
            // The loop ends on whatever result is not RC_OK; only RC_FAILED is an error, so
            // running out of rows, or finding none, counts as success.
            rc = rc == RC_FAILED ? RC_FAILED : RC_OK;
        }
    }
    // Reached on failure too, so the statement, values and classes are released on both ways out.
    std::free(statement);
    DQUR_FreeQueryDescr(&values, 0);
    if (classes != nullptr)
        MDscFree(classes, 1);
    if (rc != RC_OK)
        return RC_FAILED;

    // The field is optional; without it eff_pos stays -1 and no flag is written.
    short eff_pos = -1;
    for (short i = 0; i < ctx->target->field_count; ++i)
        if (std::strcmp(ctx->target->fields[i].id, "CHILD_ITEM_EFF") == 0)
            eff_pos = static_cast<short>(i + 3);
    for (int32_t r = 0; r < rows->row_count; ++r) {
        // A row without a hit keeps its shown values and gets flag 0; a hit overwrites the
        // selected columns and gets flag 1.
        const auto hit = found.find(key_text(layout[key_pos], ArrayGetValue(rows, r, key_pos)));
        const short flag = hit != found.end() ? 1 : 0;
        if (hit != found.end())
            for (std::size_t i = 0; i < columns.size(); ++i)
                (void)ArraySetValueN(rows, r, columns[i], hit->second[i].data());
        if (eff_pos >= 0)
            (void)ArraySetValueTypeN(rows, r, eff_pos, KDT_SHORT_TYPE, &flag);
    }
    ctx->target->pending = 1;
    frm_reload_table(ctx->target);
    return RC_OK;
}
