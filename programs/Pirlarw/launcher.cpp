// programs/Pirlarw/launcher.cpp - the splash and launcher window.
#include "programs/Pirlarw/launcher.h"

#include "reports/rw_state.h"
#include "reports/sys_util.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// Twips to pixels at 15 twips a pixel.
int px(int twips)
{
    // Whole pixels, with the remainder dropped: the window's 6795 by 4620 twips become 453 by 308.
    // The screen's resolution plays no part, unlike in the main window.
    return twips / 15;
}

// Both ends of one horizontal band, in twips. The window's margins of 165 and 45 are not included;
// paintEvent adds them.
struct BandLine {
    int x1, x2, y;
};

// The position in this table is also the index given to bands_.line(), and paintEvent counts to 24
// on its own, so a row added or removed has to be matched there.
constexpr BandLine kLines[24] = {
    {2275, 2235, 750},  {2310, 2400, 855},  {2400, 2580, 960},  {2520, 2760, 1065}, {2610, 2940, 1170},
    {2700, 3075, 1275}, {2790, 3255, 1380}, {2880, 3420, 1485}, {2960, 3570, 1590}, {3030, 3750, 1695},
    {3160, 3900, 1800}, {3260, 4070, 1905}, {3350, 4250, 2010}, {3410, 4390, 2115}, {3495, 4530, 2220},
    {3585, 4710, 2325}, {3720, 4880, 2430}, {3810, 5025, 2550}, {3900, 5205, 2670}, {3990, 5385, 2790},
    {4080, 5565, 2895}, {4185, 5760, 3015}, {4275, 5950, 3135}, {4395, 6130, 3255},
};

} // namespace

Launcher::Launcher(const QString &title, const QString &first_caption)
{
    setObjectName("frmLogo");
    setWindowTitle(title);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(px(6795), px(4620));
    // Centring uses width() and height(), so it has to follow setFixedSize.
    if (const QScreen *s = QGuiApplication::primaryScreen()) {
        const auto r = mdlSysUtil::CenterOnScreen({0, 0, width(), height()}, s->geometry().width(), s->geometry().height());
        move(static_cast<int>(r.left), static_cast<int>(r.top));
    }
    // Override cursors are stacked, and each one set needs one restore. waiting_ records that this
    // one is still owed, and either enter_launcher_mode or the destructor pays it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The same text is set twice for a shadow effect. The white copy is made second and so lies on
    // top, 70 twips further left and 15 higher, which comes to 4 pixels and 1 pixel after
    // rounding.
    for (int i = 0; i < 2; ++i) {
        auto *label = new QLabel("VeskZUV REPORTS", this);
        label->setObjectName(QString("lblTitle(%1)").arg(i));
        QFont f("David", 12);
        f.setBold(true);
        label->setFont(f);
        label->setAlignment(Qt::AlignRight);
        label->setGeometry(px(165 + (i == 0 ? 2650 : 2580)), px(45 + (i == 0 ? 3480 : 3465)), px(3150), px(330));
        if (i == 1)
            label->setStyleSheet("color: white");
    }
    // The two hidden read-only boxes txtRun and txtPair.
    auto hidden_box = [this](const char *name, int top) {
        auto *box = new QLineEdit(this);
        box->setObjectName(name);
        box->setReadOnly(true);
        box->setFrame(false);
        box->setGeometry(px(165 + 4155), px(45 + top), px(2145), px(285));
        box->hide();
        return box;
    };
    run_ = hidden_box("txtRun", 510);
    pair_ = hidden_box("txtPair", 240);
    const QString captions[4] = {first_caption, "Reports Generator", "Minimize", "Exit From Reports"};
    const int tops[4] = {1230, 1995, 2760, 3540};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(captions[i], this);
        b->setObjectName(QString("cmdAction(%1)").arg(i));
        QFont f("David", 8);
        f.setBold(true);
        // The size must be set before the loop below, which measures against b->width(): 1695
        // twips are 113 pixels, leaving 105 for the text.
        b->setGeometry(px(165 + 120), px(45 + tops[i]), px(1695), px(765));
        // A caption wider than its button (the design's font may be
        // missing) is set a little smaller until it fits.
        while (f.pointSizeF() > 6 && QFontMetrics(f).horizontalAdvance(captions[i]) > b->width() - 8)
            f.setPointSizeF(f.pointSizeF() - 0.5);
        b->setFont(f);
        b->hide();
        buttons_[static_cast<std::size_t>(i)] = b;
    }
    // The callback is looked up at click time, so it can be assigned after the window is built.
    connect(buttons_[0], &QPushButton::clicked, this, [this] {
        if (on_preview)
            on_preview();
    });
    // A plain close is enough to reach the main window: with exit_requested_ still false,
    // closeEvent takes that path.
    connect(buttons_[1], &QPushButton::clicked, this, [this] { close(); });
    connect(buttons_[2], &QPushButton::clicked, this, [this] { showMinimized(); });
    connect(buttons_[3], &QPushButton::clicked, this, [this] {
        // Set before close(), because closeEvent runs inside that call and reads the flag.
        exit_requested_ = true;
        close();
    });
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] {
        // The tick moves the colours on; update() then asks for the repaint that shows them.
        bands_.tick();
        update();
    });
    timer_->start(500);
}

Launcher::~Launcher()
{
    // Covers a launcher destroyed while still a splash, such as when a start-up step fails.
    if (waiting_)
        QApplication::restoreOverrideCursor();
}

void Launcher::enter_launcher_mode()
{
    if (waiting_)
        QApplication::restoreOverrideCursor();
    // Cleared so that neither a second call nor the destructor takes off a cursor set by someone
    // else.
    waiting_ = false;
    for (auto *b : buttons_)
        b->show();
}

void Launcher::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().button());
    for (int i = 0; i < 24; ++i) {
        // The lines keep their places between paints; the movement comes from the colours that
        // bands_ gives for each index.
        const RwRgb &c = bands_.line(i);
        painter.setPen(QPen(QColor(c.r, c.g, c.b), 4));
        painter.drawLine(px(165 + kLines[i].x1), px(45 + kLines[i].y), px(165 + kLines[i].x2), px(45 + kLines[i].y));
    }
}

void Launcher::closeEvent(QCloseEvent *event)
{
    event->accept();
    // With -1 the program is already in main-window mode, so closing the splash has no further
    // effect. This covers the normal start and any close after the switch below.
    if (rw().CmdObjectKind == -1)
        return;
    // Leaves before the kind is changed, so an exit does not also open the main window.
    if (exit_requested_) {
        if (on_exit)
            on_exit();
        return;
    }
    // The mode is switched before the callback runs, so that the code it calls already sees
    // main-window mode and a repeated close stops at the test above.
    rw().CmdObjectKind = -1;
    rw().CurrentTitle = rw().AppTitle;
    if (on_main_window)
        on_main_window();
}
