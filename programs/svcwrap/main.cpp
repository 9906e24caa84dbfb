// programs/svcwrap/main.cpp - entry of svcwrap (a console program: the
// arguments arrive as the C runtime splits them).
#include "programs/svcwrap/svcwrap.h"

int main(int argc, char **argv)
{
    return svcwrap_main(argc, argv);
}
