// meth_descr.cpp - reading and caching method descriptors.
//
// Descriptors live in the resource cache under the methods type: an entry is
// the key and a pointer to the heap descriptor, which the release callback
// deletes when the entry is dropped (METH_Free, METH_FreeAll, free_buffers,
// or eviction of the least recently used entry). A pointer handed out by
// METH_GetAccess is therefore valid only until the next descriptor is loaded;
// the engine copies what it runs.
#include "meta/methods/meth_descr.h"

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/rescache.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/types.h"
#include "meta/catalogue/cachetypes.h"
#include "meta/catalogue/loader.h"
#include "meta/methods/meth_options.h"

#include <cctype>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

namespace {

struct MethodsRow {
    char METHOD_ID[16];
    char METHOD_TYPE[16];
    char DESCRIPTION[61];
    int16_t GROUP_SIGN;
    int16_t INT_GRP_ERR_SIGN;
    int16_t UNIFIED;
    int16_t OBLIGATORY;
};

struct SubMethodsRow {
    char PARENT_METHOD_ID[16];
    char SON_METHOD_ID[16];
    int16_t SEQU_NO;
    char ALIAS[4];
    char CONDITION[64];
    char OPTIONS[128];
    int16_t PARENT_RETURN_CODE;
};

struct MthdFuncRow {
    char METHOD_ID[16];
    char CLASS_ID[33];
    char COND_NAME[10];
    int16_t ORDER_NO;
    char FUNCTION_NAME[1501];
    int16_t EXTERNAL_FLAG;
    int16_t NOWAIT_FLAG;
    char OPTIONS[128];
};

struct MethCacheEntry {
    char key[16];
    MethDescr *descr;
};

void release_entry(void *entry)
{
    MethCacheEntry *e = static_cast<MethCacheEntry *>(entry);
    delete e->descr;
    e->descr = nullptr;
}

bool cache_registered()
{
    const RsrcType *type = RsrcGetType(META_RSRC_METHODS);
    if (type && type->entry_size > 0)
        return true;
    return RsrcTypeRegistration(META_RSRC_METHODS, sizeof(MethCacheEntry), alignof(MethCacheEntry),
                                offsetof(MethCacheEntry, key), sizeof(MethCacheEntry::key), release_entry) == RC_OK;
}

// The zero-filled key buffer of a method id.
void cache_key(const std::string &key, char (&out)[16])
{
    std::memset(out, 0, sizeof out);
    std::memcpy(out, key.data(), key.size() < 15 ? key.size() : 15);
}

// Bytes a descriptor holds outside its cache entry.
int32_t descr_size(const MethDescr &descr)
{
    std::size_t size = sizeof(MethDescr);
    for (const SubMethodEntry &sub : descr.submethods)
        size += sizeof sub + sub.son_method_id.size() + sub.alias.size() + sub.condition.size() + sub.options.size();
    for (const MethFunction &function : descr.functions)
        size += sizeof function + function.class_id.size() + function.function_name.size() + function.cond_name.size() +
            function.options.size();
    return static_cast<int32_t>(size);
}

constexpr const char *kSubMethodsTail = "WHERE PARENT_METHOD_ID=&1 ORDER BY SEQU_NO";
constexpr const char *kFunctionsTail = "WHERE METHOD_ID=&1 ORDER BY CLASS_ID, ORDER_NO";

[[nodiscard]] Rc read_descr(const std::string &key, MethDescr &descr)
{
    const std::vector<MetaParam> by_id = {{"ZZ_METHODS", "METHOD_ID", key.c_str()}};
    // The method, its sub-methods and its functions in one round trip where
    // the engine can; each read below takes its rows from there.
    const std::string head_tail = meta_where_of(by_id);
    meta_read_ahead({{"ZZ_METHODS", head_tail.c_str(), by_id},
                     {"ZZ_SUBMETHODS", kSubMethodsTail, {{"ZZ_SUBMETHODS", "PARENT_METHOD_ID", key.c_str()}}},
                     {"ZZ_MTHD_FUNC", kFunctionsTail, {{"ZZ_MTHD_FUNC", "METHOD_ID", key.c_str()}}}});
    MethodsRow head{};
    Rc rc = meta_read_one("ZZ_METHODS", by_id, sizeof head, &head);
    if (rc == RC_NOT_FOUND)
        return mess_report("E-0111-COMM-METHOD_NOT_FOUND", "Methods", 1, key.c_str());
    if (rc != RC_OK)
        return rc;
    descr.method_id = key;
    descr.group_sign = head.GROUP_SIGN;
    descr.int_grp_err_sign = head.INT_GRP_ERR_SIGN;
    descr.unified = head.UNIFIED;
    std::vector<SubMethodsRow> subs;
    int16_t count = 0;
    rc = meta_load_rows("ZZ_SUBMETHODS", kSubMethodsTail, {{"ZZ_SUBMETHODS", "PARENT_METHOD_ID", key.c_str()}}, subs,
                        count, false);
    if (rc == RC_FAILED)
        return RC_FAILED;
    for (const SubMethodsRow &row : subs)
        descr.submethods.push_back({meth_squeeze(row.SON_METHOD_ID), meth_squeeze(row.ALIAS), row.CONDITION,
                                    str_rtrimmed(row.OPTIONS), row.PARENT_RETURN_CODE});
    if (!descr.submethods.empty())
        return RC_OK;
    std::vector<MthdFuncRow> funcs;
    rc = meta_load_rows("ZZ_MTHD_FUNC", kFunctionsTail, {{"ZZ_MTHD_FUNC", "METHOD_ID", key.c_str()}}, funcs, count,
                        false);
    if (rc == RC_FAILED)
        return RC_FAILED;
    for (const MthdFuncRow &row : funcs)
        descr.functions.push_back({str_uppered(meth_squeeze(row.CLASS_ID)), str_rtrimmed(row.FUNCTION_NAME),
                                   meth_squeeze(row.COND_NAME), row.ORDER_NO, row.NOWAIT_FLAG, row.EXTERNAL_FLAG,
                                   str_rtrimmed(row.OPTIONS)});
    if (descr.functions.empty())
        return mess_report("E-0108-COMM-INV_METH_DESCR", "Methods", 1, key.c_str());
    return RC_OK;
}

} // namespace

std::string meth_key(const char *method_id)
{
    std::string id = method_id ? method_id : "";
    if (id.size() > 15)
        id.resize(15);
    return meth_squeeze(id);
}

Rc METH_ReadDB(MethDescr &descr, short load_flag, int32_t *size)
{
    if (size)
        *size = 0;
    const std::string key = descr.method_id;
    descr = MethDescr{};
    if (load_flag & 1)
        meta_commit_reads();
    const Rc rc = read_descr(key, descr);
    if (load_flag & 1)
        meta_commit_reads();
    if (rc != RC_OK)
        return rc;
    if (size)
        *size = descr_size(descr);
    return RC_OK;
}

Rc METH_GetAccess(const char *method_id, const MethDescr **out, short load_flag)
{
    *out = nullptr;
    if (!cache_registered())
        return RC_FAILED;
    const std::string key = meth_key(method_id);
    MethCacheEntry entry{};
    cache_key(key, entry.key);
    void *found = nullptr;
    if (RsrcGetAccess(META_RSRC_METHODS, entry.key, nullptr, &found) == RC_OK && found) {
        *out = static_cast<const MethCacheEntry *>(found)->descr;
        return RC_OK;
    }
    auto descr = std::unique_ptr<MethDescr>(new (std::nothrow) MethDescr{});
    if (!descr)
        return mess_report("S-0200-COMM-NOMEMORY", "Methods");
    descr->method_id = key;
    int32_t size = 0;
    const Rc rc = METH_ReadDB(*descr, load_flag, &size);
    if (rc != RC_OK)
        return rc;
    entry.descr = descr.get();
    void *stored = nullptr;
    if (RsrcInput(META_RSRC_METHODS, &entry, size, nullptr, &stored) != RC_OK)
        return RC_FAILED;
    descr.release();
    *out = static_cast<const MethCacheEntry *>(stored)->descr;
    return RC_OK;
}

void METH_Free(const char *method_id)
{
    if (!cache_registered())
        return;
    MethCacheEntry entry{};
    cache_key(meth_key(method_id), entry.key);
    rsrc_forget(META_RSRC_METHODS, entry.key, nullptr);
}

void METH_FreeAll()
{
    if (cache_registered())
        rsrc_discard_type(META_RSRC_METHODS);
}

Rc METH_LoadCondNames(Array **out, const char *method_id)
{
    *out = nullptr;
    struct CondRow {
        char COND_NAME[10];
    };
    const std::string key = meth_key(method_id);
    std::vector<unsigned char> raw;
    int count = 0;
    const Rc rc = meta_select_all({"ZZ_MTHD_FUNC", {"COND_NAME"}, "WHERE METHOD_ID = &1"},
                                  {{"ZZ_MTHD_FUNC", "METHOD_ID", key.c_str()}}, sizeof(CondRow), raw, count);
    meta_commit_reads();
    if (rc != RC_OK)
        return rc;
    MDscEl *layout = nullptr;
    if (MDscAddEl(&layout, 1, "COND_NAME", KDT_STR_TYPE, 9, 0, nullptr) != RC_OK)
        return RC_FAILED;
    ArrayOwner array; // the layout goes with the array, or with a failure to make it
    if (ArrayCreateAdv(&array.a, layout, 1, 1, nullptr, 0, 0) != RC_OK)
        return RC_FAILED;
    MDscOwner row;
    if (MDscAddEl(&row.d, 1, "COND_NAME", KDT_STR_TYPE, 9, 0, nullptr) != RC_OK)
        return RC_FAILED;
    for (int i = 0; i < count; ++i) {
        CondRow cond{};
        std::memcpy(&cond, raw.data() + static_cast<std::size_t>(i) * sizeof cond, sizeof cond);
        cond.COND_NAME[sizeof cond.COND_NAME - 1] = '\0';
        if (MDscSetValueN(row.d, 0, 0, cond.COND_NAME) != RC_OK || ArrayAddRow(array.a, row.d, 1) != RC_OK)
            return RC_FAILED;
    }
    *out = array.release();
    return RC_OK;
}
