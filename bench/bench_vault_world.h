// bench/bench_vault_world.h - what the benchmarks that move dataset files
// share: a working database per engine ("sqlite", or "pg" on the server
// PGHOST names) with its schema, an in-process vault server whose root is
// <dir>/vault on a TCP port of its own, the seed rows run and committed,
// "ann" logged in to "P1" and the vault client pointed at the server (its
// password in <dir>/vault.password, named by VPDM_VAULT_PASSWORD_FILE). The
// world drops the database, its files and the server when it goes.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_at_end.h"
#include "bench/bench_world.h"
#include "core/result.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/schema_create.h"
#include "db/session.h"
#include "db/setup.h"
#include "meta/catalogue/catalogue.h"
#include "platform/esql/esql.h"
#include "vaultsvc/vs_server.h"

namespace benchworld {

class VaultWorld {
public:
    std::string engine, dir, db;
    std::unique_ptr<VsServer> server;
    std::string why = "not made";

    VaultWorld() = default;
    VaultWorld(const VaultWorld &) = delete;
    VaultWorld &operator=(const VaultWorld &) = delete;

    // The folder /tmp/vpdm-<name>.XXXXXX with the session working in it, the
    // database with its schema and the vault server (durable writes when
    // asked). false with why set.
    bool make(const std::string &e, const std::string &name, bool sync_writes = false)
    {
        engine = e;
        std::string tmpl = "/tmp/vpdm-" + name + ".XXXXXX";
        if (!mkdtemp(tmpl.data()))
            return false;
        dir = tmpl;
        std::filesystem::create_directories(dir + "/vault");
        start_session(dir);
        if (engine == "pg") {
            const char *host = std::getenv("PGHOST");
            db = "vpdm_" + name + "_" + std::to_string(getpid()) + "@" + (host ? host : "");
        } else {
            db = dir + "/bench.db";
        }
        why = "database";
        if (esql_create_database(db.c_str()) != 0 || trans_connect(("@" + db).c_str()) != RC_OK)
            return false;
        why = "schema";
        if (SCHEMA_CreateAll(1) != RC_OK)
            return false;
        why = "vault server";
        // The server's password, in the file the vault client reads it from.
        const std::string password = "Torv", password_file = dir + "/vault.password";
        if (!(std::ofstream(password_file) << password << "\n"))
            return false;
        setenv("VPDM_VAULT_PASSWORD_FILE", password_file.c_str(), 1);
        VsSettings vs;
        vs.password = password;
        vs.port = 0;
        vs.protocol = 0;
        vs.roots = {dir + "/vault"};
        vs.sync_writes = sync_writes;
        std::string error;
        vs_resolve_settings(&vs, &error);
        server = std::make_unique<VsServer>(vs);
        return server->start(&error) == 0;
    }

    // The net nodes of this host (HOSTA) and of the vault server (127.0.0.1).
    static std::vector<std::string> node_rows()
    {
        return {"INSERT INTO NETNODE VALUES (1, 1, 0, 'HOSTA', 'host a', ' ', ' ')",
                "INSERT INTO NETNODE VALUES (3, 1, 0, '127.0.0.1', 'vault server', ' ', ' ')"};
    }

    // Runs the rows and commits, logs "ann" in to "P1" and points the vault
    // client at the server. false with why set.
    bool seed(const std::vector<std::string> &rows)
    {
        FSQL_SetTransState(TRANS_CHANGES);
        for (const std::string &r : rows)
            if (!exec(r)) {
                why = "seed: " + r.substr(0, 120) + ": " + esql_ca()->sqlerrm;
                return false;
            }
        why = "commit";
        if (trans_commit() != RC_OK)
            return false;
        free_buffers();
        why = "user";
        if (SetCurrentUser("ann", "") != RC_OK)
            return false;
        why = "project";
        if (SetCurrentProject("P1") != RC_OK)
            return false;
        why = "setup";
        STUP_Free();
        const std::string port = std::to_string(server->bound_port());
        const int16_t tcp = 0;
        return STUP_SetValue("PORT", port.c_str(), KDT_STR_TYPE, 33, nullptr) == RC_OK &&
            STUP_SetValue("PROTOCOL", &tcp, KDT_SHORT_TYPE, 2, nullptr) == RC_OK;
    }

    ~VaultWorld()
    {
        STUP_Free();
        if (esql_connected())
            (void)trans_disconnect();
        if (!db.empty())
            esql_drop_database(db.c_str());
        // The files go first (a gigabyte per thousand datasets); protected
        // copies are opened up so that they can go.
        std::error_code ec;
        if (!dir.empty()) {
            for (const auto &e : std::filesystem::recursive_directory_iterator(dir, ec))
                std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
            std::filesystem::remove_all(dir, ec);
        }
        if (server)
            server->stop();
    }
};

// One world of type W per engine ("sqlite", "pg"), made when first asked for
// and dropped by drop() or, at the latest, when the benchmarks are done.
template <class W> class EngineWorlds {
public:
    W &get(const std::string &engine)
    {
        std::unique_ptr<W> &w = slot(engine);
        if (!w) {
            if (!dropped_at_end_) {
                dropped_at_end_ = true;
                at_end([this] {
                    worlds_[0].reset();
                    worlds_[1].reset();
                });
            }
            w = std::make_unique<W>(engine);
        }
        return *w;
    }
    void drop(const std::string &engine) { slot(engine).reset(); }

private:
    std::unique_ptr<W> &slot(const std::string &engine) { return worlds_[engine == "pg" ? 1 : 0]; }
    std::unique_ptr<W> worlds_[2];
    bool dropped_at_end_ = false;
};

} // namespace benchworld
