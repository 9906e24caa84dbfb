// programs/Pirlarw/fit_caption.h - a button's caption font made smaller,
// down to 6 points, until the caption fits the button's width: the fonts
// that stand in for the design's are wider. The font the button had at the
// first fitting is the one each later fitting starts from.
#pragma once

class QAbstractButton;

void rw_fit_caption(QAbstractButton *button);
