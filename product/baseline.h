// product/baseline.h - baselines: the document structure as it stood on a
// day, frozen under a baseline identifier, and the methods of the baseline
// frames.
//
// Script name      routine (trace) name
// BASESaveBsln     BASE_SaveBaseline
// BASEAddPrepare   BASE_AddPrepare
// InitDateCurrent  BASE_InitDateCurrent
// BASEInitMeth     BASE_InitMeth
// BASEInitTitle    BASE_InitTitle
// BASE_LnkInitTit  BASE_LnkInitTitle
// BASE_NoBsIniTit  BASE_NoBaseInitTitle
// BASE_UpdMaintScr BASE_UpdMaintScr
// BLCheckStatus    BASE_CheckStatus
//
// A document revision enters a baseline when its STATUS is 7 (released) or,
// without a released row, 8 (under change), and it is in effect at the
// baseline date d: DATE_EFF_THRU > d, and DATE_EFF_FROM <= d unless one of
// the two is empty (an empty DATE_EFF_THRU is never in effect).
//
// Invariants: the baseline row and all its link rows are written in one
// transaction, committed together or rolled back together; keys and dates
// reach SQL only as bound values; class names from options must be classes
// of the catalogue; a structure that reaches a link it already stored ends
// that level quietly, so a structure containing itself cannot recurse
// without end.
// State: none between calls.
// Results: 1, 3 (reported), 5 (nothing copied).
#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>

#include "meta/methods/meth_table.h"

struct MethCtx;
struct MDscEl;

// The structure below every top document of the calling frame's list, at date.
[[nodiscard]] Rc BASE_SaveDocLbox(MethCtx *ctx, short flags, int32_t date);
// One level below the parent group of link_rec (and, recursively, below).
[[nodiscard]] Rc BASE_CopyDocPsTree(MDscEl *link_rec, const char *link_cls, const char *from_cls, short flags,
                                    int32_t date);
// 1 when a document revision with these dates is in effect at date.
bool BASE_InEffect(int32_t eff_from, int32_t eff_thru, int32_t date);

// The text the title method writes: the values joined by " - ", an empty
// value adding neither text nor separator.
std::string BASE_JoinTitleValues(const std::string *values, int count);

[[nodiscard]] Rc BASE_RegisterMethods();
