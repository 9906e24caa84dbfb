// programs/Pirlarw/fit_caption.cpp - captions fitted to their buttons.
#include "programs/Pirlarw/fit_caption.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QVariant>

void rw_fit_caption(QAbstractButton *button)
{
    constexpr const char *kDesignSize = "rwDesignPointSize";
    // The starting size is stored on the button once. Without it, a caption shrunk to 6.5 points
    // would start from 6.5 next time, and a shorter text could not grow back.
    if (!button->property(kDesignSize).isValid())
        button->setProperty(kDesignSize, button->font().pointSizeF());
    QFont f = button->font();
    f.setPointSizeF(button->property(kDesignSize).toDouble());
    const int room = button->width() - 8;
    // Half-point steps end at 6 points even when the caption is still too wide.
    while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(button->text()) > room)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    if (f != button->font())
        button->setFont(f);
}
