// adm_frames.h - the frames fixture with frame objects of free fields (not
// attributes of a class), as the administration frames hold them, and the
// codes of the messages reported while a test runs.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "methods/tests/frames_db.h"

namespace admtest {

struct FreeField {
    const char *name;
    short type = KDT_STR_TYPE;
    short length = 60;
};

class AdmFrames : public gentest::FramesDb {
protected:
    // A panel (kind 0) or list (kind 1) of the given fields.
    FrmObject *free_object(FrmFrame *f, const char *id, int32_t kind, std::initializer_list<FreeField> fields)
    {
        FrmObject &o = f->objects[f->object_count++];
        std::snprintf(o.id, sizeof o.id, "%s", id);
        o.kind = kind;
        o.max_rows = 50;
        o.frame = f;
        o.fields = static_cast<FrmField *>(std::calloc(fields.size(), sizeof(FrmField)));
        for (const FreeField &n : fields) {
            FrmField &fl = o.fields[o.field_count++];
            std::snprintf(fl.id, sizeof fl.id, "%s", n.name);
            std::snprintf(fl.name, sizeof fl.name, "%s", n.name);
            fl.data_type = n.type;
            fl.data_length = n.length;
            fl.visibility = 2;
            fl.access = 1;
            fl.owner = &o;
        }
        EXPECT_EQ(FRM_CreateInternObject(f, &o), 1);
        return &o;
    }
};

} // namespace admtest
