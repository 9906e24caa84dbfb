// programs/Pirlarw/tab_strip.cpp - the tab strip of several rows.
#include "programs/Pirlarw/tab_strip.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

RwTabStrip::RwTabStrip(const QString &name, int per_row, QWidget *parent)
    : QWidget(parent), per_row_(per_row), bar_(new QVBoxLayout), pages_(new QStackedWidget(this))
{
    setObjectName(name);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    bar_->setSpacing(0);
    box->addLayout(bar_);
    box->addStretch(1);
    // The pages take the whole strip, under the tab rows: their frames are
    // placed from the strip's top-left corner, the rows included.
    pages_->lower();
}

void RwTabStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    pages_->setGeometry(rect());
}

QWidget *RwTabStrip::addTab(const QString &caption)
{
    const int index = count();
    auto *button = new QToolButton(this);
    button->setObjectName(QString("%1.tab(%2)").arg(objectName()).arg(index));
    button->setText(caption);
    keep_caption_whole(button);
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(button, &QToolButton::clicked, this, [this, index] {
        setCurrentIndex(index);
        buttons_[static_cast<std::size_t>(index)]->setChecked(true);
    });
    buttons_.push_back(button);
    visible_.push_back(true);
    auto *page = new QWidget(pages_);
    page->setObjectName(QString("%1.page(%2)").arg(objectName()).arg(index));
    pages_->addWidget(page);
    relayout();
    if (current_ < 0) {
        current_ = 0;
        button->setChecked(true);
    }
    return page;
}

QWidget *RwTabStrip::page(int index) const
{
    return pages_->widget(index);
}

void RwTabStrip::setCurrentIndex(int index)
{
    if (index < 0 || index >= count() || index == current_)
        return;
    const int previous = current_;
    current_ = index;
    for (int i = 0; i < count(); ++i)
        buttons_[static_cast<std::size_t>(i)]->setChecked(i == index);
    pages_->setCurrentIndex(index);
    if (on_click)
        on_click(previous);
}

void RwTabStrip::keyPressEvent(QKeyEvent *event)
{
    const int step = event->key() == Qt::Key_Right ? 1 : event->key() == Qt::Key_Left ? -1 : 0;
    if (step == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    for (int i = current_ + step; i >= 0 && i < count(); i += step) {
        if (visible_[static_cast<std::size_t>(i)]) {
            setCurrentIndex(i);
            break;
        }
    }
    event->accept();
}

void RwTabStrip::setTabVisible(int index, bool visible)
{
    visible_.at(static_cast<std::size_t>(index)) = visible;
    relayout();
}

bool RwTabStrip::isTabVisible(int index) const
{
    return visible_.at(static_cast<std::size_t>(index));
}

void RwTabStrip::setTabCaption(int index, const QString &caption)
{
    QToolButton *b = buttons_.at(static_cast<std::size_t>(index));
    b->setText(caption);
    keep_caption_whole(b);
}

// A tab is never narrower than its caption with a margin on either side:
// the tabs of a row share out what is left.
void RwTabStrip::keep_caption_whole(QToolButton *button)
{
    constexpr int kCaptionMargin = 8;
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 2 * kCaptionMargin);
}

// The visible tabs in rows of at most per_row_, in index order, each row a
// layout of its own. A short last row under full ones keeps the empty places
// of the missing tabs, so its tabs are about as wide as the full rows' tabs.
void RwTabStrip::relayout()
{
    // Deleting a row's layout leaves its buttons, children of the strip.
    while (QLayoutItem *row = bar_->takeAt(0))
        delete row;
    std::vector<QToolButton *> shown;
    for (int i = 0; i < count(); ++i) {
        QToolButton *b = buttons_[static_cast<std::size_t>(i)];
        b->setVisible(visible_[static_cast<std::size_t>(i)]);
        if (visible_[static_cast<std::size_t>(i)])
            shown.push_back(b);
    }
    const std::size_t per_row = static_cast<std::size_t>(per_row_);
    for (std::size_t first = 0; first < shown.size(); first += per_row) {
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        const std::size_t last = std::min(shown.size(), first + per_row);
        for (std::size_t i = first; i < last; ++i)
            row->addWidget(shown[i], 1);
        if (shown.size() > per_row && last - first < per_row)
            row->addStretch(static_cast<int>(per_row - (last - first)));
        bar_->addLayout(row);
    }
}
