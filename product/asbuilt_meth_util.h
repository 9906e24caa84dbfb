// product/asbuilt_meth_util.h - what the as-built method handlers share: an
// option read as text and the class a frame object shows.
#pragma once

#include "core/result.h"

#include <string>

struct FrmObject;
struct MethCtx;

// The option name of the option text, then of PARAM, its trailing blanks
// cut: 1 found, 5 absent, 3 a syntax error (reported by the reader).
Rc built_option(const MethCtx *ctx, const char *name, std::string &value);
// Reports the method's missing or blank option (E-0129-COMM-WRONG_METH_OPTION,
// area "AS Built"): 3.
[[nodiscard]] Rc built_missing(const char *method, const char *name);
// An option the method must have: 1 with its value, else built_missing's 3.
[[nodiscard]] Rc built_required(const MethCtx *ctx, const char *method, const char *name, std::string &value);
// The class of the frame object: its base class, else its first bound
// field's, else the method's class (blanks cut).
std::string built_object_class(const FrmObject *object, const MethCtx *ctx);
// The class of base for the tree type's suffix (upper case): 1, or 3 when
// the name would be too long (reported).
[[nodiscard]] Rc built_class(const std::string &base, const std::string &suffix, std::string &cls);
