// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/CheckPicture.h"
#include "core/print/PageConversion.h"
#include "core/print/PrintPlacement.h"
#include "support/TempFolder.h"
#include "support/UiTestSupport.h"
#include "ui/checkform/CalibrationDialog.h"
#include "ui/checkform/CheckBandView.h"
#include "ui/checkform/CheckFormWindow.h"
#include "ui/checkform/CheckPictureBackground.h"
#include "ui/checkform/CheckPictureDialog.h"
#include "ui/checkform/LayoutEditor.h"
#include "ui/checkform/PreferencesPanel.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <cstdio>
#include <memory>

using namespace fernvale;

namespace {

FontLookup anyFont() {
    return [](const std::string& name) { return name.empty() ? std::nullopt : std::optional<std::string>(name); };
}

// The check form of one installation, in the layout editor.
struct Fixture {
    test::RecordingMessages messages;
    test::TempFolder folder;
    PreferenceLines lines = defaultPreferenceLines();
    std::unique_ptr<CheckFormWindow> window;

    Fixture() { make(); }
    void make() {
        window = std::make_unique<CheckFormWindow>(lines, anyFont());
        window->setPreferencesFile(folder / "prefs.dat");
        CheckFormHost host;
        host.settingsFile = folder / "Fernvale.ini";
        window->setHost(std::move(host));
        window->openLayoutEditor();
    }
    QWidget* layer() const { return window->bandView()->band()->findChild<QWidget*>("checkPictureLayer"); }
    QAction* action(const char* name) const { return window->findChild<QAction*>(name); }
};

// Millimetres on paper to the band's pixels, the scale the boxes are placed and printed at.
double bandPixels(double mm) {
    return mm * kScreenDpi / 25.4;
}

// A picture of a check at dpi with square black marks centred on the given places (mm).
QImage markedPicture(int dpi, const QList<QPointF>& marksMm, bool statesResolution = true) {
    const auto pixels = [dpi](double mm) { return mm / 25.4 * dpi; };
    QImage image(static_cast<int>(pixels(152.4)), static_cast<int>(pixels(69.85)), QImage::Format_RGB32);
    image.fill(Qt::white);
    if (statesResolution) {
        image.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
        image.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
    }
    QPainter painter(&image);
    const double half = pixels(1.5);
    for (const QPointF& mark : marksMm)
        painter.fillRect(QRectF(pixels(mark.x()) - half, pixels(mark.y()) - half, 2 * half, 2 * half), Qt::black);
    return image;
}

// The centre of the dark pixels within `radius` of `near` on the shot, or nothing.
std::optional<QPointF> darkCentre(const QImage& shot, QPointF near, int radius = 10) {
    double sumX = 0;
    double sumY = 0;
    int count = 0;
    for (int y = int(near.y()) - radius; y <= int(near.y()) + radius; ++y)
        for (int x = int(near.x()) - radius; x <= int(near.x()) + radius; ++x)
            if (shot.rect().contains(x, y) && qGray(shot.pixel(x, y)) < 110) {
                sumX += x + 0.5;
                sumY += y + 0.5;
                ++count;
            }
    if (count == 0)
        return std::nullopt;
    return QPointF(sumX / count, sumY / count);
}

// Answers the picture dialog: the file, then OK, with the top margin typed when given.
void answerPictureDialog(const QString& file, const std::optional<QString>& topMargin = std::nullopt) {
    CheckPictureDialog::setFileChooser([file](QWidget*) { return QString(file); });
    test::whenShown<CheckPictureDialog>([topMargin](CheckPictureDialog& dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton*>("chooseCheckPictureButton"), Qt::LeftButton);
        if (topMargin) {
            auto* box = dialog.findChild<QDoubleSpinBox*>("pictureTopMarginBox");
            box->selectAll();
            QTest::keyClicks(box, *topMargin);
        }
        dialog.accept();
    });
}

// The places of the marks on paper: two clear of every box and label of the design layout, one
// under the payee's box (68, 191, 240 by 18 band pixels).
const QList<QPointF> kMarks = {{60, 20}, {90, 35}, {77, 53}};

} // namespace

class CheckPictureWindowTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        CheckPrintMode::setPrintDialogRunner([](QPrinter&, QWidget*) { return false; });
        CheckPictureDialog::setFileChooser([](QWidget*) { return QString(); });
        CalibrationDialog::setScanChooser([](QWidget*) { return QString(); });
    }

    // The picture's marks stand where the boxes' own scale puts those millimetres: at 300 and at
    // 600 dpi, and a top margin lifts them by its height.
    void pictureLiesUnderTheBoxesAtTrueSize_data() {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("topMargin");
        QTest::addColumn<double>("liftMm");
        QTest::newRow("PNG at 300 dpi") << 300 << QStringLiteral("png") << QString() << 0.0;
        QTest::newRow("PNG at 600 dpi") << 600 << QStringLiteral("png") << QString() << 0.0;
        QTest::newRow("TIFF at 200 dpi") << 200 << QStringLiteral("tif") << QString() << 0.0;
        QTest::newRow("JPEG at 150 dpi") << 150 << QStringLiteral("jpg") << QString() << 0.0;
        QTest::newRow("PNG at 300 dpi, 6.4 mm margin") << 300 << QStringLiteral("png") << QStringLiteral("6.4") << 6.4;
    }
    void pictureLiesUnderTheBoxesAtTrueSize() {
        QFETCH(int, dpi);
        QFETCH(QString, format);
        QFETCH(QString, topMargin);
        QFETCH(double, liftMm);
        Fixture f;
        test::TempFolder scans;
        const QString file = QString::fromStdString((scans / ("scan." + format.toStdString())).string());
        QVERIFY(markedPicture(dpi, kMarks).save(file));
        answerPictureDialog(file, topMargin.isEmpty() ? std::nullopt : std::optional(topMargin));
        f.action("checkPictureAction")->trigger();
        QVERIFY(f.window->checkPicture()->hasPicture());
        QVERIFY(f.layer() && f.layer()->isVisible());

        const QImage shot = f.window->bandView()->grab().toImage();
        QCOMPARE(shot.size(), f.window->bandView()->size());
        for (int k = 0; k < 2; ++k) {
            const QPointF expected(bandPixels(kMarks[k].x()), bandPixels(kMarks[k].y() - liftMm));
            const auto found = darkCentre(shot, expected);
            QVERIFY2(found.has_value(), qPrintable(QStringLiteral("mark %1 not found").arg(k)));
            QVERIFY2(std::abs(found->x() - expected.x()) <= 1.0 && std::abs(found->y() - expected.y()) <= 1.0,
                     qPrintable(QStringLiteral("mark %1 at %2,%3, expected %4,%5")
                                    .arg(k)
                                    .arg(found->x())
                                    .arg(found->y())
                                    .arg(expected.x())
                                    .arg(expected.y())));
        }
        // The third mark lies under the right end of the payee's box, clear of its name: the box
        // covers it.
        const QLineEdit* payee = f.window->bandView()->box(CheckFieldId::Payee);
        const QPoint under(static_cast<int>(bandPixels(kMarks[2].x())), static_cast<int>(bandPixels(kMarks[2].y())));
        if (liftMm == 0.0) {
            QVERIFY(payee->geometry().contains(under));
            QCOMPARE(shot.pixelColor(under), payee->palette().color(QPalette::Base));
        }

        // Gone with the editor (print mode shows the check as it prints), back when it opens.
        f.window->cancelLayout();
        QVERIFY(!f.layer()->isVisible());
        f.window->openLayoutEditor();
        QVERIFY(f.layer()->isVisible());
    }

    // A picture without a resolution of its own is sized by two points clicked on it and their
    // distance typed; the copy and its settings stay for the next run until removed.
    void twoPointsSizeThePictureAndItIsKeptUntilRemoved() {
        Fixture f;
        f.folder.write("Fernvale.ini", "[Printing]\r\nPaper=A4\r\n");
        test::TempFolder scans;
        const QString file = QString::fromStdString((scans / "photo.png").string());
        // 300 by 140 pixels: shown at its own size, so clicks land on its pixels.
        QImage photo(300, 140, QImage::Format_RGB32);
        photo.fill(Qt::white);
        QVERIFY(photo.save(file));
        CheckPictureDialog::setFileChooser([file](QWidget*) { return QString(file); });
        bool driven = false;
        test::whenShown<CheckPictureDialog>([&driven](CheckPictureDialog& dialog) {
            QTest::mouseClick(dialog.findChild<QPushButton*>("chooseCheckPictureButton"), Qt::LeftButton);
            QVERIFY(!dialog.findChild<QRadioButton*>("pictureSizeFromFile")->isEnabled());
            QVERIFY(dialog.findChild<QRadioButton*>("pictureSizeFromPoints")->isChecked());
            // OK before two points: a warning, and the dialog stays.
            dialog.accept();
            QVERIFY(dialog.isVisible());
            auto* picker = dialog.findChild<PicturePointPicker*>("picturePointPicker");
            QVERIFY(picker->width() >= 300 && picker->height() >= 140);
            QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(20, 70));
            QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(280, 70));
            QCOMPARE(picker->points().size(), 2);
            auto* distance = dialog.findChild<QDoubleSpinBox*>("pictureDistanceBox");
            distance->selectAll();
            QTest::keyClicks(distance, QStringLiteral("44"));
            QCOMPARE(distance->value(), 44.0);
            driven = true;
            dialog.accept();
        });
        f.action("checkPictureAction")->trigger();
        QVERIFY(driven);
        QVERIFY(f.messages.texts().contains(
            QStringLiteral("Click two points on the picture, then type their distance on the check.")));
        // 260 pixels for 44 mm: 300 pixels are 50.77 mm, 191.9 band pixels.
        const auto place = f.window->checkPicture()->placeOnBand();
        QVERIFY(place.has_value());
        QVERIFY(std::abs(place->width - bandPixels(300 * 44.0 / 260)) < 0.01);

        // Kept: a copy in the data folder, named in Fernvale.ini, read again by a new window.
        QVERIFY(std::filesystem::exists(f.folder / kCheckPictureFileName));
        const std::string ini = f.folder.read("Fernvale.ini");
        QVERIFY(ini.find("[CheckPicture]\r\nFile=checkpicture.png\r\n") != std::string::npos);
        const auto kept = readCheckPictureSettings(f.folder / "Fernvale.ini");
        QVERIFY(kept.hasValue() && kept->has_value());
        QVERIFY(std::abs((*kept)->scale.mmPerPixelX - 44.0 / 260) < 1e-9);
        f.window->cancelLayout();
        f.make();
        QVERIFY(f.window->checkPicture()->hasPicture());
        QVERIFY(f.layer()->isVisible());
        QVERIFY(std::abs(f.window->checkPicture()->placeOnBand()->width - place->width) < 0.01);

        // Removed: the copy and the settings go, the rest of Fernvale.ini stays.
        QVERIFY(f.action("removeCheckPictureAction")->isEnabled());
        f.action("removeCheckPictureAction")->trigger();
        QVERIFY(!f.window->checkPicture()->hasPicture());
        QVERIFY(!f.layer()->isVisible());
        QVERIFY(!f.action("removeCheckPictureAction")->isEnabled());
        QVERIFY(!std::filesystem::exists(f.folder / kCheckPictureFileName));
        QVERIFY(f.folder.read("Fernvale.ini").find("checkpicture") == std::string::npos);
        QVERIFY(f.folder.read("Fernvale.ini").find("[Printing]\r\nPaper=A4\r\n") != std::string::npos);
    }

    // A file that is no picture is refused with a message; nothing is kept.
    void aFileThatIsNoPictureIsRefused() {
        Fixture f;
        // "Picture" opens its menu under the button.
        auto* menu = f.window->findChild<QMenu*>("checkPictureMenu");
        QVERIFY(!menu->isVisible());
        QTest::mouseClick(f.window->checkPicture()->button(), Qt::LeftButton);
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(menu->actions().contains(f.action("checkPictureAction")));
        menu->hide();
        f.folder.write("notes.png", "not a picture");
        const QString file = QString::fromStdString((f.folder / "notes.png").string());
        CheckPictureDialog::setFileChooser([file](QWidget*) { return QString(file); });
        test::whenShown<CheckPictureDialog>([](CheckPictureDialog& dialog) {
            QTest::mouseClick(dialog.findChild<QPushButton*>("chooseCheckPictureButton"), Qt::LeftButton);
            dialog.reject();
        });
        f.action("checkPictureAction")->trigger();
        QCOMPARE(f.messages.texts().size(), 1);
        QVERIFY(f.messages.texts()[0].startsWith(QStringLiteral("The picture was not read: the file is no picture")));
        QVERIFY(!f.window->checkPicture()->hasPicture());
        QVERIFY(!std::filesystem::exists(f.folder / kCheckPictureFileName));
    }

    // A PDF page is drawn at its own size: a page of 6 by 2.75 inches covers 576 by 264 band
    // pixels, its mark where the boxes' scale puts it.
    void aPdfPageLiesAtItsOwnSize() {
        Fixture f;
        test::TempFolder scans;
        const QString pdf = QString::fromStdString((scans / "scan.pdf").string());
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageLayout(QPageLayout(QPageSize(QSizeF(152.4, 69.85), QPageSize::Millimeter),
                                              QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
            QPainter painter(&printer);
            const double perMm = printer.resolution() / 25.4;
            painter.fillRect(QRectF((60 - 1.5) * perMm, (20 - 1.5) * perMm, 3 * perMm, 3 * perMm), Qt::black);
        }
        answerPictureDialog(pdf);
        f.action("checkPictureAction")->trigger();
        const auto place = f.window->checkPicture()->placeOnBand();
        QVERIFY(place.has_value());
        QVERIFY(std::abs(place->width - 576.0) < 0.6);
        QVERIFY(std::abs(place->height - 264.0) < 0.6);
        const auto found = darkCentre(f.window->bandView()->grab().toImage(), {bandPixels(60), bandPixels(20)});
        QVERIFY(found.has_value());
        QVERIFY(std::abs(found->x() - bandPixels(60)) <= 1.0 && std::abs(found->y() - bandPixels(20)) <= 1.0);
    }

    // The picture is never printed: a test print of the layout with it (and no signature) holds
    // no image.
    void thePictureIsNeverPrinted() {
        Fixture f;
        test::TempFolder scans;
        const QString file = QString::fromStdString((scans / "scan.png").string());
        QVERIFY(markedPicture(300, kMarks).save(file));
        answerPictureDialog(file);
        f.action("checkPictureAction")->trigger();
        QVERIFY(f.window->checkPicture()->hasPicture());
        const auto pdf = f.folder / "test.pdf";
        CheckPrintMode::setPrintDialogRunner([pdf](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
            printer.setResolution(300);
            return true;
        });
        QTest::mouseClick(f.window->layoutEditor()->testPrintButton(), Qt::LeftButton);
        QVERIFY(std::filesystem::exists(pdf));
        const std::string command =
            "pdfimages -list '" + pdf.string() + "' > '" + (f.folder / "images.txt").string() + "'";
        QCOMPARE(std::system(command.c_str()), 0);
        // The listing's two header lines and nothing else.
        const std::string images = f.folder.read("images.txt");
        QVERIFY(images.find("page") != std::string::npos);
        QCOMPARE(std::count(images.begin(), images.end(), '\n'), 2L);
    }

    // Two steps: the calibration page printed from the dialog, the two distances typed; the
    // offsets follow and are kept.
    void calibrationSetsTheOffsetsFromTwoTypedDistances() {
        Fixture f;
        f.window->preferencesPanel()->offsetXBox()->setValue(3.0);
        const auto pdf = f.folder / "calibration.pdf";
        CheckPrintMode::setPrintDialogRunner([pdf](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
            return true;
        });
        bool driven = false;
        test::whenShown<CalibrationDialog>([&driven, &f, pdf](CalibrationDialog& dialog) {
            QTest::mouseClick(dialog.findChild<QPushButton*>("printCalibrationButton"), Qt::LeftButton);
            QVERIFY(std::filesystem::exists(pdf));
            QVERIFY(f.messages.texts().last().startsWith(QStringLiteral("The calibration page went to")));
            auto* left = dialog.findChild<QDoubleSpinBox*>("measuredFromLeftBox");
            auto* top = dialog.findChild<QDoubleSpinBox*>("measuredFromTopBox");
            auto* result = dialog.findChild<QLabel*>("calibrationResult");
            // The printed page as its own scan (a PDF page, drawn at 200 dpi): its cross is found
            // where it was printed, 30 mm from each edge.
            left->setValue(12.0);
            CalibrationDialog::setScanChooser([pdf](QWidget*) { return QString::fromStdString(pdf.string()); });
            QTest::mouseClick(dialog.findChild<QPushButton*>("calibrationScanButton"), Qt::LeftButton);
            QVERIFY2(std::abs(left->value() - 30.0) <= 0.1 && std::abs(top->value() - 30.0) <= 0.1,
                     qPrintable(QStringLiteral("found at %1, %2; %3")
                                    .arg(left->value())
                                    .arg(top->value())
                                    .arg(f.messages.texts().join(QLatin1Char('|')))));
            left->setValue(30.0);
            top->setValue(30.0);
            // A picture without a resolution of its own cannot be measured.
            QImage blank(100, 100, QImage::Format_RGB32);
            blank.fill(Qt::white);
            const auto blankFile = f.folder / "blank.png";
            QVERIFY(blank.save(QString::fromStdString(blankFile.string())));
            CalibrationDialog::setScanChooser(
                [blankFile](QWidget*) { return QString::fromStdString(blankFile.string()); });
            QTest::mouseClick(dialog.findChild<QPushButton*>("calibrationScanButton"), Qt::LeftButton);
            QVERIFY(f.messages.texts().last().startsWith(QStringLiteral("The scan states no resolution")));
            // Printed true: no offset.
            QCOMPARE(result->text(),
                     QStringLiteral("Offset right 0.0 mm, offset down 0.0 mm (now 3.0 mm and 0.0 mm)."));
            // A cross 60 mm in is another cross: refused, the dialog stays.
            left->selectAll();
            QTest::keyClicks(left, QStringLiteral("60"));
            QVERIFY(result->text().contains(QStringLiteral("25.0 mm at most")));
            dialog.accept();
            QVERIFY(dialog.isVisible());
            QVERIFY(f.messages.texts().last().startsWith(QStringLiteral("No offsets were set: the cross was printed "
                                                                        "30.0 mm from left")));
            // Found 1.5 mm too far right and 1.8 mm too high.
            left->selectAll();
            QTest::keyClicks(left, QStringLiteral("31.5"));
            top->selectAll();
            QTest::keyClicks(top, QStringLiteral("28.2"));
            QCOMPARE(result->text(),
                     QStringLiteral("Offset right -1.5 mm, offset down 1.8 mm (now 3.0 mm and 0.0 mm)."));
            driven = true;
            QTest::keyClick(top, Qt::Key_Return);
        });
        QTest::mouseClick(f.window->preferencesPanel()->findChild<QPushButton*>(QStringLiteral("calibrationButton")),
                          Qt::LeftButton);
        QVERIFY(driven);
        QCOMPARE(f.window->preferencesPanel()->offsetXBox()->value(), -1.5);
        QCOMPARE(f.window->preferencesPanel()->offsetYBox()->value(), 1.8);
        const auto kept = readPrintPlacement(f.folder / "Fernvale.ini");
        QVERIFY(kept.hasValue());
        QCOMPARE(kept->offsetXTenthsMm, -15);
        QCOMPARE(kept->offsetYTenthsMm, 18);
        // Cancel of the layout keeps them: they were kept at once.
        f.window->cancelLayout();
        QCOMPARE(f.window->placement().offsetXTenthsMm, -15);
    }
};

QTEST_MAIN(CheckPictureWindowTest)
#include "CheckPictureWindowTest.moc"
