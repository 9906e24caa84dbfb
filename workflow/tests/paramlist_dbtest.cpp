// paramlist_dbtest.cpp - the descriptor of a method option's list of keys.
#include <gtest/gtest.h>

#include <cstring>

#include "meta/methods/meth_ctx.h"
#include "workflow/eo/paramlist.h"
#include "workflow/tests/wf_fixture.h"

namespace wftest {
namespace {

// Checks how one option holding a list of words becomes a descriptor with an element per word,
// each value taken from the option of the same name. The cases share no context, and the result is
// flattened to text so that names, values, lengths and order are compared together.
class ParamListDb : public WfDb {};

// "NAME=value(length)" per element, in order.
std::string text_of_list(const MDscEl *d)
{
    std::string t;
    // The element with a null name ends the descriptor; a null descriptor gives the empty text.
    for (short i = 0; d != nullptr && d[i].name != nullptr; ++i)
        t += (t.empty() ? "" : " ") + std::string(d[i].name) + "=" +
            (d[i].value ? static_cast<const char *>(d[i].value) : "") + "(" + std::to_string(d[i].length) + ")";
    return t;
}

TEST_F(ParamListDb, WordsOfTheListBecomeNamedValues)
{
    // With names_only set, no values are looked up and each element holds one blank, as an empty
    // value does too. With a class given, the length comes from the class: "E1" has length 30
    // instead of 2.
    struct Case {
        const char *options, *list;
        short names_only;
        const char *cls;
        Rc rc;
        const char *elements;
    } cases[] = {
        {"FIELDS=EO_ID ROUTE_ID,EO_ID=E1,ROUTE_ID=R1", "FIELDS", 0, nullptr, RC_OK, "EO_ID=E1(2) ROUTE_ID=R1(2)"},
        {"FIELDS=eo_id,eo_id=E1", "FIELDS", 0, nullptr, RC_OK, "EO_ID=E1(2)"},
        {"FIELDS=EO_ID STEP_ID,EO_ID=,STEP_ID=S1", "FIELDS", 0, nullptr, RC_OK, "EO_ID= (1) STEP_ID=S1(2)"},
        {"FIELDS=EO_ID ROUTE_ID STEP_ID,EO_ID=E1", "FIELDS", 0, nullptr, RC_NOT_FOUND, "EO_ID=E1(2)"},
        {"EO_ID=E1", "FIELDS", 0, nullptr, RC_NOT_FOUND, ""},
        {"TABLES=  EO_ROUTE_LINE   EO_ROUTE_STEP ", "TABLES", 1, nullptr, RC_OK,
         "EO_ROUTE_LINE= (1) EO_ROUTE_STEP= (1)"},
        {"FIELDS=EO_ID,EO_ID=E1", "FIELDS", 0, "EO_ROUTE", RC_OK, "EO_ID=E1(30)"},
        {"FIELDS=NOSUCH,NOSUCH=1", "FIELDS", 0, "EO_ROUTE", RC_FAILED, ""},
    };
    for (const Case &c : cases) {
        MethCtx ctx{};
        std::strcpy(ctx.method_id, "Test");
        ctx.options = c.options;
        MDscEl *d = nullptr;
        EXPECT_EQ(BuildParamaterListMdsc(&ctx, c.list, &d, c.names_only, c.cls), c.rc) << c.options;
        // Compared after failures too: a missing ROUTE_ID gives RC_NOT_FOUND but keeps the EO_ID
        // element built before it.
        EXPECT_EQ(text_of_list(d), c.elements) << c.options;
        MDscFree(d, 1);
        codes();
    }
}

} // namespace
} // namespace wftest
