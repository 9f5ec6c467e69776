// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/PayeeBox.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QFontMetrics>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>

namespace fernvale {

// Right elision cuts a name too wide even for the screen-wide list at its end, so the start of the
// name stays readable.
PayeeBox::PayeeBox(QWidget* parent) : QComboBox(parent) {
    view()->setTextElideMode(Qt::ElideRight);
}

void PayeeBox::showPopup() {
    QAbstractItemView* list = view();
    // The QPointer turns null when the measured model is destroyed, so a model set later counts as
    // a new one and is measured.
    if (model() != m_measuredModel) {
        // The entries of another model, or any change of them, are measured anew.
        if (m_measuredModel)
            disconnect(m_measuredModel, nullptr, this, nullptr);
        m_measuredModel = model();
        // Any reset, insertion, removal or change of text drops the cached width, so the next
        // opening measures the entries again.
        const auto forget = [this] { m_widestEntry.reset(); };
        connect(m_measuredModel, &QAbstractItemModel::modelReset, this, forget);
        connect(m_measuredModel, &QAbstractItemModel::rowsInserted, this, forget);
        connect(m_measuredModel, &QAbstractItemModel::rowsRemoved, this, forget);
        connect(m_measuredModel, &QAbstractItemModel::dataChanged, this, forget);
        m_widestEntry.reset();
    }
    if (!m_widestEntry) {
        const QFontMetrics metrics(list->font());
        int widest = 0;
        // Each entry is measured in the list's font, not the box's, since the list is what must
        // fit them.
        for (int row = 0; row < count(); ++row)
            widest = std::max(widest, metrics.horizontalAdvance(itemText(row)));
        m_widestEntry = widest;
    }
    // The text, the item's margins, a scroll bar and the popup's frame.
    const int margins = 4 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 16;
    const int wanted = *m_widestEntry + margins + list->verticalScrollBar()->sizeHint().width();
    const QScreen* shown = screen();
    const int screenWidth = shown ? shown->availableGeometry().width() : wanted;
    // The list is never narrower than the box and never wider than the screen unless the box
    // already is, and the outer max keeps clamp's low bound at or below its high one: for a
    // 200-pixel box on a 1920-pixel screen, wanted 900 gives 900, wanted 2500 gives 1920, and
    // wanted 150 gives 200; without a screen the cap is the wanted width itself.
    list->setMinimumWidth(std::clamp(wanted, width(), std::max(width(), screenWidth)));
    QComboBox::showPopup();
}

} // namespace fernvale
