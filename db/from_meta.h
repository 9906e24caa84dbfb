// db/from_meta.h - what the SQL layer needs from the metadata engine above it.
//
// The SQL layer sits below the metadata engine but asks it whether a table
// name is a class and for the type and length of a class attribute (the type
// of a value bound to a marker). Every upward call of db/ is declared here, so
// the edge is visible in one place. db/from_meta_default.cpp answers as a
// database without metadata would ("not a class"); the metadata engine brings
// the real definitions and removes that file in the same change.
#pragma once

// Catalogue row of a class (ZZ_CLASS_CTLG).
struct ClassCtlgRec {
    char CLASS_ID[33];      // the class, and the name of its table
    char CLASS_NAME[33];    // dictionary key of the class's title
};

// One attribute of a class structure (ZZ_CLASS_ATTR), with its reference part.
struct ClassAttr {
    char ATTR_NAME[33];
    short ATTR_TYPE;        // type code of core/types.h
    short VALUE_LEN;
    short AFTER_POINT;
    short ORDERED_BY_DEFAULT;
    short DSPLY_BY_DFLT;
    short MANDATORY;
    char ATTR_EXT_NAME[33];
    char CLASS_REFERENCE[33];
    char ATTR_REFERENCE[33];
    short ATTR_REF_GROUP;
    short ATTR_REF_TYPE;
};

// 1 when the class (first 32 characters, upper-cased) is in the catalogue,
// 5 when it is not; rec may be null.
short get_class(const char *cls, ClassCtlgRec **rec);

// 1 with the attribute's descriptor; 5 (report 0) or 3 (report 1) when absent.
short get_attr_descriptor(const char *cls, const char *attr, ClassAttr **out, short report);
