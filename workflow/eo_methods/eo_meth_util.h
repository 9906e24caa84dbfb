// workflow/eo_methods/eo_meth_util.h - what the EO script methods share: option lookups
// (option text, PARAM, the opening contexts up the frame chain), the context
// a method works in (PRN_TAKE), the parent list, the route map's identity,
// the close that CLOSE=0 holds back and the end of a method's transaction.
//
// Results: RC_OK, RC_NOT_FOUND (absent), RC_FAILED (reported where said).
#pragma once

#include <cstdint>
#include <string>

#include "core/mdsc_owner.h"
#include "core/result.h"

struct FrmFrame;
struct FrmObject;
struct MDscEl;
struct MethCtx;

// The opening context of the calling frame when the option text holds
// PRN_TAKE (any value), else ctx itself.
[[nodiscard]] MethCtx *CWRKF_Check_Parent_Take(MethCtx *ctx);
// Merges the options of the calling frame's opening context into the PARAM
// entity of the method's client data.
[[nodiscard]] Rc S_ParentOpt(MethCtx *ctx);

namespace eo_meth {

// The option (text, then PARAM), trailing blanks cut. RC_OK found,
// RC_NOT_FOUND absent.
Rc opt(const MethCtx *ctx, const char *name, std::string &value);
// The same text, empty when absent.
std::string opt_value(const MethCtx *ctx, const char *name);
// The option of the option text alone.
[[nodiscard]] Rc opt_text(const MethCtx *ctx, const char *name, std::string &value);
// The same text, empty when absent.
std::string opt_text_value(const MethCtx *ctx, const char *name);
// The option, else the same lookup in the opening context of the calling
// frame, and so on up the chain of frames.
[[nodiscard]] Rc chain(const MethCtx *ctx, const char *name, std::string &value);
// Option text first, then the option lookup in the chosen context.
[[nodiscard]] Rc two_step(const MethCtx *ctx, const MethCtx *chosen, const char *name, std::string &value);
// The same as a value where absent and empty are alike ("").
std::string two_step_value(const MethCtx *ctx, const MethCtx *chosen, const char *name);
// The context that opened the calling frame, or null.
MethCtx *opener(const MethCtx *ctx);
// The list the calling frame was opened from (the opener's target), or null.
FrmObject *parent_list(const MethCtx *ctx);
// The first object of the calling frame whose id begins with prefix, or null.
FrmObject *frame_panel(const MethCtx *ctx, const char *prefix);
// E-0129-COMM-WRONG_METH_OPTION naming the method and the option; RC_FAILED.
[[nodiscard]] Rc missing(const MethCtx *ctx, const char *option, const char *area = nullptr);
// Commits on RC_OK (RC_FAILED when the commit fails), else rolls back and
// passes rc on.
[[nodiscard]] Rc end_trans(Rc rc);
// Closes the calling frame unless the option CLOSE is "0".
void close_unless_0(MethCtx *ctx);
// Merges an option text (NAME=VALUE, ...) into PARAM of the method's client data.
[[nodiscard]] Rc merge_param(MethCtx *ctx, const std::string &text);
// ROUTE_ID and EO_ID of the map frame's FLOWCHART_ID ("" for a template's
// EO). RC_FAILED silently when the frame has none.
[[nodiscard]] Rc flowchart(FrmFrame *frame, std::string &route, std::string &eo);
// The FIELDS descriptor of the method's options (BuildParamaterListMdsc in
// value mode, typed by cls when given). A missing FIELDS option, or a word of
// it without its option, is reported (E-0129-COMM-WRONG_METH_OPTION naming
// it) and gives RC_FAILED; nothing else is reported here.
[[nodiscard]] Rc fields(MethCtx *ctx, const char *cls, MDscOwner &out);
// The selected step of the map frame's widget; "" with RC_FAILED after
// W-0505 when nothing is selected; *line set when a line is selected.
[[nodiscard]] Rc selected_step(FrmFrame *frame, std::string &step, bool *line = nullptr);
// The row id at the context's current position among its selected rows, or -1.
int32_t current_row_id(const MethCtx *ctx);
// The row number of a row id in the list, or -1.
int32_t row_of(FrmObject *list, int32_t row_id);
// The values of d under cls written into the list's row (or the panel, row
// -1); without a window the row is written in place and shown at the next
// refresh.
[[nodiscard]] Rc show_row(FrmObject *obj, MDscEl *d, const char *cls, int32_t row);
// Fields of the setup value of class "*", or fallback.
[[nodiscard]] short setup_short(const char *name, short fallback);
// The element as text, trailing blanks cut ("" when absent or empty).
std::string text(const MDscEl *d, const char *name);
// RC_OK when a row of the class (subclasses too) matches the condition,
// RC_NOT_FOUND when none does; the look-up's failure otherwise.
[[nodiscard]] Rc any_row(const char *cls, const MDscEl *condition);
// "" for a route template's EO.
inline const char *eo_arg(const std::string &eo)
{
    return eo.empty() ? nullptr : eo.c_str();
}

} // namespace eo_meth
