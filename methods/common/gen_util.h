// methods/common/gen_util.h - what every method handler shares: option reads
// (as text, from the option text, PARAM or both), reply codes, the invoking
// context and frame object, setup values, and the frame steps that the frame
// runtime will serve. Texts are cut of trailing blanks with str_rtrimmed and
// upper-cased with str_uppered (core/strutil.h).
//
// Frame close and the open-object registry belong to the frame runtime; until
// a program installs them (gen_frame_hooks()), a close marks the frame closed
// and remembers its reply (GEN_LastClose), and a registration always admits
// the frame (1). Process-wide, one thread.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "core/result.h"
#include "core/trace.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_options.h"

struct Array;
struct MDscEl;

struct GenFrameHooks {
    Rc (*close_frame)(FrmFrame *frame, short reply) = nullptr;
    Rc (*register_object)(FrmFrame *frame, int32_t kind, const char *cls, const MDscEl *object,
                          short trans_mode) = nullptr;
    Rc (*unregister_frame)(const FrmFrame *frame) = nullptr;
};
GenFrameHooks &gen_frame_hooks();

// Closes the frame with the reply (the hook, else the frame is marked closed).
Rc GEN_CloseFrame(FrmFrame *frame, short reply);
// The same where the frame is done with whatever the closing gives (a frame
// that cannot close is the window's to show).
void gen_close_frame(FrmFrame *frame, short reply);
// The last close without a frame runtime: its frame and reply (tests, dumps).
struct GenLastClose {
    FrmFrame *frame = nullptr;
    short reply = -1;
};
GenLastClose &GEN_LastClose();
// Registers the object a frame shows: 1 registered, 2 another frame shows it.
[[nodiscard]] Rc GEN_RegisterObject(FrmFrame *frame, int32_t kind, const char *cls, const MDscEl *object,
                                    short trans_mode);
// Takes a frame that goes without the frame runtime out of the registry.
void GEN_UnregisterFrame(const FrmFrame *frame);

namespace gen {

// Runs the handler that serves several entry points under the name of the one
// called: each entry point is its name and the arguments that set it apart.
template <typename... Args>
Rc traced(TraceName name, Rc (*handler)(MethCtx *, Args...), MethCtx *ctx, std::type_identity_t<Args>... args)
{
    TraceScope trace(name);
    return handler(ctx, args...);
}

// option() and option_or(), the one option reader, live beside the option
// lookup (meta/methods/meth_options.h); what follows are its usual modes.
// Option of the option text, then the client data's PARAM (mode 2).
Rc opt(const MethCtx *ctx, const char *name, std::string &value);
// The same texts where absence, or a syntax error (reported), reads as empty.
std::string option_or_empty(const MethCtx *ctx, const char *name, short mode);
std::string opt_or_empty(const MethCtx *ctx, const char *name);
// Option of the option text only, its text as written.
[[nodiscard]] Rc opt_text(const MethCtx *ctx, const char *name, std::string &value);
// 1 when the option is present (any value) in the given mode.
bool has_option(const MethCtx *ctx, const char *name, short mode);
// On when absent or anything but "0" (option text, then PARAM).
bool on_unless_0(const MethCtx *ctx, const char *name);
// The whole option text, blanks and tabs cut at both ends.
std::string whole_options(const MethCtx *ctx);
// The reply code of an option text: a decimal number, anything else 0.
[[nodiscard]] short reply_code(const MethCtx *ctx);
// The text of a descriptor element of any type ("" for none).
std::string element_text(const MDscEl &el);
// The context that opened the calling frame, or null.
MethCtx *invoking_ctx(const MethCtx *ctx);
// The frame object the calling frame was opened from, or null.
FrmObject *invoking_obj(const MethCtx *ctx);
// The rows of a list frame object, or null for any other.
Array *array_of(FrmObject *object);
// The values of a panel frame object (its entity), or null for any other.
MDscEl *entity_values(FrmObject *object);
// The option's text without trailing blanks; empty when absent (mode as option()).
std::string option_value(const MethCtx *ctx, const char *name, short mode = 0);
bool is_list(const FrmObject *object);
bool blank(const char *text);
// A short setup value of the class, or fallback when unset.
[[nodiscard]] short setup_short(const char *name, const char *cls, short fallback);
// Reference mode from DELETE_SIGN: 0..2 as set; otherwise 0 with *ask true.
[[nodiscard]] short reference_mode(const char *cls, bool *ask);
// The element's value as text (trailing blanks cut).
std::string text_value(const MDscEl *dsc, const char *name);
// An option text with the blanks around each "=" taken out, so that
// "A = F" reads as "A=F".
std::string close_up_equals(const std::string &text);
// The row id at the context's position among its selected rows, or -1.
int32_t current_row_id(const MethCtx *ctx);
// The class as people name it in messages: its title, else its name.
std::string class_title(const char *cls);
// A field of the object, or an object of the frame, by id without the
// lookup's own message (the caller reports what it must); null for none.
FrmField *quiet_field(const char *id, FrmObject *object);
FrmObject *quiet_object(const char *id, FrmFrame *frame);
// Puts fresh (may be null) in the slot of a record that owns its Array,
// freeing the one it held.
void replace_array(Array *&slot, Array *fresh);
// An "ATTR" or "ATTR=FIELD" item as (attribute, field): the field is the
// attribute's own name when none follows the "=".
std::pair<std::string, std::string> attr_and_field(const std::string &item);

} // namespace gen
