// mdefaults.cpp - the method defaults set and the system-default record.
//
// The class descriptor (every attribute of the class, ZZ_ID and DB_ZZ_ID
// left out, values in one owned block) is built from the class structure.
#include "meta/catalogue/mdefaults.h"

#include "core/array.h"
#include "core/entity.h"
#include "core/recfile.h"
#include "core/from_db.h"
#include "core/mdsc.h"
#include "core/mdsc_derive.h"
#include "core/mdsc_edit.h"
#include "core/result.h"
#include "core/set.h"
#include "core/types.h"
#include "db/from_meta.h"
#include "db/setup.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/defaults.h"
#include "meta/catalogue/deps.h"

#include <cstdio>
#include <string>
#include <vector>
#include "core/mdsc_builder.h"

namespace {

// Holds one entity per class under the key that meta_class_key gives. Null until the first use and
// again after DFLT_Free, so the code here reaches it through defaults_set.
Set *g_defaults = nullptr;

Set *defaults_set()
{
    if (!g_defaults)
        g_defaults = SetCreate("METHOD_DEFAULTS");
    return g_defaults;
}

// The descriptor of all attributes of a class, with its own empty values.
[[nodiscard]] Rc class_dsc(const char *classId, MDscEl **out)
{
    ClassStructure *s = nullptr;
    Rc rc = get_class_structure(classId, &s);
    if (rc != RC_OK)
        return rc;
    std::vector<const char *> names;
    std::vector<short> types, lengths;
    for (int i = 0; i < s->count; ++i) {
        names.push_back(s->attrs[i].ATTR_NAME);
        types.push_back(s->attrs[i].ATTR_TYPE);
        lengths.push_back(s->attrs[i].VALUE_LEN);
    }
    return MDscCreate(out, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, static_cast<short>(names.size()),
                      names.data(), types.data(), lengths.data());
}

constexpr const char *kArea = "Methods Default";
constexpr std::size_t kMaxListPath = 127;
// Counts directory plus file name before file_path puts a separator between them, so a finished
// path can be 119 characters long.
constexpr std::size_t kMaxFilePath = 118;

// The user directory with its trailing separator (at most 50 characters).
std::string user_directory()
{
    // 50 characters and the terminator. The zero fill makes the result an empty string if the call
    // writes nothing.
    char dir[51] = {};
    GetDirectoryName("VPDM_USER_DIR", dir, sizeof dir);
    return dir;
}

// The path of "defaults.lst"; false (reported) when it is too long.
bool list_path(std::string &path)
{
    path = user_directory() + "defaults.lst";
    if (path.size() <= kMaxListPath)
        return true;
    mess_report("E-0121-COMM-TOO_LONG_PATH", kArea, 1, path.c_str());
    return false;
}

// The path of a default file; false (reported) when it is too long.
bool file_path(const char *directory, const char *fileName, std::string &path)
{
    std::string dir = directory && *directory ? directory : user_directory();
    const std::string name = fileName ? fileName : "";
    if (dir.size() + name.size() > kMaxFilePath) {
        mess_report("E-0121-COMM-TOO_LONG_PATH", kArea, 1, (dir + name).c_str());
        return false;
    }
    // A separator is added only when the directory lacks one, in the style the directory already
    // uses: "C:\work" and "a.dfl" give "C:\work\a.dfl", while "/work" or a plain "work" gets "/".
    // An empty directory stays empty, which leaves the bare file name.
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\')
        dir += dir.find('\\') != std::string::npos && dir.find('/') == std::string::npos ? '\\' : '/';
    path = dir + name;
    return true;
}

// The key record of the list: DIRECTORY and FILE as given.
[[nodiscard]] Rc list_key(const char *directory, const char *fileName, MDscEl **key)
{
    Rc rc = DFLT_MDscFileCreate(key);
    if (rc != RC_OK)
        return rc;
    // Null arguments become empty strings, so the key has both fields set. The caller frees the
    // key.
    DescrBuilder(*key).set("DIRECTORY", 0, directory ? directory : "").set("FILE", 0, fileName ? fileName : "");
    return RC_OK;
}

// Looks a class up without loading anything. The kind is checked before the cast because the set
// hands back a general DataObj. The entity stays the set's property.
Entity *find(const char *classId)
{
    char key[33];
    meta_class_key(classId, key);
    DataObj *obj = SetGetAddressByName(defaults_set(), key);
    return obj && obj->kind == OBJ_ENTITY ? static_cast<Entity *>(obj) : nullptr;
}

} // namespace

// Fills a descriptor with the system defaults of the class. A null *dsc is built here with all
// attributes of the class; a descriptor passed in keeps its own choice of elements. After a
// failure *dsc may already hold the new descriptor, so the caller frees it on that path too, as
// DFLT_SetSystem does.
Rc DFLT_GetSystem(MDscEl **dsc, const char *classId)
{
    TraceScope trace("DFLT_GetSystem");
    Rc rc = RC_OK;
    if (!*dsc && (rc = class_dsc(classId, dsc)) != RC_OK)
        return rc;
    // The element with a null name ends the descriptor; elements without a value buffer have
    // nowhere to put a default and are passed over.
    for (MDscEl *e = *dsc; e && e->name; ++e) {
        if (!e->value)
            continue;
        short inherited = 0;
        rc = get_default(classId, e->name, e->type, e->length, 0, &inherited, e->value);
        // Only RC_FAILED stops the loop. Any other result, such as no default for this attribute,
        // moves on to the next one, and the function still ends with RC_OK.
        if (rc == RC_FAILED)
            return RC_FAILED;
    }
    return RC_OK;
}

// Makes values the current defaults of the class. They are first cut down to the attributes the
// class has: with class attributes A, B, C and values for A, B, X, the entry holds A and B. The
// values are copied, so the caller keeps and frees its own descriptor.
Rc DFLT_SetFromMDsc(const MDscEl *values, const char *classId)
{
    TraceScope trace("DFLT_SetFromMDsc");
    MDscEl *all = nullptr;
    Rc rc = class_dsc(classId, &all);
    if (rc != RC_OK)
        return rc;
    MDscEl *own = nullptr;
    rc = MDscCreateMDscIntrSect(&own, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, all, values);
    MDscFree(all, 1);
    if (rc != RC_OK)
        return rc;
    if ((rc = MDscCopyValues(own, values, 0)) != RC_OK) {
        MDscFree(own, 1);
        return rc;
    }
    char key[33];
    meta_class_key(classId, key);
    // Once the entity exists it holds the descriptor, so later error paths free the entity and no
    // longer touch own. Before that, own has to be freed directly.
    Entity *entity = EntityCreate(key, &own, 1);
    if (!entity) {
        MDscFree(own, 1);
        return RC_FAILED;
    }
    Set *set = defaults_set();
    if (!set) {
        EntityFree(entity, 1);
        return RC_FAILED;
    }
    // The old entry goes first so that a class has one entry at most. This comes after the copy
    // above, so values may even be the descriptor that DFLT_GetMDsc returned for the same class.
    SetDelElByName(set, key);
    return SetAddEl(set, entity, 1) == RC_OK ? RC_OK : RC_FAILED;
}

Rc DFLT_SetSystem(const char *classId)
{
    MDscEl *dsc = nullptr;
    Rc rc = DFLT_GetSystem(&dsc, classId);
    if (rc == RC_OK)
        rc = DFLT_SetFromMDsc(dsc, classId);
    MDscFree(dsc, 1);
    return rc;
}

// Lends out the descriptor of the class's entry; the caller must not free it, nor use it after the
// entry is replaced or removed. With no entry, *dsc is null and the result RC_NOT_FOUND: nothing
// is computed here, one of the DFLT_Set functions must have run for the class before.
Rc DFLT_GetMDsc(MDscEl **dsc, const char *classId)
{
    Entity *entity = find(classId);
    *dsc = entity ? entity->descr : nullptr;
    return entity ? RC_OK : RC_NOT_FOUND;
}

Rc DFLT_GetObject(Entity **entity, const char *classId)
{
    *entity = find(classId);
    return *entity ? RC_OK : RC_NOT_FOUND;
}

// Gives RC_OK also when the class has no entry, since the result of the removal is not looked at.
Rc DFLT_FreeClass(const char *classId)
{
    char key[33];
    meta_class_key(classId, key);
    SetDelElByName(defaults_set(), key);
    return RC_OK;
}

void DFLT_Free()
{
    // An empty set is made again on the next use.
    SetFree(g_defaults, 1);
    g_defaults = nullptr;
}

short DFLT_GetDefaultSign(const char *classId)
{
    int16_t sign = -1;
    // The setup reader is a function pointer that may be unset, which counts as no value. Callers
    // see -1 in both cases, so a stored -1 cannot be told from a missing setting.
    if (!from_db_setup_value || from_db_setup_value("DEFAULT_OPTION_SIGN", &sign, KDT_SHORT_TYPE, 2, classId) != RC_OK)
        return -1;
    return sign;
}

// Reads the record of a default file and makes it the class's defaults. The file name is used as
// given, without the user directory in front, and no key is passed to narrow the search.
Rc DFLT_SetFromFile(const char *fileName, const char *classId)
{
    MDscEl *record = nullptr;
    Rc rc = FLST_FindRecord(fileName, &record, nullptr, nullptr, nullptr);
    if (rc == RC_OK)
        rc = DFLT_SetFromMDsc(record, classId);
    MDscFree(record, 1);
    return rc;
}

// The field order matters: DFLT_DeleteUserDefault reads DIRECTORY as column 0 and FILE as column
// 1, and appends CLASS_ID as column 2.
Rc DFLT_MDscFileCreate(MDscEl **dsc)
{
    const char *names[] = {"DIRECTORY", "FILE"};
    const short types[] = {KDT_STR_TYPE, KDT_STR_TYPE};
    const short lengths[] = {50, 260};
    return MDscCreate(dsc, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, 2, names, types, lengths);
}

Rc DFLT_GetDfltFilesList(Array **array, const char *classId)
{
    TraceScope trace("DFLT_GetDfltFilesList");
    std::string path;
    if (!list_path(path))
        return RC_FAILED;
    // An array passed in keeps its columns and loses its old rows; a null one is created with
    // DIRECTORY and FILE. CLASS_ID serves only as the filter and is not a column of the new array.
    if (*array) {
        ArrayFreeValues(*array);
    } else {
        MDscEl *layout = nullptr;
        Rc rc = DFLT_MDscFileCreate(&layout);
        if (rc != RC_OK)
            return rc;
        if (ArrayCreateAdv(array, layout, 1, 1, nullptr, 100, 0) != RC_OK)
            return RC_FAILED;
    }
    return FLST_SelectArray(path.c_str(), *array, "CLASS_ID", classId, nullptr);
}

Rc DFLT_ListUserFile(const char *directory, const char *fileName, const char *classId)
{
    TraceScope trace("DFLT_ListUserFile");
    std::string list;
    std::string path;
    // Both paths are checked before anything is written.
    if (!list_path(list) || !file_path(directory, fileName, path))
        return RC_FAILED;
    MDscEl *key = nullptr;
    Rc rc = list_key(directory, fileName, &key);
    if (rc != RC_OK)
        return rc;
    MDscEl *found = nullptr;
    rc = FLST_FindRecord(list.c_str(), &found, nullptr, nullptr, key);
    // A listed file belongs to one class. Found under the same class, it is left as it is and the
    // call succeeds; found under another, it is refused; not found, it is added. Both class names
    // go through meta_class_key, so they are compared in the same form.
    if (rc == RC_OK) {
        const char *owner = static_cast<const char *>(MDscFindValue(found, "CLASS_ID", nullptr));
        char cls[33];
        meta_class_key(classId, cls);
        char listed[33];
        meta_class_key(owner ? owner : "", listed);
        if (std::strcmp(cls, listed) != 0) {
            mess_report("E-0208-COMM-FILE_ALRDY_EXST", kArea, 3, user_directory().c_str(), directory ? directory : "",
                        fileName ? fileName : "");
            rc = RC_FAILED;
        }
    } else if (rc == RC_NOT_FOUND) {
        rc = FLST_PutRecord(list.c_str(), key, "CLASS_ID", classId);
    }
    MDscFree(found, 1);
    MDscFree(key, 1);
    return rc;
}

Rc DFLT_StoreUserDefault(const char *directory, const char *fileName, const MDscEl *values, const char *classId)
{
    TraceScope trace("DFLT_StoreUserDefault");
    std::string path;
    if (!file_path(directory, fileName, path))
        return RC_FAILED;
    // Listing comes before writing, so a file already listed for another class is refused before
    // its contents are touched.
    Rc rc = DFLT_ListUserFile(directory, fileName, classId);
    if (rc != RC_OK)
        return rc;
    MDscEl *record = nullptr;
    // The record starts with every attribute of the class, so the file is complete even when
    // values covers a few of them; the rest keep the empty values of the descriptor. A null values
    // writes all of them empty.
    if ((rc = class_dsc(classId, &record)) != RC_OK)
        return rc;
    if (values)
        rc = MDscCopyValues(record, values, 0);
    // Replaced whole: a failed write leaves the user's old defaults.
    if (rc == RC_OK)
        rc = FLST_ReplaceWithRecord(path.c_str(), record, nullptr, nullptr);
    MDscFree(record, 1);
    return rc;
}

Rc DFLT_DeleteUserDefault(const char *directory, const char *fileName)
{
    TraceScope trace("DFLT_DeleteUserDefault");
    std::string list;
    std::string path;
    if (!list_path(list) || !file_path(directory, fileName, path))
        return RC_FAILED;
    const bool inUserDirectory = !directory || !*directory;
    // The list does not store an empty DIRECTORY, and a record deletion
    // matches only fields that the record holds: a key of FILE alone would
    // also take the records of that name in other directories. Those are
    // read first and written back.
    MDscEl *layout = nullptr;
    Rc rc = DFLT_MDscFileCreate(&layout);
    if (rc == RC_OK)
        rc = MDscAddEl(&layout, 1, "CLASS_ID", KDT_STR_TYPE, 32, 0, nullptr);
    ArrayOwner others;
    // The array takes the layout over, so it is freed here only when a step before the creation
    // failed.
    if (rc == RC_OK && ArrayCreateAdv(&others.a, layout, 1, 1, nullptr, 10, 0) != RC_OK)
        rc = RC_FAILED;
    else if (rc != RC_OK)
        MDscFree(layout, 1);
    MDscEl *key = nullptr;
    if (rc == RC_OK)
        rc = list_key(inUserDirectory ? nullptr : directory, fileName, &key);
    if (rc == RC_OK && inUserDirectory) {
        // Only FILE stays in the key.
        const char *dirName = "DIRECTORY";
        DescrBuilder(key).remove(&dirName, 1);
        rc = FLST_SelectArray(list.c_str(), others.a, nullptr, nullptr, key);
        // No matching record just means there is nothing to write back.
        rc = rc == RC_NOT_FOUND ? RC_OK : rc;
    }
    // With a directory given, the key still holds both fields and needs no write-back afterwards.
    if (rc == RC_OK)
        rc = FLST_DeleteRecords(list.c_str(), nullptr, nullptr, key);
    // A file that was not listed is still deleted from disk below.
    if (rc == RC_NOT_FOUND)
        rc = RC_OK;
    // If the list has a.dfl without a directory for class P and a.dfl in /proj for class V, the
    // deletion by FILE takes both. The first row is skipped here, as it is the one to delete, and
    // the second is put back with /proj and V.
    for (int32_t row = 0; rc == RC_OK && inUserDirectory && row < others.a->row_count; ++row) {
        const char *dir = static_cast<const char *>(ArrayGetValue(others.a, row, 0));
        if (!dir || !*dir)
            continue;
        MDscEl *again = nullptr;
        if ((rc = list_key(dir, static_cast<const char *>(ArrayGetValue(others.a, row, 1)), &again)) == RC_OK)
            rc = FLST_PutRecord(list.c_str(), again, "CLASS_ID",
                                static_cast<const char *>(ArrayGetValue(others.a, row, 2)));
        MDscFree(again, 1);
    }
    MDscFree(key, 1);
    // The file goes last, so it stays on disk when the list could not be updated.
    if (rc != RC_OK)
        return rc;
    // The result is ignored: a file that is already gone does not make the call fail.
    std::remove(path.c_str());
    return RC_OK;
}

// Writes the setting that DFLT_GetDefaultSign reads; name, type and the length of 2 bytes must
// stay the same in both.
Rc DFLT_SetDefaultSign(const char *classId, short value)
{
    const int16_t sign = value;
    return STUP_SetValue("DEFAULT_OPTION_SIGN", &sign, KDT_SHORT_TYPE, 2, classId);
}
