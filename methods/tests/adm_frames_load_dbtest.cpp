// adm_frames_load_dbtest.cpp - every frame of the frames package loads from
// the frame dictionary (its objects, fields and events found, the
// class-bound ones over classes of the catalogue) without a message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "gui/frm_load.h"
#include "gui/frm_run.h"
#include "methods/tests/adm_frames.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::map<std::string, std::string>> dat_rows(const fs::path &file)
{
    std::vector<std::map<std::string, std::string>> out;
    std::ifstream in(file);
    const std::regex pair("([A-Z_0-9]+)='((?:[^']|'')*)'");
    for (std::string line; std::getline(in, line);) {
        std::map<std::string, std::string> r;
        for (auto it = std::sregex_iterator(line.begin(), line.end(), pair); it != std::sregex_iterator(); ++it)
            r[(*it)[1]] = std::regex_replace((*it)[2].str(), std::regex("''"), "'");
        out.push_back(std::move(r));
    }
    return out;
}

class AdminFramesLoad : public admtest::AdmFrames {};

TEST_F(AdminFramesLoad, EveryFrameOfThePackageLoads)
{
    // Every class of the base catalogue the fixture has not loaded yet.
    std::set<std::string> loaded, missing;
    for (const std::string &c : rows("SELECT CLASS_ID FROM ZZ_CLASS_CTLG"))
        loaded.insert(c);
    for (auto &r : objtest::read_dat("zz_class_ctlg.dat"))
        if (!loaded.count(r["CLASS_ID"]))
            missing.insert(r["CLASS_ID"]);
    seed(objtest::base_class_rows(missing));
    const fs::path dir = fs::path(std::getenv("VPDM_SOURCE_DIR")) / "data" / "frames";
    std::vector<std::string> frames;
    for (auto [table, file] : {std::pair{"ZZ_FRAME", "zz_frame.dat"},
                               {"ZZ_FRM_OBJECT", "zz_frm_object.dat"},
                               {"ZZ_FRO_LINK", "zz_fro_link.dat"},
                               {"ZZ_FRAME_FIELD", "zz_frame_field.dat"},
                               {"ZZ_FRF_LINK", "zz_frf_link.dat"},
                               {"ZZ_FRMOBJ_CLS", "zz_frmobj_cls.dat"},
                               {"ZZ_FRAME_EVENT", "zz_frame_event.dat"}}) {
        std::vector<std::string> inserts;
        std::set<std::string> keys;
        for (const auto &r : dat_rows(dir / file)) {
            // An object the package defines twice (one of the class lists)
            // is stored by its first definition, as the loader does.
            const std::string key = std::string(table) == "ZZ_FRM_OBJECT" ? r.at("FRM_OBJ_ID")
                : std::string(table) == "ZZ_FRF_LINK"                     ? r.at("FRM_OBJ_ID") + "#" + r.at("ORDER_NO")
                                                                          : "";
            if (!key.empty() && !keys.insert(key).second)
                continue;
            const auto id = r.find("FRM_ID");
            // The rows of the administration frames and of the objects they use.
            if (std::string(table) == "ZZ_FRAME" && id != r.end())
                frames.push_back(id->second);
            inserts.push_back(row(table, r));
        }
        seed(inserts);
    }
    ASSERT_GT(frames.size(), 20u);
    codes();
    for (const std::string &id : frames) {
        FrmFrame *f = FRM_Frm_ReadDB(id.c_str(), nullptr, 0, nullptr, nullptr, nullptr, 1);
        EXPECT_NE(f, nullptr) << id;
        if (f != nullptr) {
            EXPECT_GT(f->object_count, 0) << id;
            (void)FRM_Free(0, f, 1);
        }
        // The generic choice list and the choice box take their fields when opened.
        const std::vector<std::string> expected = id == "GENERIC_SELECT_FRM" || id == "CHOICE_BOX_FRM"
            ? std::vector<std::string>{"W-0305-COMM-CLASS_IS_NOT_KNOWN"}
            : std::vector<std::string>{};
        EXPECT_EQ(codes(), expected) << id;
    }
}

} // namespace
