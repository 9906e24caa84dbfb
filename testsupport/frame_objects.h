// frame_objects.h - frame objects built in memory on a frame without windows,
// for the tests of the methods that run on frames.
//
// fill_object() takes the next free slot of the frame's object array (the
// test allocated room for it) and gives it its fields: one visible field for
// each entry, named after its id unless the entry names a class attribute. The
// object is not yet created: the test calls FRM_CreateInternObject and
// checks the result as it needs. The fields are calloc'ed; FRM_Free frees
// them with the frame. new_frame() and Frames make the frames themselves.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "core/types.h"
#include "gui/frm_load.h"
#include "meta/frmrec.h"

namespace testframe {

// A field not bound to a class attribute.
struct Field {
    const char *id;
    short type = KDT_STR_TYPE;
    short length = 60;
};

// A field bound to an attribute of a class.
struct Column {
    const char *id;
    short length = 40;
    const char *attr = "";
    const char *cls = "";
    short type = KDT_STR_TYPE;
};

// What sets one object apart from another; zero / empty unless given.
struct Shape {
    FrmObjKind kind = FRM_KIND_PANEL; // a panel or a list table
    int32_t max_rows = 0;
    short access = 0; // of every field
    const char *base_class = "";
};

// Fills the next object of f. Entry has an id and a length, and may have a
// type (else a String), an attr (the field's name) and a cls.
template <class Entry>
FrmObject &fill_object(FrmFrame *f, const char *id, std::initializer_list<Entry> fields, const Shape &shape = {})
{
    FrmObject &o = f->objects[f->object_count++];
    std::snprintf(o.id, sizeof o.id, "%s", id);
    std::snprintf(o.base_class, sizeof o.base_class, "%s", shape.base_class);
    o.kind = shape.kind;
    o.max_rows = shape.max_rows;
    o.frame = f;
    o.fields = static_cast<FrmField *>(std::calloc(fields.size(), sizeof(FrmField)));
    for (const Entry &s : fields) {
        FrmField &fl = o.fields[o.field_count++];
        std::snprintf(fl.id, sizeof fl.id, "%s", s.id);
        if constexpr (requires { s.attr; })
            std::snprintf(fl.name, sizeof fl.name, "%s", s.attr);
        else
            std::snprintf(fl.name, sizeof fl.name, "%s", s.id);
        if constexpr (requires { s.cls; })
            std::snprintf(fl.cls, sizeof fl.cls, "%s", s.cls);
        if constexpr (requires { s.type; })
            fl.data_type = data_type_of(s.type);
        else
            fl.data_type = DataType::Str;
        fl.data_length = s.length;
        fl.visibility = 2;
        fl.access = shape.access;
        fl.owner = &o;
    }
    return o;
}

// A frame without windows with room for the given number of objects; the
// test frees it with FRM_Free.
inline FrmFrame *new_frame(const char *id, int objects = 1)
{
    auto *f = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
    std::snprintf(f->FRM_ID, sizeof f->FRM_ID, "%s", id);
    f->objects = static_cast<FrmObject *>(std::calloc(static_cast<std::size_t>(objects), sizeof(FrmObject)));
    return f;
}

// The frames a test made, freed by free_all() (or at the latest when the
// holder goes). A frame the code under test freed itself is set to null.
class Frames {
public:
    FrmFrame *add(const char *id, int objects = 1) { return all_.emplace_back(new_frame(id, objects)); }
    FrmFrame *&operator[](std::size_t i) { return all_[i]; }
    void free_all()
    {
        for (FrmFrame *f : all_)
            if (f)
                frm_free_frame(0, f, 1);
        all_.clear();
    }
    Frames() = default;
    Frames(const Frames &) = delete;
    Frames &operator=(const Frames &) = delete;
    ~Frames() { free_all(); }

private:
    std::vector<FrmFrame *> all_;
};

} // namespace testframe
