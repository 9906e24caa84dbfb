// gui/frm_auth.cpp - the action check over the elements of a frame object,
// and the document check of a dataset.
//
// CheckDocAuth belongs to the dataset services of the vault layer; it lives
// here, in its least form, until that layer arrives (only the frames use it).
#include "gui/frm_auth.h"

#include "core/array.h"
#include "core/convert.h"
#include "core/mdsc.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_cursor.h"
#include "db/fsql_lists.h"
#include "db/objdesc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_auth.h"

#include <cstdio>
#include <cstring>
#include "core/mdsc_builder.h"

namespace {

// Turns each element of a frame object into an identifying key and hands that key to
// ECOM_AUTH_ObjChk for the wanted action. FRM_MDscAuthChk walks the rows with one reused key
// descriptor. For datasets under action 200 each key goes on to CheckDocAuth, which looks up the
// holding document in DOC_DATASET and has that document checked in turn. The first result other
// than RC_OK ends the walk and is returned; no state is kept between calls.
constexpr short kToolAction = 200;

// The value of a descriptor element as text, trailing blanks cut; false when
// the element is absent or empty.
bool value_text(const MDscEl *descr, const char *name, char *out, std::size_t size)
{
    short index = -1;
    const void *v = MDscFindValue(descr, name, &index);
    if (v == nullptr || index < 0)
        return false;
    // A status of -1 counts as no value, even when the conversion itself returned RC_OK.
    short status = 0;
    if (FBAS_Conv_Value(v, descr[index].type, descr[index].length, 0, out, KDT_STR_TYPE, static_cast<short>(size),
                        &status) != RC_OK ||
        status == -1)
        return false;
    str_rtrim(out);
    return out[0] != '\0';
}

// The first document (DOC_KEY, REVISION) holding the dataset revision.
[[nodiscard]] Rc holding_document(const char *dset_key, const char *dset_revision, char *doc_key, char *doc_revision)
{
    // The fetch fills this record as one block, so its members follow the order of sel. All are
    // char arrays, which leaves no padding: 33 + 7 = 40 bytes.
    struct Row {
        char DOC_KEY[33];
        char REVISION[7];
    } row{};
    SelListEl sel[3] = {};
    sql_list_name(sel[0], "DOC_DATASET", "DOC_KEY");
    sql_list_name(sel[1], "DOC_DATASET", "REVISION");
    QueryDescrEl values[3] = {};
    // Values go by position: values[0] feeds &1 and values[1] feeds &2.
    sql_list_name(values[0], "DOC_DATASET", "DSET_KEY");
    values[0].value = const_cast<char *>(dset_key);
    sql_list_name(values[1], "DOC_DATASET", "DSET_REVISION");
    values[1].value = const_cast<char *>(dset_revision);
    SqlCursor *cursor = nullptr;
    Rc rc = open_cursor_flexible("SELECT DOC_KEY, REVISION FROM DOC_DATASET WHERE DSET_KEY=&1 AND "
                                 "DSET_REVISION=&2 ORDER BY DOC_KEY, REVISION",
                                 sel, values, 17, &cursor);
    if (rc != RC_OK)
        return RC_FAILED;
    // One fetch is enough, since the ORDER BY makes the lowest key and revision come first. The
    // cursor is closed before rc is looked at, so no result leaves it open.
    rc = exec_fetch(&row, static_cast<short>(sizeof row), cursor);
    close_cursor(&cursor);
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_NOT_FOUND : RC_FAILED;
    std::snprintf(doc_key, 33, "%s", row.DOC_KEY);
    std::snprintf(doc_revision, 7, "%s", row.REVISION);
    str_rtrim(doc_key);
    str_rtrim(doc_revision);
    return RC_OK;
}

} // namespace

Rc CheckDocAuth(const MDscEl *dataset)
{
    TraceScope trace("CheckDocAuth");
    char dset_key[64] = "", dset_revision[32] = "";
    if (!value_text(dataset, "DSET_KEY", dset_key, sizeof dset_key))
        return RC_FAILED;
    // The result is ignored on purpose of the flow: without a revision the lookup runs with an
    // empty text, while a missing DSET_KEY has already ended the call.
    value_text(dataset, "REVISION", dset_revision, sizeof dset_revision);
    char doc_key[33] = "", doc_revision[7] = "";
    Rc rc = holding_document(dset_key, dset_revision, doc_key, doc_revision);
    if (rc != RC_OK)
        return rc;
    MDscEl *key = nullptr;
    if (MDscCreateIdentObj(&key, 0, 1, nullptr, "DOC", 0) != RC_OK)
        return RC_FAILED;
    DescrBuilder(key).set_type("DOC_KEY", KDT_STR_TYPE, 0, doc_key).set_type("REVISION", KDT_STR_TYPE, 0, doc_revision);
    // The result is held in rc so that the key can be freed before returning, whether or not the
    // check passes.
    rc = ECOM_AUTH_ObjChk("DOC", kToolAction, 0, key, 1);
    MDscFree(key, 1);
    return rc;
}

Rc FRM_MDscAuthChk(FrmObject *object, short action)
{
    TraceScope trace("FRM_MDscAuthChk");
    MDscEl *key = nullptr;
    if (MDscCreateIdentObj(&key, 0, 1, nullptr, object->base_class, 0) != RC_OK)
        return RC_FAILED;
    const bool dataset = std::strcmp(object->base_class, "DATASET") == 0 && action == kToolAction;
    Array *a = frm_array_of(object);
    // An object without an array counts as one element, row 0. An array with no rows skips the
    // loop and yields RC_OK.
    const int32_t rows = a != nullptr ? a->row_count : 1;
    Rc rc = RC_OK;
    for (int32_t r = 0; rc == RC_OK && r < rows; ++r) {
        // Refills the same key for row r, so the checks below see that row's values and a single
        // free after the loop suffices.
        rc = FRM_MDscCopyClFromRow(&key, 0, nullptr, object, object->base_class, 0, r);
        if (rc == RC_OK)
            rc = ECOM_AUTH_ObjChk(object->base_class, action, 0, key, 1);
        if (rc == RC_OK && dataset)
            rc = CheckDocAuth(key);
    }
    MDscFree(key, 1);
    return rc;
}
