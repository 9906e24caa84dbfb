// core/console.h - the console display set and two console dialogues.
//
// The uif_* routines implement the eight display hooks of core/mess.h on a
// text console. With settings console_attended = 0 (unattended runs) errors
// are also appended to "out_file.log" in the current directory and questions
// are answered without waiting. End of input counts as the negative answer.
#pragma once

#include <cstddef>
#include <cstdio>

#include "core/mess.h"
#include "core/result.h"

Rc uif_mess_proj(const char *text);
Rc uif_display_error(const MessLine *lines, int count);
Rc uif_display_not(const MessLine *lines, int count);
Rc uif_display_qst(const MessLine *lines, int count);
Rc uif_display_qst_reply(void *parent, int *reply, const MessLine *lines, int count);
Rc uif_mess_proj_pause(const char *text);
Rc uif_display_err_string(const char *text);
void uif_get_focus();

// Points all eight hooks at the routines above.
void uif_set_console_display();
// Writes the lines to out as the console set shows them (a separator record
// as an empty line), without a prompt and without reading anything.
void console_print_lines(FILE *out, const MessLine *lines, int count);
// True when the process has a console (standard output is open).
bool console_present();

// Numbered option menu: texts is NULL-ended, texts[0] the heading, the others
// the choices. Returns the chosen number, 0 for quit.
long getoption(const char *const *texts, const char *title);
// Prints the prompt and reads one line; blanks squeezed; an empty answer
// gives the default. out gets at most size - 1 characters.
void console_prompt(const char *prompt, const char *default_answer, char *out, std::size_t size);

// Streams the console reads and writes (stdin/stdout by default); for tests.
void console_set_streams(FILE *in, FILE *out);
