// bench/cad_lookup_bench.cpp - the CAD bridge's look-ups (loaded with dlopen
// as an add-in loads it) against the API library's calls they stand on.
//
//   BM_<Engine>CadGetDocByKey      CAD_GetDocByKey (flag 0) for each of 10,000
//                                  documents.
//   BM_<Engine>CadGetDocByKey_Ref  PRL_get_objects (QUERY_CLASS DOC, DOC_KEY,
//                                  REVISION) and PRL_DescrGetAttr of STATUS,
//                                  APP_FORMAT_TYPE, DOC_TYPE and DOC_NAME for
//                                  each of them.           Target: at most 1.3x.
//   BM_<Engine>CadChildLinks       CAD_GetChildLinks of a document with 2,000
//                                  children linked in two revisions each.
//   BM_<Engine>CadChildLinks_Ref   the plain PRL_get_doc_sons walk of the same
//                                  document, each row's DOC_KEY and REVISION
//                                  read.                   Target: at most 1.5x.
// PostgreSQL when PGHOST or PGPORT names a server (scripts/bench.sh starts a
// private cluster); the databases are dropped at exit.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/cad_bench_world.h"

namespace {

constexpr int kDocs = 10000;
// Each child gets two DOC rows and two DOC_PS rows, so the parent has 4,000 link rows, yet
// child_links() expects a child_count of exactly 2,000.
constexpr int kChildren = 2000;

// Zero-padded to five digits, so 42 gives "K00042" and keys sort in number order. Children put a
// "C" in front ("CK00042"), which keeps them apart from the 10,000 single documents.
std::string key_of(int i)
{
    char k[16];
    std::snprintf(k, sizeof k, "K%05d", i);
    return k;
}

// 10,000 documents of revision A; the parent "PARENT" A with 2,000 children
// in revisions A (ended) and B (effective), both linked.
bool seed(bool)
{
    bool ok = true;
    // One counter numbers the documents and the links alike. It is raised before use: the first
    // document gets 100001, "PARENT" gets 110001, and the four rows of each child take it to
    // 118001.
    int id = 100000;
    // Only builds the INSERT text; the caller runs it. The counter is captured by reference, so
    // every call uses up an id.
    auto doc = [&id](const std::string &key, const char *rev, const char *from, const char *thru) {
        return benchworld::row("DOC", {{"ZZ_ID", std::to_string(++id)}, {"DB_ZZ_ID", "1"}, {"DOC_KEY", key},
                                       {"REVISION", rev}, {"DOC_NAME", "name " + key}, {"STATUS", "7"},
                                       {"APP_FORMAT_TYPE", "1"}, {"DOC_TYPE", "1"}, {"DATE_EFF_FROM", from},
                                       {"DATE_EFF_THRU", thru}});
    };
    for (int i = 0; ok && i < kDocs; ++i)
        ok = cadbench::exec(doc(key_of(i), "A", "20000101", "2147483647"));
    ok = ok && cadbench::exec(doc("PARENT", "A", "20000101", "2147483647"));
    for (int i = 0; ok && i < kChildren; ++i) {
        const std::string child = "C" + key_of(i);
        // The two revisions meet without a gap or an overlap: A ends on 20100101 and B starts on
        // 20100102 with an open end, so at most one revision of a child is effective on any day.
        ok = cadbench::exec(doc(child, "A", "20000101", "20100101")) &&
             cadbench::exec(doc(child, "B", "20100102", "2147483647"));
        // Both revisions are linked to the same parent revision, so a look-up that wants one link
        // per child has to choose between them.
        for (const char *rev : {"A", "B"})
            ok = ok && cadbench::exec(benchworld::row("DOC_PS", {{"ZZ_ID", std::to_string(++id)},
                                                                 {"DB_ZZ_ID", "1"},
                                                                 {"DOC_KEY", "PARENT"},
                                                                 {"REVISION", "A"},
                                                                 {"DOC_KEY1", child},
                                                                 {"REVISION1", rev}}));
    }
    return ok;
}

// The seed ignores its argument, so the rows do not depend on which engine is being filled.
benchdb::Databases &world() { return cadbench::fixture("cadlookup", seed); }

// False means that there is no session to measure with; the callers then return before their
// timing loop.
bool session(benchmark::State &state, bool pg) { return cadbench::bridge_session(state, world(), pg); }

// One iteration is a full pass over all 10,000 keys, so a reported 500 ms means 50 microseconds
// per document. The reference makes the same pass and formats its keys inside the loop too, so
// that cost falls on both halves.
void get_doc_by_key(benchmark::State &state, bool pg)
{
    // Held in a static, so the function is looked up on the first call only and never inside the
    // timed loop.
    static const auto by_key = cadbench::bridge_fn<Status (*)(CadDocRecord *, short)>("CAD_GetDocByKey");
    if (!session(state, pg))
        return;
    CadDocRecord doc{};
    for (auto _ : state)
        for (int i = 0; i < kDocs; ++i) {
            // The record is shared by all the look-ups and handed over by a writable pointer, so
            // key and revision are both set again before each call.
            std::strcpy(doc.key, key_of(i).c_str());
            std::strcpy(doc.revision, "A");
            if (by_key(&doc, 0) != 1) {
                state.SkipWithError("CAD_GetDocByKey failed");
                return;
            }
        }
}

// The same look-up through the API library: build a descriptor, query, read four attributes,
// release. All of it is timed, since the bridge call has to do comparable work to fill its record.
void get_objects(benchmark::State &state, bool pg)
{
    static const auto add = cadbench::api_fn<int (*)(ApiDescrHandle *, const char *, const char *)>("PRL_DescrAddAttr");
    static const auto get = cadbench::api_fn<int (*)(ApiDescrHandle, ApiQueryHandle *, ApiDescrHandle *)>("PRL_get_objects");
    static const auto attr =
        cadbench::api_fn<int (*)(ApiDescrHandle, const char *, char *, short, short *)>("PRL_DescrGetAttr");
    static const auto free_d = cadbench::api_fn<void (*)(ApiDescrHandle *)>("PRL_DescrFree");
    static const auto close = cadbench::api_fn<void (*)(ApiQueryHandle *)>("PRL_QueryClose");
    if (!session(state, pg))
        return;
    for (auto _ : state)
        for (int i = 0; i < kDocs; ++i) {
            // The handles start out null for every document. PRL_DescrAddAttr takes the address of
            // the handle, so the first call can supply the descriptor that the next two add to.
            ApiDescrHandle d = nullptr, row = nullptr;
            ApiQueryHandle q = nullptr;
            add(&d, "QUERY_CLASS", "DOC");
            add(&d, "DOC_KEY", key_of(i).c_str());
            add(&d, "REVISION", "A");
            if (get(d, &q, &row) != 1) {
                state.SkipWithError("PRL_get_objects failed");
                return;
            }
            char buf[257];
            short needed = 0;
            // The four values overwrite each other in one buffer, because only the cost of reading
            // them matters here.
            for (const char *a : {"STATUS", "APP_FORMAT_TYPE", "DOC_TYPE", "DOC_NAME"})
                attr(row, a, buf, sizeof buf, &needed);
            // The row was delivered together with the query handle, so its attributes are read
            // before the query is closed.
            free_d(&d);
            close(&q);
        }
}

// Times the fetch and the release of the link list together, as doc_sons() also frees its
// descriptor and query inside the loop.
void child_links(benchmark::State &state, bool pg)
{
    static const auto children = cadbench::bridge_fn<Status (*)(CadDocRecord *)>("CAD_GetChildLinks");
    static const auto release = cadbench::bridge_fn<void (*)(CadDocRecord *)>("CAD_FreeDocChildLinks");
    if (!session(state, pg))
        return;
    for (auto _ : state) {
        // Each pass starts from a zeroed record, so no count or pointer of a list already released
        // is carried into the next call.
        CadDocRecord doc{};
        std::strcpy(doc.key, "PARENT");
        std::strcpy(doc.revision, "A");
        // The count is checked as well as the status: 4,000 would mean that both revisions of each
        // child came back, and the time would then stand for other work.
        if (children(&doc) != 1 || doc.child_count != kChildren) {
            state.SkipWithError("CAD_GetChildLinks failed");
            return;
        }
        release(&doc);
    }
}

void doc_sons(benchmark::State &state, bool pg)
{
    static const auto add = cadbench::api_fn<int (*)(ApiDescrHandle *, const char *, const char *)>("PRL_DescrAddAttr");
    static const auto sons =
        cadbench::api_fn<int (*)(ApiDescrHandle, ApiQueryHandle *, ApiDescrHandle *)>("PRL_get_doc_sons");
    static const auto count = cadbench::api_fn<int (*)(ApiQueryHandle, int32_t *)>("PRL_QueryGetCount");
    static const auto go = cadbench::api_fn<ApiDescrHandle (*)(ApiQueryHandle, int32_t)>("PRL_GoNum");
    static const auto attr =
        cadbench::api_fn<int (*)(ApiDescrHandle, const char *, char *, short, short *)>("PRL_DescrGetAttr");
    static const auto free_d = cadbench::api_fn<void (*)(ApiDescrHandle *)>("PRL_DescrFree");
    static const auto close = cadbench::api_fn<void (*)(ApiQueryHandle *)>("PRL_QueryClose");
    if (!session(state, pg))
        return;
    for (auto _ : state) {
        ApiDescrHandle d = nullptr, first = nullptr;
        ApiQueryHandle q = nullptr;
        // Unlike get_objects(), no QUERY_CLASS is given; the parent's key and revision are the
        // whole question.
        add(&d, "DOC_KEY", "PARENT");
        add(&d, "REVISION", "A");
        int32_t n = 0;
        if (sons(d, &q, &first) != 1 || count(q, &n) != 1) {
            state.SkipWithError("PRL_get_doc_sons failed");
            return;
        }
        char buf[257];
        short needed = 0;
        // Rows are numbered from 0, so the walk covers 0 to n - 1. The row already returned in
        // "first" is not used; row 0 is fetched by number like the others.
        for (int32_t i = 0; i < n; ++i) {
            ApiDescrHandle row = go(q, i);
            attr(row, "DOC_KEY", buf, sizeof buf, &needed);
            attr(row, "REVISION", buf, sizeof buf, &needed);
        }
        free_d(&d);
        close(&q);
    }
}

// The flag picks the engine: false for SQLite, true for PostgreSQL. Each function is followed by
// its reference, so a pair stands together in the results.
void BM_SqliteCadGetDocByKey(benchmark::State &s) { get_doc_by_key(s, false); }
void BM_SqliteCadGetDocByKey_Ref(benchmark::State &s) { get_objects(s, false); }
void BM_SqliteCadChildLinks(benchmark::State &s) { child_links(s, false); }
void BM_SqliteCadChildLinks_Ref(benchmark::State &s) { doc_sons(s, false); }
void BM_PgCadGetDocByKey(benchmark::State &s) { get_doc_by_key(s, true); }
void BM_PgCadGetDocByKey_Ref(benchmark::State &s) { get_objects(s, true); }
void BM_PgCadChildLinks(benchmark::State &s) { child_links(s, true); }
void BM_PgCadChildLinks_Ref(benchmark::State &s) { doc_sons(s, true); }
// No iteration count is set here: these benchmarks only read, so the library may repeat them as
// often as it needs for a steady time.
BENCHMARK(BM_SqliteCadGetDocByKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteCadGetDocByKey_Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteCadChildLinks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteCadChildLinks_Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgCadGetDocByKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgCadGetDocByKey_Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgCadChildLinks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgCadChildLinks_Ref)->Unit(benchmark::kMillisecond);

} // namespace
