// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/checkform/CalibrationDialog.h"

#include "core/print/CalibrationOffsets.h"
#include "ui/widgets/Messages.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace fernvale {

namespace {

// The distances are typed to the tenth of a millimetre, up to a sheet's height.
constexpr double kMaxDistanceMm = 400.0;

QString millimetres(int tenths) {
    return QStringLiteral("%1 mm").arg(QString::fromStdString(formatOffsetMm(tenths)));
}

QDoubleSpinBox* distanceBox(QWidget* parent, int tenths, const QString& objectName, const QString& name) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(objectName);
    box->setAccessibleName(name);
    box->setDecimals(1);
    box->setSingleStep(0.1);
    box->setRange(0.0, kMaxDistanceMm);
    box->setValue(tenths / 10.0);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

int tenthsOf(const QDoubleSpinBox* box) {
    return static_cast<int>(std::lround(box->value() * 10.0));
}

// The cross the user measures: the page's top-left one.
CalibrationCross measuredCross(const PrintPlacement& placement) {
    return calibrationCrosses(placement.paper)[0];
}

Result<PrintPlacement> typedPlacement(const PrintPlacement& placement, const QDoubleSpinBox* fromLeft,
                                      const QDoubleSpinBox* fromTop) {
    return calibratedPlacement(placement, measuredCross(placement), {tenthsOf(fromLeft), tenthsOf(fromTop)});
}

} // namespace

CalibrationDialog::CalibrationDialog(const PrintPlacement& placement, QWidget* parent)
    : QDialog(parent), m_placement(placement) {
    setObjectName(QStringLiteral("calibrationDialog"));
    setWindowTitle(QStringLiteral("Calibration"));
    const CalibrationCross cross = measuredCross(placement);

    auto* stepOne = new QLabel(QStringLiteral("1. Print the calibration page on plain %1 paper.")
                                   .arg(QString::fromStdString(std::string(paperName(placement.paper)))),
                               this);
    m_print = new QPushButton(QStringLiteral("&Print Calibration Page"), this);
    m_print->setObjectName(QStringLiteral("printCalibrationButton"));
    auto* stepTwo = new QLabel(
        QStringLiteral("2. Measure the centre of its top-left cross, printed %1 from the left and %2 from the top, "
                       "from the paper's left edge and from its top edge, and type what you measured:")
            .arg(millimetres(cross.fromLeftTenthsMm), millimetres(cross.fromTopTenthsMm)),
        this);
    stepTwo->setWordWrap(true);
    // The boxes start at the printed distances: a printer that prints true gives no offset.
    m_fromLeft = distanceBox(this, cross.fromLeftTenthsMm, QStringLiteral("measuredFromLeftBox"),
                             QStringLiteral("Measured from the left edge"));
    m_fromTop = distanceBox(this, cross.fromTopTenthsMm, QStringLiteral("measuredFromTopBox"),
                            QStringLiteral("Measured from the top edge"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("From the &left edge:"), m_fromLeft);
    form->addRow(QStringLiteral("From the &top edge:"), m_fromTop);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("calibrationResult"));
    m_result->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Set Offsets"));
    // Enter in a distance box sets the offsets; it never prints the page again.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    m_print->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &CalibrationDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stepOne);
    layout->addWidget(m_print, 0, Qt::AlignLeft);
    layout->addWidget(stepTwo);
    layout->addLayout(form);
    layout->addWidget(m_result);
    layout->addWidget(buttons);

    connect(m_print, &QPushButton::clicked, this, &CalibrationDialog::printRequested);
    connect(m_fromLeft, &QDoubleSpinBox::valueChanged, this, &CalibrationDialog::showResult);
    connect(m_fromTop, &QDoubleSpinBox::valueChanged, this, &CalibrationDialog::showResult);
    showResult();
}

void CalibrationDialog::showResult() {
    const auto result = typedPlacement(m_placement, m_fromLeft, m_fromTop);
    if (!result) {
        m_result->setText(QString::fromStdString(result.error().detail));
        return;
    }
    m_result->setText(QStringLiteral("Offset right %1, offset down %2 (now %3 and %4).")
                          .arg(millimetres(result->offsetXTenthsMm), millimetres(result->offsetYTenthsMm),
                               millimetres(m_placement.offsetXTenthsMm), millimetres(m_placement.offsetYTenthsMm)));
}

void CalibrationDialog::accept() {
    const auto result = typedPlacement(m_placement, m_fromLeft, m_fromTop);
    if (!result) {
        Messages::warning(
            this, QStringLiteral("No offsets were set: %1.").arg(QString::fromStdString(result.error().detail)));
        return;
    }
    m_placement = *result;
    QDialog::accept();
}

} // namespace fernvale
