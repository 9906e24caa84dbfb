// methods/from_tools.h - what the generic methods need from the tools folder
// above them: the parameter services of the object maintenance tools
// (tools/tool_params.h) and the frame object of a tool step
// (tools/tool_frame.h).
#pragma once

#include "core/result.h"

struct FrmObject;
struct MDscEl;
struct MethCtx;

// Parameters beginning with "&" take the interface element of that name; an
// alias the interface lacks gets, with may_create, a new key from the masks.
[[nodiscard]] Rc DCOM_Tools_ReplIntrfAliasByGenID(MDscEl **params, MDscEl **intrf, const char *cls, short may_create);
// The empty parameters that are mask-generated keys of the class get new keys.
[[nodiscard]] Rc DCOM_FillMDscByMaskID(MDscEl **params, const char *cls);
// Without REVISION in the parameters: the active revision of the object added.
[[nodiscard]] Rc DCOM_Tools_AddActRevToMDsc(MDscEl **params, const char *cls);
// When rev_el is absent or empty: the active revision of the object of cls
// whose key is the value of key_el.
[[nodiscard]] Rc DCOM_Tools_AddActRevsToMDsc(MDscEl **params, const char *cls, const char *key_el, const char *rev_el);

// The frame object FRM_OBJ of the tool frame, else the context's target (then
// *whole 1); 3 when missing.
[[nodiscard]] Rc TOOL_GetToolFro(MethCtx *ctx, FrmObject **out, short *whole);
