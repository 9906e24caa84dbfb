// meth_options.cpp - option text parsing and the option reader.
#include "meta/methods/meth_options.h"

#include "core/convert.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/types.h"

#include <cstring>
#include <memory>

namespace {

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Reads a quoted value starting at the quote; pos ends after the closing one.
bool read_quoted(const std::string &text, std::size_t &pos, std::string &value)
{
    // The opening quote is stepped over. From here a quote is either the first of a doubled pair
    // or the end of the value.
    ++pos;
    for (; pos < text.size(); ++pos) {
        if (text[pos] != '\'') {
            value += text[pos];
            continue;
        }
        // A doubled quote stands for one quote and does not end the value: 'it''s' is read as
        // it's.
        if (pos + 1 < text.size() && text[pos + 1] == '\'') {
            value += '\'';
            ++pos;
            continue;
        }
        ++pos;
        return true;
    }
    // The text ended before a closing quote was found. The part read so far is still in value, so
    // callers must go by the return value.
    return false;
}

// After a closing quote or parenthesis only blanks may come before the comma.
bool only_blanks_to_comma(const std::string &text, std::size_t &pos)
{
    while (pos < text.size() && is_space(text[pos]))
        ++pos;
    return pos >= text.size() || text[pos] == ',';
}

} // namespace

// A run of blanks is only remembered and is written, as one blank, when the next character
// arrives. Blanks at the end therefore vanish, and so do those before the listed marks. "a  b , c"
// becomes "a b, c": the blank after the comma stays.
std::string meth_squeeze(const std::string &text)
{
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (is_space(c)) {
            blank = true;
            continue;
        }
        if (blank && !out.empty() && !std::strchr(",./:;", c))
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// Fields are appended as they are read, so after a syntax error the vector still holds those
// before the faulty one. Duplicates are kept as well; which one counts is up to the reader.
Rc meth_opt_parse(const char *source, std::vector<MethOptField> &fields)
{
    fields.clear();
    const std::string text = source ? source : "";
    std::size_t pos = 0;
    // Stepping over the comma after the last field can leave pos one past the size. The loop
    // condition and the break below both end the parse before the text is read there.
    while (pos <= text.size()) {
        while (pos < text.size() && is_space(text[pos]))
            ++pos;
        if (pos >= text.size())
            break;
        if (text[pos] == ',') {
            ++pos;
            continue;
        }
        MethOptField field{};
        const std::size_t name_start = pos;
        // The name ends at the first of the three marks. "MODE=A, LIST(X), FAST" gives MODE with
        // '=', LIST with '(' and FAST with separator 0 and an empty value.
        while (pos < text.size() && text[pos] != '=' && text[pos] != '(' && text[pos] != ',')
            ++pos;
        field.name = meth_squeeze(text.substr(name_start, pos - name_start));
        field.separator = pos < text.size() && text[pos] != ',' ? text[pos] : 0;
        if (field.separator)
            ++pos;
        if (field.separator == '=') {
            while (pos < text.size() && is_space(text[pos]))
                ++pos;
            if (pos < text.size() && text[pos] == '\'') {
                if (!read_quoted(text, pos, field.value) || !only_blanks_to_comma(text, pos))
                    return RC_FAILED;
            } else {
                const std::size_t start = pos;
                // Only a comma ends an unquoted value here, so parentheses and further equal signs
                // belong to it: "W=A=B(1)" gives the value "A=B(1)".
                while (pos < text.size() && text[pos] != ',')
                    ++pos;
                field.value = meth_squeeze(text.substr(start, pos - start));
            }
        } else if (field.separator == '(') {
            while (pos < text.size() && is_space(text[pos]))
                ++pos;
            if (pos < text.size() && text[pos] == '\'') {
                if (!read_quoted(text, pos, field.value))
                    return RC_FAILED;
                while (pos < text.size() && is_space(text[pos]))
                    ++pos;
                if (pos >= text.size() || text[pos] != ')')
                    return RC_FAILED;
            } else {
                const std::size_t start = pos;
                // The scan stops at a comma as well, so that "LIST(A,B)" is refused below. Written
                // as "LIST('A,B')" it is accepted, with the comma inside the value.
                while (pos < text.size() && text[pos] != ')' && text[pos] != ',')
                    ++pos;
                if (pos >= text.size() || text[pos] != ')')
                    return RC_FAILED;
                field.value = meth_squeeze(text.substr(start, pos - start));
            }
            ++pos;
            if (!only_blanks_to_comma(text, pos))
                return RC_FAILED;
        }
        // A value without a name, such as "=X", is an error and not an empty field.
        if (field.name.empty())
            return RC_FAILED;
        fields.push_back(std::move(field));
        ++pos; // the comma
    }
    return RC_OK;
}

Rc DCOM_Gen_GetParameter(const char *name, const char *text, Set *cld, short mode, MethOptHandle *handle, MDscEl *out)
{
    std::memset(out, 0, sizeof *out);
    std::string wanted = name ? name : "";
    str_rtrim(wanted);
    if (mode != 1) {
        // The text is parsed only while the handle is null; later calls search the stored fields
        // and do not look at text again. One handle must therefore serve one option text only.
        if (!*handle) {
            const std::string source = text ? text : "";
            if (source.find_first_not_of(" \t\r\n") == std::string::npos) {
                *handle = METH_OPT_NONE;
            } else {
                auto record = std::make_unique<MethOptRecord>();
                // A text with nothing but commas parses without error yet yields no field, and is
                // reported as a syntax error too. The unique_ptr frees the record on this path, so
                // the handle stays null.
                if (meth_opt_parse(text, record->fields) != RC_OK || record->fields.empty())
                    return mess_report("S-0201-COMM-SYNTAX_ERROR", "Methods", 1, text);
                *handle = record.release();
            }
        }
        if (*handle != METH_OPT_NONE) {
            for (MethOptField &field : (*handle)->fields) {
                if (field.name != wanted)
                    continue;
                // Name and value point into the stored field and are not copied. A bare name is
                // found as well, with length 0.
                out->name = field.name.data();
                out->type = KDT_STR_TYPE;
                out->length = static_cast<int16_t>(field.value.size());
                out->value = field.value.data();
                return RC_OK;
            }
        }
        // Mode 0 ends with the text; mode 2 goes on to the PARAM entity.
        if (mode == 0)
            return RC_NOT_FOUND;
    }
    DataObj *param = cld ? SetGetAddressByName(cld, "PARAM") : nullptr;
    if (!param || param->kind != OBJ_ENTITY)
        return RC_NOT_FOUND;
    MDscEl *descr = static_cast<Entity *>(param)->descr;
    short index = -1;
    MDscFindValue(descr, wanted.c_str(), &index);
    if (index < 0)
        return RC_NOT_FOUND;
    *out = descr[index];
    // out now shares its pointers with the PARAM entity. Without the ownership flags, releasing
    // out cannot free memory that the entity still holds.
    out->flags &= ~(MDSC_NAME_OWNED | MDSC_NAMES_BLOCK | MDSC_VALUE_OWNED | MDSC_VALUES_BLOCK);
    return RC_OK;
}

void DCOM_Gen_ParamHandlFree(MethOptHandle *handle)
{
    // METH_OPT_NONE is a marker value and not an allocated record, so it must never reach delete.
    // Setting the handle to null afterwards lets it be used for another text.
    if (*handle && *handle != METH_OPT_NONE)
        delete *handle;
    *handle = nullptr;
}

Rc METH_GetOption(const MethCtx *ctx, const char *name, std::string &value)
{
    MethOptHandle handle = nullptr;
    MDscEl el{};
    const Rc rc = DCOM_Gen_GetParameter(name, ctx ? ctx->options : nullptr, nullptr, 0, &handle, &el);
    // The value must be copied before the handle is freed, because el points into its record. When
    // the option is absent, value keeps what the caller had in it.
    if (rc == RC_OK)
        value.assign(static_cast<const char *>(el.value), static_cast<std::size_t>(el.length));
    DCOM_Gen_ParamHandlFree(&handle);
    return rc;
}

std::string meth_element_text(const MDscEl &el)
{
    if (el.value == nullptr)
        return "";
    // The stored length bounds the search for the terminator, since a text may fill its element
    // completely. KDT_VARCHAR_TYPE is left to the conversion below.
    if (type_is_text(el.type) && el.type != KDT_VARCHAR_TYPE)
        return std::string(static_cast<const char *>(el.value),
                           strnlen(static_cast<const char *>(el.value), static_cast<std::size_t>(el.length)));
    char buf[128] = "";
    short status = 0;
    if (FBAS_Conv_Value(el.value, el.type, el.length, static_cast<short>(mdsc_precision(el)), buf, KDT_STR_TYPE,
                        sizeof buf - 1, &status) != RC_OK ||
        status == -1)
        return "";
    return buf;
}

namespace gen {

Rc option(const MethCtx *ctx, const char *name, short mode, std::string &value)
{
    value.clear();
    if (ctx == nullptr)
        return RC_NOT_FOUND;
    MethOptHandle handle = nullptr;
    MDscEl el{};
    const Rc rc = DCOM_Gen_GetParameter(name, ctx->options, ctx->cld, mode, &handle, &el);
    if (rc == RC_OK)
        value = meth_element_text(el);
    DCOM_Gen_ParamHandlFree(&handle);
    return rc;
}

std::string option_or(const MethCtx *ctx, const char *name, const char *fallback, short mode)
{
    std::string v;
    // A syntax error also ends in the fallback; the lookup has already reported it.
    if (option(ctx, name, mode, v) != RC_OK)
        return fallback;
    str_rtrim(v);
    return v.empty() ? std::string(fallback) : v;
}

} // namespace gen

Rc DCOM_CheckGroupSign(const MethCtx *ctx, uint16_t call_flag, uint16_t expected_flag)
{
    // Only zero or non-zero matters, so the flags 2 and 7 agree.
    if ((call_flag == 0) == (expected_flag == 0))
        return RC_OK;
    const char *id = ctx ? ctx->method_id : "";
    return mess_report(call_flag ? "E-0231-COMM-SHOULD_BE_GROUP" : "E-0232-COMM-SHOULD_BE_NO_GROUP", id, 1, id);
}
