// tools/tool_small.h - small methods around the tool steps: clearing a frame
// object, the no-interaction mode, renaming dataset rows, moving a tool
// frame, registering a complex procedure, counting elements, checking the
// operating system, copying the chosen row back, a pair of exclusive check
// buttons, and the documents related to a fetched dataset.
#pragma once

#include "core/result.h"

struct MDscEl;

// After a dataset's file was fetched: the related documents of its
// document's type (setup value RELATED_FILE 5 or 6). RC_OK or RC_FAILED.
[[nodiscard]] Rc TOOL_FetchRelatedFiles(const MDscEl *dset);

// Registers ClearAllEvWhere, ChkNoInterMode, FileNameReplace, ToolMoveFrame,
// TOOLInsCmplxPrc, ChckFroEmpty, ChckOSPlatform, UpdateSelPFO and
// SwitchChckBut.
[[nodiscard]] Rc TOOL_RegisterSmallMethods();
