// meta/objects/classadm.h - class administration: tables of derived classes
// (a base name, "_" and a suffix) created from and dropped with their source.
//
// Every table name passes the identifier check before it reaches DDL. A walk
// over the classes that reference a class visits each class once and takes
// only classes whose names carry the suffix being administered, so no other
// class's table is created or dropped; a failed creation run drops only the
// tables that the run itself created. Operations that change the schema free
// the metadata caches at their end.
#pragma once

#include "core/result.h"

#include <cstdint>

struct ClassRefRec;

// One index of a table.
struct ClassIndexRec {
    char name[33];
    short unique;
    short count;
    char (*columns)[33]; // count names
};

// Name services.
char *CLASS_GetBaseClass(const char *cls, const char *pattern); // new[]; null when pattern is absent
[[nodiscard]] Rc CLASS_GetNewClass(const char *base, const char *suffix, char *out);
[[nodiscard]] Rc CLASS_GetNewIndex(const char *source, const char *target, char *out, const char *index);

// Index descriptions (free with CLASS_FreeClassIndex).
[[nodiscard]] Rc CLASS_GetIndexByClass(const char *cls, ClassIndexRec **list, short *count);
void CLASS_FreeClassIndex(ClassIndexRec *list, short count);

// Grouping of reference rows: the index of the first row of each distinct
// referencing (or referenced) class; indexes is new[].
[[nodiscard]] Rc CLASS_GroupingReferencing(const ClassRefRec *rows, short count, short **indexes, short *groups);
[[nodiscard]] Rc CLASS_GroupingReferenced(const ClassRefRec *rows, short count, short **indexes, short *groups);

// Tables.
[[nodiscard]] Rc CLASS_CreateAsSelect(const char *source, const char *target);
Rc CLASS_DropTable(const char *cls);
[[nodiscard]] Rc CLASS_CreateReferences(const char *cls, const char *old_suffix, const char *new_suffix);
[[nodiscard]] Rc CLASS_DeleteReferences(const char *cls, const char *suffix);

// A new class made from a source class: its table (with renamed indexes),
// its metadata rows with the suffix replaced, and its objects with their
// references. The target must be the source's name with the old suffix
// replaced by the new one. A failure after the table was made drops it.
[[nodiscard]] Rc CLASS_Create_Class_By_Class(const char *source, const char *target, const char *old_suffix,
                                             const char *new_suffix);
// The class base + "_" + new suffix made from base (+ "_" + old suffix).
[[nodiscard]] Rc CLASS_CreateNewClass(const char *base, const char *old_suffix, const char *new_suffix);
