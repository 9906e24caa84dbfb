// methods/common/gen_util.cpp - shared steps of the generic object methods.
#include "methods/common/gen_util.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "core/convert.h"
#include "core/mdsc.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/setup.h"
#include "gui/frame.h"
#include "meta/methods/meth_options.h"
#include "meta/objects/linksvc.h"

GenFrameHooks &gen_frame_hooks()
{
    static GenFrameHooks hooks;
    return hooks;
}

GenLastClose &GEN_LastClose()
{
    static GenLastClose last;
    return last;
}

short GEN_CloseFrame(FrmFrame *frame, short reply)
{
    if (frame == nullptr)
        return 1;
    if (gen_frame_hooks().close_frame != nullptr)
        return gen_frame_hooks().close_frame(frame, reply);
    frame->closed = 1;
    GEN_LastClose().frame = frame;
    GEN_LastClose().reply = reply;
    return 1;
}

short GEN_RegisterObject(FrmFrame *frame, int32_t kind, const char *cls, const MDscEl *object, short trans_mode)
{
    if (gen_frame_hooks().register_object != nullptr)
        return gen_frame_hooks().register_object(frame, kind, cls, object, trans_mode);
    return 1;
}

void GEN_UnregisterFrame(const FrmFrame *frame)
{
    if (frame != nullptr && gen_frame_hooks().unregister_frame != nullptr)
        gen_frame_hooks().unregister_frame(frame);
}

namespace gen {

short opt(const MethCtx *ctx, const char *name, std::string &value)
{
    return objsvc_ctx_option(ctx, name, value);
}

short opt_text(const MethCtx *ctx, const char *name, std::string &value)
{
    value.clear();
    if (ctx == nullptr)
        return 5;
    return METH_GetOption(ctx, name, value);
}

bool on_unless_0(const MethCtx *ctx, const char *name)
{
    std::string v;
    return opt(ctx, name, v) != 1 || str_rtrimmed(v) != "0";
}

MethCtx *invoking_ctx(const MethCtx *ctx)
{
    return ctx != nullptr && ctx->frame != nullptr ? ctx->frame->invocation_ctx : nullptr;
}

FrmObject *invoking_obj(const MethCtx *ctx)
{
    return ctx != nullptr && ctx->frame != nullptr ? ctx->frame->invoking_obj : nullptr;
}

bool is_list(const FrmObject *object)
{
    return object != nullptr && object->kind == 1;
}

bool blank(const char *text)
{
    for (; text != nullptr && *text != '\0'; ++text)
        if (*text != ' ')
            return false;
    return true;
}

std::string rtrim(const char *text)
{
    return str_rtrimmed(text != nullptr ? text : "");
}

std::string upper(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

short setup_short(const char *name, const char *cls, short fallback)
{
    int16_t value = 0;
    return STUP_GetValue(name, &value, KDT_SHORT_TYPE, 2, cls) == 1 ? value : fallback;
}

short reference_mode(const char *cls, bool *ask)
{
    const short sign = setup_short("DELETE_SIGN", cls, -1);
    *ask = sign < 0 || sign > 2;
    return *ask ? 0 : sign;
}

std::string text_value(const MDscEl *dsc, const char *name)
{
    short idx = -1;
    const void *v = MDscFindValue(dsc, name, &idx);
    if (idx < 0 || v == nullptr)
        return "";
    if (dsc[idx].type == KDT_STR_TYPE)
        return rtrim(static_cast<const char *>(v));
    std::vector<char> buf(static_cast<std::size_t>(std::max<int>(dsc[idx].length, 40)) + 2, '\0');
    short status = 0;
    FBAS_Conv_Value(v, dsc[idx].type, dsc[idx].length, 0, buf.data(), KDT_STR_TYPE, static_cast<short>(buf.size() - 1),
                    &status);
    return rtrim(buf.data());
}

int32_t current_row_id(const MethCtx *ctx)
{
    if (ctx == nullptr || ctx->row_ids == nullptr || ctx->position < 0 || ctx->position >= ctx->row_count)
        return -1;
    return ctx->row_ids[ctx->position];
}

} // namespace gen
