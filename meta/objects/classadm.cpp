// meta/objects/classadm.cpp - creating and dropping the tables of derived
// classes.
//
// Reference walks: the list starts with the class itself; each class in turn
// adds the classes that reference it and carry the suffix pattern ("_" and
// the suffix), each at most once. Referencing metadata is data and may form
// cycles; the visited set ends them.
#include "meta/objects/classadm.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/mdsc_owner.h"
#include "core/array.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/trace.h"
#include "db/fsql_cursor.h"
#include "db/fsql_ddl.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "meta/catalogue/catalogue.h"
#include "meta/objects/classcopy.h"
#include "meta/objects/classmeta.h"
#include "platform/esql/esql.h"

namespace {

constexpr const char *AREA = "Class";

// A class name that may become a table name.
[[nodiscard]] Rc check_class_name(const std::string &name)
{
    if (esql_valid_identifier(name))
        return RC_OK;
    return mess_report("S-0020-INVALID_VALUE", AREA, 2, name.c_str(), "CLASS_ID");
}

// The upper-cased class name and its "_" + suffix pattern for the calls over
// a tree type's classes: 3 (reported) when the name cannot be a table name or
// does not carry the suffix.
[[nodiscard]] Rc suffixed_class(const char *cls, const char *suffix, std::string &name, std::string &pattern)
{
    name = str_upper_trimmed(cls);
    pattern = "_" + str_upper_trimmed(suffix);
    if (check_class_name(name) != RC_OK)
        return RC_FAILED;
    if (name.find(pattern) == std::string::npos)
        return mess_report("S-0020-INVALID_VALUE", AREA, 2, name.c_str(), pattern.c_str());
    return RC_OK;
}

[[nodiscard]] short table_exists(const std::string &name)
{
    bool exists = false;
    if (esql_table_exists(name.c_str(), &exists) != 0)
        return 0;
    return exists ? 1 : 0;
}

// The classes of the suffix pattern reachable from cls through references,
// cls first, each once.
[[nodiscard]] Rc reference_list(const std::string &cls, const std::string &pattern, std::vector<std::string> &list)
{
    list = {cls};
    std::set<std::string> visited{cls};
    for (std::size_t i = 0; i < list.size(); ++i) {
        ClassRefRec *rows = nullptr;
        short count = 0;
        const Rc rc = referencing_classes(list[i].c_str(), &rows, &count);
        if (rc == RC_FAILED)
            return RC_FAILED;
        std::unique_ptr<ClassRefRec[]> owned(rows);
        for (short r = 0; r < count; ++r) {
            const std::string referencing = str_upper_trimmed(rows[r].CLASS_ID);
            if (referencing.find(pattern) == std::string::npos)
                continue;
            if (visited.insert(referencing).second)
                list.push_back(referencing);
        }
    }
    return RC_OK;
}

} // namespace

char *CLASS_GetBaseClass(const char *cls, const char *pattern)
{
    const std::string c = cls ? cls : "";
    const std::size_t at = c.find(pattern ? pattern : "");
    if (!pattern || !*pattern || at == std::string::npos)
        return nullptr;
    char *base = new char[at + 1];
    std::memcpy(base, c.data(), at);
    base[at] = '\0';
    return base;
}

Rc CLASS_GetNewClass(const char *base, const char *suffix, char *out)
{
    std::string name = str_upper_trimmed(base);
    const std::string s = str_upper_trimmed(suffix);
    if (!s.empty())
        name += "_" + s;
    if (name.size() > 32)
        return mess_report("E-1021-ATTR-ATTRTOOLONG", "Attributes", 1, name.c_str());
    std::snprintf(out, 33, "%s", name.c_str());
    return RC_OK;
}

Rc CLASS_GetNewIndex(const char *source, const char *target, char *out, const char *index)
{
    const std::string idx = str_upper_trimmed(index);
    const std::size_t last = idx.rfind('_');
    if (idx.find(str_upper_trimmed(source)) == std::string::npos || last == std::string::npos)
        return RC_FAILED;
    const std::string name = str_upper_trimmed(target) + idx.substr(last);
    if (name.size() > 32)
        return mess_report("E-1021-ATTR-ATTRTOOLONG", "Attributes", 1, name.c_str());
    std::snprintf(out, 33, "%s", name.c_str());
    return RC_OK;
}

Rc CLASS_GetIndexByClass(const char *cls, ClassIndexRec **list, short *count)
{
    TraceScope trace("CLASS_GetIndexByClass");
    *list = nullptr;
    *count = 0;
    const std::string name = str_upper_trimmed(cls);
    if (check_class_name(name) != RC_OK)
        return RC_FAILED;
    std::vector<EsqlIndexInfo> indexes;
    if (esql_table_indexes(name.c_str(), &indexes) != 0)
        return mess_report("S-0004-TRANS-TABNOTFOUND", AREA, 1, name.c_str());
    auto *out = new ClassIndexRec[indexes.size() + 1]();
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        std::snprintf(out[i].name, sizeof out[i].name, "%.32s", indexes[i].name.c_str());
        out[i].unique = indexes[i].unique ? 1 : 0;
        out[i].count = static_cast<short>(indexes[i].columns.size());
        out[i].columns = new char[indexes[i].columns.size() + 1][33]();
        for (std::size_t c = 0; c < indexes[i].columns.size(); ++c)
            std::snprintf(out[i].columns[c], 33, "%.32s", indexes[i].columns[c].c_str());
    }
    *list = out;
    *count = static_cast<short>(indexes.size());
    return RC_OK;
}

void CLASS_FreeClassIndex(ClassIndexRec *list, short count)
{
    if (!list)
        return;
    for (short i = 0; i < count; ++i)
        delete[] list[i].columns;
    delete[] list;
}

namespace {

[[nodiscard]] Rc grouping(const ClassRefRec *rows, short count, short **indexes, short *groups, bool referencing)
{
    *indexes = new short[count > 0 ? count : 1];
    *groups = 0;
    std::set<std::string> seen;
    for (short i = 0; i < count; ++i) {
        const std::string key = str_upper_trimmed(referencing ? rows[i].CLASS_ID : rows[i].CLASS_REFERENCE);
        if (seen.insert(key).second)
            (*indexes)[(*groups)++] = i;
    }
    return RC_OK;
}

} // namespace

Rc CLASS_GroupingReferencing(const ClassRefRec *rows, short count, short **indexes, short *groups)
{
    return grouping(rows, count, indexes, groups, true);
}

Rc CLASS_GroupingReferenced(const ClassRefRec *rows, short count, short **indexes, short *groups)
{
    return grouping(rows, count, indexes, groups, false);
}

Rc CLASS_CreateAsSelect(const char *source, const char *target)
{
    TraceScope trace("CLASS_CreateAsSelect");
    const std::string src = str_upper_trimmed(source);
    const std::string dst = str_upper_trimmed(target);
    if (check_class_name(src) != RC_OK || check_class_name(dst) != RC_OK)
        return RC_FAILED;
    if (!table_exists(src))
        return mess_report("S-0004-TRANS-TABNOTFOUND", AREA, 1, src.c_str());
    if (table_exists(dst))
        return mess_report("S-0010-TRANS-TABLEALREADYEXSIST", AREA, 1, dst.c_str());
    MDscEl *dsc = nullptr;
    void *block = nullptr;
    if (MDscCreateDBObj(&dsc, 0, 0, &block, 0, src.c_str()) != RC_OK)
        return RC_FAILED;
    Rc rc = FSQL_CreateTableByMDsc(dsc, dst.c_str(), 1);
    MDscFree(dsc, 1);
    if (rc != RC_OK)
        return rc;
    ClassIndexRec *indexes = nullptr;
    short count = 0;
    if (CLASS_GetIndexByClass(src.c_str(), &indexes, &count) != RC_OK)
        return RC_FAILED;
    std::vector<FsqlIndexRec> recs;
    const std::string system_index = src + "_ZZ"; // made with the table itself
    for (short i = 0; i < count; ++i) {
        FsqlIndexRec r{};
        if (str_upper_trimmed(indexes[i].name) == system_index)
            continue;
        if (CLASS_GetNewIndex(src.c_str(), dst.c_str(), r.name, indexes[i].name) != RC_OK)
            continue;
        r.unique = indexes[i].unique;
        r.columns = indexes[i].columns;
        r.count = indexes[i].count;
        recs.push_back(r);
    }
    if (!recs.empty())
        rc = FSQL_CreateIndexForClass(dst.c_str(), recs.data(), static_cast<short>(recs.size()));
    CLASS_FreeClassIndex(indexes, count);
    return rc;
}

Rc CLASS_DropTable(const char *cls)
{
    TraceScope trace("CLASS_DropTable");
    const std::string name = str_upper_trimmed(cls);
    Rc rc = check_class_name(name);
    if (rc == RC_OK && !table_exists(name))
        rc = mess_report("S-0004-TRANS-TABNOTFOUND", AREA, 1, name.c_str());
    if (rc == RC_OK) {
        const std::string text = "DROP TABLE " + name;
        rc = FSQL_exec_immediately(text.c_str(), nullptr);
        if (rc == RC_OK)
            rc = trans_commit();
    }
    FSQL_FreeDescription(name.c_str());
    free_buffers();
    return rc;
}

Rc CLASS_CreateReferences(const char *cls, const char *old_suffix, const char *new_suffix)
{
    TraceScope trace("CLASS_CreateReferences");
    std::string start, pattern;
    if (suffixed_class(cls, old_suffix, start, pattern) != RC_OK)
        return RC_FAILED;
    std::vector<std::string> list;
    std::vector<std::string> created;
    Rc rc = reference_list(start, pattern, list);
    for (std::size_t i = 0; rc == RC_OK && i < list.size(); ++i) {
        std::unique_ptr<char[]> base(CLASS_GetBaseClass(list[i].c_str(), pattern.c_str()));
        char target[33] = "";
        rc = CLASS_GetNewClass(base.get(), new_suffix, target);
        if (rc == RC_OK)
            rc = CLASS_CreateAsSelect(list[i].c_str(), target);
        if (rc == RC_OK)
            created.push_back(target);
    }
    if (rc == RC_OK) {
        rc = trans_commit();
        free_buffers();
        return rc;
    }
    rollback_after_failure();
    // Only the tables this run created are dropped; a table that existed
    // before (its creation failed) belongs to another class and stays.
    Rc result = RC_FAILED;
    for (const std::string &t : created) {
        if (!table_exists(t))
            continue;
        if (CLASS_DropTable(t.c_str()) != RC_OK) {
            result = RC_DB_ERROR;
            break;
        }
    }
    free_buffers();
    return result;
}

Rc CLASS_DeleteReferences(const char *cls, const char *suffix)
{
    TraceScope trace("CLASS_DeleteReferences");
    std::string start, pattern;
    if (suffixed_class(cls, suffix, start, pattern) != RC_OK)
        return RC_FAILED;
    std::vector<std::string> list;
    if (reference_list(start, pattern, list) != RC_OK)
        return RC_FAILED;
    for (const std::string &t : list) {
        if (CLASS_DropTable(t.c_str()) != RC_OK) {
            rollback_after_failure();
            return RC_DB_ERROR;
        }
    }
    const Rc rc = trans_commit();
    free_buffers();
    return rc;
}

Rc CLASS_Create_Class_By_Class(const char *source, const char *target, const char *old_suffix, const char *new_suffix)
{
    TraceScope trace("CLASS_Create_Class_By_Class");
    const std::string src = str_upper_trimmed(source), dst = str_upper_trimmed(target);
    const std::string old_s = str_upper_trimmed(old_suffix);
    if (check_class_name(src) != RC_OK || check_class_name(dst) != RC_OK)
        return RC_FAILED;
    // Only the class that the suffixes make from the source is administered.
    std::string base = src;
    if (!old_s.empty()) {
        std::unique_ptr<char[]> b(CLASS_GetBaseClass(src.c_str(), ("_" + old_s).c_str()));
        if (!b)
            return mess_report("S-0020-INVALID_VALUE", AREA, 2, src.c_str(), ("_" + old_s).c_str());
        base = b.get();
    }
    char expected[33] = "";
    if (CLASS_GetNewClass(base.c_str(), new_suffix, expected) != RC_OK)
        return RC_FAILED;
    if (dst != expected)
        return mess_report("S-0020-INVALID_VALUE", AREA, 2, dst.c_str(), expected);
    if (!table_exists(src))
        return mess_report("S-0004-TRANS-TABNOTFOUND", AREA, 1, src.c_str());

    Rc rc = CLASS_CreateAsSelect(src.c_str(), dst.c_str());
    if (rc != RC_OK)
        return rc;
    rc = CLASS_CreateUpdateMeta(src.c_str(), dst.c_str(), old_suffix, new_suffix, nullptr, nullptr);
    if (rc == RC_OK)
        rc = CLASS_CreateCopyRecs(src.c_str(), dst.c_str());
    if (rc == RC_OK)
        rc = trans_commit();
    if (rc == RC_OK)
        return RC_OK;
    rollback_after_failure();
    (void)CLASS_DropTable(dst.c_str());
    return rc;
}

Rc CLASS_CreateNewClass(const char *base, const char *old_suffix, const char *new_suffix)
{
    TraceScope trace("CLASS_CreateNewClass");
    char target[33] = "", source[33] = "";
    if (CLASS_GetNewClass(base, new_suffix, target) != RC_OK)
        return RC_FAILED;
    if (CLASS_GetNewClass(base, old_suffix, source) != RC_OK)
        return RC_FAILED;
    if (check_class_name(target) != RC_OK)
        return RC_FAILED;
    if (table_exists(target))
        return mess_report("S-0010-TRANS-TABLEALREADYEXSIST", AREA, 1, target);
    return CLASS_Create_Class_By_Class(source, target, old_suffix, new_suffix);
}
