// rw_product_fixture.cpp - a scratch product database for the reports tests.
#include "reports/tests/rw_product_fixture.h"

#include "db/schema_catalog.h"
#include "db/schema_ddl.h"
#include "platform/esql/esql.h"
#include "reports/connect_db.h"
#include "reports/rw_state.h"
#include "reports/work_db.h"

#include <cstdlib>
#include <vector>

// Builds a scratch database, makes the requested tables in it over a direct connection, then drops
// that connection and comes back in through a registered data source, as the reports logic
// connects. Either connect or connect_to has to run before put, which inserts over the connection
// they leave open. Teardown closes the databases first, then releases the scratch database, and
// leaves the base fixture to remove the folder last.
void RwProductFixture::connect(std::initializer_list<const char *> tables)
{
    db_ = std::make_unique<ScratchDatabase>();
    ASSERT_TRUE(db_->error().empty()) << db_->error();
    ASSERT_EQ(esql_connect(db_->name().c_str()), 0) << esql_ca()->sqlerrm;
    for (const char *table : tables) {
        const SchemaTable *t = SCHEMA_FindTable(table);
        ASSERT_NE(t, nullptr) << table;
        ASSERT_EQ(esql_execute_immediate(SCHEMA_CreateTableText(*t).c_str()), 0) << table << esql_ca()->sqlerrm;
    }
    esql_disconnect();
    connect_to(db_->name());
}

void RwProductFixture::connect_to(const std::string &database)
{
    // A name "db@host" gives database db and server host; "db" alone leaves the server empty, and
    // "db@" takes PGHOST or, when that is unset, localhost.
    const auto at = database.find('@');
    source_ = {"Test", database.substr(0, at), "", "PostgreSQL"};
    if (at != std::string::npos) {
        source_.server = database.substr(at + 1);
        if (source_.server.empty())
            source_.server = std::getenv("PGHOST") != nullptr ? std::getenv("PGHOST") : "localhost";
    }
    rw_register_data_source(source_);
    rw().ZuvDsn = "Test";
    ASSERT_TRUE(mdlConnectDbUtil::ConnectZuvDb());
}

void RwProductFixture::TearDown()
{
    mdlAccesDbUtil::CloseAll();
    db_.reset();
    RwFixture::TearDown();
}

void RwProductFixture::put(const char *table, const std::map<std::string, std::string> &values)
{
    const SchemaTable *t = SCHEMA_FindTable(table);
    ASSERT_NE(t, nullptr);
    std::string names, marks;
    std::vector<std::string> texts;
    for (const SchemaColumn &c : t->columns) {
        names += (names.empty() ? "" : ", ") + std::string(c.name);
        marks += marks.empty() ? "?" : ", ?";
        // Keys are compared with the schema's spelling of each column, so a key that names no
        // column adds nothing to the row.
        const auto it = values.find(c.name);
        texts.push_back(it != values.end() ? it->second
                        : c.type == SchemaType::Char ? " "
                        : c.type == SchemaType::DateTime ? "2001-01-01 00:00:00"
                                                         : "0");
    }
    std::vector<EsqlVar> vars;
    // Runs only once texts is complete: each variable points into its string, and a growing vector
    // would move them. The length counts the closing zero.
    for (auto &s : texts)
        vars.push_back(EsqlVar{ESQL_CHAR, static_cast<int32_t>(s.size() + 1), s.data(), nullptr, nullptr});
    EsqlSqlda in{static_cast<int16_t>(vars.size()), vars.data(), false};
    const std::string sql = "INSERT INTO " + std::string(table) + " (" + names + ") VALUES (" + marks + ")";
    ASSERT_EQ(esql_execute_text(sql.c_str(), &in, nullptr), 0) << table << " " << esql_ca()->sqlerrm;
}
