// api/api_descrwalk.cpp - every element of a descriptor or a result's row in
// order, for callers that cannot know its names (the Java bridge's
// attribute vectors).
#include <string>

#include "api/api_common.h"
#include "api/api_descr.h"
#include "core/mdsc.h"
#include "core/result.h"
#include "core/types.h"

VPDMAPI_EXPORT int PRL_DescrVisitAttrs(ApiDescrHandle handle, ApiAttrVisitor visit, void *context)
{
    const MDscEl *d = api::as_mdsc(handle);
    if (d == nullptr || visit == nullptr)
        return rc_number(api::bad_param("PRL_DescrVisitAttrs"));
    for (short i = 0; d[i].name != nullptr; ++i) {
        const MDscEl &el = d[i];
        int go = 1;
        if (type_is_text(el.type) && el.type != KDT_VARCHAR_TYPE)
            go = visit(context, el.name, el.type, el.value != nullptr ? static_cast<const char *>(el.value) : "");
        else
            go = visit(context, el.name, el.type, api::value_text(el).c_str());
        if (go == 0)
            break;
    }
    return 1;
}
