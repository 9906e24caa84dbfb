// core/mdsc_mold.h — MDscMold: a descriptor made once and handed out again,
// before each use, as a new one would be.
//
// Callers that make the same descriptor (same names, types and lengths, its
// values empty) for every row of a run keep one mold. The first use makes
// it; each later use gets the same descriptor back with its element records
// and the bytes of its values block as they were when made, so whatever the
// previous user wrote into it is gone. The mold makes it again when the last
// user left it in a shape that giving the records back would not undo: an
// element renamed, a value or name of its own allocation, a value moved
// outside the block, an element added or dropped, the block given up.
//
// A use holds the mold (MDscMold::Use) until it ends; a use that starts
// while another holds it gets a descriptor made for it alone, freed at its
// end. The descriptor is handed out by pointer: a user must not free it or
// grow it. A mold is not moved while a use holds it.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/result.h"

class MDscMold {
public:
    // One use of a mold: the descriptor as new, until the use ends.
    class Use {
    public:
        Use() = default;
        ~Use()
        {
            if (mold_)
                mold_->busy_ = false;
        }
        Use(const Use &) = delete;
        Use &operator=(const Use &) = delete;

        MDscEl *get() const { return d_; }
        // Whether the descriptor is the mold's (false: made for this use).
        bool kept() const { return mold_ != nullptr; }

    private:
        friend class MDscMold;
        MDscMold *mold_ = nullptr;
        MDscOwner own_;
        MDscEl *d_ = nullptr;
    };

    MDscMold() = default;
    MDscMold(MDscMold &&) noexcept = default;
    MDscMold &operator=(MDscMold &&) noexcept = default;
    MDscMold(const MDscMold &) = delete;
    MDscMold &operator=(const MDscMold &) = delete;

    // The descriptor as new into `use`. `make(MDscEl **out)` makes a new one
    // (and returns its result); it is called the first time, when the kept
    // one cannot be given back, and for a use that starts while another
    // holds the mold. On failure `use` holds nothing.
    template <class Make>
    [[nodiscard]] Rc take(Use &use, Make &&make)
    {
        use.d_ = nullptr;
        use.own_.reset();
        if (busy_ || use.mold_) {
            const Rc rc = std::forward<Make>(make)(use.own_.out());
            if (rc != RC_OK) {
                use.own_.reset();
                return rc;
            }
            use.d_ = use.own_.d;
            return RC_OK;
        }
        if (intact()) {
            restore();
        } else {
            forget();
            const Rc rc = std::forward<Make>(make)(d_.out());
            if (rc != RC_OK) {
                d_.reset();
                return rc;
            }
            record();
        }
        busy_ = true;
        use.mold_ = this;
        use.d_ = d_.d;
        return RC_OK;
    }

    // Frees the kept descriptor; the next use makes a new one.
    void forget()
    {
        d_.reset();
        records_.clear();
        names_.clear();
        block_.clear();
    }

private:
    // The descriptor as made: its records (with the terminator), its names
    // and the bytes of its values block.
    void record()
    {
        const MDscEl *d = d_.d;
        size_t n = 0;
        while (d && d[n].name)
            ++n;
        if (d)
            records_.assign(d, d + n + 1);
        names_.clear();
        names_.reserve(n);
        for (size_t i = 0; i < n; ++i)
            names_.emplace_back(d[i].name);
        block_.clear();
        if (n > 0 && (d[0].flags & MDSC_VALUES_BLOCK) && d[0].value) {
            const int32_t bytes = MDscValuesLayout(d_.d, nullptr, nullptr);
            if (bytes > 0) {
                const char *at = static_cast<const char *>(d[0].value);
                block_.assign(at, at + bytes);
            }
        }
    }

    // Whether giving back the records and block makes the descriptor as made:
    // every element where it was, under its name, owning nothing of its own,
    // its value none or inside the block, and the block still the
    // descriptor's.
    bool intact() const
    {
        const MDscEl *d = d_.d;
        if (!d || records_.empty())
            return false;
        const size_t n = records_.size() - 1;
        if (n == 0)
            return d[0].name == nullptr;
        if (block_.empty())
            return false; // no values block to give back
        const char *first = static_cast<const char *>(records_[0].value);
        if (d[0].value != records_[0].value ||
            (d[0].flags & (MDSC_VALUES_BLOCK | MDSC_NAMES_BLOCK)) !=
                (records_[0].flags & (MDSC_VALUES_BLOCK | MDSC_NAMES_BLOCK)))
            return false;
        for (size_t i = 0; i < n; ++i) {
            const MDscEl &el = d[i];
            if (el.name != records_[i].name || (el.flags & (MDSC_VALUE_OWNED | MDSC_NAME_OWNED)) ||
                names_[i] != el.name)
                return false;
            const char *v = static_cast<const char *>(el.value);
            if (v && (v < first || v + mdsc_value_capacity(el) > first + block_.size()))
                return false;
        }
        return d[n].name == nullptr;
    }

    void restore()
    {
        std::memcpy(static_cast<void *>(d_.d), records_.data(), records_.size() * sizeof(MDscEl));
        if (!block_.empty())
            std::memcpy(d_.d[0].value, block_.data(), block_.size());
    }

    MDscOwner d_;
    std::vector<MDscEl> records_; // as made, with the terminator
    std::vector<std::string> names_;
    std::vector<char> block_; // the values block as made
    bool busy_ = false;       // a use holds the kept descriptor
};
