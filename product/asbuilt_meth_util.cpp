// product/asbuilt_meth_util.cpp - what the as-built method handlers share.
#include "product/asbuilt_meth_util.h"

#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "gui/frame.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_options.h"
#include "meta/objects/classadm.h"

// Reads options, reports missing ones and settles class names for the as-built handlers.
// built_required reads through built_option and turns a missing, blank or malformed option into
// built_missing's report, so a handler can return its code as it stands.
Rc built_option(const MethCtx *ctx, const char *name, std::string &value)
{
    const Rc rc = gen::option(ctx, name, 2, value);
    str_rtrim(value);
    return rc;
}

Rc built_missing(const char *method, const char *name)
{
    return mess_report("E-0129-COMM-WRONG_METH_OPTION", "AS Built", 2, method, name);
}

Rc built_required(const MethCtx *ctx, const char *method, const char *name, std::string &value)
{
    return built_option(ctx, name, value) == RC_OK && !value.empty() ? RC_OK : built_missing(method, name);
}

std::string built_object_class(const FrmObject *object, const MethCtx *ctx)
{
    if (object != nullptr && object->base_class[0] != '\0')
        return str_rtrimmed(object->base_class);
    // The loop condition also covers a null object, which falls through to the method's class, or
    // to an empty text when that is null too.
    for (short i = 0; object != nullptr && i < object->field_count; ++i)
        if (object->fields[i].cls[0] != '\0')
            return str_rtrimmed(object->fields[i].cls);
    return ctx->class_name != nullptr ? ctx->class_name : "";
}

Rc built_class(const std::string &base, const std::string &suffix, std::string &cls)
{
    // cls is written only on success, so on a failure the caller's text keeps what it held.
    char name[33] = "";
    if (CLASS_GetNewClass(base.c_str(), suffix.c_str(), name) != RC_OK)
        return RC_FAILED;
    cls = str_rtrimmed(name);
    return RC_OK;
}
