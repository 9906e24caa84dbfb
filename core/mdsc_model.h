// core/mdsc_model.h — MDscModel: a finished descriptor kept to make others of
// its layout by copying.
//
// A builder that makes the same layout many times (the record of a class)
// keeps one model and copies it: the copy is what MDscCreate makes from the
// model's names, types and lengths (names as they are, precision bits kept,
// a values block of empty values or the caller's block laid out), without
// the names measured, the lengths checked and the values laid out and
// emptied again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/mdsc.h"
#include "core/result.h"

class MDscModel {
public:
    // Takes model, made with one names block and one values block of empty
    // values (name mode 1, value mode 1, no caller's block), at least one
    // element.
    explicit MDscModel(MDscEl *model);
    ~MDscModel();
    MDscModel(const MDscModel &) = delete;
    MDscModel &operator=(const MDscModel &) = delete;
    MDscModel(MDscModel &&other) noexcept;
    MDscModel &operator=(MDscModel &&other) noexcept;

    // The first four arguments of MDscCreate (name mode 2 is served with one
    // names block, as the descriptor builders do). Results as MDscCreate's.
    [[nodiscard]] Rc make(MDscEl **dsc, short name_mode, short value_mode, void **block) const;

private:
    MDscEl *model_ = nullptr;
    short count_ = 0;
    std::size_t names_bytes_ = 0;
    std::size_t values_bytes_ = 0;
};
