// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/print/PrintPlacement.h"

#include <QDialog>
#include <QString>
#include <functional>

class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace fernvale {

// "Calibration": the offsets in two steps. The user prints the calibration page, measures the
// centre of its top-left cross from the paper's left and top edges and types the two distances,
// or lets "From a Scan…" find the cross on a scan of the printed page; the dialog shows the
// offsets they give as they are typed, and OK takes them. Asks only: the window prints the page
// and keeps the offsets.
class CalibrationDialog : public QDialog {
    Q_OBJECT
public:
    // placement: the paper, check position and offsets in use; the result keeps all but the
    // offsets.
    explicit CalibrationDialog(const PrintPlacement& placement, QWidget* parent = nullptr);

    // Asks for the scan's file; tests answer it themselves. An empty answer chooses nothing.
    using ScanChooser = std::function<QString(QWidget* parent)>;
    static void setScanChooser(ScanChooser chooser);
    // Finds the cross on the scan in the file and puts its distances into the boxes; a scan that
    // cannot be read, states no resolution or shows no cross is said in a warning.
    bool measureScan(const QString& path);

    // After OK: the placement with the measured offsets.
    const PrintPlacement& placement() const { return m_placement; }

    void accept() override;

signals:
    // "Print Calibration Page".
    void printRequested();

private:
    // The offsets the typed distances give, or why they give none.
    void showResult();

    PrintPlacement m_placement;
    QPushButton* m_print{nullptr};
    QPushButton* m_scan{nullptr};
    QDoubleSpinBox* m_fromLeft{nullptr};
    QDoubleSpinBox* m_fromTop{nullptr};
    QLabel* m_result{nullptr};
};

} // namespace fernvale
