// db/objins_class.h - what an insert asks the class catalogue for, kept per
// class.
//
// The answers are kept by the class key and hold while no metadata entry was
// discarded (RsrcDiscardCount; the catalogue's own buffers go only with a
// discard of all). Only answers that found what was asked for are kept; an
// insert asks the catalogue itself for the rest. An entry is looked up again
// wherever it is used: a discard in between forgets it.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct ClassCtlgRec;
struct IdentRec;

struct InsertClass {
    ClassCtlgRec *row = nullptr;    // get_class's row; null until it was found
    std::string ident_cls;          // the class key of row->CLASS_ID
    IdentRec *main = nullptr;       // get_main_ident's answer; null until it was found
    std::vector<IdentRec *> idents; // the class's identifiers that get_ident found
    bool idents_known = false;
    int referenced = -1; // is_referenced_class's answer; -1 until it was asked
};

// The class's entry (class key) when one is kept, else null. The entry
// stays valid while held, also when it is forgotten meanwhile.
std::shared_ptr<InsertClass> insert_class_kept(const std::string &cls);
// The class's entry, made empty when none is kept.
std::shared_ptr<InsertClass> insert_class_entry(const std::string &cls);
