// reports/rw_state.cpp - the run-wide values of the reports program.
#include "reports/rw_state.h"

#include "reports/work_db.h"

RwState::RwState() = default;
RwState::~RwState() = default;

namespace {
std::unique_ptr<RwState> g_state = std::make_unique<RwState>();
} // namespace

RwState &rw()
{
    return *g_state;
}

void rw_reset()
{
    g_state = std::make_unique<RwState>();
}

bool rw_second_language()
{
    return rw().SecondLanguage || rw().CustomizeCode == 3;
}
