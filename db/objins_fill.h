// db/objins_fill.h - the record an insert stores, made from the class's
// metadata and filled from the caller's object, system values and defaults.
#pragma once

#include <memory>
#include <vector>

#include "core/mdsc_owner.h"
#include "core/result.h"
#include "db/element_names.h"

// The names of a class's first identifier (no values; empty when the class
// has none), kept while no metadata entry was discarded and shared with the
// inserts that read them.
using InsertKeyNames = std::shared_ptr<const MDscOwner>;

// What an insert looks up in its record by name, found once for each
// record of a shape (store::find_el: the element's index, -1 when absent),
// and for a shape with a kept template the record an insert gave back,
// which the next record of the shape is made in.
struct InsertLayout {
    InsertKeyNames key0;     // the first identifier's names
    short zz_id = -1;        // ZZ_ID
    short db_zz_id = -1;     // DB_ZZ_ID
    std::vector<short> keys; // the element of each of key0's names, in its order
    bool takes_back = false; // the shape's template is kept
    ElementNames names;      // with takes_back: the template's, and so each copy's
    mutable MDscEl *spare = nullptr; // owned
    // The record handed out last as a copy of the template, with its
    // elements (terminator included) as they were then: given back with
    // them unchanged, it takes the template's values without its elements
    // being checked and set one by one.
    mutable const MDscEl *handed = nullptr;
    mutable std::vector<MDscEl> handed_elements;

    InsertLayout() = default;
    InsertLayout(const InsertLayout &) = delete;
    InsertLayout &operator=(const InsertLayout &) = delete;
    ~InsertLayout();
};
using InsertPlaces = std::shared_ptr<const InsertLayout>;

// Makes *record, the class's whole record with its identity elements, and
// fills it: each element the object holds a value for takes that value;
// ZZ_ID and DB_ZZ_ID stay empty (the identity is drawn later), ZZ_COUNTER is
// 0, ZZ_SYSTIME "V-" or (STATUS 7 or 8) "0-" and the object's REVISION; every
// other element takes the class's default, which is written into the
// object's own empty element too. A mandatory attribute left empty is refused
// (E-0013 with the object's designation, else E-0012), and so is a key text
// of the first identifier with a special character the class does not allow
// (E-0018). *layout gets the first identifier's names and the places of
// the record's elements (when the result is 1). *record is the caller's to
// free, also after a failure.
//
// What the fill takes from the metadata depends only on the class and on
// which of the object's elements hold values; it is worked out for the first
// object of each such shape and kept while no metadata entry was discarded.
[[nodiscard]] Rc insert_fill_record(const char *cls, MDscEl **record, MDscEl *object, InsertPlaces *layout);
// Ends an insert's use of its record (null: none), which insert_fill_record
// made with layout (null when it gave none): kept for the next record of
// the shape, else freed.
void insert_record_done(const InsertPlaces &layout, MDscEl *record);
