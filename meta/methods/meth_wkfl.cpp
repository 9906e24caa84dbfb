// meth_wkfl.cpp - reading workflow thread variables from their frame object.
#include "meta/methods/meth_wkfl.h"

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "meta/frmrec.h"

#include <cstring>
#include <string>

namespace {

// Finds one workflow variable by scanning a parameter Array row by row and lends its text to the
// caller. Name and thread are both compared without trailing blanks, and the scan ends at the
// first row where both agree. Every way of not finding a value ends in the same place, where mode
// picks between a reported error and the text "0".
const char *row_text(Array *array, int32_t row, const char *name)
{
    short field = -1;
    return static_cast<const char *>(ArrayFindValue(array, row, name, &field));
}

} // namespace

Rc S_GetWkflCntxt(FrmObject *params, const char *thread_id, const char *name, MDscEl *out, short mode)
{
    static const char kZero[] = "0";
    std::memset(out, 0, sizeof *out);
    const std::string wanted = str_rtrimmed(name);
    const std::string thread = str_rtrimmed(thread_id);
    // A null params, an empty frame object and one that holds no Array all skip the scan and count
    // as not found.
    DataObj *data = params ? params->internal : nullptr;
    if (data && data->kind == OBJ_ARRAY) {
        Array *array = static_cast<Array *>(data);
        const int32_t rows = array->row_count;
        for (int32_t row = 0; row < rows; ++row) {
            if (str_rtrimmed(row_text(array, row, "PARAM_NAME")) != wanted ||
                str_rtrimmed(row_text(array, row, "THREAD_ID")) != thread)
                continue;
            const char *value = row_text(array, row, "PARAM_VALUE");
            // A matching row without a value ends the search, so later rows with the same name and
            // thread are not tried.
            if (!value)
                break;
            out->name = const_cast<char *>("PARAM_VALUE");
            out->type = KDT_STR_TYPE;
            // For "AB  " the length is 2 while value still points at all four characters, so
            // readers must go by length.
            out->length = static_cast<int16_t>(str_rtrimmed(value).size());
            out->value = const_cast<char *>(value);
            return RC_OK;
        }
    }
    if (mode == 1)
        return mess_report("E-2121-WKFL-INVALID_CTXT_VAR", "WKFL CNTXT", 1, wanted.c_str());
    out->name = const_cast<char *>("PARAM_VALUE");
    out->type = KDT_STR_TYPE;
    out->length = 1;
    // kZero is static, so the borrowed pointer stays valid after the return.
    out->value = const_cast<char *>(kZero);
    return RC_OK;
}
