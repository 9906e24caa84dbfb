// classattr.cpp - class structures in the resource cache.
//
// The attribute block of a class is one owned object (AttrBlock) holding the
// ClassAttr records in ATTR_NO order; the cache entry keeps a pointer to it and the release routine
// deletes it. The cache copies entries as bytes, so the entry itself is a
// plain struct and owns the block only through that pointer.
//
// Callers get the copy of the structure kept inside the block, not the cache
// slot: slots move when the cache stores or drops other entries, the block
// does not, so a structure stays valid while its class stays cached (two
// structures can be held at once).
//
// Look-ups by attribute name go through the block's name index, and the
// class last asked for is remembered with its block, so the many look-ups of
// one operation on one class neither search the cache nor compare names one
// by one. The release routine forgets the remembered class with its block.
#include "meta/catalogue/classattr.h"

#include "core/result.h"
#include "db/from_meta.h"
#include "meta/catalogue/cachetypes.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/deps.h"
#include "meta/catalogue/loader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

struct AttrBlock {
    ClassStructure self; // what callers are handed
    std::vector<ClassAttr> attrs;
    std::unordered_map<std::string_view, int16_t> by_name; // ATTR_NAME -> first position
};

bool g_registered = false;

// The class text last asked for and its block (null: none remembered).
struct LastClass {
    std::string id;
    AttrBlock *block = nullptr;
} g_last;

// The block a structure was handed out from; null for any other structure.
const AttrBlock *block_of(const ClassStructure *structure)
{
    if (!structure || !structure->block)
        return nullptr;
    const auto *block = static_cast<const AttrBlock *>(structure->block);
    return block->attrs.data() == structure->attrs && static_cast<int16_t>(block->attrs.size()) == structure->count
        ? block
        : nullptr;
}

ClassAttr make_fixed(const char *name, int16_t type, int16_t len, const char *extName)
{
    ClassAttr a{};
    mcat::copy(a.ATTR_NAME, sizeof a.ATTR_NAME, name);
    a.ATTR_TYPE = type;
    a.VALUE_LEN = len;
    mcat::copy(a.ATTR_EXT_NAME, sizeof a.ATTR_EXT_NAME, extName);
    return a;
}

ClassAttr g_zzId = make_fixed("ZZ_ID", 5, 4, "ObjectID");
ClassAttr g_dbZzId = make_fixed("DB_ZZ_ID", 4, 2, "DataBaseID");

[[nodiscard]] Rc register_type()
{
    return mcat::register_once(g_registered, META_RSRC_CLASS_ATTR, sizeof(ClassStructure), alignof(ClassStructure),
                               offsetof(ClassStructure, CLASS_ID), 33, free_class_attrs_buf);
}

} // namespace

namespace {

// The attribute block of a class made from its rows (in any order) into entry.
[[nodiscard]] Rc make_block(std::vector<ClassAttrRow> &rows, ClassStructure &entry, std::size_t &blockSize)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ClassAttrRow &a, const ClassAttrRow &b) { return a.ATTR_NO < b.ATTR_NO; });
    auto *block = new (std::nothrow) AttrBlock;
    if (!block) {
        mess_report("S-0200-COMM-NOMEMORY", "Dynamic_SQL", 0);
        return RC_FAILED;
    }
    block->attrs.reserve(rows.size());
    blockSize = sizeof(AttrBlock);
    for (ClassAttrRow &row : rows) {
        mcat::key(row.ATTR_NAME);
        mcat::rtrim(row.ATTR_EXT_NAME);
        mcat::key(row.INHERITED_FROM);
        mcat::key(row.UDTP_REFERENCE);
        mcat::rtrim(row.CLASS_REFERENCE);
        ClassAttr a{};
        std::memcpy(a.ATTR_NAME, row.ATTR_NAME, sizeof a.ATTR_NAME);
        a.ATTR_TYPE = row.ATTR_TYPE;
        a.VALUE_LEN = row.VALUE_LEN;
        a.AFTER_POINT = row.AFTER_POINT;
        a.ORDERED_BY_DEFAULT = row.ORDERED_BY_DEFAULT;
        a.DSPLY_BY_DFLT = row.DSPLY_BY_DFLT;
        a.MANDATORY = row.MANDATORY;
        a.TITLE_LANGUAGE = row.TITLE_LANGUAGE;
        a.DATA_LANGUAGE = row.DATA_LANGUAGE;
        a.ATTR_NO = row.ATTR_NO;
        mcat::copy(a.ATTR_EXT_NAME, sizeof a.ATTR_EXT_NAME, row.ATTR_EXT_NAME);
        mcat::copy(a.UDTP_REFERENCE, sizeof a.UDTP_REFERENCE, row.UDTP_REFERENCE);
        mcat::copy(a.INHERITED_FROM, sizeof a.INHERITED_FROM, row.INHERITED_FROM);
        if (row.CLASS_REFERENCE[0]) {
            mcat::rtrim(row.ATTR_REFERENCE);
            str_upper(row.CLASS_REFERENCE);
            str_upper(row.ATTR_REFERENCE);
            std::memcpy(a.CLASS_REFERENCE, row.CLASS_REFERENCE, sizeof a.CLASS_REFERENCE);
            std::memcpy(a.ATTR_REFERENCE, row.ATTR_REFERENCE, sizeof a.ATTR_REFERENCE);
            a.ATTR_REF_GROUP = row.ATTR_REF_GROUP;
            a.ATTR_REF_TYPE = row.ATTR_REF_TYPE;
        }
        block->attrs.push_back(a);
        blockSize += sizeof a;
    }
    for (std::size_t i = 0; i < block->attrs.size(); ++i)
        block->by_name.try_emplace(std::string_view(block->attrs[i].ATTR_NAME), static_cast<int16_t>(i));
    entry.count = static_cast<int16_t>(block->attrs.size());
    entry.attrs = block->attrs.data();
    entry.block = block;
    block->self = entry;
    return RC_OK;
}

// The structure made into entry, kept in the cache; its block is freed when
// it cannot be kept.
[[nodiscard]] Rc cache_structure(ClassStructure &entry, std::size_t blockSize, void **cached)
{
    const Rc rc = RsrcInput(META_RSRC_CLASS_ATTR, &entry, static_cast<long>(blockSize), nullptr, cached);
    if (rc != RC_OK)
        free_class_attrs_buf(&entry);
    return rc;
}

} // namespace

Rc load_attrs(const char *classKey, ClassStructure &entry, std::size_t &blockSize)
{
    std::vector<ClassAttrRow> rows;
    int16_t count = 0;
    const Rc rc = meta_load_rows("ZZ_CLASS_ATTR", "WHERE CLASS_ID=&1 ORDER BY ATTR_NO",
                                 {{"ZZ_CLASS_ATTR", "CLASS_ID", classKey}}, rows, count, true);
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_FAILED : rc;
    return make_block(rows, entry, blockSize);
}

Rc meta_class_structures_read(const std::vector<std::string> &classes, MetaClassStructuresRead &read)
{
    read = MetaClassStructuresRead{};
    Rc rc = register_type();
    if (rc != RC_OK)
        return rc;
    std::vector<ClassStructure> &entries = read.entries;
    for (const std::string &cls : classes) {
        ClassStructure entry{};
        void *cached = nullptr;
        rc = meta_class_cache_entry(META_RSRC_CLASS_ATTR, cls.c_str(), entry.CLASS_ID, &cached);
        if (rc == RC_OK)
            continue;
        if (rc != RC_NOT_FOUND)
            return rc;
        if (std::none_of(entries.begin(), entries.end(),
                         [&](const ClassStructure &e) { return std::strcmp(e.CLASS_ID, entry.CLASS_ID) == 0; }))
            entries.push_back(entry);
    }
    if (entries.empty())
        return RC_OK;
    read.tail = "WHERE CLASS_ID IN (";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        read.tail += (i ? ",&" : "&") + std::to_string(i + 1);
        read.params.push_back({"ZZ_CLASS_ATTR", "CLASS_ID", entries[i].CLASS_ID});
    }
    read.tail += ") ORDER BY CLASS_ID, ATTR_NO";
    return RC_OK;
}

Rc meta_read_class_structures(const std::vector<std::string> &classes)
{
    if (meta_local_mode())
        return RC_OK;
    Rc rc = meta_catalogue_ready();
    if (rc != RC_OK)
        return rc;
    MetaClassStructuresRead read;
    if ((rc = meta_class_structures_read(classes, read)) != RC_OK)
        return rc;
    std::vector<ClassStructure> &entries = read.entries;
    if (entries.empty())
        return RC_OK;
    std::vector<ClassAttrRow> rows;
    int16_t count = 0;
    rc = meta_load_rows("ZZ_CLASS_ATTR", read.tail.c_str(), read.params, rows, count, false);
    if (rc == RC_NOT_FOUND)
        return RC_OK; // none has rows: each reports so when asked for
    if (rc != RC_OK)
        return rc;
    for (ClassAttrRow &row : rows)
        mcat::rtrim(row.CLASS_ID);
    for (ClassStructure &entry : entries) {
        std::vector<ClassAttrRow> own;
        for (const ClassAttrRow &row : rows)
            if (std::strcmp(row.CLASS_ID, entry.CLASS_ID) == 0)
                own.push_back(row);
        if (own.empty())
            continue;
        std::size_t blockSize = 0;
        void *cached = nullptr;
        if ((rc = make_block(own, entry, blockSize)) != RC_OK ||
            (rc = cache_structure(entry, blockSize, &cached)) != RC_OK)
            return rc;
    }
    return RC_OK;
}

Rc get_class_structure(const char *classId, ClassStructure **out)
{
    Rc rc = meta_catalogue_ready();
    if (rc != RC_OK)
        return rc;
    if ((rc = register_type()) != RC_OK)
        return rc;
    if (g_last.block && classId && g_last.id == classId) {
        *out = &g_last.block->self;
        return RC_OK;
    }
    ClassStructure entry{};
    void *cached = nullptr;
    rc = meta_class_cache_entry(META_RSRC_CLASS_ATTR, classId, entry.CLASS_ID, &cached);
    if (rc == RC_OK) {
        auto *block = static_cast<AttrBlock *>(static_cast<ClassStructure *>(cached)->block);
        g_last = {classId ? classId : "", classId ? block : nullptr};
        *out = &block->self;
        return RC_OK;
    }
    if (rc != RC_NOT_FOUND)
        return rc;
    std::size_t blockSize = 0;
    if ((rc = load_attrs(entry.CLASS_ID, entry, blockSize)) != RC_OK ||
        (rc = cache_structure(entry, blockSize, &cached)) != RC_OK)
        return rc;
    auto *block = static_cast<AttrBlock *>(entry.block);
    g_last = {classId ? classId : "", classId ? block : nullptr};
    *out = &block->self;
    return RC_OK;
}

namespace {

// The key form of an attribute name.
void attr_key(const char *attrName, char name[33])
{
    mcat::key_of(attrName, name);
}

// get_attr_descr_local for a name in key form.
Rc find_attr(const ClassStructure *structure, const char *name, ClassAttr **out, int16_t *position, int16_t report)
{
    if (std::strcmp(name, "ZZ_ID") == 0 || std::strcmp(name, "DB_ZZ_ID") == 0) {
        const bool objId = name[0] == 'Z';
        if (out)
            *out = objId ? &g_zzId : &g_dbZzId;
        if (position)
            *position = objId ? -2 : -1;
        return RC_OK;
    }
    if (const AttrBlock *block = block_of(structure)) {
        if (auto it = block->by_name.find(name); it != block->by_name.end()) {
            if (out)
                *out = &structure->attrs[it->second];
            if (position)
                *position = it->second;
            return RC_OK;
        }
    } else
        for (int16_t i = 0; structure && i < structure->count; ++i)
            if (std::strcmp(structure->attrs[i].ATTR_NAME, name) == 0) {
                if (out)
                    *out = &structure->attrs[i];
                if (position)
                    *position = i;
                return RC_OK;
            }
    if (report) {
        mess_report("S-0009-TRANS-ATTRIBUTENOTFOUND", "Buffer_Functions", 2, structure ? structure->CLASS_ID : "",
                    name);
        return RC_FAILED;
    }
    return RC_NOT_FOUND;
}

} // namespace

Rc get_attr_descr_local(const ClassStructure *structure, const char *attrName, ClassAttr **out, int16_t *position,
                        int16_t report)
{
    if (position)
        *position = META_NO_POSITION;
    char name[33];
    attr_key(attrName, name);
    return find_attr(structure, name, out, position, report);
}

Rc get_attr_descriptor(const char *classId, const char *attrName, ClassAttr **out, int16_t report)
{
    char name[33];
    attr_key(attrName, name);
    if (std::strcmp(name, "ZZ_ID") == 0 || std::strcmp(name, "DB_ZZ_ID") == 0)
        return find_attr(nullptr, name, out, nullptr, 0);
    ClassStructure *structure = nullptr;
    const Rc rc = get_class_structure(classId, &structure);
    if (rc != RC_OK)
        return rc;
    return find_attr(structure, name, out, nullptr, report);
}

Rc is_class_attribute(const char *classId, const char *attrName)
{
    const Rc rc = get_attr_descriptor(classId, attrName, nullptr, 0);
    return rc == RC_OK ? RC_OK : rc == RC_FAILED ? RC_FAILED : RC_NOT_FOUND;
}

void free_class_attrs_buf(void *entry)
{
    auto *s = static_cast<ClassStructure *>(entry);
    if (g_last.block == s->block)
        g_last = {};
    delete static_cast<AttrBlock *>(s->block);
    s->block = nullptr;
    s->attrs = nullptr;
    s->count = 0;
}

void destroy_class_attrs_buf()
{
    if (g_registered)
        rsrc_discard_type(META_RSRC_CLASS_ATTR);
}
