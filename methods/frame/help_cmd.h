// methods/frame/help_cmd.h - HelpCommand: the help file of the calling frame shown
// by the desktop's viewer.
//
// The file: FILE when DATA, FILE and COMMAND are all given, else the help row
// of the class (CLASS_ID, else the context's) and frame (FRAME_ID, else the
// calling frame's id) with its fall-backs. A relative name lies in the help
// folder ("VPDM_DIR"/help); ".." is refused. The viewer ("VPDM_HELP_VIEWER",
// default "xdg-open") is started from an argument vector, never a shell, and
// left running. Results 1, 3 (no window, no help row, or the viewer could not
// be started: E-3162-COMM-HELP_NOT_SHOWN).
#pragma once

#include <cstdint>
#include <string>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

// The path of a help file name (empty for a refused name).
std::string HELP_FilePath(const std::string &name);

[[nodiscard]] Rc METH_HELP_Command(MethCtx *ctx, uint16_t group);

// Registers HelpCommand.
[[nodiscard]] Rc HELP_RegisterMethods();
