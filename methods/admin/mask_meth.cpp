// methods/admin/mask_meth.cpp - the identifier mask details frame (see mask_meth.h).
#include "methods/admin/mask_meth.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_derive.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/mask.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/records.h"
#include "meta/methods/meth_params.h"
#include "methods/common/gen_util.h"

namespace {

// Upper limit, in characters, for the alphabet text built below.
constexpr std::size_t kMaxAlphabet = 100;
constexpr const char *kFull = "0..9A..Za..z";
constexpr const char *kUpper = "0..9A..Z";
constexpr const char *kTestEntity = "TEST_MASK";

// Sets a single panel field by wrapping the text in a one-element descriptor; other fields are not
// named in it.
Rc set_text(FrmObject *panel, const char *field, const std::string &text)
{
    MDscOwner one;
    if (MDscAddEl(&one.d, 1, field, KDT_STR_TYPE, static_cast<short>(text.size() + 1), 0, text.c_str()) != RC_OK)
        return RC_FAILED;
    if (FRM_Pnl_SetValueByMDsc(panel, one.d, 1, nullptr, 0) != RC_OK)
        return RC_FAILED;
    // Shown at once when the frame has its windows.
    return panel->widget != nullptr ? FRM_Pnl_Update(panel) : RC_OK;
}

} // namespace

// Copies only the brackets of the mask and puts the full alphabet where a set holds a wildcard.
// With upper, "[*]-[A]" gives "[0..9A..Z][]": the dash and the A add nothing.
std::string MASK_AlphabetOf(const std::string &mask_in, bool upper)
{
    const std::string full = upper ? kUpper : kFull;
    const std::string mask = str_rtrimmed(mask_in);
    if (mask.empty())
        return full;
    std::string out;
    bool in_set = false;
    for (std::size_t i = 0; i < mask.size() && out.size() < kMaxAlphabet; ++i) {
        const char c = mask[i];
        if (c == '/') {
            // Skipping the next character keeps an escaped bracket, as in "/[", from opening a
            // set.
            ++i; // the escaped character contributes nothing
        } else if (c == '[') {
            in_set = true;
            out += c;
        } else if (c == ']') {
            in_set = false;
            out += c;
        } else if ((c == '*' || c == '?') && in_set) {
            // Clearing the flag lets only the first wildcard of a set count, so "[**]" gives the
            // same as "[*]".
            in_set = false;
            // The alphabet goes in whole or not at all; a cut range such as "0..9A.." would mean
            // something else.
            if (out.size() + full.size() <= kMaxAlphabet)
                out += full;
        }
    }
    if (out.size() > kMaxAlphabet)
        out.resize(kMaxAlphabet);
    // A mask without brackets, such as "AB*", collects nothing and so gets the full alphabet.
    return out.empty() ? full : out;
}

// Reads MASK from the panel, derives the alphabet from it and writes that to ALP_MASK, replacing
// what stood there.
Rc DES_GEN_FullAlp(MethCtx *ctx, uint16_t)
{
    TraceScope trace("DES_GEN_FullAlp");
    FrmObject *panel = ctx != nullptr ? ctx->target : nullptr;
    if (panel == nullptr)
        return mess_report("E-2117-COMM-UNDEF_FRAME", "Mask", 1, "MskAlpFullSet");
    std::string ignored;
    // Only the presence of UPPER counts; its value is not looked at.
    const bool upper = gen::opt(ctx, "UPPER", ignored) == RC_OK;
    MDscOwner values;
    if (FRM_MDscCreateFldNames(&values.d, MDSC_NAMES_EACH, 2, nullptr, panel) != RC_OK)
        return RC_FAILED;
    return set_text(panel, "ALP_MASK", MASK_AlphabetOf(gen::text_value(values.d, "MASK"), upper));
}

// Checks the mask's fields, and with DSP_TEST=1 also generates a key into the test field. The
// values used are kept in the client data, so that repeating the test with unchanged values moves
// on from the shown key.
Rc DES_GEN_TestMask(MethCtx *ctx, uint16_t)
{
    TraceScope trace("DES_GEN_TestMask");
    FrmObject *panel = ctx != nullptr ? ctx->target : nullptr;
    if (panel == nullptr)
        return mess_report("E-2117-COMM-UNDEF_FRAME", "Mask", 1, "MskTest");
    std::string test_fld = "TEST_MASK", named, show;
    if (gen::opt(ctx, "TEST_FLD", named) == RC_OK && !gen::blank(named.c_str()))
        test_fld = str_uppered(str_rtrimmed(named.c_str()));
    show = gen::opt_or_empty(ctx, "DSP_TEST");

    MDscOwner values;
    if (FRM_MDscCreateFldNames(&values.d, MDSC_NAMES_EACH, 2, nullptr, panel) != RC_OK)
        return RC_FAILED;
    auto v = [&](const char *name) { return gen::text_value(values.d, name); };
    const std::string cls = v("CLASS_NAME"), key = v("KEY_NAME"), mask = v("MASK"), alp = v("ALP_MASK"),
                      min = v("MIN_MASK"), max = v("MAX_MASK"), current = v("CURRENT_KEY"), start = v("USER_MAX_MASK");
    if (v("MASK_ID").empty())
        return mess_report("E-0012-TRANS-MNDT_FLD_IS_EMPTY", "Mask", 2, "ZZ_MASK", "MASK_ID");
    // Without DSP_TEST=1 the check's result is the whole answer, and neither the panel nor the
    // client data changes.
    Rc rc = check_mask(cls.c_str(), key.c_str(), mask.c_str(), alp.c_str(), min.c_str(), max.c_str(), current.c_str());
    if (rc != RC_OK || str_rtrimmed(show.c_str()) != "1")
        return rc;

    // The mask's values without the shown test key: what the last test saw.
    MDscOwner seen;
    // The test field is left out because each test rewrites it; with it included, two tests in a
    // row would look like different masks.
    for (short i = 0; values.d[i].name != nullptr; ++i) {
        if (test_fld == values.d[i].name)
            continue;
        const std::string text = gen::text_value(values.d, values.d[i].name);
        if (MDscAddEl(&seen.d, 1, values.d[i].name, KDT_STR_TYPE, static_cast<short>(text.size() + 1), 0,
                      text.c_str()) != RC_OK)
            return RC_FAILED;
    }
    // The first test starts from CURRENT_KEY. If that shows K1 and nothing else is edited, the
    // second test starts from K1; after any edit it starts from CURRENT_KEY again.
    std::string from = current;
    DataObj *last = ctx->cld != nullptr ? SetGetAddressByName(ctx->cld, kTestEntity) : nullptr;
    const MDscEl *last_values = last != nullptr ? ObjGetMDsc(last) : nullptr;
    if (last_values != nullptr && MDscCompare(last_values, seen.d, 0) == 0)
        from = v(test_fld.c_str());

    ClassAttr *attr = nullptr;
    // Used when the class or key attribute is not found in the catalogue.
    short width = 60;
    if (get_attr_descriptor(cls.c_str(), key.c_str(), &attr, 0) == RC_OK && attr != nullptr)
        width = attr->VALUE_LEN;
    // The buffer is larger than the length announced: for width 16 it has 80 bytes, while the
    // generator is told 17.
    std::vector<char> next(static_cast<std::size_t>(width) + 64, '\0');
    rc = gen_mask_inst(static_cast<short>(width + 1), mask.c_str(), alp.c_str(), min.c_str(), max.c_str(), from.c_str(),
                       start.c_str(), next.data(), 0);
    if (rc != RC_OK)
        return rc;
    if (set_text(panel, test_fld.c_str(), next.data()) != RC_OK)
        return RC_FAILED;
    if (ctx->cld == nullptr)
        return RC_OK;
    // Stored last, so a test that failed to generate or show a key is not taken for the previous
    // one. release() hands the descriptor over, and seen no longer frees it.
    return ECOM_AddEntToClientData(ctx->cld, seen.release(), kTestEntity);
}
