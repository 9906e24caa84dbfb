// gui/kit/kit_keys.h - the keys of a frame's common actions and the
// Alt+letter mnemonics of its menu bar and buttons.
#pragma once

#include <QKeySequence>
#include <QString>

#include <string_view>

class QWidget;

// The keys bound to the action of the field id (ADD Ctrl+N, DELETE Delete,
// REFRESH F5, QUERY Ctrl+F); empty for any other action.
QKeySequence kit_action_keys(std::string_view id);

// The key a person uses for the action, as a menu shows it beside its
// entry: the bound keys, Return for opening a row's details (DETAILS) and Escape for
// closing (CLOSE); empty when the action has none.
QString kit_action_key_text(std::string_view id);

// Gives the window's menu-bar entries and then its buttons each a letter of
// its own (Alt+letter), and the entries of every pull-down a letter unique
// in that pull-down. A text that already names its letter keeps it.
void kit_give_mnemonics(QWidget *window);
