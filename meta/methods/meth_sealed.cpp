// meta/methods/meth_sealed.cpp - sealed copies of conditions built by methods.
#include "meta/methods/meth_sealed.h"

#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "meta/methods/meth_params.h"

#include <string>

namespace {

// Stores condition texts and their bound values in a client-data Set and answers whether a given
// text equals the stored one. One shared entity holds the texts, an element per name, while bound
// values sit in a separate entity for each name. Sealing a text drops the values of its
// predecessor, so values are always stored after their text.
constexpr const char *kSealed = "SEALED_PARAM";

const MDscEl *sealed_descr(Set *cld)
{
    DataObj *obj = cld ? SetGetAddressByName(cld, kSealed) : nullptr;
    if (!obj || obj->kind != OBJ_ENTITY)
        return nullptr;
    return static_cast<Entity *>(obj)->descr;
}

std::string values_entity(const char *name)
{
    return "SEALED_" + str_rtrimmed(name);
}

void drop_values(Set *cld, const char *name)
{
    if (cld && name && SetGetAddressByName(cld, values_entity(name).c_str()))
        (void)SetDelElByName(cld, values_entity(name).c_str()); // found just above
}

} // namespace

Rc METH_SealParam(Set *cld, const char *name, const char *text)
{
    if (!cld || !name || !*name || !text)
        return RC_FAILED;
    drop_values(cld, name);
    const std::string value = text;
    // The element length is a short, so the size is limited before the cast below can overflow.
    if (value.size() > 32000)
        return RC_FAILED;
    // The other sealed values stay: copied into the new entity.
    MDscOwner d;
    // The old element of this name is left out, trailing blanks ignored, so the name occurs once
    // in the new entity.
    for (const MDscEl *el = sealed_descr(cld); el && el->name; ++el)
        if (str_rtrimmed(el->name) != str_rtrimmed(name) &&
            MDscAddEl(d.out(), 1, el->name, el->type, el->length, 0, el->value) != RC_OK)
            return RC_FAILED;
    // An empty text still gets an element of length 1.
    const short len = static_cast<short>(value.empty() ? 1 : value.size());
    if (MDscAddEl(d.out(), 1, name, KDT_STR_TYPE, len, 0, value.c_str()) != RC_OK)
        return RC_FAILED;
    return ECOM_AddEntToClientData(cld, d.release(), kSealed);
}

Rc METH_SealParamBound(Set *cld, const char *name, const char *text, const MDscEl *values)
{
    // The text must come first: sealing it removes the values entity that is written below.
    if (METH_SealParam(cld, name, text) != RC_OK)
        return RC_FAILED;
    if (!values || !values->name)
        return RC_OK;
    MDscOwner copy;
    for (const MDscEl *el = values; el->name; ++el)
        if (MDscAddEl(copy.out(), 1, el->name, el->type, el->length, 0, el->value) != RC_OK) {
            // Takes the text back as well, so that no text with markers stays sealed without its
            // values.
            METH_UnsealParam(cld, name);
            return RC_FAILED;
        }
    if (ECOM_AddEntToClientData(cld, copy.release(), values_entity(name).c_str()) != RC_OK) {
        METH_UnsealParam(cld, name);
        return RC_FAILED;
    }
    return RC_OK;
}

const MDscEl *METH_SealedValues(Set *cld, const char *name)
{
    DataObj *obj = cld && name ? SetGetAddressByName(cld, values_entity(name).c_str()) : nullptr;
    if (!obj || obj->kind != OBJ_ENTITY)
        return nullptr;
    return static_cast<Entity *>(obj)->descr;
}

void METH_UnsealParam(Set *cld, const char *name)
{
    drop_values(cld, name);
    if (sealed_descr(cld) && name)
        (void)DCOM_GEN_DeleteParam(name, cld, kSealed); // an absent element is no error
}

bool METH_ParamIsSealed(Set *cld, const char *name, const char *text)
{
    const MDscEl *d = sealed_descr(cld);
    if (!d || !name || !text)
        return false;
    short at = -1;
    // The index tells an absent element (below 0) from one that was found.
    const void *v = MDscFindValue(d, name, &at);
    if (at < 0 || !v)
        return false;
    return str_rtrimmed(static_cast<const char *>(v)) == str_rtrimmed(text);
}
