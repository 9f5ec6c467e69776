// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/print/CheckPicture.h"
#include "core/text/Result.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace fernvale {

// A picture of a check as read from its file: the image on white, and the scale the file gives
// by its own resolution when it gives a usable one.
struct CheckPictureFile {
    QImage image;
    std::optional<PictureScale> fileScale;
};

// Reads a picture Qt's image formats read (PNG, JPEG, TIFF, BMP...) or the first page of a PDF,
// rendered at 200 dots per inch from the page's own size. Bounded: a file past 64 MB, or a picture
// past 20000 pixels or a page past 50 inches either way, is refused with a message saying so.
Result<CheckPictureFile> readCheckPictureFile(const QString& path);

// Shows a picture fitted into its area and takes two clicked points on it, in the picture's own
// pixels; a third click starts a new pair.
class PicturePointPicker : public QWidget {
    Q_OBJECT
public:
    explicit PicturePointPicker(QWidget* parent = nullptr);
    void setImage(const QImage& image);
    // The clicked points in picture pixels, at most two.
    const QList<QPointF>& points() const { return m_points; }
    QSize sizeHint() const override;

signals:
    void pointsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Screen pixels per picture pixel: the picture fitted into the widget, never enlarged.
    double displayScale() const;

    QImage m_image;
    QList<QPointF> m_points;
};

// "Check Picture": the user picks a scan or photo of their own check (a picture file or a PDF
// page) and says how large it is: by the file's own resolution, or by two points clicked on it
// and their distance on the check. The printer's top margin places it under the band. Asks only;
// the layout editor's check picture keeps what was chosen.
class CheckPictureDialog : public QDialog {
    Q_OBJECT
public:
    // Asks for the file to read; tests answer it themselves. An empty answer chooses nothing.
    using FileChooser = std::function<QString(QWidget* parent)>;
    static void setFileChooser(FileChooser chooser);

    // topMarginTenthsMm: the printer's top margin the dialog starts with.
    explicit CheckPictureDialog(int topMarginTenthsMm, QWidget* parent = nullptr);

    // Reads the file into the dialog; a file that cannot be read is said in a warning and the
    // picture before stays. True when read.
    bool loadFile(const QString& path);
    // After OK: the picture and its settings (the file name is the kept copy's).
    const QImage& image() const { return m_file.image; }
    const CheckPictureSettings& settings() const { return m_settings; }

    void accept() override;

private:
    void choose();
    void followChoice();

    CheckPictureFile m_file;
    CheckPictureSettings m_settings;
    QPushButton* m_choose{nullptr};
    QLabel* m_fileName{nullptr};
    QRadioButton* m_fromFile{nullptr};
    QRadioButton* m_fromPoints{nullptr};
    QDoubleSpinBox* m_distance{nullptr};
    QDoubleSpinBox* m_topMargin{nullptr};
    QLabel* m_pointsHint{nullptr};
    PicturePointPicker* m_picker{nullptr};
};

} // namespace fernvale
