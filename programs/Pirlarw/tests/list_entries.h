// list_entries.h - entries of a list widget clicked as a user clicks them
// (the gui tests of the reports program's dialogs).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTest>

namespace rwguitest {

// Clicks the entry that starts with the text (Ctrl held: added to the
// selection), the list laid out first: entries may just have moved.
inline void pick(QListWidget *list, const QString &entry, Qt::KeyboardModifiers keys = {})
{
    QApplication::processEvents();
    const QList<QListWidgetItem *> found = list->findItems(entry, Qt::MatchStartsWith);
    ASSERT_EQ(found.size(), 1) << entry.toStdString();
    list->scrollToItem(found.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, list->visualItemRect(found.front()).center());
}

// Double-clicks the entry: a click and a second press within the interval.
inline void dclick(QListWidget *list, const QString &entry)
{
    pick(list, entry);
    const QList<QListWidgetItem *> found = list->findItems(entry, Qt::MatchStartsWith);
    ASSERT_EQ(found.size(), 1) << entry.toStdString();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
}

} // namespace rwguitest
