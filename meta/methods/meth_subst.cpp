// meth_subst.cpp - resolving references and substituting "&" parameters.
//
// Every value is looked up in the running frames and client data; nothing
// here builds SQL or runs a command. Command lines are split into arguments
// before any value is put in (platform/proc), so values stay one argument.
#include "meta/methods/meth_subst.h"

#include "core/strutil.h"
#include "core/array.h"
#include "core/blockfile.h"
#include "core/convert.h"
#include "core/dates.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/prodinfo.h"
#include "core/result.h"
#include "core/set.h"
#include "core/settings.h"
#include "core/types.h"
#include "db/session.h"
#include "db/setup.h"
#include "meta/from_gui.h"
#include "meta/frmrec.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/dictionary.h"
#include "meta/catalogue/glossary.h"
#include "meta/catalogue/mdefaults.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_wkfl.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

const char *const kPrefixes[] = {"CLD", "FRM", "FRO", "PFR", "PFO", "STP", "DFL", "GLB", "CTX",
                                 "EVN", "DTC", "PCD", "DIC", "OPT", "IOP", "CFI", "PFI"};

std::string rtrim(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.pop_back();
    return text;
}

// An element of a descriptor by name, borrowed.
[[nodiscard]] Rc descr_element(MDscEl *descr, const std::string &name, MDscEl *out)
{
    short index = -1;
    MDscFindValue(descr, str_uppered(name).c_str(), &index);
    if (index < 0)
        return RC_NOT_FOUND;
    *out = descr[index];
    return RC_OK;
}

// An element of a row of an Array (row < 0: the current row), borrowed.
[[nodiscard]] Rc array_element(Array *array, const std::string &name, int32_t row, MDscEl *out)
{
    if (row < 0 && ArrayGetCurrent(array, &row, nullptr) != 1)
        return RC_NOT_FOUND;
    short field = -1;
    void *value = ArrayFindValue(array, row, str_uppered(name).c_str(), &field);
    MDscEl *layout = ArrayGetMDsc(array);
    if (field < 0 || !layout)
        return RC_NOT_FOUND;
    *out = layout[field];
    out->value = value;
    return RC_OK;
}

// The element of an object found by a reference: an Entity's descriptor or
// the current row of an Array.
[[nodiscard]] Rc object_element(DataObj *data, const std::string &name, MDscEl *out)
{
    if (!data)
        return RC_NOT_FOUND;
    if (data->kind == OBJ_ENTITY)
        return descr_element(static_cast<Entity *>(data)->descr, name, out);
    if (data->kind == OBJ_ARRAY)
        return array_element(static_cast<Array *>(data), name, -1, out);
    return mess_report("E-0109-COMM-INV_REFERENCE", "Methods/Frames", 1, name.c_str());
}

// A field of a frame object; with row ids, the row of the id at position.
[[nodiscard]] Rc frame_object_field(FrmObject *object, const std::string &field, const MethCtx *rows, MDscEl *out)
{
    DataObj *data = object ? object->internal : nullptr;
    if (!data)
        return RC_NOT_FOUND;
    if (data->kind == OBJ_ENTITY)
        return descr_element(static_cast<Entity *>(data)->descr, field, out);
    if (data->kind != OBJ_ARRAY)
        return RC_NOT_FOUND;
    int32_t row = -1;
    if (rows && rows->row_ids && rows->row_count > 0 && rows->position >= 0 && rows->position < rows->row_count &&
        FRM_GetRowNoByRowID(object, rows->row_ids[rows->position], &row) != RC_OK)
        row = -1;
    return array_element(static_cast<Array *>(data), field, row, out);
}

// An object in a Set by a dotted path ("A.B" descends into nested Sets).
DataObj *set_path(Set *set, const std::string &path)
{
    std::size_t start = 0;
    DataObj *found = nullptr;
    while (set) {
        const std::size_t dot = path.find('.', start);
        found = SetGetAddressByName(set, str_uppered(path.substr(start, dot - start)).c_str());
        if (dot == std::string::npos || !found)
            return found;
        set = found->kind == OBJ_SET ? reinterpret_cast<Set *>(found) : nullptr;
        start = dot + 1;
    }
    return nullptr;
}

FrmFrame *invoking_frame(FrmFrame *frame)
{
    if (!frame)
        return nullptr;
    if (frame->invocation_ctx && frame->invocation_ctx->frame)
        return frame->invocation_ctx->frame;
    return frame->parent;
}

// A text value made for the caller (malloc'ed).
[[nodiscard]] Rc owned_text(const std::string &text, MDscEl *out, short *owned)
{
    char *copy = static_cast<char *>(std::malloc(text.size() + 1));
    if (!copy)
        return mess_report("S-0200-COMM-NOMEMORY", "Methods/Frames");
    std::memcpy(copy, text.c_str(), text.size() + 1);
    out->type = KDT_STR_TYPE;
    out->length = static_cast<int16_t>(text.size() > 32000 ? 32000 : text.size());
    out->value = copy;
    *owned = 1;
    return RC_OK;
}

// OPT/IOP: the first occurrence of the name as a substring, then the first
// equals sign after it; the value runs to the next comma.
[[nodiscard]] Rc option_value(const char *options, const std::string &name, MDscEl *out, short *owned)
{
    const std::string text = options ? options : "";
    const std::size_t at = name.empty() ? std::string::npos : text.find(name);
    if (at == std::string::npos)
        return RC_NOT_FOUND;
    const std::size_t eq = text.find('=', at + name.size());
    if (eq == std::string::npos)
        return RC_NOT_FOUND;
    const std::size_t comma = text.find(',', eq + 1);
    return owned_text(rtrim(text.substr(eq + 1, comma == std::string::npos ? std::string::npos : comma - eq - 1)), out,
                      owned);
}

// The class of DFL and of STP's GET_CLASS: the frame object's base class,
// else the context's class.
std::string object_class(const MethCtx *ctx, const FrmObject *object)
{
    std::string cls = object ? rtrim(object->base_class) : "";
    if (cls.empty() && ctx && ctx->class_name)
        cls = rtrim(ctx->class_name);
    return cls;
}

// STP.name or STP.class:name.
[[nodiscard]] Rc setup_value(const MethCtx *ctx, const FrmObject *object, const std::string &rest, MDscEl *out,
                             short *owned)
{
    std::string name = rest;
    std::string cls;
    const std::size_t colon = rest.find(':');
    if (colon != std::string::npos) {
        cls = rest.substr(0, colon);
        if (cls.size() > 32)
            cls.resize(32);
        name = rest.substr(colon + 1);
        if (str_uppered(cls) == "GET_CLASS")
            cls = object_class(ctx, object);
    }
    MDscEl found{};
    const Rc rc = STUP_GetMDsc(name.c_str(), &found, cls.empty() ? nullptr : cls.c_str());
    if (rc != RC_OK)
        return rc;
    *out = found;
    out->flags &= ~(MDSC_NAME_OWNED | MDSC_NAMES_BLOCK | MDSC_VALUE_OWNED | MDSC_VALUES_BLOCK);
    *owned = 0;
    return RC_OK;
}

// The Entity "WKFL_CTXT" of a client data, or null after S-0258.
Entity *workflow_context(Set *cld)
{
    DataObj *found = cld ? SetGetAddressByName(cld, "WKFL_CTXT") : nullptr;
    if (found && found->kind == OBJ_ENTITY)
        return static_cast<Entity *>(found);
    mess_report("S-0258-COMM-INV_INTER_OBJ", "WKFL CNTXT", 2, "Array", "Entity");
    return nullptr;
}

[[nodiscard]] Rc wkfl_text(FrmObject *params, const char *thread_id, const std::string &name, short mode, MDscEl *out,
                           short *owned)
{
    MDscEl found{};
    const Rc rc = S_GetWkflCntxt(params, thread_id, name.c_str(), &found, mode);
    if (rc != RC_OK)
        return rc;
    const char *value = static_cast<const char *>(found.value);
    return owned_text(std::string(value ? value : "", value ? static_cast<std::size_t>(found.length) : 0), out, owned);
}

// CTX.name: the main frame's workflow context, then the running thread's variables.
[[nodiscard]] Rc workflow_variable(MethCtx *ctx, FrmObject *object, const std::string &name, MDscEl *out, short *owned)
{
    FrmFrame *root = FRM_GetRootFrame();
    Entity *context = workflow_context(root ? root->cld : nullptr);
    if (!context)
        return RC_FAILED;
    if (descr_element(context->descr, name, out) == RC_OK)
        return RC_OK;
    const char *thread = static_cast<const char *>(MDscFindValue(context->descr, "THREAD_ID", nullptr));
    FrmObject *params = nullptr;
    if (root) {
        FrmLookupQuiet quiet;
        params = FRM_GetObjByID("WF_CTXT_PRMT", root);
    }
    if (!params)
        params = object ? object : (ctx ? ctx->target : nullptr);
    return wkfl_text(params, thread ? rtrim(thread).c_str() : "", name, 1, out, owned);
}

// EVN.name: a global variable of the running engineering order.
[[nodiscard]] Rc order_variable(MethCtx *ctx, FrmObject *object, Set *cld, const std::string &name, MDscEl *out,
                                short *owned)
{
    if (!workflow_context(cld))
        return RC_FAILED;
    return wkfl_text(object ? object : (ctx ? ctx->target : nullptr), "EO_GLOBAL", name, 0, out, owned);
}

std::string element_text(const MDscEl &el)
{
    if (!el.value)
        return "";
    if (el.type == KDT_STR_TYPE || el.type == KDT_SQL_TYPE)
        return rtrim(static_cast<const char *>(el.value));
    char text[1025] = {};
    short status = 0;
    if (FBAS_Conv_Value(el.value, el.type, el.length, static_cast<short>(mdsc_precision(el)), text, KDT_STR_TYPE, 1024,
                        &status) != RC_OK)
        return "";
    return rtrim(text);
}

} // namespace

namespace {

// Turns a glossary name into a reference: a glossary path may name another
// glossary parameter, which is followed in turn; a name met again on the way
// is a cycle (S-0440-TRANS-METADATA_CYCLE, 3). A reference is returned as it is.
[[nodiscard]] Rc glossary_reference(const char *name, FrmFrame *gloss_frame, short gloss_mode, std::string &reference)
{
    std::string current = name ? name : "";
    std::set<std::string> seen;
    for (;;) {
        std::string rest;
        if (ECOM_Refr_CheckReference(current.c_str(), rest) != REF_GLOSSARY) {
            reference = current;
            return RC_OK;
        }
        const std::string key = str_uppered(current);
        if (!seen.insert(key).second)
            return mess_report("S-0440-TRANS-METADATA_CYCLE", "Methods/Frames", 2, "ZZ_GLOSSARY", key.c_str());
        char path[256] = {};
        const Rc rc = GLOS_GetAccess(key.c_str(), gloss_frame ? gloss_frame->FRM_ID : "*", path, gloss_mode);
        if (rc != RC_OK)
            return rc;
        current = rtrim(path);
        if (!current.empty() && current[0] == '&')
            current.erase(0, 1);
        if (current.empty())
            return RC_NOT_FOUND;
    }
}

// A reference taken apart for the look-ups below: its kind, the text after
// the prefix, and where its last point and first colon stand in that text.
struct SplitReference {
    short kind;
    std::string rest;
    std::size_t last_dot;
    std::size_t colon;
};

SplitReference split_reference(const char *reference)
{
    SplitReference out{};
    out.kind = ECOM_Refr_CheckReference(reference, out.rest);
    out.last_dot = out.rest.rfind('.');
    out.colon = out.rest.find(':');
    return out;
}

// The current object a GLB (process-wide) or CURR_OBJ (of the frame)
// reference names by the class before its colon; null when there is none.
DataObj *named_current_object(short kind, FrmFrame *frame, const std::string &rest, std::size_t colon)
{
    if (colon == std::string::npos)
        return nullptr;
    const std::string name = str_uppered(rest.substr(0, colon));
    return FRM_CurrObjGet(kind == REF_GLB ? nullptr : frame, name.c_str(), 0);
}

// The frame, object and client data a look-up works on: those given, else
// the method context's.
void context_defaults(const MethCtx *ctx, FrmFrame *&frame, FrmObject *&object, Set *&cld)
{
    if (!ctx)
        return;
    if (!frame)
        frame = ctx->frame;
    if (!object)
        object = ctx->target;
    if (!cld)
        cld = ctx->cld;
}

} // namespace

short ECOM_Refr_CheckReference(const char *source, std::string &rest)
{
    const std::string text = source ? source : "";
    const std::size_t colon = text.find(':');
    const std::size_t dot = text.find('.');
    rest = text;
    if (colon != std::string::npos && (dot == std::string::npos || colon < dot))
        return REF_CURR_OBJ;
    if (dot == std::string::npos || dot > 3)
        return REF_GLOSSARY;
    const std::string prefix = str_uppered(text.substr(0, dot));
    for (short kind = 0; kind < 17; ++kind) {
        if (prefix == kPrefixes[kind]) {
            rest = text.substr(dot + 1);
            return kind;
        }
    }
    rest = text;
    return REF_GLOSSARY;
}

Rc ECOM_Refr_FindValueByRef(const char *reference, MethCtx *ctx, FrmFrame *frame, FrmObject *object, Set *cld,
                            MDscEl *out, short *owned)
{
    std::memset(out, 0, sizeof *out);
    *owned = 0;
    context_defaults(ctx, frame, object, cld);
    const auto [kind, rest, last_dot, colon] = split_reference(reference);
    switch (kind) {
    case REF_FRM:
    case REF_PFR: {
        if (last_dot == std::string::npos)
            return mess_report("E-0109-COMM-INV_REFERENCE", "Methods/Frames", 1, reference);
        FrmFrame *where = kind == REF_FRM ? frame : invoking_frame(frame);
        if (!where)
            return RC_NOT_FOUND;
        FrmObject *found = FRM_GetObjByID(str_uppered(rest.substr(0, last_dot)).c_str(), where);
        if (!found)
            return RC_FAILED;
        return frame_object_field(found, rest.substr(last_dot + 1), nullptr, out);
    }
    case REF_FRO:
        return object ? frame_object_field(object, rest, ctx, out) : RC_NOT_FOUND;
    case REF_PFO: {
        FrmObject *invoking = frame ? frame->invoking_obj : nullptr;
        const MethCtx *rows = frame ? frame->invocation_ctx : nullptr;
        return invoking ? frame_object_field(invoking, rest, rows, out) : RC_NOT_FOUND;
    }
    case REF_CLD:
    case REF_PCD: {
        if (last_dot == std::string::npos)
            return mess_report("E-0109-COMM-INV_REFERENCE", "Methods/Frames", 1, reference);
        Set *where = cld;
        if (kind == REF_PCD)
            where = frame && frame->invocation_ctx ? frame->invocation_ctx->cld : nullptr;
        DataObj *data = where ? set_path(where, rest.substr(0, last_dot)) : nullptr;
        return data ? object_element(data, rest.substr(last_dot + 1), out) : RC_NOT_FOUND;
    }
    case REF_GLB:
    case REF_CURR_OBJ: {
        DataObj *data = named_current_object(kind, frame, rest, colon);
        return data ? object_element(data, rest.substr(colon + 1), out) : RC_NOT_FOUND;
    }
    case REF_DIC: {
        char text[256] = {};
        const Rc rc = DICT_GetAccess(rest.c_str(), text, sizeof text, 2);
        if (rc == RC_FAILED)
            return RC_FAILED;
        return owned_text(rc == RC_OK ? rtrim(text) : rest, out, owned);
    }
    case REF_OPT:
        return option_value(ctx ? ctx->options : nullptr, rest, out, owned);
    case REF_IOP: {
        const MethCtx *invoker = frame ? frame->invocation_ctx : nullptr;
        return invoker ? option_value(invoker->options, rest, out, owned) : RC_NOT_FOUND;
    }
    case REF_CFI:
        return frame ? owned_text(rtrim(frame->FRM_ID), out, owned) : RC_NOT_FOUND;
    case REF_PFI: {
        FrmFrame *invoking = invoking_frame(frame);
        FrmFrame *shown = invoking ? invoking : frame;
        return shown ? owned_text(rtrim(shown->FRM_ID), out, owned) : RC_NOT_FOUND;
    }
    case REF_STP:
        return setup_value(ctx, object, rest, out, owned);
    case REF_DFL: {
        const std::string cls = object_class(ctx, object);
        if (cls.empty())
            return RC_NOT_FOUND;
        Entity *defaults = nullptr;
        if (DFLT_GetObject(&defaults, cls.c_str()) != RC_OK || !defaults)
            return RC_NOT_FOUND;
        return object_element(defaults, rest, out);
    }
    case REF_CTX:
        return workflow_variable(ctx, object, rest, out, owned);
    case REF_EVN:
        return order_variable(ctx, object, cld, rest, out, owned);
    case REF_DTC: {
        const std::string which = str_uppered(rest);
        const int32_t date = which == "CURRENT" ? DATE_Current()
            : which == "FOREVER"                ? KDT_DATE_FOREVER
                                                : KDT_EMPTY_DATE;
        char text[32] = {};
        DATE_ToExternal(date, text);
        return owned_text(text, out, owned);
    }
    default:
        return RC_NOT_FOUND;
    }
}

Rc ECOM_Refr_FindValue(const char *name, MethCtx *ctx, FrmFrame *gloss_frame, FrmFrame *frame, FrmObject *object,
                       Set *cld, MDscEl *out, short *owned, short gloss_mode)
{
    std::memset(out, 0, sizeof *out);
    *owned = 0;
    std::string path;
    const Rc rc = glossary_reference(name, gloss_frame, gloss_mode, path);
    if (rc != RC_OK)
        return rc;
    return ECOM_Refr_FindValueByRef(path.c_str(), ctx, frame, object, cld, out, owned);
}

Rc meth_ref_text(const char *name, MethCtx *ctx, std::string &value)
{
    MDscEl el{};
    short owned = 0;
    const Rc rc = ECOM_Refr_FindValue(name, ctx, ctx ? ctx->frame : nullptr, nullptr, nullptr, nullptr, &el, &owned, 2);
    if (rc == RC_OK)
        value = element_text(el);
    if (owned)
        std::free(el.value);
    return rc;
}

namespace {

bool is_name_char(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == ':';
}

// parameter_value's answer for a parameter that ends the substitution with 5
// and no message, wherever it stands (CLS_NM of an unknown class, AREA_TYPE).
constexpr Rc kEndQuietly = rc_from_number(105);

std::string tool_text(int index)
{
    const char *text = settings_get()->tool_texts[index];
    std::string value = text ? text : "";
    if (index >= METH_TOOL_DATASETS && value.size() > 260)
        value.resize(260);
    return value;
}

std::string without_separator(std::string path)
{
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}

std::string with_separator(std::string path)
{
    if (!path.empty() && path.back() != '/' && path.back() != '\\')
        path += path.find('\\') != std::string::npos && path.find('/') == std::string::npos ? '\\' : '/';
    return path;
}

// A field of the current row of the calling frame's TOOL_DSET_LBOX, as text.
[[nodiscard]] Rc dataset_row_text(MethCtx *ctx, const char *field, std::string &value)
{
    FrmObject *list = nullptr;
    if (ctx && ctx->frame) {
        FrmLookupQuiet quiet;
        list = FRM_GetObjByID("TOOL_DSET_LBOX", ctx->frame);
    }
    if (!list || !list->internal || list->internal->kind != OBJ_ARRAY)
        return RC_NOT_FOUND;
    MDscEl el{};
    if (array_element(static_cast<Array *>(list->internal), field, -1, &el) != RC_OK)
        return RC_NOT_FOUND;
    value = element_text(el);
    return RC_OK;
}

// DSET, AREA, AREAS: the running tool's first dataset, else the current
// dataset row of the frame; always mandatory.
[[nodiscard]] Rc dataset_keyword(MethCtx *ctx, const std::string &key, const std::string &name,
                                 const std::string &whole, std::string &value)
{
    const bool file = key == "DSET";
    const std::string tool = tool_text(file ? 0 : METH_TOOL_DATASETS);
    if (!tool.empty()) {
        value = file ? tool : (key == "AREAS" ? with_separator(tool) : without_separator(tool));
        return RC_OK;
    }
    std::string rel;
    if (dataset_row_text(ctx, "IS_REL_AREA", rel) == RC_OK && rel == "1")
        return mess_report("E-4007-DSET-IN-REL-AREA", "Tool", 0);
    std::string area;
    if (dataset_row_text(ctx, "AREA_NAME", area) == RC_OK && area == "<Not Defined>") {
        std::string dataset_key;
        if (dataset_row_text(ctx, "DSET_KEY", dataset_key) == RC_OK)
            mess_report("W-1037-AREA-NOTLOCAL", "Tool", 1, dataset_key.c_str());
        else
            mess_report("W-1037-AREA-NOTLOCAL", "Tool", 0);
        return mess_report("E-0116-COMM-PAR_NOT_DEFINED", "Methods", 2, name.c_str(), whole.c_str());
    }
    if (dataset_row_text(ctx, file ? "DSET_NAME" : "AREA_NAME", value) == RC_OK) {
        if (!file)
            value = key == "AREAS" ? with_separator(value) : without_separator(value);
        return RC_OK;
    }
    return mess_report("E-0116-COMM-PAR_NOT_DEFINED", "Methods", 2, name.c_str(), whole.c_str());
}

// CLS_NM: the class title, or the catalogue's CLASS_NAME without one.
[[nodiscard]] Rc class_title(MethCtx *ctx, const char *class_name, std::string &value)
{
    std::string cls = class_name && *class_name ? class_name : (ctx && ctx->class_name ? ctx->class_name : "");
    cls = rtrim(cls);
    ClassCtlgRec *rec = nullptr;
    const Rc rc = cls.empty() ? RC_NOT_FOUND : get_class(cls.c_str(), &rec);
    if (rc == RC_FAILED)
        return RC_FAILED;
    if (rc != RC_OK || !rec)
        return kEndQuietly;
    char text[128] = {};
    value = DICT_GetAccess(rec->CLASS_NAME, text, sizeof text, 2) == RC_OK ? rtrim(text) : rtrim(rec->CLASS_NAME);
    return RC_OK;
}

// STRT_FRM: makes the global current object naming the calling frame.
[[nodiscard]] Rc start_frame(MethCtx *ctx)
{
    if (FRM_CurrObjGet(nullptr, "STRT_FRM", 0))
        return RC_OK;
    char id[32] = {};
    if (ctx && ctx->frame)
        FRM_ConvFrmToObjID(ctx->frame, id);
    MDscEl *descr = nullptr;
    if (MDscAddEl(&descr, 1, "STRT_FRM", KDT_STR_TYPE, 31, 0, id) != RC_OK)
        return RC_FAILED;
    Entity *entity = EntityCreate("STRT_FRM", &descr, 1);
    if (!entity) {
        MDscFree(descr, 1);
        return mess_report("S-0200-COMM-NOMEMORY", "Methods");
    }
    const Rc rc = FRM_CurrObjSet(nullptr, "STRT_FRM", entity);
    EntityFree(entity, 1);
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

// The value of one parameter: keywords first, then references.
[[nodiscard]] Rc parameter_value(MethCtx *ctx, const char *class_name, const std::string &name, short mode,
                                 const std::string &whole, std::string &value)
{
    const std::string key = str_uppered(name);
    if (key == "METHOD") {
        value = ctx ? rtrim(ctx->method_id) : "";
        return RC_OK;
    }
    if (key == "CLASS") {
        value = class_name && *class_name ? class_name : (ctx && ctx->class_name ? ctx->class_name : "");
        return RC_OK;
    }
    if (key == "CLS_NM")
        return class_title(ctx, class_name, value);
    if (key == "OPTION") {
        value = ctx && ctx->options ? ctx->options : "";
        return RC_OK;
    }
    if (key == "INTRF") {
        char file[262] = {};
        get_intrf_name(file);
        value = file;
        return RC_OK;
    }
    if (key == "USER" || key == "PROJ") {
        const char *text = key == "USER" ? GetCurrentUser() : GetCurrentProject();
        value = text ? meth_squeeze(text) : "";
        return RC_OK;
    }
    if (key == "DSET" || key == "AREA" || key == "AREAS")
        return dataset_keyword(ctx, key, name, whole, value);
    if (key.size() == 5 && (key.rfind("DSET", 0) == 0 || key.rfind("AREA", 0) == 0) && key[4] >= '2' && key[4] <= '5') {
        const int index = key[4] - '1';
        const bool file = key[0] == 'D';
        value = tool_text(file ? index : METH_TOOL_DATASETS + index);
        if (value.empty())
            return mess_report("E-0116-COMM-PAR_NOT_DEFINED", "Methods", 2, name.c_str(), whole.c_str());
        if (!file)
            value = with_separator(value);
        return RC_OK;
    }
    if (key == "AREA_TYPE")
        return dataset_row_text(ctx, "IS_REL_AREA", value) == RC_OK ? RC_OK : kEndQuietly;
    if (key == "VERSION") {
        const char *version = get_product_version();
        value = version ? version : "";
        return RC_OK;
    }
    if (key == "STRT_FRM") {
        value.clear();
        return start_frame(ctx);
    }
    if (key == "PSWD" || key == "CNCT") {
        // Secrets never reach a command line (and so a process list).
        if (mode == METH_SUBST_COMMAND)
            return RC_NOT_FOUND;
        if (key == "PSWD") {
            const char *text = GetCurrentPassword();
            value = text ? meth_squeeze(text) : "";
            return RC_OK;
        }
        char *connection = nullptr;
        if (get_db_connection(&connection) != RC_OK)
            return RC_NOT_FOUND;
        value = connection;
        std::free(connection);
        return RC_OK;
    }
    return meth_ref_text(name.c_str(), ctx, value);
}

// The parameter name after the "&" at text[amp]: name characters, less a
// trailing point or colon (that ends the sentence, not the name), at most 64
// long. *end is set to where the name stops in the text.
std::string name_after(const std::string &text, std::size_t amp, std::size_t *end)
{
    std::size_t stop = amp + 1;
    while (stop < text.size() && is_name_char(text[stop]))
        ++stop;
    while (stop > amp + 1 && (text[stop - 1] == '.' || text[stop - 1] == ':'))
        --stop;
    *end = stop;
    std::string name = text.substr(amp + 1, stop - amp - 1);
    if (name.size() > 64)
        name.resize(64);
    return name;
}

// The parameter names of a text in order of occurrence (a backslash quotes
// the next character).
std::vector<std::string> parameter_names(const std::string &text)
{
    std::vector<std::string> names;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (text[pos] == '\\') {
            ++pos;
            continue;
        }
        if (text[pos] != '&')
            continue;
        std::size_t end = 0;
        const std::string name = name_after(text, pos, &end);
        if (!name.empty())
            names.push_back(name);
        pos = end - 1;
    }
    return names;
}

// Fills one text: mode 0 removes the template syntax (brackets, backslashes),
// mode 1 keeps everything that is not a known parameter as written.
Rc fill(MethCtx *ctx, const char *class_name, const std::string &text, short mode, const std::string &whole,
        std::string &out)
{
    out.clear();
    int depth = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '\\' && pos + 1 < text.size()) {
            if (mode == METH_SUBST_COMMAND)
                out += c;
            out += text[++pos];
            continue;
        }
        if (c == '[' || c == ']') {
            depth += c == '[' ? 1 : -1;
            if (depth < 0)
                return mess_report("S-0217-COMM-SYNTAX_ERROR", "Methods", 1, whole.c_str());
            if (mode == METH_SUBST_COMMAND)
                out += c;
            continue;
        }
        if (c != '&' || pos + 1 >= text.size() || !is_name_char(text[pos + 1])) {
            out += c;
            continue;
        }
        std::size_t end = 0;
        const std::string name = name_after(text, pos, &end);
        std::string value;
        const Rc rc = parameter_value(ctx, class_name, name, mode, whole, value);
        if (rc == RC_FAILED)
            return RC_FAILED;
        if (rc != RC_OK) {
            if (depth > 0 || rc == kEndQuietly)
                return RC_NOT_FOUND;
            return mess_report("E-0116-COMM-PAR_NOT_DEFINED", "Methods", 2, name.c_str(), whole.c_str());
        }
        out += value;
        pos = end - 1;
    }
    return RC_OK;
}

// Splits a command template into arguments: blanks and tabs separate, "..."
// and '...' group (quotes dropped); a backslash and the character after it
// are kept for the parameter filling. False for an unclosed quote.
bool split_arguments(const std::string &text, std::vector<std::string> &args)
{
    std::string current;
    bool in_arg = false;
    char quote = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                current += c;
            continue;
        }
        if (c == ' ' || c == '\t') {
            if (in_arg)
                args.push_back(current);
            current.clear();
            in_arg = false;
            continue;
        }
        in_arg = true;
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '\\' && pos + 1 < text.size()) {
            current += c;
            current += text[++pos];
        } else {
            current += c;
        }
    }
    if (quote)
        return false;
    if (in_arg)
        args.push_back(current);
    return true;
}

} // namespace

Rc meth_substitute(MethCtx *ctx, const char *class_name, const char *text, std::string &out)
{
    const std::string source = rtrim(text ? text : "");
    const Rc rc = fill(ctx, class_name, source, METH_SUBST_TEXT, source, out);
    if (rc != RC_OK)
        out.clear(); // a failed substitution hands out no text
    return rc;
}

Rc meth_substitute_command(MethCtx *ctx, const char *text, std::vector<std::string> &args)
{
    args.clear();
    const std::string source = rtrim(text ? text : "");
    std::vector<std::string> parts;
    if (!split_arguments(source, parts))
        return mess_report("S-0201-COMM-SYNTAX_ERROR", "Methods", 1, source.c_str());
    for (const std::string &part : parts) {
        std::string filled;
        const Rc rc = fill(ctx, nullptr, part, METH_SUBST_COMMAND, source, filled);
        if (rc != RC_OK) {
            args.clear();
            return rc;
        }
        // A word made only of parameters with empty values disappears, as it
        // would from a command line; a word quoted empty ("") stays.
        if (filled.empty() && !part.empty())
            continue;
        args.push_back(std::move(filled));
    }
    return RC_OK;
}

Rc ECOM_PrmSubstitution(MethCtx *ctx, FrmFrame *frame, FrmObject *object, Set *cld, const char *class_name,
                        const char *text, char **out, short mode)
{
    *out = nullptr;
    if (!text)
        return RC_OK;
    MethCtx local{};
    if (ctx)
        local = *ctx;
    if (frame)
        local.frame = frame;
    if (object)
        local.target = object;
    if (cld)
        local.cld = cld;
    std::string result;
    if (mode == METH_SUBST_COMMAND) {
        std::vector<std::string> args;
        const Rc rc = meth_substitute_command(&local, text, args);
        if (rc != RC_OK)
            return rc;
        for (const std::string &arg : args) {
            if (!result.empty())
                result += ' ';
            const bool plain = !arg.empty() && arg.find_first_of(" \t\"'\\") == std::string::npos;
            if (plain) {
                result += arg;
                continue;
            }
            result += '"';
            for (char c : arg) {
                if (c == '"' || c == '\\')
                    result += '\\';
                result += c;
            }
            result += '"';
        }
    } else {
        const Rc rc = meth_substitute(&local, class_name, text, result);
        if (rc != RC_OK)
            return rc;
    }
    *out = static_cast<char *>(std::malloc(result.size() + 1));
    if (!*out)
        return mess_report("S-0200-COMM-NOMEMORY", "Methods");
    std::memcpy(*out, result.c_str(), result.size() + 1);
    return RC_OK;
}

Rc ECOM_Refr_FindObjByRef(const char *reference, MethCtx *ctx, FrmFrame *frame, FrmObject *object, Set *cld,
                          FrmObject **out_object, DataObj **out_data)
{
    *out_object = nullptr;
    *out_data = nullptr;
    context_defaults(ctx, frame, object, cld);
    const auto [kind, rest, last_dot, colon] = split_reference(reference);
    FrmObject *found_object = nullptr;
    DataObj *data = nullptr;
    switch (kind) {
    case REF_CLD:
    case REF_FRM:
    case REF_PFR: {
        if (last_dot == std::string::npos)
            return mess_report("E-0109-COMM-INV_REFERENCE", "Methods/Frames", 1, reference);
        const std::string path = rest.substr(0, last_dot);
        if (kind == REF_CLD) {
            data = cld ? set_path(cld, path) : nullptr;
            break;
        }
        FrmFrame *where = kind == REF_FRM ? frame : invoking_frame(frame);
        if (!where)
            return RC_NOT_FOUND;
        found_object = FRM_GetObjByID(str_uppered(path).c_str(), where);
        if (!found_object)
            return RC_FAILED;
        data = found_object->internal;
        break;
    }
    case REF_FRO:
        found_object = object;
        data = object ? object->internal : nullptr;
        break;
    case REF_PFO:
        found_object = frame ? frame->invoking_obj : nullptr;
        data = found_object ? found_object->internal : nullptr;
        break;
    case REF_DFL: {
        const std::string cls = object_class(ctx, object);
        Entity *defaults = nullptr;
        if (!cls.empty() && DFLT_GetObject(&defaults, cls.c_str()) == RC_OK)
            data = defaults;
        break;
    }
    case REF_GLB:
    case REF_CURR_OBJ:
        data = named_current_object(kind, frame, rest, colon);
        break;
    default:
        return RC_NOT_FOUND;
    }
    if (!data)
        return RC_NOT_FOUND;
    *out_object = found_object;
    *out_data = data;
    return RC_OK;
}

Rc ECOM_Refr_FindObj(const char *name, MethCtx *ctx, FrmFrame *gloss_frame, FrmFrame *frame, FrmObject *object,
                     Set *cld, FrmObject **out_object, DataObj **out_data, short gloss_mode)
{
    *out_object = nullptr;
    *out_data = nullptr;
    std::string path;
    const Rc rc = glossary_reference(name, gloss_frame, gloss_mode, path);
    if (rc != RC_OK)
        return rc;
    return ECOM_Refr_FindObjByRef(path.c_str(), ctx, frame, object, cld, out_object, out_data);
}

Rc ECOM_PrmFindObj(MethCtx *ctx, FrmFrame *frame, FrmObject *object, Set *cld, const char *text, FrmObject **out_object,
                   DataObj **out_data)
{
    *out_object = nullptr;
    *out_data = nullptr;
    if (!frame && ctx)
        frame = ctx->frame;
    for (const std::string &name : parameter_names(text ? text : "")) {
        const std::string key = str_uppered(name);
        std::string reference = name;
        if (key == "DSET")
            reference = "FRM.TOOL_DSET_LBOX.DSET_NAME";
        else if (key == "AREA" || key == "AREAS")
            reference = "FRM.TOOL_DSET_LBOX.AREA_NAME";
        else if (key == "PSWD")
            reference = "USER:PASSWD";
        FrmObject *found_object = nullptr;
        DataObj *data = nullptr;
        Rc rc = RC_NOT_FOUND;
        {
            // Probing: a parameter that points nowhere is no error here;
            // the next one is tried.
            FrmLookupQuiet quiet;
            rc = ECOM_Refr_FindObj(reference.c_str(), ctx, frame, frame, object, cld, &found_object, &data, 0);
        }
        if (rc == RC_OK) {
            *out_object = found_object;
            *out_data = data;
            return RC_OK;
        }
    }
    return RC_NOT_FOUND;
}
