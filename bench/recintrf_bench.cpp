// bench/recintrf_bench.cpp - 100,000 list rows (ten fields, two of them
// user-defined code types) written to the record interface file by the
// frame-object unloader, against the same rows written as NAME=VALUE lines
// by a plain loop; the two files are compared byte for byte first.
//   BM_UnloadListToIntrf      DCOM_Tools_UnloadFroToIntrf over the list
//   BM_UnloadListToIntrf_Ref  a plain loop over the same list rows: each
//                             value read from its row and written with
//                             fprintf as NAME=VALUE, the code and
//                             description texts taken from arrays
// The code types' values live in a SQLite database in a temporary folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/result.h"
#include "core/settings.h"
#include "db/fsql_trans.h"
#include "db/schema_create.h"
#include "gui/frame.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "platform/esql/esql.h"
#include "tools/recintrf.h"

namespace {

// One number sets the table's max_rows, the rows added, the rows the plain loop writes and the
// items counted per pass, so the rates of the two benchmarks stay comparable.
constexpr int32_t kRows = 100000;
// Fields 0 to 7 are texts. The two coded fields follow at kTexts (ITEM_TYPE) and kTexts + 1
// (UNIT), which is why the loops over all the fields run to kTexts + 2.
constexpr int kTexts = 8;
// The position in these arrays is the number stored in a list row. seed_types inserts the same
// texts under the same numbers, and the byte comparison holds only while the two agree.
const char *const kCodes[] = {"PART", "ASSY", "BUY"};
const char *const kDescr[] = {"Part", "Assembly", "Purchased part"};
const char *const kUnits[] = {"EA", "KG", "M"};
const char *const kUnitDescr[] = {"Each", "Kilogram", "Metre"};

// The list points into the frame's heap block and not into this struct, so the pointer stays good
// when the finished Fixture is returned by value.
struct Fixture {
    std::string folder, intrf;
    FrmFrame *frame = nullptr;
    FrmObject *list = nullptr;
    std::vector<std::string> names;
    bool ok = false;
};

bool exec(const std::string &text)
{
    if (esql_execute_immediate(text.c_str()) == 0)
        return true;
    std::fprintf(stderr, "%s: %s\n", text.c_str(), esql_ca()->sqlerrm);
    return false;
}

// The tables must exist before the rows go in. The first failing step returns false, and the
// commit is reached only when all six rows were inserted.
bool seed_types()
{
    if (SCHEMA_CreateAll(1) != RC_OK)
        return false;
    for (int i = 0; i < 3; ++i) {
        char row[256];
        // With i = 1 this gives VALUES (0, 'ITEM_TYPE', 1, 2, 'ASSY', 'Assembly').
        std::snprintf(row, sizeof row, "INSERT INTO ZZ_UDCDTYPE VALUES (0, 'ITEM_TYPE', %d, %d, '%s', '%s')", i, i + 1,
                      kCodes[i], kDescr[i]);
        if (!exec(row))
            return false;
        std::snprintf(row, sizeof row, "INSERT INTO ZZ_UDCDTYPE VALUES (0, 'UNIT', %d, %d, '%s', '%s')", i, i + 1,
                      kUnits[i], kUnitDescr[i]);
        if (!exec(row))
            return false;
    }
    // The rows went in through esql_execute_immediate, so the transaction state is set by hand
    // before trans_commit is called.
    FSQL_SetTransState(TRANS_CHANGES);
    return trans_commit() == RC_OK;
}

// Builds by hand a frame with one table object, has its internal array made from the field
// descriptions, then fills that array through a single reused row.
void build_list(Fixture &x)
{
    // calloc zeroes the block, and the code relies on it: object_count and field_count start at 0
    // for the post-increments below, and members not set here stay zero or null.
    x.frame = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
    std::strcpy(x.frame->FRM_ID, "BENCH");
    x.frame->objects = static_cast<FrmObject *>(std::calloc(1, sizeof(FrmObject)));
    FrmObject &o = x.frame->objects[x.frame->object_count++];
    x.list = &o;
    std::strcpy(o.id, "LIST");
    o.kind = FRM_KIND_TABLE;
    o.max_rows = kRows;
    o.frame = x.frame;
    // All ten fields are allocated at once, so the addresses kept in owner and ref are not moved
    // by a later growth.
    o.fields = static_cast<FrmField *>(std::calloc(kTexts + 2, sizeof(FrmField)));
    for (int i = 0; i < kTexts + 2; ++i) {
        FrmField &f = o.fields[o.field_count++];
        const bool coded = i >= kTexts;
        // The number runs on across both kinds: TEXT_0 to TEXT_7, then CODE_8 and CODE_9.
        std::snprintf(f.id, sizeof f.id, coded ? "CODE_%d" : "TEXT_%d", i);
        std::strcpy(f.name, f.id);
        f.data_type = coded ? DataType::Short : DataType::Str;
        f.data_length = coded ? 2 : 24;
        f.visibility = 2;
        f.owner = &o;
        if (coded) {
            f.ref = &f.ref_record;
            std::strcpy(f.ref_record.type_name, i == kTexts ? "ITEM_TYPE" : "UNIT");
        }
        x.names.push_back(f.id);
    }
    (void)FRM_CreateInternObject(x.frame, &o);
    // Read only after FRM_CreateInternObject, because internal is still null from calloc before
    // that call.
    Array *a = static_cast<Array *>(o.internal);
    MDscEl *row = nullptr;
    // The row's columns must repeat the order, types and lengths of the fields above: eight
    // strings of 24, then two shorts of 2 bytes.
    for (int i = 0; i < kTexts + 2; ++i)
        (void)MDscAddEl(&row, 1, x.names[i].c_str(), i < kTexts ? KDT_STR_TYPE : KDT_SHORT_TYPE, i < kTexts ? 24 : 2, 0,
                        nullptr);
    for (int32_t r = 0; r < kRows; ++r) {
        for (int i = 0; i < kTexts; ++i) {
            // The longest text is of the form "V99999-7", eight characters, well within the 24 of
            // the field.
            const std::string v = "V" + std::to_string(r) + "-" + std::to_string(i);
            (void)MDscSetValueN(row, static_cast<short>(i), 0, v.c_str());
        }
        // Row 5 gets type 2 (BUY) and unit 1 (KG). All nine pairs occur and repeat every nine
        // rows.
        const short type = static_cast<short>(r % 3), unit = static_cast<short>((r / 3) % 3);
        (void)MDscSetValueN(row, kTexts, 0, &type);
        (void)MDscSetValueN(row, kTexts + 1, 0, &unit);
        (void)ArrayAddRow(a, row, 0);
    }
    MDscFree(row, 1);
}

Fixture &fixture()
{
    static Fixture f = [] {
        Fixture x;
        settings_init();
        settings_get()->notifications_on = 0;
        // mkdtemp writes the folder's name over the X's, so this must be a writable array. If it
        // fails, "/tmp" itself is used.
        char pattern[] = "/tmp/vpdm-intrfbench.XXXXXX";
        x.folder = mkdtemp(pattern) ? pattern : "/tmp";
        setenv("VPDM_WRK_DIR", x.folder.c_str(), 1);
        x.intrf = x.folder + "/RepIntrf.dat";
        // trans_connect takes the name with the leading "@", while esql_create_database is given
        // the same text from its second character on.
        const std::string db = "@" + x.folder + "/bench.db";
        // The steps depend on each other in this order, and && stops at the first failure. ok then
        // stays false and both benchmarks skip themselves.
        x.ok = esql_create_database(db.c_str() + 1) == 0 && trans_connect(db.c_str()) == RC_OK && seed_types();
        build_list(x);
        return x;
    }();
    // Registered once the fixture is made, so that it runs before the
    // fixture is destroyed.
    static const bool cleanup = [] {
        std::atexit([] {
            // Disconnect first, since the database file lies in the folder removed next.
            Fixture &fx = fixture();
            (void)trans_disconnect();
            std::error_code ec;
            // The shared "/tmp" fallback must never be deleted, only a folder made by mkdtemp.
            if (fx.folder != "/tmp")
                std::filesystem::remove_all(fx.folder, ec);
        });
        return true;
    }();
    (void)cleanup;
    return f;
}

void BM_UnloadListToIntrf(benchmark::State &state)
{
    Fixture &x = fixture();
    if (!x.ok) {
        state.SkipWithError("no database");
        return;
    }
    IntrfSwitches sw;
    for (auto _ : state) {
        std::remove(x.intrf.c_str());
        if (DCOM_Tools_UnloadFroToIntrf(nullptr, "BENCH", x.list, nullptr, 0, "ITEM", x.intrf.c_str(), sw, nullptr) !=
            RC_OK) {
            state.SkipWithError("unload failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The plain loop: the list's rows written as NAME=VALUE lines.
void write_plain(Fixture &x, const std::string &path)
{
    Array *a = static_cast<Array *>(x.list->internal);
    (void)ArrayIndexRows(a);
    // Where each field's value lies in a row (after the three service fields).
    const char *first = static_cast<const char *>(ArrayFindRow(a, 0));
    // The offsets are measured once on row 0 and applied to each row, which requires all rows to
    // have the same layout.
    std::vector<std::ptrdiff_t> at;
    for (int i = 0; i < kTexts + 2; ++i)
        at.push_back(static_cast<const char *>(ArrayGetValue(a, 0, static_cast<short>(3 + i))) - first);
    // Append mode keeps what is already in the file, so the timed loop removes it before each
    // call. Otherwise every pass would add another 100,000 rows.
    FILE *f = std::fopen(path.c_str(), "a");
    std::fputs("RELATION=ITEM\n", f);
    for (int32_t r = 0; r < kRows; ++r) {
        const char *row = static_cast<const char *>(ArrayFindRow(a, r));
        for (int i = 0; i < kTexts; ++i)
            std::fprintf(f, "%s=%s\n", x.names[static_cast<size_t>(i)].c_str(), row + at[static_cast<size_t>(i)]);
        short code[2];
        for (int k = 0; k < 2; ++k) {
            // memcpy reads the short correctly even where it isn't aligned within the row.
            std::memcpy(&code[k], row + at[static_cast<size_t>(kTexts + k)], sizeof(short));
            std::fprintf(f, "%s=%d\n", x.names[static_cast<size_t>(kTexts + k)].c_str(), code[k]);
        }
        // The code is the index into the text arrays. Row 5 writes CODE_8=2 and CODE_9=1 first,
        // then CODE_8_CODE=BUY and CODE_8_SDSC=Purchased part, then the unit's pair and a blank
        // line.
        std::fprintf(f, "%s_CODE=%s\n%s_SDSC=%s\n", x.names[kTexts].c_str(), kCodes[code[0]], x.names[kTexts].c_str(),
                     kDescr[code[0]]);
        std::fprintf(f, "%s_CODE=%s\n%s_SDSC=%s\n\n", x.names[kTexts + 1].c_str(), kUnits[code[1]],
                     x.names[kTexts + 1].c_str(), kUnitDescr[code[1]]);
    }
    std::fclose(f);
}

// Reads in binary mode, so the bytes are compared unchanged. A file that can't be opened yields an
// empty string.
std::string contents(const std::string &path)
{
    std::string out;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        char buf[1 << 16];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

void BM_UnloadListToIntrf_Ref(benchmark::State &state)
{
    Fixture &x = fixture();
    if (!x.ok) {
        state.SkipWithError("no database");
        return;
    }
    // Both write the same file, byte for byte.
    const std::string ours = x.folder + "/ours.dat", plain = x.folder + "/plain.dat";
    IntrfSwitches sw;
    (void)DCOM_Tools_UnloadFroToIntrf(nullptr, "BENCH", x.list, nullptr, 0, "ITEM", ours.c_str(), sw, nullptr);
    // The check runs before the timed loop and on files of its own, so it adds nothing to the
    // measured time.
    write_plain(x, plain);
    if (contents(ours) != contents(plain)) {
        state.SkipWithError("the two files differ");
        return;
    }
    for (auto _ : state) {
        std::remove(x.intrf.c_str());
        write_plain(x, x.intrf);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(BM_UnloadListToIntrf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnloadListToIntrf_Ref)->Unit(benchmark::kMillisecond);

} // namespace
