// core/entity.cpp - the Entity and the generic operations on data objects,
// which dispatch on the kind word of the header.
#include "core/entity.h"

#include "core/array.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/texthelp.h"
#include "core/trace.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Makes a private copy of a descriptor: names in one block, values in one block.
MDsc private_copy(const MDscEl *source)
{
    MDsc copy = nullptr;
    // The steps stop at the first failure, and whatever was built by then is freed with its
    // element array, so the caller gets a complete copy or null.
    if (MDscCreateMDsc(&copy, 1, 1, nullptr, const_cast<MDscEl *>(source)) != RC_OK ||
        MDscCopyValuesByOrder(copy, source, 0) != RC_OK || MDscCopyToFarHeap(&copy, 0) != RC_OK) {
        MDscFree(copy, 1);
        return nullptr;
    }
    return copy;
}

void release_descr(Entity *e)
{
    // Mode 0 passes 0, which leaves the element array to its creator. Modes 1 and 2 pass 1 and
    // free the array too.
    if (e->descr)
        MDscFree(e->descr, e->mode == 0 ? 0 : 1);
    // With the pointer cleared, a second release does nothing. This matters when EntityFree leaves
    // the record itself in place.
    e->descr = nullptr;
}

} // namespace

void ObjSetName(DataObj *obj, const char *name)
{
    // The field has one byte more than strncpy may fill, so zeroing it first keeps the name
    // terminated even when a longer name is cut at 32 characters. A null name leaves it empty.
    std::memset(obj->name, 0, sizeof obj->name);
    if (name)
        std::strncpy(obj->name, name, OBJ_NAME_LEN);
    str_squeeze_blanks(obj->name, 0, 0);
    for (char *c = obj->name; *c; ++c)
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
}

// OBJ_RESERVED4 gets the size of a Set because ObjInit and ObjCopy treat it as one. OBJ_RESERVED2
// has no record and falls through to 0.
size_t ObjRecordSize(int32_t kind)
{
    switch (kind) {
    case OBJ_ENTITY:
        return sizeof(Entity);
    case OBJ_ARRAY:
        return sizeof(Array);
    case OBJ_SET:
    case OBJ_RESERVED4:
        return sizeof(Set);
    default:
        return 0;
    }
}

namespace {

// Frees what an object holds, by its kind; the reserved kinds are refused.
template <typename OnEntity, typename OnArray, typename OnSet>
void free_by_kind(DataObj *obj, OnEntity on_entity, OnArray on_array, OnSet on_set)
{
    if (!obj)
        return;
    switch (obj->kind) {
    case OBJ_ENTITY:
        on_entity(static_cast<Entity *>(obj));
        return;
    case OBJ_ARRAY:
        on_array(static_cast<Array *>(obj));
        return;
    case OBJ_SET:
        on_set(static_cast<Set *>(obj));
        return;
    // A record that ObjInit set up as OBJ_RESERVED4 carries the kind OBJ_SET, so it is freed as a
    // Set and does not arrive here.
    case OBJ_RESERVED2:
    case OBJ_RESERVED4:
        mess_report("E-0226-COMM-IS_NOT_IMPLEMENTED", "Objects Control");
        return;
    default:
        return;
    }
}

} // namespace

// With free_record 0 an Entity releases its descriptor but keeps its record, as a record embedded
// in other storage needs.
void ObjFree(DataObj *obj, short free_record)
{
    free_by_kind(
        obj, [free_record](Entity *e) { EntityFree(e, free_record); },
        [free_record](Array *a) { ArrayFree(a, free_record); }, [free_record](Set *s) { SetFree(s, free_record); });
}

void ObjFreeValues(DataObj *obj)
{
    free_by_kind(
        obj, [](Entity *e) { mdsc_free_values(e->descr); }, [](Array *a) { ArrayFreeValues(a); },
        [](Set *s) { SetFreeValues(s); });
}

DataObj *ObjCopy(DataObj *obj)
{
    switch (obj->kind) {
    case OBJ_ENTITY:
        return EntityCopy(static_cast<Entity *>(obj));
    case OBJ_ARRAY:
        return ArrayCopy(static_cast<Array *>(obj), 4);
    case OBJ_SET:
    case OBJ_RESERVED4:
        return SetCopy(static_cast<Set *>(obj));
    default:
        return nullptr;
    }
}

// The old content is overwritten without being freed, so the record must hold nothing that still
// has to be released. An unknown kind leaves it untouched.
void ObjInit(DataObj *record, int32_t kind)
{
    switch (kind) {
    case OBJ_ENTITY:
        *static_cast<Entity *>(record) = Entity{};
        record->kind = OBJ_ENTITY;
        return;
    case OBJ_ARRAY:
        *static_cast<Array *>(record) = Array{};
        record->kind = OBJ_ARRAY;
        return;
    case OBJ_SET:
    case OBJ_RESERVED4:
        *static_cast<Set *>(record) = Set{};
        record->kind = OBJ_SET;
        return;
    default:
        return;
    }
}

// The result is borrowed: the object goes on owning the descriptor. A null object or a Set is
// reported and gives null.
MDsc ObjGetMDsc(DataObj *obj)
{
    if (obj && obj->kind == OBJ_ENTITY)
        return static_cast<Entity *>(obj)->descr;
    if (obj && obj->kind == OBJ_ARRAY)
        return static_cast<Array *>(obj)->descr;
    mess_report("S-0209-COMM-UNSUIT_OBJ", "Object_Control");
    return nullptr;
}

Entity *EntityAlloc()
{
    TraceScope trace("EntityAlloc");
    auto *e = static_cast<Entity *>(std::calloc(1, sizeof(Entity)));
    if (!e) {
        mess_report("S-0200-COMM-NOMEMORY", "Dynamic_SQL");
        return nullptr;
    }
    e->kind = OBJ_ENTITY;
    return e;
}

Entity *EntityCreate(const char *name, MDsc *descr, short mode)
{
    TraceScope trace("EntityCreate");
    Entity *e = EntityAlloc();
    if (!e)
        return nullptr;
    ObjSetName(e, name);
    e->mode = mode;
    if (mode == 2) {
        if (descr && *descr) {
            // The copy is made before the caller's descriptor is touched, so a failure here leaves
            // *descr as it was.
            e->descr = private_copy(*descr);
            if (!e->descr) {
                std::free(e);
                return nullptr;
            }
            MDscFree(*descr, 0); // the caller keeps its element array
        }
    } else if (descr) {
        // Ownership moves to the Entity, and the caller's pointer is nulled so that the descriptor
        // is not freed twice.
        e->descr = *descr;
        *descr = nullptr;
    }
    return e;
}

Rc EntityMDscChange(Entity *e, MDsc descr, short mode)
{
    TraceScope trace("EntityMDscChange");
    MDsc fresh = descr;
    if (mode == 2 && descr) {
        // Copying before the old descriptor is released keeps the Entity unchanged on failure, and
        // also lets descr be the one it already holds.
        fresh = private_copy(descr);
        if (!fresh)
            return RC_FAILED;
    }
    // release_descr reads e->mode to decide about the element array, so it must run before the new
    // mode is stored.
    release_descr(e);
    e->descr = fresh;
    e->mode = mode;
    return RC_OK;
}

void EntityFree(Entity *e, short free_record)
{
    if (!e)
        return;
    release_descr(e);
    if (free_record)
        std::free(e);
}

Entity *EntityCopy(Entity *e)
{
    TraceScope trace("EntityCopy");
    Entity *copy = EntityAlloc();
    if (!copy)
        return nullptr;
    std::memcpy(copy->name, e->name, sizeof copy->name);
    // The copy owns its whole descriptor whatever the source's mode. Setting this first lets
    // EntityFree below release a half-built descriptor completely.
    copy->mode = 1;
    if (e->descr) {
        if (MDscCreateMDsc(&copy->descr, 1, 0, nullptr, e->descr) != RC_OK ||
            MDscCopyValuesByOrder(copy->descr, e->descr, 0) != RC_OK) {
            EntityFree(copy, 1);
            return nullptr;
        }
    }
    return copy;
}
