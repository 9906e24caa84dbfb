// core/mdsc_builder.h — DescrBuilder: a run of changes to one descriptor that
// keeps its first failure.
//
// Filling a record usually takes a row of value settings, element additions,
// copies and deletions, each of which can fail (reported by the descriptor
// functions themselves). The builder runs every step, as the row of calls it
// stands for would, and keeps the first result that is not 1; the caller
// asks for it once at the end:
//
//     DescrBuilder b(row.d);
//     b.set("ITEM_KEY", 0, key).set_type("STATUS", KDT_SHORT_TYPE, 0, &status);
//     if (b.result() != RC_OK) ...
//
// A caller with no result to give (the steps fill a display, or the function
// has always gone on regardless) uses the steps and leaves the result unread.
//
// Built from an MDscEl** the builder also adds elements (MDscAddEl with a new
// element array), and the caller's pointer follows the grown descriptor; built
// from an MDscEl* it changes values and removes elements only. It does not own
// the descriptor.
#pragma once

#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/result.h"
#include "core/types.h"

#include <cstdint>
#include <string>

class DescrBuilder {
public:
    explicit DescrBuilder(MDscEl *dsc) : value_(dsc), at_(&value_) {}
    explicit DescrBuilder(MDscEl **dsc) : at_(dsc) {}
    DescrBuilder(const DescrBuilder &) = delete;
    DescrBuilder &operator=(const DescrBuilder &) = delete;

    // MDscAddEl with grow = 1 (a new element array; *dsc follows it).
    DescrBuilder &add(const char *name, short type, short length, short borrow, const void *value)
    {
        return keep(MDscAddEl(at_, 1, name, type, length, borrow, value));
    }
    DescrBuilder &set(const char *name, short borrow, const void *value)
    {
        return keep(MDscSetValue(*at_, name, borrow, value));
    }
    DescrBuilder &set_n(short n, short borrow, const void *value)
    {
        return keep(MDscSetValueN(*at_, n, borrow, value));
    }
    DescrBuilder &set_type(const char *name, short source_type, short borrow, const void *value)
    {
        return keep(MDscSetValueType(*at_, name, source_type, borrow, value));
    }
    DescrBuilder &set_type_n(short n, short source_type, short borrow, const void *value)
    {
        return keep(MDscSetValueTypeN(*at_, n, source_type, borrow, value));
    }
    // A text, or a long number, converted to the element's type.
    DescrBuilder &set_text(const char *name, const std::string &value)
    {
        return set_type(name, KDT_STR_TYPE, 0, value.c_str());
    }
    DescrBuilder &set_long(const char *name, int32_t value) { return set_type(name, KDT_LONG_TYPE, 0, &value); }
    // MDscCopyValues: the values of the source's elements of the same names.
    DescrBuilder &copy(const MDscEl *source, short borrow) { return keep(MDscCopyValues(*at_, source, borrow)); }
    DescrBuilder &remove(const char *const *names, short count) { return keep(MDscDeleteEl(*at_, names, count)); }
    DescrBuilder &free_value_n(short n) { return keep(MDscFreeValueN(*at_, n)); }

    // 1 when every step gave 1, else the first step's result that did not.
    [[nodiscard]] Rc result() const { return first_; }
    [[nodiscard]] bool ok() const { return first_ == RC_OK; }
    [[nodiscard]] MDscEl *get() const { return *at_; }

private:
    DescrBuilder &keep(Rc rc)
    {
        if (first_ == RC_OK && rc != RC_OK)
            first_ = rc;
        return *this;
    }

    MDscEl *value_ = nullptr;
    MDscEl **at_;
    Rc first_ = RC_OK;
};
