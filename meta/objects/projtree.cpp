// meta/objects/projtree.cpp - project subtrees and owner links.
//
// The child statement selects the child keys of the child-link class for one
// parent key, which is always a bound value.
#include "meta/objects/projtree.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <memory>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/mdsc_owner.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_cursor.h"
#include "db/fsql_text.h"
#include "db/fsql_trans.h"
#include "db/objdel.h"
#include "db/objins.h"
#include "db/objupd.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/classattr.h"
#include "meta/query/linkdescr.h"

namespace {

constexpr const char *AREA = "LINK_SubTreeToProject";

// Project that last lost ownership, kept between calls: DCOM_Link_UnsetOwner stores it in mode 1
// and uses it as a filter in mode 0. It stays set until DCOM_Link_FreeSavedOwner is called.
std::string saved_owner;
// Kept apart from the text so that an empty project id that was saved differs from nothing saved.
bool has_saved_owner = false;

// A text as a statement's bound value (at most size - 1 characters of it).
std::vector<char> bound_text(const std::string &text, std::size_t size = 301)
{
    // The default size holds 300 characters and the closing zero; a size of 33 holds 32. Longer
    // text is cut without an error.
    std::vector<char> value(size, '\0');
    std::snprintf(value.data(), value.size(), "%s", text.c_str());
    return value;
}

// Binds value to one element of a statement's value list.
void bind_value(QueryDescrEl &el, const std::string &table, const std::string &column, void *value)
{
    sql_list_name(el, table.c_str(), column.c_str());
    // Just the pointer is stored, so the buffer must live until the statement has run. Callers
    // therefore keep the vectors from bound_text in local variables.
    el.value = value;
}

// Statement parts of one walk: the child-link class and its parent column.
struct Walk {
    // These names label the bound parent value in children_of and must match the child statement
    // in use. LINK_SubTreeToProject sets both together, just before a walk starts.
    std::string link_class;
    std::string parent_attr;
};

// The child-link class and parent column of the running walk (one thread).
Walk current_walk;

// The child keys of parent in the running walk (texts, trailing blanks cut).
[[nodiscard]] Rc children_of(const char *child_stmt, const char *parent_key, std::vector<std::string> &out)
{
    out.clear();
    std::vector<char> value = bound_text(parent_key);
    QueryDescrEl values[2]{};
    bind_value(values[0], current_walk.link_class, current_walk.parent_attr, value.data());
    ArrayOwner arr;
    const Rc rc = ArraySelect(child_stmt, values, 2, &arr.a, 0, 25, 0, nullptr, 0);
    // No rows means that the parent is a leaf: the list stays empty and the recursion ends there
    // without an error.
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    // The keys are copied out as strings, so the array is released before the caller goes deeper,
    // and no result set stays open per level.
    for (int32_t r = 0; r < arr.a->row_count; ++r) {
        const void *v = ArrayGetValue(arr.a, r, 0);
        out.push_back(str_rtrimmed(static_cast<const char *>(v)));
    }
    return RC_OK;
}

[[nodiscard]] Rc set_key(MDscEl *link_obj, short key_index, const std::string &key)
{
    // Overwrites the key in the shared link object; its other elements stay as they are from one
    // child to the next.
    return MDscSetValueN(link_obj, key_index, 0, key.c_str());
}

// A copy of the link object without the fields that do not identify it.
[[nodiscard]] Rc identifying_copy(const MDscEl *link_obj, MDscEl **out)
{
    *out = nullptr;
    for (const MDscEl *e = link_obj; e && e->name; ++e) {
        const std::string n = e->name;
        // These fields may differ between the stored link and the one at hand. Left in the copy,
        // they would keep the key from matching an existing link of the same project and object.
        if (n == "ZZ_OWNER" || n == "BEG_ROW" || n == "ZZ_ID" || n == "DB_ZZ_ID" || n == "ZZ_COUNTER")
            continue;
        // Elements added before a failure stay in *out, so callers hold it in an MDscOwner.
        if (MDscAddEl(out, 1, e->name, e->type, e->length, 0, e->value) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

} // namespace

void DCOM_Link_FreeSavedOwner()
{
    // After this, mode 0 of DCOM_Link_UnsetOwner returns at once until mode 1 has saved a project
    // again.
    saved_owner.clear();
    has_saved_owner = false;
}

// More than a check: it tries to set ZZ_OWNER to 1 on the stored link. Success proves that the
// link exists and also makes it the owner link, so the caller has nothing left to insert.
Rc S_CheckDupProjLink(const char *proj_class, const MDscEl *link_obj)
{
    TraceScope trace("S_CheckDupProjLink");
    MDscOwner key, owner;
    if (identifying_copy(link_obj, &key.d) != RC_OK)
        return RC_FAILED;
    const int16_t one = 1;
    if (MDscAddEl(&owner.d, 1, "ZZ_OWNER", KDT_SHORT_TYPE, 2, 0, &one) != RC_OK)
        return RC_FAILED;
    const Rc rc = ETRN_UpdateObj(proj_class, 0, key.d, owner.d, UPD_REF_DELETE, TRANS_END_NO_ROLLBACK, 0);
    if (rc == RC_OK)
        return RC_DUPLICATE;
    // No link was there to update, so RC_OK tells the caller that the way is free for an insert.
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    return rc;
}

Rc DCOM_Link_UnsetOwner(const MDscEl *key_el, const char *proj_class, short mode, short del)
{
    TraceScope trace("DCOM_Link_UnsetOwner");
    const std::string table = str_rtrimmed(proj_class);
    // Table and column names become part of the statement text, where binding is not possible, so
    // they must pass as identifiers first. The values are bound.
    if (!fsql::valid_identifier(table) || !fsql::valid_identifier(key_el->name))
        return mess_report("S-0020-INVALID_VALUE", AREA, 2, proj_class, key_el->name);
    // Mode 0 clears ownership for the saved project alone; with none saved there is nothing to
    // clear.
    if (mode == 0 && !has_saved_owner)
        return RC_OK;
    std::string text =
        "SELECT ZZ_ID, DB_ZZ_ID, PROJECT_ID FROM " + table + " WHERE " + key_el->name + "=&1 AND ZZ_OWNER=&2";
    // key_el must hold a text that is not null, because a std::string is built from it.
    std::vector<char> key_value = bound_text(static_cast<const char *>(key_el->value));
    std::vector<char> project = bound_text(saved_owner);
    int16_t one = 1;
    QueryDescrEl values[4]{};
    bind_value(values[0], table, key_el->name, key_value.data());
    bind_value(values[1], table, "ZZ_OWNER", &one);
    // Narrows the search to the project saved earlier. In mode 1 the text ends at &2, so owner
    // links of all projects for this key are found.
    if (mode == 0) {
        text += " AND PROJECT_ID=&3";
        bind_value(values[2], table, "PROJECT_ID", project.data());
    }
    ArrayOwner arr;
    Rc rc = ArraySelect(text.c_str(), values, 2, &arr.a, 0, 25, 0, nullptr, 0);
    // An object without an owner link is a normal case and leaves the saved project as it was.
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    for (int32_t r = 0; r < arr.a->row_count; ++r) {
        const int32_t id = *static_cast<const int32_t *>(ArrayGetValue(arr.a, r, 0));
        const int16_t db = *static_cast<const int16_t *>(ArrayGetValue(arr.a, r, 1));
        if (mode == 1) {
            // With several owner links, the last row read determines the saved project.
            saved_owner = str_rtrimmed(static_cast<const char *>(ArrayGetValue(arr.a, r, 2)));
            has_saved_owner = true;
        }
        MDscOwner key, change;
        const int16_t zero = 0;
        // The link is addressed by its identity from the query, so exactly the row that was read
        // is changed, whatever other key parts the class has.
        if (MDscAddEl(&key.d, 1, "ZZ_ID", KDT_LONG_TYPE, 4, 0, &id) != RC_OK ||
            MDscAddEl(&key.d, 1, "DB_ZZ_ID", KDT_SHORT_TYPE, 2, 0, &db) != RC_OK ||
            MDscAddEl(&change.d, 1, "ZZ_OWNER", KDT_SHORT_TYPE, 2, 0, &zero) != RC_OK)
            return RC_FAILED;
        rc = ETRN_UpdateObj(proj_class, 0, key.d, change.d, UPD_REF_DELETE, TRANS_END_NO_ROLLBACK, 0);
        if (rc != RC_OK)
            return rc;
        // The owner flag is cleared first in both cases; with del the link itself is then removed
        // by the same key.
        if (del && (rc = ETRN_DeleteObj(proj_class, 0, key.d, DEL_REF_CASCADE_ALL, TRANS_END_NO_ROLLBACK, 0)) != RC_OK)
            return rc;
    }
    return RC_OK;
}

// Walks depth first: each child gets its link to the project before its own children are visited.
// link_obj serves as scratch space, and its key element changes with every child.
Rc AuthSubTreeToProject(const char *parent_key, const char *proj_class, const char *child_stmt, MDscEl *link_obj,
                        short key_index, short del_old_owner, std::set<std::string> &visited)
{
    TraceScope trace("AuthSubTreeToProject");
    std::vector<std::string> children;
    Rc rc = children_of(child_stmt, parent_key, children);
    if (rc != RC_OK)
        return rc;
    short owner_index = -1;
    const void *owner = MDscFindValue(link_obj, "ZZ_OWNER", &owner_index);
    // Read once before the loop, since the walk changes the key element and not ZZ_OWNER. A
    // missing or null ZZ_OWNER counts as no owner.
    const bool is_owner = owner_index >= 0 && owner && *static_cast<const int16_t *>(owner) == 1;
    for (const std::string &child : children) {
        // A child reachable by two paths is handled once, and a cycle in the child links cannot
        // lead to endless recursion.
        if (!visited.insert(child).second)
            continue;
        if (set_key(link_obj, key_index, child) != RC_OK)
            return RC_FAILED;
        Rc exists = RC_OK;
        if (is_owner) {
            // Has to come before S_CheckDupProjLink, which may set the owner flag on the stored
            // link. In the reverse order, the flag just set could be cleared again if that link
            // belongs to the saved project.
            if ((rc = DCOM_Link_UnsetOwner(&link_obj[key_index], proj_class, 0, del_old_owner)) != RC_OK)
                return rc;
            exists = S_CheckDupProjLink(proj_class, link_obj);
            if (exists != RC_OK && exists != RC_DUPLICATE)
                return exists;
        }
        // RC_DUPLICATE from the check means the link exists and is now the owner link, so the
        // insert is skipped. Without ownership no check is made, and a duplicate shows up at the
        // insert, where it is accepted.
        if (exists == RC_OK) {
            rc = ETRN_InsertObj(proj_class, link_obj, 0, TRANS_END_NO_ROLLBACK, 0, 0, 0);
            if (rc != RC_OK && rc != RC_DUPLICATE)
                return rc;
        }
        // The walk goes on below a child whose link already existed, since its descendants may
        // still lack theirs. The recursion leaves another key in link_obj, which the next pass
        // overwrites.
        if ((rc = AuthSubTreeToProject(child.c_str(), proj_class, child_stmt, link_obj, key_index, del_old_owner,
                                       visited)) != RC_OK)
            return rc;
    }
    return RC_OK;
}

Rc DeAuthSubTreeFromProject(const char *parent_key, const char *proj_class, const char *child_stmt, MDscEl *link_obj,
                            short key_index, std::set<std::string> &visited)
{
    TraceScope trace("DeAuthSubTreeFromProject");
    std::vector<std::string> children;
    Rc rc = children_of(child_stmt, parent_key, children);
    if (rc != RC_OK)
        return rc;
    for (const std::string &child : children) {
        // Same guard as in AuthSubTreeToProject: shared descendants are handled once and cycles
        // end.
        if (!visited.insert(child).second)
            continue;
        if (set_key(link_obj, key_index, child) != RC_OK)
            return RC_FAILED;
        MDscOwner key;
        // The copy is made after set_key, so it carries this child's key. It leaves out the owner
        // flag, so the link is found whether it is the owner link or not.
        if (identifying_copy(link_obj, &key.d) != RC_OK)
            return RC_FAILED;
        rc = ETRN_DeleteObj(proj_class, 0, key.d, DEL_REF_CASCADE_ALL, TRANS_END_NO_ROLLBACK, 0);
        // The walk descends below a child after that child's own link has been deleted.
        if (rc == RC_OK)
            rc = DeAuthSubTreeFromProject(child.c_str(), proj_class, child_stmt, link_obj, key_index, visited);
    }
    return rc;
}

// Prepares both walks: it finds the object's key in the project link class, looks up the
// child-link class for the object's class, builds the child statement and then links or unlinks
// the subtree. The start object itself is not linked or unlinked here.
Rc LINK_SubTreeToProject(MDscEl *link_obj, const char *proj_class, short mode, short del_old_owner)
{
    TraceScope trace("LINK_SubTreeToProject");
    ClassRefRec *refs = nullptr;
    short count = 0;
    Rc rc = referenced_classes(proj_class, &refs, &count);
    if (rc != RC_OK)
        return rc;
    short project_ref = -1, object_ref = -1, references = 0;
    for (short i = 0; i < count; ++i) {
        ++references;
        if (str_rtrimmed(refs[i].CLASS_REFERENCE) == "PROJECT")
            project_ref = i;
        else
            object_ref = i;
    }
    // A class that does not reference PROJECT is no project link, so there is nothing to carry
    // down and the call succeeds.
    if (project_ref < 0)
        return RC_OK;
    // Exactly one reference to PROJECT and one to another class are accepted. Two references to
    // PROJECT, for instance, leave object_ref at -1 and are reported.
    if (references != 2 || object_ref < 0)
        return mess_report("S-4422-LNK-EXTRA_LINK", AREA, 1, proj_class);
    const std::string object_class = str_rtrimmed(refs[object_ref].CLASS_REFERENCE);
    short key_index = -1;
    const void *key = MDscFindValue(link_obj, str_rtrimmed(refs[object_ref].ATTR_NAME).c_str(), &key_index);
    // The key must be present and filled, because it is both the root of the walk and the element
    // that the walk rewrites.
    if (key_index < 0 || !key)
        return mess_report("S-0020-INVALID_VALUE", AREA, 2, refs[object_ref].ATTR_NAME, proj_class);
    const std::string start = str_rtrimmed(static_cast<const char *>(key));

    // The child-link class of the object's class.
    std::vector<char> cls_value = bound_text(object_class, 33), type_value = bound_text("CHILD_LINKS", 33);
    QueryDescrEl values[3]{};
    bind_value(values[0], "IDENT_LINKS", "LINK_TYPE", type_value.data());
    bind_value(values[1], "IDENT_LINKS", "CLASS_ID", cls_value.data());
    ArrayOwner rows;
    rc = ArraySelect("SELECT LINK_CLASS, ALIAS_IN_LINK FROM IDENT_LINKS WHERE LINK_TYPE=&1 AND CLASS_ID=&2", values, 2,
                     &rows.a, 1, 25, 0, nullptr, 0);
    if (rc == RC_NOT_FOUND)
        return RC_OK; // no child links: the object has no subtree
    if (rc != RC_OK)
        return rc;
    // Row 0 supplies the link class, and the alias names the member that plays the child in it.
    const std::string link_class = str_rtrimmed(static_cast<const char *>(ArrayGetValue(rows.a, 0, 0)));
    const std::string alias = str_rtrimmed(static_cast<const char *>(ArrayGetValue(rows.a, 0, 1)));
    // Changes the alias to a member number counted from zero: "M2" gives 1. An alias shorter than
    // two characters gives -1, which no element considered below can match.
    const int child_member = alias.size() > 1 ? std::atoi(alias.c_str() + 1) - 1 : -1;

    LinkDescr *ld = nullptr;
    short n = 0;
    if (DQUR_CreateLinkDescriptor(link_class.c_str(), nullptr, nullptr, &ld, &n) != RC_OK)
        return RC_FAILED;
    // Takes over the array at once, so the returns that follow release it.
    std::unique_ptr<LinkDescr[]> owned(ld);
    ClassStructure *structure = nullptr;
    if (get_class_structure(link_class.c_str(), &structure) != RC_OK)
        return RC_FAILED;
    std::string child_attr, parent_attr;
    for (short i = 0; i < n; ++i) {
        if (ld[i].member_no < 0)
            continue;
        const ClassAttr &a = structure->attrs[ld[i].attr_index];
        // Parent and child must both be of the object's class, so references to other classes are
        // ignored.
        if (str_rtrimmed(a.CLASS_REFERENCE) != object_class)
            continue;
        // With alias "M2" and two references to the object's class, the attribute of member 1
        // becomes the child column and that of member 0 the parent column.
        if (ld[i].member_no == child_member)
            child_attr = str_rtrimmed(a.ATTR_NAME);
        else if (parent_attr.empty())
            parent_attr = str_rtrimmed(a.ATTR_NAME);
    }
    // Without both columns no child statement can be built, so a link class that does not join the
    // object's class to itself is reported.
    if (child_attr.empty() || parent_attr.empty() || !fsql::valid_identifier(link_class))
        return mess_report("S-0029-INV_LINK_CLASS", "Method QUERY", 1, link_class.c_str());
    // DISTINCT returns a child once even if several links lead to it. The parent key stays as &1
    // and is bound anew by children_of at each step.
    const std::string stmt = "SELECT DISTINCT " + child_attr + " FROM " + link_class + " WHERE " + parent_attr + "=&1";
    // Must be set before either walk starts, because children_of takes the names for its bound
    // value from here.
    current_walk = {link_class, parent_attr};
    // The start key counts as visited, so a cycle that leads back to it does not treat the start
    // object as its own descendant.
    std::set<std::string> visited{start};
    MDscOwner copy; // the walk writes each child's key into its own copy
    // Working on a copy leaves the caller's link object with its original key after the walk.
    if (MDscMerge(&copy.d, 1, 0, link_obj) != RC_OK)
        return RC_FAILED;
    if (mode == 1)
        return DeAuthSubTreeFromProject(start.c_str(), proj_class, stmt.c_str(), copy.d, key_index, visited);
    return AuthSubTreeToProject(start.c_str(), proj_class, stmt.c_str(), copy.d, key_index, del_old_owner, visited);
}

Rc LINK_AddSubTreeToProject(MDscEl *link_obj, const char *proj_class, short del_old_owner)
{
    return LINK_SubTreeToProject(link_obj, proj_class, 0, del_old_owner);
}

Rc LINK_RemoveSubTreeFromProject(MDscEl *link_obj, const char *proj_class)
{
    // Removal takes no owner option: the final 0 is not used by the walk that mode 1 selects.
    return LINK_SubTreeToProject(link_obj, proj_class, 1, 0);
}

namespace {

// The text value of the element whose name equals name ignoring case.
bool text_ignoring_case(const MDscEl *values, const char *name, std::string &out)
{
    for (const MDscEl *e = values; e && e->name; ++e) {
        if (strcasecmp(e->name, name) != 0)
            continue;
        // The first element with a matching name decides. If it is null or not a text, the search
        // ends with false, even if a later element has the same name.
        if (!e->value || (e->type != KDT_STR_TYPE && e->type != KDT_SQL_TYPE))
            return false;
        out = str_rtrimmed(static_cast<const char *>(e->value));
        return true;
    }
    return false;
}

} // namespace

Rc DCOM_ChangeDataSetOwner(const MDscEl *values)
{
    TraceScope trace("DCOM_ChangeDataSetOwner");
    std::string project, doc;
    // Both parameters are checked before the statement runs, so a missing one is reported by name
    // and nothing is changed.
    if (!text_ignoring_case(values, "Project_ID", project))
        return mess_report("S-0255-COMM-NOPARAM-AVAIL", "DCOM_ChangeDataSetOwner", 1, "PROJECT_ID");
    if (!text_ignoring_case(values, "DOC_KEY", doc))
        return mess_report("S-0255-COMM-NOPARAM-AVAIL", "DCOM_ChangeDataSetOwner", 1, "DOC_KEY");
    std::vector<char> project_value = bound_text(project), doc_value = bound_text(doc);
    // Has one element more than the statement has values; it stays zeroed, and no count is passed
    // with the list.
    QueryDescrEl bound[3]{};
    bind_value(bound[0], "DATASET", "PROJECT_ID", project_value.data());
    bind_value(bound[1], "DOC_DATASET", "DOC_KEY", doc_value.data());
    // One statement moves all datasets tied to the document through DOC_DATASET to the new
    // project, without reading them first.
    const Rc rc = FSQL_exec_immediately("UPDATE DATASET SET PROJECT_ID = &1 WHERE DATASET.DSET_KEY IN (SELECT "
                                        "DSET_KEY FROM DOC_DATASET WHERE DOC_KEY = &2)",
                                        bound);
    // A document without datasets has nothing to move, which counts as success.
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}
