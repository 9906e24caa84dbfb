// javabridge/jb_query.cpp - the query natives of ZUV_Gateway.Query.
//
// A result's id (Query.arr_ptr) and its row id (the row object's ptr, the
// ints the walking natives return) come from the handle table; the row id
// stays the same while the walk moves. An id never handed out, or closed,
// is answered as the library answers a null result.
#include <string>
#include <vector>

#include "ZUV_Gateway_Query.h"
#include "api/vpdmapi.h"
#include "core/noncopyable.h"
#include "javabridge/jb_descr.h"
#include "javabridge/jb_env.h"
#include "javabridge/jb_handles.h"
#include "javabridge/jb_session.h"
#include "javabridge/jb_text.h"

using namespace jb;

namespace {

const char *c_str(const std::optional<std::string> &s)
{
    return s ? s->c_str() : nullptr;
}

// Writes a query's outcome back: the result's id into the query object and
// the first row's id (or 0) into the row object.
void hand_back(JNIEnv *env, jobject query, jobject row, ApiQueryHandle result, ApiDescrHandle first)
{
    const int32_t id = result != nullptr ? add_query(result) : 0;
    set_query_id(env, query, id);
    set_descr_id(env, row, id != 0 ? set_row(id, first) : 0);
}

using Walk = ApiDescrHandle (*)(ApiQueryHandle);

jint walk(jint id, Walk step)
{
    ApiQueryHandle q = query_of(id);
    return set_row(id, step(q));
}

// A text attribute of a row, trimmed (at most size - 1 characters).
std::string row_text(ApiDescrHandle row, const char *name, short size)
{
    std::vector<char> value(static_cast<std::size_t>(size), '\0');
    if (PRL_DescrGetAttr(row, name, value.data(), size, nullptr) != 1)
        return std::string();
    return trimmed(value.data());
}

// The sets of one query by data, freed when it goes.
struct DataQuery : NonCopyable {
    QBLSelectSet *set = nullptr;
    QBLCondArr *conds = nullptr;
    QBLControlSet *control = nullptr;

    DataQuery() = default;
    ~DataQuery()
    {
        PRL_FreeQBLSelectSet(&set);
        PRL_FreeQBLControlSet(&control);
        PRL_FreeQBLCondArr(&conds);
    }
    // The select set of the class under the alias "TRG", an empty condition
    // array and a copy of the default control set with the authorisation
    // condition as given and no commit; the first failing code.
    int start(const char *cls, int32_t auth)
    {
        int rc = PRL_CreateQBLSelectSet(&set);
        if (rc == 1)
            rc = Set_Slct_tableNameStr(set, cls);
        if (rc == 1)
            rc = Set_Slct_tableAliasStr(set, "TRG");
        if (rc == 1)
            rc = PRL_CreateQBLCondArr(&conds);
        if (rc == 1)
            rc = PRL_CloneQBLDfltControlSet(&control);
        if (rc == 1)
            rc = Set_Ctrl_add_auth_cond_flg(control, auth);
        if (rc == 1)
            rc = Set_Ctrl_commit_sign_flg(control, 0);
        return rc;
    }
};

int object_sort(JNIEnv *env, jstring cls, jobjectArray conditions, jobject fields, jobject sort, jobject query,
                jobject row, jbyte flag)
{
    const std::optional<std::string> c = text_of(env, cls);
    DataQuery dq;
    ApiQueryHandle result = nullptr;
    int rc = dq.start(c_str(c), flag);
    if (rc == 1)
        rc = Set_Ctrl_resolve_UDtp(dq.control, 0);
    if (rc == 1 && descr_id(env, fields) != 0)
        rc = Set_Slct_fieldsMdscAr(dq.set, read_descr(env, fields));
    if (rc == 1 && descr_id(env, sort) != 0)
        rc = Set_Slct_sortFieldsMdscAr(dq.set, read_descr(env, sort));
    const jsize n = conditions != nullptr ? env->GetArrayLength(conditions) : 0;
    short index = 0;
    for (jsize i = 0; rc == 1 && i + 1 < n; i += 2, ++index) {
        auto a = static_cast<jstring>(env->GetObjectArrayElement(conditions, i));
        auto v = static_cast<jstring>(env->GetObjectArrayElement(conditions, i + 1));
        const std::optional<std::string> attr = raw_of(env, a), value = raw_of(env, v);
        rc = PRL_AddQBLCondArrElem(&dq.conds, index, index == 0 ? "" : "AND ", c_str(attr), "=", c_str(value));
        if (a != nullptr)
            env->DeleteLocalRef(a);
        if (v != nullptr)
            env->DeleteLocalRef(v);
    }
    if (rc == 1 && index > 0)
        rc = Set_Slct_condAr(dq.set, dq.conds);
    ApiDescrHandle first = nullptr;
    if (rc == 1) {
        rc = PRL_QueryByData(dq.set, dq.control, &result);
        if (rc == 1)
            first = PRL_GoFirst(result);
        else if (rc == 5)
            rc = 1;
    }
    hand_back(env, query, row, result, first);
    return rc;
}

std::optional<std::string> active_version(const std::string &date, const std::string &second, const std::string &item)
{
    DataQuery dq;
    ApiDescrHandle fields = nullptr, order = nullptr;
    ApiQueryHandle result = nullptr;
    int rc = dq.start("ITEM", 0);
    for (const char *f : {"REVISION", "DATE_EFF_FROM", "DATE_EFF_THRU"})
        if (rc == 1)
            rc = PRL_DescrAddAttr(&fields, f, nullptr);
    if (rc == 1)
        rc = PRL_DescrAddAttr(&order, "DATE_EFF_FROM", nullptr);
    if (rc == 1)
        rc = Set_Slct_fieldsMdscAr(dq.set, fields);
    if (rc == 1)
        rc = Set_Slct_sortFieldsMdscAr(dq.set, order);
    struct Cond {
        const char *divider, *attr, *oprt;
        const std::string *value;
    };
    const std::string empty, released = "7", obsolete = "8";
    const Cond rows[] = {
        {"", "ITEM_KEY", "=", &item},
        {"AND ( ", "STATUS", "=", &released},
        {"OR ", "STATUS", "=", &obsolete},
        {") AND ( ", "DATE_EFF_FROM", "<=", &date},
        {"AND ", "DATE_EFF_THRU", ">", &date},
        {"OR ", "DATE_EFF_FROM", ">", &date},
        {"AND ", "DATE_EFF_FROM", "<", &second},
        {") ", "", "", &empty},
    };
    short index = 0;
    for (const Cond &row : rows)
        if (rc == 1)
            rc = PRL_AddQBLCondArrElem(&dq.conds, index++, row.divider, row.attr, row.oprt, row.value->c_str());
    if (rc == 1)
        rc = Set_Slct_condAr(dq.set, dq.conds);
    if (rc == 1)
        rc = PRL_QueryByData(dq.set, dq.control, &result);
    std::optional<std::string> found;
    for (ApiDescrHandle r = rc == 1 ? PRL_GoFirst(result) : nullptr; r != nullptr && !found; r = PRL_GoNext(result)) {
        const std::string from = row_text(r, "DATE_EFF_FROM", 20), thru = row_text(r, "DATE_EFF_THRU", 20);
        if (from < thru)
            found = row_text(r, "REVISION", 33);
    }
    PRL_QueryClose(&result);
    PRL_DescrFree(&fields);
    PRL_DescrFree(&order);
    return found;
}

enum class ClassList { Index, Fields, Types };

int class_list(JNIEnv *env, jstring cls, jobject vector, ClassList kind)
{
    const std::optional<std::string> c = text_of(env, cls);
    ApiQueryHandle q = nullptr;
    const int rc = PRL_GetClassAttributes(c_str(c), &q);
    // The list ends at the first String the vector refuses: nothing after it
    // takes its place (a type would stand behind another attribute's name).
    bool taking = true;
    for (ApiDescrHandle r = rc == 1 ? PRL_GoFirst(q) : nullptr; taking && r != nullptr; r = PRL_GoNext(q)) {
        const std::string name = row_text(r, "ATTR_NAME", 33);
        if (kind == ClassList::Fields || (kind == ClassList::Index && row_text(r, "IDENTIFIER_ID", 33) == "1")) {
            taking = vector_add(env, vector, name.c_str());
        } else if (kind == ClassList::Types) {
            const std::string type = row_text(r, "UDTP_REFERENCE", 33);
            if (!type.empty())
                taking = vector_add(env, vector, name.c_str()) && vector_add(env, vector, type.c_str());
        }
    }
    PRL_QueryClose(&q);
    return rc;
}

} // namespace

extern "C" {

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_Query_PRL_1get_1object(JNIEnv *env, jclass, jobject conditions,
                                                                  jobject query, jobject row, jbyte flag)
{
    return guarded(env, jshort(3), [&] {
        ApiQueryHandle result = query_of(query_id(env, query));
        ApiDescrHandle first = nullptr;
        int rc = PRL_get_object_auth(read_descr(env, conditions), &result, &first, flag);
        if (rc == 5)
            rc = 1;
        hand_back(env, query, row, result, first);
        return jshort(rc);
    });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_Query_PRL_1getObjectSort(JNIEnv *env, jclass, jstring cls,
                                                                    jobjectArray conditions, jobject fields,
                                                                    jobject sort, jobject query, jobject row,
                                                                    jbyte flag)
{
    return guarded(env, jshort(3),
                   [&] { return jshort(object_sort(env, cls, conditions, fields, sort, query, row, flag)); });
}

JNIEXPORT jint JNICALL Java_ZUV_1Gateway_Query_PRL_1GoFirst(JNIEnv *, jclass, jint q)
{
    return guarded_quiet(jint(0), [&] { return walk(q, PRL_GoFirst); });
}

JNIEXPORT jint JNICALL Java_ZUV_1Gateway_Query_PRL_1GoNext(JNIEnv *, jclass, jint q)
{
    return guarded_quiet(jint(0), [&] { return walk(q, PRL_GoNext); });
}

JNIEXPORT jint JNICALL Java_ZUV_1Gateway_Query_PRL_1GoLast(JNIEnv *, jclass, jint q)
{
    return guarded_quiet(jint(0), [&] { return walk(q, PRL_GoLast); });
}

JNIEXPORT jint JNICALL Java_ZUV_1Gateway_Query_PRL_1GoPrev(JNIEnv *, jclass, jint q)
{
    return guarded_quiet(jint(0), [&] { return walk(q, PRL_GoPrev); });
}

JNIEXPORT jint JNICALL Java_ZUV_1Gateway_Query_PRL_1GoNum(JNIEnv *, jclass, jint q, jint number)
{
    return guarded_quiet(jint(0), [&] { return set_row(q, PRL_GoNum(query_of(q), number)); });
}

JNIEXPORT jint JNICALL Java_ZUV_1Gateway_Query_PRL_1QueryGetCount(JNIEnv *, jclass, jint q)
{
    return guarded_quiet(jint(0), [&] {
        ApiQueryHandle h = query_of(q);
        int32_t count = 0;
        if (h == nullptr || PRL_QueryGetCount(h, &count) != 1)
            return jint(0);
        return jint(count);
    });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_Query_PRL_1QueryClose(JNIEnv *, jclass, jint q)
{
    return guarded_quiet(jshort(1), [&] {
        ApiQueryHandle h = query_of(q);
        if (h != nullptr) {
            PRL_QueryClose(&h);
            drop_query(q);
        }
        return jshort(1);
    });
}

JNIEXPORT void JNICALL Java_ZUV_1Gateway_Query_PRL_1QueryAddRow(JNIEnv *env, jclass, jobject query, jobject descr)
{
    guarded_void(env, [&] {
        const int32_t id = query_id(env, query);
        ApiQueryHandle h = query_of(id);
        if (id != 0 && h == nullptr)
            return; // a closed or unknown result is not made anew
        ApiQueryHandle before = h;
        // A result the row widens is replaced even when the row is then
        // refused: the id follows the handle the library left.
        (void)PRL_QueryAddRow(&h, read_descr(env, descr));
        if (h != before) {
            if (id != 0)
                drop_query(id);
            set_query_id(env, query, h != nullptr ? add_query(h) : 0);
        }
    });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_Query_PRL_1UpdateUDtypeTable(JNIEnv *env, jclass, jstring type,
                                                                        jobject query, jint flag)
{
    return guarded(env, jshort(3), [&] {
        const std::optional<std::string> t = text_of(env, type);
        return jshort(PRL_UpdateUDtypeTable(c_str(t), query_of(query_id(env, query)), static_cast<short>(flag)));
    });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_Query_PRL_1GetUDTPRecords(JNIEnv *env, jclass, jstring cls,
                                                                     jstring attr, jobject query, jobject row)
{
    return guarded(env, jshort(3), [&] {
        const std::optional<std::string> c = text_of(env, cls), a = text_of(env, attr);
        ApiQueryHandle result = nullptr;
        const int rc = PRL_GetUDTPRecords(c_str(c), c_str(a), &result);
        const int32_t id = result != nullptr ? add_query(result) : 0;
        set_query_id(env, query, id);
        if (rc == 1)
            set_descr_id(env, row, set_row(id, PRL_GoFirst(result)));
        return jshort(rc);
    });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_Query_PRL_1GetDateTime(JNIEnv *env, jclass, jobject holder)
{
    return guarded(env, jshort(3), [&] { return jshort(date_time(env, holder)); });
}

JNIEXPORT jstring JNICALL Java_ZUV_1Gateway_Query_PRL_1GetActiveVersion(JNIEnv *env, jclass, jstring date,
                                                                        jstring second, jstring item)
{
    return guarded(env, jstring(nullptr), [&]() -> jstring {
        const std::optional<std::string> found =
            active_version(text_or_empty(env, date), text_or_empty(env, second), text_or_empty(env, item));
        return found ? java_text(env, found->c_str()) : nullptr;
    });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_Query_PRL_1GetIndex(JNIEnv *env, jclass, jstring cls, jobject vector)
{
    return guarded(env, jshort(3), [&] { return jshort(class_list(env, cls, vector, ClassList::Index)); });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_Query_PRL_1GetClassFields(JNIEnv *env, jclass, jstring cls,
                                                                     jobject vector)
{
    return guarded(env, jshort(3), [&] { return jshort(class_list(env, cls, vector, ClassList::Fields)); });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_Query_PRL_1GetClassUDtp(JNIEnv *env, jclass, jstring cls, jobject vector)
{
    return guarded(env, jshort(3), [&] { return jshort(class_list(env, cls, vector, ClassList::Types)); });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_Query_PRL_1FileGetLocal(JNIEnv *env, jclass, jstring path,
                                                                   jobject descr, jbyte flag)
{
    return guarded(env, jshort(3), [&] {
        const std::optional<std::string> p = text_of(env, path);
        return jshort(PRL_FileGetLocal(c_str(p), read_descr(env, descr), flag));
    });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_Query_PRL_1FilePutFromLocal(JNIEnv *env, jclass, jstring path,
                                                                       jobject descr, jbyte flag)
{
    return guarded(env, jshort(3), [&] {
        const std::optional<std::string> p = text_of(env, path);
        return jshort(PRL_FilePutFromLocal(c_str(p), read_descr(env, descr), flag));
    });
}

JNIEXPORT jbyte JNICALL Java_ZUV_1Gateway_Query_PRL_1TestClassChange(JNIEnv *env, jclass, jstring cls, jint first,
                                                                     jint second)
{
    return guarded(env, jbyte(0), [&] {
        const std::optional<std::string> c = text_of(env, cls);
        return jbyte(PRL_Query_ChangeInObj(first, second, c_str(c), -1, -1));
    });
}

} // extern "C"
