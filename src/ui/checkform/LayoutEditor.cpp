#include "ui/checkform/LayoutEditor.h"

#include "ui/checkform/CheckBandView.h"
#include "ui/checkform/CheckFormLook.h"
#include "ui/checkform/LayoutHelpPanel.h"
#include "ui/checkform/PreferencesPanel.h"

#include <QFrame>
#include <QGuiApplication>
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
    for (CheckFieldId field : kCheckFields)
        m_view.box(field)->installEventFilter(this);
    connect(&m_helpPanel, &LayoutHelpPanel::clicked, this, [this] {
        setHelpShown(false);
        m_help->setChecked(false);
    });
}

void LayoutEditor::buildButtons() {
    const QFont font = screenFont("Arial", 7);
    m_save = panelButton(&m_window, QStringLiteral("Save"), QRect(-2, 0, 36, 14), font, Qt::white);
    m_cancel = panelButton(&m_window, QStringLiteral("Cancel"), QRect(-4, 16, 38, 14), font, Qt::white);
    m_help = panelButton(&m_window, QStringLiteral("Help"), QRect(-4, 32, 38, 14), font, Qt::white);
    m_prefs = panelButton(&m_window, QStringLiteral("Prefs"), QRect(-4, 48, 38, 14), font, Qt::white);
    m_savePanel = m_save->parentWidget();
    m_cancelPanel = m_cancel->parentWidget();
    m_helpButtonPanel = m_help->parentWidget();
    m_prefsPanel = m_prefs->parentWidget();
    m_test = panelButton(&m_window, QStringLiteral("Test"), QRect(-4, 64, 38, 14), font, Qt::white);
    m_test->setObjectName(QStringLiteral("layoutTestPrintButton"));
    m_test->setAccessibleName(QStringLiteral("Test print on plain paper"));
    m_test->setToolTip(QStringLiteral("Prints the layout with sample entries on plain paper, with the boxes "
                                      "outlined and rulers, to hold against a check"));
    m_testPanel = m_test->parentWidget();
    connect(m_test, &QPushButton::clicked, this, &LayoutEditor::testPrintClicked);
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
    connect(m_help, &QPushButton::clicked, this, [this](bool down) { setHelpShown(down); });
    connect(m_prefs, &QPushButton::toggled, this, [this](bool down) {
        m_preferences.setVisible(down);
        if (down)
            m_preferences.raise();
        setTextColor(m_prefs, down ? kNavy : QColor(Qt::white));
    });
}

void LayoutEditor::buildNudgePad() {
    auto* pad = new QFrame(&m_window);
    pad->setObjectName(QStringLiteral("nudgePad"));
    pad->setGeometry(37, 0, 28, 40);
    pad->setFrameStyle(QFrame::Panel | QFrame::Raised);
    setBackground(pad, kPanel);
    m_nudgePad = pad;
    auto* caption = new QLabel(QStringLiteral("Nudge"), pad);
    caption->setFont(screenFont("Arial", 7));
    setTextColor(caption, Qt::white);
    caption->adjustSize();
    caption->move((28 - caption->width()) / 2, 29);
    const auto makeNudge = [pad](int x, int y) {
        auto* button = new QToolButton(pad);
        button->setGeometry(x, y, 9, 9);
        // The nudge buttons never take the focus, so a box keeps it from one click to the next.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(false);
        return button;
    };
    m_up = makeNudge(10, 1);
    m_left = makeNudge(1, 10);
    m_right = makeNudge(19, 10);
    m_down = makeNudge(10, 19);
    m_moveAllButton = makeNudge(10, 10);
    m_moveAllButton->setObjectName(QStringLiteral("moveAllButton"));
    m_moveAllButton->setToolTip(QStringLiteral("Red = move all"));
    m_moveAllButton->setAutoFillBackground(true);
    connect(m_up, &QToolButton::clicked, this, [this] { nudge(QPoint(0, -1)); });
    connect(m_down, &QToolButton::clicked, this, [this] { nudge(QPoint(0, 1)); });
    connect(m_left, &QToolButton::clicked, this, [this] { nudge(QPoint(-1, 0)); });
    connect(m_right, &QToolButton::clicked, this, [this] { nudge(QPoint(1, 0)); });
    connect(m_moveAllButton, &QToolButton::clicked, this, [this] { setMoveAll(!m_moveAll); });
    setMoveAll(false);
}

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
    setControlsShown(true);
    m_view.showFieldNames();
    m_open = true;
    m_view.lower();
    m_view.band()->lower();
}

void LayoutEditor::close() {
    setControlsShown(false);
    m_help->setChecked(false);
    setHelpShown(false);
    m_preferences.hide();
    m_open = false;
}

void LayoutEditor::reset() {
    m_prefs->setChecked(false);
    setMoveAll(false);
}

void LayoutEditor::setControlsShown(bool shown) {
    for (QWidget* panel : {m_savePanel, m_cancelPanel, m_helpButtonPanel, m_prefsPanel, m_testPanel})
        panel->setVisible(shown);
    m_nudgePad->setVisible(shown);
    m_preferences.sliderNumber()->setVisible(shown);
}

void LayoutEditor::raisePanels() {
    for (QWidget* panel : {m_savePanel, m_cancelPanel, m_helpButtonPanel, m_prefsPanel, m_testPanel})
        panel->raise();
    m_nudgePad->raise();
    m_preferences.raise();
    if (m_helpShown)
        m_helpPanel.raise();
}

void LayoutEditor::setMoveAll(bool on) {
    m_moveAll = on;
    QPalette palette = m_moveAllButton->palette();
    palette.setColor(QPalette::Button, on ? kRed : QGuiApplication::palette().color(QPalette::Button));
    m_moveAllButton->setPalette(palette);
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
    if (m_moveAll) {
        m_view.moveBoxes(by);
        return;
    }
    const auto field = m_view.fieldOfBox(m_window.focusWidget());
    if (!field)
        return;
    QLineEdit* box = m_view.box(*field);
    box->move(box->pos() + by);
    m_view.bindItem(*field);
}

bool LayoutEditor::eventFilter(QObject* watched, QEvent* event) {
    const auto field = m_view.fieldOfBox(watched);
    if (!field || !m_open)
        return QObject::eventFilter(watched, event);
    QLineEdit* box = m_view.box(*field);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        for (CheckFieldId each : kCheckFields)
            m_dragStart[static_cast<std::size_t>(each)] = m_view.box(each)->pos();
        m_dragging = field;
        m_dragOffset = mouse->position().toPoint();
        box->setFocus(Qt::MouseFocusReason);
        return true;
    }
    case QEvent::MouseMove: {
        if (m_dragging != field)
            return true;
        auto* mouse = static_cast<QMouseEvent*>(event);
        box->move(box->mapToParent(mouse->position().toPoint()) - m_dragOffset);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (m_dragging != field)
            return true;
        auto* mouse = static_cast<QMouseEvent*>(event);
        box->move(box->mapToParent(mouse->position().toPoint()) - m_dragOffset);
        m_dragging.reset();
        m_view.bindItem(*field);
        if (m_moveAll)
            m_view.moveBoxes(box->pos() - m_dragStart[static_cast<std::size_t>(*field)], field);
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
