// adm_frames.h - the frames fixture with frame objects of free fields (not
// attributes of a class), as the administration frames hold them, and the
// codes of the messages reported while a test runs.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "core/result.h"
#include "methods/tests/frames_db.h"
#include "testsupport/frame_objects.h"

namespace admtest {

using FreeField = testframe::Field;

class AdmFrames : public gentest::FramesDb {
protected:
    // A panel (kind 0) or list (kind 1) of the given fields.
    FrmObject *free_object(FrmFrame *f, const char *id, int32_t kind, std::initializer_list<FreeField> fields)
    {
        FrmObject &o = testframe::fill_object(f, id, fields, {.kind = frm_obj_kind(kind), .max_rows = 50, .access = 1});
        EXPECT_EQ(FRM_CreateInternObject(f, &o), RC_OK);
        return &o;
    }
};

} // namespace admtest
