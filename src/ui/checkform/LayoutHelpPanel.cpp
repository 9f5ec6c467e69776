// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/checkform/LayoutHelpPanel.h"

#include "qt/platform/QtTextMeasurer.h"
#include "ui/widgets/Colours.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace fernvale {

namespace {

using Colours::kNavy;
using Colours::kPanel;

// A top-loading printer's sheet feeder: the check stands in it against the left guide, leaving
// a gap of about an inch at the right.
QPixmap topLoadingPicture() {
    // The 124 by 88 size matches the label geometry the constructor gives the top picture.
    QPixmap pixmap(124, 88);
    pixmap.fill(kPanel);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(90, 90, 90));
    p.drawRoundedRect(4, 56, 116, 26, 4, 4); // the printer
    p.setBrush(QColor(160, 160, 160));
    p.drawRect(10, 46, 104, 10); // the feeder tray
    p.setBrush(Qt::white);
    p.drawRect(14, 8, 72, 44); // the check, left in the feeder
    p.setPen(QPen(kNavy, 1));
    // Navy lines at y 18, 26, 34 and 42 stand for writing inside the check, which runs from y 8 to
    // 52.
    for (int y = 18; y < 48; y += 8)
        p.drawLine(20, y, 80, y);
    // The gap at the right and its arrow.
    p.setPen(QPen(Qt::red, 1));
    // A double-headed arrow from just past the check's right edge to the feeder's right side marks
    // the gap.
    p.drawLine(88, 30, 112, 30);
    p.drawLine(88, 30, 92, 27);
    p.drawLine(88, 30, 92, 33);
    p.drawLine(112, 30, 108, 27);
    p.drawLine(112, 30, 108, 33);
    QFont font = layoutFont(FontSpec{"MS Sans Serif", 6});
    p.setFont(font);
    p.setPen(Qt::black);
    // The caption wraps inside the 36-pixel box above the arrow.
    p.drawText(QRect(86, 10, 36, 18), Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("Aprox 1 inch"));
    return pixmap;
}

// A bottom-loading printer's tray: the check lies in the tray and goes in front first.
QPixmap bottomLoadingPicture() {
    // The 117 by 77 size matches the bottom picture's label geometry in the constructor.
    QPixmap pixmap(117, 77);
    pixmap.fill(kPanel);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(90, 90, 90));
    p.drawRoundedRect(6, 6, 104, 40, 4, 4); // the printer
    p.setBrush(QColor(160, 160, 160));
    // The tray is a trapezoid, wider at the bottom (4 to 112) than where it meets the printer (14
    // to 102).
    QPainterPath tray;
    tray.moveTo(14, 46);
    tray.lineTo(102, 46);
    tray.lineTo(112, 70);
    tray.lineTo(4, 70);
    tray.closeSubpath();
    p.drawPath(tray); // the tray
    p.setBrush(Qt::white);
    p.drawRect(26, 50, 64, 16); // the check in the tray
    p.setPen(QPen(kNavy, 1));
    p.drawLine(32, 56, 84, 56);
    p.drawLine(32, 61, 84, 61);
    return pixmap;
}

// The label is sized only after it is moved, so callers that centre it move it again once its
// width is known.
QLabel* caption(QWidget* parent, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kNavy);
    label->setPalette(palette);
    label->move(x, y);
    label->adjustSize();
    return label;
}

} // namespace

QStringList LayoutHelpPanel::helpLines() {
    // The lines are joined with newlines into one label, and the single-space entries give blank
    // lines.
    return {
        QStringLiteral("To move edit boxes, left click and drag them to align with check."),
        QStringLiteral("Then print upon a blank sheet of paper to test alignment by holding"),
        QStringLiteral("up the paper along with your personal check.  This may take several"),
        QStringLiteral("tries.  Edit boxes can also be nudged by first clicking on an edit box"),
        QStringLiteral("to gain focus and then using the nudge buttons.  Click center nudge"),
        QStringLiteral("button to move all at once.  Ignore any edit box not needed."),
        QStringLiteral("A check should be aligned in a top loading printer as viewed to right"),
        QStringLiteral("for proper printing.  This gap is not needed on front loading printers."),
        QStringLiteral(" "),
        QStringLiteral("Printer setup: "),
        QStringLiteral(" "),
        QStringLiteral("Printing portrait:"),
        QStringLiteral("In printer preferences, choose Letter for paper size, "),
        QStringLiteral("Orientation portrait."),
        QStringLiteral(" "),
        QStringLiteral("Printing landscape:"),
        QStringLiteral("Check 'Print Landscape' in Form 'Prefs'. In printer"),
        QStringLiteral("preferences, choose Envelope #10 for paper size,"),
        QStringLiteral("Orientation landscape, and Rotate by 180 degrees."),
    };
}

LayoutHelpPanel::LayoutHelpPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Auto-fill paints the Window role, which is set to the panel colour here, behind the
    // children.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kPanel);
    setPalette(palette);

    auto* text = new QLabel(helpLines().join(QLatin1Char('\n')), this);
    text->setObjectName(QStringLiteral("helpText"));
    // Plain text keeps the quotes and other characters from being read as rich text.
    text->setTextFormat(Qt::PlainText);
    text->setAccessibleName(QStringLiteral("Layout help"));
    // The text in the desktop's font and the pictures beside it; the panel takes their size.
    QPalette navy = text->palette();
    navy.setColor(QPalette::WindowText, kNavy);
    text->setPalette(navy);
    text->move(6, 4);
    text->adjustSize();

    // The picture column starts 10 pixels right of the text's right edge.
    const int pictures = text->geometry().right() + 10;
    auto* top = new QLabel(this);
    top->setPixmap(topLoadingPicture());
    top->setGeometry(pictures, 8, 124, 88);
    QLabel* topCaption = caption(this, QStringLiteral("Top loading"), 0, 98);
    // This centres the caption under the 124-wide picture: a caption 70 wide gets an offset of
    // (124 - 70) / 2 = 27.
    topCaption->move(pictures + (124 - topCaption->width()) / 2, top->geometry().bottom() + 2);
    auto* bottom = new QLabel(this);
    bottom->setPixmap(bottomLoadingPicture());
    // The bottom picture is 117 wide, so it is moved 3 pixels in to sit about centred in the same
    // 124-wide column.
    bottom->setGeometry(pictures + 3, topCaption->geometry().bottom() + 20, 117, 77);
    QLabel* bottomCaption = caption(this, QStringLiteral("Bottom loading"), 0, 0);
    bottomCaption->move(pictures + (124 - bottomCaption->width()) / 2, bottom->geometry().bottom() + 2);
    const int right =
        std::max({top->geometry().right(), topCaption->geometry().right(), bottomCaption->geometry().right()});
    // The width reaches 10 pixels past the widest picture or caption, and the height 8 pixels past
    // the taller of the text and the picture column.
    resize(right + 10, std::max(text->geometry().bottom(), bottomCaption->geometry().bottom()) + 8);

    // Every child widget gets the filter, so a press on the text or a picture also emits clicked.
    // Only children made by this point are covered.
    for (QObject* child : children())
        if (auto* widget = qobject_cast<QWidget*>(child))
            widget->installEventFilter(this);
}

bool LayoutHelpPanel::eventFilter(QObject* watched, QEvent* event) {
    // The press is swallowed, so the label under the pointer never handles it.
    if (event->type() == QEvent::MouseButtonPress) {
        emit clicked();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void LayoutHelpPanel::mousePressEvent(QMouseEvent* event) {
    // Presses on the frame itself, between the children, also emit clicked. Accepting the press
    // keeps it from reaching the parent window.
    event->accept();
    emit clicked();
}

} // namespace fernvale
