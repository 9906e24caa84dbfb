// api/modify/api_keptdescr.h - descriptors an insert lends for one call and keeps
// for the next insert whose descriptor has the same shape, in place of
// making and freeing one each time.
//
// The shape is the elements' names, types and lengths, in order, and which
// of them get a value. A descriptor is made the first time as
// MDscCreate(.., MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, ..) makes it; when a
// later call of the same shape borrows it, every value buffer it still has
// is zeroed (an element that gets no value loses its buffer), which is what
// a new descriptor gives the setters: they write the same bytes into it.
// What the object store wrote into it (defaults, generated values) goes
// with that zeroing. A descriptor whose layout was changed while it was
// lent (an element freed, renamed, retyped, borrowed or given a values
// block) is freed when it comes back, not kept. A lent descriptor is never
// lent again before it comes back, so a nested insert makes its own. The
// kept descriptors are dropped when the metadata cache discards an entry.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "core/mdsc.h"
#include "core/result.h"

namespace api {

// One element of a descriptor's shape; name as MDscCreate is given it.
// (No initialisers: a shape's room is set element by element.)
struct DescrShapeEl {
    const char *name;
    short type;
    short length;
    bool has_value;
};

// Room for the shape of n elements: on the stack for the usual few.
class DescrShape {
public:
    explicit DescrShape(std::size_t n) : heap_(n > kLocal ? n : 0), size_(n) {}
    DescrShapeEl &operator[](std::size_t i) { return data()[i]; }
    const DescrShapeEl *data() const { return heap_.empty() ? local_ : heap_.data(); }
    DescrShapeEl *data() { return heap_.empty() ? local_ : heap_.data(); }
    std::size_t size() const { return size_; }

private:
    static constexpr std::size_t kLocal = 32;
    DescrShapeEl local_[kLocal];
    std::vector<DescrShapeEl> heap_;
    std::size_t size_;
};

struct KeptDescrEntry;

// A descriptor lent for one call; given back when this goes.
class KeptDescr {
public:
    KeptDescr() = default;
    KeptDescr(const KeptDescr &) = delete;
    KeptDescr &operator=(const KeptDescr &) = delete;
    ~KeptDescr();

    // A descriptor of the shape with no values: a kept one, else a new one
    // (1, or MDscCreate's failure, reported, and no descriptor). Gives back
    // one borrowed before.
    Rc borrow(const DescrShape &shape);
    // Takes over a descriptor made elsewhere (freed when given back).
    void adopt(MDscEl *d);
    // The descriptor borrowed, null when none.
    MDscEl *get() const;
    // The descriptor is not kept after this call (its values are not
    // what the shape's next use may start from).
    void discard();

private:
    void give_back();
    std::shared_ptr<KeptDescrEntry> entry_;
};

// Sets element i of d to a text as MDscSetValueN(d, i, 0, text) sets it: a
// String with a buffer of its own takes the text straight (cut to its
// length without cutting a UTF-8 character, then ended), any other element
// goes through MDscSetValueN.
[[nodiscard]] Rc set_text_value(MDscEl *d, short i, const char *text);

} // namespace api
