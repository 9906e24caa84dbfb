// core/entity.h - the data-object header, the Entity, and the generic
// operations that dispatch on an object's kind (Entity, Array, Set).
//
// Every data-object record begins with the header: a 32-bit kind and a name
// of up to 32 upper-case characters. Records are plain data (no constructors
// or destructors): they are zeroed by ObjInit and moved whole into Sets.
//
// Ownership modes of an Entity's descriptor:
//   0  the Entity owns the names and values (as the descriptor's flags say),
//      its creator keeps and frees the element array;
//   1  the Entity owns the whole descriptor, element array included;
//   2  the Entity holds a private copy it made itself and frees it whole.
#pragma once

#include "core/mdsc.h"
#include "core/result.h"

#include <cstdint>

constexpr int32_t OBJ_ENTITY = 0;
constexpr int32_t OBJ_ARRAY = 1;
constexpr int32_t OBJ_RESERVED2 = 2;
constexpr int32_t OBJ_SET = 3;
constexpr int32_t OBJ_RESERVED4 = 4; // copied as a Set, initialised as a Set

constexpr int OBJ_NAME_LEN = 32;

struct DataObj {
    int32_t kind;
    char name[OBJ_NAME_LEN + 1];
};

struct Entity : DataObj {
    short mode;
    MDsc descr;
};

// Generic operations.
void ObjSetName(DataObj *obj, const char *name);
void ObjFree(DataObj *obj, short free_record);
void ObjFreeValues(DataObj *obj);
DataObj *ObjCopy(DataObj *obj);
void ObjInit(DataObj *record, int32_t kind);
MDsc ObjGetMDsc(DataObj *obj);
// Bytes of the record of a kind (0 for kinds without a record).
size_t ObjRecordSize(int32_t kind);

// Entity operations.
Entity *EntityAlloc();
// A new Entity over *descr. Ownership: on success the Entity has taken the
// descriptor (*descr is null; with mode 2 it holds a private copy and the
// caller's element array is left to the caller); on failure (null) the
// caller keeps *descr untouched.
Entity *EntityCreate(const char *name, MDsc *descr, short mode);
Rc EntityMDscChange(Entity *entity, MDsc descr, short mode);
void EntityFree(Entity *entity, short free_record);
Entity *EntityCopy(Entity *entity);
