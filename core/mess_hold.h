// core/mess_hold.h - messages held back for a run that may be done again.
#pragma once

// Held messages, for a run that may be done again: while a hold is open,
// mess_report, display_notification, mess_proj_text and mess_pause_text
// record their messages instead of giving them out (except inside a
// buffering level entered since, which takes its own), and mess_hold_end
// gives them out in their order as they would have been, or drops them. A
// question needs its answer at once: it first asks before_question (when
// given), which may end the hold and answer true to be asked, or answer
// false to leave it unasked (display_question then gives 3, and
// display_question_reply cancel).
void mess_hold_begin(bool (*before_question)());
void mess_hold_end(bool give_out);
bool mess_holding();
