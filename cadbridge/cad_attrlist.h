// cadbridge/cad_attrlist.h - attribute lists (AttrNode chains) of the parsed
// structure report: each node and both texts are separate malloc'ed blocks
// owned by the list; names match case-insensitively.
#pragma once

#include "cadbridge/cadbridge.h"

namespace cad {

// A new node with copies of name and value; NULL when out of memory.
AttrNode *attr_node_new(const char *name, const char *value);
// Appends a node at the end of the list (creating it when empty): 1, or 3
// when out of memory.
Status attr_list_append(AttrNode **head, const char *name, const char *value);
// Replaces the value of the first node of that name or appends one: 1 or 3.
Status attr_list_set(AttrNode **head, const char *name, const char *value);
// The first node of that name: 1, or 3 when absent (also for an empty list).
Status attr_list_find(AttrNode *head, const char *name, AttrNode **node);
// Copies the value of the first node of that name (value: 256 bytes): 1, or
// 3 when absent or longer than 255 characters.
Status attr_list_get(AttrNode *head, const char *name, char *value);
// Frees every node and clears the head.
void attr_list_free(AttrNode **head);
// Frees one node and clears the pointer.
void attr_node_free(AttrNode **node);

} // namespace cad
