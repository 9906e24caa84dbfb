// methods/common/gen_util.cpp - shared steps of the method handlers.
#include "methods/common/gen_util.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "core/array.h"
#include "core/convert.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "db/setup.h"
#include "meta/catalogue/dictionary.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "meta/methods/meth_options.h"
#include "meta/objects/linksvc.h"

// Gives the method handlers their common ground: option reads, checked access to frame objects,
// setup values, value texts and the closing and registering of frames. The frame steps look in one
// process-wide hook table on each call and fall back to a simple result when the hook is null, so
// hooks may be installed at any time before the call they are to serve. The option helpers all end
// in option() and differ in the mode they pass and in how they present an absent option. Most
// accessors accept null and answer with null, an empty text or a fallback, which lets handlers
// chain them without tests of their own.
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

void gen_close_frame(FrmFrame *frame, short reply)
{
    (void)GEN_CloseFrame(frame, reply); // the window shows what it could not do
}

Rc GEN_CloseFrame(FrmFrame *frame, short reply)
{
    if (frame == nullptr)
        return RC_OK;
    // An installed hook takes over completely: neither the closed mark nor GEN_LastClose is set on
    // this path.
    if (gen_frame_hooks().close_frame != nullptr)
        return gen_frame_hooks().close_frame(frame, reply);
    frame->closed = 1;
    GEN_LastClose().frame = frame;
    GEN_LastClose().reply = reply;
    return RC_OK;
}

Rc GEN_RegisterObject(FrmFrame *frame, int32_t kind, const char *cls, const MDscEl *object, short trans_mode)
{
    if (gen_frame_hooks().register_object != nullptr)
        return gen_frame_hooks().register_object(frame, kind, cls, object, trans_mode);
    return RC_OK;
}

void GEN_UnregisterFrame(const FrmFrame *frame)
{
    if (frame != nullptr && gen_frame_hooks().unregister_frame != nullptr)
        (void)gen_frame_hooks().unregister_frame(frame);
}

namespace gen {

std::string element_text(const MDscEl &el)
{
    return meth_element_text(el);
}

Rc opt(const MethCtx *ctx, const char *name, std::string &value)
{
    return option(ctx, name, 2, value);
}

std::string option_or_empty(const MethCtx *ctx, const char *name, short mode)
{
    std::string value;
    if (option(ctx, name, mode, value) != RC_OK)
        return {};
    return value;
}

std::string opt_or_empty(const MethCtx *ctx, const char *name)
{
    return option_or_empty(ctx, name, 2);
}

bool has_option(const MethCtx *ctx, const char *name, short mode)
{
    std::string v;
    return option(ctx, name, mode, v) == RC_OK;
}

std::string whole_options(const MethCtx *ctx)
{
    const std::string s = ctx != nullptr && ctx->options != nullptr ? ctx->options : "";
    const std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return "";
    // The length runs from the first to the last character that is no blank: for "  ab " b is 2
    // and the last one 3, which gives 2 characters.
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

short reply_code(const MethCtx *ctx)
{
    const std::string text = whole_options(ctx);
    char *end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || end == text.c_str())
        return 0;
    return static_cast<short>(v);
}

Rc opt_text(const MethCtx *ctx, const char *name, std::string &value)
{
    return option(ctx, name, 0, value);
}

bool on_unless_0(const MethCtx *ctx, const char *name)
{
    std::string v;
    // Trailing blanks are cut before the comparison, so "0  " turns the option off, while "00" or
    // an empty value leaves it on.
    return opt(ctx, name, v) != RC_OK || str_rtrimmed(v) != "0";
}

MethCtx *invoking_ctx(const MethCtx *ctx)
{
    return ctx != nullptr && ctx->frame != nullptr ? ctx->frame->invocation_ctx : nullptr;
}

FrmObject *invoking_obj(const MethCtx *ctx)
{
    return ctx != nullptr && ctx->frame != nullptr ? ctx->frame->invoking_obj : nullptr;
}

Array *array_of(FrmObject *object)
{
    // The kind is tested first because the cast is valid only for an OBJ_ARRAY; a panel's entity
    // gives null here.
    return object != nullptr && object->internal != nullptr && object->internal->kind == OBJ_ARRAY
        ? static_cast<Array *>(object->internal)
        : nullptr;
}

MDscEl *entity_values(FrmObject *object)
{
    return object != nullptr && object->internal != nullptr && object->internal->kind == OBJ_ENTITY
        ? ObjGetMDsc(object->internal)
        : nullptr;
}

std::string option_value(const MethCtx *ctx, const char *name, short mode)
{
    std::string v;
    return option(ctx, name, mode, v) == RC_OK ? str_rtrimmed(v) : std::string();
}

bool is_list(const FrmObject *object)
{
    return object != nullptr && object->kind == FRM_KIND_TABLE;
}

// Null and "" count as blank. Only spaces do so besides: a tab makes the text non-blank, although
// whole_options would cut it.
bool blank(const char *text)
{
    for (; text != nullptr && *text != '\0'; ++text)
        if (*text != ' ')
            return false;
    return true;
}

short setup_short(const char *name, const char *cls, short fallback)
{
    int16_t value = 0;
    return STUP_GetValue(name, &value, KDT_SHORT_TYPE, 2, cls) == RC_OK ? value : fallback;
}

short reference_mode(const char *cls, bool *ask)
{
    // An unset value comes back as -1 and so falls in the same branch as one out of range: both -1
    // and 5 give 0 with *ask true, while 2 is returned as it is with *ask false.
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
        return str_rtrimmed(static_cast<const char *>(v));
    // At least 42 bytes are reserved, since a short binary value can need more characters than its
    // own length. The conversion is told one byte less than the buffer has, so the last zero byte
    // stays as terminator; for a length of 4 that is 41 of 42.
    std::vector<char> buf(static_cast<std::size_t>(std::max<int>(dsc[idx].length, 40)) + 2, '\0');
    short status = 0;
    (void)FBAS_Conv_Value(v, dsc[idx].type, dsc[idx].length, 0, buf.data(), KDT_STR_TYPE,
                          static_cast<short>(buf.size() - 1), &status);
    return str_rtrimmed(buf.data());
}

int32_t current_row_id(const MethCtx *ctx)
{
    if (ctx == nullptr || ctx->row_ids == nullptr || ctx->position < 0 || ctx->position >= ctx->row_count)
        return -1;
    // position indexes the selected rows, not the rows of the list; the check above keeps it
    // within 0 to row_count - 1.
    return ctx->row_ids[ctx->position];
}

FrmField *quiet_field(const char *id, FrmObject *object)
{
    // The guard lives to the end of the function and so covers just this one look-up.
    FrmLookupQuiet quiet;
    return FRM_GetFldByID(id, object);
}

FrmObject *quiet_object(const char *id, FrmFrame *frame)
{
    FrmLookupQuiet quiet;
    return FRM_GetObjByID(id, frame);
}

void replace_array(Array *&slot, Array *fresh)
{
    // The slot holds the new pointer before the old Array is freed at the end of the scope. fresh
    // must not be the Array already in the slot, as that one is freed.
    ArrayOwner held(std::exchange(slot, fresh));
}

std::pair<std::string, std::string> attr_and_field(const std::string &item)
{
    const std::size_t eq = item.find('=');
    if (eq == std::string::npos)
        return {item, item};
    // "A=F" gives (A, F), and "A=" gives (A, A) because nothing follows the sign. Only the first
    // "=" splits, so "A=F=G" gives (A, F=G).
    return {item.substr(0, eq), eq + 1 < item.size() ? item.substr(eq + 1) : item.substr(0, eq)};
}

std::string class_title(const char *cls)
{
    const std::string name = str_rtrimmed(cls != nullptr ? cls : "");
    char *text = nullptr;
    std::string title;
    if (DICT_GetClassTitle(name.c_str(), &text, 0) == RC_OK && text != nullptr)
        title = str_rtrimmed(text);
    // The title text belongs to the caller of the dictionary and is released here, after the copy;
    // delete[] on null does nothing.
    delete[] text;
    return title.empty() ? name : title;
}

std::string close_up_equals(const std::string &text)
{
    std::string spaced;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '=') {
            // Blanks before the sign have already been copied and are taken back here; those after
            // it are skipped below. Other blanks stay, so "A = F B  = G" becomes "A=F B=G".
            while (!spaced.empty() && spaced.back() == ' ')
                spaced.pop_back();
            spaced += '=';
            while (i + 1 < text.size() && text[i + 1] == ' ')
                ++i;
        } else {
            spaced += text[i];
        }
    }
    return spaced;
}

} // namespace gen
