// cadbridge/cad_attrlist.cpp - attribute lists of the parsed structure report.
#include "cadbridge/cad_attrlist.h"

#include <cstdlib>
#include <cstring>

#include "cadbridge/cad_internal.h"

namespace cad {

namespace {

char *duplicate(const char *text)
{
    const std::size_t n = std::strlen(cstr(text)) + 1;
    char *copy = static_cast<char *>(std::malloc(n));
    if (copy != nullptr)
        std::memcpy(copy, cstr(text), n);
    return copy;
}

} // namespace

AttrNode *attr_node_new(const char *name, const char *value)
{
    auto *node = static_cast<AttrNode *>(std::calloc(1, sizeof(AttrNode)));
    if (node == nullptr)
        return nullptr;
    node->name = duplicate(name);
    node->value = duplicate(value);
    if (node->name == nullptr || node->value == nullptr)
        attr_node_free(&node);
    return node;
}

Status attr_list_append(AttrNode **head, const char *name, const char *value)
{
    if (head == nullptr)
        return 3;
    AttrNode **end = head;
    while (*end != nullptr)
        end = &(*end)->next;
    *end = attr_node_new(name, value);
    return *end != nullptr ? 1 : 3;
}

Status attr_list_set(AttrNode **head, const char *name, const char *value)
{
    if (head == nullptr)
        return 3;
    AttrNode *node = nullptr;
    if (attr_list_find(*head, name, &node) != 1)
        return attr_list_append(head, name, value);
    char *copy = duplicate(value);
    if (copy == nullptr)
        return 3;
    std::free(node->value);
    node->value = copy;
    return 1;
}

Status attr_list_find(AttrNode *head, const char *name, AttrNode **node)
{
    for (AttrNode *n = head; n != nullptr; n = n->next) {
        if (equal_nocase(text_of(n->name), text_of(name))) {
            if (node != nullptr)
                *node = n;
            return 1;
        }
    }
    return 3;
}

Status attr_list_get(AttrNode *head, const char *name, char *value)
{
    AttrNode *node = nullptr;
    if (value == nullptr || attr_list_find(head, name, &node) != 1)
        return 3;
    return copy_out(text_of(node->value), value, static_cast<int>(kField)) ? 1 : 3;
}

void attr_list_free(AttrNode **head)
{
    if (head == nullptr)
        return;
    while (*head != nullptr) {
        AttrNode *next = (*head)->next;
        attr_node_free(head);
        *head = next;
    }
}

void attr_node_free(AttrNode **node)
{
    if (node == nullptr || *node == nullptr)
        return;
    std::free((*node)->name);
    std::free((*node)->value);
    std::free(*node);
    *node = nullptr;
}

} // namespace cad
