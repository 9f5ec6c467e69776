// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>

namespace fernvale {

// The layout editor's help: how to align the boxes and set up the printer, with two pictures of
// printers' paper feeds. A click anywhere on it asks to hide it.
class LayoutHelpPanel : public QFrame {
    Q_OBJECT
public:
    explicit LayoutHelpPanel(QWidget* parent = nullptr);

    // The 19 lines of text, in order.
    static QStringList helpLines();

signals:
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace fernvale
