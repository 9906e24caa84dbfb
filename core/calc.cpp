// calc.cpp - the expression calculator: scanner, parser, reduction, operators.
//
// A pass:  reset state -> parse the whole text from slot 0 in mode 0 ->
//          release all slots -> (evaluating) release the work descriptor |
//          (preparing) hand out both descriptors, values released.
//
// Parsing is operator precedence over the slot array. Parser modes: 0 the
// whole text, 1 inside brackets, 2 a function's argument list, 3 one
// argument. Each operand takes one slot; slot.op is the operator that
// precedes the slot's operand (20 for the first operand of a sub-expression,
// 0 or 7 for a slot whose operand carries a unary operator, the slot before
// it then being a placeholder without operand). When an operator of lower
// precedence (or a closer) arrives, the pending slots are reduced from the
// top down: slot s is combined into slot s-1.
//
// Invariants:
//   (1) One token is scanned per call; the scan offset stands after the last
//       token read (at an invalid character, on it), and an error records
//       that offset.
//   (2) In the preparing pass nothing is computed: results are typed
//       placeholders holding 1, and every identifier enters exactly one of
//       the two descriptors, at its first resolution.
//   (3) Only the last recorded error is kept; nothing is reported through
//       the message reporter for a calculator error.
//   (4) The depth of an expression is bounded by the 256 slots.
#include "core/calc.h"

#include "core/calc_internal.h"
#include "core/result.h"
#include "core/typedval.h"
#include "core/convert.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// One state serves the scanner, the parser and the reduction, so only one pass can run at a time:
// a pass begun inside another would clear the outer pass's slots in reset and replace its text.
CalcState g_state;

// Indexed directly by the token value in record_unexpected, so the order has to follow the
// CALC_TOK_ numbering, with "Error" as the last entry and the fallback for values out of range.
const char *const kTokenNames[] = {"Variable",
                                   "String literal",
                                   "Numerical literal",
                                   "Action sign",
                                   "Function name",
                                   "Open bracket",
                                   "Close bracket",
                                   "Comma",
                                   "Semicolon",
                                   "Begin of sub-expression",
                                   "End",
                                   "Error"};

// kind is the token that scan returns for the sign, and code goes into st.opcode. Brackets, comma
// and semicolon carry -1 because they are not operators.
struct OperatorSign {
    const char *sign;
    int kind;
    int code;
};
// Longer signs first, so the longest sign that matches wins.
const OperatorSign kSigns[] = {
    {"&&", CALC_TOK_ACTION, CALC_OP_AND},
    {"||", CALC_TOK_ACTION, CALC_OP_OR},
    {"**", CALC_TOK_ACTION, CALC_OP_POWER},
    {"==", CALC_TOK_ACTION, CALC_OP_EQ},
    {"!=", CALC_TOK_ACTION, CALC_OP_NE},
    {"<=", CALC_TOK_ACTION, CALC_OP_LE},
    {">=", CALC_TOK_ACTION, CALC_OP_GE},
    {"+", CALC_TOK_ACTION, CALC_OP_ADD},
    {"-", CALC_TOK_ACTION, CALC_OP_SUB},
    {"*", CALC_TOK_ACTION, CALC_OP_MUL},
    {"/", CALC_TOK_ACTION, CALC_OP_DIV},
    {"!", CALC_TOK_ACTION, CALC_OP_NOT},
    {"&", CALC_TOK_ACTION, CALC_OP_BITAND},
    {"|", CALC_TOK_ACTION, CALC_OP_BITOR},
    {"^", CALC_TOK_ACTION, CALC_OP_BITXOR},
    {"=", CALC_TOK_ACTION, CALC_OP_ASSIGN},
    {">", CALC_TOK_ACTION, CALC_OP_GT},
    {"<", CALC_TOK_ACTION, CALC_OP_LT},
    {"(", CALC_TOK_OPEN, -1},
    {")", CALC_TOK_CLOSE, -1},
    {",", CALC_TOK_COMMA, -1},
    {";", CALC_TOK_SEMICOLON, -1},
};

// Decides what happens when the pending and the arriving operator have equal precedence: LEFT
// reduces first, RIGHT keeps the pending one waiting, NONE is a syntax error. So 8-3-2 is (8-3)-2,
// 2**3**2 is 2**(3**2) = 512, and a==b==c is refused.
enum Assoc { ASSOC_NONE, ASSOC_LEFT, ASSOC_RIGHT };
struct OperatorRule {
    int precedence;
    Assoc assoc;
};
// Indexed by operator code, so a row's position matters as much as its content. Unary minus (80)
// binds tighter than ** (75), so -2**2 is (-2)**2 = 4, while ! (40) binds looser than the
// comparisons (50), so !a==b is !(a==b). The begin marker stands just above the end marker, so a
// closer still triggers a reduction when the expression is one lone operand.
const OperatorRule kRules[22] = {
    {80, ASSOC_NONE},  // 0 unary minus
    {60, ASSOC_LEFT},  // 1 +
    {60, ASSOC_LEFT},  // 2 -
    {70, ASSOC_LEFT},  // 3 *
    {70, ASSOC_LEFT},  // 4 /
    {30, ASSOC_LEFT},  // 5 &&
    {20, ASSOC_LEFT},  // 6 ||
    {40, ASSOC_NONE},  // 7 !
    {70, ASSOC_LEFT},  // 8 &
    {60, ASSOC_LEFT},  // 9 |
    {60, ASSOC_LEFT},  // 10 ^
    {90, ASSOC_NONE},  // 11 no sign
    {10, ASSOC_RIGHT}, // 12 =
    {75, ASSOC_RIGHT}, // 13 **
    {50, ASSOC_NONE},  // 14 ==
    {50, ASSOC_NONE},  // 15 !=
    {50, ASSOC_NONE},  // 16 >
    {50, ASSOC_NONE},  // 17 <=
    {50, ASSOC_NONE},  // 18 <
    {50, ASSOC_NONE},  // 19 >=
    {1, ASSOC_NONE},   // 20 begin marker
    {0, ASSOC_NONE},   // 21 end marker
};

// A code outside the table counts as 0, the same as the end marker.
int precedence(int op)
{
    return op >= 0 && op < 22 ? kRules[op].precedence : 0;
}

// The message is cut to 511 characters. The error position is taken from st.offset at the moment
// of the call, so a scanner function has to record its error before it moves the offset.
void record(const char *format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    CALC_RecordError(text);
}

void record_unexpected(int token)
{
    record("Unexpected token \"%s\"", kTokenNames[token >= 0 && token <= CALC_TOK_ERROR ? token : CALC_TOK_ERROR]);
}

bool is_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Any source other than CALC_SRC_VARIABLES yields the work descriptor, so callers test the source
// first. The pointer should not be kept across add_element, which hands MDscAddEl the address of
// the descriptor pointer and may therefore replace it.
MDscEl *descriptor_of(short source)
{
    return source == CALC_SRC_VARIABLES ? g_state.variables : g_state.work;
}

// CALC_CheckVariable marks a name it could not find with the work source and element -1. Literals
// and unary placeholders have another source and so do not count as unresolved.
bool unresolved(const CalcSlot &slot)
{
    return (slot.source == CALC_SRC_VARIABLES || slot.source == CALC_SRC_WORK) && slot.element < 0;
}

// Adds a name to a descriptor and points the slot at it. 1 or 3 (reported by MDscAddEl).
[[nodiscard]] Rc add_element(short slot, bool to_work, short type, short length)
{
    CalcSlot &s = g_state.slots[slot];
    MDscEl **dsc = to_work ? &g_state.work : &g_state.variables;
    const char *name = s.name ? s.name : "";
    // The element is created without a value. An evaluating pass therefore treats it as undefined
    // until an assignment fills it.
    if (MDscAddEl(dsc, 1, name, type, length, 0, nullptr) != RC_OK)
        return RC_FAILED;
    s.source = to_work ? CALC_SRC_WORK : CALC_SRC_VARIABLES;
    // The new element is taken to be the last one of the descriptor, hence count - 1.
    s.element = static_cast<short>(MDscCount(*dsc) - 1);
    // From here the slot refers to the element by index, so its own copy of the name is no longer
    // needed. The name has to live until after MDscAddEl, which reads it.
    std::free(s.name);
    s.name = nullptr;
    return RC_OK;
}

// Resolves a slot's identifier again (names may have been added meanwhile).
bool resolve_again(short slot)
{
    // A name can be unknown when scanned and known when reduced. In a + (a = 3) the first a is
    // unresolved in slot 0; the bracket then adds a to the work descriptor, and this second lookup
    // finds it, so the sum is 6.
    CalcSlot &s = g_state.slots[slot];
    if (!s.name)
        return false;
    if (CALC_CheckVariable(s.name, slot) != 1)
        return false;
    std::free(s.name);
    s.name = nullptr;
    return true;
}

// ---- scanner ---------------------------------------------------------------

int scan_string()
{
    TraceScope trace("CALC_String", TRACE_LEVEL_LIB);
    CalcState &st = g_state;
    const char *t = st.text;
    // Starts behind the opening quote. st.offset moves only on success, so the error for an
    // unclosed string points at the opening quote.
    int p = st.offset + 1;
    int kept = 0;
    for (;;) {
        if (t[p] == '\0') {
            record("There is not closing apostrophe in the string");
            return CALC_TOK_ERROR;
        }
        if (t[p] == '"') {
            // A doubled quote stands for one quote inside the string: "a""b" gives a"b. A single
            // quote ends the literal.
            if (t[p + 1] == '"') {
                if (kept < CALC_TOKEN_MAX)
                    st.token[kept++] = '"';
                p += 2;
                continue;
            }
            ++p;
            break;
        }
        // Text beyond CALC_TOKEN_MAX is dropped without an error, but scanning goes on to the
        // closing quote so that the next token starts at the right place.
        if (kept < CALC_TOKEN_MAX)
            st.token[kept++] = t[p];
        ++p;
    }
    st.token[kept] = '\0';
    st.offset = static_cast<short>(p);
    return CALC_TOK_STRING;
}

int scan_number()
{
    TraceScope trace("CALC_Number", TRACE_LEVEL_LIB);
    CalcState &st = g_state;
    const char *t = st.text;
    int p = st.offset;
    int kept = 0;
    for (;;) {
        char c = t[p];
        bool take = is_digit(c) || c == 'E' || c == 'e' || c == '.';
        // A sign belongs to the number only directly after an E: 1E-5 is one token, while 2-1
        // stops at the minus and yields 2.
        if (!take && (c == '+' || c == '-') && p > st.offset && (t[p - 1] == 'E' || t[p - 1] == 'e'))
            take = true;
        if (!take)
            break;
        if (kept < CALC_TOKEN_MAX)
            st.token[kept++] = c;
        ++p;
    }
    st.token[kept] = '\0';
    char *end = nullptr;
    if (kept > 0)
        std::strtod(st.token, &end);
    // The loop above collects any mix of digits, dots and E, so strtod has to consume the whole
    // token for it to be a number; 1.2.3 fails here. The offset still stands at the start of the
    // number when the error is recorded.
    if (kept == 0 || !end || *end != '\0') {
        record("Syntax error in the number");
        return CALC_TOK_ERROR;
    }
    st.offset = static_cast<short>(p);
    return CALC_TOK_NUMBER;
}

int scan()
{
    TraceScope trace("CALC_Scaner", TRACE_LEVEL_LIB);
    CalcState &st = g_state;
    // The begin token has no character in the text. It is handed out once at the start of the text
    // and after an opening bracket, a function name or a comma, and it makes place_operator store
    // the begin marker in the first slot of the sub-expression.
    if (st.begin_pending) {
        st.begin_pending = false;
        return CALC_TOK_BEGIN;
    }
    const char *t = st.text;
    // Only blanks are skipped; a tab or a line break ends up as an invalid character.
    while (t[st.offset] == ' ')
        ++st.offset;
    char c = t[st.offset];
    if (c == '\0')
        return CALC_TOK_END;
    if (c == '"')
        return scan_string();
    if (is_digit(c))
        return scan_number();
    // A name starts with a letter or an underscore and may go on with digits, colons and dots.
    // Names are cut to CALC_TOKEN_MAX characters, so two longer names that agree up to there are
    // the same name.
    if (is_letter(c)) {
        int p = st.offset;
        int kept = 0;
        while (is_letter(t[p]) || is_digit(t[p]) || t[p] == ':' || t[p] == '.') {
            if (kept < CALC_TOKEN_MAX)
                st.token[kept++] = t[p];
            ++p;
        }
        st.token[kept] = '\0';
        while (t[p] == ' ')
            ++p;
        // A name followed by an opening bracket, blanks in between allowed, is a function. The
        // bracket is consumed here, so the parser sees no separate open token for a call.
        if (t[p] == '(') {
            st.offset = static_cast<short>(p + 1);
            st.begin_pending = true;
            return CALC_TOK_FUNCTION;
        }
        st.offset = static_cast<short>(p);
        return CALC_TOK_VARIABLE;
    }
    for (const OperatorSign &s : kSigns) {
        size_t n = std::strlen(s.sign);
        if (std::strncmp(t + st.offset, s.sign, n) == 0) {
            st.offset = static_cast<short>(st.offset + n);
            st.opcode = s.code;
            st.token[0] = '\0';
            // The semicolon is left out on purpose of the flow: place_operator accepts the
            // semicolon token itself as the start of the next expression.
            if (s.kind == CALC_TOK_OPEN || s.kind == CALC_TOK_COMMA)
                st.begin_pending = true;
            return s.kind;
        }
    }
    record("Syntax error: invalid character '%c'", c);
    return CALC_TOK_ERROR;
}

// ---- values ----------------------------------------------------------------

bool to_long(const void *value, short type, short length, int32_t *out)
{
    short status = 0;
    return FBAS_Conv_Value(value, type, type_is_text(type) ? 0 : length, 0, out, KDT_LONG_TYPE, 0, &status) == RC_OK;
}

bool to_double(const void *value, short type, short length, double *out)
{
    short status = 0;
    return FBAS_Conv_Value(value, type, type_is_text(type) ? 0 : length, 0, out, KDT_DOUBLE_TYPE, 0, &status) == RC_OK;
}

struct Operand {
    short type = 0;
    void *value = nullptr;
    short length = 0;
};

// The value pointer leads into the slot or into a descriptor element and is not a copy, so it has
// to be fetched again after either one changes.
Operand operand_of(short slot)
{
    Operand o;
    calc_operand(slot, &o.type, &o.value, &o.length);
    return o;
}

// Preparing pass: the typed placeholder holding 1.
[[nodiscard]] Rc set_placeholder(short slot, short type)
{
    // Types other than short and long all become a double.
    if (type == KDT_SHORT_TYPE) {
        int16_t v = 1;
        return CALC_set_value(slot, &v, type);
    }
    if (type == KDT_LONG_TYPE) {
        int32_t v = 1;
        return CALC_set_value(slot, &v, type);
    }
    double v = 1.0;
    return CALC_set_value(slot, &v, KDT_DOUBLE_TYPE);
}

Rc set_short(short slot, bool truth)
{
    int16_t v = truth ? 1 : 0;
    return CALC_set_value(slot, &v, KDT_SHORT_TYPE);
}

bool apply_power(short target, const Operand &l, const Operand &r)
{
    // The power is computed in integers only when both operands are integral and the exponent is
    // not negative. 2**10 gives the long 1024, while 2**-1 takes the double branch and gives 0.5.
    bool r_integral = CALC_IsInteger(r.value, r.type) != 0;
    int32_t exponent = 0;
    if (r_integral) {
        if (!to_long(r.value, r.type, r.length, &exponent)) {
            record("Invalid data type for \"POWER\" operation");
            return false;
        }
        if (exponent < 0)
            r_integral = false;
    }
    if (r_integral && CALC_IsInteger(l.value, l.type)) {
        int32_t base = 0;
        if (!to_long(l.value, l.type, l.length, &base)) {
            record("Invalid data type for \"POWER\" operation");
            return false;
        }
        // The 64-bit product cannot overflow, because the range check keeps the previous result
        // within 32 bits. 2**31 reaches 2147483648 and is refused. An exponent of 0 skips the loop
        // and gives 1.
        int64_t result = 1;
        for (int32_t k = 0; k < exponent; ++k) {
            result *= base;
            if (result > INT32_MAX || result < INT32_MIN) {
                record("Too large numbers for \"POWER\" operation");
                return false;
            }
            // Leaving early keeps a huge exponent from running through the whole loop for the
            // bases 0, 1 and -1.
            if (result == 0 || result == 1)
                break;          // stays so
            if (result == -1) { // alternates: settle by the parity left
                // exponent - k - 1 multiplications are left. For (-1)**4 the result is -1 at k = 0
                // with 3 left, an odd number, so the outcome is 1; for (-1)**5 there are 4 left
                // and -1 stays.
                if ((exponent - k - 1) % 2 == 1)
                    result = 1;
                break;
            }
        }
        int32_t v = static_cast<int32_t>(result);
        return CALC_set_value(target, &v, KDT_LONG_TYPE) == RC_OK;
    }
    double base = 0, power = 0;
    if (!to_double(l.value, l.type, l.length, &base) || !to_double(r.value, r.type, r.length, &power)) {
        record("Invalid data type for \"POWER\" operation");
        return false;
    }
    // errno is cleared first because pow sets it on a range error but does not reset it.
    errno = 0;
    double v = std::pow(base, power);
    if (errno == ERANGE || v == HUGE_VAL) {
        record("Too large numbers for \"POWER\" operation");
        return false;
    }
    return CALC_set_value(target, &v, KDT_DOUBLE_TYPE) == RC_OK;
}

// Applies slot s's operator with operands l (slot s-1) and r (slot s); the
// result goes into slot s-1.
bool apply(short s, const Operand &l, const Operand &r)
{
    CalcState &st = g_state;
    const int op = st.slots[s].op;
    const short target = static_cast<short>(s - 1);
    const bool evaluating = st.evaluating != 0;

    // Assignment runs in both passes. The target slot goes on pointing at its element, so the
    // assigned value is also the value of the expression: in a = b = 3, b receives 3 first and
    // then serves as the right operand for a.
    if (op == CALC_OP_ASSIGN) {
        CalcSlot &t = st.slots[target];
        if (t.source != CALC_SRC_VARIABLES && t.source != CALC_SRC_WORK) {
            record("Syntax error: Nothing can be assigned to literal");
            return false;
        }
        MDscEl *dsc = descriptor_of(t.source);
        // An operand without a value gets this far only in the preparing pass, where elements are
        // added without values; reduce refuses it when evaluating.
        if (!r.value)
            return MDscFreeValueN(dsc, t.element) == RC_OK;
        return MDscSetValueTypeN(dsc, t.element, r.type, 0, r.value) == RC_OK;
    }
    if (op == CALC_OP_NONE) {
        record("Program error 3");
        return false;
    }
    if (op > CALC_OP_GE || op < 0) {
        record("Program error: unexpected action");
        return false;
    }
    // Text counts as integral when it reads as an integer, so "12" + 1 is calculated as a long,
    // while 1 + 2.5 becomes a double.
    const bool r_int = CALC_IsInteger(r.value, r.type) != 0;
    const bool l_int = CALC_IsInteger(l.value, l.type) != 0;

    // Only the result type matters here. It has to follow the same rules as the evaluating branch
    // below, since an assignment stores it as the type of a work element. Comparisons and logical
    // operators fall to the default and give a short.
    if (!evaluating) {
        switch (op) {
        case CALC_OP_NEGATE:
            return set_placeholder(target, r_int ? KDT_LONG_TYPE : KDT_DOUBLE_TYPE) == RC_OK;
        case CALC_OP_ADD:
        case CALC_OP_SUB:
        case CALC_OP_MUL:
        case CALC_OP_DIV:
        case CALC_OP_POWER:
            return set_placeholder(target, l_int && r_int ? KDT_LONG_TYPE : KDT_DOUBLE_TYPE) == RC_OK;
        case CALC_OP_BITAND:
        case CALC_OP_BITOR:
        case CALC_OP_BITXOR:
            return set_placeholder(target, KDT_LONG_TYPE) == RC_OK;
        default:
            return set_placeholder(target, KDT_SHORT_TYPE) == RC_OK;
        }
    }

    switch (op) {
    case CALC_OP_NEGATE: {
        if (r_int) {
            int32_t v;
            if (!to_long(r.value, r.type, r.length, &v)) {
                record("Invalid data type");
                return false;
            }
            v = static_cast<int32_t>(-static_cast<int64_t>(v));
            return CALC_set_value(target, &v, KDT_LONG_TYPE) == RC_OK;
        }
        double v;
        if (!to_double(r.value, r.type, r.length, &v)) {
            record("Invalid data type");
            return false;
        }
        v = -v;
        return CALC_set_value(target, &v, KDT_DOUBLE_TYPE) == RC_OK;
    }
    case CALC_OP_ADD:
    case CALC_OP_SUB:
    case CALC_OP_MUL:
    case CALC_OP_DIV: {
        // Indexed by the operator code, which works because +, -, * and / have the codes 1 to 4.
        static const char *const signs[] = {"", "+", "-", "*", "/"};
        const short type = l_int && r_int ? KDT_LONG_TYPE : KDT_DOUBLE_TYPE;
        union {
            int32_t l;
            double d;
        } result{};
        if (arithmetica(l.value, l.type, r.value, r.type, &result, type, type_length(type, 0), signs[op]) != RC_OK) {
            record("Invalid data type");
            return false;
        }
        return CALC_set_value(target, &result, type) == RC_OK;
    }
    case CALC_OP_AND:
        // Both operands were already worked out by the parser, so nothing in the text is skipped:
        // in 0 && (a = 3) the assignment still takes place.
        return set_short(target, CALC_ToBoolean(l.value, l.type) && CALC_ToBoolean(r.value, r.type)) == RC_OK;
    case CALC_OP_OR:
        return set_short(target, CALC_ToBoolean(l.value, l.type) || CALC_ToBoolean(r.value, r.type)) == RC_OK;
    case CALC_OP_NOT:
        return set_short(target, !CALC_ToBoolean(r.value, r.type)) == RC_OK;
    case CALC_OP_BITAND:
    case CALC_OP_BITOR:
    case CALC_OP_BITXOR: {
        int32_t a, b;
        if (!to_long(r.value, r.type, r.length, &b) || !to_long(l.value, l.type, l.length, &a)) {
            record("Invalid data type for Boolean operation");
            return false;
        }
        int32_t v = op == CALC_OP_BITAND ? (a & b) : op == CALC_OP_BITOR ? (a | b) : (a ^ b);
        return CALC_set_value(target, &v, KDT_LONG_TYPE) == RC_OK;
    }
    case CALC_OP_POWER:
        return apply_power(target, l, r);
    default: { // comparisons
        short c = FieldCompareDiffType(l.value, l.type, r.value, r.type);
        // -32767 is the comparison's answer for types that cannot be compared and must be caught
        // before the sign of c is used.
        if (c == -32767) {
            record("Not compatible data types");
            return false;
        }
        bool truth = false;
        switch (op) {
        case CALC_OP_EQ:
            truth = c == 0;
            break;
        case CALC_OP_NE:
            truth = c != 0;
            break;
        case CALC_OP_GT:
            truth = c > 0;
            break;
        case CALC_OP_LE:
            truth = c <= 0;
            break;
        case CALC_OP_LT:
            truth = c < 0;
            break;
        default:
            truth = c >= 0;
            break;
        }
        return set_short(target, truth) == RC_OK;
    }
    }
}

// ---- reduction -------------------------------------------------------------

bool reduce(short b, short &i, int bound)
{
    TraceScope trace("CALC_Reduction", TRACE_LEVEL_LIB);
    CalcState &st = g_state;
    // Works from the top slot down and stops at the first operator that binds looser than bound.
    // For 1+2*3 at the end of the text, slot 2 (* 3) goes into slot 1, giving 6, then slot 1 (+ 6)
    // into slot 0, giving 7. For 1*2+3 the arriving + has bound 60, so only the product is reduced
    // and the begin marker stops the loop.
    short s = static_cast<short>(i - 1);
    for (; s >= b; --s) {
        CalcSlot &slot = st.slots[s];
        if (precedence(slot.op) < bound)
            break;
        // A slot without a source holds no operand, so there is nothing to combine.
        if (slot.source == CALC_SRC_NONE) {
            record("Program error 6");
            return false;
        }
        // Reached in the preparing pass by a name that is read and not yet known: it becomes a
        // caller variable of type double, as nothing to its right suggests another type.
        if (unresolved(slot) && !resolve_again(s)) {
            if (st.evaluating) {
                record("Undefined variable %s", slot.name ? slot.name : "");
                return false;
            }
            if (add_element(s, false, KDT_DOUBLE_TYPE, 8) != RC_OK)
                return false;
        }
        // The first slot has no left neighbour within this sub-expression. It is still visited so
        // that a lone name is resolved, or entered into a descriptor, before the result is used.
        if (s == b)
            break;
        Operand r = operand_of(s);
        if (st.evaluating && !r.value) {
            record("Undefined value of a variable %s", calc_operand_name(s));
            return false;
        }
        const int op = slot.op;
        CalcSlot &left = st.slots[s - 1];
        if (unresolved(left) && !resolve_again(static_cast<short>(s - 1))) {
            // This is where the two descriptors part: an unknown name left of = becomes a work
            // element, in either pass, while an unknown name that is read is an error when
            // evaluating and a caller variable when preparing.
            if (op == CALC_OP_ASSIGN) {
                if (add_element(static_cast<short>(s - 1), true, r.type, r.length) != RC_OK)
                    return false;
            } else if (st.evaluating) {
                record("Undefined variable %s", left.name ? left.name : "");
                return false;
            } else {
                // The left name takes over the type of the right operand if that is short or long.
                // So x + 5 enters x as a long, while 5 + x enters it as a double through the
                // branch further up.
                short type = r.type == KDT_LONG_TYPE ? KDT_LONG_TYPE
                    : r.type == KDT_SHORT_TYPE       ? KDT_SHORT_TYPE
                                                     : KDT_DOUBLE_TYPE;
                short length = type == KDT_DOUBLE_TYPE ? 8 : r.length;
                if (add_element(static_cast<short>(s - 1), false, type, length) != RC_OK)
                    return false;
            }
            // Adding an element may have replaced the descriptor that r was read from, so the
            // operand is fetched again.
            r = operand_of(s);
        }
        Operand l;
        // For a unary operator the left slot is an empty placeholder that only receives the
        // result, and an assignment target may still lack a value, so neither is read here.
        if (op != CALC_OP_ASSIGN && op != CALC_OP_NEGATE && op != CALC_OP_NOT) {
            l = operand_of(static_cast<short>(s - 1));
            if (st.evaluating && !l.value) {
                record("Undefined value of a variable %s", calc_operand_name(static_cast<short>(s - 1)));
                return false;
            }
        }
        if (!apply(s, l, r))
            return false;
        // The combined slot is cleared, while slot s-1 keeps its own operator and is the right
        // operand of the next round.
        CALC_FreeStack(s, 1);
    }
    // i becomes the slot for the next operand. With bound 0 everything has been folded into b, and
    // after a semicolon the next expression starts there again; otherwise i is the slot above the
    // one that stopped the loop.
    if (bound == 0)
        i = b;
    else
        i = static_cast<short>((s < b ? b : s) + 1);
    return true;
}

// ---- parser ----------------------------------------------------------------

bool is_closer(int token)
{
    return token == CALC_TOK_CLOSE || token == CALC_TOK_COMMA || token == CALC_TOK_SEMICOLON || token == CALC_TOK_END;
}

bool is_opener(int token)
{
    return token == CALC_TOK_FUNCTION || token == CALC_TOK_OPEN || token == CALC_TOK_BEGIN;
}

// Clears slot i for a new operand, keeping its operator.
void prepare_slot(short i)
{
    // CALC_FreeStack resets the whole slot, including the operator that place_operator has just
    // stored, so the operator is saved around it.
    int op = g_state.slots[i].op;
    CALC_FreeStack(i, 1);
    g_state.slots[i].op = op;
}

int parse(short b, int mode);

// Mode 2: the arguments of a function call, each parsed in mode 3, up to the closing bracket.
int parse_arguments(short b)
{
    short s = b;
    int r;
    do {
        // Each argument is reduced to one value in its own slot, so the arguments lie side by side
        // from b upwards when CALC_Function runs.
        r = parse(s, 3);
        ++s;
    } while (r == CALC_TOK_COMMA && s < CALC_SLOTS);
    if (r == CALC_TOK_ERROR)
        return CALC_TOK_ERROR;
    if (r == CALC_TOK_COMMA) {
        record("Stack overflow");
        return CALC_TOK_ERROR;
    }
    // Reached when the text ends where an argument should begin, as in f(1, because parse then
    // returns the end token instead of an error.
    if (r != CALC_TOK_CLOSE) {
        record("There is not closing bracket in the function call");
        return CALC_TOK_ERROR;
    }
    return CALC_TOK_CLOSE;
}

enum class ParseStep { next, stop, error };

// Operator position: an operand stands in slot i-1. Takes the operator (or the end) that follows
// it and reduces what binds tighter.
ParseStep take_operator(short b, short &i, int token, int mode, bool unary, int &current)
{
    CalcState &st = g_state;
    bool done = false;
    if (unary) {
        // current already holds the unary operator's code
    } else if (token == CALC_TOK_ACTION) {
        // st.opcode is overwritten by the next sign scanned, so the code is kept in current until
        // place_operator has stored it.
        current = st.opcode;
    } else if (is_closer(token)) {
        current = CALC_OP_END;
        // Which closers are legal depends on who called parse. A semicolon fits only at the top
        // level, so it cannot separate expressions inside brackets or arguments.
        bool fits = mode == 0 ? (token == CALC_TOK_END || token == CALC_TOK_SEMICOLON)
            : mode == 1       ? token == CALC_TOK_CLOSE
                              : (token == CALC_TOK_CLOSE || token == CALC_TOK_COMMA);
        if (!fits) {
            if (mode == 1)
                record("There is not closing bracket in the expression");
            else
                record_unexpected(token);
            return ParseStep::error;
        }
        // A semicolon reduces like the other closers but does not end the parse; the loop goes on
        // with the next expression in slot b.
        done = token != CALC_TOK_SEMICOLON;
    } else {
        record_unexpected(token);
        return ParseStep::error;
    }
    // The operator of the last operand competes with the arriving one. In 1+2*3 the pending + (60)
    // waits when * (70) arrives; in 1*2+3 the pending * is reduced before + is placed.
    const int pending = st.slots[i - 1].op;
    if (precedence(pending) > precedence(current)) {
        if (!reduce(b, i, precedence(current)))
            return ParseStep::error;
    } else if (precedence(pending) == precedence(current)) {
        Assoc assoc = kRules[current].assoc;
        if (assoc == ASSOC_LEFT) {
            if (!reduce(b, i, precedence(current)))
                return ParseStep::error;
        } else if (assoc == ASSOC_NONE) {
            record("Syntax error in expression");
            return ParseStep::error;
        }
    }
    return done ? ParseStep::stop : ParseStep::next;
}

// Operand position: stores the operator that precedes the operand in slot i.
bool place_operator(short b, short i, int token, bool &unary, int current)
{
    CalcState &st = g_state;
    // Comes first because token still holds the action sign of the unary operator, and current
    // already has its converted code (unary minus instead of subtraction).
    if (unary) {
        st.slots[i].op = current;
        // i equals b at a semicolon because the reduction with bound 0 has set it back. The
        // previous result is dropped when the next operand takes the slot.
        unary = false;
    } else if ((token == CALC_TOK_BEGIN || token == CALC_TOK_SEMICOLON) && i == b) {
        st.slots[i].op = CALC_OP_BEGIN;
    } else if (token == CALC_TOK_ACTION) {
        st.slots[i].op = current;
    } else if (is_opener(token) || is_closer(token)) {
        record("Program error 1");
        return false;
    } else {
        record_unexpected(token);
        return false;
    }
    return true;
}

// A number literal into slot i, as a long when it is an integer, else as a double.
int read_number(short i)
{
    CalcState &st = g_state;
    // A literal with a dot or an exponent is not integral by CALC_IsInteger, so 1E3 becomes the
    // double 1000.
    if (CALC_IsInteger(st.token, KDT_STR_TYPE)) {
        int32_t v;
        if (FBAS_Conv_CharToLong(st.token, 0, &v) != RC_OK) {
            record("Invalid integer literal: %s", st.token);
            return CALC_TOK_ERROR;
        }
        if (CALC_set_value(i, &v, KDT_LONG_TYPE) != RC_OK)
            return CALC_TOK_ERROR;
        return CALC_TOK_NUMBER;
    }
    char *end = nullptr;
    double v = std::strtod(st.token, &end);
    if (!end || *end) {
        record("Invalid float literal: %s", st.token);
        return CALC_TOK_ERROR;
    }
    if (CALC_set_value(i, &v, KDT_DOUBLE_TYPE) != RC_OK)
        return CALC_TOK_ERROR;
    return CALC_TOK_NUMBER;
}

// A bracketed expression: parsed into slot i+1, its value moved down into slot i.
int read_bracket(short i)
{
    CalcState &st = g_state;
    // The inner expression starts one slot higher, so each nesting level uses up at least one
    // slot.
    if (i >= CALC_SLOTS - 1) {
        record("Stack overflow");
        return CALC_TOK_ERROR;
    }
    int token = parse(static_cast<short>(i + 1), 1);
    if (token != CALC_TOK_ERROR) {
        CalcSlot &inner = st.slots[i + 1];
        CalcSlot &outer = st.slots[i];
        // Only source, element and value move; the operator in front of the bracket stays in the
        // outer slot. Ownership of the value moves too, so the inner pointer is cleared and the
        // inner slot is freed without releasing the value.
        outer.source = inner.source;
        outer.element = inner.element;
        outer.value = inner.value;
        inner.value = nullptr;
        CALC_FreeStack(static_cast<short>(i + 1), 0);
    }
    return token;
}

// Reads the operand token into slot i. A unary operator moves on to the next slot and sets
// unary; the end of an empty expression sets done.
int read_operand(short b, short &i, int token, int &current, bool &unary, bool &done)
{
    CalcState &st = g_state;
    switch (token) {
    case CALC_TOK_VARIABLE:
        prepare_slot(i);
        // An unknown name is no error yet. The slot keeps a copy, because st.token is reused by
        // the next scan, and reduce decides later whether the name is assigned, entered or
        // undefined.
        if (CALC_CheckVariable(st.token, i) != 1) {
            st.slots[i].name = strdup(st.token);
            if (!st.slots[i].name) {
                record("There is not enough memory");
                token = CALC_TOK_ERROR;
            }
        }
        break;
    case CALC_TOK_STRING:
        prepare_slot(i);
        if (CALC_set_value(i, st.token, KDT_STR_TYPE) != RC_OK)
            token = CALC_TOK_ERROR;
        break;
    case CALC_TOK_NUMBER:
        prepare_slot(i);
        if (read_number(i) == CALC_TOK_ERROR)
            token = CALC_TOK_ERROR;
        break;
    case CALC_TOK_ACTION:
        // Where an operand is expected, only minus and ! can stand; any other operator lacks its
        // left operand.
        if (st.opcode != CALC_OP_SUB && st.opcode != CALC_OP_NOT) {
            record("Invalid place for action");
            return CALC_TOK_ERROR;
        }
        if (i > b && (st.slots[i - 1].op == CALC_OP_NEGATE || st.slots[i - 1].op == CALC_OP_NOT)) {
            record("Syntax error in one place minus");
            return CALC_TOK_ERROR;
        }
        current = st.opcode == CALC_OP_SUB ? CALC_OP_NEGATE : CALC_OP_NOT;
        if (i >= CALC_SLOTS - 1) {
            record("Stack overflow");
            return CALC_TOK_ERROR;
        }
        // Slot i stays behind as the placeholder that will receive the result. For -2, slot 0
        // holds the begin marker and slot 1 the unary minus with 2; the reduction writes -2 into
        // slot 0.
        ++i;
        unary = true;
        break;
    case CALC_TOK_FUNCTION:
        prepare_slot(i);
        // The function name is stored as the slot's text value before the arguments are parsed,
        // because scanning them overwrites st.token. CALC_Function is called with this slot, and
        // its result is used as the token.
        if (CALC_set_value(i, st.token, KDT_STR_TYPE) != RC_OK)
            return CALC_TOK_ERROR;
        if (i >= CALC_SLOTS - 1) {
            record("Stack overflow");
            return CALC_TOK_ERROR;
        }
        token = parse(static_cast<short>(i + 1), 2);
        if (token != CALC_TOK_ERROR)
            token = CALC_Function(i);
        break;
    case CALC_TOK_OPEN:
        prepare_slot(i);
        token = read_bracket(i);
        break;
    case CALC_TOK_END:
        // An empty expression is accepted at its start, so an empty text and a trailing semicolon,
        // as in a = 1;, both end without an error.
        if (i == b) {
            done = true;
            break;
        }
        record("Unexpected end of expression");
        token = CALC_TOK_ERROR;
        break;
    default:
        record_unexpected(token);
        token = CALC_TOK_ERROR;
        break;
    }
    return token;
}

int parse(short b, int mode)
{
    TraceScope trace("CALC_Parser", TRACE_LEVEL_LIB);
    if (mode == 2)
        return parse_arguments(b);

    // The loop alternates between two positions: with i above b an operand precedes and an
    // operator or closer is due, then the operand itself is read. For the first operand i equals b
    // and the begin token takes the operator's place.
    short i = b;
    int token = scan();
    int current = 0;
    bool unary = false; // continue at the operator step with a unary operator
    while (token != CALC_TOK_ERROR) {
        bool done = false;
        if (i > b) {
            ParseStep step = take_operator(b, i, token, mode, unary, current);
            if (step == ParseStep::error) {
                token = CALC_TOK_ERROR;
                break;
            }
            if (step == ParseStep::stop)
                break;
        }
        if (!place_operator(b, i, token, unary, current)) {
            token = CALC_TOK_ERROR;
            break;
        }
        token = read_operand(b, i, scan(), current, unary, done);
        if (token == CALC_TOK_ERROR || done)
            break;
        // i already points at the slot after the placeholder, so the step that advances it and
        // scans an operator is skipped.
        if (unary)
            continue; // to the operator step, without reading a token
        // Checked before i grows, so i stays a valid slot index at the top of the loop.
        if (i >= CALC_SLOTS - 1) {
            record("Stack overflow");
            token = CALC_TOK_ERROR;
            break;
        }
        ++i;
        token = scan();
    }
    return token;
}

// The text is not copied, so the caller's string has to stay valid until the parse ends.
// st.variables is left alone here, and both entry points set it themselves right afterwards.
void reset(const char *text, short evaluating)
{
    CalcState &st = g_state;
    for (short k = 0; k < CALC_SLOTS; ++k)
        CALC_FreeStack(k, 1);
    st.text = text ? text : "";
    st.offset = 0;
    st.begin_pending = true;
    st.token[0] = '\0';
    st.error[0] = '\0';
    st.error_position = 0;
    st.evaluating = evaluating;
    // The pointer is only cleared, not released; both entry points free or hand over the work
    // descriptor before they return.
    st.work = nullptr;
}

void release_slots()
{
    for (short k = 0; k < CALC_SLOTS; ++k)
        CALC_FreeStack(k, 1);
}

} // namespace

CalcState &calc_state()
{
    return g_state;
}

// A later call replaces the earlier text and position together, so the two belong to the same
// error.
void CALC_RecordError(const char *text)
{
    CalcState &st = g_state;
    std::snprintf(st.error, sizeof st.error, "%s", text ? text : "");
    st.error_position = st.offset;
}

// The caller's buffer must hold CALC_ERROR_MAX + 1 bytes; with a null pointer only the position is
// returned. After a pass without an error the text is empty and the position 0.
short CALC_GetErr(char *text)
{
    if (text)
        std::snprintf(text, CALC_ERROR_MAX + 1, "%s", g_state.error);
    return g_state.error_position;
}

Rc CALC_set_value(short slot, const void *value, short type)
{
    TraceScope trace("CALC_set_value", TRACE_LEVEL_LIB);
    CalcSlot &s = g_state.slots[slot];
    // The new value is built completely before the old one is deleted. So the input may point into
    // the slot's own value, and a shortage of memory leaves the slot as it was.
    CalcValue *v = new (std::nothrow) CalcValue;
    if (!v) {
        record("There is not enough memory");
        return RC_FAILED;
    }
    v->type = type;
    try {
        if (type == KDT_VARCHAR_TYPE) {
            short n = value ? get_short_unaligned(value) : 0;
            if (n < 0)
                n = 0;
            v->length = n;
            // Room for the two-byte length, the n characters and a closing zero byte: 5 characters
            // take 8 bytes, of which 7 are copied.
            v->bytes.assign(static_cast<size_t>(n) + 3, 0);
            if (value)
                std::memcpy(v->bytes.data(), value, static_cast<size_t>(n) + 2);
        } else if (type_is_text(type)) {
            const char *t = value ? static_cast<const char *>(value) : "";
            size_t n = std::strlen(t);
            // The cut keeps the length within a short.
            if (n > 32766)
                n = 32766;
            v->length = static_cast<short>(n);
            v->bytes.assign(n + 1, 0);
            std::memcpy(v->bytes.data(), t, n);
        } else {
            v->length = type_length(type, 0);
            v->bytes.assign(static_cast<size_t>(v->length > 0 ? v->length : 1), 0);
            if (value)
                std::memcpy(v->bytes.data(), value, static_cast<size_t>(v->length));
            else
                ValueSetEmpty(type, v->bytes.data());
        }
    } catch (const std::bad_alloc &) {
        delete v;
        record("There is not enough memory");
        return RC_FAILED;
    }
    // Source, element and name are replaced along with the value, but op is not touched; the
    // reduction depends on slot s-1 keeping its own operator.
    delete s.value;
    s.value = v;
    std::free(s.name);
    s.name = nullptr;
    s.source = CALC_SRC_OWN;
    s.element = -1;
    return RC_OK;
}

// release_value is 0 when the value has been moved to another slot. The name is freed in either
// case, and the operator is reset as well.
void CALC_FreeStack(short slot, short release_value)
{
    CalcSlot &s = g_state.slots[slot];
    std::free(s.name);
    if (release_value)
        delete s.value;
    s = CalcSlot{};
}

short CALC_CheckVariable(const char *name, short slot)
{
    TraceScope trace("CALC_CheckVariable", TRACE_LEVEL_LIB);
    CalcState &st = g_state;
    CalcSlot &s = st.slots[slot];
    // The caller's variables are searched before the work elements, so a name present in both
    // means the caller's. On a miss the slot is left with the work source and element -1, which is
    // what unresolved tests for.
    short index = -1;
    MDscFindValue(st.variables, name, &index);
    if (index >= 0) {
        s.source = CALC_SRC_VARIABLES;
        s.element = index;
        return 1;
    }
    MDscFindValue(st.work, name, &index);
    s.source = CALC_SRC_WORK;
    s.element = index;
    return index >= 0 ? 1 : 0;
}

bool calc_operand(short slot, short *type, void **value, short *length)
{
    // Returns false with a null value if the slot holds nothing or a name that is still
    // unresolved. A true result can still come with a null value, when the descriptor element has
    // none, so callers test the value as well.
    const CalcSlot &s = g_state.slots[slot];
    if (s.source == CALC_SRC_OWN && s.value) {
        *type = s.value->type;
        *value = s.value->data();
        *length = s.value->length;
        return true;
    }
    if ((s.source == CALC_SRC_VARIABLES || s.source == CALC_SRC_WORK) && s.element >= 0) {
        const MDscEl &el = descriptor_of(s.source)[s.element];
        *type = el.type;
        *value = el.value;
        *length = el.length;
        return true;
    }
    *type = 0;
    *value = nullptr;
    *length = 0;
    return false;
}

const char *calc_operand_name(short slot)
{
    const CalcSlot &s = g_state.slots[slot];
    if ((s.source == CALC_SRC_VARIABLES || s.source == CALC_SRC_WORK) && s.element >= 0)
        return descriptor_of(s.source)[s.element].name;
    return s.name ? s.name : "";
}

namespace {

// A text value, Varchar or terminated, copied into the caller's zeroed buffer of size
// bytes and cut to size-1 of them.
void copy_text_value(const void *value, short type, char *buf, size_t size)
{
    // No terminator is written in this branch; the result ends properly only because the buffer
    // was zeroed and at most size-1 bytes are copied.
    if (type == KDT_VARCHAR_TYPE) {
        const short most = static_cast<short>(size - 1);
        short n = get_short_unaligned(value);
        n = n < 0 ? 0 : n > most ? most : n;
        std::memcpy(buf, varchar_text(value), static_cast<size_t>(n));
    } else {
        std::snprintf(buf, size, "%s", static_cast<const char *>(value));
    }
}

} // namespace

short CALC_IsInteger(const void *value, short type)
{
    TraceScope trace("CALC_IsInteger", TRACE_LEVEL_LIB);
    // Decided by type alone, so a short or long without a value still counts as integral; the
    // preparing pass relies on this for elements that have only a type.
    if (type == KDT_SHORT_TYPE || type == KDT_LONG_TYPE)
        return 1;
    if (!value || !type_is_text(type))
        return 0;
    char text[30] = {};
    copy_text_value(value, type, text, sizeof text);
    if (type != KDT_VARCHAR_TYPE && std::strlen(static_cast<const char *>(value)) >= sizeof text)
        return 0; // longer than any Long
    // Sorts out text such as 1.5 or 1E3 before the conversion, which then decides on the range and
    // on the placing of the signs.
    for (const char *p = text; *p; ++p)
        if (!is_digit(*p) && *p != '+' && *p != '-' && *p != ' ')
            return 0;
    int32_t v;
    return FBAS_Conv_CharToLong(text, 0, &v) == RC_OK ? 1 : 0;
}

short CALC_ToBoolean(const void *value, short type)
{
    TraceScope trace("CALC_ToBoolean", TRACE_LEVEL_LIB);
    // A missing value counts as false.
    if (!value)
        return 0;
    if (type_is_text(type)) {
        char text[10] = {};
        copy_text_value(value, type, text, sizeof text);
        if (str_icmp(text, "FALSE") == 0)
            return 0;
        if (str_icmp(text, "TRUE") == 0)
            return 1;
    }
    int16_t v = 0;
    short status = 0;
    // Anything that cannot be converted to a short counts as true, whereas a value that converts
    // to an empty one counts as false.
    if (FBAS_Conv_Value(value, type, 0, 0, &v, KDT_SHORT_TYPE, 0, &status) != RC_OK)
        return 1;
    if (status == -1 || IfEmpty(KDT_SHORT_TYPE, &v))
        return 0;
    return v != 0 ? 1 : 0;
}

int CALC_Compute(const char *text, MDscEl *descr)
{
    TraceScope trace("CALC_Compute");
    CalcState &st = g_state;
    reset(text, 1);
    // The descriptor stays the caller's. Assignments to its names write straight into its
    // elements, which is how results get back; names it lacks go into the work descriptor and are
    // gone after the call.
    st.variables = descr;
    int token = parse(0, 0);
    release_slots();
    MDscFree(st.work, 1);
    st.work = nullptr;
    // Cleared so that the global state keeps no pointer to the caller's descriptor after the
    // return.
    st.variables = nullptr;
    return token == CALC_TOK_ERROR ? 3 : 1;
}

int CALC_CreateMDsc(const char *text, MDscEl **variables, MDscEl **work)
{
    TraceScope trace("CALC_CreateMDsc");
    // Descriptors from an earlier call are freed first, so the caller's pointers have to be null
    // or valid on entry. After an error both are null.
    if (variables && *variables) {
        MDscFree(*variables, 1);
        *variables = nullptr;
    }
    if (work && *work) {
        MDscFree(*work, 1);
        *work = nullptr;
    }
    CalcState &st = g_state;
    reset(text, 0);
    st.variables = nullptr;
    int token = parse(0, 0);
    release_slots();
    MDscEl *v = st.variables;
    MDscEl *w = st.work;
    // Ownership passes to v and w here, so the state holds no second pointer to what is freed or
    // handed out below.
    st.variables = st.work = nullptr;
    // Without both output pointers the text is still parsed and its errors recorded, but the
    // descriptors are discarded.
    if (token == CALC_TOK_ERROR || !variables || !work) {
        MDscFree(v, 1);
        MDscFree(w, 1);
        return token == CALC_TOK_ERROR ? 3 : 1;
    }
    // The caller receives names, types and lengths only; the placeholder values served just to
    // derive the types. A descriptor no name was entered into is null.
    if (v)
        mdsc_free_values(v);
    if (w)
        mdsc_free_values(w);
    *variables = v;
    *work = w;
    return 1;
}
