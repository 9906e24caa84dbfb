// product/current_entity.cpp - a descriptor made a frame's current object
// (see current_entity.h).
#include "product/current_entity.h"

#include "core/entity.h"
#include "core/mdsc.h"
#include "gui/currobj.h"

Rc product_set_current(FrmFrame *frame, const char *name, MDscEl *&descr)
{
    Entity *entity = EntityCreate(name, &descr, 1);
    if (entity == nullptr) {
        MDscFree(descr, 1);
        descr = nullptr;
        return RC_FAILED;
    }
    const Rc rc = FRM_CurrObjSet(frame, name, entity);
    ObjFree(entity, 1);
    return rc;
}
