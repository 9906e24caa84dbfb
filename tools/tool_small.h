// tools/tool_small.h - small methods around the tool steps: clearing a frame
// object, the no-interaction mode, renaming dataset rows, moving a tool
// frame, registering a complex procedure, counting elements, checking the
// operating system, copying the chosen row back, a pair of exclusive check
// buttons, and the documents related to a fetched dataset.
#pragma once

#include <cstdint>

struct MethCtx;
struct MDscEl;

[[nodiscard]] short ClearAllEvWhere(MethCtx *ctx, uint16_t group);
[[nodiscard]] short ChkNoInterMode(MethCtx *ctx, uint16_t group);
[[nodiscard]] short FileNameReplace(MethCtx *ctx, uint16_t group);
[[nodiscard]] short ToolMoveFrame(MethCtx *ctx, uint16_t group);
[[nodiscard]] short TOOLInsCmplxPrc(MethCtx *ctx, uint16_t group);
[[nodiscard]] short ChckFroEmpty(MethCtx *ctx, uint16_t group);
[[nodiscard]] short ChckOSPlatform(MethCtx *ctx, uint16_t group);
[[nodiscard]] short UpdateSelPFO(MethCtx *ctx, uint16_t group);
[[nodiscard]] short SwitchChckBut(MethCtx *ctx, uint16_t group);
// After a dataset's file was fetched: the related documents of its
// document's type (setup value RELATED_FILE 5 or 6). RC_OK or RC_FAILED.
[[nodiscard]] short TOOL_FetchRelatedFiles(const MDscEl *dset);
