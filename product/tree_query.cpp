// product/tree_query.cpp - queries by links put together by the structure
// loaders. Values always travel in condition records and are bound.
#include "product/tree_query.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/array.h"
#include "core/convert.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "db/clsel.h"
#include "db/fsql_trans.h"
#include "gui/frame.h"
#include "meta/catalogue/classattr.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_sealed.h"
#include "meta/query/qbuild.h"
#include "meta/query/valuelist.h"
#include "product/tree_util.h"

// Collects select columns and bound conditions for a query by links, has the statement built and
// fetches its rows into an Array. select() and equals() fill the lists first, then run() adds the
// end entries to copies of them and executes. Each condition owns a heap value until run() clears
// the pointer, so this destructor frees only what was not handed on, and conditions do not carry
// over to a second run. The free functions below supply the surrounding texts, such as ADD_COND
// with its sealed values, from a method context or a browser frame's client data.
TreeQuery::~TreeQuery()
{
    for (QueryCondRec &c : conds)
        std::free(c.element.value);
}

void TreeQuery::select(const char *alias, const char *attribute, short target)
{
    SelColumn s{};
    std::snprintf(s.alias, sizeof s.alias, "%s", alias);
    std::snprintf(s.attribute, sizeof s.attribute, "%s", attribute);
    // sel and targets grow together: entry i of one belongs to entry i of the other, and run()
    // relies on that.
    sel.push_back(s);
    targets.push_back(target);
}

Rc TreeQuery::equals(const char *alias, const char *cls, const char *attribute, const MDscEl &value)
{
    ClassAttr *attr = nullptr;
    if (get_attr_descriptor(cls, attribute, &attr, 1) != RC_OK || !attr)
        return RC_FAILED;
    const short type = attr->ATTR_TYPE;
    const short len = attr->VALUE_LEN;
    // The 16 extra bytes leave room for a text's terminator: a VALUE_LEN of 40 gives 56 zeroed
    // bytes, of which the text branch writes at most 41.
    const size_t room = static_cast<size_t>(len) + 16;
    void *v = std::calloc(1, room < 16 ? 16 : room);
    if (!v)
        return mess_report("S-0200-COMM-NOMEMORY", DQUR_AREA);
    if (value.value) {
        // Text attributes other than Varchar take the value as text without trailing blanks, cut
        // to VALUE_LEN; the rest go through the general conversion.
        if (type_is_text(type) && data_type_of(type) != DataType::Varchar) {
            std::string text = tree_value_text(value);
            std::snprintf(static_cast<char *>(v), static_cast<size_t>(len) + 1, "%s", text.c_str());
        } else {
            short status = 0;
            if (FBAS_Conv_Value(value.value, value.type, value.length, 0, v, type, len, &status) != RC_OK) {
                // v is not in conds yet, so the destructor would not free it.
                std::free(v);
                return RC_FAILED;
            }
        }
    } else {
        // A missing value does not drop the condition: the attribute is compared with the empty
        // value of its type.
        ValueSetEmpty(type, v);
    }
    QueryCondRec c{};
    std::snprintf(c.op, sizeof c.op, "=");
    std::snprintf(c.element.table, sizeof c.element.table, "%s", alias);
    std::snprintf(c.element.column, sizeof c.element.column, "%s", attribute);
    c.element.value = v;
    // From here conds owns v.
    conds.push_back(c);
    return RC_OK;
}

Rc TreeQuery::run(const char *link_class, const MDscEl *aliases, const char *target, const char *add_from,
                  const char *add_cond, MethCtx *ctx, const MDscEl *layout, Array **rows, const MDscEl *bound)
{
    // The end entries go into copies, so sel keeps the same length as targets. The copied
    // conditions share their value pointers with conds.
    std::vector<SelColumn> s = sel;
    s.push_back(SelColumn{});
    std::vector<QueryCondRec> c = conds;
    c.push_back(QueryCondRec{});
    char *statement = nullptr;
    QueryDescrEl *values = nullptr;
    MDscEl *classes = nullptr;
    const char *from = add_from && *add_from ? add_from : nullptr;
    const char *where = add_cond && *add_cond ? add_cond : nullptr;
    QueryDescrEl *preset = nullptr;
    // Bound values count only together with a condition text; without one, null is passed even if
    // the caller supplied some.
    Rc rc = DQUR_ValuesFromMDsc(where ? bound : nullptr, &preset);
    if (rc == RC_OK)
        rc = DQUR_CreateSelectQBL(link_class, aliases, target, s.data(), c.empty() ? nullptr : c.data(), from, where,
                                  preset, nullptr, nullptr, ctx, &statement, &values, &classes, DQUR_QBL_NO_AUTH, 1);
    DQUR_FreeQueryDescr(&preset, 0);
    // The values moved into the value list, which frees them.
    for (QueryCondRec &cond : conds)
        cond.element.value = nullptr;
    if (rc == RC_OK) {
        // Two selected columns give three entries here; the loop stops before the last, which
        // stays zeroed as the end mark.
        std::vector<SelListEl> list(s.size());
        std::memset(list.data(), 0, sizeof(SelListEl) * list.size());
        for (size_t i = 0; i + 1 < s.size(); ++i) {
            std::snprintf(list[i].table, sizeof list[i].table, "%s", s[i].alias);
            std::snprintf(list[i].column, sizeof list[i].column, "%.32s", s[i].attribute);
        }
        // An Array the caller passes in is used as it is, and layout matters only when one has to
        // be created.
        if (!*rows && ArrayCreateAdv(rows, const_cast<MDscEl *>(layout), 0, 1, nullptr, 16, 0) != RC_OK) {
            rc = RC_FAILED;
        } else {
            rc = SelectToArray(statement, list.data(), values, classes, OPEN_FLEXIBLE, rows, nullptr, 0, 16, 0, nullptr,
                               16, targets.data());
        }
    }
    // Reached after success and failure alike; all three pointers start as null, so a failed build
    // is handled too.
    std::free(statement);
    DQUR_FreeQueryDescr(&values, 0);
    if (classes)
        MDscFree(classes, 1);
    return rc;
}

Rc tree_option(const MethCtx *ctx, const char *name, std::string &value)
{
    const Rc rc = gen::option(ctx, name, 2, value);
    // Trimmed whatever the return code, so callers can compare the text directly.
    str_rtrim(value);
    return rc;
}

Rc tree_param_text(const char *text, Set *cld, const char *name, short mode, std::string &value)
{
    value.clear();
    MethOptHandle handle = nullptr;
    MDscEl el{};
    const Rc rc = DCOM_Gen_GetParameter(name, text, cld, mode, &handle, &el);
    // The text is copied out before the handle is released; on any other code value stays empty.
    if (rc == RC_OK)
        value = tree_value_text(el);
    DCOM_Gen_ParamHandlFree(&handle);
    return rc;
}

Rc tree_param(Set *cld, const char *name, std::string &value)
{
    value.clear();
    // No client data reads as "parameter not set", so the result of tree_frame_cld can be passed
    // on without a check.
    if (!cld)
        return RC_NOT_FOUND;
    return tree_param_text(nullptr, cld, name, 1, value);
}

Rc tree_add_cond(Set *cld, std::string &value, const MDscEl **bound)
{
    *bound = nullptr;
    const Rc rc = tree_param(cld, "ADD_COND", value);
    // rc reports only the reading of ADD_COND: an unsealed text still gives RC_OK, with *bound
    // null.
    if (rc == RC_OK && METH_ParamIsSealed(cld, "ADD_COND", value.c_str()))
        *bound = METH_SealedValues(cld, "ADD_COND");
    return rc;
}

MethCtx *tree_opener(FrmObject *browser)
{
    return browser && browser->frame ? browser->frame->invocation_ctx : nullptr;
}

Set *tree_frame_cld(FrmObject *browser)
{
    return browser && browser->frame ? browser->frame->cld : nullptr;
}
