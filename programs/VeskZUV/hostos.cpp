// programs/VeskZUV/hostos.cpp - this host's operating system registered at start-up.
#include "programs/VeskZUV/client.h"

#include "tools/tool_hostos.h"

Rc ClientRecordHostOS()
{
    // The OS rows of each level and this host's NETNODE_OS row, each once;
    // a failure is reported and does not stop the start-up.
    return TOOL_InsHostOS(nullptr, 0);
}
