// product/asbuilt_options.h - generic items in an as-built tree: a generic
// node resolved to one of the options its place allows, and the tree's
// option tag changed with every generic node resolved again.
//
// Script name     routine (trace) name
// BuiltOption     BUILT_Option
// BuiltChangeTag  BUILT_ChangeTag
//
// The options BASE, TAG_TREE, GEN_OPTION_CLASS and TYPE_SUFFIX name the
// structure link class (BASE and the suffix), the tag class (TAG_TREE and
// the suffix) and the option class. A node's place is the chain of its
// stored rows up to the tree's root (REF_TO_LINK), each row standing for its
// CHILD_ITEM and CHILD_REVISION; the tree's option tag is its root's
// OPTION_TAG ("*" when empty); the effective date and mask id are the
// root's.
//
// Invariants: the chain up to the root stops at a row met before, so stored
// rows that point at each other cannot loop; every write stays in the
// method's transaction, committed on 1 and rolled back otherwise.
// State: none. Results: 1, 3 (reported), 5 (TYPE_SUFFIX missing or nothing
// chosen).
#pragma once

#include <cstdint>
#include <string>

#include "core/result.h"
#include "db/fsql_ddl.h"

struct MethCtx;

[[nodiscard]] Rc BUILT_Option(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc BUILT_ChangeTag(MethCtx *ctx, uint16_t group);

// Resolves every generic node of the tree below root again under tag.
[[nodiscard]] Rc BUILT_UpdateOptions(const ObjectId &root, const char *cls, const std::string &tag, int32_t date,
                                     const char *link_cls, const char *tag_cls, const char *option_cls,
                                     const char *mask_id, MethCtx *ctx);
