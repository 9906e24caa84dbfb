// erp_fixture.h - the item database with the ERP interface's classes, the
// demo's ERP records (DLL_PARAM of data/demo) and setup values, and the test
// export library (platform/erp/tests) loaded on an ERP database of its own in
// the test's work folder.
//
// The ERP side is driven through its tables (see testerp.cpp): deliver()
// queues records for a "read..." function, script() scripts one answer,
// received() reads what the suite sent. Messages are collected whole
// (shown()) with their lines, notifications too.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mess.h"
#include "core/result.h"
#include "db/fsql_trans.h"
#include "db/setup.h"
#include "meta/catalogue/udtp.h"
#include "product/tests/item_db.h"
#include "testsupport/descr_builder.h"
#include "tools/erp_binding.h"

namespace erptest {

using namespace itemtest;

inline std::vector<std::string> &message_lines()
{
    static std::vector<std::string> lines;
    return lines;
}

// The demo's rows of a data file of data/demo as maps.
inline std::vector<std::map<std::string, std::string>> demo_rows(const std::string &file)
{
    return read_dat("../demo/" + file); // read_dat reads data/base; the demo lies beside it
}

class ErpDb : public ItemDb {
protected:
    void SetUp() override
    {
        ItemDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::vector<std::string> seedrows =
            base_class_rows({"ITEM_PS_DEF", "BOM_HISTORY", "ZXDPR410", "ZXDPR520", "ZXDPR620", "ZXDPR761", "ZXLST761",
                             "DLL_PARAM", "SYS_CONFIG", "PROJ_CONFIG", "VESK_PROJECTS", "ZXUNS812", "ZXGRP802",
                             "ZXENG801", "UNIT_EFFE_DEF", "UNIT_EFFE_AD"});
        int id = 50000;
        for (auto &r : demo_rows("dll_param.dat")) {
            r["ZZ_ID"] = std::to_string(++id);
            r["DB_ZZ_ID"] = "1";
            seedrows.push_back(row("DLL_PARAM", {r.begin(), r.end()}));
        }
        for (auto &r : demo_rows("sys_config.dat")) {
            static const std::set<std::string> erp_setup = {"CONNECTIVITY", "VESK_COMPANY", "POOL_PROJ", "LAST_UPDATE"};
            if (!erp_setup.count(r["PREF_NAME"]))
                continue;
            if (r["PREF_NAME"] == "POOL_PROJ")
                r["PREF_VALUE"] = "P1";
            r["ZZ_ID"] = std::to_string(++id);
            r["DB_ZZ_ID"] = "1";
            seedrows.push_back(row("SYS_CONFIG", {r.begin(), r.end()}));
        }
        // The base's consistency setup, which every insert of an item reads.
        for (auto &r : read_dat("sys_config.dat")) {
            if (r["PREF_NAME"] != "CONSIST_MODE" && r["PREF_NAME"] != "CONSIST_FIX")
                continue;
            r["ZZ_ID"] = std::to_string(++id);
            r["DB_ZZ_ID"] = "1";
            seedrows.push_back(row("SYS_CONFIG", {r.begin(), r.end()}));
        }
        std::set<std::string> site_values; // the demo's project stands for every project here, once per setting
        for (auto &r : demo_rows("proj_config.dat")) {
            r["PROJECT_ID"] = "*";
            if (!site_values.insert(r["PREF_NAME"]).second)
                continue;
            r["ZZ_ID"] = std::to_string(++id);
            r["DB_ZZ_ID"] = "1";
            seedrows.push_back(row("PROJ_CONFIG", {r.begin(), r.end()}));
        }
        seed(seedrows);
        STUP_Free();
        erp_db_ = work_ + "/erp.db";
        setenv("VPDM_TEST_ERP_DB", erp_db_.c_str(), 1);
        setenv("VPDM_ERP_LIB", library("libvpdm_exp.so").c_str(), 1);
        message_lines().clear();
        saved_error_ = display_error_int;
        saved_note_ = display_not_int;
        display_error_int = [](const MessLine *lines, int count) {
            for (int i = 0; i < count; ++i)
                message_lines().emplace_back(lines[i]);
            return RC_OK;
        };
        display_not_int = display_error_int;
        erp("SELECT 1"); // makes the ERP's tables
    }
    void TearDown() override
    {
        (void)DLL_end_vesk_interface();
        display_error_int = saved_error_;
        display_not_int = saved_note_;
        unsetenv("VPDM_TEST_ERP_DB");
        unsetenv("VPDM_ERP_LIB");
        UDTP_FreeAll();
        ItemDb::TearDown();
    }

    static std::string library(const char *name)
    {
        return std::string(std::getenv("VPDM_BINARY_DIR")) + "/lib/" + name;
    }

    // Statements on the ERP's database; the rows of a select, columns joined by "|".
    std::vector<std::string> erp(const std::string &sql)
    {
        std::vector<std::string> out;
        sqlite3 *db = nullptr;
        EXPECT_EQ(sqlite3_open(erp_db_.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db,
                     "CREATE TABLE IF NOT EXISTS company(name TEXT);"
                     "CREATE TABLE IF NOT EXISTS script(id INTEGER PRIMARY KEY, func TEXT, result INT, kind INT, "
                     "text TEXT);"
                     "CREATE TABLE IF NOT EXISTS deliver(id INTEGER PRIMARY KEY, func TEXT, fields TEXT);"
                     "CREATE TABLE IF NOT EXISTS received(rec INT, func TEXT, field TEXT, value TEXT);"
                     "CREATE TABLE IF NOT EXISTS known(func TEXT, field TEXT);"
                     "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, what TEXT);",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql;
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            std::string line;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const unsigned char *t = sqlite3_column_text(st, c);
                line += (c ? "|" : "") + std::string(t ? reinterpret_cast<const char *>(t) : "");
            }
            out.push_back(line);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }
    static std::string q(const std::string &s)
    {
        std::string out = "'";
        for (char c : s)
            out += c == '\'' ? std::string("''") : std::string(1, c);
        return out + "'";
    }
    void deliver(const std::string &func, const std::string &fields)
    {
        erp("INSERT INTO deliver(func, fields) VALUES (" + q(func) + ", " + q(fields) + ")");
    }
    void script(const std::string &func, int result, int kind, const std::string &text)
    {
        erp("INSERT INTO script(func, result, kind, text) VALUES (" + q(func) + ", " + std::to_string(result) + ", " +
            std::to_string(kind) + ", " + q(text) + ")");
    }
    // One field of every record a function received, in order.
    std::vector<std::string> received(const std::string &func, const std::string &field)
    {
        return erp("SELECT value FROM received WHERE func = " + q(func) + " AND field = " + q(field) + " ORDER BY rec");
    }
    // The message lines shown so far: collected messages are shown when the
    // transaction ends, so an open one is committed first.
    std::vector<std::string> shown()
    {
        if (FSQL_GetTransState() != TRANS_IDLE) {
            EXPECT_EQ(trans_commit(), RC_OK);
        }
        (void)MESS_DisplayTransMessages();
        std::vector<std::string> out;
        for (const std::string &l : message_lines()) {
            std::string t = l;
            while (!t.empty() && t.back() == ' ')
                t.pop_back();
            out.push_back(t);
        }
        return out;
    }
    bool shown_code(const std::string &code)
    {
        for (const std::string &l : shown())
            if (l.rfind(code, 0) == 0)
                return true;
        return false;
    }
    void put(const char *table, const std::map<std::string, std::string> &values)
    {
        std::map<std::string, std::string> v = values;
        v["ZZ_ID"] = std::to_string(++next_id_);
        v["DB_ZZ_ID"] = "1";
        exec(row(table, v));
    }
    void item(const std::string &key, std::map<std::string, std::string> extra = {})
    {
        std::map<std::string, std::string> v = {{"ITEM_KEY", key},
                                                {"REVISION", "A"},
                                                {"STATUS", "7"},
                                                {"ITEM_NAME", "Item " + key},
                                                {"DATE_EFF_FROM", "20000101"},
                                                {"DATE_EFF_THRU", "2147483647"},
                                                {"ITEM_TYPE", "0"},
                                                {"ORDER_POLICY", "0"}};
        for (const auto &[k, val] : extra)
            v[k] = val;
        put("ITEM", v);
        put("ITEM_PROJECT", {{"ITEM_KEY", key}, {"PROJECT_ID", "P1"}, {"ZZ_OWNER", "1"}});
    }

    std::string erp_db_;
    int next_id_ = 70000;
    Rc (*saved_error_)(const MessLine *, int) = nullptr;
    Rc (*saved_note_)(const MessLine *, int) = nullptr;
};

} // namespace erptest
