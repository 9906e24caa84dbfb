// erp_binding_dbtest.cpp - the binding to the ERP's export library, with the
// test library really loaded: records built from DLL_PARAM, error texts
// reported in lines, the company check and its first-time store, a missing
// library or entry point.
#include <gtest/gtest.h>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/result.h"
#include "product/copybom_db.h"
#include "tools/erp_binding.h"
#include "tools/tests/erp_fixture.h"

namespace {

using namespace erptest;

class ErpBinding : public ErpDb {
protected:
    void param(int order, const char *field, int length, int uses_default, const char *def, const char *lib = "L1",
               const char *func = "t_func")
    {
        put("DLL_PARAM",
            {{"OBJECT", "T_OBJ"},
             {"LIB_NAME", lib},
             {"FUNC_NAME", func},
             {"FIELD_NAME", field},
             {"ORDER_NO", std::to_string(order)},
             {"LENGTH", std::to_string(length)},
             {"USES_DEFAULT", std::to_string(uses_default)},
             {"DEF_VAL", def}});
    }
};

TEST_F(ErpBinding, RecordsFollowOrderNoWithDefaultsAndTheFirstRowsNames)
{
    param(2, "B_FIELD", 5, 0, "unused", "L2", "other");
    param(1, "A_FIELD", 3, 1, "xyzzy");
    param(3, "RETURN_CODE", 450, 0, " ", "L3", "third");
    erp::Record rec;
    ASSERT_EQ(rec.build("T_OBJ"), RC_OK);
    EXPECT_STREQ(rec.lib, "L1");
    EXPECT_STREQ(rec.func, "t_func");
    ASSERT_EQ(MDscCount(rec.d), 3);
    EXPECT_STREQ(rec.d[0].name, "A_FIELD");
    EXPECT_STREQ(rec.d[1].name, "B_FIELD");
    EXPECT_STREQ(rec.d[2].name, "RETURN_CODE");
    EXPECT_EQ(rec.d[0].length, 3);
    EXPECT_EQ(rec.get("A_FIELD"), "xyz"); // the default, cut to the field's length
    EXPECT_EQ(rec.get("B_FIELD"), "");    // USES_DEFAULT 0 leaves it empty
    // Before any initialise nothing runs and the record stays as it was.
    EXPECT_EQ(rec.run(), RC_OK);
    EXPECT_EQ(rec.get("A_FIELD"), "xyz");
    EXPECT_TRUE(received("t_func", "A_FIELD").empty());

    MDscEl *none = reinterpret_cast<MDscEl *>(1);
    char lib[31], func[61];
    EXPECT_EQ(MDscCreateByObj("NO_SUCH_OBJECT", lib, func, &none), RC_NOT_FOUND);
    EXPECT_EQ(none, nullptr);
    // A field without a length is refused with a coded message, no record.
    put("DLL_PARAM",
        {{"OBJECT", "T_BAD"},
         {"LIB_NAME", "L"},
         {"FUNC_NAME", "f"},
         {"FIELD_NAME", "X"},
         {"ORDER_NO", "1"},
         {"LENGTH", "0"}});
    none = reinterpret_cast<MDscEl *>(1);
    EXPECT_EQ(MDscCreateByObj("T_BAD", lib, func, &none), RC_FAILED);
    EXPECT_EQ(none, nullptr);
    EXPECT_TRUE(shown_code("E-8008-COMM-DLL_PARAM_FIELD"));
}

TEST_F(ErpBinding, ErrorTextsAreReportedInLinesOfEightyCharacters)
{
    param(1, "A_FIELD", 3, 0, " ");
    param(2, "RETURN_CODE", 450, 0, " ");
    ASSERT_EQ(DLL_initialize_vesk_interface(), RC_OK);
    std::string text;
    for (int i = 0; i < 450; ++i)
        text += static_cast<char>('a' + (i / 80));
    // The lines reach the display in its slots of 79 characters: joined after
    // the header and the title they give back the text's first 400 (kind 1)
    // or 320 characters (any other kind, its first argument the kind).
    struct Case {
        int kind;
        const char *code;
        size_t shown;
    };
    const Case cases[] = {{1, "E-0004-CONNECTIVITY-ERR", 400}, {2, "E-8004-COMM-DLL_FUNC_FAIL", 320}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        message_lines().clear();
        script("t_func", 7, c.kind, text);
        erp::Record rec;
        ASSERT_EQ(rec.build("T_OBJ"), RC_OK);
        EXPECT_EQ(rec.run(), RC_CONFLICT);
        const std::vector<std::string> got = shown();
        auto header =
            std::find_if(got.begin(), got.end(), [&](const std::string &l) { return l.rfind(c.code, 0) == 0; });
        ASSERT_NE(header, got.end());
        ASSERT_GT(got.end() - header, 2);
        std::string joined;
        for (auto l = header + 2; l != got.end(); ++l)
            joined += *l;
        EXPECT_EQ(joined, text.substr(0, c.shown));
        if (c.kind != 1) {
            EXPECT_NE(header[1].find("(kind 2)"), std::string::npos) << header[1];
        }
    }
    // 5 is no failure: the caller decides, nothing is reported.
    message_lines().clear();
    script("t_func", 5, 0, "");
    erp::Record rec;
    ASSERT_EQ(rec.build("T_OBJ"), RC_OK);
    EXPECT_EQ(rec.run(), RC_NOT_FOUND);
    EXPECT_TRUE(shown().empty());
}

TEST_F(ErpBinding, AnEmptyCompanyIsTakenFromTheErpAndCheckedLater)
{
    ASSERT_EQ(DLL_initialize_vesk_interface(), RC_OK);
    EXPECT_EQ(rows("SELECT PREF_VALUE FROM SYS_CONFIG WHERE PREF_NAME = 'VESK_COMPANY'"),
              std::vector<std::string>{"C1"});
    char company[11] = {};
    EXPECT_EQ(STUP_GetValue("VESK_COMPANY", company, KDT_STR_TYPE, 11, nullptr), RC_OK);
    EXPECT_STREQ(company, "C1");
    ASSERT_EQ(DLL_end_vesk_interface(), RC_OK);
    erp("INSERT INTO company VALUES ('C2')");
    EXPECT_EQ(DLL_initialize_vesk_interface(), RC_FAILED);
    EXPECT_TRUE(shown_code("E-0003-CONNECTIVITY-ERR"));
    EXPECT_EQ(rows("SELECT PREF_VALUE FROM SYS_CONFIG WHERE PREF_NAME = 'VESK_COMPANY'"),
              std::vector<std::string>{"C1"});
    // Without the setup row the ERP's company cannot be stored.
    ASSERT_EQ(DLL_end_vesk_interface(), RC_OK);
    exec("DELETE FROM SYS_CONFIG WHERE PREF_NAME = 'VESK_COMPANY'");
    STUP_Free();
    EXPECT_EQ(DLL_initialize_vesk_interface(), RC_FAILED);
    EXPECT_TRUE(shown_code("E-0236-COMM-NO_SETUP_DEFINED"));
    EXPECT_EQ(erp("SELECT what FROM events ORDER BY id"),
              (std::vector<std::string>{"init", "end", "init", "end", "init"}));
}

TEST_F(ErpBinding, AMissingLibraryOrEntryPointIsReported)
{
    struct Case {
        std::string lib;
        const char *code;
    } cases[] = {{library("libno_such_erp.so"), "E-8006-COMM-DLL_LOAD_FAIL"},
                 {library("libvpdm_exp_noinit.so"), "E-8002-COMM-DLL_FUNC_FAIL"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        setenv("VPDM_ERP_LIB", c.lib.c_str(), 1);
        EXPECT_EQ(DLL_initialize_vesk_interface(), RC_FAILED);
        EXPECT_TRUE(shown_code(c.code));
        EXPECT_EQ(DLL_end_vesk_interface(), RC_OK);
        EXPECT_FALSE(DLL_vesk_loaded());
    }
}

TEST_F(ErpBinding, TheInterfaceLogSendsItsFields)
{
    ASSERT_EQ(DLL_initialize_vesk_interface(), RC_OK);
    EXPECT_EQ(DLL_WriteInterfaceLog(2, "K1", "", ""), RC_OK);
    EXPECT_EQ(received("write_log", "CODE"), std::vector<std::string>{"2"});
    EXPECT_EQ(received("write_log", "STR1"), std::vector<std::string>{"K1"});
    // A failing log call is reported by the binding but never fails its caller.
    script("write_log", 3, 2, "log full");
    EXPECT_EQ(DLL_WriteInterfaceLog(5, "T", "a", "b"), RC_OK);
    EXPECT_TRUE(shown_code("E-8004-COMM-DLL_FUNC_FAIL"));
}

TEST_F(ErpBinding, AnArrayOfRecordsGoesAndComesBackWholeAndEveryOtherResultIsReported)
{
    param(1, "A_FIELD", 3, 0, " ");
    param(2, "RETURN_CODE", 450, 0, " ");
    ASSERT_EQ(DLL_initialize_vesk_interface(), RC_OK);
    erp::Record rec;
    ASSERT_EQ(rec.build("T_OBJ"), RC_OK);
    Array *a = nullptr;
    ASSERT_EQ(ArrayCreateAdv(&a, rec.d, 0, 1, nullptr, 0, 0), RC_OK);
    ArrayOwner own(a);
    for (const char *v : {"one", "two"}) {
        (void)rec.set("A_FIELD", v);
        ASSERT_EQ(ArrayAddRow(a, rec.d, 0), RC_OK);
    }
    EXPECT_EQ(DLL_Execute_Arr_Func(rec.func, rec.lib, a), RC_OK);
    EXPECT_EQ(received("t_func", "A_FIELD"), (std::vector<std::string>{"one", "two"}));
    // The error text comes from the first row; 5 counts as a failure here.
    script("t_func", 5, 0, "nothing there");
    EXPECT_EQ(DLL_Execute_Arr_Func(rec.func, rec.lib, a), RC_NOT_FOUND);
    ASSERT_EQ(ArrayMDscToRow(a, 0), RC_OK);
    EXPECT_EQ(cbom::text(ArrayGetMDsc(a), "RETURN_CODE"), "nothing there");
    ArrayMDscToBase(a);
    EXPECT_TRUE(shown_code("E-8004-COMM-DLL_FUNC_FAIL"));
}

} // namespace
