// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/checkform/CalibrationDialog.h"

#include "core/print/CalibrationOffsets.h"
#include "ui/checkform/CheckPictureDialog.h"
#include "ui/widgets/Messages.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace fernvale {

namespace {

// The distances are typed to the tenth of a millimetre, up to a sheet's height.
constexpr double kMaxDistanceMm = 400.0;

// The chooser lives in a function-local static so that setScanChooser can replace it for every
// dialog made afterwards; the default one returns an empty path when the file dialog is cancelled.
CalibrationDialog::ScanChooser& scanChooser() {
    static CalibrationDialog::ScanChooser chooser = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Scan of the Calibration Page"), QString(),
                                            QStringLiteral("Scans (*.png *.tif *.tiff *.jpg *.jpeg *.bmp *.pdf)"));
    };
    return chooser;
}

// The picture's pixels as grey bytes, row after row.
GreyPicture greyPicture(const QImage& image) {
    // Rows are copied one by one because a QImage scan line may be padded past its width; copying
    // width bytes from each row leaves that padding out.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    GreyPicture picture;
    picture.width = grey.width();
    picture.height = grey.height();
    // The product is taken in size_t so that a large scan's pixel count is not computed in int.
    picture.pixels.reserve(static_cast<std::size_t>(grey.width()) * static_cast<std::size_t>(grey.height()));
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        picture.pixels.insert(picture.pixels.end(), row, row + grey.width());
    }
    return picture;
}

QString millimetres(int tenths) {
    // The text comes from formatOffsetMm with " mm" after it, and it is used in both the
    // instructions and the result line.
    return QStringLiteral("%1 mm").arg(QString::fromStdString(formatOffsetMm(tenths)));
}

QDoubleSpinBox* distanceBox(QWidget* parent, int tenths, const QString& objectName, const QString& name) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(objectName);
    box->setAccessibleName(name);
    box->setDecimals(1);
    box->setSingleStep(0.1);
    // The range stops at zero and at kMaxDistanceMm, and one decimal with a 0.1 step matches the
    // tenths of a millimetre that tenthsOf reads back.
    box->setRange(0.0, kMaxDistanceMm);
    box->setValue(tenths / 10.0);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

int tenthsOf(const QDoubleSpinBox* box) {
    // Rounding, not truncation: 12.3 shown may be held as 12.2999…, which times ten truncates to
    // 122 but rounds to the intended 123.
    return static_cast<int>(std::lround(box->value() * 10.0));
}

// The cross the user measures: the page's top-left one.
CalibrationCross measuredCross(const PrintPlacement& placement) {
    // Element zero of the paper's crosses is taken to be the top-left one, and this dialog uses no
    // other.
    return calibrationCrosses(placement.paper)[0];
}

Result<PrintPlacement> typedPlacement(const PrintPlacement& placement, const QDoubleSpinBox* fromLeft,
                                      const QDoubleSpinBox* fromTop) {
    // showResult and accept both call this, so the offsets previewed in the label are the ones
    // that accept stores.
    return calibratedPlacement(placement, measuredCross(placement), {tenthsOf(fromLeft), tenthsOf(fromTop)});
}

} // namespace

CalibrationDialog::CalibrationDialog(const PrintPlacement& placement, QWidget* parent)
    : QDialog(parent), m_placement(placement) {
    setObjectName(QStringLiteral("calibrationDialog"));
    setWindowTitle(QStringLiteral("Calibration"));
    // The same cross gives the distances named in step two and the boxes' starting values.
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
    m_scan = new QPushButton(QStringLiteral("From a &Scan…"), this);
    m_scan->setObjectName(QStringLiteral("calibrationScanButton"));
    // Without auto-default, Enter in a distance box does not press the scan or print button.
    m_scan->setAutoDefault(false);
    m_scan->setToolTip(QStringLiteral("Finds the cross on a scan of the printed page, made with the page lying "
                                      "against the scanner's top-left corner at 300 dots per inch or more"));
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
    // accepted goes to the overridden accept, which checks the typed distances before the dialog
    // closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &CalibrationDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stepOne);
    layout->addWidget(m_print, 0, Qt::AlignLeft);
    layout->addWidget(stepTwo);
    layout->addLayout(form);
    layout->addWidget(m_scan, 0, Qt::AlignLeft);
    layout->addWidget(m_result);
    layout->addWidget(buttons);

    // The dialog does not print: it only emits printRequested, and whoever listens prints the
    // page.
    connect(m_print, &QPushButton::clicked, this, &CalibrationDialog::printRequested);
    connect(m_scan, &QPushButton::clicked, this, [this] {
        const QString path = scanChooser()(this);
        // An empty path means the choice was cancelled, and the boxes keep what they held.
        if (!path.isEmpty())
            measureScan(path);
    });
    // Every change in either box recomputes the preview, and the call below fills it before the
    // first change.
    connect(m_fromLeft, &QDoubleSpinBox::valueChanged, this, &CalibrationDialog::showResult);
    connect(m_fromTop, &QDoubleSpinBox::valueChanged, this, &CalibrationDialog::showResult);
    showResult();
}

void CalibrationDialog::setScanChooser(ScanChooser chooser) {
    scanChooser() = std::move(chooser);
}

bool CalibrationDialog::measureScan(const QString& path) {
    const auto scan = readCheckPictureFile(path);
    // Each failure warns and returns false with both boxes unchanged.
    if (!scan) {
        Messages::warning(
            this, QStringLiteral("The scan was not read: %1.").arg(QString::fromStdString(scan.error().detail)));
        return false;
    }
    // Without the file's own resolution, pixels cannot be turned into millimetres, so the scan is
    // refused.
    if (!scan->fileScale) {
        Messages::warning(this, QStringLiteral("The scan states no resolution: scan again at 300 dots per inch and "
                                               "save it as PNG, TIFF or PDF."));
        return false;
    }
    const auto found = findCrossOnScan(greyPicture(scan->image), *scan->fileScale, measuredCross(m_placement));
    if (!found) {
        Messages::warning(this, QStringLiteral("The cross was not found on the scan: %1.")
                                    .arg(QString::fromStdString(found.error().detail)));
        return false;
    }
    // Setting the boxes emits valueChanged, so the result line follows the measured distances
    // without a separate call.
    m_fromLeft->setValue(found->fromLeftTenthsMm / 10.0);
    m_fromTop->setValue(found->fromTopTenthsMm / 10.0);
    return true;
}

void CalibrationDialog::showResult() {
    const auto result = typedPlacement(m_placement, m_fromLeft, m_fromTop);
    if (!result) {
        // The calculation's error detail takes the place of the offsets, so distances it refuses
        // show why.
        m_result->setText(QString::fromStdString(result.error().detail));
        return;
    }
    // The first pair is the proposed offset, and the second is m_placement's current one, which
    // stays in place until accept.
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
    // m_placement changes only on success; after a refusal the dialog stays open with the typed
    // values.
    m_placement = *result;
    QDialog::accept();
}

} // namespace fernvale
