// product/effe_ctx.h - what the effectivity and serial-effectivity methods
// share: the context levels an option is looked up at, the UP switch, frame
// objects named by options, PARAM elements set and removed, panel values as
// texts.
//
// Context levels: the own context, the invoking context (the one the calling
// frame was opened with; the own when the frame keeps none) and the second
// invoking context (the one the invoking context's frame was opened with; the
// invoking one when that frame keeps none). Every look-up reads the option
// text, then the PARAM entity of the client data passed with it.
//
// Invariant: a typed value never reaches a condition text; conditions bind
// their values (effe_cond.h).
#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>

struct MethCtx;
struct FrmObject;
struct MDscEl;
struct Set;

namespace effe {

MethCtx *invoking(const MethCtx *ctx);
// The three levels of ctx; level[1] and level[2] fall back as described above.
void levels(const MethCtx *ctx, const MethCtx *level[3]);

// An option of text (option text), then of cld (its PARAM) as a text. 1, 5, 3.
Rc opt_in(const char *text, Set *cld, const char *name, std::string &value);
// The own options and PARAM.
Rc opt(const MethCtx *ctx, const char *name, std::string &value);
// The same texts where absence, or a syntax error (reported), reads as empty.
std::string opt_in_value(const char *text, Set *cld, const char *name);
std::string opt_value(const MethCtx *ctx, const char *name);
bool has(const MethCtx *ctx, const char *name);
// The own, then the invoking context.
[[nodiscard]] Rc opt2(const MethCtx *ctx, const char *name, std::string &value);
// The three levels; *from (when given) receives the level that supplied it.
[[nodiscard]] Rc opt3(const MethCtx *ctx, const char *name, std::string &value, const MethCtx **from = nullptr);
// A date option: the option text of text, then cld's PARAM (a date element
// as it stands, a text as an internal date "YYYYMMDD" or in the process
// template). *date is KDT_EMPTY_DATE for an empty value. 1, 5, 3 (reported).
[[nodiscard]] Rc date_in(const char *text, Set *cld, const char *name, int32_t *date);

// The value of an element of the PARAM entity as a text; "" when absent.
std::string param_text(Set *cld, const char *name);
// name=value (a text element) replaces the element of PARAM in cld. 1 or 3.
[[nodiscard]] Rc set_param(Set *cld, const char *name, const std::string &value);
// Removes the element from PARAM of cld (nothing there is no error).
Rc del_param(Set *cld, const char *name);

// The UP switch: while it lives, ctx stands for a copy of the invoking
// context that carries the method's own option text.
class UpScope {
public:
    UpScope(MethCtx *&ctx, bool up);
    ~UpScope();
    UpScope(const UpScope &) = delete;
    UpScope &operator=(const UpScope &) = delete;
    bool failed() const { return failed_; }

private:
    MethCtx *copy_ = nullptr;
    bool failed_ = false;
};

bool is_panel(const FrmObject *object);
bool is_list(const FrmObject *object);
// The frame object of the id in ctx's calling frame (the look-up message
// switched off when quiet), else, with an empty id, the target.
FrmObject *object_of(const MethCtx *ctx, const std::string &id, bool quiet);

// The value of a panel element as a text, trailing blanks cut; *found false
// when the panel has no such element.
std::string panel_text(FrmObject *panel, const char *name, bool *found = nullptr);
// Sets a text element of a panel (converted to the element's type).
Rc panel_set_text(FrmObject *panel, const char *name, const std::string &text);
// The value of a table row's element as a text, trailing blanks cut.
std::string row_text(FrmObject *list, int32_t row, const char *name, bool *found = nullptr);

std::string rtrim(const std::string &text);
// The first blank-separated word of text.
std::string first_word(const std::string &text);

} // namespace effe
