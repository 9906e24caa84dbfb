// core/mdsc_model.cpp — descriptors copied from a kept model (see mdsc_model.h).
#include "core/mdsc_model.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/mess.h"
#include "core/trace.h"

namespace {

// Makes descriptors by copying a kept one. The constructor takes over a finished descriptor and
// measures its names block and values block once, relying on each being a single run of memory.
// make() then copies the element records and blocks by those sizes and sets each pointer to the
// offset it had in the model. It only reads the model, so one model serves many calls.
void report_no_memory()
{
    mess_report("S-0200-COMM-NOMEMORY", "Objects_Control", 0);
}

} // namespace

MDscModel::MDscModel(MDscEl *model) : model_(model), count_(MDscCount(model))
{
    if (count_ == 0)
        return;
    const MDscEl &last = model_[count_ - 1];
    // Names lie in element order, so the block ends with the last one: "ID" then "NAME", packed,
    // gives offset 3 + length 4 + terminator 1 = 8 bytes.
    names_bytes_ = static_cast<std::size_t>(last.name - model_[0].name) + std::strlen(last.name) + 1;
    const int32_t bytes = MDscValuesLayout(model_, nullptr, nullptr);
    // Kept at 1 or more because malloc(0) may return null, which make() would report as a failure.
    values_bytes_ = bytes > 0 ? static_cast<std::size_t>(bytes) : 1;
}

MDscModel::~MDscModel()
{
    MDscFree(model_, 1);
}

MDscModel::MDscModel(MDscModel &&other) noexcept
    : model_(std::exchange(other.model_, nullptr)), count_(std::exchange(other.count_, 0)),
      names_bytes_(other.names_bytes_), values_bytes_(other.values_bytes_)
{
}

MDscModel &MDscModel::operator=(MDscModel &&other) noexcept
{
    // Without this test a self-move would free the model and then keep it.
    if (this != &other) {
        MDscFree(model_, 1);
        model_ = std::exchange(other.model_, nullptr);
        count_ = std::exchange(other.count_, 0);
        names_bytes_ = other.names_bytes_;
        values_bytes_ = other.values_bytes_;
    }
    return *this;
}

Rc MDscModel::make(MDscEl **dsc, short name_mode, short value_mode, void **block) const
{
    TraceScope trace("MDscCreate", 99);
    const std::size_t records = sizeof(MDscEl) * (static_cast<std::size_t>(count_) + 1);
    // A descriptor passed in is emptied and its array reused, so that array must hold count_ + 1
    // records, terminator included.
    if (*dsc != nullptr) {
        MDscFree(*dsc, 0);
    } else {
        *dsc = static_cast<MDscEl *>(std::malloc(records));
        if (*dsc == nullptr) {
            report_no_memory();
            return RC_FAILED;
        }
    }
    MDscEl *d = *dsc;
    std::memcpy(d, model_, records);
    // The records just copied still carry the model's block flags and pointers; clearing both
    // before anything is allocated keeps an early failure return from leaving the model's memory
    // in *dsc.
    d[0].flags &= ~(MDSC_NAMES_BLOCK | MDSC_VALUES_BLOCK);
    for (short i = 0; i < count_; ++i) {
        d[i].name = nullptr;
        d[i].value = nullptr;
    }
    // Names: one block copied whole, or (any other mode, as MDscCreate
    // takes it) each its own copy.
    if (name_mode != MDSC_NAMES_IN_BLOCK && name_mode != MDSC_NAMES_BORROWED) {
        for (short i = 0; i < count_; ++i) {
            d[i].name = strdup(model_[i].name);
            if (d[i].name == nullptr) {
                report_no_memory();
                return RC_FAILED;
            }
            d[i].flags |= MDSC_NAME_OWNED;
        }
    } else {
        char *names = static_cast<char *>(std::malloc(names_bytes_));
        if (names == nullptr) {
            report_no_memory();
            return RC_FAILED;
        }
        std::memcpy(names, model_[0].name, names_bytes_);
        for (short i = 0; i < count_; ++i)
            d[i].name = names + (model_[i].name - model_[0].name);
        d[0].flags |= MDSC_NAMES_BLOCK;
    }
    if (value_mode == MDSC_VALUES_NONE)
        return RC_OK;
    // Values: the caller's block laid out, or a copy of the model's empty values.
    char *values = nullptr;
    // The caller's block gets no bytes written and no MDSC_VALUES_BLOCK flag; it must have room
    // for values_bytes_.
    if (block != nullptr && *block != nullptr) {
        values = static_cast<char *>(*block);
    } else {
        values = static_cast<char *>(std::malloc(values_bytes_));
        if (values == nullptr) {
            report_no_memory();
            return RC_FAILED;
        }
        std::memcpy(values, model_[0].value, values_bytes_);
        d[0].flags |= MDSC_VALUES_BLOCK;
        if (block != nullptr)
            *block = values;
    }
    const char *base = static_cast<const char *>(model_[0].value);
    for (short i = 0; i < count_; ++i)
        d[i].value = values + (static_cast<const char *>(model_[i].value) - base);
    return RC_OK;
}
