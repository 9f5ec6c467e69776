// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/checkform/LayoutEditor.h"

#include "ui/checkform/CheckBandView.h"
#include "ui/checkform/CheckFormLook.h"
#include "ui/checkform/LayoutHelpPanel.h"
#include "ui/checkform/PreferencesPanel.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

namespace fernvale {

using namespace CheckFormLook;

LayoutEditor::LayoutEditor(QWidget& window, CheckBandView& view, PreferencesPanel& preferences, LayoutHelpPanel& help)
    : QObject(&window), m_window(window), m_view(view), m_preferences(preferences), m_helpPanel(help) {
    setObjectName(QStringLiteral("layoutEditor"));
    buildButtons();
    buildNudgePad();
    m_view.setBoxFilter(this);
    // Clicking anywhere on the help panel hides it and pops the Help button up. setChecked does
    // not emit clicked, so the Help button's clicked handler is not run again; its toggled handler
    // still makes the button flat.
    connect(&m_helpPanel, &LayoutHelpPanel::clicked, this, [this] {
        setHelpShown(false);
        m_help->setChecked(false);
    });
}

void LayoutEditor::buildButtons() {
    // One column in the window's top-left corner, each button as wide as the widest caption in
    // the desktop's font; they stay put while the band scrolls under them.
    const QStringList captions = {QStringLiteral("Save"),  QStringLiteral("Cancel"), QStringLiteral("Help"),
                                  QStringLiteral("Prefs"), QStringLiteral("Test"),   QStringLiteral("Paper")};
    // Each caption can only grow the button size, never shrink it below 36 by 14, so every button
    // gets the widest and tallest size any caption needs.
    QSize size(36, 14);
    for (const QString& caption : captions)
        size = size.expandedTo(buttonSizeFor(&m_window, caption, size));
    // Rows stack with a 2-pixel gap: at a height of 14, row 2 starts at y 32 and row 5 at y 80.
    const auto at = [size](int row) { return QRect(0, row * (size.height() + 2), size.width(), size.height()); };
    m_save = panelButton(&m_window, captions[0], at(0), Qt::white, QStringLiteral("Save layout"));
    m_cancel = panelButton(&m_window, captions[1], at(1), Qt::white, QStringLiteral("Cancel layout"));
    m_help = panelButton(&m_window, captions[2], at(2), Qt::white, QStringLiteral("Layout help"));
    m_prefs = panelButton(&m_window, captions[3], at(3), Qt::white, QStringLiteral("Preferences"));
    m_help->setShortcut(QKeySequence::HelpContents);
    m_save->setShortcut(QKeySequence::Save);
    // Each button's parent widget is kept as its panel; setControlsShown and raisePanels show,
    // hide and raise these panels, not the buttons.
    m_savePanel = m_save->parentWidget();
    m_cancelPanel = m_cancel->parentWidget();
    m_helpButtonPanel = m_help->parentWidget();
    m_prefsPanel = m_prefs->parentWidget();
    m_test = panelButton(&m_window, captions[4], at(4), Qt::white, QStringLiteral("Test print on plain paper"));
    m_test->setObjectName(QStringLiteral("layoutTestPrintButton"));
    m_test->setToolTip(QStringLiteral("Prints the layout with sample entries on plain paper, with the boxes "
                                      "outlined and rulers, to hold against a check"));
    m_testPanel = m_test->parentWidget();
    // The button's click is passed on as the editor's own signal, and the window decides what a
    // test print does.
    connect(m_test, &QPushButton::clicked, this, &LayoutEditor::testPrintClicked);
    m_paper = panelButton(&m_window, captions[5], at(5), Qt::white, QStringLiteral("Check paper"));
    m_paper->setObjectName(QStringLiteral("checkPaperButton"));
    m_paper->setToolTip(QStringLiteral("Check paper...: places the fields for a check paper of GnuCash's or "
                                       "Fernvale's formats"));
    m_paperPanel = m_paper->parentWidget();
    connect(m_paper, &QPushButton::clicked, this, &LayoutEditor::checkPaperClicked);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_cancel->setObjectName(QStringLiteral("layoutCancelButton"));
    m_help->setObjectName(QStringLiteral("helpButton"));
    m_prefs->setObjectName(QStringLiteral("prefsButton"));
    // Help and Prefs stay down while pressed once and come up when pressed again.
    m_help->setCheckable(true);
    m_prefs->setCheckable(true);
    for (QPushButton* button : {m_help, m_prefs}) {
        // A flat button shows no state: a pressed-down one draws its edge.
        connect(button, &QPushButton::toggled, button, [button](bool down) { button->setFlat(!down); });
    }
    connect(m_save, &QPushButton::clicked, this, &LayoutEditor::saveClicked);
    connect(m_cancel, &QPushButton::clicked, this, &LayoutEditor::cancelClicked);
    // Help listens to clicked, not toggled, so a setChecked(false) from close() or the help panel
    // does not run this again. Those callers call setHelpShown themselves.
    connect(m_help, &QPushButton::clicked, this, [this](bool down) { setHelpShown(down); });
    // Prefs listens to toggled, so reset()'s setChecked(false) also hides the preferences panel
    // and turns the caption white again.
    connect(m_prefs, &QPushButton::toggled, this, [this](bool down) {
        m_preferences.setVisible(down);
        if (down)
            m_preferences.raise();
        setTextColor(m_prefs, down ? kNavy : QColor(Qt::white));
    });
}

void LayoutEditor::buildNudgePad() {
    // Right of the buttons: a cross of arrow buttons with the move-all button in its middle and
    // the caption below, sized by the desktop's font.
    const QRect buttons = m_savePanel->geometry().united(m_paperPanel->geometry());
    auto* pad = new QFrame(&m_window);
    pad->setObjectName(QStringLiteral("nudgePad"));
    pad->setFrameStyle(QFrame::Panel | QFrame::Raised);
    setBackground(pad, kPanel);
    m_nudgePad = pad;
    auto* caption = new QLabel(QStringLiteral("Nudge"), pad);
    setTextColor(caption, Qt::white);
    caption->adjustSize();
    // step is each arrow button's side: the font's line height, but never under 9. With a height
    // of 13 and a caption narrower than 41, side is max(41, caption) + 2 = 43.
    const int step = std::max(9, QFontMetrics(pad->font()).height());
    const int side = std::max(3 * step + 2, caption->width()) + 2;
    // The pad sits 3 pixels right of the button column. It is tall enough for three button rows, 2
    // pixels, the caption and 2 more.
    pad->setGeometry(buttons.right() + 3, 0, side, 3 * step + 2 + caption->height() + 2);
    // This centres the three-step cross in the pad: with side 43 and step 13, left is (43 - 39) /
    // 2 = 2.
    const int left = (side - 3 * step) / 2;
    caption->move((side - caption->width()) / 2, 3 * step + 2);
    const auto makeNudge = [pad, step, left](int column, int row, Qt::ArrowType arrow, const QString& name) {
        auto* button = new QToolButton(pad);
        button->setGeometry(left + column * step, 1 + row * step, step, step);
        button->setArrowType(arrow);
        button->setAccessibleName(name);
        // The nudge buttons never take the focus, so a box keeps it from one click to the next.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(false);
        return button;
    };
    // The cross on a 3 by 3 grid: up at (1,0), left and right at (0,1) and (2,1), down at (1,2),
    // and move-all in the centre at (1,1).
    m_up = makeNudge(1, 0, Qt::UpArrow, QStringLiteral("Nudge up"));
    m_left = makeNudge(0, 1, Qt::LeftArrow, QStringLiteral("Nudge left"));
    m_right = makeNudge(2, 1, Qt::RightArrow, QStringLiteral("Nudge right"));
    m_down = makeNudge(1, 2, Qt::DownArrow, QStringLiteral("Nudge down"));
    m_moveAllButton = makeNudge(1, 1, Qt::NoArrow, QStringLiteral("Move all boxes"));
    // The preferences panel opens beside the pad.
    m_preferences.move(pad->geometry().right() + 3, 0);
    m_moveAllButton->setObjectName(QStringLiteral("moveAllButton"));
    m_moveAllButton->setToolTip(QStringLiteral("Red = move all"));
    m_moveAllButton->setAutoFillBackground(true);
    connect(m_up, &QToolButton::clicked, this, [this] { nudge(QPoint(0, -1)); });
    connect(m_down, &QToolButton::clicked, this, [this] { nudge(QPoint(0, 1)); });
    connect(m_left, &QToolButton::clicked, this, [this] { nudge(QPoint(-1, 0)); });
    connect(m_right, &QToolButton::clicked, this, [this] { nudge(QPoint(1, 0)); });
    connect(m_moveAllButton, &QToolButton::clicked, this, [this] { setMoveAll(!m_moveAll); });
    // This must run after all five buttons exist, because it paints the centre button and sets the
    // arrows' tooltips.
    setMoveAll(false);
}

// dx is tested before dy, so a pair with both non-zero, such as (-1, 1), returns the left button.
QToolButton* LayoutEditor::nudgeButton(int dx, int dy) const {
    if (dx < 0)
        return m_left;
    if (dx > 0)
        return m_right;
    if (dy < 0)
        return m_up;
    if (dy > 0)
        return m_down;
    return m_moveAllButton;
}

void LayoutEditor::open() {
    // open sets m_open, and eventFilter acts on the boxes only while it is true. Lowering the view
    // and its band keeps the editor's panels in front of them.
    setControlsShown(true);
    m_view.showFieldNames();
    m_open = true;
    m_view.lower();
    m_view.band()->lower();
}

void LayoutEditor::close() {
    setControlsShown(false);
    // setChecked does not emit clicked, so the help panel is hidden explicitly by the next call.
    m_help->setChecked(false);
    setHelpShown(false);
    m_preferences.hide();
    m_open = false;
}

void LayoutEditor::reset() {
    // This hides the preferences panel through the Prefs toggled handler, but only if the button
    // was down.
    m_prefs->setChecked(false);
    setMoveAll(false);
}

void LayoutEditor::setControlsShown(bool shown) {
    for (QWidget* panel : {m_savePanel, m_cancelPanel, m_helpButtonPanel, m_prefsPanel, m_testPanel, m_paperPanel})
        panel->setVisible(shown);
    m_nudgePad->setVisible(shown);
    // The preferences panel's slider number is shown and hidden with the editor's controls,
    // whether or not the panel itself is open.
    m_preferences.sliderNumber()->setVisible(shown);
}

void LayoutEditor::raisePanels() {
    for (QWidget* panel : {m_savePanel, m_cancelPanel, m_helpButtonPanel, m_prefsPanel, m_testPanel, m_paperPanel})
        panel->raise();
    m_nudgePad->raise();
    m_preferences.raise();
    if (m_helpShown)
        m_helpPanel.raise();
}

void LayoutEditor::setMoveAll(bool on) {
    m_moveAll = on;
    QPalette palette = m_moveAllButton->palette();
    // Off restores the application's own button colour rather than the colour the button had
    // before.
    palette.setColor(QPalette::Button, on ? kRed : QGuiApplication::palette().color(QPalette::Button));
    m_moveAllButton->setPalette(palette);
    m_moveAllButton->setAccessibleDescription(on ? QStringLiteral("On: the nudge buttons and arrow keys move every box")
                                                 : QStringLiteral("Off: they move the chosen box"));
    const QString prefix = on ? QStringLiteral("Move all edit boxs ") : QStringLiteral("Move focused edit box ");
    m_up->setToolTip(prefix + QStringLiteral("up"));
    m_left->setToolTip(prefix + QStringLiteral("left"));
    m_right->setToolTip(prefix + QStringLiteral("right"));
    m_down->setToolTip(prefix + QStringLiteral("down"));
}

void LayoutEditor::setHelpShown(bool shown) {
    m_helpShown = shown;
    m_helpPanel.setVisible(shown);
    if (shown)
        m_helpPanel.raise();
}

void LayoutEditor::nudge(QPoint by) {
    // With move-all on, the view moves every box. Otherwise only the box holding the focus moves.
    // The nudge buttons never take the focus, so that box stays the same from one click to the
    // next.
    if (m_moveAll) {
        m_view.moveBoxes(by);
        return;
    }
    QWidget* box = m_view.boxOf(m_window.focusWidget());
    // When nothing is focused, or the focused widget is not a box, a nudge does nothing.
    if (!box)
        return;
    box->move(box->pos() + by);
    // The moved box is bound again so its band item follows it.
    m_view.bindBox(box);
}

bool LayoutEditor::eventFilter(QObject* watched, QEvent* event) {
    QWidget* box = m_view.boxOf(watched);
    // Events for widgets that are not boxes, and every event while the editor is closed, pass on
    // untouched.
    if (!box || !m_open)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        // The arrow keys nudge the chosen box (or every box) by the nudge pad's step.
        const auto* key = static_cast<QKeyEvent*>(event);
        // Any modifier other than the keypad one lets the key through: Shift+Left reaches the box
        // as usual, while a keypad arrow still nudges.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return QObject::eventFilter(watched, event);
        // Delete takes a text or address item off the check; the fields stay.
        if (key->key() == Qt::Key_Delete) {
            const auto extra = m_view.extraOfBox(box);
            // Fields have no extra item, so Delete on a field box reaches the box as an ordinary
            // key.
            if (!extra)
                return QObject::eventFilter(watched, event);
            // The drag is dropped before the item goes, so no later mouse event is matched against
            // the removed box.
            m_dragging = nullptr;
            m_view.removeExtraItem(*extra);
            return true;
        }
        switch (key->key()) {
        case Qt::Key_Left:
            nudge(QPoint(-1, 0));
            return true;
        case Qt::Key_Right:
            nudge(QPoint(1, 0));
            return true;
        case Qt::Key_Up:
            nudge(QPoint(0, -1));
            return true;
        case Qt::Key_Down:
            nudge(QPoint(0, 1));
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The press is swallowed, so the box never sees it. The press records where the box
        // started and the grab point inside it, and focuses the box so nudges apply to it
        // afterwards.
        m_dragStart = box->pos();
        m_dragging = box;
        m_dragOffset = mouse->position().toPoint();
        box->setFocus(Qt::MouseFocusReason);
        return true;
    }
    case QEvent::MouseMove: {
        // Moves for a box that was not the one pressed are swallowed without moving anything.
        if (m_dragging != box)
            return true;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Keeping the grab point under the pointer: grabbed at (5,3) inside a box at (100,40), a
        // pointer at (8,3) in box coordinates maps to (108,43), minus (5,3) gives (103,40).
        box->move(box->mapToParent(mouse->position().toPoint()) - m_dragOffset);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (m_dragging != box)
            return true;
        auto* mouse = static_cast<QMouseEvent*>(event);
        box->move(box->mapToParent(mouse->position().toPoint()) - m_dragOffset);
        m_dragging = nullptr;
        // The dragged box is bound first. With move-all on, the view then gets the box's total
        // offset since the press, (130,40) - (100,40) = (30,0), together with the dragged box.
        m_view.bindBox(box);
        if (m_moveAll)
            m_view.moveBoxes(box->pos() - m_dragStart, box);
        return true;
    }
    // Any button drags a box: the right one opens no text menu.
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace fernvale
