// product/current_entity.h - a descriptor made a frame's current object.
#pragma once

#include "core/result.h"

struct FrmFrame;
struct MDscEl;

// Makes descr the frame's current object called name, in a new Entity that
// takes it over. descr is null afterwards: the Entity holds it, or it was
// freed when no Entity could be made (3). Otherwise the frame's answer.
[[nodiscard]] Rc product_set_current(FrmFrame *frame, const char *name, MDscEl *&descr);
