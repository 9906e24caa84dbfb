// programs/udtfix/main.cpp - udtfix takes no arguments; see README.md.
#include <cstdio>

#include "udtfix.h"

int main()
{
    return udtfix_run(stdin, stdout);
}
