// reports/mainwindow/captions.h - the main window's captions from the
// system messages: one table of every captioned control with its built-in
// text and where its caption comes from, grouped by the ten caption
// routines in the order they run.
//
// Invariants:
// 1. A caption taken "as" another control names a control captioned earlier
//    in the table, so it shows that control's text (or its fallback).
// 2. Nothing is set unless the labels were asked for at start-up; the
//    language is the one read at start-up (through the message look-up).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The caption routines, in the order LoadCaptions runs them.
enum class CaptionRoutine {
    SetMenuCaptions,
    SetMainTabCaptions,
    SetItemTabCaptions,
    SetDocTabCaptions,
    SetEoTabCaptions,
    SetGeneralCaptions,
    SetItemCaptions,
    SetDocCaptions,
    SetEoCaptions,
    SetFolderCaptions,
};

enum class CaptionSource {
    Message, // part 0 of the message, as stored
    Upper,   // part 0 of the message in upper case
    PartOne, // part 1 of the message
    As,      // the caption another control was given before
};

// One captioned control: a menu entry, a label, frame, check box or
// button by name and index, or a tab by strip name and tab number.
struct RwCaptionRow {
    CaptionRoutine routine;
    const char *control;
    int index;
    const char *builtin;
    CaptionSource source;
    int16_t message;
    const char *as_control;
    int as_index;
};

std::span<const RwCaptionRow> rw_caption_table();

struct RwCaption {
    std::string control;
    int index = 0;
    std::string text;
};

// Where the captions go: the window's controls, menus and tabs.
class RwCaptionTarget {
public:
    virtual ~RwCaptionTarget() = default;
    virtual void set_caption(const std::string &control, int index, const std::string &text) = 0;
};

namespace mdlFormUtil {
// The captions of every row, in order, from the system messages in the
// language in use.
std::vector<RwCaption> CaptionTexts();
// Sets them when the labels were asked for at start-up; else nothing.
void LoadCaptions(RwCaptionTarget &target);
} // namespace mdlFormUtil
