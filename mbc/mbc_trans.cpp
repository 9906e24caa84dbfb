// mbc/mbc_trans.cpp - the mass change's own-transaction flag.
#include "mbc/mbc_trans.h"
#include "product/from_mbc.h"

namespace {
short g_in_transaction = 0;
}

short MBC_Chk_Trns()
{
    return g_in_transaction;
}

void MBC_Set_Trns(short on)
{
    g_in_transaction = on != 0 ? 1 : 0;
}
