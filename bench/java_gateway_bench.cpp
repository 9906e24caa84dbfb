// bench/java_gateway_bench.cpp - the Java gateway's natives, called from Java
// in a JVM this program starts, against the same calls of the API library
// made from C in the same process (one libvpdmapi.so, one session):
//   BM_<Engine>JavaWalk       PRL_getObjectSort of 100,000 ITEM rows (ITEM_KEY,
//                             REVISION, ITEM_NAME, STATUS) walked in Java with
//                             PRL_GoNext and PRL_GetAttrs per row (target 3x);
//                             _Ref: the same query by data walked from C with
//                             PRL_GoNext, every attribute read as text
//   BM_JavaDescriptors        100,000 descriptors of one attribute made and
//                             freed through the natives (target 2x); _Ref:
//                             PRL_DescrAddAttr and PRL_DescrFree from C
//   BM_JavaErpCalls           10,000 generic_func calls through the Ole natives
//                             on the fake automation backend (target 2x);
//                             _Ref: the same calls on the backend from C (the
//                             parse call and the two reads, the call text built)
//   BM_<Engine>GatewayRun     the gateway program (java ZUV_Gateway.ZUV_Gateway,
//                             a JVM of its own) over a parameter file of 1,000
//                             items on the fake backend: each item read,
//                             handed to the ERP, marked, one commit (target
//                             2x); _Ref: bench_gateway_ref, a native program
//                             over libvpdmapi.so making the same reads and
//                             backend calls. The counter jvm_ms is the start
//                             and end of a bare JVM (BM_JvmStart), part of
//                             the run's time.
//   BM_JvmStart               java -cp Gateway.jar starting the gateway's main
//                             class without arguments (its usage, exit 1)
// The databases: the schema, the base rows and the administrator by the
// suite's programs (create, readdb, adduser), the items by one generated
// insert. PostgreSQL when PGHOST or PGPORT names a server.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <jni.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <dlfcn.h>

#include "api/vpdmapi.h"
#include "javabridge/vesk_automation.h"
#include "bench/bench_db.h"
#include "bench/bench_rows.h"
#include "core/scramble.h"
#include "db/schema_catalog.h"

namespace {

constexpr int kRows = 100000;
constexpr int kDescriptors = 100000;
constexpr const char *kPassword = "bench-pw1";
const std::vector<std::string> kFields = {"ITEM_KEY", "REVISION", "ITEM_NAME", "STATUS"};

int run(const std::string &command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The programs' part of a database: schema, base rows, administrator.
bool programs(const benchdb::Databases &d, const std::string &name)
{
    const std::string bin = std::string(VPDM_BENCH_BINARY_DIR) + "/bin/";
    const std::string dir = d.folder + "/" + (name[0] == '@' ? "sqlite" : "pg");
    const std::string q = "'" + name + "'";
    return run("mkdir -p '" + dir + "' && cp -r '" + VPDM_BENCH_SOURCE_DIR + "/data/base' '" + dir + "/' && cp '" +
               bin + "time.pro' '" + bin + "upper.pro' '" + dir + "/'") == 0 &&
        run("cd '" + dir + "' && '" + bin + "create' " + q + " create.log 1 batch >create.out 2>&1") == 0 &&
        run("cd '" + dir + "/base' && '" + bin + "readdb' " + q + " base.job LOAD BATCH >../base.out 2>&1") == 0 &&
        run("cd '" + dir + "' && printf '" + kPassword + "\\n' | '" + bin + "adduser' " + q +
            " admin Admin >adduser.out 2>&1") == 0 &&
        // The gateway logs in through the workflow user with the installation's gateway password.
        run("cd '" + dir + "' && printf '" + kPassword + "\\n' | '" + bin + "adduser' " + q +
            " WF_DEMON Workflow >wfdemon.out 2>&1 && printf '" + kPassword + "\\n' | '" + bin + "gatewaypw' " + q +
            " >gatewaypw.out 2>&1") == 0;
}

bool items(bool pg)
{
    const std::string sql = benchrows::generated_items(kRows, pg, 1000000);
    FSQL_SetTransState(TRANS_CHANGES);
    if (esql_execute_immediate(sql.c_str()) != 0) {
        std::fprintf(stderr, "%s\n", esql_ca()->sqlerrm);
        return false;
    }
    return trans_commit() == RC_OK;
}

benchdb::Databases &fixture()
{
    return benchdb::databases([](benchdb::Databases &x) {
        benchdb::start(x, "javagw");
        // The ERP bridge's settings: the fake backend, which neither records nor waits here.
        if (FILE *ini = std::fopen((x.folder + "/JavaVpdmApi.ini").c_str(), "w")) {
            std::fprintf(ini, "[Automation]\nVesk.Application=%s\n[Gateway]\nTransferFunction=ImportItem\n",
                         GATEWAY_BENCH_FAKE_VESK);
            std::fclose(ini);
        }
        unsetenv("VESK_FAKE_LOG");
        unsetenv("VESK_FAKE_SCRIPT");
        setenv("VPDM_DIR", x.folder.c_str(), 1);
        setenv("VPDM_KEY_FILE", (x.folder + "/scramble.key").c_str(), 1);
        setenv("VPDM_MESSAGES", (std::string(VPDM_BENCH_SOURCE_DIR) + "/data/messages").c_str(), 0);
        const bool pg = benchdb::name_engines(x, "javagw");
        // The schema is the create program's; the database starts empty.
        auto empty = [](bool) { return true; };
        auto make = [&](const std::string &name, bool on_pg) {
            return benchdb::make_one(name, on_pg, empty) && programs(x, name) &&
                benchdb::seed_one(name, on_pg, items);
        };
        x.sqlite_ok = make(x.sqlite_name, false);
        if (pg)
            x.pg_ok = make(x.pg_name, true);
    });
}

JNIEnv *jvm_env()
{
    static JNIEnv *env = [] {
        JavaVM *vm = nullptr;
        JNIEnv *e = nullptr;
        std::string cp = std::string("-Djava.class.path=") + GATEWAY_BENCH_CLASSPATH;
        std::string lib = std::string("-Djava.library.path=") + VPDM_BENCH_BINARY_DIR + "/lib";
        JavaVMOption options[] = {{cp.data(), nullptr}, {lib.data(), nullptr}, {const_cast<char *>("-Xrs"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 3;
        args.options = options;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void **>(&e), &args) != JNI_OK)
            return static_cast<JNIEnv *>(nullptr);
        return e;
    }();
    return env;
}

// The database the process's own session is on (empty: none).
std::string current;

// The session of the API library on one engine, logged in as the administrator.
bool session(benchmark::State &state, bool pg)
{
    benchdb::Databases &d = fixture();
    const std::string &name = pg ? d.pg_name : d.sqlite_name;
    if (!(pg ? d.pg_ok : d.sqlite_ok)) {
        state.SkipWithError("no database");
        return false;
    }
    if (current != name) {
        PRL_Disconnect();
        current.clear();
        if (PRL_Connect(name.c_str(), "bench") != 1 || PRL_Login("admin", kPassword, "") != 1) {
            state.SkipWithError("no session");
            return false;
        }
        PRL_MsgClearIntBuffer();
        current = name;
    }
    return true;
}

struct JavaCall {
    JNIEnv *env = nullptr;
    jclass cls = nullptr;
    jmethodID walk = nullptr, descriptors = nullptr, erp_calls = nullptr;
};

JavaCall &java(benchmark::State &state)
{
    static JavaCall c = [] {
        JavaCall j;
        j.env = jvm_env();
        if (j.env == nullptr)
            return j;
        j.cls = j.env->FindClass("ZUV_Gateway/bench/GatewayBench");
        if (j.cls != nullptr) {
            j.walk = j.env->GetStaticMethodID(j.cls, "walk", "(Ljava/lang/String;[Ljava/lang/String;)I");
            j.descriptors = j.env->GetStaticMethodID(j.cls, "descriptors", "(I)I");
            j.erp_calls = j.env->GetStaticMethodID(j.cls, "erpCalls", "(I)I");
        }
        if (j.env->ExceptionCheck()) {
            j.env->ExceptionDescribe();
            j.env->ExceptionClear();
        }
        return j;
    }();
    if (c.walk == nullptr)
        state.SkipWithError("no JVM or no bench class");
    return c;
}

void java_walk(benchmark::State &state, bool pg)
{
    JavaCall &j = java(state);
    if (j.walk == nullptr || !session(state, pg))
        return;
    jstring cls = j.env->NewStringUTF("ITEM");
    jobjectArray names = j.env->NewObjectArray(static_cast<jsize>(kFields.size()), j.env->FindClass("java/lang/String"),
                                               nullptr);
    for (std::size_t i = 0; i < kFields.size(); ++i)
        j.env->SetObjectArrayElement(names, static_cast<jsize>(i), j.env->NewStringUTF(kFields[i].c_str()));
    for (auto _ : state)
        if (j.env->CallStaticIntMethod(j.cls, j.walk, cls, names) != kRows) {
            state.SkipWithError("wrong row count");
            break;
        }
    state.counters["rows"] = kRows;
}

int visit(void *context, const char *name, short, const char *value)
{
    auto *out = static_cast<std::vector<std::string> *>(context);
    out->emplace_back(name);
    std::string v = value;
    v.erase(v.find_last_not_of(' ') + 1);
    out->push_back(std::move(v));
    return 1;
}

void c_walk(benchmark::State &state, bool pg)
{
    if (!session(state, pg))
        return;
    QBLSelectSet *set = nullptr;
    QBLControlSet *ctl = nullptr;
    ApiDescrHandle fields = nullptr;
    PRL_CreateQBLSelectSet(&set);
    Set_Slct_tableNameStr(set, "ITEM");
    Set_Slct_tableAliasStr(set, "TRG");
    for (const std::string &f : kFields)
        PRL_DescrAddAttr(&fields, f.c_str(), "");
    Set_Slct_fieldsMdscAr(set, fields);
    PRL_CloneQBLDfltControlSet(&ctl);
    Set_Ctrl_resolve_UDtp(ctl, 0);
    Set_Ctrl_add_auth_cond_flg(ctl, 0);
    Set_Ctrl_commit_sign_flg(ctl, 0);
    std::vector<std::string> attrs;
    for (auto _ : state) {
        ApiQueryHandle q = nullptr;
        long n = 0;
        if (PRL_QueryByData(set, ctl, &q) == 1)
            for (ApiDescrHandle r = PRL_GoFirst(q); r != nullptr; r = PRL_GoNext(q)) {
                attrs.clear();
                PRL_DescrVisitAttrs(r, visit, &attrs);
                ++n;
            }
        PRL_QueryClose(&q);
        if (n != kRows) {
            state.SkipWithError("wrong row count");
            break;
        }
        benchmark::DoNotOptimize(attrs.data());
    }
    PRL_DescrFree(&fields);
    PRL_FreeQBLSelectSet(&set);
    PRL_FreeQBLControlSet(&ctl);
    state.counters["rows"] = kRows;
}

void BM_SqliteJavaWalk(benchmark::State &s) { java_walk(s, false); }
void BM_SqliteJavaWalk_Ref(benchmark::State &s) { c_walk(s, false); }
void BM_PgJavaWalk(benchmark::State &s) { java_walk(s, true); }
void BM_PgJavaWalk_Ref(benchmark::State &s) { c_walk(s, true); }

void BM_JavaDescriptors(benchmark::State &state)
{
    JavaCall &j = java(state);
    if (j.walk == nullptr)
        return;
    for (auto _ : state)
        if (j.env->CallStaticIntMethod(j.cls, j.descriptors, kDescriptors) != kDescriptors) {
            state.SkipWithError("a descriptor was not made");
            break;
        }
}

void BM_JavaDescriptors_Ref(benchmark::State &state)
{
    std::vector<ApiDescrHandle> all(kDescriptors, nullptr);
    for (auto _ : state) {
        for (ApiDescrHandle &d : all)
            PRL_DescrAddAttr(&d, "KEY", "value");
        for (ApiDescrHandle &d : all)
            PRL_DescrFree(&d);
    }
}

constexpr int kErpCalls = 10000;

void BM_JavaErpCalls(benchmark::State &state)
{
    fixture();
    JavaCall &j = java(state);
    if (j.erp_calls == nullptr)
        return;
    for (auto _ : state)
        if (j.env->CallStaticIntMethod(j.cls, j.erp_calls, kErpCalls) != kErpCalls) {
            state.SkipWithError("an ERP call failed");
            break;
        }
}

void BM_JavaErpCalls_Ref(benchmark::State &state)
{
    void *lib = dlopen(GATEWAY_BENCH_FAKE_VESK, RTLD_NOW | RTLD_LOCAL);
    auto create = lib != nullptr ? reinterpret_cast<VeskAutomationCreate>(dlsym(lib, VESK_AUTOMATION_FACTORY)) : nullptr;
    VeskAutomation *o = create != nullptr ? create("Vesk.Application") : nullptr;
    if (o == nullptr) {
        state.SkipWithError("no fake backend");
        return;
    }
    const std::string blanks(255, ' ');
    for (auto _ : state) {
        for (int i = 0; i < kErpCalls; ++i) {
            const std::string call = std::string("ImportItem(") + "\"P-0000001\",\"A\"" + ",\"" + blanks + "\")";
            const char *argv[] = {"vpdm_exp", call.c_str()};
            int32_t code = 0;
            const char *value = nullptr, *back = nullptr;
            o->ops->invoke(o, 8, 2, argv, &code);
            o->ops->get_text(o, 3, &value);
            const int32_t rc = static_cast<int32_t>(std::strtol(value, nullptr, 10));
            o->ops->get_text(o, 4, &back);
            std::string returned = back;
            benchmark::DoNotOptimize(rc);
            benchmark::DoNotOptimize(returned.data());
        }
    }
    o->ops->release(o);
    dlclose(lib);
}

// The gateway run: the program against its native reference, each over a
// parameter file of the first kGatewayItems items written afresh (untimed).
constexpr int kGatewayItems = 1000;
constexpr const char *kGatewayFile = "ExtParamBench.dat";
constexpr const char *kGatewayLog = "ExtParamBench.log";

std::string gateway_folder()
{
    return fixture().folder + "/gtwy";
}

bool write_parameters(const std::string &connection)
{
    std::vector<char> buffer(connection.size() * 2 + 3, '\0');
    std::copy(connection.begin(), connection.end(), buffer.begin());
    if (pswd_scramble(buffer.data(), static_cast<int>(buffer.size())) == nullptr)
        return false;
    std::string text = "-D \"" + std::string(buffer.data()) + "\"\n-U \"admin\"\n-F \"" + kGatewayLog + "\"\n";
    char key[16];
    for (int i = 0; i < kGatewayItems; ++i) {
        std::snprintf(key, sizeof key, "P-%07d", i);
        text += "-K \"" + std::string(key) + "\"\n-R \"A\"\n";
    }
    const std::string path = gateway_folder() + "/" + kGatewayFile;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return ::close(fd) == 0 && written;
}

// The run's exit status was 0 and its log says Ok.
bool gateway_ok(int status)
{
    std::FILE *f = std::fopen((gateway_folder() + "/" + kGatewayLog).c_str(), "r");
    char line[512] = {};
    const bool read = f != nullptr && std::fgets(line, sizeof line, f) != nullptr;
    if (f != nullptr)
        std::fclose(f);
    return status == 0 && read && std::string(line) == "SUCCESS='Ok'\n";
}

std::string java_command(const std::string &arguments)
{
    return std::string("'") + GATEWAY_BENCH_JAVA + "' -Djava.library.path='" + VPDM_BENCH_BINARY_DIR +
        "/lib' -cp '" + GATEWAY_BENCH_JAR + "' ZUV_Gateway.ZUV_Gateway" + arguments;
}

// A bare JVM's start and end, the least of three, in milliseconds.
double jvm_start_ms()
{
    static const double ms = [] {
        double least = 0;
        for (int i = 0; i < 3; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            (void)run(java_command("") + " >/dev/null 2>&1");
            const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            least = i == 0 || took < least ? took : least;
        }
        return least;
    }();
    return ms;
}

void gateway_run(benchmark::State &state, bool pg, bool java)
{
    benchdb::Databases &d = fixture();
    if (!(pg ? d.pg_ok : d.sqlite_ok)) {
        state.SkipWithError("no database");
        return;
    }
    // The process's own session ends first: a transaction it left open
    // would keep PostgreSQL from pruning the rows each run updates.
    if (!current.empty()) {
        (void)PRL_RollBackDB();
        PRL_Disconnect();
        current.clear();
    }
    const std::string folder = gateway_folder();
    ::mkdir(folder.c_str(), 0700);
    setenv("GTWY_TEMP_PATH", folder.c_str(), 1);
    const std::string command = (java ? java_command(std::string(" ") + kGatewayFile)
                                      : std::string("'") + GATEWAY_BENCH_REF + "' " + kGatewayFile + " '" +
                                     GATEWAY_BENCH_FAKE_VESK + "'") +
        " >'" + folder + "/run.out' 2>&1";
    for (auto _ : state) {
        state.PauseTiming();
        std::remove((folder + "/" + kGatewayLog).c_str());
        const bool written = write_parameters(pg ? d.pg_name : d.sqlite_name);
        state.ResumeTiming();
        if (!written || !gateway_ok(run(command))) {
            state.SkipWithError("the gateway run failed (see gtwy/run.out)");
            break;
        }
    }
    state.counters["items"] = kGatewayItems;
    if (java)
        state.counters["jvm_ms"] = jvm_start_ms();
}

void BM_SqliteGatewayRun(benchmark::State &s) { gateway_run(s, false, true); }
void BM_SqliteGatewayRun_Ref(benchmark::State &s) { gateway_run(s, false, false); }
void BM_PgGatewayRun(benchmark::State &s) { gateway_run(s, true, true); }
void BM_PgGatewayRun_Ref(benchmark::State &s) { gateway_run(s, true, false); }

void BM_JvmStart(benchmark::State &state)
{
    for (auto _ : state)
        (void)run(java_command("") + " >/dev/null 2>&1");
}

BENCHMARK(BM_JavaErpCalls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JavaErpCalls_Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteJavaWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteJavaWalk_Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgJavaWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgJavaWalk_Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JavaDescriptors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JavaDescriptors_Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JvmStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteGatewayRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteGatewayRun_Ref)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgGatewayRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PgGatewayRun_Ref)->Unit(benchmark::kMillisecond);

} // namespace
