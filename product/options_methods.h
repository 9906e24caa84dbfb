// product/options_methods.h - the script methods of generic-item options
// and tags: choosing the options of a generic item at a browser node,
// setting and changing tags, deleting a tag, and adding, deleting and
// testing option rows in lists.
//
// Script name  routine (trace) name
// GetOption    OPTN_GetOption
// SetSubTag    OPTN_SetSubTag
// ChangeTag    OPTN_ChangeTag
// OPTNDelTag   OPTN_DelTag
// OPTNDelete   OPTN_Delete
// OPTNAdd      OPTN_Add
// OPTNChkGen   OPTN_CheckGeneric
//
// Class names come from the options ITEM_TREE, TAG_TREE and GEN_OPTION_CLASS
// of the method's own option text (never from values typed into panels) and
// must be classes of the catalogue; without GEN_OPTION_CLASS the option
// class is "GENERIC_OPTION", without TAG_TREE "TAG_PS_DEF".
// The dialogs are reached through optn_ui(), which tests replace.
// State: the dialog hooks. Results: 1, 3 (reported), 5.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "meta/methods/meth_table.h"
#include "product/options.h"

struct FrmObject;

struct OptnUi {
    // Check buttons with these labels; states in and out (1 checked). 1 when confirmed.
    std::function<Rc(const std::vector<std::string> &labels, std::vector<short> &states, const std::string &title)>
        check_buttons;
    // One of the texts chosen into chosen. 1 when chosen.
    std::function<Rc(const std::vector<std::string> &choices, const std::string &title, std::string &chosen)> choose;
};
// The process-wide hooks (the frame dialogs until replaced).
OptnUi &optn_ui();

// The path of a browser frame object's selected node (to the root).
[[nodiscard]] Rc OPTN_BrowserPath(FrmObject *browser, optn::Path &path);
// The label of an option item's check button.
std::string OPTN_ButtonLabel(const std::string &key, const std::string &description);

[[nodiscard]] Rc OPTN_RegisterMethods();
