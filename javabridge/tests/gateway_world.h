// javabridge/tests/gateway_world.h - the database and vault the Java tests
// of the gateway run against, and the run of those tests in a JVM.
//
// The world: a scratch database of the test's engine with the schema, the
// base rows and the demo product (create, readdb), the user u1 (password
// "u1-pass", type 7), WF_DEMON's password and the installation's
// "gateway.password" written by gatewaypw, the demo vault's areas in a
// vdserver of the test's own. The JVM runs with -Xcheck:jni; under the
// sanitizers the sanitizer runtime is preloaded into it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "testsupport/scratch_db.h"
#include "vaultsvc/tests/vdserver_fixture.h"

namespace gwtest {

inline constexpr const char *kGatewayPassword = "gate-pw1";

class GatewayWorld {
public:
    GatewayWorld();
    // The world's folder goes with it, unless VPDM_TEST_KEEP is set (to look
    // at what a failed run left: the programs' outputs, the vault).
    ~GatewayWorld();
    GatewayWorld(const GatewayWorld &) = delete;
    GatewayWorld &operator=(const GatewayWorld &) = delete;
    // Empty when the world was built; else the step that failed.
    const std::string &failure() const { return failure_; }
    const std::string &folder() const { return folder_; }
    // The programs' connection: the database's name (on SQLite the file
    // "scratch.db" in VPDM_DB_DIR, the world's folder).
    const std::string &connection() const { return connection_; }
    const std::string &engine() const { return db_.engine(); }

    // Runs java with the gateway classes and JUnit 4 on the class path:
    // JUnitCore over the named test classes (or a main class with
    // arguments). Its exit status; output receives stdout and stderr.
    int run_java(const std::vector<std::string> &arguments, std::string &output) const;
    // For a JVM that another program starts from this process: under the
    // sanitizers the preloaded runtime and its options go into the
    // environment (start no sanitized program after this).
    void export_java_environment() const;

private:
    ScratchDatabase db_;
    std::unique_ptr<RunningVdServer> vault_;
    std::string folder_;
    std::string connection_;
    std::string failure_;
};

} // namespace gwtest
