// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractItemModel>
#include <QComboBox>
#include <QPointer>
#include <optional>

namespace fernvale {

// The payee drop-down: its list opens as wide as its longest entry, up to the screen's width,
// and a name too long even for that is cut at its end, the whole of it in its tooltip. The box
// itself keeps its design width.
class PayeeBox : public QComboBox {
    Q_OBJECT

public:
    explicit PayeeBox(QWidget* parent = nullptr);

    void showPopup() override;

private:
    // The widest entry's width in the list's font, measured when the list first opens after the
    // entries changed: a list of many thousands of entries costs nothing at the start.
    std::optional<int> m_widestEntry;
    QPointer<QAbstractItemModel> m_measuredModel;
};

} // namespace fernvale
