// udtfix_fixture.h - a scratch database for the type value fixer: the user
// "system" (type 7), the class ITEM whose UNIT_SET names the type UNITS
// (0 "KG", 3 "general unit set"), PROJECT.INTEGER1 naming UNITS too, and
// helpers that insert items and projects, run the program with piped input
// and read the stored state back.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <map>
#include <string>

#include "api/api_sqlutil.h"
#include "api/tests/api_fixture.h"
#include "core/result.h"
#include "db/schema_catalog.h"

namespace udtfixtest {

inline constexpr const char *kSystemPassword = "sys-pw1";

class UdtfixDbTest : public apitest::ApiDbTest {
protected:
    void SetUp() override
    {
        ApiDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        add_user_with_password("system", 7, kSystemPassword);
        for (auto &r : sessiontest::class_rows("ITEM", 1007, {"ITEM_KEY", "REVISION"}))
            exec(r);
        exec("UPDATE ZZ_CLASS_ATTR SET UDTP_REFERENCE = 'UNITS' WHERE CLASS_ID = 'ITEM' AND ATTR_NAME = 'UNIT_SET'");
        exec("UPDATE ZZ_CLASS_ATTR SET UDTP_REFERENCE = 'UNITS' WHERE CLASS_ID = 'PROJECT' AND ATTR_NAME = "
             "'INTEGER1'");
        exec("INSERT INTO ZZ_UDCDTYPE VALUES (0, 'UNITS', 0, 1, 'KG', 'KG')");
        exec("INSERT INTO ZZ_UDCDTYPE VALUES (0, 'UNITS', 3, 2, 'GEN', 'general unit set')");
        commit_all();
        reset_caches();
        (void)trans_disconnect();
    }

    // A row with every column empty (blank or 0) but the given ones.
    std::string row_insert(const char *table, const std::map<std::string, std::string> &values)
    {
        const SchemaTable *t = SCHEMA_FindTable(table);
        std::string cols, vals;
        for (const SchemaColumn &c : t->columns) {
            cols += std::string(cols.empty() ? "" : ", ") + c.name;
            auto it = values.find(c.name);
            std::string v = it != values.end() ? it->second : c.type == SchemaType::Char ? "' '" : "0";
            if (std::string(c.name) == "ZZ_ID")
                v = std::to_string(++next_id_);
            vals += (vals.empty() ? "" : ", ") + v;
        }
        return std::string("INSERT INTO ") + table + " (" + cols + ") VALUES (" + vals + ")";
    }
    // Runs statements on a connection of its own, committed.
    void run_sql(const std::vector<std::string> &texts)
    {
        ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        for (const std::string &t : texts)
            exec(t);
        commit_all();
        (void)trans_disconnect();
    }
    // Items "I<n>" with the given UNIT_SET values.
    void add_items(const std::vector<int> &units)
    {
        std::vector<std::string> texts;
        int n = 0;
        for (int u : units)
            texts.push_back(row_insert("ITEM",
                                       {{"ITEM_KEY", "'I" + std::to_string(++n) + "'"},
                                        {"REVISION", "'A'"},
                                        {"UNIT_SET", std::to_string(u)}}));
        run_sql(texts);
    }

    // The stored state: the type's values, then each query's rows.
    std::string state(const std::vector<std::string> &queries)
    {
        EXPECT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        std::string out;
        for (const std::string &q : queries) {
            apisql::Rows rows;
            (void)apisql::select(q, {}, rows);
            for (const auto &r : rows) {
                for (const std::string &v : r)
                    out += v + "|";
                out += " ";
            }
            out += "/ ";
        }
        (void)trans_disconnect();
        return out;
    }
    std::string units_state()
    {
        return state({"SELECT VALUE_ID, SHORT_DESCR FROM ZZ_UDCDTYPE WHERE TYPE_NAME = 'UNITS' ORDER BY VALUE_ID",
                      "SELECT ITEM_KEY, UNIT_SET FROM ITEM ORDER BY ITEM_KEY",
                      "SELECT PROJECT_ID, INTEGER1 FROM PROJECT ORDER BY PROJECT_ID"});
    }

    // Runs udtfix with the lines as its input; its exit status and output.
    int run_udtfix(const std::vector<std::string> &lines, std::string *output)
    {
        const std::string input = std::string(std::getenv("VPDM_WRK_DIR")) + "/udtfix.in";
        std::FILE *f = std::fopen(input.c_str(), "w");
        if (f == nullptr)
            return -1;
        for (const std::string &l : lines)
            std::fprintf(f, "%s\n", l.c_str());
        std::fclose(f);
        const std::string cmd = std::string("'") + UDTFIX_BIN + "' < '" + input + "' 2>&1";
        std::FILE *p = popen(cmd.c_str(), "r");
        if (p == nullptr)
            return -1;
        char buf[512];
        while (std::fgets(buf, sizeof buf, p))
            *output += buf;
        const int status = pclose(p);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    static bool ends_with(const std::string &text, const std::string &tail)
    {
        return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    }
};

} // namespace udtfixtest
