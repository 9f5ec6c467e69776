// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/print/CheckPicture.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <filesystem>
#include <optional>

class QAction;
class QPushButton;
class QWidget;

namespace fernvale {

class CheckBandView;

// The layout editor's picture of the user's own check: its "Picture" button with "Check
// Picture…" and "Remove Check Picture", and the picture lying under the band's items and boxes at
// the size the check has on paper, while the editor is open. The picture is never printed: it is
// no band item. What the user chose is kept at once, whatever the layout's Save or Cancel: a copy
// of the picture in the data folder and its settings in Fernvale.ini, until it is removed.
class CheckPictureBackground : public QObject {
    Q_OBJECT
public:
    // The button is made as a child of the window, in a panel at buttonPlace; the picture on the
    // view's band.
    CheckPictureBackground(QWidget& window, CheckBandView& view, const QRect& buttonPlace);

    // The data folder, which holds the kept picture and Fernvale.ini. The picture itself is read
    // when the editor first shows it, not before.
    void setDataFolder(std::filesystem::path folder);
    // The layout editor opened or closed: the button and the picture show only while it is open.
    void setEditing(bool editing);

    bool hasPicture() const { return m_settings.has_value(); }
    // Where the picture lies on the band (band pixels); nothing without a picture.
    std::optional<BandRect> placeOnBand() const;

    // "Check Picture…": the dialog, then the picture kept and shown. A copy that cannot be saved
    // is said in a warning and the picture before stays.
    void choosePicture();
    // "Remove Check Picture": the settings forget it and its copy is deleted.
    void removePicture();

    QPushButton* button() const { return m_button; }

private:
    std::filesystem::path settingsFile() const;
    // Reads the settings, and the kept copy when the editor is to show it; a picture that cannot
    // be read shows nothing (the settings stay, so a later fix of the file shows it again).
    void reload();
    void showPicture();

    QWidget& m_window;
    CheckBandView& m_view;
    std::filesystem::path m_folder{"."};
    std::optional<CheckPictureSettings> m_settings;
    QImage m_image;
    bool m_imageRead{false};
    bool m_editing{false};

    QWidget* m_buttonPanel{nullptr};
    QPushButton* m_button{nullptr};
    QAction* m_remove{nullptr};
    QWidget* m_layer{nullptr};
};

} // namespace fernvale
