// methods/tests/frame_kinds_test.cpp - the frames generator and the client
// agree on the numbers of frame-object kinds, field kinds and event types:
// the generator reads them from meta/frmkinds.h, and what it reads is what the
// compiler sees there; its frames name kinds, never bare numbers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "meta/frmkinds.h"
#include "testsupport/scratch_db.h"

namespace fs = std::filesystem;

namespace {

// The number the compiler gives a kind or an event type.
template <class Kind>
constexpr int number_of(Kind k)
{
    return static_cast<int>(k);
}
#define KIND(name)                                                                                                     \
    {                                                                                                                  \
#name, number_of(name)                                                                                         \
    }
// Every name of meta/frmkinds.h with the number the compiler gives it.
const std::map<std::string, int> kCompiled = {
    KIND(FRM_KIND_PANEL),          KIND(FRM_KIND_TABLE),
    KIND(FRM_KIND_NO_OBJECT),      KIND(FRM_KIND_MENU_BAR),
    KIND(FRM_KIND_FIELD_PANEL),    KIND(FRM_KIND_RADIO_PANEL),
    KIND(FRM_KIND_EMPTY_PANEL),    KIND(FRM_KIND_BROWSER),
    KIND(FRM_KIND_GRAPH_AREA),     KIND(FRM_KIND_BROWSER_2),
    KIND(FRM_KIND_TOOL_BAR),       KIND(FRM_KIND_POPUP_MENU),
    KIND(FRM_KIND_HRADIO_PANEL),   KIND(FRM_FLD_TITLE),
    KIND(FRM_FLD_TEXT_BUTTON),     KIND(FRM_FLD_ICON_BUTTON),
    KIND(FRM_FLD_RADIO_BUTTON),    KIND(FRM_FLD_TEXT_EDIT),
    KIND(FRM_FLD_LIST_COLUMN),     KIND(FRM_FLD_ICON_AREA),
    KIND(FRM_FLD_MENU_ITEM),       KIND(FRM_FLD_CHECK_BUTTON),
    KIND(FRM_FLD_COMBO_BOX),       KIND(FRM_FLD_MULTI_LINE_EDIT),
    KIND(FRM_FLD_CHECK_MENU_ITEM), KIND(FRM_FLD_RADIO_MENU_ITEM),
    KIND(FRM_FLD_SLIDER),          KIND(FRM_EV_ACTIVATE),
    KIND(FRM_EV_SELECT),           KIND(FRM_EV_RIGHT_CLICK),
    KIND(FRM_EV_VALIDATE),         KIND(FRM_EV_OPEN),
    KIND(FRM_EV_CANCEL),           KIND(FRM_EV_DROP),
    KIND(FRM_EV_SELECTION),
};
#undef KIND

// Kinds are types of their own: a bare number does not pass for a kind, nor a
// kind for a number; numbers cross only through the row conversions, which
// keep the codes that name no kind (3, above 12) as they are stored.
static_assert(!std::is_convertible_v<int32_t, FrmObjKind> && !std::is_convertible_v<FrmObjKind, int32_t>);
static_assert(!std::is_convertible_v<int32_t, FrmFldKind> && !std::is_convertible_v<FrmFldKind, int32_t>);
static_assert(to_stored(frm_obj_kind(3)) == 3 && to_stored(frm_obj_kind(13)) == 13);
static_assert(frm_obj_kind(8) == FRM_KIND_BROWSER && frm_fld_kind(5) == FRM_FLD_LIST_COLUMN);
static_assert(!frm_kind_is_value_panel(frm_obj_kind(3)) && !frm_kind_holds_values(frm_obj_kind(13)));

std::string contents(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The rows of a generated frame data file as KEY -> value maps.
std::vector<std::map<std::string, std::string>> data_rows(const fs::path &file)
{
    std::vector<std::map<std::string, std::string>> rows;
    const std::regex pair(R"(([A-Z0-9_]+)='([^']*)')");
    std::istringstream lines(contents(file));
    for (std::string line; std::getline(lines, line);) {
        std::map<std::string, std::string> row;
        for (std::sregex_iterator it(line.begin(), line.end(), pair), end; it != end; ++it)
            row[(*it)[1].str()] = (*it)[2].str();
        if (!row.empty())
            rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

// The buttons of every radio panel are stored under the one kind the frame
// runtime builds radio buttons from.
TEST(FrameKinds, RadioPanelsHoldRadioButtons)
{
    const fs::path dir = fs::path(std::getenv("VPDM_SOURCE_DIR")) / "data" / "frames";
    std::set<std::string> panels;
    for (const auto &o : data_rows(dir / "zz_frm_object.dat"))
        if (frm_kind_is_radio_panel(frm_obj_kind(std::stoi(o.at("FRM_OBJ_TYPE")))))
            panels.insert(o.at("FRM_OBJ_ID"));
    ASSERT_TRUE(panels.count("QUERY_RADIO_PNL"));
    std::set<std::pair<std::string, std::string>> buttons;
    for (const auto &l : data_rows(dir / "zz_frf_link.dat"))
        if (panels.count(l.at("FRM_OBJ_ID")))
            buttons.emplace(l.at("FLD_USAGE"), l.at("FRM_FLD_ID"));
    size_t seen = 0;
    for (const auto &f : data_rows(dir / "zz_frame_field.dat"))
        if (buttons.count({f.at("FLD_USAGE"), f.at("FRM_FLD_ID")})) {
            ++seen;
            EXPECT_EQ(frm_fld_kind(std::stoi(f.at("FRM_FLD_TYPE"))), FRM_FLD_RADIO_BUTTON)
                << f.at("FLD_USAGE") << "." << f.at("FRM_FLD_ID");
        }
    EXPECT_EQ(seen, buttons.size());
}

TEST(FrameKinds, GeneratorReadsWhatTheCompilerSees)
{
    const fs::path root = std::getenv("VPDM_SOURCE_DIR");
    const std::string tmp = make_temp_folder("framekinds");
    const fs::path out = fs::path(tmp) / "kinds.txt";
    const std::string cmd =
        "python3 -B '" + (root / "data" / "frames" / "gen_frames.py").string() + "' --kinds > '" + out.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::map<std::string, int> read;
    std::istringstream lines(contents(out));
    for (std::string line; std::getline(lines, line);)
        if (const auto eq = line.find('='); eq != std::string::npos)
            read[line.substr(0, eq)] = std::stoi(line.substr(eq + 1));
    remove_folder(tmp);

    for (const auto &[name, number] : kCompiled) {
        const auto it = read.find(name);
        ASSERT_NE(it, read.end()) << name << ": the generator does not read it from meta/frmkinds.h";
        EXPECT_EQ(it->second, number) << name << ": the generator reads another number than the compiler";
    }
    for (const auto &[name, number] : read)
        EXPECT_TRUE(kCompiled.count(name)) << name << "=" << number << ": a name the generator reads that this "
                                           << "test does not know (add it to kCompiled)";
}

// The frames name their kinds: an object or field built with a bare number
// as its kind would drift from the header unseen.
TEST(FrameKinds, FramesNameTheirKinds)
{
    const fs::path dir = fs::path(std::getenv("VPDM_SOURCE_DIR")) / "data" / "frames";
    const std::regex bare(R"(\b(Obj|Field|F|O)\(\s*[^,()]+,\s*\d)");
    std::vector<fs::path> files = {dir / "gen_frames.py"};
    for (const fs::directory_entry &e : fs::directory_iterator(dir / "topics"))
        if (e.path().extension() == ".py")
            files.push_back(e.path());
    for (const fs::path &file : files) {
        std::istringstream lines(contents(file));
        int n = 0;
        for (std::string line; std::getline(lines, line);) {
            ++n;
            EXPECT_FALSE(std::regex_search(line, bare)) << file.filename() << ":" << n << ": " << line;
        }
    }
    // The pattern finds what it is meant to find.
    EXPECT_TRUE(std::regex_search(std::string(R"(Obj(menu, 11, items))"), bare));
    EXPECT_TRUE(std::regex_search(std::string(R"(Field("*", 5))"), bare));
    EXPECT_FALSE(std::regex_search(std::string(R"(Field("*", LIST_COLUMN))"), bare));
}
