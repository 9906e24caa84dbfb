// records.h - in-memory records of the class metadata.
//
// Rows of the metadata tables are read into fixed-size records whose layout is
// the row layout of the SQL layer and of the local table files: the columns in
// table order, a CHAR(n) column as n+1 bytes of text, a DECIMAL(5,0) column as
// a 16-bit number aligned to two bytes, DECIMAL(10,0) as 32 bits aligned to
// four. The structs below are exactly those layouts (plain C layout gives the
// same offsets), so a loader can hand their address to a select or a local
// table read. Records built here from several rows (ClassAttr, ClassStructure,
// ClassRefRec ...) are this module's own and carry no such promise.
#pragma once

// The records that the SQL layer reads as well (ClassCtlgRec, ClassAttr,
// ClassStructure, IdentRec, KeyInIdRec, ClassIdentRec, ClassRefRec) are
// declared with the calls it makes up into this module.
#include "db/from_meta.h"

#include <cstddef>
#include <cstdint>

// Longest class or attribute name, without the terminator.
constexpr int META_NAME_LEN = 32;

// One ZZ_CLASS_HRC row.
struct ClassHrcRec {
    char PARENT_CLASS_ID[33];
    char SON_CLASS_ID[33];
};

// One ZZ_CLASS_ATTR row as read.
struct ClassAttrRow {
    char CLASS_ID[33];
    char ATTR_NAME[33];
    char CLASS_REFERENCE[33];
    char ATTR_REFERENCE[33];
    int16_t ATTR_REF_GROUP;
    int16_t ATTR_REF_TYPE;
    int16_t ATTR_TYPE;
    int16_t VALUE_LEN;
    int16_t AFTER_POINT;
    char ATTR_EXT_NAME[16];
    char INHERITED_FROM[33];
    char UDTP_REFERENCE[33];
    int16_t ORDERED_BY_DEFAULT;
    int16_t DSPLY_BY_DFLT;
    int16_t TITLE_LANGUAGE;
    int16_t TITLE_JUST;
    int16_t DATA_LANGUAGE;
    int16_t DATA_JUST;
    int16_t ATTR_NO;
    int16_t MANDATORY;
};

// One ZZ_DFLT_VALS row as read.
struct DefaultValRow {
    char CLASS_ID[33];
    char ATTR_NAME[33];
    int16_t INHERITED;
    char VALUE[256];
};

// One default of a class.
struct DefaultValRec {
    char ATTR_NAME[33];
    int16_t INHERITED;
    char VALUE[256];
};

// The defaults of one class, kept in the resource cache.
struct ClassDefaults {
    DefaultValRec *rows; // owned
    int16_t count;
    char CLASS_ID[33];
};

// One ZZ_DFLT_MTHDS row.
struct DfltMethodsRec {
    char CLASS_ID[33];
    char VALIDATION_METHOD[16];
    char VALIDATION_OPTIONS[128];
    char SELECT_METHOD[16];
    char SELECT_OPTIONS[128];
};

// The row layouts above and in db/from_meta.h are the layouts of the SQL
// layer and the local table files; their sizes pin them.
static_assert(sizeof(ClassCtlgRec) == 70);
static_assert(sizeof(IdentRec) == 72);
static_assert(sizeof(KeyInIdRec) == 38);
static_assert(sizeof(ClassHrcRec) == 66);
static_assert(sizeof(ClassAttrRow) == 240);
static_assert(sizeof(DefaultValRow) == 324);
static_assert(sizeof(DfltMethodsRec) == 321);
