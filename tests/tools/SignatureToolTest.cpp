// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/legend/LegendFiles.h"
#include "core/prefs/CheckFormSettings.h"
#include "core/signature/SignatureFile.h"
#include "core/signature/SignatureKey.h"
#include "support/CupsQueue.h"
#include "support/PdfReadback.h"
#include "support/TempFolder.h"
#include "support/ToolRunner.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace fernvale;
using fernvale::test::TempFolder;
using fernvale::test::ToolRun;

namespace {

// The path of the tool under test, fixed at build time; every run below is a shell command line
// that starts with it.
const std::string kTool = FERNVALE_CHECK_TOOL;
// The fixture folder holds SigEnc.bmp from the independent writer, its 1,000-byte cut, and
// signature.bmp, the plain picture that SigEnc.bmp holds.
const std::filesystem::path kDataFolder = std::filesystem::path(FERNVALE_TEST_DATA_DIR) / "signature";
// The entries every print command ends with; the single quotes keep the payee as one shell word.
const std::string kEntry = "--amount 25.00 --payee 'Acme Supplies' --memo Rent --number 1001 --date 2026-03-07";

// Short form of test::quoted, used for every path put into a shell command line here.
std::string q(const std::filesystem::path& p) {
    return test::quoted(p);
}

// Runs the tool with the text on its standard input (the password, as a script gives it).
ToolRun runWithInput(const std::string& input, const std::string& arguments) {
    // printf '%s\n' writes the input and one newline, so the tool reads exactly one line; an empty
    // input still gives one empty line, which the empty-password cases rely on. The input sits
    // inside single quotes, so it must hold none itself.
    return test::runTool("printf '%s\\n' '" + input + "' | " + kTool + " " + arguments);
}

// A 300 x 100 picture with many colours and greys in every row, so that any resampling,
// recompression or colour conversion on the way to paper changes some pixel.
QImage patternPicture() {
    // RGB32 has no alpha, so the reference is opaque and compares directly with what comes back
    // from BMP or PNG.
    QImage image(300, 100, QImage::Format_RGB32);
    // Each channel is its own function of x and y taken mod 256; at x = 40, y = 2 the pixel is
    // (286 % 256, 520 % 256, 98) = (30, 8, 98), so neighbouring pixels differ in every channel.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * 13) % 256, (y * 29 + x) % 256));
    return image;
}

// Every pixel as opaque RGB, so that pictures in different formats compare.
std::vector<QRgb> rgbPixels(const QImage& image) {
    // Converting first gives indexed, grey and alpha formats the same QRgb layout.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<QRgb> pixels;
    // Pixels go row by row, top to bottom; OR-ing 0xFF000000 forces the alpha byte to opaque, so
    // the same colour compares equal whether or not its format carried alpha.
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            pixels.push_back(rgb.pixel(x, y) | 0xFF000000u);
    return pixels;
}

// The pictures of the PDF's first page, extracted with poppler's pdfimages -png.
std::vector<QImage> pdfPictures(const std::filesystem::path& pdf, const TempFolder& scratch) {
    // pdfimages names its outputs after this stem with a three-digit running number, which the
    // loop below reads back.
    const auto stem = scratch / "extracted";
    // This is EXPECT, not ASSERT, because ASSERT cannot be used in a function that returns a
    // value; a failed extraction leaves no files and an empty list, which the callers' size checks
    // then report.
    EXPECT_EQ(test::runCommand("pdfimages -f 1 -l 1 -png " + q(pdf) + " " + q(stem)), 0);
    std::vector<QImage> pictures;
    // The loop reads consecutive numbers, extracted-000.png, extracted-001.png and so on, and
    // stops at the first that does not load.
    for (int i = 0;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "extracted-%03d.png", i);
        QImage image;
        if (!image.load(QString::fromStdString((scratch / name).string())))
            break;
        pictures.push_back(image);
    }
    return pictures;
}

// The picture inside a signature file of either format, opened with the core and decoded by Qt's
// own reader.
QImage pictureInside(const std::filesystem::path& file, std::string_view password,
                     std::string_view suffix = kDefaultSignatureKeySuffix) {
    // When the file does not open, the result is a null QImage; the suffix test relies on this to
    // tell which suffix opens a format 1 file.
    auto opened = openSignatureFile(file, password, suffix);
    if (!opened)
        return {};
    const SecretBytes& plain = opened->plain;
    // Naming "BMP" as the format means content that is not a BMP decodes to a null image instead
    // of being guessed as another format.
    return QImage::fromData(QByteArray(plain.view().data(), static_cast<qsizetype>(plain.size())), "BMP");
}

// An installation folder with the default data files and "Use Signature" ticked.
class SignatureTool : public ::testing::Test {
protected:
    // Each test starts from a fresh folder filled by the defaults tool. It then turns Use
    // Signature on in prefs.dat and saves the reference picture as scan.png. print refuses
    // --signature while that preference is off, as the end of
    // PrintRefusesBeforeAnythingIsPrintedOrRecorded shows.
    void SetUp() override {
        ASSERT_EQ(test::runTool(std::string(FERNVALE_DEFAULTS_TOOL) + " " + q(m_folder.path())).status, 0);
        PreferenceLines lines;
        ASSERT_TRUE(lines.load(m_folder / "prefs.dat"));
        // The value written is the preference's on-word; an empty value turns it off again.
        lines.put(PrefLine::UseSignature, "Use Signature");
        ASSERT_TRUE(lines.save(m_folder / "prefs.dat"));
        ASSERT_TRUE(patternPicture().save(QString::fromStdString((m_folder / "scan.png").string())));
    }
    // make and check read the password through --password-stdin; print reads it only when its
    // options include --signature-password-stdin.
    ToolRun make(const std::string& password, const std::string& options) {
        return runWithInput(password, "signature make --password-stdin --folder " + q(m_folder.path()) + " " + options);
    }
    ToolRun check(const std::string& password, const std::filesystem::path& file) {
        return runWithInput(password,
                            "signature check --password-stdin --folder " + q(m_folder.path()) + " " + q(file));
    }
    ToolRun print(const std::string& password, const std::string& options) {
        // The options go before kEntry, so a case can add a redirection such as < /dev/null, which
        // then replaces the piped password as the tool's standard input.
        return runWithInput(password, "print --folder " + q(m_folder.path()) + " " + options + " " + kEntry);
    }

    // A new temporary folder for each test; every helper passes it as the installation with
    // --folder.
    TempFolder m_folder;
};

} // namespace

// The reference picture is made, sealed, checked and then printed; each step must give back the
// same pixels as patternPicture.
TEST_F(SignatureTool, AMadeFileOpensAndPrintsPixelForPixel) {
    // SigEnc.bmp is the file that the print option --signature A uses in this test.
    const auto made = make("Hancock 1776", q(m_folder / "scan.png") + " " + q(m_folder / "SigEnc.bmp"));
    ASSERT_EQ(made.status, 0) << made.out;
    // At 96 pixels per inch, 300 / 96 = 3.125 and 100 / 96 = 1.0416..., shown to three places as
    // 1.042.
    EXPECT_NE(made.out.find("300 x 100 pixels, 3.125 x 1.042 inches"), std::string::npos) << made.out;
    // Masking with perms::all drops the special bits; the made file must be readable and writable
    // by its owner alone.
    EXPECT_EQ(std::filesystem::status(m_folder / "SigEnc.bmp").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The file holds a BMP of the picture, in the layout the independent writer also makes.
    EXPECT_EQ(rgbPixels(pictureInside(m_folder / "SigEnc.bmp", "Hancock 1776")), rgbPixels(patternPicture()));

    // The password is compared with its letter case, so a lower-case h gives status 1.
    EXPECT_EQ(check("Hancock 1776", m_folder / "SigEnc.bmp").status, 0);
    const auto wrong = check("hancock 1776", m_folder / "SigEnc.bmp");
    EXPECT_EQ(wrong.status, 1) << wrong.out;

    const auto pdf = m_folder / "check.pdf";
    const auto printed = print("Hancock 1776", "--pdf " + q(pdf) + " --signature A --signature-password-stdin");
    ASSERT_EQ(printed.status, 0) << printed.out;
    // Exactly one picture is on the page: the signature, with nothing else embedded.
    const auto pictures = pdfPictures(pdf, m_folder);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].size(), QSize(300, 100));
    EXPECT_EQ(rgbPixels(pictures[0]), rgbPixels(patternPicture()));
    // 300 pixels at 96 pixels per inch: 3.125 inches, at its box right of the 13-pixel marker.
    const auto list = test::runTool("pdfimages -list " + q(pdf)).out;
    // This reads the pdfimages -list columns: 300 x 100, rgb with 3 components of 8 bits, stored
    // as plain image data, no interpolation, any object number, id 0, and 96 by 96 pixels per
    // inch. That resolution holds only if the picture is drawn 3.125 inches wide.
    EXPECT_TRUE(std::regex_search(list, std::regex(R"(300\s+100\s+rgb\s+3\s+8\s+image\s+no\s+\d+\s+0\s+96\s+96)")))
        << list;
}

TEST_F(SignatureTool, AFileOfTheIndependentWriterPrintsItsPicture) {
    // The fixture goes under the name that --signature B reads, SigEnc2.bmp, and opens with the
    // fixture's own password.
    std::filesystem::copy_file(kDataFolder / "SigEnc.bmp", m_folder / "SigEnc2.bmp");
    const auto pdf = m_folder / "check.pdf";
    const auto printed = print("Hancock 1776", "--pdf " + q(pdf) + " --signature B --signature-password-stdin");
    ASSERT_EQ(printed.status, 0) << printed.out;
    QImage source;
    // signature.bmp is the plain picture inside the fixture, so the printed pixels are compared
    // with it.
    ASSERT_TRUE(source.load(QString::fromStdString((kDataFolder / "signature.bmp").string())));
    const auto pictures = pdfPictures(pdf, m_folder);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(rgbPixels(pictures[0]), rgbPixels(source));
    EXPECT_TRUE(std::filesystem::exists(m_folder / "SigEnc2.bmp"));
    // Only the files that were there before: nothing plain was written beside the signature.
    std::set<std::string> names;
    // Every name left in the folder must be one the test made or the defaults tool wrote: .dat
    // files, scan.png, the signature, the PDF and the pdfimages outputs.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.path()))
        names.insert(entry.path().filename().string());
    for (const auto& name : names)
        EXPECT_TRUE(name == "SigEnc2.bmp" || name == "check.pdf" || name == "scan.png" || name.ends_with(".dat") ||
                    name.rfind("extracted-", 0) == 0)
            << name;
}

TEST_F(SignatureTool, PrintsThroughACupsQueuePixelForPixel) {
    // Without a test print queue the test is skipped, not failed.
    const auto cups = test::testCupsQueue();
    if (!cups)
        GTEST_SKIP() << test::kNoCupsServer;
    ASSERT_EQ(make("pass", q(m_folder / "scan.png") + " " + q(m_folder / "SigEnc.bmp")).status, 0);
    // The unique token goes in as the payee, so the queue's output PDF can be found by it among
    // other jobs.
    const std::string token = test::uniqueJobToken("Signature");
    // The command is written out here instead of using print(), because it needs --printer in
    // place of --pdf and the token in place of kEntry's payee.
    const auto printed =
        runWithInput("pass", "print --folder " + q(m_folder.path()) + " --printer " + cups->queue +
                                 " --no-record --signature A --signature-password-stdin" + " --amount 25.00 --payee " +
                                 token + " --number 1001 --date 2026-03-07");
    ASSERT_EQ(printed.status, 0) << printed.out;
    const auto pdf = test::waitForQueuedPdf(cups->pdfFolder, token);
    ASSERT_TRUE(pdf) << "no PDF for " << token << " in " << cups->pdfFolder;
    const auto pictures = pdfPictures(*pdf, m_folder);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(rgbPixels(pictures[0]), rgbPixels(patternPicture()));
    // The queue's output folder is shared, so the PDF is removed once the test has read it.
    std::filesystem::remove(*pdf);
}

TEST_F(SignatureTool, PrintRefusesBeforeAnythingIsPrintedOrRecorded) {
    ASSERT_EQ(make("right", q(m_folder / "scan.png") + " " + q(m_folder / "SigEnc.bmp")).status, 0);
    // sgrid.dat is read before any case, so each refusal can be shown to leave it byte for byte as
    // it was.
    const std::string legendBefore = m_folder.read("sgrid.dat");
    // Each case gives what it tries, the password piped in, the print options, and the exit status
    // and message the tool must give.
    const struct {
        const char* name;
        std::string password;
        std::string options;
        int status;
        std::string message;
    } cases[] = {
        {"wrong password", "wrong", "--signature A --signature-password-stdin", 1, "Invalid password!"},
        {"empty password", "", "--signature A --signature-password-stdin", 1, "No password!"},
        {"missing file", "right", "--signature B --signature-password-stdin", 1,
         "Signature B file (SigEnc2.bmp) not found!"},
        {"no such slot", "right", "--signature C --signature-password-stdin", 2, "takes A"},
        {"password on no terminal", "right", "--signature A < /dev/null", 1, "--password-stdin"},
        {"password option alone", "right", "--signature-password-stdin", 2, "goes with --signature"},
    };
    // All cases share one PDF path. After each refusal no PDF may exist and sgrid.dat must be
    // unchanged, so the tool refused before it printed or recorded anything.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pdf = m_folder / "refused.pdf";
        const auto result = print(c.password, "--pdf " + q(pdf) + " " + c.options);
        EXPECT_EQ(result.status, c.status) << result.out;
        EXPECT_NE(result.out.find(c.message), std::string::npos) << result.out;
        EXPECT_FALSE(std::filesystem::exists(pdf));
        EXPECT_EQ(m_folder.read("sgrid.dat"), legendBefore);
    }

    // A damaged file (the independent writer's, cut to its first 1,000 bytes) opens with its
    // password, and is refused all the same: no part of it reaches paper.
    std::filesystem::copy_file(kDataFolder / "SigEnc-cut-short.bmp", m_folder / "SigEnc2.bmp");
    // Cut to 1,000 bytes, the fixture still decrypts with its password, so the refusal comes from
    // the picture check and not the password check.
    const auto pdf = m_folder / "damaged.pdf";
    const auto damaged = print("Hancock 1776", "--pdf " + q(pdf) + " --signature B --signature-password-stdin");
    EXPECT_EQ(damaged.status, 1) << damaged.out;
    EXPECT_NE(damaged.out.find("SigEnc2.bmp: the file is damaged; make it again. Nothing was printed."),
              std::string::npos)
        << damaged.out;
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_EQ(m_folder.read("sgrid.dat"), legendBefore);

    // Without "Use Signature" the window offers no "Load Signature", and the tool refuses too.
    PreferenceLines lines;
    ASSERT_TRUE(lines.load(m_folder / "prefs.dat"));
    // With an empty value the preference is off, and the tool refuses --signature with status 2
    // and names the setting.
    lines.put(PrefLine::UseSignature, "");
    ASSERT_TRUE(lines.save(m_folder / "prefs.dat"));
    const auto off = print("right", "--pdf " + q(m_folder / "off.pdf") + " --signature A --signature-password-stdin");
    EXPECT_EQ(off.status, 2) << off.out;
    EXPECT_NE(off.out.find("Use Signature"), std::string::npos) << off.out;
}

TEST_F(SignatureTool, CheckTellsOpensFromDoesNotOpenFromErrors) {
    ASSERT_EQ(make("right", q(m_folder / "scan.png") + " " + q(m_folder / "SigEnc.bmp")).status, 0);
    // This is the key for "right" with the default suffix, the one check uses for this folder, so
    // the files sealed with it below open and fail only on their content.
    const SignatureKey key = deriveSignatureKey("right", kDefaultSignatureKeySuffix);
    // Ten bytes, fewer than the check block takes.
    m_folder.write("short.bmp", "0123456789");
    m_folder.write("empty.bmp", "");
    m_folder.write("not-a-picture.bmp", encryptSignature("plain text, no picture", key));
    // Encrypting an empty string leaves only the check block: a file that opens but holds no
    // picture.
    m_folder.write("check-block-only.bmp", encryptSignature("", key));
    // The file of the independent writer cut to its first 1,000 bytes: it opens, and its
    // picture's headers are whole, but only 5 of its 20 rows are.
    std::filesystem::copy_file(kDataFolder / "SigEnc-cut-short.bmp", m_folder / "cut-short.bmp");
    std::filesystem::copy_file(kDataFolder / "SigEnc.bmp", m_folder / "original.bmp");
    // The sealed file that make wrote, with one pixel changed, and with a header that asks for 4 GiB.
    std::string changed = m_folder.read("SigEnc.bmp");
    // Flipping the lowest bit of the middle byte changes one byte inside the sealed content; the
    // "changed" case expects the file not to open at all.
    changed[changed.size() / 2] = static_cast<char>(changed[changed.size() / 2] ^ 0x01);
    m_folder.write("changed.bmp", changed);
    std::string hostile = m_folder.read("SigEnc.bmp");
    hostile.replace(9, 4, "\xFF\xFF\xFF\xFF");
    m_folder.write("hostile.bmp", hostile);
    {
        // The braces close the stream before check reads the file. Seeking to
        // kMaxSignatureFileSize and putting one byte gives a file of kMaxSignatureFileSize + 1
        // bytes without writing the bytes before it.
        std::ofstream big(m_folder / "huge.bmp", std::ios::binary);
        big.seekp(static_cast<std::streamoff>(kMaxSignatureFileSize));
        big.put('\0'); // one byte past the limit, sparse
    }
    const struct {
        const char* name;
        std::string password;
        std::string file;
        int status;
        std::string message;
    } cases[] = {
        {"opens", "right", "SigEnc.bmp", 0,
         "in signature format 2 (Argon2id, 64 MiB, 3 passes; XChaCha20-Poly1305): a picture of 300 x 100 pixels"},
        {"the original format opens", "Hancock 1776", "original.bmp", 0,
         "in signature format 1 (SHA-1 key, Blowfish; readable by older installations): a picture of 60 x 20"},
        {"the original format is named weak", "Hancock 1776", "original.bmp", 0, "offers to seal it again"},
        {"a changed byte of a sealed file", "right", "changed.bmp", 1,
         "does not open " + (m_folder / "changed.bmp").string() + ", or the file was changed since it was made"},
        {"a header that asks for 4 GiB", "right", "hostile.bmp", 2, "the file's header is refused"},
        {"letter case differs", "Right", "SigEnc.bmp", 1, "does not open"},
        {"shorter than the check block", "right", "short.bmp", 1, "does not open"},
        {"no bytes at all", "right", "empty.bmp", 1, "does not open"},
        {"content that is no picture", "right", "not-a-picture.bmp", 1, "the file is damaged; make it again"},
        {"the check block alone", "right", "check-block-only.bmp", 1, "the file is damaged; make it again"},
        {"cut short", "Hancock 1776", "cut-short.bmp", 1, "but the file is damaged; make it again"},
        {"above the size limit", "right", "huge.bmp", 2, "larger than"},
        {"missing", "right", "SigEnc2.bmp", 2, "SigEnc2.bmp"},
        {"empty password", "", "SigEnc.bmp", 2, "No password!"},
    };
    // Each case checks the status and a piece of the output. Here 0 means it opens, 1 means it
    // does not open or opens to damaged content, and 2 means it was refused before opening:
    // header, size limit, missing file or empty password.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = check(c.password, m_folder / c.file);
        EXPECT_EQ(result.status, c.status) << result.out;
        EXPECT_NE(result.out.find(c.message), std::string::npos) << result.out;
    }
}

TEST_F(SignatureTool, MakeWhitensScalesAndKeepsWhatWasThere) {
    // Grey paper (lightness 90%) with dark ink in the middle.
    QImage scan(400, 100, QImage::Format_RGB32);
    // 230 / 255 is about 90.2%, so --threshold 85 turns this paper white, while the ink pixels
    // must come through unchanged.
    scan.fill(qRgb(230, 230, 230));
    for (int y = 40; y < 60; ++y)
        for (int x = 100; x < 300; ++x)
            scan.setPixel(x, y, qRgb(10, 20, 120));
    ASSERT_TRUE(scan.save(QString::fromStdString((m_folder / "grey.png").string())));

    const auto whitened = make("pw", "--threshold 85 " + q(m_folder / "grey.png") + " " + q(m_folder / "a.bmp"));
    ASSERT_EQ(whitened.status, 0) << whitened.out;
    const QImage inside = pictureInside(m_folder / "a.bmp", "pw");
    ASSERT_EQ(inside.size(), QSize(400, 100));
    // (5, 5) lies in the paper; (200, 50) lies inside the ink band of rows 40 to 59 and columns
    // 100 to 299.
    EXPECT_EQ(inside.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(inside.pixel(200, 50), qRgb(10, 20, 120));

    // Without a threshold the paper keeps its grey; --width scales, keeping the proportions.
    const auto scaled = make("pw", "--width 200 " + q(m_folder / "grey.png") + " " + q(m_folder / "b.bmp"));
    ASSERT_EQ(scaled.status, 0) << scaled.out;
    const QImage small = pictureInside(m_folder / "b.bmp", "pw");
    // Scaling 400 x 100 to width 200 keeps the 4:1 ratio: the height is 200 * 100 / 400 = 50.
    EXPECT_EQ(small.size(), QSize(200, 50));
    // (2, 2) is far from the ink, so scaling leaves the plain grey 230 there.
    EXPECT_EQ(small.pixel(2, 2), qRgb(230, 230, 230));

    // A transparent picture is put on white, not on black.
    QImage transparent(50, 20, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    // qRgb sets alpha to 255, so this one pixel is opaque black on a fully transparent ground.
    transparent.setPixel(25, 10, qRgb(0, 0, 0));
    ASSERT_TRUE(transparent.save(QString::fromStdString((m_folder / "clear.png").string())));
    ASSERT_EQ(make("pw", q(m_folder / "clear.png") + " " + q(m_folder / "c.bmp")).status, 0);
    const QImage onWhite = pictureInside(m_folder / "c.bmp", "pw");
    // Had the transparent ground been flattened onto black, (0, 0) would read back black, like the
    // ink.
    EXPECT_EQ(onWhite.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(onWhite.pixel(25, 10), qRgb(0, 0, 0));

    // An existing file is written over only when asked, and a refused make leaves it as it was.
    const std::string before = m_folder.read("a.bmp");
    // Without --replace, make refuses an existing output with status 2 and names --replace.
    const auto refused = make("pw", q(m_folder / "scan.png") + " " + q(m_folder / "a.bmp"));
    EXPECT_EQ(refused.status, 2) << refused.out;
    EXPECT_NE(refused.out.find("--replace"), std::string::npos);
    m_folder.write("not-a-picture.png", "no picture here");
    // None of these refusals may touch a.bmp or create d.bmp: a source that is no picture, an
    // empty password, threshold 0, and a width of 5000.
    EXPECT_EQ(make("pw", "--replace " + q(m_folder / "not-a-picture.png") + " " + q(m_folder / "a.bmp")).status, 2);
    EXPECT_EQ(make("", "--replace " + q(m_folder / "scan.png") + " " + q(m_folder / "a.bmp")).status, 2);
    EXPECT_EQ(make("pw", "--threshold 0 " + q(m_folder / "scan.png") + " " + q(m_folder / "d.bmp")).status, 2);
    EXPECT_EQ(make("pw", "--width 5000 " + q(m_folder / "scan.png") + " " + q(m_folder / "d.bmp")).status, 2);
    EXPECT_EQ(m_folder.read("a.bmp"), before);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "d.bmp"));
    // With --replace the file is written over and now holds scan.png's 300 x 100 picture.
    const auto replaced = make("pw", "--replace " + q(m_folder / "scan.png") + " " + q(m_folder / "a.bmp"));
    ASSERT_EQ(replaced.status, 0) << replaced.out;
    EXPECT_EQ(pictureInside(m_folder / "a.bmp", "pw").size(), QSize(300, 100));
}

TEST_F(SignatureTool, MakeWritesFormat2AndFormat1OnlyWhenAsked) {
    const auto sealed = make("pw", q(m_folder / "scan.png") + " " + q(m_folder / "SigEnc.bmp"));
    ASSERT_EQ(sealed.status, 0) << sealed.out;
    EXPECT_NE(sealed.out.find("in signature format 2 (Argon2id, 64 MiB, 3 passes; XChaCha20-Poly1305)"),
              std::string::npos)
        << sealed.out;
    // readSignatureFormat takes no password, so the format is told from the file alone.
    EXPECT_EQ(readSignatureFormat(m_folder / "SigEnc.bmp").value(), SignatureFormat::Sealed);

    // --format 1 asks for the original format; the other name keeps both files side by side.
    const auto original = make("pw", "--format 1 " + q(m_folder / "scan.png") + " " + q(m_folder / "SigEnc2.bmp"));
    ASSERT_EQ(original.status, 0) << original.out;
    EXPECT_NE(original.out.find("in signature format 1"), std::string::npos) << original.out;
    EXPECT_EQ(readSignatureFormat(m_folder / "SigEnc2.bmp").value(), SignatureFormat::Original);
    // The picture is the same in both.
    EXPECT_EQ(rgbPixels(pictureInside(m_folder / "SigEnc.bmp", "pw")),
              rgbPixels(pictureInside(m_folder / "SigEnc2.bmp", "pw")));

    // Out-of-range numbers, a word, and an empty argument, kept as one word by the single quotes,
    // are all refused with status 2, and none writes other.bmp.
    for (const char* format : {"3", "0", "one", ""}) {
        SCOPED_TRACE(format);
        const auto refused = make("pw", "--format '" + std::string(format) + "' " + q(m_folder / "scan.png") + " " +
                                            q(m_folder / "other.bmp"));
        EXPECT_EQ(refused.status, 2) << refused.out;
    }
    EXPECT_FALSE(std::filesystem::exists(m_folder / "other.bmp"));
}

// The key suffix belongs to format 1; format 2 uses the password alone.
TEST_F(SignatureTool, TheKeySuffixOfTheInstallationsSettingsIsUsed) {
    // A second installation with no defaults, only a settings file whose [Signature] section sets
    // its own key suffix, with CRLF line ends.
    TempFolder other;
    other.write("Fernvale.ini", "[Signature]\r\nKeySuffix=our own suffix\r\n");
    // The source picture comes from the fixture's folder; only --folder points at the other
    // installation.
    const auto sealed = runWithInput("pw", "signature make --password-stdin --folder " + q(other.path()) + " " +
                                               q(m_folder / "scan.png") + " " + q(other / "SigEnc2.bmp"));
    ASSERT_EQ(sealed.status, 0) << sealed.out;
    // check runs with the fixture's folder and its default suffix, yet this format 2 file opens,
    // because the suffix does not enter format 2.
    EXPECT_EQ(check("pw", other / "SigEnc2.bmp").status, 0);

    const auto made = runWithInput("pw", "signature make --password-stdin --format 1 --folder " + q(other.path()) +
                                             " " + q(m_folder / "scan.png") + " " + q(other / "SigEnc.bmp"));
    ASSERT_EQ(made.status, 0) << made.out;
    // Opened in-process, the format 1 file needs the suffix from the settings file; with the
    // default suffix it gives a null picture.
    EXPECT_FALSE(pictureInside(other / "SigEnc.bmp", "pw", "our own suffix").isNull());
    EXPECT_TRUE(pictureInside(other / "SigEnc.bmp", "pw").isNull());
    // The default installation's suffix does not open it; its own does.
    EXPECT_EQ(check("pw", other / "SigEnc.bmp").status, 1);
    EXPECT_EQ(runWithInput("pw", "signature check --password-stdin --folder " + q(other.path()) + " " +
                                     q(other / "SigEnc.bmp"))
                  .status,
              0);
}

// Killed by SIGSEGV while it waits for the password, with every core limit raised first, the
// tool leaves no core file: it refused core dumps before it read anything.
TEST_F(SignatureTool, ACrashWhileAskingForThePasswordLeavesNoCore) {
    // The child runs in its own empty folder, so a core written to its working directory would
    // show up there.
    TempFolder crashFolder;
    int input[2];
    // The parent holds the write end open and never writes to it, so the tool blocks reading the
    // password until it is killed.
    ASSERT_EQ(::pipe(input), 0);
    // The first word is the tool's path, handed to execve, which does not search PATH.
    const std::vector<std::string> words{kTool,
                                         "signature",
                                         "make",
                                         "--password-stdin",
                                         "--folder",
                                         m_folder.path().string(),
                                         (m_folder / "scan.png").string(),
                                         (m_folder / "SigEnc.bmp").string()};
    // A sanitizer build would catch the crash with its own handler and exit; the system's own end
    // of a crashed process is what this test is about. The environment is made before the fork.
    std::vector<std::string> environment;
    // environ is copied without the two sanitizer variables, and each is added back with
    // handle_segv=0 appended; when ASAN_OPTIONS is unset it becomes ASAN_OPTIONS=:handle_segv=0.
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (!std::string_view(*variable).starts_with("ASAN_OPTIONS=") &&
            !std::string_view(*variable).starts_with("UBSAN_OPTIONS="))
            environment.emplace_back(*variable);
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        const char* set = std::getenv(name);
        environment.push_back(std::string(name) + "=" + (set != nullptr ? set : "") + ":handle_segv=0");
    }
    // The pointers point into environment, which is built before the fork and lives past the
    // execve call.
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (auto& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    // In the child, the soft core limit is raised to the hard limit, so a core would be allowed
    // unless the tool itself lowers the limit.
    if (pid == 0) {
        rlimit most{};
        ::getrlimit(RLIMIT_CORE, &most);
        most.rlim_cur = most.rlim_max;
        ::setrlimit(RLIMIT_CORE, &most);
        ::dup2(input[0], STDIN_FILENO);
        ::close(input[0]);
        ::close(input[1]);
        // Exit codes 100 and 101 tell a failed chdir from a failed execve; either one makes
        // WIFSIGNALED fail below.
        if (::chdir(crashFolder.path().c_str()) != 0)
            ::_exit(100);

        std::vector<char*> argv;
        argv.reserve(words.size() + 1);
        for (const auto& word : words)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(101);
    }
    ::close(input[0]);
    // The core limit of zero shows that the tool has made itself non-dumpable (the flag is set
    // first) and is waiting on the open pipe for the password.
    const auto limits = std::filesystem::path("/proc") / std::to_string(pid) / "limits";
    // Both the soft and the hard value are 0 in /proc/<pid>/limits. A process without privileges
    // cannot raise a hard limit again, so the tool cannot dump once this row appears.
    const std::regex noCore(R"(Max core file size\s+0\s+0\s)");
    bool refused = false;
    // Up to 1000 polls, 10 ms apart, about 10 seconds in all, for the tool to reach that point.
    for (int tries = 0; tries < 1000 && !refused; ++tries) {
        std::ifstream file(limits);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        refused = std::regex_search(text, noCore);
        if (!refused)
            ::usleep(10'000);
    }
    ::kill(pid, SIGSEGV);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(input[1]);
    ASSERT_TRUE(refused) << "the tool never set its core size limit to zero";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the tool ended before the crash";
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    // The status must show a SIGSEGV death without a core, and the working folder must still be
    // empty.
    EXPECT_FALSE(WCOREDUMP(status));
    EXPECT_TRUE(std::filesystem::is_empty(crashFolder.path()));
}
