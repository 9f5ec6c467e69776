// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzTargets.h"

#include "core/check/CheckComposer.h"
#include "core/envelope/AddressFiles.h"
#include "core/envelope/AddressList.h"
#include "core/envelope/EnvelopeAddressBook.h"
#include "core/legend/Archive.h"
#include "core/legend/BatchFile.h"
#include "core/legend/CheckNumbers.h"
#include "core/legend/CsvRecords.h"
#include "core/legend/LegendBalance.h"
#include "core/legend/LegendFiles.h"
#include "core/legend/PayeeList.h"
#include "core/legend/RegisterEntries.h"
#include "core/legend/VoidCheck.h"
#include "core/prefs/CheckFormSettings.h"
#include "core/prefs/PreferenceLines.h"
#include "core/print/PrintPlacement.h"
#include "core/reconcile/CsvStatement.h"
#include "core/reconcile/Reconciliation.h"
#include "core/settings/ProfileFile.h"
#include "core/signature/BitmapLayout.h"
#include "core/signature/SealedSignature.h"
#include "core/signature/SignatureFile.h"
#include "core/signature/SignatureSlot.h"
#include "core/store/Base32.h"
#include "core/store/ExeTag.h"
#include "core/store/StoreStartup.h"
#include "core/text/TextFile.h"
#include "core/upkeep/PreferencesConversion.h"
#include "core/upkeep/WindowSettings.h"
#include "qt/signature/SignaturePicture.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fernvale::fuzz {
namespace {

// A broken promise of the code under test: reported like a crash, so that libFuzzer keeps the
// input and the regression test fails on it.
void require(bool holds, const char* promise) {
    if (!holds) {
        std::fprintf(stderr, "fuzz target: broken promise: %s\n", promise);
        std::abort();
    }
}

// A folder of this process's own under the temporary folder, for the readers that take a
// folder or a path: each input is written there and read back through the real loader.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fernvale-fuzz-XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        require(made != nullptr, "a scratch folder can be made under the temporary folder");
        m_path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    void write(const char* name, std::string_view bytes) const {
        std::FILE* file = std::fopen((m_path / name).c_str(), "wb");
        require(file != nullptr, "a scratch file can be written");
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        require(std::fclose(file) == 0 && written, "a scratch file can be written");
    }

private:
    std::filesystem::path m_path;
};

const ScratchFolder& scratch() {
    static const ScratchFolder kFolder;
    return kFolder;
}

// The input cut in two at its first NUL byte, for readers that take two files; without a NUL
// the second part is empty.
std::pair<std::string_view, std::string_view> splitAtNul(std::string_view bytes) {
    const auto nul = bytes.find('\0');
    if (nul == std::string_view::npos)
        return {bytes, {}};
    return {bytes.substr(0, nul), bytes.substr(nul + 1)};
}

// A font list that holds every name but the empty one and those starting with a digit.
std::optional<std::string> installedFont(const std::string& name) {
    if (name.empty() || (name.front() >= '0' && name.front() <= '9'))
        return std::nullopt;
    return name;
}

bool sameCheckFormSettings(const CheckFormSettings& a, const CheckFormSettings& b) {
    for (std::size_t k = 0; k < a.boxes.size(); ++k)
        if (a.boxes[k].top != b.boxes[k].top || a.boxes[k].left != b.boxes[k].left)
            return false;
    return a.writtenAmountLength() == b.writtenAmountLength() && a.fontName == b.fontName &&
           a.fontSizeText == b.fontSizeText && a.checkLandscape == b.checkLandscape &&
           a.envelopeLandscape == b.envelopeLandscape && a.printCheckNo == b.printCheckNo &&
           a.useSignature == b.useSignature && a.useVerification == b.useVerification &&
           a.verificationLocked == b.verificationLocked && a.pattern == b.pattern && a.unabridged == b.unabridged;
}

// prefs.dat through the main window's load and the check form's applying.
void runPreferenceLines(std::string_view bytes) {
    scratch().write("prefs.dat", bytes);
    PreferenceLines lines;
    if (!lines.load(scratch().path() / "prefs.dat"))
        return;
    for (std::size_t i = 0; i <= PrefLine::Count; ++i) {
        (void)lines.getInteger(i);
        (void)lines.getInteger(i, -kMaxDesignPixels, kMaxDesignPixels);
    }
    CheckFormSettings settings;
    (void)applyPreferenceLines(lines, settings, installedFont);
    (void)checkTextFont(lines, settings);
    (void)settings.fontSize();

    // Whatever the window took from the file, the lines it writes back apply whole and give the
    // same settings.
    PreferenceLines written;
    fillPreferenceLines(written, settings);
    require(written.size() == PrefLine::Count, "the preference lines are written in full");
    CheckFormSettings reread;
    const ApplyOutcome outcome = applyPreferenceLines(written, reread, installedFont);
    require(!outcome.stoppedAtLine, "preference lines Fernvale wrote apply without stopping");
    require(sameCheckFormSettings(settings, reread), "preference lines Fernvale wrote give the same settings");
    // The slider follows the written length; before a stopped applying reached that line it
    // still shows its own design value, which the file does not hold.
    require(reread.sliderPosition == std::clamp(settings.writtenAmountLength(), kSliderMinimum, kSliderMaximum),
            "the slider shows the written length");
}

// An older installation's prefs.dat, brought into the current layout by the take-over.
void runPreferencesConversion(std::string_view bytes) {
    auto lines = splitLines(bytes, kPreferencesReadLimits);
    if (!lines)
        return;
    (void)detectPreferencesLayout(*lines);
    auto converted = convertPreferences(*lines);
    if (!converted)
        return;
    if (converted->layout == PreferencesLayout::Older)
        require(converted->lines.size() >= PrefLine::Count, "an older file converts to the current line count");
    else
        require(converted->lines == *lines, "a current file comes back unchanged");
    PreferenceLines current(converted->lines);
    CheckFormSettings settings;
    (void)applyPreferenceLines(current, settings, installedFont);
}

// sgridc.dat, a NUL, then sgrid.dat: loaded, validated and balanced as the main window does.
void runLegendFiles(std::string_view bytes) {
    const auto [counts, cells] = splitAtNul(bytes);
    scratch().write(kLegendCountsFile, counts);
    scratch().write(kLegendCellsFile, cells);
    Legend grid;
    if (!loadLegend(scratch().path(), grid)) {
        require(grid.rows() == Legend().rows(), "a refused legend leaves the grid as it was");
        return;
    }

    // Each cell is the line the text reader finds at its place, column by column.
    const auto count = parseLegendCounts(counts);
    require(bool(count), "a loaded legend has a row count");
    LineReader reader(cells);
    std::string_view line;
    for (std::size_t index = 0; index < *count * kLegendColumns; ++index) {
        const bool present = reader.next(line);
        require(grid.cell(index % *count, static_cast<LegendColumn>(index / *count)) == (present ? line : ""),
                "every cell holds its line of sgrid.dat");
    }
    for (std::size_t r = *count; r < grid.rowCount(); ++r)
        require(grid.row(r) == LegendRow(), "rows past the count stay empty");

    // What is saved loads back the same.
    auto rows = parseLegendCounts(formatLegendCounts(grid.rowCount()));
    require(rows && *rows == grid.rowCount(), "the saved row count reads back");
    Legend again;
    require(bool(parseLegendCells(formatLegendCells(grid), grid.rowCount(), again)), "the saved cells read back");
    require(again.rows() == grid.rows(), "the saved cells read back the same");

    const LocaleFormat locale = LocaleFormat::enUS();
    (void)findEntryErrorRows(grid);
    const BalanceResult balance = calculateBalance(grid, locale);
    for (const std::size_t row : balance.unreadableRows)
        require(row < grid.rowCount(), "unreadable rows are rows of the legend");
    (void)formatMoney(balance.sum, locale);

    const RegisterEntries registerLines = collectRegisterEntries(grid, {});
    for (const RegisterEntry& entry : registerLines.entries) {
        (void)parseLegendDate(entry.date, locale);
        (void)splitTransaction(entry.description, LegendSwitches{true, true});
        (void)readCheckNumber(entry.number);
    }
    (void)nextCheckNumber(grid, {});
    for (std::size_t r = 0; r < std::min<std::size_t>(grid.rowCount(), 8); ++r)
        (void)findCheckNumberUse(grid.cell(r, LegendColumn::Number), grid, {});
}

// com.dat, and the payee/memo split of each entry.
void runPayeeList(std::string_view bytes) {
    scratch().write(kPayeeFile, bytes);
    auto entries = loadPayeeList(scratch().path());
    if (!entries)
        return;
    for (const std::string& entry : *entries)
        (void)splitPayeeMemo(entry);
    auto reread = splitLines(joinLines(*entries));
    require(reread && *reread == *entries, "the saved payee list reads back the same");
}

// addr.dat and rtn.dat (the same bytes in both) through the envelope window's address book.
void runAddressFiles(std::string_view bytes) {
    scratch().write(kAddressListFile, bytes);
    scratch().write(kReturnAddressFile, bytes);
    EnvelopeAddressBook book(scratch().path());
    (void)book.loadPending();
    const std::vector<std::string>& items = book.addressList();
    const std::vector<ListedAddress> addresses = listAddresses(items);
    for (std::size_t i = 0; i < std::min<std::size_t>(addresses.size(), 16); ++i) {
        const std::size_t item = addresses[i].firstItem;
        require(item < items.size(), "a listed address starts at an item of the list");
        (void)chooseAddress(items, items[item], item);
    }
    if (!items.empty())
        (void)chooseAddress(items, items.front(), std::nullopt);
    for (const auto* lines : {&book.addressList(), &book.returnAddress()})
        require(splitBoxText(joinBoxLines(*lines)) == *lines, "an address file's lines survive the text box");
    (void)book.isReturnAddressChanged(book.returnAddress());
}

// alegend.dat as the archive window sorts it and the register reads it.
void runArchive(std::string_view bytes) {
    scratch().write(kArchiveFile, bytes);
    auto lines = loadArchive(scratch().path());
    if (!lines)
        return;

    std::vector<std::string> kept;
    for (const std::string& line : *lines)
        if (!line.empty())
            kept.push_back(line);
    std::vector<std::string> sorted = sortArchiveLines(*lines);
    require(sorted.size() == kept.size(), "sorting drops the empty lines only");
    std::sort(sorted.begin(), sorted.end());
    std::sort(kept.begin(), kept.end());
    require(sorted == kept, "sorting keeps every line as it was");

    for (const std::string& line : *lines) {
        const auto row = parseArchiveLine(line);
        if (!row)
            continue;
        require(parseArchiveLine(formatArchiveLine(*row)) == row, "an archived row reads back the same");
    }
    const LocaleFormat locale = LocaleFormat::enUS();
    const RegisterEntries registerLines = collectRegisterEntries(Legend(), *lines);
    for (const RegisterEntry& entry : registerLines.entries) {
        (void)parseLegendDate(entry.date, locale);
        (void)readLegendAmount(entry.amount, locale);
        for (const bool memo : {false, true})
            (void)splitTransaction(entry.description, LegendSwitches{memo, !memo});
        (void)payeePartAsWritten(entry.description);
    }
    (void)nextCheckNumber(Legend(), *lines);
}

// Fernvale.ini as the two persistent windows read and rewrite it.
void runSettingsFile(std::string_view bytes) {
    auto profile = ProfileFile::parse(bytes);
    if (!profile)
        return;
    const auto lines = splitLines(bytes, kProfileReadLimits);
    require(lines && profile->serialize() == joinLines(*lines), "an unchanged settings file is written back as read");

    const MainWindowSettings main = loadMainWindowSettings(*profile);
    const EnvelopeWindowSettings envelope = loadEnvelopeWindowSettings(*profile);
    ProfileFile rewritten = *profile;
    storeMainWindowSettings(main, rewritten);
    storeEnvelopeWindowSettings(envelope, rewritten);
    auto reread = ProfileFile::parse(rewritten.serialize());
    require(bool(reread), "a rewritten settings file reads");
    require(loadMainWindowSettings(*reread) == main, "the main window's settings read back the same");
    require(loadEnvelopeWindowSettings(*reread) == envelope, "the envelope window's settings read back the same");

    // The [Printing] section: whatever the file holds gives a placement within its bounds, and
    // the placement written back reads back the same.
    const PrintPlacement placement = loadPrintPlacement(*profile);
    require(std::abs(placement.offsetXTenthsMm) <= kMaxOffsetTenthsMm &&
                std::abs(placement.offsetYTenthsMm) <= kMaxOffsetTenthsMm,
            "offsets read from the settings file lie within their bounds");
    ProfileFile withPlacement = *profile;
    storePrintPlacement(placement, withPlacement);
    auto placementReread = ProfileFile::parse(withPlacement.serialize());
    require(placementReread && loadPrintPlacement(*placementReread) == placement,
            "the print placement reads back the same");

    for (const auto& key : storedWindowKeys()) {
        const auto text = profile->text(key.section, key.key);
        if (!text)
            continue;
        (void)parseProfileInteger(*text);
        (void)parseProfileBoolean(*text);
        if (const auto decimal = parseProfileDecimal(*text)) {
            const auto written = formatProfileDecimal(*decimal);
            require(written && parseProfileDecimal(*written) == decimal, "a decimal is written so it reads back");
        }
    }
}

// The program's own image with its appended records, and the passphrase record in it.
void runExecutableStore(std::string_view bytes) {
    const auto value = readExeTag(bytes, kPassphraseTag);
    (void)decodeStoredPassphrase(value);
    require(!readExeTag(bytes, ""), "an empty tag finds nothing");

    // A record appended to an image that holds none under its tag reads back whole, whatever
    // the value holds; a value that could not is refused.
    for (const std::string_view tag : {kPassphraseTag, std::string_view("ab1")}) {
        std::string image(bytes);
        const bool hadRecord = image.find(exeTagStartMarker(tag)) != std::string::npos;
        const std::string_view stored = bytes.substr(0, 64);
        if (!appendExeTag(image, tag, stored)) {
            require(image == bytes, "a refused record leaves the image as it was");
            continue;
        }
        if (!hadRecord)
            require(readExeTag(image, tag) == std::string(stored), "an appended record reads back");
    }
    std::string program = "\x7f"
                          "ELF program image";
    if (appendExeTag(program, kPassphraseTag, bytes))
        require(readExeTag(program, kPassphraseTag) == std::string(bytes), "any accepted value reads back whole");
}

void runBase32(std::string_view bytes) {
    const std::string decoded = base32Decode(bytes);
    require(decoded.size() <= bytes.size(), "decoding never grows the text");
    const std::string encoded = base32Encode(bytes);
    require(isBase32Text(encoded), "encoding gives base32 text");
    require(base32Decode(encoded) == bytes, "encoded bytes decode back");
    (void)decodeStoredPassphrase(std::string(bytes));
}

const SignatureKey& signatureKey() {
    // The password of the signature files in tests/data/signature, so that seeds open.
    static const SignatureKey kKey = deriveSignatureKey("Hancock 1776", kDefaultSignatureKeySuffix);
    return kKey;
}

std::span<const std::uint8_t> asBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The plain bytes of a signature file, as Load Signature and fernvale-check decode them: a
// picture comes out only from bytes whose headers were found whole and sound, at the size they
// give, and anything else is the one message of a damaged file.
void runSignaturePicture(std::string_view bytes) {
    const auto layout = readBitmapLayout(bytes);
    if (layout) {
        require(layout->width > 0 && layout->height > 0, "an accepted bitmap has pixels");
        require(layout->pixelsAt <= bytes.size() && layout->pixelBytes <= bytes.size() - layout->pixelsAt,
                "an accepted bitmap's pixels lie inside its bytes");
    }
    const auto picture = decodeSignaturePicture(asBytes(bytes));
    if (picture) {
        require(bool(layout), "only a bitmap whose headers were accepted is decoded");
        require(picture->width == layout->width && picture->height == layout->height,
                "the decoded picture has the size its headers give");
        require(picture->pixels.size() ==
                    static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height),
                "the decoded picture has every pixel");
    } else if (picture.error().code == ErrorCode::TooLarge) {
        require(layout && (layout->width > kMaxSignatureSide || layout->height > kMaxSignatureSide),
                "only a picture above the size limit is too large");
    } else {
        require(picture.error().code == ErrorCode::Malformed && picture.error().detail == kDamagedSignatureMessage,
                "a picture that cannot be decoded is a damaged file");
    }
}

// SigEnc.bmp: the file read in pieces and decrypted, against the same bytes decrypted at once.
void runSignatureFile(std::string_view bytes) {
    const SignatureKey& key = signatureKey();
    (void)isBitmapPicture(bytes);
    auto plain = decryptSignature(bytes, key);
    if (plain)
        runSignaturePicture(plain->view());
    else
        require(plain.error().code == ErrorCode::WrongPassword, "a signature's bytes fail only on the password");

    scratch().write("SigEnc.bmp", bytes);
    const auto path = scratch().path() / "SigEnc.bmp";
    auto fromFile = decryptSignatureFile(path, key);
    require(fromFile.hasValue() == plain.hasValue(), "the file and its bytes decrypt alike");
    if (plain)
        require(fromFile->view() == plain->view(), "the file and its bytes give the same picture");
    auto opens = keyOpensSignatureFile(path, key);
    require(opens && *opens == plain.hasValue(), "the check block alone tells whether the key opens the file");

    if (bytes.size() <= kMaxSignaturePictureSize) {
        auto roundTrip = decryptSignature(encryptSignature(bytes, key), key);
        require(roundTrip && roundTrip->view() == bytes, "an encrypted picture decrypts back");
    }

    // The same bytes as a sealed file's header, after the magic: read before any key is derived,
    // it is refused in one of three ways or asks for a derivation within bounds.
    for (const std::string& sealed : {std::string(bytes), std::string(kSealedSignatureMagic) + std::string(bytes)}) {
        auto header = readSealedSignatureHeader(sealed);
        if (header) {
            require(startsLikeSealedSignature(sealed) && header->version == kSealedSignatureVersion,
                    "only a sealed file of the known version has a header");
            require(checkKeyDerivationCost(header->cost).hasValue(), "a header that reads asks for a bounded cost");
        } else {
            const ErrorCode code = header.error().code;
            require(code == ErrorCode::Refused || code == ErrorCode::Unavailable || code == ErrorCode::OutOfRange,
                    "a sealed file's header is refused, of another version, or too costly");
        }
    }
}

// A batch file as fernvale-check plans it, against a legend and an archive of a few lines.
void runBatchCsv(std::string_view bytes) {
    auto records = readCsvRecords(bytes, kBatchFileLimits);
    if (records) {
        std::string written;
        for (const CsvRecord& record : *records)
            appendCsvRecord(written, record.fields);
        auto reread = readCsvRecords(written, CsvLimits{});
        require(reread && reread->size() == records->size(), "written records read back");
        for (std::size_t i = 0; i < records->size(); ++i)
            require((*reread)[i].fields == (*records)[i].fields, "written records read back the same");
    }

    Legend legend;
    legend.setCell(0, LegendColumn::Number, "1001");
    legend.setCell(0, LegendColumn::Date, "03/07/2026");
    legend.setCell(0, LegendColumn::Amount, "-12.25");
    legend.setCell(0, LegendColumn::Transaction, "Acme Supply");
    const std::array<std::string, 1> archive = {" 998  02/01/2026     -5.00  Corner Shop"};
    BatchSettings settings;
    settings.locale = LocaleFormat::enUS();
    settings.today = Date{2026, 3, 8};
    const BatchPlan plan = planBatch(bytes, legend, archive, settings);
    require(plan.checks.empty() || plan.problems.empty(), "a batch is either ready or refused");
    std::set<std::string> numbers;
    for (const BatchCheck& check : plan.checks) {
        require(bool(composeCheck(check.entry, settings.options, settings.locale)), "a planned check composes");
        require(numbers.insert(check.entry.checkNumber).second, "a batch uses each check number once");
        require(!findCheckNumberUse(check.entry.checkNumber, legend, archive), "a batch uses no number twice");
    }
}

// A CSV bank statement read through two mappings (columns by title and by number) and reconciled
// with a small register: every statement line ends up in exactly one list, no register line is
// taken twice, the balance's parts add up, and applying twice ticks and adds nothing the second time.
void runCsvStatement(std::string_view bytes) {
    // Built whole rather than assigned member by member: GCC 12 at -O3 takes a short literal
    // assigned to a string for an overlapping copy.
    const StatementMapping byTitle{.dateColumn = "Date",
                                   .amountColumn = "Amount",
                                   .checkNumberColumn = "Check Number",
                                   .descriptionColumn = "Description",
                                   .balanceColumn = "Balance"};
    const StatementMapping byNumber{.headerLines = 0,
                                    .dateColumn = "1",
                                    .dateFormat = "YYYY-MM-DD",
                                    .debitColumn = "4",
                                    .creditColumn = "5",
                                    .checkNumberColumn = "2",
                                    .descriptionColumn = "3"};

    Legend legend;
    legend.row(0) = LegendRow("1001", "03/01/2026", "-45.00", "Gas Co");
    legend.row(1) = LegendRow("D", "03/01/2026", "1500.00", "Paycheck");
    legend.row(2) = LegendRow("1002", "03/02/2026", "-45.00", "Twin", "X");
    legend.row(3) = LegendRow("W", "03/12/2026", "-60.25", "Groceries");
    const std::array<std::string, 1> archive = {" 998  02/01/2026     -5.00  Corner Shop"};
    const LocaleFormat locale = LocaleFormat::enUS();
    const Date today{2026, 4, 2};
    for (const StatementMapping* mapping : {&byTitle, &byNumber}) {
        auto statement = readCsvStatement(bytes, *mapping);
        if (!statement)
            continue;
        const std::size_t lines = statement->transactions.size();
        const Reconciliation r = reconcileStatement(*statement, legend, archive, locale, today);
        require(r.matches.size() + r.ambiguous.size() + r.differences.size() + r.unmatched.size() == lines,
                "every statement line is in one list");
        std::set<std::pair<int, std::size_t>> taken;
        for (const StatementMatch& match : r.matches)
            require(taken.insert({int(match.line.source), match.line.position}).second,
                    "no register line is matched twice");
        if (r.balance.difference)
            require(r.balance.difference->value - r.balance.explained.value == r.balance.unexplained->value,
                    "the difference is the explained part and the rest");
        std::vector<std::size_t> all(lines);
        for (std::size_t i = 0; i < lines; ++i)
            all[i] = i;
        Legend applied = legend;
        (void)applyReconciliation(applied, archive, *statement, all, locale, today);
        const Legend once = applied;
        const ReconcileApplied again = applyReconciliation(applied, archive, *statement, all, locale, today);
        require(again.ticked == 0 && again.added == 0 && applied.rows() == once.rows(),
                "a statement applied twice changes nothing the second time");
    }
}

constexpr std::array kTargets = {
    FuzzTarget{"preference-lines", runPreferenceLines},
    FuzzTarget{"preferences-conversion", runPreferencesConversion},
    FuzzTarget{"legend-files", runLegendFiles},
    FuzzTarget{"payee-list", runPayeeList},
    FuzzTarget{"address-files", runAddressFiles},
    FuzzTarget{"archive", runArchive},
    FuzzTarget{"settings-file", runSettingsFile},
    FuzzTarget{"executable-store", runExecutableStore},
    FuzzTarget{"base32", runBase32},
    FuzzTarget{"signature-file", runSignatureFile},
    FuzzTarget{"signature-picture", runSignaturePicture},
    FuzzTarget{"batch-csv", runBatchCsv},
    FuzzTarget{"csv-statement", runCsvStatement},
};

} // namespace

std::span<const FuzzTarget> fuzzTargets() {
    return kTargets;
}

const FuzzTarget* findFuzzTarget(std::string_view name) {
    for (const FuzzTarget& target : kTargets)
        if (name == target.name)
            return &target;
    return nullptr;
}

} // namespace fernvale::fuzz
