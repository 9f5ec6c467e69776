// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/checkform/CheckPictureDialog.h"

#include "ui/widgets/Messages.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <string>
#include <utility>

namespace fernvale {

namespace {

// Limits that readCheckPictureFile enforces. A file's size is checked before it is read, a
// picture's pixels are checked across and down, and a PDF page's points are checked either way
// (3600 points is 50 inches).
constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;
constexpr int kMaxPicturePixels = 20000;
constexpr double kMaxPagePoints = 50.0 * 72.0;
// A PDF page is drawn at this resolution from its size in points. A US letter page of 612 by 792
// points becomes 612 × 200 / 72 = 1700 by 792 × 200 / 72 = 2200 pixels.
constexpr double kPdfRenderDpi = 200.0;
constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerInch = 72.0;
// The picture area of the dialog, and the longest distance the user is likely to know: the
// check's width (6 inches on US personal checks).
constexpr int kPickerWidth = 640;
constexpr int kPickerHeight = 300;
constexpr double kDefaultDistanceMm = 152.4;

// Builds the open dialog's filter from "*.pdf" plus one pattern for each format that Qt's image
// reader reports at run time, so the offered types follow the image plugins that are installed.
QString pictureFilter() {
    QStringList patterns{QStringLiteral("*.pdf")};
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("Pictures and PDF files (%1)").arg(patterns.join(QLatin1Char(' ')));
}

// One chooser for the whole process, held in a function-local static, so setFileChooser replaces
// it for every dialog made afterwards. The default is Qt's open-file dialog, which answers an
// empty string when the user cancels.
CheckPictureDialog::FileChooser& fileChooser() {
    static CheckPictureDialog::FileChooser chooser = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Picture of Your Check"), QString(),
                                            pictureFilter());
    };
    return chooser;
}

// The picture on white: a transparent scan or PDF page shows as paper, not as black.
QImage onWhite(const QImage& image) {
    // Format_RGB32 has no alpha channel. Filling it white and then painting the picture over it
    // leaves white wherever the picture was transparent. The copied dots per metre keep the file's
    // stated resolution on the result.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    flat.setDotsPerMeterX(image.dotsPerMeterX());
    flat.setDotsPerMeterY(image.dotsPerMeterY());
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

// Only the first page is read; a PDF with no pages is refused as unreadable.
Result<CheckPictureFile> readPdfPage(const QString& path) {
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1)
        return makeError(ErrorCode::Malformed, "the PDF file cannot be read");
    const QSizeF points = document.pagePointSize(0);
    // Written as a negation so that NaN sizes are refused too, since every comparison with NaN is
    // false, as are zero and negative sizes.
    if (!(points.width() > 0 && points.height() > 0 && points.width() <= kMaxPagePoints &&
          points.height() <= kMaxPagePoints))
        return makeError(ErrorCode::TooLarge, "the PDF's first page is not the size of a sheet of paper");
    // Pixels come from points at kPdfRenderDpi, rounded to the nearest whole pixel (612 points
    // becomes 1700 pixels).
    const QSize pixels(static_cast<int>(std::lround(points.width() * kPdfRenderDpi / kPointsPerInch)),
                       static_cast<int>(std::lround(points.height() * kPdfRenderDpi / kPointsPerInch)));
    const QImage page = document.render(0, pixels);
    if (page.isNull())
        return makeError(ErrorCode::Malformed, "the PDF's first page cannot be drawn");
    // The scale from the page's own size in points over the pixels it was drawn into.
    const PictureScale scale{points.width() / kPointsPerInch * kMmPerInch / page.width(),
                             points.height() / kPointsPerInch * kMmPerInch / page.height()};
    // Millimetres per pixel in each direction: 612 / 72 × 25.4 = 215.9 mm over 1700 pixels is
    // 0.127 mm. A scale that isUsable rejects leaves fileScale empty, so the dialog can only
    // measure by two points.
    return CheckPictureFile{onWhite(page), scale.isUsable() ? std::optional(scale) : std::nullopt};
}

Result<CheckPictureFile> readImage(const QString& path) {
    QImageReader reader(path);
    // Applies the file's own orientation tag, so the clicked points and the stored copy are in the
    // upright picture.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // A format that cannot tell its size before decoding gives an invalid size here. That picture
    // is decoded, and the same bound is checked again after the read.
    if (size.isValid() && (size.width() > kMaxPicturePixels || size.height() > kMaxPicturePixels))
        return makeError(ErrorCode::TooLarge, "the picture is larger than 20000 pixels across or down");
    const QImage image = reader.read();
    // Qt's own reason is put in parentheses after the sentence, so the warning says why the read
    // failed.
    if (image.isNull()) {
        std::string detail = "the file is no picture Fernvale can read (";
        detail += reader.errorString().toStdString();
        detail += ')';
        return makeError(ErrorCode::Malformed, std::move(detail));
    }
    if (image.width() > kMaxPicturePixels || image.height() > kMaxPicturePixels)
        return makeError(ErrorCode::TooLarge, "the picture is larger than 20000 pixels across or down");
    // A file that states no resolution gets QImage's default one: only another one is the file's.
    const QImage unstated(1, 1, QImage::Format_RGB32);
    std::optional<PictureScale> scale;
    // Only a resolution different from a fresh QImage's default counts as stated by the file. A
    // file that states exactly the default is therefore taken as stating none.
    if (image.dotsPerMeterX() != unstated.dotsPerMeterX() || image.dotsPerMeterY() != unstated.dotsPerMeterY())
        scale = scaleFromDotsPerMetre(image.dotsPerMeterX(), image.dotsPerMeterY());
    return CheckPictureFile{onWhite(image), scale};
}

// A millimetre spin box with one decimal, 0.1 mm steps and a range from 0 to maximum. Callers may
// narrow the range afterwards.
QDoubleSpinBox* millimetreBox(QWidget* parent, double maximum, double value, const QString& objectName) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(objectName);
    box->setDecimals(1);
    box->setSingleStep(0.1);
    box->setRange(0.0, maximum);
    box->setValue(value);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

} // namespace

// Existence is checked first, then the size bound. The suffix alone, in any letter case, chooses
// the PDF reader; any other name goes to Qt's image reader, whatever its content is.
Result<CheckPictureFile> readCheckPictureFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return makeError(ErrorCode::FileNotFound, QStringLiteral("there is no file %1").arg(path).toStdString());
    if (info.size() > kMaxFileBytes)
        return makeError(ErrorCode::TooLarge, "the file is larger than 64 MB");
    if (info.suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0)
        return readPdfPage(path);
    return readImage(path);
}

// ----- the point picker -----

PicturePointPicker::PicturePointPicker(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picturePointPicker"));
    setAccessibleName(QStringLiteral("Picture of the check: click two points"));
    // Half the preferred area, 320 by 150, so the dialog can shrink yet still show the picture.
    setMinimumSize(kPickerWidth / 2, kPickerHeight / 2);
    setCursor(Qt::CrossCursor);
}

// A new picture drops any points clicked on the old one. The signal lets the dialog reset its hint
// and its count.
void PicturePointPicker::setImage(const QImage& image) {
    m_image = image;
    m_points.clear();
    emit pointsChanged();
    update();
}

QSize PicturePointPicker::sizeHint() const {
    return QSize(kPickerWidth, kPickerHeight);
}

double PicturePointPicker::displayScale() const {
    if (m_image.isNull())
        return 1.0;
    // The smallest of 1 and the two fitting ratios. A 1700 × 2200 picture in a 640 × 300 widget
    // gives min(1, 0.376, 0.136) = 0.136; a picture smaller than the widget stays at 1.
    return std::min({1.0, double(width()) / m_image.width(), double(height()) / m_image.height()});
}

void PicturePointPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The widget is cleared even with no picture, so an empty picker shows the window colour.
    painter.fillRect(rect(), palette().window());
    if (m_image.isNull())
        return;
    const double scale = displayScale();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is drawn from the top-left corner at the display scale. The points are kept in
    // picture pixels and are multiplied back into screen pixels for the marks.
    painter.drawImage(QRectF(0, 0, m_image.width() * scale, m_image.height() * scale), m_image);
    painter.setPen(QPen(Qt::red, 1));
    QList<QPointF> shown;
    for (const QPointF& point : m_points)
        shown << point * scale;
    for (const QPointF& p : shown) {
        // Each point is marked by a red cross 12 screen pixels wide, whatever the scale.
        painter.drawLine(p - QPointF(6, 0), p + QPointF(6, 0));
        painter.drawLine(p - QPointF(0, 6), p + QPointF(0, 6));
    }
    // The line between the points appears only once both are clicked.
    if (shown.size() == 2)
        painter.drawLine(shown[0], shown[1]);
}

void PicturePointPicker::mousePressEvent(QMouseEvent* event) {
    if (m_image.isNull() || event->button() != Qt::LeftButton)
        return;
    // Screen pixels back to picture pixels: at scale 0.136, a click at x = 100 is x ≈ 735 in the
    // picture.
    const QPointF point = event->position() / displayScale();
    // A click right of or below the drawn picture is ignored, so no point can lie outside the
    // picture. A click exactly on its far edge is kept.
    if (point.x() > m_image.width() || point.y() > m_image.height())
        return;
    // A third click starts a new pair, so the list never holds more than two points.
    if (m_points.size() == 2)
        m_points.clear();
    m_points << point;
    emit pointsChanged();
    update();
}

// ----- the dialog -----

void CheckPictureDialog::setFileChooser(FileChooser chooser) {
    // Replaces the process-wide chooser that choose() calls, so tests can answer with a path
    // without a file dialog.
    fileChooser() = std::move(chooser);
}

CheckPictureDialog::CheckPictureDialog(int topMarginTenthsMm, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("checkPictureDialog"));
    setWindowTitle(QStringLiteral("Check Picture"));

    m_choose = new QPushButton(QStringLiteral("&Choose…"), this);
    m_choose->setObjectName(QStringLiteral("chooseCheckPictureButton"));
    m_choose->setAccessibleName(QStringLiteral("Choose the picture of your check"));
    m_fileName = new QLabel(QStringLiteral("A scan or photo of one of your checks (a picture or a PDF page), cut "
                                           "to the check's edges."),
                            this);
    m_fileName->setWordWrap(true);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_choose);
    fileRow->addWidget(m_fileName, 1);

    m_picker = new PicturePointPicker(this);
    m_fromFile = new QRadioButton(QStringLiteral("Its size from the file's own resolution"), this);
    m_fromFile->setObjectName(QStringLiteral("pictureSizeFromFile"));
    m_fromPoints = new QRadioButton(QStringLiteral("Its size from two points clicked on it, this far apart on "
                                                   "the check:"),
                                    this);
    m_fromPoints->setObjectName(QStringLiteral("pictureSizeFromPoints"));
    // setMinimum raises the range's floor from 0 to 1 mm after millimetreBox sets it, so a zero
    // distance cannot be typed. The default is a US personal check's width.
    m_distance = millimetreBox(this, 1000.0, kDefaultDistanceMm, QStringLiteral("pictureDistanceBox"));
    m_distance->setMinimum(1.0);
    m_distance->setAccessibleName(QStringLiteral("Distance between the two points on the check"));
    auto* pointsRow = new QHBoxLayout;
    pointsRow->addWidget(m_fromPoints);
    pointsRow->addWidget(m_distance);
    pointsRow->addStretch(1);
    m_pointsHint = new QLabel(this);
    m_pointsHint->setObjectName(QStringLiteral("picturePointsHint"));

    // The margin is kept in tenths of a millimetre and shown in millimetres: 64 tenths shows as
    // 6.4 mm. The range's top is kMaxTopMarginTenthsMm converted the same way.
    m_topMargin = millimetreBox(this, kMaxTopMarginTenthsMm / 10.0, topMarginTenthsMm / 10.0,
                                QStringLiteral("pictureTopMarginBox"));
    m_topMargin->setAccessibleName(QStringLiteral("The printer's top margin"));
    m_topMargin->setToolTip(QStringLiteral("How far below the paper's top edge the printer starts: the calibration "
                                           "page prints this figure. The band starts there, so the check's top edge "
                                           "lies this far above it."));
    auto* marginForm = new QFormLayout;
    marginForm->addRow(QStringLiteral("The printer's top margin:"), m_topMargin);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CheckPictureDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addWidget(m_picker, 1);
    layout->addWidget(m_fromFile);
    layout->addLayout(pointsRow);
    layout->addWidget(m_pointsHint);
    layout->addLayout(marginForm);
    layout->addWidget(buttons);

    connect(m_choose, &QPushButton::clicked, this, &CheckPictureDialog::choose);
    // Both radio buttons and every change of the clicked points run followChoice, so the labels,
    // the enabled states and the hint always match the current state.
    connect(m_fromFile, &QRadioButton::toggled, this, &CheckPictureDialog::followChoice);
    connect(m_fromPoints, &QRadioButton::toggled, this, &CheckPictureDialog::followChoice);
    connect(m_picker, &PicturePointPicker::pointsChanged, this, &CheckPictureDialog::followChoice);
    // Two points is the starting choice, because no file has been read yet and followChoice
    // disables the resolution choice until a file gives a scale.
    m_fromPoints->setChecked(true);
    followChoice();
}

void CheckPictureDialog::choose() {
    // An empty answer means the user cancelled, so the current picture and points stay.
    const QString path = fileChooser()(this);
    if (!path.isEmpty())
        loadFile(path);
}

bool CheckPictureDialog::loadFile(const QString& path) {
    auto file = readCheckPictureFile(path);
    // On failure m_file is left as it was, so the picture already in the dialog stays usable.
    if (!file) {
        Messages::warning(
            this, QStringLiteral("The picture was not read: %1.").arg(QString::fromStdString(file.error().detail)));
        return false;
    }
    m_file = std::move(*file);
    m_fileName->setText(QFileInfo(path).fileName());
    // setImage also clears the clicked points, so points taken on an earlier picture never measure
    // this one.
    m_picker->setImage(m_file.image);
    // The file's own resolution is the first choice where it has one.
    if (m_file.fileScale)
        m_fromFile->setChecked(true);
    else
        m_fromPoints->setChecked(true);
    followChoice();
    return true;
}

void CheckPictureDialog::followChoice() {
    // The resolution choice is enabled only when the file states a usable scale, and its label
    // shows that scale in dots per inch.
    m_fromFile->setEnabled(m_file.fileScale.has_value());
    m_fromFile->setText(m_file.fileScale ? QStringLiteral("Its size from the file's own resolution: %1 dots per inch")
                                               .arg(scaleDpi(*m_file.fileScale))
                                         : QStringLiteral("Its size from the file's own resolution (it states none)"));
    // The distance matters only for two points, so it is editable only while that choice is
    // checked.
    m_distance->setEnabled(m_fromPoints->isChecked());
    const qsizetype clicked = m_picker->points().size();
    // Before any picture the hint is empty. Otherwise it counts the clicks (0, 1 or 2), and at two
    // it says that a third click starts again.
    m_pointsHint->setText(m_file.image.isNull() ? QString()
                          : clicked == 2
                              ? QStringLiteral("Two points clicked; a third click starts again.")
                              : QStringLiteral("Click two marks whose distance on the check you know, such as its left "
                                               "and right edges (%1 of 2 clicked).")
                                    .arg(clicked));
}

void CheckPictureDialog::accept() {
    // Each failed check warns and returns without closing the dialog, so the user can correct the
    // input and press OK again.
    if (m_file.image.isNull()) {
        Messages::warning(this, QStringLiteral("Choose a picture of your check first."));
        return;
    }
    std::optional<PictureScale> scale;
    // The file's scale is used only when it is chosen and present. Any other case measures from
    // the two points, so the scale is always set when the code reaches m_settings.
    if (m_fromFile->isChecked() && m_file.fileScale) {
        scale = m_file.fileScale;
    } else {
        const QList<QPointF>& points = m_picker->points();
        if (points.size() != 2) {
            Messages::warning(this, QStringLiteral("Click two points on the picture, then type their distance on "
                                                   "the check."));
            return;
        }
        auto measured =
            scaleFromTwoPoints({points[0].x(), points[0].y()}, {points[1].x(), points[1].y()}, m_distance->value());
        if (!measured) {
            Messages::warning(this, QStringLiteral("The picture's size cannot be taken from these points: %1.")
                                        .arg(QString::fromStdString(measured.error().detail)));
            return;
        }
        scale = *measured;
    }
    // Fresh settings hold only the scale and the margin. The caller fills in the file name of its
    // kept copy.
    m_settings = CheckPictureSettings{};
    m_settings.scale = *scale;
    // Millimetres back to whole tenths, rounded to the nearest: 6.4 mm is stored as 64.
    m_settings.topMarginTenthsMm = static_cast<int>(std::lround(m_topMargin->value() * 10.0));
    QDialog::accept();
}

} // namespace fernvale
