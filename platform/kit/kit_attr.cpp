// platform/kit/kit_attr.cpp - graphic attributes, justification, font metrics.
//
// The resource names of a graphic attribute are "file.NAME"; the kit knows a
// colour whose NAME Qt reads as a colour ("red", "#3050a0"), a font whose
// NAME is "Family" or "Family-Size", a cursor whose NAME is one of Qt's
// cursor shapes ("Hand", "Wait", "Arrow", "Cross", "IBeam"). Pens and fill
// patterns have no meaning for Qt widgets and are passed over.
#include "platform/kit/kit.h"
#include "platform/kit/kit_qt.h"

#include "platform/kit/from_core.h"
#include "platform/kit/from_meta.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include <cstring>
#include <map>

namespace {

// Takes what follows the first dot: "colors.red" gives "red", and a name without a dot is used
// whole. The name must not be null.
QString resource_part(const char *name)
{
    const char *dot = std::strchr(name, '.');
    return QString::fromUtf8(dot ? dot + 1 : name).trimmed();
}

bool kit_color(const char *name, QColor *out)
{
    if (!name || !*name)
        return false;
    const QColor c = QColor::fromString(resource_part(name));
    // On failure out keeps its old value, as in kit_cursor and kit_font; callers rely on that.
    if (!c.isValid())
        return false;
    *out = c;
    return true;
}

bool kit_cursor(const char *name, Qt::CursorShape *out)
{
    static const std::map<QString, Qt::CursorShape> shapes = {
        {"arrow", Qt::ArrowCursor}, {"hand", Qt::PointingHandCursor}, {"wait", Qt::WaitCursor},
        {"cross", Qt::CrossCursor}, {"ibeam", Qt::IBeamCursor},       {"busy", Qt::BusyCursor}};
    if (!name || !*name)
        return false;
    // The keys are lower case, so the name is lowered to make the match ignore case.
    const auto it = shapes.find(resource_part(name).toLower());
    if (it == shapes.end())
        return false;
    *out = it->second;
    return true;
}

} // namespace

// A font resource: "file.Family" or "file.Family-Size"; false when the kit
// (Qt's font database) has no such family.
bool kit_font(const char *name, QFont *out)
{
    if (!name || !*name)
        return false;
    QString text = resource_part(name);
    int size = 0;
    const int dash = text.lastIndexOf('-');
    // "file.Times_New_Roman-12" gives size 12 and family "Times New Roman". In "file.Sans-Bold"
    // the tail is no number, so the whole "Sans-Bold" is taken as the family.
    if (dash > 0) {
        bool ok = false;
        size = text.mid(dash + 1).toInt(&ok);
        if (ok)
            text = text.left(dash);
        else
            size = 0;
    }
    text.replace('_', ' ');
    // Checked here because QFont accepts an unknown family and silently substitutes another.
    if (!QFontDatabase::families().contains(text, Qt::CaseInsensitive))
        return false;
    QFont font(text);
    // Without a positive size the font keeps Qt's default size.
    if (size > 0)
        font.setPointSize(size);
    *out = font;
    return true;
}

int GUI_GetJust(int32_t code)
{
    // The values are bit sets that kit_alignment reads: code 7 gives 17 = 16 + 1, top right; code
    // 6 gives 128, centred both ways. A code outside 0 to 10 gets 68, left and vertically centred,
    // the same as code 9.
    static const int kValues[] = {66, 65, 4, 16, 32, 64, 128, 17, 33, 68, 20};
    return code >= 0 && code <= 10 ? kValues[code] : 68;
}

Rc GUI_SetGrAttr(void *handle, int32_t id)
{
    if (id <= 0)
        return RC_NOT_FOUND;
    GrAttrRec *rec = nullptr;
    const Rc rc = GrAttr_GetDescription(id, &rec);
    // Success without a record counts as not found; other failures are handed on unchanged.
    if (rc != RC_OK || !rec)
        return rc == RC_OK ? RC_NOT_FOUND : rc;
    // The handle must have been made from a QObject pointer. When it is null or no widget, the
    // known attribute still answers RC_OK.
    auto *widget = dynamic_cast<QWidget *>(static_cast<QObject *>(handle));
    if (!widget)
        return RC_OK;
    // Starts from the widget's present palette, so colours the attribute does not name are kept.
    QPalette palette = widget->palette();
    QColor color;
    bool changed = false;
    if (kit_color(rec->BG_COLOR, &color)) {
        // Widgets differ in the role they paint their background from, so all three are set.
        palette.setColor(QPalette::Window, color);
        palette.setColor(QPalette::Base, color);
        palette.setColor(QPalette::Button, color);
        // Without this a plain child widget does not paint its own background, and the colour
        // would not show.
        widget->setAutoFillBackground(true);
        changed = true;
    }
    if (kit_color(rec->FG_COLOR, &color)) {
        palette.setColor(QPalette::WindowText, color);
        palette.setColor(QPalette::Text, color);
        palette.setColor(QPalette::ButtonText, color);
        changed = true;
    }
    if (changed)
        widget->setPalette(palette);
    QFont font;
    if (kit_font(rec->FONT, &font))
        widget->setFont(font);
    Qt::CursorShape shape;
    if (kit_cursor(rec->CURS, &shape))
        widget->setCursor(shape);
    return RC_OK;
}

void GUI_FontQueryHeight(const char *font_name, short *height)
{
    QFont font;
    // The result can be ignored: for an unknown family the default font stays in place.
    if (font_name && *font_name)
        kit_font(font_name, &font);
    const QFontMetrics m(font);
    // Includes the leading between lines, unlike the height from GUI_TextQueryExt, which is ascent
    // plus descent.
    if (height)
        *height = static_cast<short>(m.ascent() + m.descent() + m.leading());
}

void GUI_FontQueryWidth(short count, const char *font_name, short *width)
{
    QFont font;
    if (font_name && *font_name)
        kit_font(font_name, &font);
    // An estimate from the width of 'w': 10 characters at 9 pixels give 90, whatever the text will
    // be.
    if (width)
        *width = static_cast<short>(count * QFontMetrics(font).horizontalAdvance('w'));
}

void GUI_TextQueryExt(const char *font_name, const char *text, short *width, short *height)
{
    QFont font;
    if (font_name && *font_name)
        kit_font(font_name, &font);
    const QFontMetrics m(font);
    if (width)
        *width = static_cast<short>(m.horizontalAdvance(QString::fromUtf8(text ? text : "")));
    if (height)
        *height = static_cast<short>(m.height());
}

Qt::Alignment kit_alignment(int kit_just)
{
    Qt::Alignment h = Qt::AlignLeft;
    // Right wins over centre when both bits are set, and top wins over bottom below; with neither
    // bit the text is left and vertically centred.
    if (kit_just & 1)
        h = Qt::AlignRight;
    else if (kit_just & 128)
        h = Qt::AlignHCenter;
    Qt::Alignment v = Qt::AlignVCenter;
    if (kit_just & 16)
        v = Qt::AlignTop;
    else if (kit_just & 32)
        v = Qt::AlignBottom;
    return h | v;
}

void GUI_DrawMText(QPainter *painter, const QRect &rect, int kit_just, const char *text, int line_height)
{
    if (!painter || !text)
        return;
    const Qt::Alignment align = kit_alignment(kit_just);
    const QStringList lines = QString::fromUtf8(text).split('\n');
    for (int k = 0; k < lines.size(); ++k) {
        // Each line's rectangle starts line_height lower and keeps the bottom edge. With height 50
        // and line_height 20 the heights are 50, 30 and 10, and the fourth line ends the loop.
        const QRect line = rect.adjusted(0, k * line_height, 0, 0);
        if (line.height() <= 0)
            break;
        // At most 199 characters of each line are drawn.
        painter->drawText(line, static_cast<int>(align), lines[k].left(199));
    }
}
