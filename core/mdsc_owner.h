// core/mdsc_owner.h — MDscOwner: a descriptor freed (MDscFree, array too) at scope end.
//
// The holder owns the descriptor in `d` unless it is released. Creators that
// return the descriptor through an MDscEl** write into `&owner.d` (or
// `owner.out()`); a null `d` is fine (MDscFree ignores it). Not copyable;
// moving hands the descriptor on.
// Holders that must free in another way (values only, a borrowed array, a
// replacement restored) keep their own type.
#pragma once

#include "core/mdsc.h"

struct MDscOwner {
    MDscEl *d = nullptr;

    MDscOwner() = default;
    explicit MDscOwner(MDscEl *owned) : d(owned) {}
    ~MDscOwner() { MDscFree(d, 1); }
    MDscOwner(const MDscOwner &) = delete;
    MDscOwner &operator=(const MDscOwner &) = delete;
    MDscOwner(MDscOwner &&other) noexcept : d(other.release()) {}
    MDscOwner &operator=(MDscOwner &&other) noexcept
    {
        reset(other.release());
        return *this;
    }

    MDscEl **out() { return &d; }
    MDscEl *get() const { return d; }
    // Hands the descriptor on; the holder then frees nothing.
    MDscEl *release()
    {
        MDscEl *out = d;
        d = nullptr;
        return out;
    }
    // Frees what is held and takes `owned` instead.
    void reset(MDscEl *owned = nullptr)
    {
        if (owned != d)
            MDscFree(d, 1);
        d = owned;
    }
};
