// meth_descr.cpp - reading and caching method descriptors.
#include "meta/methods/meth_descr.h"

#include "core/mess.h"
#include "meta/catalogue/loader.h"
#include "meta/methods/meth_options.h"

#include <cctype>
#include <map>
#include <memory>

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

std::map<std::string, std::unique_ptr<MethDescr>> &cache()
{
    static std::map<std::string, std::unique_ptr<MethDescr>> entries;
    return entries;
}

std::string rtrim(const char *text)
{
    std::string s = text;
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

std::string upper(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

short read_descr(const std::string &key, MethDescr &descr)
{
    MethodsRow head{};
    short rc = meta_read_one("ZZ_METHODS", {{"ZZ_METHODS", "METHOD_ID", key.c_str()}}, sizeof head, &head);
    if (rc == 5)
        return mess_report("E-0111-COMM-METHOD_NOT_FOUND", "Methods", 1, key.c_str());
    if (rc != 1)
        return rc;
    descr.method_id = key;
    descr.group_sign = head.GROUP_SIGN;
    descr.int_grp_err_sign = head.INT_GRP_ERR_SIGN;
    descr.unified = head.UNIFIED;
    std::vector<SubMethodsRow> subs;
    int16_t count = 0;
    rc = meta_load_rows("ZZ_SUBMETHODS", "WHERE PARENT_METHOD_ID=&1 ORDER BY SEQU_NO",
                        {{"ZZ_SUBMETHODS", "PARENT_METHOD_ID", key.c_str()}}, subs, count, false);
    if (rc == 3)
        return 3;
    for (const SubMethodsRow &row : subs)
        descr.submethods.push_back({meth_squeeze(row.SON_METHOD_ID), meth_squeeze(row.ALIAS), row.CONDITION,
                                    rtrim(row.OPTIONS), row.PARENT_RETURN_CODE});
    if (!descr.submethods.empty())
        return 1;
    std::vector<MthdFuncRow> funcs;
    rc = meta_load_rows("ZZ_MTHD_FUNC", "WHERE METHOD_ID=&1 ORDER BY CLASS_ID, ORDER_NO",
                        {{"ZZ_MTHD_FUNC", "METHOD_ID", key.c_str()}}, funcs, count, false);
    if (rc == 3)
        return 3;
    for (const MthdFuncRow &row : funcs)
        descr.functions.push_back({upper(meth_squeeze(row.CLASS_ID)), rtrim(row.FUNCTION_NAME),
                                   meth_squeeze(row.COND_NAME), row.ORDER_NO, row.NOWAIT_FLAG, row.EXTERNAL_FLAG,
                                   rtrim(row.OPTIONS)});
    if (descr.functions.empty())
        return mess_report("E-0108-COMM-INV_METH_DESCR", "Methods", 1, key.c_str());
    return 1;
}

} // namespace

std::string meth_key(const char *method_id)
{
    std::string id = method_id ? method_id : "";
    if (id.size() > 15)
        id.resize(15);
    return meth_squeeze(id);
}

short METH_GetAccess(const char *method_id, const MethDescr **out, short load_flag)
{
    *out = nullptr;
    const std::string key = meth_key(method_id);
    const auto it = cache().find(key);
    if (it != cache().end()) {
        *out = it->second.get();
        return 1;
    }
    if (load_flag & 1)
        meta_commit();
    auto descr = std::make_unique<MethDescr>();
    const short rc = read_descr(key, *descr);
    if (load_flag & 1)
        meta_commit();
    if (rc != 1)
        return rc;
    *out = descr.get();
    cache()[key] = std::move(descr);
    return 1;
}

void METH_Free(const char *method_id)
{
    cache().erase(meth_key(method_id));
}

void METH_FreeAll()
{
    cache().clear();
}
