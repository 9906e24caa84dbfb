// demo_db.h - the demo database of scripts/run.sh built in a folder for the
// client's gui tests: schema, base rows, the client's frames, the
// administrator "admin" (password "secret1") and the demo product, each step
// by the suite's own programs.
//
// The folder becomes the process's database and work folder (VPDM_DB_DIR,
// VPDM_WRK_DIR). A failed step is returned, not asserted: a fixture keeps it
// and fails each of its tests with it, so a data file that no longer loads
// shows as failing tests, never as tests skipped by a failed suite set-up.
#pragma once

#include <string>

namespace testdemo {

// The path of one of the suite's programs in the build folder.
std::string program(const char *name);
// Runs a shell command of the test (fixed text and test folders only); its exit code.
int run(const std::string &command);
// Builds the demo database "demo" in dir; "" when every step worked, else the
// command that failed (its output is in dir, in <step>.out). With database
// given (an empty database of either engine, as a connection names it) the
// schema and rows go there instead.
std::string build_demo(const std::string &dir, const std::string &database = "");

// Puts the demo's released files into the vault under vault_root (a vault
// server's root) and loads their rows into the demo database of dir; "" when
// both worked, else the command that failed.
std::string load_demo_vault(const std::string &dir, const std::string &vault_root);

} // namespace testdemo
