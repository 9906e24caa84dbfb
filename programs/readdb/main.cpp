// programs/readdb/main.cpp - entry of the data loader readdb.
#include "programs/readdb/readdb.h"

int main(int argc, char **argv)
{
    return readdb_main(argc, argv);
}
