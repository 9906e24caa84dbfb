// calc_builtins.cpp - the calculator's built-in functions and their call step.
//
// A call: the function's name stands as an own String in its slot, the
// evaluated arguments in the slots after it (each beginning with the begin
// marker). The table is searched first row first, names compared exactly.
// Built-ins run only in the evaluating pass; the preparing pass puts the
// String "Abrakadabra" in their place, so it never touches the database or
// the user. The routines over the calculator's Set (EXIST, ALL, CheckEmpty,
// COUNT) live in calc_arrays.cpp.
#include "core/calc.h"

#include "core/calc_internal.h"
#include "core/result.h"
#include "core/typedval.h"
#include "core/convert.h"
#include "core/from_db.h"
#include "core/from_meta.h"
#include "core/mess.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

short g_display_switch = 1;

struct Builtin {
    const char *name;
    short parameters; // -1: any number (the routine checks)
    Rc (*routine)(short slot);
};

void record_text(const std::string &text)
{
    CALC_RecordError(text.c_str());
}

// A value other than a string converted with 4 decimals into at most 63
// characters; the empty text for one that does not convert (or is absent).
std::string converted_text(short type, const void *value)
{
    char text[64] = {};
    short status = 0;
    if (!value || FBAS_Conv_Value(value, type, 0, 4, text, KDT_STR_TYPE, sizeof text, &status) != RC_OK)
        return std::string();
    return text;
}

// The argument as a text: texts as they are, other values converted with
// 4 decimals into at most 63 characters; a value that does not convert
// contributes the empty text.
std::string arg_text(short type, const void *value)
{
    if (!value)
        return std::string();
    if (type == KDT_STR_TYPE || type == KDT_SQL_TYPE)
        return static_cast<const char *>(value);
    if (type == KDT_VARCHAR_TYPE) {
        short n = get_short_unaligned(value);
        return std::string(varchar_text(value), static_cast<size_t>(n > 0 ? n : 0));
    }
    return converted_text(type, value);
}

// One argument of the call: its type and where its value is (none: an
// element without value).
struct Arg {
    short type = 0;
    void *value = nullptr;
};

bool arg(short slot, short k, Arg &a)
{
    return CALC_GetArg(slot, k, &a.type, &a.value) == RC_OK;
}

std::string arg_text_of(short slot, short k)
{
    Arg a;
    return arg(slot, k, a) ? arg_text(a.type, a.value) : std::string();
}

// The number of arguments in n; false, with the error recorded, when the call
// has fewer than `least`.
bool count_args(short slot, short least, const std::string &name, short &n)
{
    n = CALC_ArgCount(slot);
    if (n >= least)
        return true;
    record_text("Invalid number of parameters in the function \"" + name + "\"");
    return false;
}

// ERR and QUESTION: a condition (argument 1), a message code and its
// arguments. false when there are fewer than two or the condition is unread.
bool message_call(short slot, const char *name, short &n, bool &condition)
{
    Arg a;
    if (!count_args(slot, 2, name, n) || !arg(slot, 0, a))
        return false;
    condition = CALC_ToBoolean(a.value, a.type);
    return true;
}

// The message code (argument 2) and the message arguments after it, at most
// `most` of them (five at the most), as texts for the message calls.
struct MessageArgs {
    std::string code;
    std::string texts[5];
    short count = 0;
    const char *at(short k) const { return k < count ? texts[k].c_str() : nullptr; }
};

MessageArgs message_args(short slot, short n, short most)
{
    MessageArgs m;
    m.count = static_cast<short>(std::min<int>(n - 2, most));
    for (short k = 0; k < m.count; ++k)
        m.texts[k] = arg_text_of(slot, static_cast<short>(k + 2));
    m.code = arg_text_of(slot, 1);
    return m;
}

Rc set_short(short slot, int v)
{
    int16_t s = static_cast<int16_t>(v);
    return CALC_set_value(slot, &s, KDT_SHORT_TYPE);
}

// The text as the result of the function `name`.
[[nodiscard]] Rc set_string(short slot, const std::string &text, const char *name)
{
    if (CALC_set_value(slot, text.c_str(), KDT_STR_TYPE) == RC_OK)
        return RC_OK;
    record_text(std::string("There is not enough memory in the function \"") + name + "\"");
    return RC_FAILED;
}

// ---- the routines -------------------------------------------------------------

[[nodiscard]] Rc CALC_Ternary(short slot)
{
    TraceScope trace("CALC_Ternary", TRACE_LEVEL_LIB);
    Arg a;
    if (!arg(slot, 0, a))
        return RC_FAILED;
    short pick = CALC_ToBoolean(a.value, a.type) ? 1 : 2;
    if (!arg(slot, pick, a))
        return RC_FAILED;
    return CALC_set_value(slot, a.value, a.type);
}

[[nodiscard]] Rc CALC_IfDefined(short slot)
{
    TraceScope trace("CALC_IfDefined", TRACE_LEVEL_LIB);
    const std::string name = arg_text_of(slot, 0);
    CalcState &st = calc_state();
    short index = -1;
    MDscFindValue(st.variables, name.c_str(), &index);
    if (index < 0)
        MDscFindValue(st.work, name.c_str(), &index);
    return set_short(slot, index >= 0 ? 1 : 0);
}

[[nodiscard]] Rc CALC_Concat(short slot)
{
    TraceScope trace("CALC_Concat", TRACE_LEVEL_LIB);
    short n;
    if (!count_args(slot, 1, "concat", n))
        return RC_FAILED;
    std::string text;
    for (short k = 0; k < n; ++k) {
        Arg a;
        if (!arg(slot, k, a))
            return RC_FAILED;
        if (a.type != KDT_STR_TYPE)
            text += converted_text(a.type, a.value);
        else if (a.value)
            text += static_cast<const char *>(a.value);
    }
    return set_string(slot, text, "concat");
}

[[nodiscard]] Rc CALC_Trunc(short slot)
{
    TraceScope trace("CALC_Trunc", TRACE_LEVEL_LIB);
    Arg a;
    if (!arg(slot, 0, a))
        return RC_FAILED;
    std::string text;
    if (a.type == KDT_STR_TYPE) {
        text = a.value ? static_cast<const char *>(a.value) : "";
        str_rtrim(text);
    } else {
        text = converted_text(a.type, a.value);
    }
    return set_string(slot, text, "trunc");
}

[[nodiscard]] Rc extreme(short slot, int wanted, const char *name)
{
    short n;
    if (!count_args(slot, 1, name, n))
        return RC_FAILED;
    Arg kept;
    if (!arg(slot, 0, kept))
        return RC_FAILED;
    for (short k = 1; k < n; ++k) {
        Arg a;
        if (!arg(slot, k, a))
            return RC_FAILED;
        short c = FieldCompareDiffType(a.value, a.type, kept.value, kept.type);
        if (c == -32767) {
            record_text("Not compatible data types");
            return RC_FAILED;
        }
        if ((wanted > 0 && c > 0) || (wanted < 0 && c < 0))
            kept = a;
    }
    return CALC_set_value(slot, kept.value, kept.type);
}

[[nodiscard]] Rc CALC_Max(short slot)
{
    TraceScope trace("CALC_Max", TRACE_LEVEL_LIB);
    return extreme(slot, 1, "max");
}

[[nodiscard]] Rc CALC_Min(short slot)
{
    TraceScope trace("CALC_Min", TRACE_LEVEL_LIB);
    return extreme(slot, -1, "min");
}

[[nodiscard]] Rc CALC_Err(short slot)
{
    TraceScope trace("CALC_Err", TRACE_LEVEL_LIB);
    short n;
    bool condition;
    if (!message_call(slot, "ERR", n, condition))
        return RC_FAILED;
    if (condition)
        return set_short(slot, 1);
    if (g_display_switch == 1) {
        // At most five message arguments: arguments 3 to 7.
        const MessageArgs m = message_args(slot, n, 5);
        mess_report(m.code.c_str(), "", m.count, m.at(0), m.at(1), m.at(2), m.at(3), m.at(4));
    }
    return set_short(slot, 0);
}

[[nodiscard]] Rc CALC_Udtp(short slot)
{
    TraceScope trace("CALC_Udtp", TRACE_LEVEL_LIB);
    const std::string type_name = arg_text_of(slot, 0);
    Arg a;
    if (!arg(slot, 1, a))
        return RC_FAILED;
    const short type = a.type;
    const void *value = a.value;
    int16_t id = 0;
    if (value && type == KDT_SHORT_TYPE) {
        std::memcpy(&id, value, sizeof id);
    } else if (value) {
        int32_t l = 0;
        short status = 0;
        if (type == KDT_LONG_TYPE)
            std::memcpy(&l, value, sizeof l);
        else if (FBAS_Conv_Value(value, type, 0, 0, &l, KDT_LONG_TYPE, 0, &status) != RC_OK)
            l = 0; // not a number: no such id
        id = static_cast<int16_t>(l & 0xFFFF);
    }
    short number = from_meta_udtp_no_by_id ? from_meta_udtp_no_by_id(type_name.c_str(), id) : -1;
    return set_short(slot, number);
}

[[nodiscard]] Rc CALC_Question(short slot)
{
    TraceScope trace("CALC_Question", TRACE_LEVEL_LIB);
    short n;
    bool condition;
    if (!message_call(slot, "QUESTION", n, condition))
        return RC_FAILED;
    if (!condition || g_display_switch != 1)
        return set_short(slot, 1);
    const MessageArgs m = message_args(slot, n, 4);
    Rc answer = display_question(m.code.c_str(), "Authorization", m.count, m.at(0), m.at(1), m.at(2), m.at(3));
    return set_short(slot, answer == RC_OK ? 1 : 0);
}

[[nodiscard]] Rc CALC_CheckNull(short slot)
{
    TraceScope trace("CALC_CheckNull", TRACE_LEVEL_LIB);
    Arg a;
    if (!arg(slot, 0, a))
        return RC_FAILED;
    return set_short(slot, IfEmpty(a.type, a.value) ? 1 : 0);
}

[[nodiscard]] Rc CALC_Length(short slot)
{
    TraceScope trace("CALC_Length", TRACE_LEVEL_LIB);
    Arg a;
    if (!arg(slot, 0, a))
        return RC_FAILED;
    if (a.type != KDT_STR_TYPE && a.type != KDT_SQL_TYPE)
        return mess_report("E-0031-AUTH-NOAUTH-FUNC", "", 2, "CALC_Length", "KDT_STR_TYPE");
    if (IfEmpty(a.type, a.value))
        return set_short(slot, 0);
    const char *text = static_cast<const char *>(a.value);
    int last = static_cast<int>(std::strlen(text)) - 1;
    while (last > 0 && text[last] == ' ')
        --last;
    return set_short(slot, last < 0 ? 0 : last);
}

[[nodiscard]] Rc CALC_CheckSupervisor(short slot)
{
    TraceScope trace("CALC_CheckSupervisor", TRACE_LEVEL_LIB);
    std::string project = arg_text_of(slot, 0);
    std::string user = arg_text_of(slot, 1);
    if (!from_db_project_supervisor)
        return mess_report("S-0017-COMM-NO_DATABASE", "CheckSupervisor");
    char supervisor[256] = {};
    if (from_db_project_supervisor(project.c_str(), supervisor, sizeof supervisor) != RC_OK)
        return RC_FAILED;
    str_rtrim(supervisor);
    str_rtrim(user);
    return set_short(slot, user == supervisor ? 1 : 0);
}

[[nodiscard]] Rc CALC_StrCompare(short slot)
{
    TraceScope trace("CALC_StrCompare", TRACE_LEVEL_LIB);
    const std::string text = arg_text_of(slot, 0);
    std::string part = arg_text_of(slot, 1);
    Arg direction;
    if (!arg(slot, 2, direction))
        return RC_FAILED;
    if (part == "URL_AREA_NAME")
        part = "\\\\";
    if (text.empty() || part.empty())
        return set_short(slot, -1);
    // Any value of argument 3 (0 included) searches forwards; only a
    // referenced element without value searches backwards.
    if (direction.value) {
        size_t p = text.find(part);
        return set_short(slot, p == std::string::npos ? -1 : static_cast<int>(p));
    }
    size_t p = text.rfind(part);
    return set_short(slot, p == std::string::npos ? -1 : static_cast<int>(text.size() - p - 1));
}

[[nodiscard]] Rc CALC_CheckNumeric(short slot)
{
    TraceScope trace("CALC_CheckNumeric", TRACE_LEVEL_LIB);
    const std::string text = arg_text_of(slot, 0);
    for (char c : text)
        if (c < '0' || c > '9')
            return set_short(slot, 0);
    return set_short(slot, 1);
}

const Builtin kBuiltins[] = {
    {"tern", 3, CALC_Ternary},
    {"if_defined", 1, CALC_IfDefined},
    {"concat", -1, CALC_Concat},
    {"trunc", 1, CALC_Trunc},
    {"max", -1, CALC_Max},
    {"min", -1, CALC_Min},
    {"EXIST", -1, CALC_Exist},
    {"ALL", -1, CALC_All},
    {"COUNT", -1, CALC_Count},
    {"ERR", -1, CALC_Err},
    {"UDTP", 2, CALC_Udtp},
    {"QUESTION", -1, CALC_Question},
    {"CheckNull", 1, CALC_CheckNull},
    {"CheckEmpty", 1, CALC_Empty},
    {"GetLength", 1, CALC_Length},
    {"CheckSupervisor", 2, CALC_CheckSupervisor},
    {"StrCompare", 3, CALC_StrCompare},
    {"CheckNumeric", 1, CALC_CheckNumeric},
};

} // namespace

short calc_display_switch()
{
    return g_display_switch;
}

void CALC_SetErr(short value)
{
    g_display_switch = value;
}

void calc_reset_display_switch()
{
    g_display_switch = 1;
}

short CALC_ArgCount(short slot)
{
    CalcState &st = calc_state();
    short n = 0;
    for (int k = slot + 1; k < CALC_SLOTS && st.slots[k].op == CALC_OP_BEGIN; ++k)
        ++n;
    return n;
}

Rc CALC_GetArg(short slot, short k, short *type, void **value)
{
    if (k < 0 || k >= CALC_ArgCount(slot)) {
        CALC_RecordError("Invalid parameter number");
        return RC_FAILED;
    }
    short length;
    calc_operand(static_cast<short>(slot + 1 + k), type, value, &length);
    return RC_OK;
}

int CALC_Function(short slot)
{
    TraceScope trace("CALC_Function", TRACE_LEVEL_LIB);
    CalcState &st = calc_state();
    CalcSlot &s = st.slots[slot];
    if (s.source != CALC_SRC_OWN || !s.value || !type_is_text(s.value->type)) {
        CALC_RecordError("Program error 4");
        return CALC_TOK_ERROR;
    }
    const std::string name = static_cast<const char *>(s.value->data());
    const short n = CALC_ArgCount(slot);
    const Builtin *found = nullptr;
    for (const Builtin &b : kBuiltins)
        if (name == b.name) {
            found = &b;
            break;
        }
    bool ok = true;
    if (!found) {
        record_text("Undefined built-in function " + name);
        ok = false;
    } else if (found->parameters >= 0 && found->parameters != n) {
        record_text("Invalid number of parameters in the function \"" + name + "\" call");
        ok = false;
    } else if (st.evaluating) {
        ok = found->routine(slot) == RC_OK;
    } else {
        ok = CALC_set_value(slot, "Abrakadabra", KDT_STR_TYPE) == RC_OK;
    }
    for (short k = 0; k < n; ++k)
        CALC_FreeStack(static_cast<short>(slot + 1 + k), 1);
    return ok ? CALC_TOK_CLOSE : CALC_TOK_ERROR;
}
