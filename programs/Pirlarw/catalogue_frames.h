// programs/Pirlarw/catalogue_frames.h - the controls of the item, document
// and EO catalogue frames below their title and language: requester,
// group-by and sort, key range, date type and dates, patterns, and the
// locked criteria boxes with their "..." buttons.
#pragma once

class QFormLayout;

// Adds the catalogue controls when `frame` is a catalogue frame; any other
// frame gets nothing.
void rw_build_catalogue_frame(const char *frame, QFormLayout *form);
