// report_name_test.cpp - the template of the current report by report,
// language list, customer variant and page size.
#include "reports/rw_state.h"
#include "reports/setup/criteria.h"
#include "reports/setup/report_name.h"
#include "reports/setup/select_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// One row of the table below. Keys in controls are written as the panel view stores them, either a
// plain name or "name(index).property", and the values are texts.
struct Case {
    const char *what;
    int variant, page_size, sbom_columns; // columns chosen in the dialog (-1: its empty choice)
    std::vector<std::pair<const char *, const char *>> controls;
    const char *expected;
};

// The variant, the page size and the chosen columns live in state shared by the whole program, so
// the fixture clears it on both sides of each case.
class ReportNameTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        rw_reset();
        rw_reset_criteria();
    }
    // Clears again afterwards, so that the last case leaves no variant or column choice behind for
    // other tests in the same program.
    void TearDown() override
    {
        rw_reset();
        rw_reset_criteria();
    }
};

TEST_P(ReportNameTest, ChoosesTheTemplate)
{
    const Case &c = GetParam();
    rw().CustomizeCode = c.variant;
    rw().ReportSize = c.page_size;
    // The single-level BOM's optional columns chosen in the selection dialog.
    if (c.sbom_columns != 0) {
        // -1 passes the test above but adds no column, so the dialog is confirmed with an empty
        // choice. With 0 the dialog is never confirmed at all, which is a different state.
        std::vector<std::pair<std::string, int32_t>> chosen;
        for (int k = 0; k < c.sbom_columns; ++k)
            chosen.emplace_back("Column " + std::to_string(k), k + 1);
        // This panel is not the one SetReportName gets. The choice reaches it through the shared
        // criteria, which is why they must be reset between cases.
        RwMemoryPanelView panel;
        ASSERT_EQ(rw_select_ok(panel, "C_S", chosen, false), RwSelectOk::Closed);
    }
    // Only the controls a case lists are set, so a row also relies on how SetReportName treats the
    // ones left out.
    RwMemoryPanelView view;
    for (const auto &[key, value] : c.controls)
        view.set(key, value);
    // An empty name is a valid result: the general tab has no template, and neither has an item
    // parts list without a designator choice.
    EXPECT_EQ(frmStart::SetReportName(view), c.expected) << c.what;
}

// Neighbouring rows differ in one setting to show which one wins. Page size 1 puts "l_" in front,
// and variant 5 adds "_kx" to the catalogue only at that size, but not to the history. A second
// language beats variant 2. Four columns use itemsb4.rpt, five need itemsb8.rpt, and an empty
// choice falls back to itemsb4.rpt. File names are compared exactly, so the mixed case of the
// extensions matters.
const Case kCases[] = {
    {"general tab", 0, 0, 0, {{"tabMenu", "0"}}, ""},
    {"catalogue, page size 1", 0, 1, 0, {{"tabMenu", "1"}, {"tabMenuItem", "3"}}, "l_ItemCL.rpt"},
    {"catalogue, variant 5, page size 0", 5, 0, 0, {{"tabMenu", "1"}, {"tabMenuItem", "3"}}, "ItemCL.rpt"},
    {"catalogue, variant 5, page size 1", 5, 1, 0, {{"tabMenu", "1"}, {"tabMenuItem", "3"}}, "l_ItemCL_kx.rpt"},
    {"history, variant 5, page size 1", 5, 1, 0, {{"tabMenu", "1"}, {"tabMenuItem", "2"}}, "l_ItHist.RPT"},
    {"catalogue, second language wins over variant 2", 2, 0, 0,
     {{"tabMenu", "1"}, {"tabMenuItem", "3"}, {"cmbSetupItemCL(0).index", "1"}}, "ItemCL_H.rpt"},
    {"extended BOM, variant 4, second language", 4, 0, 0,
     {{"tabMenu", "1"}, {"tabMenuItem", "1"}, {"cmbSetupItemSBOME(0).index", "1"}}, "BomSL_wv.rpt"},
    {"extended BOM, variant 4, language 2", 4, 0, 0,
     {{"tabMenu", "1"}, {"tabMenuItem", "1"}, {"cmbSetupItemSBOME(0).index", "2"}}, "BomSL_wv1.rpt"},
    {"extended BOM, variant 4, language 3", 4, 0, 0,
     {{"tabMenu", "1"}, {"tabMenuItem", "1"}, {"cmbSetupItemSBOME(0).index", "3"}}, "BomSL_wv2.rpt"},
    {"single-level BOM, four columns", 0, 0, 4, {{"tabMenu", "1"}, {"tabMenuItem", "7"}}, "itemsb4.rpt"},
    {"single-level BOM, five columns", 0, 0, 5, {{"tabMenu", "1"}, {"tabMenuItem", "7"}}, "itemsb8.rpt"},
    {"single-level BOM, none chosen", 0, 0, -1, {{"tabMenu", "1"}, {"tabMenuItem", "7"}}, "itemsb4.rpt"},
    {"compare BOM, variant 2, summarised", 2, 0, 0,
     {{"tabMenu", "1"}, {"tabMenuItem", "6"}, {"chkSetupITEMCBOM(0).checked", "1"}}, "combmqn1.rpt"},
    {"compare BOM, variant 2", 2, 0, 0, {{"tabMenu", "1"}, {"tabMenuItem", "6"}}, "combomqn.rpt"},
    {"as-built follows its own language list", 0, 0, 0,
     {{"tabMenu", "1"}, {"tabMenuItem", "8"}, {"cmbSetupItemASB(0).index", "1"}, {"cmbSetupItemWU(0).index", "0"}},
     "itemas_h.rpt"},
    {"where-used in the first language", 0, 0, 0,
     {{"tabMenu", "1"}, {"tabMenuItem", "9"}, {"cmbSetupItemASB(0).index", "1"}}, "itemwu.rpt"},
    {"document catalogue, variant 3, second language", 3, 0, 0,
     {{"tabMenu", "2"}, {"tabMenuDoc", "1"}, {"cmbSetupDocCL(0).index", "1"}}, "DocCL_fq.rpt"},
    {"EO detailed, variant 1", 1, 0, 0, {{"tabMenu", "3"}, {"tabMenuEO", "0"}}, "EoDet_bv.RPT"},
    {"folder history", 0, 0, 0, {{"tabMenu", "4"}}, "FldHist.RPT"},
    {"item parts list, no reference designators chosen", 0, 0, 0, {{"tabMenu", "1"}, {"tabMenuItem", "0"}}, ""},
    {"item parts list sorted by designator", 0, 0, 0,
     {{"tabMenu", "1"}, {"tabMenuItem", "0"}, {"cmbSetupItemPL(1).data", "3"}, {"cmbSetupItemPL(3).index", "1"}},
     "ItemPlRd.rpt"},
    {"item parts list, variant 5 at page size 0", 5, 0, 0,
     {{"tabMenu", "1"}, {"tabMenuItem", "0"}, {"cmbSetupItemPL(3).index", "0"}}, "Itempl.rpt"},
    {"document parts list, designators, sort 2, variant 2", 2, 0, 0,
     {{"tabMenu", "2"}, {"tabMenuDoc", "0"}, {"cmbSetupDocPL(1).index", "2"}, {"cmbSetupDocPL(3).index", "3"}},
     "DcPlrdqn.rpt"},
    {"document parts list, designators, other sort", 0, 0, 0,
     {{"tabMenu", "2"}, {"tabMenuDoc", "0"}, {"cmbSetupDocPL(1).index", "1"}, {"cmbSetupDocPL(3).index", "3"}},
     "DocPl.rpt"},
    {"document parts list, local alternates, designator sort", 0, 0, 0,
     {{"tabMenu", "2"}, {"tabMenuDoc", "0"}, {"cmbSetupDocPL(1).index", "2"}, {"cmbSetupDocPL(3).index", "7"}},
     "DocPlRd.rpt"},
};

// The cases are numbered by their position in the table, so a row inserted in the middle renumbers
// those after it. The description printed on a failure identifies a case more reliably than its
// number.
INSTANTIATE_TEST_SUITE_P(Reports, ReportNameTest, ::testing::ValuesIn(kCases));

} // namespace
