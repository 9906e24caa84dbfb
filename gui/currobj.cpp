// gui/currobj.cpp - current objects of frames and of the process (see
// gui/currobj.h).
//
// The global set is the one process-wide state here: created by the first
// store without frame, freed by FRM_CurrObjFreeAll(nullptr) or
// FRM_CurrObjFreeGlobal. A frame's set hangs on its record (curr_objects).
#include "gui/currobj.h"

#include <string>

#include "core/mess.h"
#include "core/result.h"
#include "core/trace.h"
#include "db/from_gui.h"
#include "meta/from_gui.h"

namespace {

Set *g_global = nullptr;

Set **slot_of(FrmFrame *frame)
{
    return frame != nullptr ? &frame->curr_objects : &g_global;
}

// The name as a current object carries it: 32 characters, blanks squeezed, upper case.
std::string normal_name(const char *name)
{
    DataObj probe{};
    ObjSetName(&probe, name);
    return probe.name;
}

DataObj *find_in(Set *set, const std::string &name)
{
    return set != nullptr ? SetGetAddressByName(set, name.c_str()) : nullptr;
}

// A name that its normal form leaves as it is: printable ASCII without
// blanks or small letters, not longer than a name may be.
bool already_normal(const char *name)
{
    std::size_t n = 0;
    for (; name[n] != '\0'; ++n)
        if (n == OBJ_NAME_LEN || name[n] <= ' ' || name[n] > '~' || (name[n] >= 'a' && name[n] <= 'z'))
            return false;
    return n > 0;
}

} // namespace

DataObj *FRM_CurrObjGet(FrmFrame *frame, const char *name, short depth)
{
    TraceScope trace("FRM_CurrObjGet");
    if (name == nullptr)
        return *slot_of(frame);
    if (frame == nullptr && already_normal(name))
        return g_global != nullptr ? SetGetAddressByName(g_global, name) : nullptr;
    std::string key = normal_name(name);
    if (frame == nullptr)
        return find_in(g_global, key);
    if (DataObj *obj = find_in(frame->curr_objects, key))
        return obj;
    int ancestors = 0;
    for (FrmFrame *f = frame->parent; f != nullptr; f = f->parent) {
        if (depth > 0 && ++ancestors > depth - 1)
            break;
        if (DataObj *obj = find_in(f->curr_objects, key))
            return obj;
    }
    return depth < 0 ? find_in(g_global, key) : nullptr;
}

Rc FRM_CurrObjSet(FrmFrame *frame, const char *name, DataObj *obj)
{
    TraceScope trace("FRM_CurrObjSet");
    Set **slot = slot_of(frame);
    std::string key = normal_name(name);
    // Copy first: obj may be the very entry that the store replaces.
    DataObj *copy = nullptr;
    if (obj != nullptr && (copy = ObjCopy(obj)) == nullptr)
        return RC_FAILED;
    if (*slot != nullptr) {
        while (SetGetAddressByName(*slot, key.c_str()) != nullptr)
            if (SetDelElByName(*slot, key.c_str()) != 1)
                break;
    } else if ((*slot = SetCreate(frame != nullptr ? frame->FRM_ID : "")) == nullptr) {
        if (copy != nullptr)
            ObjFree(copy, 1);
        return RC_FAILED;
    }
    if (copy == nullptr)
        return RC_OK;
    ObjSetName(copy, key.c_str());
    if (SetAddEl(*slot, copy, 1) != RC_OK) {
        ObjFree(copy, 1);
        return RC_FAILED;
    }
    return RC_OK;
}

void FRM_CurrObjFree(FrmFrame *frame, const char *name)
{
    TraceScope trace("FRM_CurrObjFree");
    Set *set = *slot_of(frame);
    if (set == nullptr || name == nullptr)
        return;
    std::string key = normal_name(name);
    if (SetGetAddressByName(set, key.c_str()) != nullptr)
        SetDelElByName(set, key.c_str());
}

void FRM_CurrObjFreeAll(FrmFrame *frame)
{
    TraceScope trace("FRM_CurrObjFreeAll");
    Set **slot = slot_of(frame);
    if (*slot != nullptr)
        SetFree(*slot, 1);
    *slot = nullptr;
}

void FRM_CurrObjFreeGlobal()
{
    FRM_CurrObjFreeAll(nullptr);
}

namespace {

[[nodiscard]] Rc check_modal(FrmFrame *frame)
{
    if (frame->modal == 1)
        return RC_OK;
    return mess_report("E-0114-COMM-NOT_MODAL_FRAME", "Frames_Control");
}

} // namespace

Rc FRM_CurrObjTransfer(FrmFrame *frame, const char *name)
{
    TraceScope trace("FRM_CurrObjTransfer");
    if (frame == nullptr)
        return RC_OK;
    if (check_modal(frame) != RC_OK)
        return RC_FAILED;
    std::string key = normal_name(name);
    DataObj *obj = find_in(frame->curr_objects, key);
    if (obj == nullptr)
        return RC_OK;
    Rc rc = FRM_CurrObjSet(frame->parent, key.c_str(), obj);
    if (rc == RC_OK)
        FRM_CurrObjFree(frame, key.c_str());
    return rc;
}

Rc FRM_CurrObjTransferAll(FrmFrame *frame)
{
    TraceScope trace("FRM_CurrObjTransferAll");
    if (frame == nullptr)
        return RC_OK;
    if (check_modal(frame) != RC_OK)
        return RC_FAILED;
    Set *set = frame->curr_objects;
    for (int i = 0; set != nullptr; ++i) {
        DataObj *obj = SetGetAddressByNo(set, i);
        if (obj == nullptr)
            break;
        std::string key = obj->name;
        Rc rc = FRM_CurrObjSet(frame->parent, key.c_str(), obj);
        if (rc != RC_OK)
            return rc;
    }
    FRM_CurrObjFreeAll(frame);
    return RC_OK;
}
