// core/set.h - the Set: a named collection of data objects (Entities,
// Arrays, other Sets), each found by its own name; a dotted name A.B.C
// reaches into nested Sets.
//
// Elements keep the order in which they were added; names need not be unique
// (look-ups return the first match, ignoring case and trailing blanks). The
// Set owns its elements: adding moves the caller's record into a new element
// and leaves the caller an empty record of the same kind. Pointers returned by
// the look-ups stay valid until their element is deleted or the Set freed.
// The current element moves with every add, look-up and walk.
#pragma once

#include "core/array.h"
#include "core/entity.h"
#include "core/result.h"

struct SetElem;

struct Set : DataObj {
    SetElem *current;
    SetElem *first;
};

Set *SetAlloc();
Set *SetCreate(const char *name);
// Moves obj's contents into a new element (obj is left empty; its record is
// freed with free_record 1). On failure nothing is moved: obj, its contents
// and its record stay the caller's.
Rc SetAddEl(Set *set, DataObj *obj, short free_record);
Rc SetCopyToElem(Set *set, DataObj *obj);
DataObj *SetGetAddressByNo(Set *set, int number);
DataObj *SetGetAddressByName(Set *set, const char *name);
DataObj *SetGetAddressCurrentEl(Set *set);
DataObj *SetGetAddressNextEl(Set *set);
int SetDelElByNo(Set *set, int number);
int SetDelElByName(Set *set, const char *name);
Rc SetDelElCurrent(Set *set);
void SetFree(Set *set, short free_record);
void SetFreeValues(Set *set);
DataObj *SetCopyElByNo(Set *set, int number);
DataObj *SetCopyElByName(Set *set, const char *name);
DataObj *SetCopyElCurrent(Set *set);
Set *SetCopy(Set *set);
Set *SetUnite(Set *set, Set *other);
Set *SetMerge(Set *set, Set *other);
