// tools/qbl_tool.cpp - a query by links run under a tool frame and tied to
// the rows of an active frame object (see qbl_tool.h).
#include "tools/qbl_tool.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/objdesc.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_options.h"
#include "methods/query/query_meth.h"
#include "product/treefile.h"
#include "tools/tool_frame.h"
#include "tools/tool_opts.h"

namespace {

// Runs a query inside a query frame on behalf of a tool frame and hands over what it finds.
// Control enters at TOOLExecQBL, which hides the client data and calls S_ExecToolQuery. That
// function picks the active object, the query frame and the result object, prepares the query, has
// S_Tool_CreateSpecCondition add the tie, executes the query, and then either calls
// S_Tool_MoveObject or hangs the query frame under the calling frame. The tie must come between
// preparing and executing, since it extends the condition held for the same query context. Scope
// objects lend the frame its temporary links and undo them on return.
constexpr const char *kArea = "Tools";

// Null stands alike for a missing object, one without an internal object and a panel, so a caller
// that must tell these apart tests internal itself, as has_elements does.
Array *array_of(FrmObject *fro)
{
    return fro != nullptr && fro->internal != nullptr && fro->internal->kind == OBJ_ARRAY
        ? static_cast<Array *>(fro->internal)
        : nullptr;
}

// The option text with TRG_FRAME taking the place of TOOL_FRAME.
[[nodiscard]] Rc rebuild_options(const char *text, std::string *out)
{
    // Two passes are needed because TOOL_FRAME may stand before TRG_FRAME in the text.
    // TRG_FRAME='A',TOOL_FRAME='B' becomes TRG_FRAME='A',TOOL_FRAME='A', while TRG_FRAME='A' alone
    // becomes TOOL_FRAME='A'.
    std::vector<MethOptField> fields;
    if (meth_opt_parse(text, fields) != RC_OK)
        return mess_report("S-0201-COMM-SYNTAX_ERROR", "Methods", 1, text);
    std::string target;
    bool has_tool = false;
    for (const MethOptField &f : fields) {
        if (f.name == "TRG_FRAME")
            target = f.value;
        has_tool = has_tool || f.name == "TOOL_FRAME";
    }
    out->clear();
    for (const MethOptField &f : fields) {
        std::string name = f.name;
        std::string value = f.value;
        // S_ExecToolQuery calls this with TRG_FRAME present; without it, a TOOL_FRAME field would
        // receive an empty value here.
        if (f.name == "TRG_FRAME" && !has_tool)
            name = "TOOL_FRAME";
        else if (f.name == "TOOL_FRAME")
            value = target;
        if (!out->empty())
            *out += ",";
        *out += name;
        // A field without a separator is a bare name and stays one. Inner quotes are doubled, so
        // the value O'K is written as 'O''K' and can be parsed as one value again.
        if (f.separator != 0) {
            std::string quoted = "'";
            for (char c : value) {
                quoted += c;
                if (c == '\'')
                    quoted += '\'';
            }
            *out += "=" + quoted + "'";
        }
    }
    return RC_OK;
}

// A row's values without the service elements, as one comparable text.
std::string row_key(const MDscEl *d, short first)
{
    // Elements before first are skipped because service data such as the row mark can differ
    // between rows whose values are equal.
    std::string key;
    for (short i = first; d[i].name != nullptr; ++i) {
        const MDscEl &el = d[i];
        // A null pointer and an empty value give the same mark, so the two compare as equal.
        if (el.value == nullptr || IfEmpty(el.type, el.value)) {
            key += '\x1e';
        } else if (el.type == KDT_STR_TYPE || el.type == KDT_SQL_TYPE) {
            key += str_rtrimmed(static_cast<const char *>(el.value));
        } else {
            // Other types are compared by their raw bytes; these may include zero bytes, hence the
            // append with an explicit length.
            key.append(static_cast<const char *>(el.value), static_cast<size_t>(mdsc_value_capacity(el)));
        }
        // The separator keeps neighbouring values apart: without it the pairs AB, C and A, BC
        // would both read ABC and one row would be dropped as a duplicate.
        key += '\x1f';
    }
    return key;
}

// The query frame's stand-in while a query is prepared and run: it was
// opened from the result list, by a context that names the query frame and
// carries the method's options; its client data receives QUERY.
class QueryContext {
public:
    QueryContext(FrmFrame *query_frame, FrmObject *result, const char *options)
    {
        // This set belongs to the context and is freed by the destructor, whereas opening_ below
        // borrows the client data of the real query frame.
        cld_ = SetCreate("QUERY_CTX");
        std::snprintf(stand_in_.FRM_ID, sizeof stand_in_.FRM_ID, "%s", query_frame->FRM_ID);
        stand_in_.invoking_obj = result;
        stand_in_.invocation_ctx = &opening_;
        stand_in_.cld = cld_;
        opening_.frame = query_frame;
        opening_.target = result;
        // Just the pointer is kept, so the option text must outlive this object; S_ExecToolQuery
        // holds it in a local string declared earlier.
        opening_.options = options;
        opening_.cld = query_frame->cld;
        opening_.position = -1;
        ctx_.frame = &stand_in_;
        ctx_.options = options;
        ctx_.cld = cld_;
        ctx_.position = -1;
    }
    ~QueryContext()
    {
        if (cld_ != nullptr)
            SetFree(cld_, 1);
    }
    // The members point at each other (ctx_ to stand_in_, stand_in_ to opening_) and cld_ is
    // owned, so a copy would refer to the wrong object and free the set twice.
    QueryContext(const QueryContext &) = delete;
    QueryContext &operator=(const QueryContext &) = delete;
    MethCtx *ctx() { return &ctx_; }
    Set *cld() { return cld_; }

private:
    FrmFrame stand_in_{};
    MethCtx opening_{};
    MethCtx ctx_{};
    Set *cld_ = nullptr;
};

// The query frame seen as opened from the active object with these rows, for
// the time of one query (references to the parent frame object resolve there).
class OpenedFrom {
public:
    OpenedFrom(FrmFrame *frame, FrmObject *active, MethCtx *rows) : frame_(frame)
    {
        // Both links are saved before they are overwritten, so that the destructor can put them
        // back whichever way the run ends.
        saved_obj_ = frame->invoking_obj;
        saved_ctx_ = frame->invocation_ctx;
        frame->invoking_obj = active;
        frame->invocation_ctx = rows;
    }
    ~OpenedFrom()
    {
        frame_->invoking_obj = saved_obj_;
        frame_->invocation_ctx = saved_ctx_;
    }
    OpenedFrom(const OpenedFrom &) = delete;
    OpenedFrom &operator=(const OpenedFrom &) = delete;

private:
    FrmFrame *frame_;
    FrmObject *saved_obj_ = nullptr;
    MethCtx *saved_ctx_ = nullptr;
};

// An array without rows has nothing to tie to, so the query then runs untied; an internal object
// of another kind counts as having elements even when its values are blank.
bool has_elements(FrmObject *active)
{
    if (active == nullptr || active->internal == nullptr)
        return false;
    if (Array *a = array_of(active))
        return a->row_count > 0;
    return true;
}

} // namespace

// Builds the tie in three steps: find the class or alias meant, choose the fields of the active
// object that identify a row, and append one comparison for each to the conditions the query
// already has.
Rc S_Tool_CreateSpecCondition(MethCtx *qctx, FrmObject *active, const char *cls_or_alias, const char *qualifier,
                              short aliases)
{
    TraceScope trace("S_Tool_CreateSpecCondition");
    if (active == nullptr || active->internal == nullptr)
        return mess_report("S-0258-COMM-INV_INTER_OBJ", kArea, 2, "Array", "Entity");
    const std::string name = str_rtrimmed(cls_or_alias != nullptr ? cls_or_alias : "");
    const std::string qual = str_rtrimmed(qualifier != nullptr ? qualifier : "");
    std::string cls;
    bool by_alias = false;
    if (!name.empty()) {
        char found[33] = "";
        short is_alias = 0, one = 0;
        // Nothing has been set on the query yet at this point, so the caller can go on with it
        // untied.
        if (FRM_CheckClassAlias(name.c_str(), found, active, &is_alias, &one) != RC_OK)
            return RC_NOT_FOUND;
        cls = str_rtrimmed(found);
        by_alias = is_alias == 1;
    } else {
        // Without a name the object's base class decides. If that is blank too, cls stays empty
        // and the filter below takes every field that has a class.
        cls = str_rtrimmed(active->base_class);
    }
    // The fields of that class (or alias) in the active object.
    std::vector<const FrmField *> fields;
    for (short i = 0; i < active->field_count; ++i) {
        const FrmField &f = active->fields[i];
        if (f.cls[0] == '\0')
            continue;
        // An alias narrows the choice further than a class: with two aliases of one class in the
        // object, just the fields of the named alias are taken.
        if (by_alias ? name == str_rtrimmed(f.alias) : (cls.empty() || cls == str_rtrimmed(f.cls)))
            fields.push_back(&f);
    }
    auto field_of = [&](const char *attr) -> const FrmField * {
        for (const FrmField *f : fields)
            if (str_rtrimmed(f->name) == attr)
                return f;
        return nullptr;
    };
    // The fields that tie: the object id, else the class's keys, else all.
    std::vector<const FrmField *> chosen;
    // Both id fields must be present, since one of them alone does not bring this branch into
    // play; otherwise the choice falls through to the class's keys.
    if (!aliases && field_of("ZZ_ID") != nullptr && field_of("DB_ZZ_ID") != nullptr) {
        chosen = {field_of("ZZ_ID"), field_of("DB_ZZ_ID")};
    } else if (!cls.empty()) {
        MDscOwner ident;
        // Names alone are requested here; the values come later from the active object's rows
        // through the &PFO references.
        bool all = MDscCreateIdentObj(&ident.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, cls.c_str(), 0) == RC_OK;
        for (const MDscEl *k = all ? ident.d : nullptr; k != nullptr && k->name != nullptr; ++k) {
            const FrmField *f = field_of(k->name);
            all = all && f != nullptr;
            if (f != nullptr)
                chosen.push_back(f);
        }
        // A partial key could match several objects, so one missing key attribute discards the
        // keys found so far and ties by all fields of the class instead.
        if (!all)
            chosen = fields;
    } else if (!qual.empty()) {
        return mess_report("E-0101-COMM-CLASS_NOT_SPECIFIED", kArea);
    } else {
        chosen = fields;
    }
    const char *old_from = nullptr;
    const char *old_cond = nullptr;
    if (QUER_GetAdditionalCond(qctx, &old_from, &old_cond) != RC_OK)
        return RC_FAILED;
    std::string cond;
    for (const FrmField *f : chosen) {
        std::string column_owner = qual;
        // A qualifier given by the caller wins; otherwise the field's own alias is used, and its
        // class where it has no alias.
        if (column_owner.empty())
            column_owner = f->alias[0] != '\0' ? str_rtrimmed(f->alias) : str_rtrimmed(f->cls);
        // The text is added to an existing condition, so even the first comparison starts with AND
        // when the query already has one.
        if (!cond.empty() || (old_cond != nullptr && !str_rtrimmed(old_cond).empty()))
            cond += " AND ";
        // For alias P, field ZZ_ID and field id F1 this gives P.ZZ_ID = &PFO.F1.
        cond += column_owner + "." + str_rtrimmed(f->name) + " = &PFO." + str_rtrimmed(f->id);
    }
    std::string from;
    // With parent and son aliases no class is added to the FROM list. Otherwise class ITEM with
    // qualifier X adds ITEM X, led by a comma when the query already has additional FROM text.
    if (!aliases && !cls.empty()) {
        if (old_from != nullptr && !str_rtrimmed(old_from).empty())
            from = ", ";
        from += qual.empty() ? cls : cls + " " + qual;
    }
    return QUER_SetAdditionalCond(qctx, from.empty() ? nullptr : from.c_str(), cond.empty() ? nullptr : cond.c_str());
}

// Merges by value, not by position, for lists, and element by element for panels. The result is
// emptied after its contents have been taken over, so a failure on the way leaves the source rows
// in place.
Rc S_Tool_MoveObject(FrmFrame *tool, FrmFrame *query, FrmObject *result, short aliases)
{
    TraceScope trace("S_Tool_MoveObject");
    if (tool == nullptr || query == nullptr || result == nullptr || result->internal == nullptr)
        return RC_FAILED;
    FrmLookupQuiet quiet;
    FrmObject *target = FRM_GetObjByID(str_rtrimmed(result->id).c_str(), tool);
    // A tool frame without a matching object of the same kind is no error: nothing is moved and
    // the result keeps its contents.
    if (target == nullptr || target->internal == nullptr || target->internal->kind != result->internal->kind)
        return RC_OK;
    if (result->internal->kind == OBJ_ENTITY) {
        MDscEl *from = static_cast<Entity *>(result->internal)->descr;
        MDscEl *to = static_cast<Entity *>(target->internal)->descr;
        // Counting starts at 1 because element 0 is the row mark. Elements pair up by position
        // until the shorter descriptor ends, and a null source value leaves the target's value as
        // it was.
        for (short i = 1; from != nullptr && to != nullptr && from[i].name != nullptr && to[i].name != nullptr; ++i)
            if (from[i].value != nullptr && MDscSetValueTypeN(to, i, from[i].type, 0, from[i].value) != RC_OK)
                return RC_FAILED;
        return FRM_Pnl_ClearAll(result, 0) == RC_OK ? RC_OK : RC_FAILED;
    }
    Array *src = static_cast<Array *>(result->internal);
    Array *trg = static_cast<Array *>(target->internal);
    const short svc = frm_service_count(target);
    // Starts with the keys of the rows the target already has and grows with each row added, so
    // duplicates within the source are caught as well. With A, B in the target and B, C, C in the
    // source, just one C is added.
    std::unordered_set<std::string> present;
    MDscOwner row;
    for (int32_t r = 0; r < trg->row_count; ++r) {
        row.reset();
        if (ArrayCopyFromRow(trg, r, &row.d, 0, 1) != RC_OK)
            return RC_FAILED;
        present.insert(row_key(row.d, svc));
    }
    const int32_t former = trg->row_count;
    for (int32_t r = 0; r < src->row_count; ++r) {
        row.reset();
        if (ArrayCopyFromRow(src, r, &row.d, 0, 1) != RC_OK)
            return RC_FAILED;
        if (!present.insert(row_key(row.d, svc)).second)
            continue;
        if (ArrayAddRow(trg, row.d, 1) != RC_OK)
            return RC_FAILED;
        const short none = 0;
        // The copied row brings the source list's leading service elements with it, so the first
        // two are zeroed before the target assigns ids of its own.
        if (ArraySetValueN(trg, trg->row_count - 1, 0, &none) != RC_OK ||
            ArraySetValueN(trg, trg->row_count - 1, 1, &none) != RC_OK)
            return RC_FAILED;
    }
    // Row ids are set once for the whole block of new rows, from the former row count to the last
    // row; without new rows the range would be empty and the call is skipped.
    if (trg->row_count > former && FRM_SetRowIDsForArray(target, former, trg->row_count - 1) != RC_OK)
        return RC_FAILED;
    // Set even if every source row was already in the target.
    target->pending = 1;
    if (FRM_Tbl_DeleteAll(result, 0) != RC_OK)
        return RC_FAILED;
    // A product tree loaded for the result list is the target list's now.
    if (aliases && query->cld != nullptr && tool->cld != nullptr) {
        // The entry is looked up under the result object's id; without one there is no tree to
        // hand over and the move still succeeds.
        DataObj *trees = SetGetAddressByName(query->cld, "TREES");
        const void *file = trees != nullptr && trees->kind == OBJ_ENTITY
            ? MDscFindValue(static_cast<Entity *>(trees)->descr, str_rtrimmed(result->id).c_str(), nullptr)
            : nullptr;
        if (file != nullptr && DCOM_SaveTreeFileName(static_cast<const char *>(file), tool->cld, target) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

Rc S_ExecToolQuery(MethCtx *ctx, uint16_t, short kind)
{
    TraceScope trace("S_ExecToolQuery");
    if (ctx == nullptr || ctx->frame == nullptr)
        return RC_FAILED;
    FrmFrame *tool = TOOL_LoadToolFrame(ctx, ctx->frame, ctx->target);
    if (tool == nullptr)
        return RC_FAILED;
    std::string act, src_cl, src, trg_frame, tool_frame;
    // The return code separates three cases: ACT_OBJ with a value names a table of the tool frame,
    // a blank ACT_OBJ asks for an untied query, and a missing one ties to the caller's own target
    // and rows.
    Rc rc = tool_option(ctx, "ACT_OBJ", ToolOpt::Own, act);
    if (rc == RC_FAILED)
        return RC_FAILED;
    FrmObject *active = nullptr;
    FrmFrame *query = tool;
    bool named_active = false;
    bool with_target_frame = false;
    std::string options = ctx->options != nullptr ? ctx->options : "";
    std::vector<int32_t> ids;
    MethCtx rows{};
    rows.frame = ctx->frame;
    rows.cld = ctx->cld;
    rows.options = ctx->options;
    rows.position = -1;
    if (rc == RC_OK && !str_rtrimmed(act).empty()) {
        named_active = true;
        {
            FrmLookupQuiet quiet;
            active = FRM_GetObjByID(str_uppered(str_rtrimmed(act)).substr(0, 32).c_str(), tool);
        }
        Array *a = array_of(active);
        if (a == nullptr)
            return RC_FAILED;
        if (tool_option(ctx, "SRC_CL", ToolOpt::Own, src_cl) == RC_FAILED || tool_option(ctx, "SRC", ToolOpt::Own, src) == RC_FAILED)
            return RC_FAILED;
        src_cl = str_uppered(str_rtrimmed(src_cl)).substr(0, 32);
        src = str_uppered(str_rtrimmed(src)).substr(0, 32);
        const Rc has_trg = tool_option(ctx, "TRG_FRAME", ToolOpt::Own, trg_frame);
        if (has_trg == RC_FAILED || tool_option(ctx, "TOOL_FRAME", ToolOpt::Own, tool_frame) == RC_FAILED)
            return RC_FAILED;
        with_target_frame = has_trg == RC_OK;
        if (with_target_frame && rebuild_options(ctx->options, &options) != RC_OK)
            return RC_FAILED;
        // Row counts travel in a short, so the limit is tested before the casts below.
        if (a->row_count > 32766)
            return RC_FAILED;
        if (a->row_count == 0)
            return RC_NOT_FOUND;
        // The ids are complete before their address is taken for opener and rows, because a later
        // push_back could move the vector's storage.
        for (int32_t r = 0; r < a->row_count; ++r) {
            int32_t id = 0;
            (void)FRM_GetRowID(active, r, &id);
            ids.push_back(id);
        }
        MethCtx opener{};
        opener.frame = tool;
        opener.target = active;
        // This is the rebuilt text, in which TOOL_FRAME carries the target frame's name when
        // TRG_FRAME was given.
        opener.options = options.c_str();
        opener.cld = tool->cld;
        opener.row_ids = ids.data();
        opener.row_count = static_cast<short>(ids.size());
        opener.position = 0;
        query = TOOL_LoadToolFrame(&opener, tool, active);
        if (query == nullptr)
            return RC_FAILED;
        rows.frame = tool;
        rows.target = active;
        rows.row_ids = ids.data();
        rows.row_count = static_cast<short>(ids.size());
        rows.position = 0;
    } else if (rc == RC_OK) {
        active = nullptr;
    } else {
        active = ctx->target;
        rows.target = active;
        rows.row_ids = ctx->row_ids;
        rows.row_count = ctx->row_count;
        rows.position = ctx->position;
    }
    // A query frame loaded for this run goes again unless it keeps the results.
    struct CloseQuery {
        FrmFrame *frame;
        bool keep;
        ~CloseQuery()
        {
            if (frame != nullptr && !keep) {
                frm_close_window(frame, 1);
            }
        }
    } close_query{query != tool ? query : nullptr, with_target_frame};

    std::string result_id;
    rc = tool_option(ctx, "FRM_OBJ", ToolOpt::Own, result_id);
    if (rc == RC_FAILED)
        return RC_FAILED;
    result_id = str_uppered(str_rtrimmed(result_id));
    if (rc == RC_NOT_FOUND || result_id.empty())
        return RC_NOT_FOUND;
    FrmObject *result = nullptr;
    {
        FrmLookupQuiet quiet;
        result = FRM_GetObjByID(result_id.substr(0, 32).c_str(), query);
    }
    if (result == nullptr)
        return RC_FAILED;

    // Declared after close_query and therefore undone before it: the frame gets its own links back
    // before it may be closed. Without an active object both links are null during the query.
    OpenedFrom opened(query, active, active != nullptr ? &rows : nullptr);
    QueryContext q(query, result, options.c_str());
    rc = kind == 1 ? QUER_QBL_PrepareQuery(q.ctx(), 0) : QUER_QBD_PrepareQuery(q.ctx(), 0);
    if (rc != RC_OK)
        return rc;
    short aliases = 0;
    if (kind == 1) {
        char parent[33] = "", son[33] = "";
        rc = QUER_GetPrntSonAliases(q.ctx(), parent, son);
        if (rc == RC_FAILED)
            return RC_FAILED;
        // Just a query by links can have the aliases; any answer other than success or failure
        // counts as having none.
        aliases = rc == RC_OK ? 1 : 0;
    }
    if (has_elements(active)) {
        rc = S_Tool_CreateSpecCondition(q.ctx(), active, named_active ? src_cl.c_str() : nullptr,
                                        named_active ? src.c_str() : nullptr, aliases);
        // Not found is let through on purpose of the return code: it means no tie was added, and
        // the query runs without one.
        if (rc == RC_FAILED)
            return RC_FAILED;
    }
    rc = kind == 1 ? QUER_QBL_ExecQuery(q.ctx(), 0) : QUER_QBD_ExecQuery(q.ctx(), 0);
    if (rc != RC_OK)
        return rc;
    Array *found = array_of(result);
    // Must be read before the move below, which deletes the rows of the result and would make each
    // run look empty.
    const bool empty = result->internal == nullptr || (found != nullptr && found->row_count == 0);
    if (query != tool) {
        if (!with_target_frame) {
            if (S_Tool_MoveObject(tool, query, result, aliases) != RC_OK)
                return RC_FAILED;
        } else {
            // The target frame keeps the results and hangs under the calling frame.
            if (FRM_DelTree(0, query) != RC_OK || FRM_AddTree(query, 1, ctx->frame) != RC_OK)
                return RC_FAILED;
        }
    }
    return empty ? RC_NOT_FOUND : RC_OK;
}

Rc TOOLExecQBL(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("TOOLExecQBL");
    if (ctx == nullptr)
        return RC_FAILED;
    // Only the option text counts: the client data is out of reach meanwhile.
    Set *hidden = ctx->cld;
    // The caller's pointer is put back afterwards unless the run has set client data of its own,
    // which then stays.
    ctx->cld = nullptr;
    const Rc rc = S_ExecToolQuery(ctx, group, 1);
    if (ctx->cld == nullptr)
        ctx->cld = hidden;
    return rc;
}
