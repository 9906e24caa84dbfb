// cad_fixture.h - a scratch database for the CAD bridge run in cadhost: the
// API tests' users (admin type 7 "secret1", ann type 3 "annpw", both in
// project P1), the classes DATASET, DOC, DOC_DATASET, DOC_PROJECT, ITEM,
// ITEM_DOC, AREA, AREA_NETNODE, NETNODE, CHECK_DOC, DOC_PS, DOC_DOC and EO of
// the base data with the
// base types and key masks, DATASET.FORMAT and DOC.APP_FORMAT_TYPE naming the formats and
// types of the test CAD system "TC" (data/demo/cad_tc), and an installation
// folder of the test's own (VPDM_DIR) holding the saved connection
// "veskpdm.cfg", "CAD_TC.ini" and the integration folder "integ".
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "api/tests/api_fixture.h"
#include "cadbridge/tests/cadhost_run.h"
#include "db/prl_session.h"
#include "db/session.h"
#include "meta/objects/tests/base_rows.h"
#include "testsupport/table_rows.h"

namespace cadtest {

class CadDbTest : public apitest::ApiDbTest {
protected:
    void SetUp() override
    {
        ApiDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        add_user_project("admin", "P1", 7);
        for (const std::string &r : objtest::base_class_rows({"DATASET", "DOC", "EO", "DOC_DATASET", "ITEM", "ITEM_DOC", "DOC_PROJECT", "AREA", "CHECK_DOC", "DOC_PS", "DOC_DOC", "AREA_NETNODE", "NETNODE", "ITEM_PS_DEF", "ITEM_PROJECT"}))
            exec(r);
        exec("UPDATE ZZ_CLASS_ATTR SET UDTP_REFERENCE = 'DSET_FORMAT' WHERE CLASS_ID = 'DATASET' AND ATTR_NAME = "
             "'FORMAT'");
        exec("UPDATE ZZ_CLASS_ATTR SET UDTP_REFERENCE = 'APP_FORMAT_TYPE' WHERE CLASS_ID = 'DOC' AND ATTR_NAME = "
             "'APP_FORMAT_TYPE'");
        for (auto &r : objtest::read_dat("../demo/cad_tc/zz_udcdtype.dat"))
            exec(objtest::insert_of("ZZ_UDCDTYPE", r));
        // The link classes of the base data.
        for (auto &r : objtest::read_dat("ident_links.dat")) {
            r["ZZ_ID"] = std::to_string(++next_id_);
            r["DB_ZZ_ID"] = "1";
            exec(objtest::insert_of("IDENT_LINKS", r));
        }
        // The key masks of the base data (the first revision of a new object among them).
        for (auto &r : objtest::read_dat("zz_mask.dat")) {
            r["ZZ_ID"] = std::to_string(++next_id_);
            r["DB_ZZ_ID"] = "1";
            exec(testrows::insert_row("ZZ_MASK", {r.begin(), r.end()}));
        }
        for (auto &r : objtest::read_dat("zz_mask_serv.dat"))
            exec(objtest::insert_of("ZZ_MASK_SERV", r));
        // A new document is a part of the test CAD system unless told otherwise.
        exec(testrows::insert_row("ZZ_DFLT_VALS", {{"ZZ_ID", std::to_string(++next_id_)}, {"DB_ZZ_ID", "1"},
                                                   {"CLASS_ID", "DOC"}, {"ATTR_NAME", "APP_FORMAT_TYPE"},
                                                   {"INHERITED", "0"}, {"VALUE", "1"}}));
        // The site's setup values of the base data (VERSION and BUILD are the fixture's).
        for (auto &r : objtest::read_dat("sys_config.dat"))
            if (r["PREF_NAME"] != "VERSION" && r["PREF_NAME"] != "BUILD") {
                r["ZZ_ID"] = std::to_string(++next_id_);
                r["DB_ZZ_ID"] = "1";
                exec(objtest::insert_of("SYS_CONFIG", r));
            }
        // The base types, the site's date order among them (the session's date template).
        for (auto &r : objtest::read_dat("zz_udcdtype.dat"))
            exec(objtest::insert_of("ZZ_UDCDTYPE", r));
        for (const auto &[user, password] : {std::pair{"ann", "annpw"}, std::pair{"admin", "secret1"}})
            ASSERT_EQ(prl_sess_stored_form(user, password, stored_[user]), RC_OK);
        commit_all();
        reset_caches();
        (void)trans_disconnect();

        saved_dir_ = std::getenv("VPDM_DIR");
        install_ = make_temp_folder("cadinst");
        ASSERT_FALSE(install_.empty());
        setenv("VPDM_DIR", install_.c_str(), 1);
        ASSERT_EQ(save_db_connection(connect_text_.c_str()), RC_OK);
        std::filesystem::copy_file(std::string(std::getenv("VPDM_SOURCE_DIR")) + "/data/demo/cad_tc/CAD_TC.ini",
                                   install_ + "/CAD_TC.ini");
        std::filesystem::create_directories(install_ + "/integ");
        host_ = make_temp_folder("cadhost");
    }
    void TearDown() override
    {
        if (!saved_dir_.empty())
            setenv("VPDM_DIR", saved_dir_.c_str(), 1);
        if (!install_.empty())
            remove_folder(install_);
        if (!host_.empty())
            remove_folder(host_);
        ApiDbTest::TearDown();
    }

    // The printed lines of a run; the host disconnects before it ends, as an
    // add-in does (that line is not returned).
    std::vector<std::string> lines(std::vector<std::string> script)
    {
        script.push_back("CAD_Disconnect");
        const HostRun r = run_cadhost(host_, script);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        std::vector<std::string> out = lines_of(r.out);
        if (!out.empty() && out.back() == "CAD_Disconnect -> done")
            out.pop_back();
        return out;
    }
    // The lines of a run that connects as ann to "TC" first (that line is
    // checked and dropped).
    std::vector<std::string> connected(std::vector<std::string> script)
    {
        script.insert(script.begin(), "CAD_Connect ann annpw P1 TC 0 0 app");
        std::vector<std::string> out = lines(script);
        if (!out.empty() && out.front() == "CAD_Connect -> 1")
            out.erase(out.begin());
        else
            ADD_FAILURE() << (out.empty() ? "no output" : out.front());
        return out;
    }
    // The interface file of "TC", private to the user.
    std::string intrf() const { return install_ + "/integ/cad_wrk.dat"; }
    void write_intrf(const std::string &text, mode_t mode = 0600)
    {
        write_text(intrf(), text);
        ::chmod(intrf().c_str(), mode);
    }
    // A user's USER record as the desktop client unloads it: the stored form
    // of the password (ann and admin).
    std::string user_record(const char *user) { return std::string("RELATION=USER\nUSER_NAME=") + user + "\nPASSWORD=" + stored_[user] + "\n"; }
    // Whole rows of a table, committed on a connection of the test's own.
    void seed_rows(const std::vector<std::pair<const char *, std::map<std::string, std::string>>> &rows)
    {
        ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        for (auto [table, values] : rows) {
            values["ZZ_ID"] = std::to_string(++next_id_);
            values["DB_ZZ_ID"] = "1";
            exec(testrows::insert_row(table, values));
        }
        commit_all();
        (void)trans_disconnect();
    }
    // Classes of the base data beyond the fixture's, committed.
    void add_classes(const std::set<std::string> &classes)
    {
        ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        for (const std::string &r : objtest::base_class_rows(classes))
            exec(r);
        commit_all();
        reset_caches();
        (void)trans_disconnect();
    }
    // The database part of the saved connection.
    std::string database() const { return connect_text_.substr(1); }

    std::string install_, host_, saved_dir_;
    std::map<std::string, std::string> stored_; // the users' stored password forms
};

} // namespace cadtest

namespace cadtest {

// The fixture with the helpers of the peripheral services' tests: further
// base classes, rows by kind, and selects on a connection of the test's own.
class CadServicesTest : public CadDbTest {
protected:
    using Row = std::map<std::string, std::string>;
    using Seed = std::pair<const char *, Row>;

    // Further classes of the base data, and site changes as SQL.
    void add_classes(const std::set<std::string> &classes, const std::vector<std::string> &sql = {})
    {
        ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        if (!classes.empty())
            for (const std::string &r : objtest::base_class_rows(classes))
                exec(r);
        for (const std::string &s : sql)
            exec(s);
        commit_all();
        reset_caches();
        (void)trans_disconnect();
    }
    std::vector<std::string> rows(const std::string &select)
    {
        EXPECT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        std::vector<std::string> out = testrows::select_rows(select);
        (void)trans_disconnect();
        return out;
    }
    // A document effective over the dates, named "n" and its key.
    static Seed doc(const char *key, const char *rev = "A", const char *status = "0", const char *from = "20000101",
                    const char *thru = "2147483647")
    {
        return {"DOC", Row{{"DOC_KEY", key}, {"REVISION", rev}, {"DOC_NAME", std::string("n") + key},
                           {"STATUS", status}, {"DATE_EFF_FROM", from}, {"DATE_EFF_THRU", thru}}};
    }
    // A link of DOC_PS or DOC_DOC to revision A of the child.
    static Seed doc_link(const char *table, const char *parent, const char *child, const char *parent_rev = "A")
    {
        return {table, Row{{"DOC_KEY", parent}, {"REVISION", parent_rev}, {"DOC_KEY1", child}, {"REVISION1", "A"}}};
    }
    // A dataset of revision 1 in the format of "TC", and its document link.
    static Seed dset(const char *key, const char *name)
    {
        return {"DATASET", Row{{"DSET_KEY", key}, {"REVISION", "1"}, {"DSET_NAME", name}, {"FORMAT", "1"}}};
    }
    static Seed doc_dset(const char *doc_key, const char *key, const char *rev = "A")
    {
        return {"DOC_DATASET", Row{{"DOC_KEY", doc_key}, {"REVISION", rev}, {"DSET_KEY", key}, {"DSET_REVISION", "1"}}};
    }
    static Seed lock(const char *key, const char *user)
    {
        return {"DATASET_LOCK", Row{{"DSET_KEY", key}, {"REVISION", "1"}, {"LOCK_TYPE", "1"}, {"LOCKED_BY", user}}};
    }
};

} // namespace cadtest
