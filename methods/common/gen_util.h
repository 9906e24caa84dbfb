// methods/common/gen_util.h - what the generic object methods share: option reads,
// the invoking context and frame object, class fields of a frame object,
// setup values, and the frame steps that the frame runtime will serve.
//
// Frame close and the open-object registry belong to the frame runtime; until
// a program installs them (gen_frame_hooks()), a close marks the frame closed
// and remembers its reply (GEN_LastClose), and a registration always admits
// the frame (1). Process-wide, one thread.
#pragma once

#include <cstdint>
#include <string>

#include "meta/methods/meth_ctx.h"

struct MDscEl;

struct GenFrameHooks {
    short (*close_frame)(FrmFrame *frame, short reply) = nullptr;
    short (*register_object)(FrmFrame *frame, int32_t kind, const char *cls, const MDscEl *object,
                             short trans_mode) = nullptr;
    short (*unregister_frame)(const FrmFrame *frame) = nullptr;
};
GenFrameHooks &gen_frame_hooks();

// Closes the frame with the reply (the hook, else the frame is marked closed).
short GEN_CloseFrame(FrmFrame *frame, short reply);
// The last close without a frame runtime: its frame and reply (tests, dumps).
struct GenLastClose {
    FrmFrame *frame = nullptr;
    short reply = -1;
};
GenLastClose &GEN_LastClose();
// Registers the object a frame shows: 1 registered, 2 another frame shows it.
short GEN_RegisterObject(FrmFrame *frame, int32_t kind, const char *cls, const MDscEl *object, short trans_mode);
// Takes a frame that goes without the frame runtime out of the registry.
void GEN_UnregisterFrame(const FrmFrame *frame);

namespace gen {

// Option of the option text, then the client data's PARAM (1, 5, 3).
short opt(const MethCtx *ctx, const char *name, std::string &value);
// Option of the option text only.
short opt_text(const MethCtx *ctx, const char *name, std::string &value);
// On when absent or anything but "0" (option text, then PARAM).
bool on_unless_0(const MethCtx *ctx, const char *name);
// The context that opened the calling frame, or null.
MethCtx *invoking_ctx(const MethCtx *ctx);
// The frame object the calling frame was opened from, or null.
FrmObject *invoking_obj(const MethCtx *ctx);
bool is_list(const FrmObject *object);
bool blank(const char *text);
std::string rtrim(const char *text);
std::string upper(std::string text);
// A short setup value of the class, or fallback when unset.
short setup_short(const char *name, const char *cls, short fallback);
// Reference mode from DELETE_SIGN: 0..2 as set; otherwise 0 with *ask true.
short reference_mode(const char *cls, bool *ask);
// The element's value as text (trailing blanks cut).
std::string text_value(const MDscEl *dsc, const char *name);
// The row id at the context's position among its selected rows, or -1.
int32_t current_row_id(const MethCtx *ctx);

} // namespace gen
