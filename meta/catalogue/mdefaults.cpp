// mdefaults.cpp - the method defaults set and the system-default record.
//
// The class descriptor (every attribute of the class, ZZ_ID and DB_ZZ_ID
// left out, values in one owned block) is built from the class structure.
#include "meta/catalogue/mdefaults.h"

#include "core/entity.h"
#include "core/from_db.h"
#include "core/mdsc.h"
#include "core/mdsc_derive.h"
#include "core/mdsc_edit.h"
#include "core/set.h"
#include "core/types.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/defaults.h"
#include "meta/catalogue/deps.h"

#include <vector>

namespace {

Set *g_defaults = nullptr;

Set *defaults_set()
{
    if (!g_defaults)
        g_defaults = SetCreate("METHOD_DEFAULTS");
    return g_defaults;
}

// The descriptor of all attributes of a class, with its own empty values.
short class_dsc(const char *classId, MDscEl **out)
{
    ClassStructure *s = nullptr;
    short rc = get_class_structure(classId, &s);
    if (rc != 1)
        return rc;
    std::vector<const char *> names;
    std::vector<short> types, lengths;
    for (int i = 0; i < s->count; ++i) {
        names.push_back(s->attrs[i].ATTR_NAME);
        types.push_back(s->attrs[i].ATTR_TYPE);
        lengths.push_back(s->attrs[i].VALUE_LEN);
    }
    return MDscCreate(out, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, static_cast<short>(names.size()),
                      names.data(), types.data(), lengths.data());
}

Entity *find(const char *classId)
{
    char key[33];
    meta_class_key(classId, key);
    DataObj *obj = SetGetAddressByName(defaults_set(), key);
    return obj && obj->kind == OBJ_ENTITY ? static_cast<Entity *>(obj) : nullptr;
}

} // namespace

short DFLT_GetSystem(MDscEl **dsc, const char *classId)
{
    TraceScope trace("DFLT_GetSystem");
    short rc = 1;
    if (!*dsc && (rc = class_dsc(classId, dsc)) != 1)
        return rc;
    for (MDscEl *e = *dsc; e && e->name; ++e) {
        if (!e->value)
            continue;
        short inherited = 0;
        rc = get_default(classId, e->name, e->type, e->length, 0, &inherited, e->value);
        if (rc == 3)
            return 3;
    }
    return 1;
}

short DFLT_SetFromMDsc(const MDscEl *values, const char *classId)
{
    TraceScope trace("DFLT_SetFromMDsc");
    MDscEl *all = nullptr;
    short rc = class_dsc(classId, &all);
    if (rc != 1)
        return rc;
    MDscEl *own = nullptr;
    rc = MDscCreateMDscIntrSect(&own, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, all, values);
    MDscFree(all, 1);
    if (rc != 1)
        return rc;
    if ((rc = MDscCopyValues(own, values, 0)) != 1) {
        MDscFree(own, 1);
        return rc;
    }
    char key[33];
    meta_class_key(classId, key);
    Entity *entity = EntityCreate(key, &own, 1);
    if (!entity) {
        MDscFree(own, 1);
        return 3;
    }
    Set *set = defaults_set();
    if (!set) {
        EntityFree(entity, 1);
        return 3;
    }
    SetDelElByName(set, key);
    return SetAddEl(set, entity, 1) == 1 ? 1 : 3;
}

short DFLT_SetSystem(const char *classId)
{
    MDscEl *dsc = nullptr;
    short rc = DFLT_GetSystem(&dsc, classId);
    if (rc == 1)
        rc = DFLT_SetFromMDsc(dsc, classId);
    MDscFree(dsc, 1);
    return rc;
}

short DFLT_GetMDsc(MDscEl **dsc, const char *classId)
{
    Entity *entity = find(classId);
    *dsc = entity ? entity->descr : nullptr;
    return entity ? 1 : 5;
}

short DFLT_GetObject(Entity **entity, const char *classId)
{
    *entity = find(classId);
    return *entity ? 1 : 5;
}

short DFLT_FreeClass(const char *classId)
{
    char key[33];
    meta_class_key(classId, key);
    SetDelElByName(defaults_set(), key);
    return 1;
}

void DFLT_Free()
{
    // An empty set is made again on the next use.
    SetFree(g_defaults, 1);
    g_defaults = nullptr;
}

short DFLT_GetDefaultSign(const char *classId)
{
    int16_t sign = -1;
    if (!from_db_setup_value ||
        from_db_setup_value("DEFAULT_OPTION_SIGN", &sign, KDT_SHORT_TYPE, 2, classId) != 1)
        return -1;
    return sign;
}
