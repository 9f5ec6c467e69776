#include "print/CheckReport.h"

namespace fernvale {

namespace {

std::size_t index(CheckFieldId field) {
    return static_cast<std::size_t>(field);
}

} // namespace

CheckReport::CheckReport() {
    m_report.Orientation = Orientation::Portrait;
    m_report.setPapersize(PaperSize::alr_Letter);
    m_report.setLeftMarginMM(0);
    m_report.setRightMarginMM(0);

    m_band = &m_report.addBand(AlBandType::alr_Detail);
    m_band->Left = 0;
    m_band->Top = 0;
    m_band->Width = kBandWidth;
    m_band->Height = kBandHeight;
    m_band->Color = kRgbWhite;

    const CheckFormSettings design;
    for (int k = 0; k < kCheckFieldCount; ++k) {
        const auto field = static_cast<CheckFieldId>(k);
        if (field == CheckFieldId::Signature) {
            m_signature = &m_band->add<tAlImage>();
            m_signature->Width = kSignatureWidth;
            m_signature->Height = kSignatureHeight;
            m_signature->Stretch = false;
            m_signature->Autosize = false;
            m_signature->visible = false;
            continue;
        }
        TAlLabel& label = m_band->add<TAlLabel>();
        label.Font =
            field == CheckFieldId::Verification ? verificationFont() : PrintFont{"MS Sans Serif", 8, false, kRgbBlack};
        label.Height = design.boxes[index(field)].height;
        m_labels[index(field)] = &label;
    }
    bindToBoxes(design.boxes);
}

TAlLabel& CheckReport::label(CheckFieldId field) {
    assert(field != CheckFieldId::Signature);
    return *m_labels[index(field)];
}

const TAlLabel& CheckReport::label(CheckFieldId field) const {
    assert(field != CheckFieldId::Signature);
    return *m_labels[index(field)];
}

tAlControl& CheckReport::item(CheckFieldId field) {
    if (field == CheckFieldId::Signature)
        return *m_signature;
    return *m_labels[index(field)];
}

void CheckReport::bindToBox(CheckFieldId field, const FieldBox& box) {
    if (field == CheckFieldId::Signature) {
        m_signature->Left = box.left + box.width;
        m_signature->Top = box.top;
        return;
    }
    TAlLabel& label = *m_labels[index(field)];
    label.Left = box.left;
    label.Top = box.top;
    if (field == CheckFieldId::WrittenAmount)
        label.Width = box.width;
}

void CheckReport::bindToBoxes(const std::array<FieldBox, kCheckFieldCount>& boxes) {
    for (int k = 0; k < kCheckFieldCount; ++k)
        bindToBox(static_cast<CheckFieldId>(k), boxes[static_cast<std::size_t>(k)]);
}

PrintFont CheckReport::verificationFont() {
    return PrintFont{"Small Fonts", 6, false, kRgbBlack};
}

void fillCheckForPrint(CheckReport& check, const CheckFormSettings& settings, const FontSpec& checkFont,
                       const ComposedCheck& composed, const std::string& verificationText) {
    check.bindToBoxes(settings.boxes);
    const PrintFont font = PrintFont::of(checkFont);
    for (CheckFieldId field : {CheckFieldId::CheckNumber, CheckFieldId::Date, CheckFieldId::Payee,
                               CheckFieldId::NumericAmount, CheckFieldId::WrittenAmount, CheckFieldId::Memo}) {
        check.label(field).Font = font;
        check.label(field).visible = true;
    }
    check.label(CheckFieldId::CheckNumber).Caption = settings.printCheckNo ? composed.checkNumber : std::string();
    check.label(CheckFieldId::CheckNumber).visible = settings.printCheckNo;
    check.label(CheckFieldId::Date).Caption = composed.date;
    check.label(CheckFieldId::Payee).Caption = composed.payee;
    check.label(CheckFieldId::NumericAmount).Caption = composed.numericAmount;
    check.label(CheckFieldId::WrittenAmount).Caption = composed.writtenAmountFitted;
    check.label(CheckFieldId::Memo).Caption = composed.memo;

    check.signature().visible = settings.useSignature;
    TAlLabel& verification = check.label(CheckFieldId::Verification);
    verification.Font = CheckReport::verificationFont();
    verification.visible = settings.useVerification;
    if (settings.useVerification)
        verification.Caption = verificationText;
}

} // namespace fernvale
