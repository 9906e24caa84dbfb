// save_fixture.h - the structure save's test database: the test CAD
// system "TC" with itemised parts and assemblies, ann's work area W1 (the
// area of new datasets), a find-number mask, and a session directory with
// the files top.tca, a.tcp and b.tcp.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cadbridge/tests/cad_classes.h"

namespace cadtest {

using Lines = std::vector<std::string>;
using Row = std::map<std::string, std::string>;

class CadSave : public cadtest::CadDbTestWithClasses {
protected:
    CadSave() : CadDbTestWithClasses({"DATASET_LOCK", "REF_DES_DEF", "EO_RT_CUR_STP", "EO_RT_USR_STP"}) {}
    void SetUp() override
    {
        CadDbTestWithClasses::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        session_ = work_ + "/Session/TC";
        area_ = work_ + "/w1";
        std::filesystem::create_directories(session_);
        std::filesystem::create_directories(area_);
        auto config = [](const char *name, const std::string &value) {
            return std::pair{"BASE_CONFIG", Row{{"PROJECT_ID", "*"}, {"USER_NAME", "*"}, {"CLASS_ID", " "},
                                                {"PREF_NAME", name}, {"PREF_VALUE", value}}};
        };
        seed_rows({{"NETNODE", Row{{"NETNODE_KEY", "HOSTA"}, {"NETNODE_NAME", "host a"}}},
                   {"AREA", Row{{"AREA_KEY", "W1"}, {"NETNODE_KEY", "HOSTA"}, {"AREA_NAME", area_},
                                {"IS_REL_AREA", "0"}}},
                   {"ZZ_MASK", testrows::find_no_mask_row()}, config("WORKING_AREA", "W1")});
        // Parts and assemblies of "TC" are itemised: their type texts name the roles.
        std::string ini = cadtest::read_text(install_ + "/CAD_TC.ini");
        for (const auto &[from, to] : {std::pair{"=TC_PART", "=TC_Part"}, {"=TC_ASSEMBLY", "=TC_Assembly"}})
            for (std::size_t at; (at = ini.find(from)) != std::string::npos;)
                ini.replace(at, std::strlen(from), to);
        cadtest::write_text(install_ + "/CAD_TC.ini", ini);
        ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        exec("UPDATE ZZ_UDCDTYPE SET SHORT_DESCR = 'TC_Part' WHERE TYPE_NAME = 'APP_FORMAT_TYPE' AND VALUE_ID = '1'");
        exec("UPDATE ZZ_UDCDTYPE SET SHORT_DESCR = 'TC_Assembly' WHERE TYPE_NAME = 'APP_FORMAT_TYPE' AND VALUE_ID = "
             "'2'");
        commit_all();
        reset_caches();
        (void)trans_disconnect();
        for (const char *f : {"top.tca", "a.tcp", "b.tcp"})
            cadtest::write_text(session_ + "/" + f, std::string("model of ") + f);
    }
    // A report of the files in the session directory and the relations.
    void report(const Lines &files, const Lines &relations)
    {
        std::string text;
        for (const std::string &f : files)
            text += f + "*" + session_ + "/" + f + "*PC\n";
        for (const std::string &r : relations)
            text += r + "\n";
        cadtest::write_text(session_ + "/cad_struct.rep", text);
    }
    void standard_report() { report({"top.tca", "a.tcp", "b.tcp"}, {"top.tca*a.tcp*H", "top.tca*b.tcp*H"}); }
    Lines save(Lines before = {})
    {
        before.insert(before.begin(), "@env VPDM_NETNODE HOSTA");
        before.push_back("CAD_IntgSave TC top.tca");
        return connected(before);
    }
    // The rows the save leaves, one block per table.
    Lines stored()
    {
        return connected(
            {"@show DOC_KEY,REVISION,DOC_NAME,APP_FORMAT_TYPE",
             "CAD_ExecuteQueryByData DOC_KEY,REVISION,DOC_NAME,APP_FORMAT_TYPE doc NULL \"\" DOC_NAME NULL -",
             "@show DSET_NAME,AREA_KEY,FORMAT",
             "CAD_ExecuteQueryByData DSET_KEY,DSET_NAME,AREA_KEY,FORMAT dataset NULL \"\" DSET_NAME NULL -",
             "@show ITEM_NAME,STRING5,INTEGER1",
             "CAD_ExecuteQueryByData ITEM_KEY,ITEM_NAME,STRING5,INTEGER1 item NULL \"\" ITEM_NAME NULL -",
             "@show CHILD_ITEM,FIND_NO,QUANTITY",
             "CAD_ExecuteQueryByData PARENT_ITEM,CHILD_ITEM,FIND_NO,QUANTITY item_ps_def NULL \"\" FIND_NO NULL -",
             "@show DOC_KEY,DOC_KEY1",
             "CAD_ExecuteQueryByData DOC_KEY,DOC_KEY1 doc_ps NULL \"\" DOC_KEY1 NULL -",
             "@show DSET_KEY,LOCKED_BY",
             "CAD_ExecuteQueryByData DSET_KEY,LOCKED_BY dataset_lock NULL NULL DSET_KEY NULL -"});
    }
    std::string debug_log() const { return cadtest::read_text(work_ + "/VPDMCAD.log"); }
    void sql(const std::vector<std::string> &statements)
    {
        ASSERT_EQ(trans_connect(connect_text_.c_str()), RC_OK);
        for (const std::string &st : statements)
            exec(st);
        commit_all();
        (void)trans_disconnect();
    }
    void set_ini(const std::string &from, const std::string &to)
    {
        std::string ini = cadtest::read_text(install_ + "/CAD_TC.ini");
        ini.replace(ini.find(from), from.size(), to);
        cadtest::write_text(install_ + "/CAD_TC.ini", ini);
    }
    // The last line of a run (the save's result).
    static std::string last(const Lines &out) { return out.empty() ? "" : out.back(); }
    // The lines of a run that the callbacks printed, without the track events.
    static Lines shown(const Lines &out)
    {
        Lines kept;
        for (const std::string &l : out)
            if (l.rfind("track ", 0) != 0)
                kept.push_back(l);
        return kept;
    }
    std::string session_, area_;
};

} // namespace cadtest
