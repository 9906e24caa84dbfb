// tools/tool_small.h - small methods around the tool steps: clearing a frame
// object, the no-interaction mode, renaming dataset rows, moving a tool
// frame, registering a complex procedure, counting elements, checking the
// operating system, copying the chosen row back, a pair of exclusive check
// buttons, and the documents related to a fetched dataset.
#pragma once

#include "core/result.h"

#include <cstdint>

struct MethCtx;
struct MDscEl;

[[nodiscard]] Rc ClearAllEvWhere(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc ChkNoInterMode(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc FileNameReplace(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc ToolMoveFrame(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc TOOLInsCmplxPrc(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc ChckFroEmpty(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc ChckOSPlatform(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc UpdateSelPFO(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc SwitchChckBut(MethCtx *ctx, uint16_t group);
// After a dataset's file was fetched: the related documents of its
// document's type (setup value RELATED_FILE 5 or 6). RC_OK or RC_FAILED.
[[nodiscard]] Rc TOOL_FetchRelatedFiles(const MDscEl *dset);
