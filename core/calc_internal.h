// calc_internal.h - the calculator's slots and pass state, shared by the
// parser (calc.cpp) and the built-in functions (calc_builtins.cpp).
//
// The parser works on one process-wide array of 256 operand slots; an
// expression of any nesting uses consecutive slots, one per operand. A slot's
// operand lives in the variables descriptor (source 1), the work descriptor
// (source 2, also for an identifier not resolved yet: element -1 and its
// name kept), or in an own value of the slot (source 3).
#pragma once

#include "core/mdsc.h"
#include "core/result.h"

#include <string>
#include <vector>

constexpr int CALC_SLOTS = 256;
constexpr int CALC_TOKEN_MAX = 255;
constexpr int CALC_ERROR_MAX = 127;

// Token kinds.
enum CalcToken {
    CALC_TOK_VARIABLE = 0,
    CALC_TOK_STRING = 1,
    CALC_TOK_NUMBER = 2,
    CALC_TOK_ACTION = 3,
    CALC_TOK_FUNCTION = 4,
    CALC_TOK_OPEN = 5,
    CALC_TOK_CLOSE = 6,
    CALC_TOK_COMMA = 7,
    CALC_TOK_SEMICOLON = 8,
    CALC_TOK_BEGIN = 9,
    CALC_TOK_END = 10,
    CALC_TOK_ERROR = 11,
};

// Operator codes (index of the precedence table).
enum CalcOp {
    CALC_OP_NEGATE = 0,
    CALC_OP_ADD = 1,
    CALC_OP_SUB = 2,
    CALC_OP_MUL = 3,
    CALC_OP_DIV = 4,
    CALC_OP_AND = 5,
    CALC_OP_OR = 6,
    CALC_OP_NOT = 7,
    CALC_OP_BITAND = 8,
    CALC_OP_BITOR = 9,
    CALC_OP_BITXOR = 10,
    CALC_OP_NONE = 11,
    CALC_OP_ASSIGN = 12,
    CALC_OP_POWER = 13,
    CALC_OP_EQ = 14,
    CALC_OP_NE = 15,
    CALC_OP_GT = 16,
    CALC_OP_LE = 17,
    CALC_OP_LT = 18,
    CALC_OP_GE = 19,
    CALC_OP_BEGIN = 20,
    CALC_OP_END = 21,
};

enum CalcSource { CALC_SRC_NONE = 0, CALC_SRC_VARIABLES = 1, CALC_SRC_WORK = 2, CALC_SRC_OWN = 3 };

// An own value: type, length (natural length, or characters for text) and
// the value bytes (text followed by a NUL).
struct CalcValue {
    short type = 0;
    short length = 0;
    std::vector<unsigned char> bytes;
    void *data() { return bytes.data(); }
};

struct CalcSlot {
    int op = 0;
    short source = CALC_SRC_NONE;
    short element = -1;
    CalcValue *value = nullptr;
    char *name = nullptr;
};

struct CalcState {
    CalcSlot slots[CALC_SLOTS];
    const char *text = "";
    short offset = 0;
    bool begin_pending = true;
    char token[CALC_TOKEN_MAX + 1] = {};
    int opcode = 0;
    char error[CALC_ERROR_MAX + 1] = {};
    short error_position = 0;
    short evaluating = 0;
    MDscEl *variables = nullptr;
    MDscEl *work = nullptr;
    bool error_recorded = false;
};

CalcState &calc_state();

// Stores an own value into the slot (text codes: value is the text). 1 or 3.
[[nodiscard]] Rc CALC_set_value(short slot, const void *value, short type);
// Releases the slot's name (and its own value when asked) and clears it.
void CALC_FreeStack(short slot, short release_value);
// Resolves an identifier for a slot; 1 when found.
[[nodiscard]] short CALC_CheckVariable(const char *name, short slot);
// Type, value and length of the slot's operand; false without operand.
bool calc_operand(short slot, short *type, void **value, short *length);
// The display name of the slot's variable ("" for an own value).
const char *calc_operand_name(short slot);

// Built-in call: the function's name stands in the slot as an own String and
// its evaluated arguments in the slots after it. CALC_TOK_CLOSE or CALC_TOK_ERROR.
int CALC_Function(short slot);
[[nodiscard]] short CALC_ArgCount(short slot);
// The built-ins over the calculator's Set (calc_arrays.cpp). 1 or 3.
[[nodiscard]] Rc CALC_Exist(short slot);
[[nodiscard]] Rc CALC_All(short slot);
[[nodiscard]] Rc CALC_Empty(short slot);
[[nodiscard]] Rc CALC_Count(short slot);
// The display switch of ERR and QUESTION, and its reset to 1.
[[nodiscard]] short calc_display_switch();
void calc_reset_display_switch();
// Type and value address of argument k (from 0); the value may be null for a
// referenced element without value. 1, or 3 ("Invalid parameter number").
[[nodiscard]] Rc CALC_GetArg(short slot, short k, short *type, void **value);
