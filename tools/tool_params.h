// tools/tool_params.h - the parameters of the object maintenance tools: a
// descriptor of named values whose values may be aliases ("&NAME") of an
// interface descriptor shared by the tools of one run, keys generated from
// the class's masks, and active revisions added where a key names an object.
//
// Results: 1, 3 (reported). Messages in the area "Tool" unless said.
#pragma once

#include "core/result.h"

struct MDscEl;

// Each parameter whose value begins with "&" takes the value of the
// interface element of that name; an alias the interface lacks gets, with
// may_create, a new key for that parameter from the class's masks (added to
// the interface under the alias), else S-0235-COMM-INV_ALIAS.
[[nodiscard]] Rc DCOM_Tools_ReplIntrfAliasByGenID(MDscEl **params, MDscEl **intrf, const char *cls, short may_create);
// The empty parameters that are mask-generated keys of the class get new
// keys; S-0254-COMM-NOMASK_AVAIL when the class has no key generation.
[[nodiscard]] Rc DCOM_FillMDscByMaskID(MDscEl **params, const char *cls);
// Without REVISION in the parameters: the active revision (today, any status)
// of the object whose main key is in them is added. E-1032-ATTR-EMPTY when
// the key is missing, E-2008-NO-ACT-REVISION when there is none.
[[nodiscard]] Rc DCOM_Tools_AddActRevToMDsc(MDscEl **params, const char *cls);
// When rev_el is absent or empty: the active revision of the object of cls
// whose key is the value of key_el (area "DCOM_Tools_AddActRevsToMDsc").
[[nodiscard]] Rc DCOM_Tools_AddActRevsToMDsc(MDscEl **params, const char *cls, const char *key_el, const char *rev_el);
