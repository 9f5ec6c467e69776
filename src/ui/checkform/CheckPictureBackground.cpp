// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/checkform/CheckPictureBackground.h"

#include "core/settings/ProfileFile.h"
#include "core/text/TextFile.h"
#include "qt/platform/QtText.h"
#include "ui/checkform/CheckBandView.h"
#include "ui/checkform/CheckFormLook.h"
#include "ui/checkform/CheckPictureDialog.h"
#include "ui/widgets/Messages.h"

#include <QAction>
#include <QBuffer>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <cmath>
#include <string_view>

namespace fernvale {

namespace {

// The picture shows a little lighter than it is, so that the field names on the band stand out
// from the check's own print; its black stays darker than mid-grey.
constexpr double kPictureOpacity = 0.7;

// The band's picture layer: under the band items, letting every click through to what lies
// beneath. It holds the picture already scaled to the band, so dragging a box repaints quickly.
class PictureLayer : public QWidget {
public:
    explicit PictureLayer(QWidget* band) : QWidget(band) {
        setObjectName(QStringLiteral("checkPictureLayer"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(band->rect());
        lower();
    }

    void setPicture(const QImage& image, const BandRect& place) {
        const QSize size(static_cast<int>(std::lround(place.width)), static_cast<int>(std::lround(place.height)));
        m_scaled = image.isNull() || size.isEmpty()
                       ? QImage()
                       : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_topLeft = QPoint(static_cast<int>(std::lround(place.left)), static_cast<int>(std::lround(place.top)));
        setGeometry(parentWidget()->rect());
        lower();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (m_scaled.isNull())
            return;
        QPainter painter(this);
        painter.setOpacity(kPictureOpacity);
        painter.drawImage(m_topLeft, m_scaled);
    }

private:
    QImage m_scaled;
    QPoint m_topLeft;
};

} // namespace

CheckPictureBackground::CheckPictureBackground(QWidget& window, CheckBandView& view, const QRect& buttonPlace)
    : QObject(&window), m_window(window), m_view(view) {
    setObjectName(QStringLiteral("checkPictureBackground"));
    m_button = CheckFormLook::panelButton(&window, QStringLiteral("Picture"), buttonPlace, Qt::white,
                                          QStringLiteral("Picture of your check"));
    m_button->setObjectName(QStringLiteral("checkPictureButton"));
    m_button->setToolTip(QStringLiteral("Lay a scan or photo of one of your checks under the boxes, at its size "
                                        "on paper; it is never printed"));
    m_buttonPanel = m_button->parentWidget();
    auto* menu = new QMenu(m_button);
    menu->setObjectName(QStringLiteral("checkPictureMenu"));
    QAction* choose = menu->addAction(QStringLiteral("Check Picture…"));
    choose->setObjectName(QStringLiteral("checkPictureAction"));
    m_remove = menu->addAction(QStringLiteral("Remove Check Picture"));
    m_remove->setObjectName(QStringLiteral("removeCheckPictureAction"));
    m_remove->setEnabled(false);
    // The menu opens under the button; a menu button's arrow would not fit the narrow panel.
    connect(m_button, &QPushButton::clicked, menu,
            [this, menu] { menu->popup(m_button->mapToGlobal(QPoint(0, m_button->height()))); });
    connect(choose, &QAction::triggered, this, &CheckPictureBackground::choosePicture);
    connect(m_remove, &QAction::triggered, this, &CheckPictureBackground::removePicture);

    m_layer = new PictureLayer(view.band());
    m_layer->hide();
    m_buttonPanel->hide();
}

void CheckPictureBackground::setDataFolder(std::filesystem::path folder) {
    m_folder = folder.empty() ? std::filesystem::path(".") : std::move(folder);
    m_image = QImage();
    m_imageRead = false;
    reload();
}

std::filesystem::path CheckPictureBackground::settingsFile() const {
    return m_folder / kSettingsFile;
}

void CheckPictureBackground::setEditing(bool editing) {
    m_editing = editing;
    m_buttonPanel->setVisible(editing);
    if (editing) {
        m_buttonPanel->raise();
        showPicture();
    } else {
        m_layer->hide();
    }
}

std::optional<BandRect> CheckPictureBackground::placeOnBand() const {
    if (!m_settings || m_image.isNull())
        return std::nullopt;
    return pictureOnBand(m_image.width(), m_image.height(), m_settings->scale, m_settings->topMarginTenthsMm);
}

void CheckPictureBackground::reload() {
    const auto settings = readCheckPictureSettings(settingsFile());
    m_settings = settings ? *settings : std::nullopt;
    m_remove->setEnabled(m_settings.has_value());
    if (m_editing)
        showPicture();
}

void CheckPictureBackground::showPicture() {
    if (m_settings && !m_imageRead) {
        // Read once, when first shown: a large scan costs nothing at start-up.
        auto file = readCheckPictureFile(QString::fromStdString((m_folder / m_settings->fileName).string()));
        m_image = file ? file->image : QImage();
        m_imageRead = true;
    }
    const auto place = placeOnBand();
    if (!m_editing || !place) {
        m_layer->hide();
        return;
    }
    static_cast<PictureLayer*>(m_layer)->setPicture(m_image, *place);
    m_layer->show();
}

void CheckPictureBackground::choosePicture() {
    CheckPictureDialog dialog(m_settings ? m_settings->topMarginTenthsMm : 0, &m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!dialog.image().save(&buffer, "PNG")) {
        Messages::warning(&m_window, QStringLiteral("The picture could not be kept: it cannot be written as PNG."));
        return;
    }
    CheckPictureSettings settings = dialog.settings();
    settings.fileName = kCheckPictureFileName;
    // The settings first forget the picture before, so that no failure below leaves them naming
    // a copy with another picture's scale.
    Status saved = writeCheckPictureSettings(settingsFile(), std::nullopt);
    if (saved)
        saved = writeFileAtomically(m_folder / settings.fileName,
                                    std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    if (saved)
        saved = writeCheckPictureSettings(settingsFile(), settings);
    if (!saved) {
        Messages::warning(&m_window,
                          QStringLiteral("The picture could not be kept: %1").arg(toQt(saved.error().detail)));
        m_imageRead = false;
        reload();
        return;
    }
    m_image = dialog.image();
    m_imageRead = true;
    reload();
}

void CheckPictureBackground::removePicture() {
    const auto kept = m_settings;
    if (Status saved = writeCheckPictureSettings(settingsFile(), std::nullopt); !saved) {
        Messages::warning(&m_window,
                          QStringLiteral("The picture could not be removed: %1").arg(toQt(saved.error().detail)));
        return;
    }
    if (kept) {
        std::error_code ignored;
        // The settings no longer name it: a copy that stays behind is never shown again.
        std::filesystem::remove(m_folder / kept->fileName, ignored);
    }
    m_image = QImage();
    m_imageRead = false;
    reload();
}

} // namespace fernvale
