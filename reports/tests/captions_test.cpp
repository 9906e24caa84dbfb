// captions_test.cpp - the main window's captions walked row by row against
// a message table with both language columns, and the fallbacks.
#include "reports/mainwindow/captions.h"
#include "reports/rw_state.h"
#include "reports/tests/rw_fixture.h"
#include "reports/work_db.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Key = std::pair<std::string, int>;

class Recorder final : public RwCaptionTarget {
public:
    void set_caption(const std::string &control, int index, const std::string &text) override
    {
        set[{control, index}] = text;
        order.push_back({control, index});
    }
    std::string at(const std::string &control, int index) const
    {
        const auto it = set.find({control, index});
        return it == set.end() ? "(not set)" : it->second;
    }
    std::map<Key, std::string> set;
    std::vector<Key> order;
};

class CaptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rw_reset();
        rw().LoadLabels = true;
        rw().CommonMsgText = "Missing";
        // Every message of the table in both columns, part 1 of message 1
        // beside a part 0 that the window must not take.
        std::set<int> ids;
        for (const RwCaptionRow &row : rw_caption_table())
            if (row.source != CaptionSource::As)
                ids.insert(row.message);
        for (int id : ids) {
            rw().SysMessages.push_back({id, 0, "first " + std::to_string(id) + " &x", "zweite " + std::to_string(id) + " äé"});
            if (id == 1)
                rw().SysMessages.push_back({1, 1, "first one.1", "zweite one.1"});
        }
    }
    void TearDown() override { rw_reset(); }

    // The messages as the database hands them over: by id and part.
    void put(int id, int sub, std::optional<std::string> text, std::optional<std::string> second)
    {
        auto &rows = rw().SysMessages;
        const auto at = std::find_if(rows.begin(), rows.end(),
                                     [&](const auto &r) { return r.id > id || (r.id == id && r.sub > sub); });
        rows.insert(at, {id, sub, std::move(text), std::move(second)});
    }
    void drop(int id)
    {
        std::erase_if(rw().SysMessages, [id](const auto &r) { return r.id == id; });
    }

    // What the fixture gives a row: its own message, or the row it names.
    std::string expected(const RwCaptionRow &row, bool second)
    {
        const auto table = rw_caption_table();
        if (row.source == CaptionSource::As) {
            for (const RwCaptionRow &earlier : table) {
                if (&earlier == &row)
                    break;
                if (earlier.control == std::string(row.as_control) && earlier.index == row.as_index)
                    return expected(earlier, second);
            }
            ADD_FAILURE() << row.control << "(" << row.index << ") takes the caption of a control not set before it";
            return {};
        }
        const std::string prefix = second ? "zweite " : "first ";
        if (row.source == CaptionSource::PartOne)
            return prefix + "one.1";
        std::string text = prefix + std::to_string(row.message) + (second ? " äé" : " &x");
        if (row.source == CaptionSource::Upper)
            text = second ? "ZWEITE " + std::to_string(row.message) + " ÄÉ" : "FIRST " + std::to_string(row.message) + " &X";
        return text;
    }
};

TEST_F(CaptionsTest, EveryRowTakesItsSourceInEitherLanguage)
{
    for (const auto &[second, variant] : {std::pair{false, 0}, {true, 0}, {false, 3}}) {
        rw().SecondLanguage = second;
        rw().CustomizeCode = variant;
        const bool column2 = second || variant == 3;
        Recorder target;
        mdlFormUtil::LoadCaptions(target);
        const auto table = rw_caption_table();
        ASSERT_EQ(target.order.size(), table.size());
        for (std::size_t i = 0; i < table.size(); ++i) {
            const RwCaptionRow &row = table[i];
            ASSERT_EQ(target.order[i], Key(row.control, row.index)) << "row " << i;
            EXPECT_EQ(target.at(row.control, row.index), expected(row, column2))
                << row.control << "(" << row.index << ") second column " << column2;
        }
    }
}

TEST_F(CaptionsTest, RoutinesRunInTheirOrderAndEachControlOnce)
{
    std::set<Key> seen;
    CaptionRoutine last = CaptionRoutine::SetMenuCaptions;
    for (const RwCaptionRow &row : rw_caption_table()) {
        EXPECT_GE(static_cast<int>(row.routine), static_cast<int>(last)) << row.control;
        last = row.routine;
        EXPECT_TRUE(seen.insert({row.control, row.index}).second) << row.control << "(" << row.index << ") twice";
    }
    EXPECT_EQ(last, CaptionRoutine::SetFolderCaptions);
}

TEST_F(CaptionsTest, WithoutLabelsNothingIsSetInAnyVariant)
{
    rw().LoadLabels = false;
    for (int variant : {0, 1, 2, 3, 4, 5, 6}) {
        rw().CustomizeCode = variant;
        rw().SecondLanguage = variant % 2 == 1;
        Recorder target;
        mdlFormUtil::LoadCaptions(target);
        EXPECT_TRUE(target.set.empty()) << "variant " << variant;
    }
}

TEST_F(CaptionsTest, MissingOrEmptyMessagesShowTheCommonText)
{
    drop(155); // the catalogue tab of every strip
    drop(1);   // part 1 only: the compare frame's version label
    put(1, 1, "", "zweite one.1");
    drop(209); // a message without part 0
    put(209, 1, "part one", "part one");
    drop(262); // a Null text
    put(262, 0, std::nullopt, std::nullopt);
    Recorder target;
    mdlFormUtil::LoadCaptions(target);
    for (const Key &k : {Key{"tabMenuItem", 3}, Key{"tabMenuDoc", 1}, Key{"tabMenuEO", 1}})
        EXPECT_EQ(target.at(k.first, k.second), "Missing 155") << k.first;
    EXPECT_EQ(target.at("lblItemCompareBOM", 1), "Missing 1");
    for (const Key &k : {Key{"lblSetupItemPL", 0}, Key{"lblSetupDocTree", 0}, Key{"lblSetupFolderHistory", 0}})
        EXPECT_EQ(target.at(k.first, k.second), "Missing 209") << k.first;
    EXPECT_EQ(target.at("lblSetupDocPL", 4), "Missing 262");
    EXPECT_EQ(target.at("lblSetupItemPL", 4), "first 212 &x");
    // Tab 2 keeps the case it is stored in; 1, 3 and 4 are upper case.
    EXPECT_EQ(target.at("tabMenu", 2), "first 151 &x");
    EXPECT_EQ(target.at("tabMenu", 1), "FIRST 303 &X");
    EXPECT_EQ(target.at("tabMenu", 4), "FIRST 306 &X");

    rw().CustomizeCode = 3;
    rw().CommonMsgText = "Fehlt";
    drop(217);
    Recorder second;
    mdlFormUtil::LoadCaptions(second);
    EXPECT_EQ(second.at("chkSetupItemSBOM", 1), "Fehlt 217");
    EXPECT_EQ(second.at("lblItemCompareBOM", 1), "zweite one.1");
}

// The message table that ships with the global report database: a site
// that loads its labels sees the built-in texts, not the missing-message one.
class ShippedCaptionsTest : public RwFixture {};

TEST_F(ShippedCaptionsTest, EveryMessageCaptionHasItsRowInBothColumns)
{
    rw().LoadLabels = true;
    rw().CommonMsgText = "Missing";
    for (bool second : {false, true}) {
        rw().SecondLanguage = second;
        Recorder target;
        mdlFormUtil::LoadCaptions(target);
        for (const RwCaptionRow &row : rw_caption_table()) {
            if (row.source == CaptionSource::As)
                continue;
            std::string want = row.builtin;
            if (row.source == CaptionSource::Upper)
                std::transform(want.begin(), want.end(), want.begin(), [](unsigned char c) { return std::toupper(c); });
            EXPECT_EQ(target.at(row.control, row.index), want)
                << row.control << "(" << row.index << ") second column " << second;
        }
    }
}

// The Add Object dialog takes its captions from messages 220, 235 and 299
// to 314 (but 308, which it does not use) when the site loads its labels.
TEST_F(ShippedCaptionsTest, TheAddObjectDialogsMessagesAreShipped)
{
    rw().CommonMsgText = "Missing";
    std::vector<int16_t> ids{220, 235};
    for (int16_t id = 299; id <= 314; ++id)
        if (id != 308)
            ids.push_back(id);
    for (bool second : {false, true}) {
        rw().SecondLanguage = second;
        for (int16_t id : ids)
            EXPECT_NE(mdlAccesDbUtil::GetSysMessage(id, 0, 0), "Missing " + std::to_string(id))
                << id << " second column " << second;
    }
}

// The EO comment messages: the texts around the unreachable file's path and
// workstation, and the title of their message boxes.
TEST_F(ShippedCaptionsTest, TheEoCommentMessagesAreShipped)
{
    rw().CommonMsgText = "Missing";
    for (bool second : {false, true}) {
        rw().SecondLanguage = second;
        for (int16_t id : {35, 36, 37, 40})
            EXPECT_NE(mdlAccesDbUtil::GetSysMessage(id), "Missing " + std::to_string(id))
                << id << " second column " << second;
    }
}

} // namespace
