// gui/kit/kit_keys.cpp - the keys of a frame's common actions and the
// Alt+letter mnemonics of its menu bar and buttons.
#include "gui/kit/kit_keys.h"

#include <QAbstractButton>
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

namespace {

struct ActionKeys {
    std::string_view id;
    QKeySequence bound; // pressed anywhere in the window
    const char *shown;  // how a menu names a key the window handles itself
};

const ActionKeys *keys_of(std::string_view id)
{
    static const ActionKeys table[] = {
        {"ADD", QKeySequence(Qt::CTRL | Qt::Key_N), nullptr},
        {"DELETE", QKeySequence(Qt::Key_Delete), nullptr},
        {"REFRESH", QKeySequence(Qt::Key_F5), nullptr},
        {"QUERY", QKeySequence(Qt::CTRL | Qt::Key_F), nullptr},
        // Return opens a list's row, Escape closes the window (gui_nfy.cpp).
        {"DETAILS", QKeySequence(), "Return"},
        {"CLOSE", QKeySequence(), "Esc"},
    };
    for (const auto &k : table)
        if (k.id == id)
            return &k;
    return nullptr;
}

// The part of an entry's text a person reads as its name (a menu entry's
// key follows a tab).
QString name_part(const QString &text)
{
    const int tab = text.indexOf(QLatin1Char('\t'));
    return tab < 0 ? text : text.left(tab);
}

// The places of the text's letters in the order they are best taken: the
// first letter, the first letters of the other words, then the others.
std::vector<int> candidates(const QString &label)
{
    std::vector<int> first, others;
    for (int i = 0; i < label.size(); ++i) {
        if (!label.at(i).isLetterOrNumber())
            continue;
        const bool starts = i == 0 || !label.at(i - 1).isLetterOrNumber();
        (starts ? first : others).push_back(i);
    }
    first.insert(first.end(), others.begin(), others.end());
    return first;
}

// Gives each text a letter no other text of the set has: each takes its
// best free letter, and one that finds them all taken moves an earlier
// text to another of its letters when it can (a matching by augmenting
// paths). A text that names its letter already keeps it.
void give_letters(std::vector<QString> &texts)
{
    std::map<QChar, std::size_t> owner; // letter -> text
    std::vector<int> place(texts.size(), -1);
    std::vector<bool> fixed(texts.size(), false);
    for (std::size_t t = 0; t < texts.size(); ++t) {
        const QString label = name_part(texts[t]);
        const int named = label.indexOf(QLatin1Char('&'));
        if (named >= 0) {
            fixed[t] = true;
            if (named + 1 < label.size())
                owner.emplace(label.at(named + 1).toLower(), t);
        }
    }
    std::function<bool(std::size_t, std::vector<bool> &)> take = [&](std::size_t t, std::vector<bool> &seen) {
        const QString label = name_part(texts[t]);
        for (int i : candidates(label)) {
            const QChar c = label.at(i).toLower();
            auto at = owner.find(c);
            if (at == owner.end()) {
                owner.emplace(c, t);
                place[t] = i;
                return true;
            }
            const std::size_t other = at->second;
            if (other == t || fixed[other] || seen[other])
                continue;
            seen[other] = true;
            if (take(other, seen)) {
                at->second = t;
                place[t] = i;
                return true;
            }
        }
        return false;
    };
    for (std::size_t t = 0; t < texts.size(); ++t)
        if (!fixed[t] && !name_part(texts[t]).isEmpty()) {
            std::vector<bool> seen(texts.size(), false);
            seen[t] = true;
            (void)take(t, seen);
        }
    for (std::size_t t = 0; t < texts.size(); ++t)
        if (place[t] >= 0)
            texts[t].insert(place[t], QLatin1Char('&'));
}

// Letters for a set of labelled things (actions, buttons), set back on them.
template <class Thing>
void letter(const std::vector<Thing *> &things)
{
    std::vector<QString> texts;
    for (Thing *t : things)
        texts.push_back(t->text());
    give_letters(texts);
    for (std::size_t i = 0; i < things.size(); ++i)
        if (texts[i] != things[i]->text())
            things[i]->setText(texts[i]);
}

void menu_mnemonics(QMenu *menu, QSet<const QMenu *> &done)
{
    if (menu == nullptr || done.contains(menu))
        return;
    done.insert(menu);
    std::vector<QAction *> items;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            items.push_back(a);
    letter(items);
    for (QAction *a : items)
        menu_mnemonics(a->menu(), done);
}

} // namespace

QKeySequence kit_action_keys(std::string_view id)
{
    const ActionKeys *k = keys_of(id);
    return k != nullptr ? k->bound : QKeySequence();
}

QString kit_action_key_text(std::string_view id)
{
    const ActionKeys *k = keys_of(id);
    if (k == nullptr)
        return {};
    return k->shown != nullptr ? QString::fromLatin1(k->shown) : k->bound.toString(QKeySequence::NativeText);
}

void kit_give_mnemonics(QWidget *window)
{
    if (window == nullptr)
        return;
    // The menu bar's entries and the window's buttons share the Alt letters.
    std::vector<QAction *> entries;
    auto *main = qobject_cast<QMainWindow *>(window);
    if (QMenuBar *bar = main != nullptr ? qobject_cast<QMenuBar *>(main->menuWidget()) : nullptr)
        for (QAction *a : bar->actions())
            if (!a->isSeparator())
                entries.push_back(a);
    // Push buttons before check and radio buttons: a text given its letter
    // keeps one when later ones take theirs, so the actions come first when
    // the letters run out.
    std::vector<QAbstractButton *> buttons, choices;
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (!b->text().isEmpty() && !b->isHidden() && b->window() == window)
            (qobject_cast<QPushButton *>(b) != nullptr ? buttons : choices).push_back(b);
    buttons.insert(buttons.end(), choices.begin(), choices.end());
    std::vector<QString> texts;
    for (QAction *a : entries)
        texts.push_back(a->text());
    for (QAbstractButton *b : buttons)
        texts.push_back(b->text());
    give_letters(texts);
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i]->setText(texts[i]);
    for (std::size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setText(texts[entries.size() + i]);
    QSet<const QMenu *> done;
    for (QAction *a : entries)
        menu_mnemonics(a->menu(), done);
}
