// gui/frame.h - the frame records for the frames layer.
//
// The records themselves (FrmFrame, FrmObject, FrmField, FrmEvent, their
// ownership and links) are declared in meta/frmrec.h, below this layer, since
// the method engine and the services of meta/ read them too.
#pragma once

#include "meta/frmrec.h"
