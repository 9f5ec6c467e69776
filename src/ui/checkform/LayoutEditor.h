// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/prefs/CheckFormSettings.h"

#include <QObject>
#include <QPoint>
#include <array>
#include <optional>

class QPushButton;
class QToolButton;
class QWidget;

namespace fernvale {

class CheckBandView;
class LayoutHelpPanel;
class PreferencesPanel;

// The check form's layout editor: Save, Cancel, Help and Prefs in the window's top-left corner,
// the nudge pad with its move-all button, and dragging the field boxes over the band. While it is
// open the boxes can be dragged, and nudged with the pad or the arrow keys (the same one-pixel
// step), and every band item follows its box; Delete removes a text or address item's box and
// its item. F1 is Help and Ctrl+S Save. What Save and
// Cancel do to the preferences is the window's; the editor only reports the clicks.
class LayoutEditor : public QObject {
    Q_OBJECT
public:
    // The controls are made as children of the window, over the band view.
    LayoutEditor(QWidget& window, CheckBandView& view, PreferencesPanel& preferences, LayoutHelpPanel& help);

    bool isOpen() const { return m_open; }
    bool isMoveAll() const { return m_moveAll; }

    // Shows the editor's controls and the field boxes with their names, and puts the band behind
    // everything; the boxes can be dragged from now on.
    void open();
    // Hides the editor's controls, the help and the preferences panel; dragging ends.
    void close();
    // Save's and Cancel's reset: the Prefs button comes up and move-all goes off.
    void reset();
    // Shows or hides the Save, Cancel, Help and Prefs panels, the nudge pad and the slider number.
    void setControlsShown(bool shown);
    // Brings the editor's panels (and the help, when it is shown) in front of the band.
    void raisePanels();

    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* helpButton() const { return m_help; }
    QPushButton* prefsButton() const { return m_prefs; }
    QPushButton* testPrintButton() const { return m_test; }
    QPushButton* checkPaperButton() const { return m_paper; }
    QWidget* nudgePad() const { return m_nudgePad; }
    // The nudge button moving by (dx, dy), one of them 0; (0, 0) is the move-all button.
    QToolButton* nudgeButton(int dx, int dy) const;
    QToolButton* moveAllButton() const { return m_moveAllButton; }

signals:
    void saveClicked();
    void cancelClicked();
    // "Test": a test print of the layout.
    void testPrintClicked();
    // "Paper": choose a check paper to place the fields by.
    void checkPaperClicked();

protected:
    // Dragging the field boxes, and the arrow keys on the chosen box.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildButtons();
    void buildNudgePad();
    // Moves the focused box, or every box with move-all on; nothing without a focused box.
    void nudge(QPoint by);
    void setMoveAll(bool on);
    void setHelpShown(bool shown);

    QWidget& m_window;
    CheckBandView& m_view;
    PreferencesPanel& m_preferences;
    LayoutHelpPanel& m_helpPanel;
    bool m_open{false};
    bool m_moveAll{false};
    bool m_helpShown{false};

    // Dragging a box: the box, the pointer's offset inside it and its place at the press.
    QWidget* m_dragging{nullptr};
    QPoint m_dragOffset;
    QPoint m_dragStart;

    QWidget* m_savePanel{nullptr};
    QWidget* m_cancelPanel{nullptr};
    QWidget* m_helpButtonPanel{nullptr};
    QWidget* m_prefsPanel{nullptr};
    QWidget* m_testPanel{nullptr};
    QWidget* m_paperPanel{nullptr};
    QPushButton* m_save{nullptr};
    QPushButton* m_cancel{nullptr};
    QPushButton* m_help{nullptr};
    QPushButton* m_prefs{nullptr};
    QPushButton* m_test{nullptr};
    QPushButton* m_paper{nullptr};
    QWidget* m_nudgePad{nullptr};
    QToolButton* m_up{nullptr};
    QToolButton* m_left{nullptr};
    QToolButton* m_right{nullptr};
    QToolButton* m_down{nullptr};
    QToolButton* m_moveAllButton{nullptr};
};

} // namespace fernvale
