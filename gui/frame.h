// gui/frame.h - the frame record, as far as the runtime pieces that need no
// window use it.
//
// A frame is one open screen of the client; open frames form a tree through
// their parent links (the frame that invoked them). The frame runtime fills
// and extends this record; the current-object store (gui/currobj.h) reads the
// identifier, the parent link and the modal flag, and owns curr_objects.
#pragma once

struct Set;

struct FrmFrame {
    char FRM_ID[33];          // frame identifier
    FrmFrame *parent;         // the invoking frame; null for a root frame
    short modal;              // 1: a modal frame
    Set *curr_objects;        // the frame's current objects; null until the first store
};
