// core/set.cpp - the Set: elements in order of addition, look-up by name
// (dotted names descend into nested Sets), walking, deletion and copies.
#include "core/set.h"
#include "core/result.h"

#include "core/mess.h"
#include "core/strutil.h"
#include "core/trace.h"

#include <cstdlib>
#include <cstring>
#include <string>

// One allocation holds both the link and the object itself, with the union giving room for the
// largest kind. Addresses handed out by the look-ups point into the element, so they end with its
// deletion.
struct SetElem {
    SetElem *next;
    union {
        Entity entity;
        Array array;
        Set set;
    };
    DataObj *obj() { return &entity; }
};

namespace {

constexpr const char *kArea = "Object Control";

// With duplicate names the element added first wins.
SetElem *element_named(Set *set, const char *name)
{
    for (SetElem *e = set->first; e; e = e->next)
        if (str_icmp_trimmed(e->obj()->name, name) == 0)
            return e;
    return nullptr;
}

// Numbers count from 0: number 2 takes two steps from the first element and gives the third. A
// number past the end gives null.
SetElem *element_at(Set *set, int number)
{
    if (number < 0)
        return nullptr;
    SetElem *e = set->first;
    for (int i = 0; e && i < number; ++i)
        e = e->next;
    return e;
}

// Frees an element and its object's contents after unlinking it.
int delete_element(Set *set, SetElem *target)
{
    // link is the address of the pointer that leads to the element, so unlinking the first one
    // needs no case of its own.
    SetElem **link = &set->first;
    while (*link && *link != target)
        link = &(*link)->next;
    if (!*link)
        return 0;
    *link = target->next;
    // current must not point at freed memory. With it cleared, the next SetGetAddressNextEl starts
    // again at the first element.
    if (set->current == target)
        set->current = nullptr;
    // The record lies inside the element, so ObjFree gets 0 and the memory goes with the element
    // below.
    ObjFree(target->obj(), 0);
    std::free(target);
    return 1;
}

} // namespace

Set *SetAlloc()
{
    TraceScope trace("SetAlloc");
    auto *set = static_cast<Set *>(std::calloc(1, sizeof(Set)));
    if (!set) {
        mess_report("S-0200-COMM-NOMEMORY", kArea);
        return nullptr;
    }
    set->kind = OBJ_SET;
    return set;
}

Set *SetCreate(const char *name)
{
    TraceScope trace("SetCreate");
    Set *set = SetAlloc();
    if (set)
        ObjSetName(set, name);
    return set;
}

// Moves the object into the Set: the element takes over its contents and the source record is
// initialised afresh, or freed if free_record is set. On failure obj is untouched and still
// belongs to the caller.
Rc SetAddEl(Set *set, DataObj *obj, short free_record)
{
    TraceScope trace("SetAddEl");
    if (!set)
        return mess_report("S-0204-COMM-SET_NOT_ALLOCATED", kArea);
    const size_t size = ObjRecordSize(obj->kind);
    if (size == 0)
        return mess_report("S-0209-COMM-UNSUIT_OBJ", kArea);
    auto *elem = static_cast<SetElem *>(std::calloc(1, sizeof(SetElem)));
    if (!elem)
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    // Only the size of the object's own kind is read, as the source record may be smaller than the
    // union.
    std::memcpy(static_cast<void *>(elem->obj()), obj, size);
    if (elem->obj()->kind == OBJ_RESERVED4)
        elem->obj()->kind = OBJ_SET;

    // The contents now belong to the element, so the source must stop referring to them; a record
    // that is kept gets its name back after ObjInit.
    char name[OBJ_NAME_LEN + 1];
    std::memcpy(name, obj->name, sizeof name);
    ObjInit(obj, obj->kind);
    if (free_record)
        std::free(obj);
    else
        std::memcpy(obj->name, name, sizeof name);

    // current only shortens the search for the end; the element is appended last wherever current
    // stands.
    SetElem *tail = set->current ? set->current : set->first;
    if (!tail) {
        set->first = elem;
    } else {
        while (tail->next)
            tail = tail->next;
        tail->next = elem;
    }
    set->current = elem;
    return RC_OK;
}

Rc SetCopyToElem(Set *set, DataObj *obj)
{
    TraceScope trace("SetCopyToElem");
    if (!set)
        return mess_report("S-0204-COMM-SET_NOT_ALLOCATED", kArea);
    if (!obj)
        return RC_OK;
    DataObj *copy = ObjCopy(obj);
    if (!copy)
        return RC_FAILED;
    // A failed SetAddEl has not taken the copy, so it is freed here.
    if (SetAddEl(set, copy, 1) != RC_OK) {
        ObjFree(copy, 1);
        return RC_FAILED;
    }
    return RC_OK;
}

DataObj *SetGetAddressByNo(Set *set, int number)
{
    TraceScope trace("SetGetAddressByNo");
    SetElem *e = set ? element_at(set, number) : nullptr;
    if (!e)
        return nullptr;
    // A hit moves current, and so the walk; a miss leaves it alone.
    set->current = e;
    return e->obj();
}

DataObj *SetGetAddressByName(Set *set, const char *name)
{
    TraceScope trace("SetGetAddressByName");
    if (!set || !name)
        return nullptr;
    // The whole name is tried first, so an element named "a.b" wins over element "b" in a nested
    // Set "a".
    if (SetElem *e = element_named(set, name)) {
        set->current = e;
        return e->obj();
    }
    const char *dot = std::strchr(name, '.');
    if (!dot || dot[1] == '\0')
        return nullptr;
    std::string head;
    try {
        head.assign(name, static_cast<size_t>(dot - name));
    } catch (const std::bad_alloc &) {
        mess_report("S-0200-COMM-NOMEMORY", kArea);
        return nullptr;
    }
    // For "a.b.c" this finds "a", then "b.c" is looked up inside it. The outer current stays on
    // "a" even if the rest is not found.
    DataObj *outer = SetGetAddressByName(set, head.c_str());
    if (!outer || outer->kind != OBJ_SET)
        return nullptr;
    return SetGetAddressByName(static_cast<Set *>(outer), dot + 1);
}

DataObj *SetGetAddressCurrentEl(Set *set)
{
    TraceScope trace("SetGetAddressCurrentEl");
    return set && set->current ? set->current->obj() : nullptr;
}

DataObj *SetGetAddressNextEl(Set *set)
{
    TraceScope trace("SetGetAddressNextEl");
    if (!set)
        return nullptr;
    // Three elements give first, second, third, null, and then the first again.
    set->current = set->current ? set->current->next : set->first;
    return set->current ? set->current->obj() : nullptr;
}

int SetDelElByNo(Set *set, int number)
{
    TraceScope trace("SetDelElByNo");
    if (SetElem *e = set ? element_at(set, number) : nullptr)
        delete_element(set, e);
    return 1;
}

// Deletes the first match in this Set only; dotted names do not descend here. The result is 1 even
// when nothing matched.
int SetDelElByName(Set *set, const char *name)
{
    TraceScope trace("SetDelElByName");
    if (SetElem *e = set && name ? element_named(set, name) : nullptr)
        delete_element(set, e);
    return 1;
}

Rc SetDelElCurrent(Set *set)
{
    TraceScope trace("SetDelElCurrent");
    if (!set || !set->current)
        return RC_OK;
    // Fails only when current is not in the Set's own list.
    if (!delete_element(set, set->current))
        return mess_report("S-0203-COMM-INV_SET_STRUCTURE", kArea);
    return RC_OK;
}

void SetFree(Set *set, short free_record)
{
    TraceScope trace("SetFree");
    if (!set)
        return;
    for (SetElem *e = set->first; e;) {
        // The link is read before its element is freed.
        SetElem *next = e->next;
        ObjFree(e->obj(), 0);
        std::free(e);
        e = next;
    }
    set->first = set->current = nullptr;
    if (free_record)
        std::free(set);
}

void SetFreeValues(Set *set)
{
    TraceScope trace("SetFreeValues");
    if (!set)
        return;
    for (SetElem *e = set->first; e; e = e->next)
        ObjFreeValues(e->obj());
}

// The caller owns the copy; the look-up also moves current.
DataObj *SetCopyElByNo(Set *set, int number)
{
    DataObj *found = SetGetAddressByNo(set, number);
    return found ? ObjCopy(found) : nullptr;
}

DataObj *SetCopyElByName(Set *set, const char *name)
{
    DataObj *found = SetGetAddressByName(set, name);
    return found ? ObjCopy(found) : nullptr;
}

DataObj *SetCopyElCurrent(Set *set)
{
    DataObj *found = SetGetAddressCurrentEl(set);
    return found ? ObjCopy(found) : nullptr;
}

Set *SetCopy(Set *set)
{
    TraceScope trace("SetCopy");
    if (!set)
        return nullptr;
    Set *copy = SetAlloc();
    if (!copy)
        return nullptr;
    std::memcpy(copy->name, set->name, sizeof copy->name);
    // Each SetAddEl moves the copy's current, so it ends on the last element; the source's current
    // is not touched.
    for (SetElem *e = set->first; e; e = e->next) {
        DataObj *item = ObjCopy(e->obj());
        if (!item || SetAddEl(copy, item, 1) != RC_OK) {
            if (item)
                ObjFree(item, 1);
            SetFree(copy, 1);
            return nullptr;
        }
    }
    return copy;
}

// Moves the elements of other to the end of set without copying; the two must be different Sets.
// The emptied record of other remains the caller's.
Set *SetUnite(Set *set, Set *other)
{
    TraceScope trace("SetUnite");
    if (!other)
        return set;
    if (!set) {
        mess_report("S-0204-COMM-SET_NOT_ALLOCATED", kArea);
        return nullptr;
    }
    SetElem **tail = &set->first;
    while (*tail)
        tail = &(*tail)->next;
    *tail = other->first;
    // Otherwise both Sets would own, and later free, the same elements.
    other->first = other->current = nullptr;
    return set;
}

// Works on copies, so both arguments keep their elements. If either is null the result is null.
Set *SetMerge(Set *set, Set *other)
{
    TraceScope trace("SetMerge");
    Set *first = SetCopy(set);
    Set *second = first ? SetCopy(other) : nullptr;
    if (!first || !second) {
        SetFree(first, 1);
        return nullptr;
    }
    SetUnite(first, second);
    SetFree(second, 1);
    return first;
}
