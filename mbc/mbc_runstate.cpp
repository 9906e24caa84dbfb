// mbc/mbc_runstate.cpp - the run state of a mass change (see mbc_runstate.h).
#include "mbc/mbc_runstate.h"

namespace {

MbcRunState g_state;

} // namespace

MbcRunState &mbc_state()
{
    return g_state;
}
