// meth_options.h - option texts of methods and the reader every handler uses.
//
// Option text: fields separated by commas, each NAME=VALUE, NAME(VALUE) or a
// bare NAME. Names and unquoted values are blank-squeezed; a value opened by a
// single quote runs to the next undoubled quote and is kept as written ('' is
// one quote, commas inside belong to it). After "(" the value ends at ")" and
// a comma before it is a syntax error. Names compare exactly (trailing blanks
// aside); the first occurrence of a name wins; empty fields are ignored.
#pragma once

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

#include <string>
#include <vector>

struct MDscEl;

struct MethOptField {
    std::string name;
    std::string value;
    char separator; // '=', '(' or 0 for a bare name
};

// Parsed form of one option text (owned by the reader's caller).
struct MethOptRecord {
    std::vector<MethOptField> fields;
};
// Null (nothing parsed yet), METH_OPT_NONE (missing or blank text), or a record.
using MethOptHandle = MethOptRecord *;
inline MethOptHandle const METH_OPT_NONE = reinterpret_cast<MethOptHandle>(1);

// Splits an option text. 1, or 3 on a syntax error (nothing reported).
// A blank text gives no field and 1.
[[nodiscard]] Rc meth_opt_parse(const char *text, std::vector<MethOptField> &fields);

// Looks one option up. mode 0: the text only; 1: the client data's "PARAM"
// entity only; 2: the text, then PARAM. out is cleared first; on 1 it names the
// value (valid while the handle, or the PARAM entity, lives). 1 found, 5 absent,
// 3 syntax error (S-0201-COMM-SYNTAX_ERROR, the handle stays null).
[[nodiscard]] Rc DCOM_Gen_GetParameter(const char *name, const char *text, Set *cld, short mode, MethOptHandle *handle,
                                       MDscEl *out);
void DCOM_Gen_ParamHandlFree(MethOptHandle *handle);

// The one-call form for handlers: the value of option name of the context's
// option text (mode 0) as a text. 1, 5 or 3 as above.
[[nodiscard]] Rc METH_GetOption(const MethCtx *ctx, const char *name, std::string &value);

// The text of a descriptor element of any type: a text up to its length, any
// other type converted ("" when it does not convert).
std::string meth_element_text(const MDscEl &el);

namespace gen {

// The one option reader of every handler: option name of the context as text,
// as it is stored (nothing trimmed; a PARAM value of another type converted).
// mode 0: the option text only; 1: the client data's PARAM entity only; 2: the
// option text, then PARAM. 1 found, 5 absent (also without a context), 3
// syntax error (reported by the lookup). value is cleared first.
Rc option(const MethCtx *ctx, const char *name, short mode, std::string &value);
// The option without trailing blanks; fallback when absent or blank.
std::string option_or(const MethCtx *ctx, const char *name, const char *fallback, short mode = 2);

} // namespace gen

// Checks the handler's mode: both flags zero or both non-zero gives 1; else
// E-0231-COMM-SHOULD_BE_GROUP / E-0232-COMM-SHOULD_BE_NO_GROUP and 3.
[[nodiscard]] Rc DCOM_CheckGroupSign(const MethCtx *ctx, uint16_t call_flag, uint16_t expected_flag);

// Blank squeezing of names and values: runs of blanks, tabs and line ends
// become one blank; blanks at both ends and before , . / : ; are dropped.
std::string meth_squeeze(const std::string &text);
