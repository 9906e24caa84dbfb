// javabridge/tests/gateway_world.cpp - building the gateway's test world.
#include "javabridge/tests/gateway_world.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "core/scramble.h"
#include "testsupport/demo_db.h"

namespace gwtest {

namespace {

std::string quoted(const std::string &text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A JVM under the sanitizers: its own signals and allocations left alone, a
// small quarantine (the JVM's heap stays in bounds).
constexpr const char *kJavaAsanOptions =
    "detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:use_sigaltstack=0:quarantine_size_mb=16";

} // namespace

void GatewayWorld::export_java_environment() const
{
    if (*GATEWAY_PRELOAD == '\0')
        return;
    setenv("LD_PRELOAD", GATEWAY_PRELOAD, 1);
    setenv("ASAN_OPTIONS", kJavaAsanOptions, 1);
}

GatewayWorld::GatewayWorld()
{
    if (!db_.error().empty()) {
        failure_ = db_.error();
        return;
    }
    folder_ = make_temp_folder("gateway-world");
    connection_ = db_.is_pg() ? db_.name() : "scratch";
    if (!db_.is_pg())
        chmod((db_.folder() + "/scratch.db").c_str(), 0600);
    const std::string src = std::getenv("VPDM_SOURCE_DIR");
    const std::string d = quoted(folder());
    const std::string conn = quoted(connection());
    const auto bin = [](const char *name) { return quoted(testdemo::program(name)); };
    // The installation of the world: its key, its gateway password file.
    setenv("VPDM_DIR", folder().c_str(), 1);
    setenv("VPDM_KEY_FILE", (folder() + "/scramble.key").c_str(), 1);
    setenv("VPDM_DB_DIR", db_.folder().c_str(), 1);
    setenv("VPDM_WRK_DIR", folder().c_str(), 1);
    vault_ = std::make_unique<RunningVdServer>(2, "", "Torv");
    if (!vault_->ready()) {
        failure_ = "vdserver did not start";
        return;
    }
    setenv("VPDM_VS_SOCKET", vault_->socket_path().c_str(), 1);
    const std::string steps[] = {
        "cd " + d + " && cp -r " + quoted(src + "/data/base") + " " + quoted(src + "/data/frames") + " " +
            quoted(src + "/data/demo") + " . && cp " +
            bin("time.pro") + " " + bin("upper.pro") + " . && " + bin("create") + " " + conn +
            " create.log 1 batch >create.out 2>&1",
        "cd " + d + "/base && " + bin("readdb") + " " + conn + " base.job LOAD BATCH >../base.out 2>&1",
        "cd " + d + "/frames && " + bin("readdb") + " " + conn + " frames.job LOAD BATCH >../frames.out 2>&1",
        "cd " + d + "/demo && " + bin("readdb") + " " + conn + " demo.job LOAD BATCH >../demo.out 2>&1",
        "cd " + d + " && python3 -B " + quoted(src + "/data/demo/demo_vault.py") + " " + quoted(vault_->root()) +
            " demo >vault-files.out 2>&1 && cd demo && " + bin("readdb") + " " + conn +
            " vault.job LOAD BATCH >../vault.out 2>&1",
        "cd " + d + " && printf 'u1-pass\\n' | " + bin("adduser") + " " + conn + " u1 'User One' >u1.out 2>&1",
        "cd " + d + " && printf '" + std::string(kGatewayPassword) + "\\n' | " + bin("gatewaypw") + " " + conn +
            " >gatewaypw.out 2>&1",
        "cp -r " + quoted(src + "/javabridge/tests/data") + " " + d + "/who && cd " + d + "/who && " + bin("readdb") +
            " " + conn + " who.job LOAD BATCH >../who.out 2>&1",
        "mkdir -p " + d + "/work",
    };
    for (const std::string &step : steps)
        if (testdemo::run(step) != 0) {
            failure_ = step;
            return;
        }
    // The world's installation made a key of its own; what this process
    // scrambles from now on (a -D line, a client's parameter file) must use
    // it, not the key of an earlier world read before.
    scramble_reload_key();
}

GatewayWorld::~GatewayWorld()
{
    vault_.reset();
    if (std::getenv("VPDM_TEST_KEEP") == nullptr)
        remove_folder(folder_);
    else
        std::fprintf(stderr, "the world is kept in %s\n", folder_.c_str());
}

int GatewayWorld::run_java(const std::vector<std::string> &arguments, std::string &output) const
{
    std::string cmd = "cd " + quoted(folder()) + " && env VPDM_TEST_CONNECT=" + quoted(connection()) +
        " VPDM_TEST_ENGINE=" + quoted(engine()) + " VPDM_TEST_WORK=" + quoted(folder() + "/work") +
        " VPDM_TEST_FAKE_VESK=" + quoted(GATEWAY_FAKE_VESK) + " VESK_FAKE_LOG=" + quoted(folder() + "/work/vesk.log") +
        " VESK_FAKE_SCRIPT=" + quoted(folder() + "/work/vesk.script");
    // The sanitizers' runtime goes first into a JVM that loads a sanitized
    // library; the JVM's own signals and allocations are left alone.
    if (*GATEWAY_PRELOAD != '\0')
        cmd += " LD_PRELOAD=" + quoted(GATEWAY_PRELOAD) + " ASAN_OPTIONS=" + kJavaAsanOptions;
    cmd += " " + quoted(GATEWAY_JAVA) + " -Xcheck:jni -Djava.library.path=" + quoted(GATEWAY_LIB_DIR) + " -cp " +
        quoted(GATEWAY_CLASSPATH);
    for (const std::string &a : arguments)
        cmd += " " + quoted(a);
    cmd += " 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    if (p == nullptr)
        return -1;
    char line[1024];
    while (std::fgets(line, sizeof line, p) != nullptr)
        output += line;
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace gwtest
