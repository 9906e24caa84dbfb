// demo_db.cpp - the demo database for the client's gui tests (see demo_db.h).
#include "testsupport/demo_db.h"

#include <sys/wait.h>

#include <cstdlib>

namespace testdemo {

// Builds a demo database by running the project's own programs through the shell, with their paths
// taken from the environment. build_demo prepares the folder and runs the load steps in order;
// load_demo_vault then adds the vault files and relies on the folder and variables build_demo left
// behind. Both return an empty string on success and the failing command otherwise.
std::string program(const char *name)
{
    return std::string(std::getenv("VPDM_BINARY_DIR")) + "/bin/" + name;
}

// Gives the exit code of the command, or -1 when the shell could not be started or was ended by a
// signal.
int run(const std::string &command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string build_demo(const std::string &dir, const std::string &database)
{
    // The programs started later inherit these variables, which stay set in this process after the
    // call.
    setenv("VPDM_DB_DIR", dir.c_str(), 1);
    setenv("VPDM_WRK_DIR", dir.c_str(), 1);
    const std::string src = std::getenv("VPDM_SOURCE_DIR");
    const std::string d = "'" + dir + "'";
    const std::string readdb = "'" + program("readdb") + "'";
    const std::string db = database.empty() ? std::string("demo") : "'" + database + "'";
    // Only the default database is a file, created here empty and private to its owner; a database
    // named by the caller is passed on as it is.
    const std::string empty_file = database.empty() ? std::string(": > demo.db && chmod 600 demo.db && ") : "";
    const std::string steps[] = {
        "cd " + d + " && " + empty_file + "cp -r '" + src + "/data/base' '" + src + "/data/frames' '" + src +
            "/data/demo' . && cp '" + program("time.pro") + "' '" + program("upper.pro") + "' . && '" +
            program("create") + "' " + db + " create.log 1 batch >create.out 2>&1",
        "cd " + d + "/base && " + readdb + " " + db + " base.job LOAD BATCH >../base.out 2>&1",
        "cd " + d + "/frames && " + readdb + " " + db + " frames.job LOAD BATCH >../frames.out 2>&1",
        "cd " + d + " && printf 'secret1\\n' | '" + program("adduser") + "' " + db + " admin Administrator >add.out 2>&1",
        "cd " + d + "/demo && " + readdb + " " + db + " demo.job LOAD BATCH >../demo.out 2>&1",
    };
    // Each step builds on the ones before it, so the first failure ends the run.
    for (const std::string &step : steps)
        if (run(step) != 0)
            return step;
    return "";
}

std::string load_demo_vault(const std::string &dir, const std::string &vault_root)
{
    const std::string src = std::getenv("VPDM_SOURCE_DIR");
    // Uses the fixed name "demo", so it fits a build_demo call made with an empty database
    // argument.
    const std::string cmd = "cd '" + dir + "' && python3 -B '" + src + "/data/demo/demo_vault.py' '" + vault_root +
        "' demo >vault-files.out 2>&1 && cd demo && '" + program("readdb") + "' demo vault.job LOAD BATCH >../vault.out 2>&1";
    return run(cmd) == 0 ? "" : cmd;
}

} // namespace testdemo
