// methods/admin/clsdflt_meth.h - the stored attribute defaults of a class
// (ZZ_DFLT_VALS) and the class-defaults frame that edits them.
//
// Invariants:
// - a replace checks every attribute against the class first (an attribute
//   the class does not have: S-0003-TRANS-ATTNOTFOUND, 3, nothing changed),
//   then deletes the class's rows and inserts the new ones in one
//   transaction: a failed insert rolls the delete back, the stored defaults
//   stay as they were;
// - the cached per-class defaults are dropped after every replace, so new
//   objects get the new defaults.
// Values travel bound. The frame's list has the columns CLASS_ID,
// ATTR_NAME, INHERITED, VALUE, ATTR_EXT_NAME and VALUE_ID (the value id of a
// user-type attribute), and where it has one CLASS_NAME, the class's title
// (shown only, never stored); the class travels in the client-data entity
// QUERY as TRG_CL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

struct ClassDefault {
    std::string attr;  // ATTR_NAME
    std::string value; // VALUE as stored (value id, internal date as text)
    short inherited = 0;
};

// The stored defaults of the class, in ATTR_NAME order; 1 (also for none), 3.
[[nodiscard]] Rc CLSD_Read(const std::string &cls, std::vector<ClassDefault> &rows);
[[nodiscard]] Rc CLSD_Replace(const std::string &cls, const std::vector<ClassDefault> &rows);

// Script methods "SlctClsAttrDef" (the class from the option CLASS, else
// chosen by the user, clsdflt_choose.h) and "AddClassDefault".
[[nodiscard]] Rc METH_SelectClassAttr(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_InsertDefault(MethCtx *ctx, uint16_t group);
