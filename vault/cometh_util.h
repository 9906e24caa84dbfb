// vault/cometh_util.h - what the check-out, check-in, undo and copy-links
// script methods share: option texts, lists of names in one option, the
// workflow step a method runs in, the data objects of frame objects, and the
// identifier of a row compared by value.
//
// Results: 1, 3 (reported where said), 5 (absent).
#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>
#include <vector>

struct Array;
struct Entity;
struct FrmObject;
struct MDscEl;
struct MethCtx;

namespace cometh {

// At most this many names in one list option.
inline constexpr std::size_t kMaxNames = 10;
// Names are held in texts of 33 characters.
inline constexpr std::size_t kNameSize = 32;

// Option name of the context (mode 0 text, 1 PARAM, 2 both) as text with
// trailing blanks cut. 1 found, 5 absent, 3 syntax error (reported).
Rc opt(const MethCtx *ctx, const char *name, short mode, std::string &value);

// Whether the session may ask its user: interactive, not the workflow user,
// and not an unattended process.
bool may_ask();

// Whether the option is present (text, then PARAM), whatever its value.
bool has_opt(const MethCtx *ctx, const char *name);

// Splits a list at blanks, a quoted part (single or double quotes) staying
// one name. 1 when it holds 1 to kMaxNames names of at most kNameSize
// characters; 3 otherwise (nothing reported).
[[nodiscard]] Rc split_names(const std::string &text, std::vector<std::string> &out);

// The workflow step of the client data (entity WKFL_CTXT), trailing blanks
// cut; all empty when the method does not run as a workflow step.
struct WorkflowStep {
    std::string eo, route, step;
};
WorkflowStep workflow_step(const MethCtx *ctx);

// Closes the calling frame as FrameClose with the reply 1 does.
Rc close_calling_frame(MethCtx *ctx, uint16_t group);
// The same once the method's own result is settled: a frame that does not
// close stays open and the result stands.
void close_calling_frame_after(MethCtx *ctx, uint16_t group);

Entity *entity_of(FrmObject *o);

// The values of the identifier-0 attributes of cls in row, as texts.
std::vector<std::string> ident_texts(const char *cls, const MDscEl *row);

} // namespace cometh
