// programs/Pirlarw/tab_strip.h - a tab strip whose tabs wrap into rows (the
// item strip has eleven tabs in rows of at most eight), each tab a button
// over one page of a stack; each row shares its width out evenly among its
// own tabs, so a long caption in one row does not widen a tab of another; a
// page covers the whole strip, the rows of tabs included, as the layout's
// positions count from the strip's corner.
//
// Event rule: making a tab current, by a click or from code, runs
// on_click(previous) once; making the current tab current again runs
// nothing. A hidden tab keeps its page and its index. With the focus the
// Left and Right keys step through the shown tabs.
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

class QVBoxLayout;
class QStackedWidget;
class QToolButton;

class RwTabStrip final : public QWidget {
public:
    RwTabStrip(const QString &name, int per_row, QWidget *parent);
    // Adds a tab with an empty page and returns the page.
    QWidget *addTab(const QString &caption);
    int count() const { return static_cast<int>(buttons_.size()); }
    int currentIndex() const { return current_; }
    void setCurrentIndex(int index);
    QWidget *page(int index) const;
    QToolButton *tabButton(int index) const { return buttons_.at(static_cast<std::size_t>(index)); }
    void setTabVisible(int index, bool visible);
    bool isTabVisible(int index) const;
    void setTabCaption(int index, const QString &caption);

    // Run when the current tab changes, with the tab current before.
    std::function<void(int previous)> on_click;

protected:
    // With the focus, the arrow keys make the next or previous shown tab
    // current, as a click on it does.
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();
    static void keep_caption_whole(QToolButton *button);
    int per_row_;
    int current_ = -1;
    QVBoxLayout *bar_;
    QStackedWidget *pages_;
    std::vector<QToolButton *> buttons_;
    std::vector<bool> visible_;
};
