// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/signature/SignatureMakerWindow.h"

#include "qt/platform/QtText.h"
#include "ui/signature/SignaturePassword.h"
#include "ui/widgets/Messages.h"
#include "ui/widgets/ScreenFitting.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace fernvale {

namespace {

// The preview shows pictures up to this size as they are and larger ones scaled down.
constexpr int kPreviewWidth = 480;
constexpr int kPreviewHeight = 160;
// The threshold offered at start; its box stays disabled until the checkbox is ticked.
constexpr int kDefaultWhitenPercent = 80;

// A function-local static: one chooser for the process, which setPictureChooser replaces for all
// windows.
SignatureMakerWindow::PictureChooser& pictureChooser() {
    static SignatureMakerWindow::PictureChooser chooser = [](QWidget* parent) {
        // The filter lists every format the installed image plugins read, each as a "*." pattern
        // joined by spaces.
        QStringList patterns;
        for (const QByteArray& format : QImageReader::supportedImageFormats())
            patterns << QStringLiteral("*.") + QString::fromLatin1(format);
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Picture of Your Signature"), QString(),
                                            QStringLiteral("Pictures (%1)").arg(patterns.join(QLatin1Char(' '))));
    };
    return chooser;
}

// Only slot A reads as "A"; any other value reads as "B".
QString slotName(SignatureSlot slot) {
    return slot == SignatureSlot::A ? QStringLiteral("A") : QStringLiteral("B");
}

} // namespace

void SignatureMakerWindow::setPictureChooser(PictureChooser chooser) {
    pictureChooser() = std::move(chooser);
}

SignatureMakerWindow::SignatureMakerWindow(std::filesystem::path folder, std::string keySuffix, QWidget* parent)
    : QDialog(parent), m_folder(std::move(folder)), m_keySuffix(std::move(keySuffix)) {
    setObjectName(QStringLiteral("signatureMakerWindow"));
    setWindowTitle(QStringLiteral("Make Signature File"));

    m_choose = new QPushButton(QStringLiteral("&Picture…"), this);
    m_choose->setObjectName(QStringLiteral("choosePictureButton"));
    m_choose->setAccessibleName(QStringLiteral("Choose the picture of your signature"));
    m_file = new QLabel(QStringLiteral("No picture chosen: a scan or photo of your signature."), this);
    m_file->setObjectName(QStringLiteral("pictureFileLabel"));
    m_file->setWordWrap(true);
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("picturePreview"));
    m_preview->setAccessibleName(QStringLiteral("The signature as it will print"));
    // The extra 4 pixels leave room for the frame around a picture of full preview size.
    m_preview->setFixedSize(kPreviewWidth + 4, kPreviewHeight + 4);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_preview->setAutoFillBackground(true);
    // A white ground shows the picture as on paper, so whitened areas look as they will print.
    QPalette white = m_preview->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_preview->setPalette(white);
    m_size = new QLabel(this);
    m_size->setObjectName(QStringLiteral("pictureSizeLabel"));

    m_width = new QSpinBox(this);
    m_width->setObjectName(QStringLiteral("widthBox"));
    m_width->setAccessibleName(QStringLiteral("Width in pixels"));
    // Widths run from 1 to kMaxSignatureSide; the box stays disabled until a picture is chosen.
    m_width->setRange(1, kMaxSignatureSide);
    m_width->setSuffix(QStringLiteral(" pixels"));
    m_width->setEnabled(false);
    m_whiten = new QCheckBox(QStringLiteral("&Turn paper white where lighter than"), this);
    m_whiten->setObjectName(QStringLiteral("whitenBox"));
    m_whiten->setAccessibleName(QStringLiteral("Turn paper white"));
    m_whitenPercent = new QSpinBox(this);
    m_whitenPercent->setObjectName(QStringLiteral("whitenPercentBox"));
    m_whitenPercent->setAccessibleName(QStringLiteral("Lightness that turns white, in percent"));
    m_whitenPercent->setRange(1, 100);
    m_whitenPercent->setValue(kDefaultWhitenPercent);
    m_whitenPercent->setSuffix(QStringLiteral(" %"));
    m_whitenPercent->setEnabled(false);

    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("passwordBox"));
    m_password->setAccessibleName(QStringLiteral("Password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_repeat = new QLineEdit(this);
    m_repeat->setObjectName(QStringLiteral("repeatPasswordBox"));
    m_repeat->setAccessibleName(QStringLiteral("Password again"));
    m_repeat->setEchoMode(QLineEdit::Password);

    m_slotA = new QRadioButton(QStringLiteral("Signature &A (SigEnc.bmp)"), this);
    m_slotA->setObjectName(QStringLiteral("slotAOption"));
    m_slotA->setAccessibleName(QStringLiteral("Signature A"));
    m_slotA->setChecked(true);
    m_slotB = new QRadioButton(QStringLiteral("Signature &B (SigEnc2.bmp)"), this);
    m_slotB->setObjectName(QStringLiteral("slotBOption"));
    m_slotB->setAccessibleName(QStringLiteral("Signature B"));

    m_make = new QPushButton(QStringLiteral("&Make"), this);
    m_make->setObjectName(QStringLiteral("makeButton"));
    m_make->setAccessibleName(QStringLiteral("Make the signature file"));
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setAccessibleName(QStringLiteral("Close"));
    // Neither button takes Enter, so Enter in the first password box makes nothing; only Enter in
    // the repeat box makes the file.
    m_make->setAutoDefault(false);
    m_close->setAutoDefault(false);

    auto* pictureRow = new QHBoxLayout;
    pictureRow->addWidget(m_choose);
    pictureRow->addWidget(m_file, 1);
    auto* whitenRow = new QHBoxLayout;
    whitenRow->addWidget(m_whiten);
    whitenRow->addWidget(m_whitenPercent);
    whitenRow->addStretch();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Width:"), m_width);
    form->addRow(whitenRow);
    form->addRow(QStringLiteral("Pass&word:"), m_password);
    form->addRow(QStringLiteral("Password a&gain:"), m_repeat);
    auto* slotRow = new QHBoxLayout;
    slotRow->addWidget(m_slotA);
    slotRow->addWidget(m_slotB);
    slotRow->addStretch();
    form->addRow(QStringLiteral("Save as:"), slotRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_make);
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pictureRow);
    layout->addWidget(m_preview);
    layout->addWidget(m_size);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The window keeps its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    scrollWhenScreenIsSmall(*this, buttons);

    connect(m_choose, &QPushButton::clicked, this, &SignatureMakerWindow::choosePicture);
    connect(m_make, &QPushButton::clicked, this, &SignatureMakerWindow::makeFile);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // A new width or threshold rebuilds the preview at once.
    connect(m_width, &QSpinBox::valueChanged, this, &SignatureMakerWindow::refreshPreview);
    connect(m_whitenPercent, &QSpinBox::valueChanged, this, &SignatureMakerWindow::refreshPreview);
    // Ticking enables the threshold and re-renders, since options() includes the threshold only
    // while ticked.
    connect(m_whiten, &QCheckBox::toggled, this, [this](bool on) {
        m_whitenPercent->setEnabled(on);
        refreshPreview();
    });
    connect(m_repeat, &QLineEdit::returnPressed, this, &SignatureMakerWindow::makeFile);
}

void SignatureMakerWindow::choosePicture() {
    // A cancelled chooser returns an empty name and keeps the current picture.
    const QString file = pictureChooser()(this);
    if (!file.isEmpty())
        usePicture(file.toStdString());
}

bool SignatureMakerWindow::usePicture(const std::filesystem::path& file) {
    auto picture = readSourcePicture(file);
    // An unreadable picture leaves the previous source, width and preview as they were.
    if (!picture) {
        Messages::warning(this, QStringLiteral("The picture cannot be used: %1").arg(toQt(picture.error().detail)),
                          QPoint(0, 0));
        return false;
    }
    m_source = std::move(*picture);
    m_file->setText(QString::fromStdString(file.filename().string()));
    m_file->setToolTip(QString::fromStdString(file.string()));
    // The blocker keeps the new width from starting a preview of its own; refreshPreview runs once
    // below.
    const QSignalBlocker block(m_width);
    // The width starts at the picture's own, capped at kMaxSignatureSide, e.g. a 300-pixel-wide
    // picture starts at 300 when the cap is larger.
    m_width->setValue(std::min(m_source->width(), kMaxSignatureSide));
    m_width->setEnabled(true);
    refreshPreview();
    return true;
}

SignaturePictureOptions SignatureMakerWindow::options() const {
    SignaturePictureOptions options;
    options.width = m_width->value();
    // Unless ticked, whitenAbovePercent keeps the default that SignaturePictureOptions gives it.
    if (m_whiten->isChecked())
        options.whitenAbovePercent = m_whitenPercent->value();
    return options;
}

void SignatureMakerWindow::refreshPreview() {
    // Nothing to show before a picture is chosen.
    if (!m_source)
        return;
    auto prepared = prepareSignaturePicture(*m_source, options());
    if (!prepared) {
        // A failed preparation clears the picture and shows the reason where the size goes.
        m_preview->clear();
        m_size->setText(toQt(prepared.error().detail));
        return;
    }
    const QImage& picture = *prepared;
    // E.g. a prepared 600x100 picture is wider than 480, so it shows at 480x80 with " (shown
    // smaller here)"; the size text still uses 600x100.
    const bool fits = picture.width() <= kPreviewWidth && picture.height() <= kPreviewHeight;
    m_preview->setPixmap(QPixmap::fromImage(
        fits ? picture : picture.scaled(kPreviewWidth, kPreviewHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_size->setText(QStringLiteral("%1 x %2 pixels: %3 on the check%4")
                        .arg(picture.width())
                        .arg(picture.height())
                        .arg(toQt(printedSizeText(picture.width(), picture.height())))
                        .arg(fits ? QString() : QStringLiteral(" (shown smaller here)")));
}

void SignatureMakerWindow::makeFile() {
    // Checks run in order: picture, password, repeat, preparation, then the replace question.
    if (!m_source) {
        Messages::warning(this, QStringLiteral("Choose the picture of your signature first."), QPoint(0, 0));
        return;
    }
    if (m_password->text().isEmpty()) {
        Messages::warning(this, toQt(kNoPasswordMessage), QPoint(0, 0));
        return;
    }
    if (m_password->text() != m_repeat->text()) {
        // A mismatch empties only the repeat box; the first password stays.
        forgetPassword(*m_repeat);
        Messages::warning(this, QStringLiteral("The two passwords differ. Type the password again."), QPoint(0, 0));
        m_repeat->setFocus();
        return;
    }
    // Prepared again from the source with the current options, so the file holds what the preview
    // shows.
    auto prepared = prepareSignaturePicture(*m_source, options());
    if (!prepared) {
        Messages::warning(this, QStringLiteral("The picture cannot be used: %1").arg(toQt(prepared.error().detail)),
                          QPoint(0, 0));
        return;
    }
    const SignatureSlot slot = m_slotB->isChecked() ? SignatureSlot::B : SignatureSlot::A;
    const auto file = signatureFilePath(m_folder, slot);
    std::error_code ec;
    // symlink_status sees a dangling link as existing, and a status error gives a type other than
    // not_found, so both ask before replacing.
    if (std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found &&
        !Messages::confirm(this, QStringLiteral("Signature %1 (%2) already exists. Replace it with this picture?")
                                     .arg(slotName(slot), toQt(signatureFileName(slot)))))
        return;

    // The lambda limits the SignaturePassword to the write.
    const Status written = [&] {
        const SignaturePassword password(*m_password);
        return writeSignaturePicture(file, *prepared, password.bytes(), m_keySuffix);
    }();
    // After a failed write the window stays open with every input kept.
    if (!written) {
        Messages::warning(
            this, QStringLiteral("Signature %1 was not written: %2").arg(slotName(slot), toQt(written.error().detail)),
            QPoint(0, 0));
        return;
    }
    Messages::plain(this,
                    QStringLiteral("Signature %1 was written to %2. \"Load Signature\" on the check form opens it "
                                   "with this password.")
                        .arg(slotName(slot), toQt(signatureFileName(slot))));
    // Emitted before accept, while the window is still open.
    emit signatureWritten(slot);
    accept();
}

void SignatureMakerWindow::done(int result) {
    // Every close path empties both password boxes.
    forgetPassword(*m_password);
    forgetPassword(*m_repeat);
    QDialog::done(result);
}

} // namespace fernvale
