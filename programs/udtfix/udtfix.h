// programs/udtfix/udtfix.h - the type value fixer: gives one value of the
// user-defined type of an ERP item field the value id 0.
#pragma once

#include <cstdio>

// Runs the dialogue on in and out: the four prompts, the swap, the commit or
// rollback, the closing Enter. 0 after a commit, 1 after a rollback.
int udtfix_run(std::FILE *in, std::FILE *out);
