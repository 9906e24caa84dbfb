// meta/objects/projtree.h - project links kept consistent over a structure:
// adding or removing a project link of an object does the same for every
// object below it (through the class's child-link class named in
// IDENT_LINKS), and owner flags move with the owner project.
//
// The walks keep the set of keys already visited: child links are data and
// may form a cycle, which would otherwise never end.
#pragma once

#include "core/result.h"

#include <set>
#include <string>

struct MDscEl;

[[nodiscard]] Rc LINK_SubTreeToProject(MDscEl *link_obj, const char *proj_class, short mode, short del_old_owner);
[[nodiscard]] Rc LINK_AddSubTreeToProject(MDscEl *link_obj, const char *proj_class, short del_old_owner);
[[nodiscard]] Rc LINK_RemoveSubTreeFromProject(MDscEl *link_obj, const char *proj_class);
[[nodiscard]] Rc AuthSubTreeToProject(const char *parent_key, const char *proj_class, const char *child_stmt,
                                      MDscEl *link_obj, short key_index, short del_old_owner,
                                      std::set<std::string> &visited);
[[nodiscard]] Rc DeAuthSubTreeFromProject(const char *parent_key, const char *proj_class, const char *child_stmt,
                                          MDscEl *link_obj, short key_index, std::set<std::string> &visited);
// 4 when the link exists (it is made the owner link), 1 when it does not.
[[nodiscard]] Rc S_CheckDupProjLink(const char *proj_class, const MDscEl *link_obj);
// mode 1 remembers the owner project of the cleared links, mode 0 clears only
// the links to the remembered project.
[[nodiscard]] Rc DCOM_Link_UnsetOwner(const MDscEl *key_el, const char *proj_class, short mode, short del);
void DCOM_Link_FreeSavedOwner();
// Moves the datasets of a document (DOC_DATASET) to a project: the
// descriptor holds "Project_ID" (any case) and DOC_KEY. A document without
// datasets is success.
[[nodiscard]] Rc DCOM_ChangeDataSetOwner(const MDscEl *values);
