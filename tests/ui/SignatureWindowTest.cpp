// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/prefs/CheckFormSettings.h"
#include "core/signature/SignatureFile.h"
#include "core/signature/SignatureKey.h"
#include "qt/print/QtPrintSurface.h"
#include "support/FixedPitchMeasurer.h"
#include "support/PdfReadback.h"
#include "support/TempFolder.h"
#include "support/TestLegend.h"
#include "support/UiTestSupport.h"
#include "ui/checkform/CheckBandView.h"
#include "ui/checkform/CheckFormWindow.h"
#include "ui/signature/SignatureDecryptionWindow.h"
#include "ui/signature/SignatureMakerWindow.h"

#include <QAccessible>
#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>
#include <fstream>
#include <memory>
#include <poll.h>
#include <set>
#include <sys/inotify.h>
#include <unistd.h>

using namespace fernvale;

namespace {

// Drives the check form's signature loading and the signature maker through their widgets as a
// user would, then checks the messages shown, the picture put on the check band, what reaches a
// printed PDF and what lands on disk. Each test builds a fresh Fixture, which seals a known 60 x
// 20 picture as signature A in a temporary folder and points a check form window at it. Tests open
// the decryption dialog with loadSignature before typing into it with typePassword. Helpers read
// test data, compare pixels across image formats and record file events through inotify, and
// cleanup resets process-wide hooks between tests.
const std::filesystem::path kDataFolder = std::filesystem::path(FERNVALE_TEST_DATA_DIR) / "signature";
// tests/data/signature/SigEnc.bmp holds signature.bmp (60 x 20) under this password in the original
// format; it was made by tests/support/make_signature_file.py, which shares no code with Fernvale.
// The fixture seals the same picture under the same password.
const QString kPassword = QStringLiteral("Hancock 1776");
// Sealed files in these tests derive their keys at this cost, far below the default.
constexpr KeyDerivationCost kCheapCost{64, 1};

// Binary mode keeps the bytes unchanged; a missing file leaves the stream failed, so the iterator
// range is empty and the result is an empty string.
std::string readData(const std::string& name) {
    std::ifstream in(kDataFolder / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Finds every named font by handing the name back, and finds nothing only for an empty name, so
// layout never fails for want of a font.
FontLookup anyFont() {
    return [](const std::string& name) { return name.empty() ? std::nullopt : std::optional<std::string>(name); };
}

// The reference picture that the sealed data file and the fixture's file both hold.
QImage dataPicture() {
    return QImage(QString::fromStdString((kDataFolder / "signature.bmp").string()));
}

// Every pixel as opaque RGB, so that pictures in different formats compare.
std::vector<QRgb> rgbPixels(const QImage& image) {
    // Converting first gives every image one pixel layout, so a BMP, a label's pixmap and a PNG
    // read back from a PDF compare equal when their colours match.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<QRgb> pixels;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            pixels.push_back(rgb.pixel(x, y) | 0xFF000000u);
    return pixels;
}

// Names created, written or moved into a folder while it is watched.
class FolderWatch {
public:
    // Non-blocking, so names() can drain the queue and stop instead of waiting; close-on-exec
    // keeps the descriptor out of any program started through exec.
    explicit FolderWatch(const std::filesystem::path& folder) {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // IN_MODIFY and IN_CLOSE_WRITE also catch a rewrite in place of a file already in the
        // folder, not only new or moved-in names.
        inotify_add_watch(m_fd, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_MODIFY);
    }
    ~FolderWatch() { ::close(m_fd); }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    // Reads until the non-blocking read reports nothing left and collects each event's name;
    // events on the folder itself carry no name (len 0). The set folds repeats, so a create
    // followed by a write of one file gives one name, and events read here are consumed, so a
    // later call reports only newer events.
    std::set<std::string> names() const {
        std::set<std::string> seen;
        // Aligned for inotify_event so the cast below reads the header fields at a valid address.
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0)
                    seen.insert(event->name);
                // Each record is the fixed header followed by len bytes of name, padding included,
                // so this steps exactly to the next record.
                at += sizeof(inotify_event) + event->len;
            }
        }
        return seen;
    }

private:
    int m_fd;
};

// A check form with "Use Signature" ticked over an installation folder holding signature A.
struct Fixture {
    test::TempFolder folder;
    // Records each message as its kind and text, and supplies answer to confirmation questions.
    test::RecordingMessages messages;
    test::RecordingPointer pointer;
    PreferenceLines lines = defaultPreferenceLines();
    std::unique_ptr<CheckFormWindow> window;
    // Kept in the fixture so the host's legend callback, which captures this, can fill them and
    // see them again on later calls.
    std::optional<LegendDocument> document;
    std::optional<Legend> committed;

    Fixture() {
        // The window is built from these lines below, so the preference must be set before
        // make_unique.
        lines.put(PrefLine::UseSignature, "Use Signature");
        // The literal here is the same password as kPassword; the cheap cost keeps setup fast.
        QVERIFY(writeSignatureFile(folder / "SigEnc.bmp", readData("signature.bmp"), "Hancock 1776",
                                   kDefaultSignatureKeySuffix, {SignatureFormat::Sealed, kCheapCost}));
        window = std::make_unique<CheckFormWindow>(lines, anyFont());
        window->setSignatureFolder(folder.path());
        CheckFormHost host;
        // Each time the window asks for the legend, a test legend is opened over the installation
        // folder with document and committed as its state.
        host.legend = [this] { return test::openTestLegend(document, folder.path(), Legend{}, committed); };
        window->setHost(std::move(host));
    }
    // The dialog belongs to the check form and stays alive between loads; its visibility tells
    // whether a load finished.
    SignatureDecryptionWindow* dialog() const { return window->signatureWindow(); }
    // The band report's signature item, whose width, height, picture and visible flag the tests
    // read.
    const PictureItem& item() const { return window->bandView()->report().signature(); }
    // The option clicked decides which file Load Signature looks for: A is SigEnc.bmp and B is
    // SigEnc2.bmp, as the messages show.
    void loadSignature(bool sigB) {
        (sigB ? window->printMode()->sigBOption() : window->printMode()->sigAOption())->click();
        QTest::mouseClick(window->printMode()->loadSignatureButton(), Qt::LeftButton);
    }
    // Types into the password box and presses Enter, as a user does.
    void typePassword(const QString& password) {
        QLineEdit* box = dialog()->passwordBox();
        QTest::keyClicks(box, password);
        // Return submits the dialog; tests rely on one press decrypting once.
        QTest::keyClick(box, Qt::Key_Return);
    }
    // A fixed check with a fixed-pitch measurer of 7, so its layout does not depend on installed
    // fonts; value() assumes composing succeeds.
    InstallationCheck composed() const {
        const CheckEntry entry{"25.00", "Acme Supplies", "Rent", "1001", Date{2026, 3, 7}};
        return composeInstallationCheck(entry, lines, window->settings(), LocaleFormat::enUS(),
                                        test::FixedPitchMeasurer(7), {}, LinuxMachineIdentity())
            .value();
    }
};

// Writes a sealed signature file of the picture as the core writes it.
void writeSignature(const std::filesystem::path& file, const QImage& picture, const char* password) {
    // The BMP is encoded in memory through a QBuffer, so only the sealed file ever touches the
    // disk.
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(picture.save(&buffer, "BMP"));
    // Sealed with the default suffix and the cheap cost, as the fixture seals its own file.
    QVERIFY(writeSignatureFile(file, std::string_view(bmp.constData(), static_cast<std::size_t>(bmp.size())), password,
                               kDefaultSignatureKeySuffix, {SignatureFormat::Sealed, kCheapCost}));
}

// Every button, line edit and spin box under the window must expose a non-empty accessible name; a
// failure reports the control's objectName.
void checkAccessibleNames(QWidget* window) {
    for (QWidget* control : window->findChildren<QWidget*>()) {
        // A spin box's own line edit is part of the spin box, which carries the name.
        if (qobject_cast<QAbstractSpinBox*>(control->parentWidget()))
            continue;
        if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control) ||
            qobject_cast<QAbstractSpinBox*>(control)) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
            QVERIFY2(face && !face->text(QAccessible::Name).isEmpty(), qPrintable(control->objectName()));
        }
    }
}

} // namespace

class SignatureWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test: the print runner goes back to one that declines (returns false) and
    // the picture chooser is emptied, so a hook set by one test never reaches the next.
    void cleanup() {
        CheckPrintMode::setPrintDialogRunner([](QPrinter&, QWidget*) { return false; });
        SignatureMakerWindow::setPictureChooser({});
    }

    void aMissingFileIsNamedAndNoWindowOpens() {
        Fixture f;
        // The fixture writes only SigEnc.bmp, so signature B is missing from the start.
        f.loadSignature(true);
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Signature B file (SigEnc2.bmp) not found!")});
        QCOMPARE(f.messages.shown[0].first, Messages::Kind::Warning);
        QVERIFY(!f.dialog()->isVisible());
        std::filesystem::remove(f.folder / "SigEnc.bmp");
        f.loadSignature(false);
        QCOMPARE(f.messages.texts().last(), QStringLiteral("Signature A file (SigEnc.bmp) not found!"));
        QVERIFY(!f.dialog()->isVisible());
    }

    void emptyAndWrongPasswordsKeepTheWindowOpen() {
        Fixture f;
        f.loadSignature(false);
        QVERIFY(f.dialog()->isVisible());
        QCOMPARE(f.dialog()->windowTitle(), QStringLiteral("Signature Decryption"));
        QVERIFY(f.dialog()->isModal());
        QCOMPARE(f.dialog()->passwordBox()->echoMode(), QLineEdit::Password);

        // An empty password is refused before any decryption is tried.
        f.typePassword(QString());
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("No password!")});
        QVERIFY(f.dialog()->isVisible());

        // Letter case matters; one Enter decrypts once and adds no character.
        f.typePassword(QStringLiteral("hancock 1776"));
        QCOMPARE(f.messages.texts(),
                 (QStringList{QStringLiteral("No password!"), QStringLiteral("Invalid password!")}));
        // A wrong password empties the box so the next try starts clean.
        QVERIFY(f.dialog()->passwordBox()->text().isEmpty());
        QVERIFY(f.dialog()->isVisible());
        // After a failed load the item keeps the placeholder at the default signature size.
        QCOMPARE(f.item().width, CheckReport::kSignatureWidth);
        QCOMPARE(f.item().height, CheckReport::kSignatureHeight);
        QCOMPARE(*f.item().picture, signaturePlaceholder());
    }

    void aGoodPasswordPutsThePictureOnTheCheckWithoutAPlainCopyOnDisk() {
        Fixture f;
        f.loadSignature(false);
        // The listing is taken after the dialog opens and before the watch starts, so only the
        // decryption step is observed.
        std::set<std::string> before;
        for (const auto& entry : std::filesystem::directory_iterator(f.folder.path()))
            before.insert(entry.path().filename().string());
        FolderWatch watch(f.folder.path());
        f.typePassword(kPassword);

        QVERIFY(f.messages.texts().isEmpty());
        QVERIFY(!f.dialog()->isVisible());
        QVERIFY(f.dialog()->passwordBox()->text().isEmpty());
        // The item takes the picture's own size, at its place right of the marker box.
        QCOMPARE(f.item().width, 60);
        QCOMPARE(f.item().height, 20);
        QVERIFY(f.item().visible);
        QCOMPARE(rgbPixels(imageFromBitmap(*f.item().picture)), rgbPixels(dataPicture()));
        QLabel* shown = f.window->bandView()->item(CheckFieldId::Signature);
        QCOMPARE(shown->geometry(), QRect(557 + 13, 183, 60, 20));
        QCOMPARE(rgbPixels(shown->pixmap().toImage()), rgbPixels(dataPicture()));

        // Nothing was written into the folder at any moment, and no file came or went.
        QCOMPARE(watch.names(), std::set<std::string>{});
        std::set<std::string> after;
        for (const auto& entry : std::filesystem::directory_iterator(f.folder.path()))
            after.insert(entry.path().filename().string());
        // Comparing listings also catches a file that was removed, which the watch does not
        // report.
        QCOMPARE(after, before);
    }

    // A file of the original format opens as before, and the user is asked whether to seal it
    // again with the same password; declining keeps the file, accepting rewrites it sealed.
    void anOriginalFileOpensAndIsOfferedToBeSealedAgain() {
        Fixture f;
        // The data file is in the original format; copying it as B leaves the sealed A untouched.
        std::filesystem::copy_file(kDataFolder / "SigEnc.bmp", f.folder / "SigEnc2.bmp");
        // Declines the offer to seal again.
        f.messages.answer = false;
        f.loadSignature(true);
        f.typePassword(kPassword);
        QVERIFY(!f.dialog()->isVisible());
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown[0].first, Messages::Kind::Confirmation);
        QVERIFY(
            f.messages.texts()[0].startsWith(QStringLiteral("Signature B (SigEnc2.bmp) is in the original format")));
        QCOMPARE(rgbPixels(imageFromBitmap(*f.item().picture)), rgbPixels(dataPicture()));
        // Declining keeps the original file byte for byte.
        QCOMPARE(f.folder.read("SigEnc2.bmp"), readData("SigEnc.bmp"));

        f.messages.answer = true;
        f.loadSignature(true);
        f.typePassword(kPassword);
        QVERIFY(!f.dialog()->isVisible());
        // Three messages so far: the first question, the second question and the plain notice that
        // B is now sealed.
        QCOMPARE(f.messages.shown.size(), 3);
        QCOMPARE(f.messages.shown[1].first, Messages::Kind::Confirmation);
        QCOMPARE(f.messages.shown[2].first, Messages::Kind::Plain);
        QCOMPARE(f.messages.texts()[2],
                 QStringLiteral("Signature B (SigEnc2.bmp) is now in the stronger format; it opens with the same "
                                "password."));
        QCOMPARE(rgbPixels(imageFromBitmap(*f.item().picture)), rgbPixels(dataPicture()));
        QCOMPARE(readSignatureFormat(f.folder / "SigEnc2.bmp").value(), SignatureFormat::Sealed);
        // The sealed file opens even under an unrelated suffix, so its key does not depend on the
        // suffix.
        auto opened = openSignatureFile(f.folder / "SigEnc2.bmp", "Hancock 1776", "a suffix it does not need");
        QVERIFY(opened);
        QCOMPARE(opened->plain.view(), readData("signature.bmp"));

        // Sealed now, it opens without a question.
        f.loadSignature(true);
        f.typePassword(kPassword);
        QVERIFY(!f.dialog()->isVisible());
        // Still three: a sealed file brings no new question.
        QCOMPARE(f.messages.shown.size(), 3);
    }

    // A sealed file changed by one byte gives no picture of noise: the password is refused as a
    // wrong one is, and the check keeps what it had.
    void aChangedSealedFileIsRefusedAsAWrongPassword() {
        Fixture f;
        std::string bytes = f.folder.read("SigEnc.bmp");
        // Flips one bit of the middle byte; for a 1,000-byte file that is byte 500.
        bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x04);
        f.folder.write("SigEnc.bmp", bytes);
        f.loadSignature(false);
        f.typePassword(kPassword);
        // The damaged file gets the same message a wrong password gets.
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Invalid password!")});
        QVERIFY(f.dialog()->isVisible());
        QVERIFY(f.dialog()->passwordBox()->text().isEmpty());
        QCOMPARE(*f.item().picture, signaturePlaceholder());
        // Escape closes the dialog the failed load left open.
        QTest::keyClick(f.dialog()->passwordBox(), Qt::Key_Escape);
    }

    void decryptingAgainReplacesThePicture() {
        Fixture f;
        // A 120 x 40 navy picture sealed as B under another password; its different size shows the
        // replacement.
        QImage other(120, 40, QImage::Format_RGB32);
        other.fill(qRgb(0, 0, 128));
        writeSignature(f.folder / "SigEnc2.bmp", other, "second");
        f.loadSignature(false);
        f.typePassword(kPassword);
        // Signature A is on the check first, at its own width of 60.
        QCOMPARE(f.item().width, 60);
        f.loadSignature(true);
        QVERIFY(f.dialog()->isVisible());
        f.typePassword(QStringLiteral("second"));
        QVERIFY(!f.dialog()->isVisible());
        QCOMPARE(f.item().width, 120);
        QCOMPARE(f.item().height, 40);
        QCOMPARE(rgbPixels(imageFromBitmap(*f.item().picture)), rgbPixels(other));
    }

    // A signature file cut to its first 1,000 bytes opens with its password, but neither its
    // remains nor the signature loaded before reach the check: the placeholder is back, on the
    // band and on paper.
    void aDamagedFileTakesTheEarlierSignatureOffTheCheck() {
        Fixture f;
        // B is the file cut short; A is still the fixture's sealed file.
        std::filesystem::copy_file(kDataFolder / "SigEnc-cut-short.bmp", f.folder / "SigEnc2.bmp");
        // A composed check on the band gives the print below something to put on paper.
        f.window->showComposed(f.composed(), Date{2026, 3, 7});
        f.loadSignature(false);
        f.typePassword(kPassword);
        QCOMPARE(f.item().width, 60);
        QLabel* shown = f.window->bandView()->item(CheckFieldId::Signature);
        QCOMPARE(rgbPixels(shown->pixmap().toImage()), rgbPixels(dataPicture()));

        // Loading the damaged B takes A's picture off the check as well, so the item falls back to
        // the placeholder.
        f.loadSignature(true);
        f.typePassword(kPassword);
        QCOMPARE(f.messages.texts(),
                 QStringList{QStringLiteral("The signature cannot be loaded: the file is damaged; make it again")});
        QCOMPARE(f.messages.shown[0].first, Messages::Kind::Warning);
        QCOMPARE(f.item().width, CheckReport::kSignatureWidth);
        QCOMPARE(f.item().height, CheckReport::kSignatureHeight);
        QCOMPARE(*f.item().picture, signaturePlaceholder());
        // The band's label shrinks back to the placeholder size along with the item.
        QCOMPARE(shown->geometry().size(), QSize(CheckReport::kSignatureWidth, CheckReport::kSignatureHeight));
        QCOMPARE(rgbPixels(shown->pixmap().toImage()), rgbPixels(imageFromBitmap(signaturePlaceholder())));
        QTest::keyClick(f.dialog()->passwordBox(), Qt::Key_Escape);

        const auto pdf = f.folder / "check.pdf";
        // Accepts the print dialog and sends the page to a PDF at 600 dpi.
        CheckPrintMode::setPrintDialogRunner([pdf](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
            printer.setResolution(600);
            return true;
        });
        QTest::mouseClick(f.window->printMode()->printButton(), Qt::LeftButton);
        QVERIFY(std::filesystem::exists(pdf));
        // pdfimages writes each embedded image as image-000.png, image-001.png and so on; exit
        // status 0 is required.
        QCOMPARE(test::runCommand("pdfimages -png " + test::quoted(pdf) + " " + test::quoted(f.folder / "image")), 0);
        const QImage printed(QString::fromStdString((f.folder / "image-000.png").string()));
        QCOMPARE(printed.size(), QSize(CheckReport::kSignatureWidth, CheckReport::kSignatureHeight));
        QCOMPARE(rgbPixels(printed), rgbPixels(imageFromBitmap(signaturePlaceholder())));
        // No second image means the placeholder was the only picture printed, so A's picture never
        // reached paper.
        QVERIFY(!std::filesystem::exists(f.folder / "image-001.png"));
    }

    void filesThatHoldNoPictureOrAreTooLargeAreRefusedWithAWarning() {
        Fixture f;
        // The key is derived as the file's reader derives it, with the default suffix, so the
        // password check passes and only the contents are refused.
        const SignatureKey key = deriveSignatureKey("pw", kDefaultSignatureKeySuffix);
        f.folder.write("SigEnc2.bmp", encryptSignature("", key)); // the check block alone
        f.loadSignature(true);
        f.typePassword(QStringLiteral("pw"));
        QCOMPARE(f.messages.texts(),
                 QStringList{QStringLiteral("The signature cannot be loaded: the file is damaged; make it again")});
        // The dialog stays open after this refusal, so the user can try again.
        QVERIFY(f.dialog()->isVisible());
        QCOMPARE(f.item().width, CheckReport::kSignatureWidth);
        QTest::keyClick(f.dialog()->passwordBox(), Qt::Key_Escape);
        QVERIFY(!f.dialog()->isVisible());

        {
            // Seeking to kMaxSignatureFileSize and writing one byte makes the file one byte over
            // the limit; closing the stream at the end of the block flushes it before loading.
            std::ofstream big(f.folder / "SigEnc2.bmp", std::ios::binary | std::ios::trunc);
            big.seekp(static_cast<std::streamoff>(kMaxSignatureFileSize));
            big.put('\0');
        }
        f.loadSignature(true);
        f.typePassword(QStringLiteral("pw"));
        // The second message is the size refusal.
        QCOMPARE(f.messages.texts().size(), 2);
        QVERIFY(f.messages.texts()[1].contains(QStringLiteral("larger than")));

        // A file removed after "Load Signature" looked for it is named as missing.
        std::filesystem::remove(f.folder / "SigEnc2.bmp");
        // The dialog is still open from the size refusal, so typing again retries the same B path.
        f.typePassword(QStringLiteral("pw"));
        QCOMPARE(f.messages.texts().last(), QStringLiteral("Signature B file (SigEnc2.bmp) not found!"));
    }

    void closeAndEscapeEmptyThePasswordBox() {
        Fixture f;
        f.loadSignature(false);
        QTest::keyClicks(f.dialog()->passwordBox(), QStringLiteral("half typed"));
        QTest::keyClick(f.dialog()->passwordBox(), Qt::Key_Escape);
        QVERIFY(!f.dialog()->isVisible());
        QVERIFY(f.dialog()->passwordBox()->text().isEmpty());
        f.loadSignature(false);
        QTest::keyClicks(f.dialog()->passwordBox(), QStringLiteral("half typed"));
        QTest::mouseClick(f.dialog()->closeButton(), Qt::LeftButton);
        QVERIFY(!f.dialog()->isVisible());
        QVERIFY(f.dialog()->passwordBox()->text().isEmpty());
        QVERIFY(f.messages.texts().isEmpty());
        // Names are checked after both closes, with the dialog's controls all built.
        checkAccessibleNames(f.dialog());
    }

    void theLoadedSignaturePrintsPixelForPixel() {
        Fixture f;
        f.window->showComposed(f.composed(), Date{2026, 3, 7});
        f.loadSignature(false);
        f.typePassword(kPassword);
        const auto pdf = f.folder / "check.pdf";
        // Letter portrait with quarter-inch margins at 600 dpi.
        CheckPrintMode::setPrintDialogRunner([pdf](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
            printer.setResolution(600);
            printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                              QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
            return true;
        });
        QTest::mouseClick(f.window->printMode()->printButton(), Qt::LeftButton);
        QVERIFY(std::filesystem::exists(pdf));
        QCOMPARE(test::runCommand("pdfimages -png " + test::quoted(pdf) + " " + test::quoted(f.folder / "image")), 0);
        const QImage printed(QString::fromStdString((f.folder / "image-000.png").string()));
        // The printed image keeps the picture's own 60 x 20 pixels and is not resampled.
        QCOMPARE(printed.size(), QSize(60, 20));
        QCOMPARE(rgbPixels(printed), rgbPixels(dataPicture()));
    }

    void theMakerWritesAFileThatLoadSignatureOpens() {
        Fixture f;
        // With A removed, the first Make writes a new file without a question about replacing.
        std::filesystem::remove(f.folder / "SigEnc.bmp");
        // An off-white 400 x 120 scan with a wavy line from x 40 to 359, rows 60 to 66.
        QImage scan(400, 120, QImage::Format_ARGB32);
        scan.fill(qRgb(235, 235, 225));
        for (int x = 40; x < 360; ++x)
            scan.setPixel(x, 60 + (x % 7), qRgb(20, 30, 110));
        const auto scanFile = f.folder / "scan.png";
        QVERIFY(scan.save(QString::fromStdString(scanFile.string())));

        SignatureMakerWindow maker(f.folder.path(), std::string(kDefaultSignatureKeySuffix));
        maker.show();
        checkAccessibleNames(&maker);
        // 1366 by 768 at a scale of 1.5 still shows the whole window.
        QVERIFY(maker.sizeHint().width() * 3 / 2 <= 1366 && maker.sizeHint().height() * 3 / 2 <= 740);

        // Make without a picture is refused.
        QTest::mouseClick(maker.makeButton(), Qt::LeftButton);
        // Only the refusal message so far.
        QCOMPARE(f.messages.texts().size(), 1);
        // The chooser hook returns the scan's path instead of showing a file dialog; cleanup
        // clears it.
        SignatureMakerWindow::setPictureChooser([&](QWidget*) { return QString::fromStdString(scanFile.string()); });
        QTest::mouseClick(maker.chooseButton(), Qt::LeftButton);
        QCOMPARE(maker.widthBox()->value(), 400);
        // 400 pixels over 4.167 inches is 96 pixels to the inch; 120 / 96 = 1.250.
        QCOMPARE(maker.sizeLabel()->text(), QStringLiteral("400 x 120 pixels: 4.167 x 1.250 inches on the check"));

        // 240 pixels wide is 2.5 inches on paper; the paper turns white.
        maker.widthBox()->selectAll();
        QTest::keyClicks(maker.widthBox(), QStringLiteral("240"));
        QTest::mouseClick(maker.whitenBox(), Qt::LeftButton);
        // Height follows width at the scan's ratio: 240 * 120 / 400 = 72, and 72 / 96 = 0.750
        // inches.
        QCOMPARE(maker.sizeLabel()->text(), QStringLiteral("240 x 72 pixels: 2.500 x 0.750 inches on the check"));
        // The corner pixel was off-white and is now white after whitening.
        QCOMPARE(maker.preview()->pixmap().toImage().pixel(0, 0), qRgb(255, 255, 255));

        QTest::keyClicks(maker.passwordBox(), QStringLiteral("Pen & Ink"));
        // The repeat differs only in letter case, and that still counts as a difference.
        QTest::keyClicks(maker.repeatBox(), QStringLiteral("Pen & ink"));
        QTest::mouseClick(maker.makeButton(), Qt::LeftButton);
        QCOMPARE(f.messages.texts().last(), QStringLiteral("The two passwords differ. Type the password again."));
        QVERIFY(!std::filesystem::exists(f.folder / "SigEnc.bmp"));
        // Only the repeat box is emptied; the first password stays for the retry.
        QVERIFY(maker.repeatBox()->text().isEmpty());
        QTest::keyClicks(maker.repeatBox(), QStringLiteral("Pen & Ink"));
        // Return in the repeat box submits, as the Make button does.
        QTest::keyClick(maker.repeatBox(), Qt::Key_Return);
        QVERIFY(std::filesystem::exists(f.folder / "SigEnc.bmp"));
        QCOMPARE(f.messages.shown.last().first, Messages::Kind::Plain);
        QVERIFY(!maker.isVisible());
        QVERIFY(maker.passwordBox()->text().isEmpty());
        // Masking with perms::all compares only the permission bits: owner read and write, nothing
        // for group or others.
        QCOMPARE(std::filesystem::status(f.folder / "SigEnc.bmp").permissions() & std::filesystem::perms::all,
                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        QCOMPARE(readSignatureFormat(f.folder / "SigEnc.bmp").value(), SignatureFormat::Sealed);

        // The check form opens it with that password.
        f.loadSignature(false);
        f.typePassword(QStringLiteral("Pen & Ink"));
        QVERIFY(!f.dialog()->isVisible());
        QCOMPARE(f.item().width, 240);
        QCOMPARE(f.item().height, 72);
        QCOMPARE(imageFromBitmap(*f.item().picture).pixel(0, 0), qRgb(255, 255, 255));

        // Replacing asks first; Cancel leaves the file as it was.
        const std::string before = f.folder.read("SigEnc.bmp");
        SignatureMakerWindow again(f.folder.path(), std::string(kDefaultSignatureKeySuffix));
        again.show();
        // usePicture loads the scan directly, with no chooser hook.
        QVERIFY(again.usePicture(scanFile));
        QTest::keyClicks(again.passwordBox(), QStringLiteral("new"));
        QTest::keyClicks(again.repeatBox(), QStringLiteral("new"));
        f.messages.answer = false;
        // The count before the click lets the test see exactly one new message, the question.
        const int shown = static_cast<int>(f.messages.shown.size());
        QTest::mouseClick(again.makeButton(), Qt::LeftButton);
        QCOMPARE(f.messages.shown.size(), shown + 1);
        QCOMPARE(f.messages.shown.last().first, Messages::Kind::Confirmation);
        // Answering no leaves the existing file byte for byte.
        QCOMPARE(f.folder.read("SigEnc.bmp"), before);
        f.messages.answer = true;
        QTest::mouseClick(again.makeButton(), Qt::LeftButton);
        // Answering yes rewrites the file under the new password.
        QVERIFY(f.folder.read("SigEnc.bmp") != before);
    }
};

QTEST_MAIN(SignatureWindowTest)
#include "SignatureWindowTest.moc"
