// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/signature/SignatureSlot.h"
#include "qt/signature/SignaturePicture.h"

#include <QDialog>
#include <QImage>
#include <filesystem>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace fernvale {

// "Make Signature File": turns a scan or photo of the user's signature into signature A or B.
// The picture is shown as it will print (put on white, scaled, its paper whitened), the password
// is typed twice, and the file is written atomically, readable by its owner only, after asking
// before an existing signature is replaced.
class SignatureMakerWindow : public QDialog {
    Q_OBJECT
public:
    // Asks for the picture file to read; an empty text when the user cancels.
    using PictureChooser = std::function<QString(QWidget* parent)>;

    // folder: the installation folder, where the signature files are written; keySuffix: its
    // Fernvale.ini setting (code page 1252).
    SignatureMakerWindow(std::filesystem::path folder, std::string keySuffix, QWidget* parent = nullptr);

    // Tests answer the file picker themselves.
    static void setPictureChooser(PictureChooser chooser);

    // Reads the picture and shows it; a picture that cannot be read is refused with a warning.
    bool usePicture(const std::filesystem::path& file);

    QPushButton* chooseButton() const { return m_choose; }
    QLabel* preview() const { return m_preview; }
    QLabel* sizeLabel() const { return m_size; }
    QSpinBox* widthBox() const { return m_width; }
    QCheckBox* whitenBox() const { return m_whiten; }
    QSpinBox* whitenPercentBox() const { return m_whitenPercent; }
    QLineEdit* passwordBox() const { return m_password; }
    QLineEdit* repeatBox() const { return m_repeat; }
    QRadioButton* slotAOption() const { return m_slotA; }
    QRadioButton* slotBOption() const { return m_slotB; }
    QPushButton* makeButton() const { return m_make; }
    QPushButton* closeButton() const { return m_close; }

public slots:
    void choosePicture();
    // "Make": checks the entries, asks before replacing, writes the file.
    void makeFile();

signals:
    // A signature file was written.
    void signatureWritten(SignatureSlot slot);

protected:
    void done(int result) override;

private:
    SignaturePictureOptions options() const;
    // Shows the picture as it will be written, with its size on paper.
    void refreshPreview();

    std::filesystem::path m_folder;
    std::string m_keySuffix;
    std::optional<QImage> m_source;
    QPushButton* m_choose{nullptr};
    QLabel* m_file{nullptr};
    QLabel* m_preview{nullptr};
    QLabel* m_size{nullptr};
    QSpinBox* m_width{nullptr};
    QCheckBox* m_whiten{nullptr};
    QSpinBox* m_whitenPercent{nullptr};
    QLineEdit* m_password{nullptr};
    QLineEdit* m_repeat{nullptr};
    QRadioButton* m_slotA{nullptr};
    QRadioButton* m_slotB{nullptr};
    QPushButton* m_make{nullptr};
    QPushButton* m_close{nullptr};
};

} // namespace fernvale
