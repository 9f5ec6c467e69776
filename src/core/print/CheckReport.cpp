// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/print/CheckReport.h"

#include "core/signature/SecretBytes.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace fernvale {

namespace {

// Field ids index the arrays directly. This relies on the enum running from 0 to kCheckFieldCount
// - 1 in field order, as the constructor's loop assumes.
std::size_t index(CheckFieldId field) {
    return static_cast<std::size_t>(field);
}

} // namespace

CheckReport::CheckReport() {
    // Letter, portrait and zero side margins are only the starting state. Print paths overwrite
    // orientation and placement before each print.
    m_report.orientation = Orientation::Portrait;
    m_report.setPaperSize(PaperSize::Letter);
    m_report.setLeftMarginMm(0);
    m_report.setRightMarginMm(0);

    // The band and its items are held by raw pointer into m_report, which lives as long as this
    // object. Copying is deleted, so no copy can end up pointing at another report's items.
    m_band = &m_report.addBand(BandKind::Detail);
    m_band->left = 0;
    m_band->top = 0;
    m_band->width = kBandWidth;
    m_band->height = kBandHeight;
    m_band->color = kRgbWhite;

    // Default-constructed settings give the starting boxes and the label heights.
    // fillCheckForPrint later rebinds the items to the real settings' boxes.
    const CheckFormSettings design;
    for (int k = 0; k < kCheckFieldCount; ++k) {
        const auto field = static_cast<CheckFieldId>(k);
        // The signature field gets a hidden picture item at the marker's design size. Its m_labels
        // slot stays null, which is why label() asserts against Signature.
        if (field == CheckFieldId::Signature) {
            m_signature = &m_band->add<PictureItem>();
            m_signature->width = kSignatureWidth;
            m_signature->height = kSignatureHeight;
            m_signature->stretch = false;
            m_signature->autoSize = false;
            m_signature->visible = false;
            continue;
        }
        TextItem& label = m_band->add<TextItem>();
        // Every label except verification starts in 8-point black MS Sans Serif until
        // fillCheckForPrint gives the six text fields the check font.
        label.font =
            field == CheckFieldId::Verification ? verificationFont() : PrintFont{"MS Sans Serif", 8, false, kRgbBlack};
        // A label's height comes only from the design box here; bindToBox later moves labels but
        // never changes their height.
        label.height = design.boxes[index(field)].height;
        m_labels[index(field)] = &label;
    }
    // Binding runs after every item exists, because bindToBox dereferences both the signature item
    // and each label pointer.
    bindToBoxes(design.boxes);
}

TextItem& CheckReport::label(CheckFieldId field) {
    assert(field != CheckFieldId::Signature);
    return *m_labels[index(field)];
}

const TextItem& CheckReport::label(CheckFieldId field) const {
    assert(field != CheckFieldId::Signature);
    return *m_labels[index(field)];
}

BandItem& CheckReport::item(CheckFieldId field) {
    // Handing back the common BandItem lets callers treat every field alike, the signature's
    // picture included, where label() would assert.
    if (field == CheckFieldId::Signature)
        return *m_signature;
    return *m_labels[index(field)];
}

CheckReport::~CheckReport() {
    // Wiping in the destructor body happens before the members are destroyed, so the pixels are
    // overwritten before the bitmap's buffer is freed.
    wipeSignature();
}

void CheckReport::wipeSignature() {
    // A decrypted signature is a secret: no freed heap block keeps its pixels.
    if (m_signature->picture)
        wipeMemory(m_signature->picture->pixels.data(), m_signature->picture->pixels.size() * sizeof(std::uint32_t));
}

void CheckReport::loadSignature(Bitmap picture) {
    // The current pixels are wiped before the move-assignment releases their buffer. The same
    // holds for a placeholder held at that moment.
    wipeSignature();
    m_signature->width = picture.width;
    m_signature->height = picture.height;
    m_signature->picture = std::move(picture);
    // Only loading makes the item visible; unloading keeps the visibility as it was.
    // fillCheckForPrint later sets it from useSignature.
    m_signature->visible = true;
}

void CheckReport::unloadSignature(Bitmap placeholder) {
    wipeSignature();
    m_signature->width = kSignatureWidth;
    m_signature->height = kSignatureHeight;
    // The item returns to the marker's design size of 91 by 31 whatever size the loaded picture
    // had.
    m_signature->picture = std::move(placeholder);
}

void CheckReport::bindToBox(CheckFieldId field, const FieldBox& box) {
    // The signature picture starts where its marker box ends and shares its top. For example, a
    // box at left 600 and width 40 puts the picture's left at 640.
    if (field == CheckFieldId::Signature) {
        // The sum is taken in 64 bits: a box is whatever the caller placed.
        m_signature->left = static_cast<int>(std::clamp<std::int64_t>(
            std::int64_t{box.left} + box.width, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        m_signature->top = box.top;
        return;
    }
    TextItem& label = *m_labels[index(field)];
    label.left = box.left;
    label.top = box.top;
    // Only the written amount takes the box's width; the other labels keep whatever width they
    // already had.
    if (field == CheckFieldId::WrittenAmount)
        label.width = box.width;
}

void CheckReport::bindToBoxes(const std::array<FieldBox, kCheckFieldCount>& boxes) {
    for (int k = 0; k < kCheckFieldCount; ++k)
        bindToBox(static_cast<CheckFieldId>(k), boxes[static_cast<std::size_t>(k)]);
}

void CheckReport::placeExtraItems(const CheckExtraItems& items, const std::vector<std::string>& payeeAddress) {
    // The pool only grows. With three extras placed before and one now, m_extras stays at three,
    // the last two are hidden, and extraItemCount reports one.
    while (m_extras.size() < items.size())
        m_extras.push_back(&m_band->add<TextItem>());
    for (std::size_t i = 0; i < m_extras.size(); ++i) {
        TextItem& text = *m_extras[i];
        if (i >= items.size()) {
            text.visible = false;
            continue;
        }
        const CheckExtraItem& item = items[i];
        const auto lines = extraItemLines(item, payeeAddress);
        std::string caption;
        for (std::size_t k = 0; k < lines.size(); ++k)
            caption += (k == 0 ? "" : "\n") + lines[k];
        text.caption = caption;
        text.font = PrintFont::of(item.font);
        text.keepsBottom = true;
        text.left = item.left;
        // The top takes the item's bottom coordinate because keepsBottom anchors the text by its
        // lower edge. The height is reset to 0 on every placement.
        text.top = item.bottom;
        text.height = 0;
        text.visible = !lines.empty();
    }
    m_extraCount = items.size();
}

PrintFont CheckReport::verificationFont() {
    return PrintFont::of(kVerificationFont);
}

void fillCheckForPrint(CheckReport& check, const CheckFormSettings& settings, const FontSpec& checkFont,
                       const ComposedCheck& composed, const std::string& verificationText,
                       const CheckExtraItems& extras, const std::vector<std::string>& payeeAddress) {
    // Positions are set first, then the extra items, then fonts and texts, so the captions set
    // below land on items already in place.
    check.bindToBoxes(settings.boxes);
    check.placeExtraItems(extras, payeeAddress);
    const PrintFont font = PrintFont::of(checkFont);
    for (CheckFieldId field : {CheckFieldId::CheckNumber, CheckFieldId::Date, CheckFieldId::Payee,
                               CheckFieldId::NumericAmount, CheckFieldId::WrittenAmount, CheckFieldId::Memo}) {
        // All six text fields get the check font and are shown. The per-option hiding below then
        // turns some of them off again.
        check.label(field).font = font;
        check.label(field).visible = true;
    }
    // With printCheckNo off, the number's caption is cleared as well as hidden.
    check.label(CheckFieldId::CheckNumber).caption = settings.printCheckNo ? composed.checkNumber : std::string();
    check.label(CheckFieldId::CheckNumber).visible = settings.printCheckNo;
    check.label(CheckFieldId::Date).caption = composed.date;
    check.label(CheckFieldId::Payee).caption = composed.payee;
    check.label(CheckFieldId::NumericAmount).caption = composed.numericAmount;
    check.label(CheckFieldId::WrittenAmount).caption = composed.writtenAmountFitted;
    // A written amount too long for its line was fitted in a smaller size of the same font, which
    // still ends where the check font's line does: the field's lower-left corner is its place.
    for (CheckFieldId field : kCheckTextFields)
        check.label(field).lineFont.reset();
    // A smaller font is used only when the fitting chose a positive size different from the check
    // font's. With a 12-point check font fitted to 10, the text prints at 10 points with lineFont
    // at 12. A zero or equal size keeps the check font with lineFont reset.
    if (composed.writtenAmountPoints > 0 && composed.writtenAmountPoints != font.points) {
        check.label(CheckFieldId::WrittenAmount).font =
            PrintFont::of(FontSpec{checkFont.family, composed.writtenAmountPoints});
        check.label(CheckFieldId::WrittenAmount).lineFont = font;
    }
    check.label(CheckFieldId::Memo).caption = composed.memo;
    // So is a memo too wide for the room before the signature.
    if (composed.memoPoints > 0) {
        check.label(CheckFieldId::Memo).font = PrintFont::of(FontSpec{checkFont.family, composed.memoPoints});
        check.label(CheckFieldId::Memo).lineFont = font;
    }

    // This overrides the visible flag that loadSignature set, so a loaded signature still stays
    // hidden when useSignature is off.
    check.signature().visible = settings.useSignature;
    TextItem& verification = check.label(CheckFieldId::Verification);
    verification.font = CheckReport::verificationFont();
    verification.visible = settings.useVerification;
    // With verification off, the old caption is left in place and only hidden.
    if (settings.useVerification)
        verification.caption = verificationText;
}

} // namespace fernvale
