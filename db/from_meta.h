// db/from_meta.h - what the SQL layer needs from the metadata engine above it.
//
// The SQL layer sits below the metadata engine but asks it whether a table
// name is a class, for class structures and attribute descriptors (the type
// of a value bound to a marker), identifiers and their keys, the class
// hierarchy, references between classes, attribute defaults, dictionary
// texts and user-defined type values. Every upward call of db/ is declared
// here, so the edge is visible in one place; the metadata engine
// (meta/catalogue) defines them.
//
// Class and attribute names are texts of at most 32 characters. Results: 1
// found, 5 not found, 3 failure already reported. Records handed out belong
// to the metadata caches and stay valid until the caches are cleared.
#pragma once

#include "core/result.h"

#include <cstddef>
#include <cstdint>

struct MDscEl;

// Catalogue row of a class (ZZ_CLASS_CTLG).
struct ClassCtlgRec {
    char CLASS_ID[33];   // the class, and the name of its table
    char CLASS_NAME[33]; // dictionary key of the class's title
    short HARD_CODED;
    short OBLIGATORY;
};

// One attribute of a class structure (ZZ_CLASS_ATTR). Optional texts are
// empty when their column is blank; the reference part (CLASS_REFERENCE ..
// ATTR_REF_TYPE) is present when CLASS_REFERENCE is not empty.
struct ClassAttr {
    char ATTR_NAME[33];
    short ATTR_TYPE; // type code of core/types.h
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
    short TITLE_LANGUAGE;
    short DATA_LANGUAGE;
    short ATTR_NO;
    char INHERITED_FROM[33];
    char UDTP_REFERENCE[33];
};

// The structure of one class: its attributes in ATTR_NO order.
struct ClassStructure {
    char CLASS_ID[33];
    int16_t count;
    ClassAttr *attrs;
    void *block; // owner of attrs
};

// Link types of an identifier (ZZ_IDENTIFIERS.LINK_TYPE); a class whose main
// identifier has a non-zero type is a link class.
enum IdentLinkType : int16_t {
    LINK_TYPE_NONE = 0,
    LINK_TYPE_HIERARCHICAL = 2, // references one class twice: parent and child (loop-tested)
    LINK_TYPE_SYMMETRIC = 3,    // stored with its mirror row
};

// One ZZ_IDENTIFIERS row.
struct IdentRec {
    int16_t IDENTIFIER_ID;
    int16_t PRIMARY_KEY;
    char CLASS_ID[33];
    char INDEX_TABLE[33]; // empty: the identifier has no index table
    int16_t LINK_TYPE;    // an IdentLinkType
};

// One ZZ_KEYS_IN_ID row.
struct KeyInIdRec {
    int16_t IDENTIFIER_ID;
    int16_t SEQU_NO;
    char ATTR_NAME[33];
};

// One identifier a class has (its own first, then its parents').
struct ClassIdentRec {
    char CLASS_ID[33];
    int16_t IDENTIFIER_ID;
};

// A reference from ATTR_NAME of CLASS_ID to CLASS_REFERENCE; main_key is 1
// when ATTR_NAME is a key of CLASS_ID's main identifier. Lists are ordered by
// CLASS_ID and ATTR_REF_GROUP.
struct ClassRefRec {
    char CLASS_ID[33];
    char ATTR_NAME[33];
    char CLASS_REFERENCE[33];
    char ATTR_REFERENCE[33];
    int16_t ATTR_REF_GROUP;
    int16_t ATTR_REF_TYPE;
    int16_t main_key;
};

// Class catalogue and structure.
Rc get_class(const char *cls, ClassCtlgRec **rec);
Rc get_class_structure(const char *cls, ClassStructure **out);
Rc get_attr_descriptor(const char *cls, const char *attr, ClassAttr **out, short report);
Rc get_attr_descr_local(const ClassStructure *structure, const char *attr, ClassAttr **out, short *position,
                        short report);
[[nodiscard]] Rc is_class_attribute(const char *cls, const char *attr);
Rc get_default(const char *cls, const char *attr, short type, short length, short as_text, short *inherited,
               void *value);

// Class hierarchy: list is one allocation of count names (delete[]).
[[nodiscard]] Rc get_class_hierarchy(const char *cls, char (**list)[33], short *count, int recursive, int upward);
[[nodiscard]] short test_class_hierarchy(const char *cls, short as_son);

// Identifiers.
Rc get_identifiers(const char *cls, ClassIdentRec **first, short *count);
[[nodiscard]] Rc get_ident(int ident_id, IdentRec **rec);
[[nodiscard]] Rc get_main_ident(const char *cls, IdentRec **rec);
Rc get_keys_in_id(int ident_id, KeyInIdRec **first, short *count);

// References: referencing_classes hands out a new array (delete[]).
Rc referenced_classes(const char *cls, ClassRefRec **first, short *count);
[[nodiscard]] Rc referencing_classes(const char *cls, ClassRefRec **list, short *count);
[[nodiscard]] short is_referenced_class(const char *cls);

// Dictionary.
Rc DICT_GetAccess(const char *key, char *text, std::size_t size, short flags);

// User-defined types.
Rc UDTP_GetMDscById(const char *type_name, const char *owner, short flags, short value_id, MDscEl **dsc,
                    short *position);
[[nodiscard]] Rc UDTP_GetMDscByMDsc(const char *type_name, const char *owner, short flags, const MDscEl *partial,
                                    MDscEl **dsc, short *position);
[[nodiscard]] short UDTP_GetNoById_Simple(const char *type_name, short value_id);
[[nodiscard]] Rc UDTP_CheckValues(const char *cls, const MDscEl *object, short dependence);
void UDTP_FrameFree(const char *owner);
void UDTP_FreeDfltTemplate();

// The caches a session's end frees (db/prl_session.h): attribute defaults,
// user-defined type values, the catalogue buffers.
void DFLT_Free();
void UDTP_FreeAll();
void free_buffers();

// The authorisation of an action on an object (meta/methods/meth_auth.h):
// the object store asks it before inserts (1), updates (2) and deletes (3, 4).
// 1 allowed; 5 a name of the rule not resolved; 3 refused or failed.
[[nodiscard]] Rc ECOM_AUTH_ObjChk(const char *class_name, short action, short complete, const MDscEl *object,
                                  short report);
