// mbc/mbc_trans.h - whether a mass change runs inside its own transaction.
//
// While it does, code it calls asks no questions (a new revision takes its
// generated identifier or fails). The mass change sets the flag when it opens
// its transaction and clears it when the transaction ends. Process-wide, one
// thread.
#pragma once

// 1 while a mass change runs inside its own transaction, else 0.
[[nodiscard]] short MBC_Chk_Trns();
// Sets or clears the flag (the mass change; tests).
void MBC_Set_Trns(short on);
