// product/effe_cond.h - the conditions with which the effectivity frames
// choose what a linked-object list or a structure tree shows: a date, an end
// item and serial number, the newest revision only; and the session's
// link-effectivity mode handed to a frame.
//
// Script name     routine (trace) name
// EFFEAddCond     EFFE_InitAddCond        date condition of a linked-object list
// EFFEAddCndSer   EFFE_AddCondSer         serial condition of a part-list list
// ItmTreeAddCnd   EFFE_TreeAddCond        condition of an item tree by EFFE_MODE
// DocTreeAddCnd   EFFE_DocTreeAddCond     date condition of a document tree
// EFFESetLnkMode  METH_SetEffeLinkMode    the EFFE_MODE entity of the client data
//
// The conditions go into ADD_COND of a PARAM entity, which the list and tree
// queries put into their WHERE clause as one parenthesised term. They name
// the link row LNK, the listed object TRG and, in item trees, the part-list
// table by its own name; subqueries use STM (ITEM), FRM and SER (the serial
// class). ADD_FROM is only ever removed.
//
// The newest-revision condition follows the class of the listed objects:
// the member that TRG names in the link class LNK_CL (the link frame's
// options), ITEM without them.
//
// Invariants: a date enters a condition as a decimal number; an end item or
// serial number never enters its text: the text names each by a marker
// "&k" and the value is sealed with it (meth_sealed.h), for the list and tree
// loaders to bind, so any typed text is just a value; a serial number of
// digits only is compared as a number with range ends of digits only, as a
// text with every other end. Every condition written is sealed.
//
// Results: 1, 3 (reported or silent as the methods say), 5 (a required
// option absent, nothing changed).
#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>
#include <vector>

struct MethCtx;

// True when every character of text, trailing blanks cut, is a decimal digit
// (an empty text is numeric).
bool EFFE_CheckNumeric(const char *text);
// The text as a non-negative number when it is numeric, else 0.
long long EFFE_Numeric(const char *text);

// qual.DATE_EFF_FROM <= d AND qual.DATE_EFF_THRU > d
std::string EFFE_DateCond(const char *qual, int32_t date);
// The listed row TRG is the newest stored row of its object: its ZZ_SYSTIME
// is the largest of the rows of cls with the same key (plain names).
std::string EFFE_NewestRevCond(const char *cls = "ITEM", const char *key = "ITEM_KEY");
// The serial condition for the link table link_qual and the serial class:
// a row of end item E covering s (s empty: any row of E), or no row for the
// link at all (tree: no row of E). E must not be empty. The values it
// compares with are appended to values; the text names each by "&k", k its
// place in values (from 1), and holds nothing of E or s but the count of
// the digits of a numeric s.
[[nodiscard]] std::string EFFE_SerialCond(const char *link_qual, const char *serial_class, const std::string &end_item,
                                          const std::string &serial, bool tree, std::vector<std::string> &values);

[[nodiscard]] Rc EFFE_InitAddCond(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc EFFE_AddCondSer(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc EFFE_TreeAddCond(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc EFFE_DocTreeAddCond(MethCtx *ctx, uint16_t group);
[[nodiscard]] Rc METH_SetEffeLinkMode(MethCtx *ctx, uint16_t group);
