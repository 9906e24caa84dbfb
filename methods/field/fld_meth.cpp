// methods/field/fld_meth.cpp - field value methods (see fld_meth.h).
//
// The calculator reads an expression strictly left to right, without
// operator precedence: an operand (a number of one to seven characters of
// digits and ".", or "(" and an inner expression) followed by one or more
// pairs of operator and operand, ended by ")". Operators: + - * / on doubles,
// % the remainder of both values as 16-bit integers, ^ the integer power of a
// 16-bit count (counts above 32767 give 1), & and | logical; any other
// character in operator position gives 0. A remainder by zero is a syntax
// error, so a broken expression never writes a field.
#include "methods/field/fld_meth.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/recfile.h"
#include "core/blockfile.h"
#include "core/convert.h"
#include "core/entity.h"
#include "core/files.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/session.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/catalogue/catalogue.h"
#include "meta/methods/meth_services.h"
#include "methods/field/fld_util.h"
#include "methods/common/gen_util.h"

namespace {

// Evaluates arithmetic given as option text, and moves values between panels, table rows and an
// interface file. The calculator is a recursive pair: operand reads a number or enters a
// parenthesis through calc, and calc folds each further operand into a running value through
// apply, all of them advancing one shared text pointer. The handlers read their options first,
// then find the frame object, and those that change a field store it through fld::put_value. The
// interface writer also switches a file format shared with other code and must restore it before
// it returns.
bool is_operator(char c)
{
    // strchr also finds the terminating zero of its list, so without the first test the end of the
    // text would count as an operator.
    return c != '\0' && std::strchr("+-*/%^&|", c) != nullptr;
}

// 16-bit truncation of a value, without undefined conversions.
int64_t truncated(double v)
{
    // Casting a double outside the int64_t range is undefined, so NaN, infinities and anything
    // beyond 9.0e18, just under 2^63, become 0. Callers then narrow the result to 16 bits, where
    // it wraps.
    if (!std::isfinite(v) || v > 9.0e18 || v < -9.0e18)
        return 0;
    return static_cast<int64_t>(v);
}

// Declared ahead because operand and calc call each other.
bool calc(const char *&p, double &out, int depth);

// Reads one operand and leaves p behind it. after_operator tells whether ")" may directly follow a
// number: it may in "2+3)", but not in "5)", where no operator has been seen yet.
bool operand(const char *&p, double &out, bool after_operator, int depth)
{
    p = skip_blanks(p);
    if (*p == '(') {
        ++p;
        // The inner calc consumes its own ")", so p already stands behind the parenthesis on
        // return.
        return calc(p, out, depth + 1);
    }
    char number[8] = "";
    int n = 0;
    while (*p != '\0' && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '.')) {
        // Seven characters and the zero fill the buffer; an eighth refuses the expression instead
        // of splitting the number in two.
        if (n == 7)
            return false;
        number[n++] = *p++;
    }
    // A sign is not part of a number, so "-5" stops here; a negative value has to be written as
    // (0-5).
    if (n == 0)
        return false;
    // A number must end at a blank, an operator or a permitted ")". "12a" and a text that stops
    // right after the digits are refused.
    if (!(*p == ' ' || *p == '\t' || is_operator(*p) || (after_operator && *p == ')')))
        return false;
    char *end = nullptr;
    // Read in single precision and then widened, so 0.1 enters the calculation as about
    // 0.1000000015. A lone "." converts nothing and is refused below.
    const float value = std::strtof(number, &end);
    if (end == number)
        return false;
    out = value;
    return true;
}

// left is taken by value on purpose: calc passes the same variable as left and out, and the power
// loop overwrites out while it still needs left.
bool apply(char op, double left, double right, double &out)
{
    switch (op) {
    case '+':
        out = left + right;
        return true;
    case '-':
        out = left - right;
        return true;
    case '*':
        out = left * right;
        return true;
    case '/':
        out = left / right;
        return true;
    case '%': {
        // Fractions are cut and larger values wrap: 7.9 % 4 gives 3, while 70000 % 7 works on 4464
        // and gives 5. The zero test follows the narrowing, so a divisor of 65536 is refused as
        // well.
        const auto l = static_cast<int16_t>(truncated(left)), r = static_cast<int16_t>(truncated(right));
        if (r == 0)
            return false;
        out = l % r;
        return true;
    }
    case '^': {
        // The unsigned cast turns -1 into 65535, which skips the loop and leaves 1. The limit also
        // bounds the loop; 2 ^ 3 multiplies three times and gives 8.
        const auto count = static_cast<uint16_t>(truncated(right));
        out = 1;
        if (count <= 32767)
            for (uint16_t i = 0; i < count; ++i)
                out *= left;
        return true;
    }
    case '&':
        out = (left != 0 && right != 0) ? 1 : 0;
        return true;
    case '|':
        out = (left != 0 || right != 0) ? 1 : 0;
        return true;
    default:
        // The right operand has been read by now, so it must still be valid. The running value
        // restarts from 0: "2 x 3 + 4)" gives 4.
        out = 0;
        return true;
    }
}

// Folds operands from left to right until the ")" of its own level: "2+3*4)" goes 2, 5, 20. On
// false the position of p and the value have no meaning for the caller.
bool calc(const char *&p, double &out, int depth)
{
    // Each "(" adds two calls to the stack; the limit keeps a long run of them from exhausting it.
    if (depth > 64)
        return false;
    double value = 0;
    if (!operand(p, value, false, depth))
        return false;
    bool any = false;
    for (;;) {
        p = skip_blanks(p);
        // The closing ")" is mandatory. This test also keeps the read of the operator below from
        // stepping past the end of the text.
        if (*p == '\0')
            return false;
        if (*p == ')') {
            // A level needs at least one operator, so "5 )" and the doubled brackets in "((1+2))"
            // are syntax errors.
            if (!any)
                return false;
            ++p;
            out = value;
            return true;
        }
        const char op = *p++;
        double right = 0;
        if (!operand(p, right, true, depth))
            return false;
        if (!apply(op, value, right, value))
            return false;
        any = true;
    }
}

} // namespace

Rc CalcString(const char *text, double *result)
{
    if (text == nullptr || result == nullptr)
        return RC_FAILED;
    const char *p = text;
    double value = 0;
    if (!calc(p, value, 0))
        return RC_FAILED;
    p = skip_blanks(p);
    // Text behind the outermost ")" makes the whole expression invalid, as in "1+2)3"; *result is
    // then left untouched.
    if (*p != '\0')
        return RC_FAILED;
    *result = value;
    return RC_OK;
}

// An absent or broken expression, or a missing target, still returns RC_OK and leaves the field as
// it was.
Rc METH_CalculateFieldValue(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_CalculateFieldValue");
    std::string expression, field;
    if (gen::opt(ctx, "EXPRESSION", expression) != RC_OK || gen::blank(expression.c_str()))
        return RC_OK;
    double value = 0;
    // calc expects a closing ")", which the option does not carry: 2*3 is evaluated as "2*3)". A
    // bare 5 or a fully bracketed (1+2) has no operator at the outer level and is ignored.
    if (CalcString((expression + ")").c_str(), &value) != RC_OK)
        return RC_OK;
    if (gen::opt(ctx, "TRG_FIELD", field) != RC_OK || ctx->target == nullptr)
        return RC_OK;
    // Row -1 addresses a panel; put_value refuses it for a table.
    return fld::put_value(ctx->target, -1, str_rtrimmed(field.c_str()).c_str(), KDT_DOUBLE_TYPE, sizeof value, &value,
                          1);
}

// Fills one field from another in every row of a table, or once for a panel. A failure ends the
// loop, and rows handled before it keep their new values.
Rc METH_ConvertLongTime(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_ConvertLongTime");
    constexpr const char *kArea = "Generic Methods";
    FrmObject *o = fld::frame_object(ctx, "FRM_OBJ", kArea);
    if (o == nullptr)
        return RC_FAILED;
    std::string source, target;
    if (gen::opt(ctx, "LONG_TIME", source) != RC_OK || gen::blank(source.c_str()))
        return mess_report("W-3115-COMM-OPT_PARAM_NOT_DEF", kArea, 1, "LONG_TIME");
    if (gen::opt(ctx, "TIME_FLD", target) != RC_OK || gen::blank(target.c_str()))
        return mess_report("W-3115-COMM-OPT_PARAM_NOT_DEF", kArea, 1, "TIME_FLD");
    source = str_uppered(str_rtrimmed(source.c_str()));
    target = str_uppered(str_rtrimmed(target.c_str()));
    const bool table = o->kind == FRM_KIND_TABLE;
    const int32_t rows = table ? FRM_Fro_GetElNum(o) : 1;
    for (int32_t r = 0; r < rows; ++r) {
        MDscOwner row;
        if (FRM_Fro_UnloadEl(o, r, &row.d) != RC_OK || row.d == nullptr)
            return RC_FAILED;
        // The lookup is judged by the index alone, so it must start at -1.
        short idx = -1;
        MDscFindValue(row.d, source.c_str(), &idx);
        if (idx < 0)
            return RC_FAILED;
        // Starting from the empty marker lets a null source skip the conversion and still count as
        // empty.
        int32_t long_time = KDT_EMPTY_LONG;
        short status = 0;
        if (row.d[idx].value != nullptr &&
            FBAS_Conv_Value(row.d[idx].value, row.d[idx].type, row.d[idx].length, 0, &long_time, KDT_LONG_TYPE,
                            sizeof long_time, &status) != RC_OK)
            return RC_FAILED;
        // Drops the last two decimal digits: 123456 becomes 1234. The empty marker is translated
        // by itself, since it is no time to divide.
        const int16_t short_time =
            long_time == KDT_EMPTY_LONG ? KDT_EMPTY_SHORT : static_cast<int16_t>(long_time / 100);
        // show is 0 here, so a panel is not redrawn by put_value; the one refresh after the loop
        // covers all rows.
        const Rc rc =
            fld::put_value(o, table ? r : -1, target.c_str(), KDT_SHORT_TYPE, sizeof short_time, &short_time, 0);
        if (rc != RC_OK)
            return rc;
    }
    return o->widget != nullptr ? FRM_Fro_Refresh(o) : RC_OK;
}

Rc METH_current_dir(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_current_dir");
    if (ctx == nullptr || ctx->frame == nullptr)
        return mess_report("S-0201-COMM-SYNTAX_ERROR", "Methods", 1,
                           ctx != nullptr && ctx->options ? ctx->options : "");
    FrmObject *o = fld::frame_object(ctx, "FRM_OBJ", "Generic Methods");
    if (o == nullptr)
        return RC_FAILED;
    std::string field;
    if (gen::opt(ctx, "FRM_FLD", field) != RC_OK || gen::blank(field.c_str()))
        return RC_NOT_FOUND;
    field = str_uppered(str_rtrimmed(field.c_str()));
    const std::string path = fld::text_of(o, 0, field.c_str());
    // An empty path gets no separator, and one of 255 characters or more is left unchanged; both
    // count as done.
    if (path.empty() || path.size() >= 255)
        return RC_OK;
    // The separator is added in place, so the path is copied to a writable buffer. At most 254
    // characters arrive, which leaves room for the separator and the zero.
    char buffer[260];
    std::snprintf(buffer, sizeof buffer, "%s", path.c_str());
    FBAS_AddDirSeparator(buffer);
    return fld::put_value(o, o->kind == FRM_KIND_TABLE ? 0 : -1, field.c_str(), KDT_STR_TYPE,
                          static_cast<short>(std::strlen(buffer) + 1), buffer, 1);
}

Rc METH_TruncateTable(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_TruncateTable");
    std::string table;
    if (gen::opt(ctx, "TABLE", table) != RC_OK || gen::blank(table.c_str()))
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", "Methods", 2, "TruncateTbl", "TABLE");
    table = str_uppered(str_rtrimmed(table.c_str()));
    ClassCtlgRec *rec = nullptr;
    // The table name must be found in the class catalogue before it is passed on. The length is
    // tested first, so get_class never sees more than 32 characters.
    if (table.size() > 32 || get_class(table.c_str(), &rec) != RC_OK)
        return RC_FAILED;
    return DCOM_Truncate_Table(table.c_str());
}

Rc METH_ObjectToInterface(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_ObjectToInterface");
    constexpr const char *kArea = "DownloadToInteface";
    if (ctx == nullptr || ctx->frame == nullptr)
        return RC_FAILED;
    FrmObject *o = fld::frame_object(ctx, "FRM_OBJ_ID", kArea);
    if (o == nullptr)
        return RC_FAILED;
    const bool table = o->kind == FRM_KIND_TABLE;
    // A panel must hold exactly one element, because it is written as the single record 0.
    if (o->internal == nullptr || (!table && FRM_Fro_GetElNum(o) != 1))
        return RC_FAILED;
    std::string value;
    // Presence alone switches this on; the option's value is not looked at. For a panel the option
    // is not even read.
    const bool all_rows = table && gen::opt(ctx, "ALL_ROWS", value) == RC_OK;

    // The records: every row, the first selected row, or the panel.
    std::vector<int32_t> rows;
    if (all_rows) {
        for (int32_t r = 0; r < FRM_Fro_GetElNum(o); ++r)
            rows.push_back(r);
    } else if (table) {
        const int32_t r = FRM_Fro_GetFirstSelectedElNum(o);
        if (r < 0)
            return RC_FAILED;
        rows.push_back(r);
    } else {
        rows.push_back(0);
    }

    char name[INTRF_NAME_MAX + 1] = "";
    if (gen::opt(ctx, "FILE", value) == RC_OK && !gen::blank(value.c_str()))
        std::snprintf(name, sizeof name, "%s", str_rtrimmed(value.c_str()).c_str());
    else
        get_intrf_name(name);
    std::string path = name;
    // Again presence counts: file name OUT and user ANN give OUT_ANN.
    if (gen::opt(ctx, "USER_EXT", value) == RC_OK) {
        const char *user = GetCurrentUser();
        path += "_" + str_rtrimmed(user != nullptr ? user : "");
    }
    std::remove(path.c_str());
    FILE *file = FBAS_OpenFile(path.c_str(), "w");
    if (file == nullptr)
        return RC_FAILED;

    // The format is a setting outside this function. From here to the restoring call errors travel
    // in rc and nothing returns, so the caller's format comes back on failure too.
    const short saved = FLST_GetFileFormat();
    FLST_SwitchFileFormat(2);
    Rc rc = RC_OK;
    {
        MDscOwner head;
        const char *project = GetCurrentProject();
        const char *user = GetCurrentUser();
        if (project != nullptr && *project)
            rc = MDscAddEl(&head.d, 1, "PROJECT_ID", KDT_STR_TYPE, static_cast<short>(std::strlen(project) + 1), 0,
                           project);
        if (rc == RC_OK && user != nullptr && *user)
            rc = MDscAddEl(&head.d, 1, "USER_NAME", KDT_STR_TYPE, static_cast<short>(std::strlen(user) + 1), 0, user);
        // With neither a project nor a user there is no head record, and the file starts with the
        // rows.
        if (rc == RC_OK && head.d != nullptr)
            rc = FLST_PutString(file, head.d, nullptr, nullptr) == RC_OK ? RC_OK : RC_FAILED;
    }
    const bool complex = FRM_IsClAliasesUsed(o) == 1;
    for (int32_t r : rows) {
        if (rc != RC_OK)
            break;
        // plain is created with values shared with full, so full must outlive it. Declared first,
        // full is destroyed last.
        MDscOwner full, plain;
        rc = FRM_Fro_UnloadEl(o, r, &full.d) == RC_OK && full.d != nullptr ? RC_OK : RC_FAILED;
        if (rc == RC_OK && complex)
            rc = FRM_ChangeNamesToComplex(full.d, 1, nullptr, o);
        if (rc == RC_OK)
            rc = FRM_MDscCreateWithoutServ(&plain.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_SHARED, nullptr, full.d) == RC_OK
                ? RC_OK
                : RC_FAILED;
        if (rc == RC_OK)
            rc = FLST_PutString(file, plain.d, nullptr, nullptr) == RC_OK ? RC_OK : RC_FAILED;
        // With ALL_ROWS an empty entry follows each record, and the one after the loop then makes
        // a second at the end of the file.
        if (rc == RC_OK && all_rows)
            rc = FLST_PutEmpty(file) == RC_OK ? RC_OK : RC_FAILED;
    }
    if (rc == RC_OK)
        rc = FLST_PutEmpty(file) == RC_OK ? RC_OK : RC_FAILED;
    FLST_SwitchFileFormat(saved);
    // Buffered output may fail as late as fclose, so its result counts, but an earlier error is
    // kept.
    if (std::fclose(file) != 0 && rc == RC_OK)
        rc = RC_FAILED;
    if (rc != RC_OK)
        return rc;

    // The frame closes only after a complete file, and as the last step, since nothing here may
    // use its objects afterwards.
    if (gen::opt(ctx, "CLOSE", value) == RC_OK && str_rtrimmed(value.c_str()) == "1")
        return GEN_CloseFrame(ctx->frame, 1);
    return RC_OK;
}

namespace {

// The frame ComposeFields reads from or writes to: the invoking frame with
// the option present, else the calling frame.
FrmFrame *compose_frame(const MethCtx *ctx, const char *option)
{
    std::string v;
    // The option acts by its presence; without an invoking context the result is null and the
    // caller fails.
    if (gen::opt_text(ctx, option, v) != RC_OK)
        return ctx->frame;
    MethCtx *inv = gen::invoking_ctx(ctx);
    return inv != nullptr ? inv->frame : nullptr;
}

// Without an ID the default depends on the frame: the context's target belongs to the calling
// frame, so another frame supplies its own default object.
FrmObject *compose_object(const MethCtx *ctx, FrmFrame *frame, const char *option)
{
    std::string id;
    if (gen::opt_text(ctx, option, id) == RC_OK && !gen::blank(id.c_str()))
        return FRM_GetObjByID(str_rtrimmed(id.c_str()).c_str(), frame);
    return frame == ctx->frame ? ctx->target : frame->dflt_activ_obj;
}

// Absent, negative or non-numeric text gives 0, which means "from the start" for S_COL and "the
// whole rest" for LEN.
long decimal_option(const MethCtx *ctx, const char *name)
{
    std::string v;
    if (gen::opt_text(ctx, name, v) != RC_OK)
        return 0;
    const long n = std::strtol(v.c_str(), nullptr, 10);
    return n < 0 ? 0 : n;
}

} // namespace

// Joins pieces of the source fields in the order listed, with nothing between them. With S_COL 2
// and LEN 3, ABCDEF adds CDE and XY adds nothing. The result is collected first, so a failing
// source field leaves the target unchanged.
Rc METH_ComposeFields(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_ComposeFields");
    constexpr const char *kArea = "Compose Fields";
    if (ctx == nullptr)
        return RC_FAILED;
    FrmFrame *sf = compose_frame(ctx, "PRNT_SRC"), *tf = compose_frame(ctx, "PRNT_TRG");
    if (sf == nullptr || tf == nullptr)
        return RC_FAILED;
    FrmObject *so = compose_object(ctx, sf, "SRC_FRO_OBJ"), *to = compose_object(ctx, tf, "TRG_FRO_OBJ");
    if (so == nullptr || to == nullptr || !frm_kind_is_value_panel(to->kind) || to->internal == nullptr)
        return RC_FAILED;
    MDscOwner source;
    if (frm_kind_is_value_panel(so->kind) && so->internal != nullptr) {
        if (FRM_Fro_UnloadEl(so, 0, &source.d) != RC_OK)
            return RC_FAILED;
    } else if (so->kind == FRM_KIND_TABLE) {
        const int32_t row = FRM_Fro_GetFirstSelectedElNum(so);
        if (row < 0 || FRM_Fro_UnloadEl(so, row, &source.d) != RC_OK)
            return RC_FAILED;
    } else {
        return RC_FAILED;
    }
    const long start = decimal_option(ctx, "S_COL"), take = decimal_option(ctx, "LEN");
    std::string target, fields;
    if (gen::opt_text(ctx, "TRG", target) != RC_OK || gen::blank(target.c_str()))
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", kArea, 2, "SELECT_FROM_LIST", "TRG");
    target = str_uppered(str_rtrimmed(target.c_str()));
    const MDscEl *panel = ObjGetMDsc(to->internal);
    short ti = -1;
    MDscFindValue(panel, target.c_str(), &ti);
    if (ti < 0)
        return mess_report("E-0301-COMM", kArea, 1, target.c_str());
    // Values are handled below as zero-terminated text, so other types are refused for target and
    // sources alike.
    if (panel[ti].type != KDT_SQL_TYPE && panel[ti].type != KDT_STR_TYPE)
        return mess_report("E-0401-COMM", kArea, 1, target.c_str());
    // The field length includes the terminating zero, so a length of 11 holds 10 characters.
    const long capacity = panel[ti].length > 0 ? panel[ti].length - 1 : 0;
    if (gen::opt_text(ctx, "SRC_FLD", fields) != RC_OK || gen::blank(fields.c_str()))
        return mess_report("S-0201-COMM-SYNTAX_ERROR", "Methods", 1, ctx->options != nullptr ? ctx->options : "");
    std::string result;
    std::istringstream words(fields);
    std::string name;
    while (words >> name) {
        name = str_uppered(name);
        short si = -1;
        MDscFindValue(source.d, name.c_str(), &si);
        if (si < 0)
            return mess_report("E-0301-COMM", kArea, 1, name.c_str());
        if (source.d[si].type != KDT_SQL_TYPE && source.d[si].type != KDT_STR_TYPE)
            return mess_report("E-0401-COMM", kArea, 1, name.c_str());
        const std::string text = source.d[si].value != nullptr ? static_cast<const char *>(source.d[si].value) : "";
        const long m = static_cast<long>(text.size());
        if (start<m &&static_cast<long>(result.size()) + m - start> capacity)
            return mess_report("E-0032-AUTH-FIELD-LENGTH", kArea, 1, std::to_string(capacity).c_str());
        // substr throws when the start lies beyond the text; the test makes a short source add
        // nothing instead.
        if (m != 0 && start < m)
            result += take > 0 ? text.substr(start, take) : text.substr(start);
    }
    return fld::put_value(to, -1, panel[ti].name, KDT_STR_TYPE, static_cast<short>(result.size() + 1), result.c_str(),
                          1);
}
