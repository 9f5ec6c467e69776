// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/checkform/CheckBandView.h"

#include "core/signature/SecretBytes.h"
#include "qt/platform/QtText.h"
#include "qt/platform/QtTextMeasurer.h"
#include "qt/print/QtPrintSurface.h"
#include "ui/checkform/CheckFormLook.h"

#include <QLabel>
#include <QLineEdit>

namespace fernvale {

namespace {

using namespace CheckFormLook;

// What each box shows in the layout editor; the signature marker shows nothing.
const char* fieldName(CheckFieldId field) {
    // Maps each field to the caption its box shows in the layout editor. Every enumerator has a
    // case, so the final return is reached only for a value outside them.
    switch (field) {
    case CheckFieldId::CheckNumber:
        return "Check #";
    case CheckFieldId::Date:
        return "Date";
    case CheckFieldId::Payee:
        return "Pay to the order of";
    case CheckFieldId::NumericAmount:
        return "Numeric amount";
    case CheckFieldId::WrittenAmount:
        return "Written amount";
    case CheckFieldId::Memo:
        return "Memo";
    case CheckFieldId::Signature:
        return "";
    case CheckFieldId::Verification:
        return "MD5 Verification";
    }
    return "";
}

// A line edit's own margins around its text, with a pixel to spare.
constexpr int kBoxTextRoom = 6;

// The box font of the layout editor.
const FontSpec& boxFont(CheckFieldId field) {
    // Only the verification box uses its own font; every other box, the signature marker's
    // included, uses the common box font.
    return field == CheckFieldId::Verification ? kVerificationFont : kFieldBoxFont;
}

// What an extra item's box shows: a fixed text itself; for the address, its name, at the bottom
// of a box as high as the lines an address prints.
QString extraBoxText(const CheckExtraItem& item) {
    // A fixed text's box shows the text it prints. Any other kind of item shows the caption
    // "Payee's address" in place of an address.
    return item.kind == ExtraItemKind::FixedText ? toQt(item.text) : QStringLiteral("Payee's address");
}

int extraBoxLines(const CheckExtraItem& item) {
    // An address box is as many lines high as an address can print, so it covers every line the
    // band item may take. placeExtraItems multiplies this count by the font's line height.
    return item.kind == ExtraItemKind::FixedText ? 1 : static_cast<int>(kMaxAddressLines);
}

} // namespace

CheckBandView::CheckBandView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("checkBandView"));
    m_band = new QWidget(this);
    m_band->setObjectName(QStringLiteral("checkBand"));
    // The band sits at the view's origin. A box's geometry in this view is therefore also a place
    // on the band, which bindItem and boxPlaces rely on when they copy box geometry unchanged.
    m_band->setGeometry(0, 0, CheckReport::kBandWidth, CheckReport::kBandHeight);
    setBackground(m_band, Qt::white);

    // A default-constructed settings object gives each box its starting place.
    const CheckFormSettings design;
    for (CheckFieldId field : kCheckFields) {
        // k is used only in object names. The arrays are indexed through index(field), which
        // expects the enumerators to run from 0 to kCheckFieldCount - 1.
        const int k = static_cast<int>(field);
        auto* label = new QLabel(m_band);
        label->setObjectName(field == CheckFieldId::Signature ? QStringLiteral("signatureItem")
                                                              : QStringLiteral("fieldItem%1").arg(k));
        label->setTextFormat(Qt::PlainText);
        setTextColor(label, Qt::black);
        m_items[index(field)] = label;

        // The box is a child of the view, not of the band. It is made after the band, so it paints
        // over the band items.
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("fieldBox%1").arg(k));
        box->setFrame(false);
        // The tab key skips the boxes; a click still gives them the focus.
        box->setFocusPolicy(Qt::ClickFocus);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, kYellow);
        palette.setColor(QPalette::Text, field == CheckFieldId::Signature ? kNavy : QColor(Qt::black));
        box->setPalette(palette);
        box->setFont(layoutFont(boxFont(field)));
        box->setTextMargins(0, 0, 0, 0);
        const FieldBox& place = design.boxes[index(field)];
        box->setGeometry(place.left, place.top, place.width, place.height);
        box->setText(QString::fromLatin1(fieldName(field)));
        // Keeps the start of a name that is wider than its box in view.
        box->setCursorPosition(0);
        box->setAccessibleName(field == CheckFieldId::Signature ? QStringLiteral("Signature")
                                                                : QString::fromLatin1(fieldName(field)));
        box->setAccessibleDescription(QStringLiteral("Drag, or use the arrow keys, to move this field on the check"));
        // The signature box stays hidden here. showFieldNames later shows it empty as a yellow
        // marker.
        if (field == CheckFieldId::Signature)
            box->hide();
        m_boxes[index(field)] = box;
    }
    // The signature item holds the placeholder until loadSignature replaces it.
    m_report.signature().picture = signaturePlaceholder();
}

// Linear search over the field boxes; an extra item's box or any other object gives nullopt.
std::optional<CheckFieldId> CheckBandView::fieldOfBox(const QObject* object) const {
    for (CheckFieldId field : kCheckFields)
        if (object == m_boxes[index(field)])
            return field;
    return std::nullopt;
}

// Field boxes are tried before extra boxes. Any other object gives nullptr.
QWidget* CheckBandView::boxOf(QObject* object) const {
    if (const auto field = fieldOfBox(object))
        return box(*field);
    if (const auto extra = extraOfBox(object))
        return m_extraBoxes[*extra];
    return nullptr;
}

void CheckBandView::setBoxFilter(QObject* filter) {
    // The filter is kept so that placeExtraItems can install it on extra boxes made after this
    // call.
    m_boxFilter = filter;
    for (QLineEdit* fieldBox : m_boxes)
        fieldBox->installEventFilter(filter);
    for (QLabel* extraBox : m_extraBoxes)
        extraBox->installEventFilter(filter);
}

std::optional<std::size_t> CheckBandView::extraOfBox(const QObject* object) const {
    for (std::size_t i = 0; i < m_extraBoxes.size(); ++i)
        if (object == m_extraBoxes[i])
            return i;
    return std::nullopt;
}

void CheckBandView::placeExtraItems(const CheckExtraItems& items) {
    // A box may be removed while it handles its own key press: it goes once that is over.
    for (QLabel* extraBox : m_extraBoxes) {
        // The old box is hidden and loses its object name at once, so it no longer shows and a
        // search by name no longer finds it. It stays alive until the event loop deletes it.
        extraBox->hide();
        extraBox->setObjectName(QString());
        extraBox->deleteLater();
    }
    // Band labels never handle the key press that removes an item, so they are deleted
    // immediately.
    for (QLabel* label : m_extraLabels)
        delete label;
    m_extraBoxes.clear();
    m_extraLabels.clear();
    // Only the kinds, texts and fonts are read from this copy later on. Places are always read
    // back from the boxes by extraItems.
    m_extraItems = items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const CheckExtraItem& item = items[i];
        auto* label = new QLabel(m_band);
        label->setObjectName(QStringLiteral("extraItem%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        setTextColor(label, Qt::black);
        m_extraLabels.push_back(label);

        auto* extraBox = new QLabel(this);
        extraBox->setObjectName(QStringLiteral("extraBox%1").arg(i));
        extraBox->setTextFormat(Qt::PlainText);
        extraBox->setAutoFillBackground(true);
        QPalette palette = extraBox->palette();
        palette.setColor(QPalette::Window, kYellow);
        palette.setColor(QPalette::WindowText, Qt::black);
        extraBox->setPalette(palette);
        extraBox->setFont(layoutFont(item.font));
        extraBox->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        extraBox->setText(extraBoxText(item));
        extraBox->setFocusPolicy(Qt::ClickFocus);
        extraBox->setAccessibleName(item.kind == ExtraItemKind::FixedText ? QStringLiteral("Text")
                                                                          : QStringLiteral("Payee's address"));
        extraBox->setAccessibleDescription(
            QStringLiteral("Drag, or use the arrow keys, to move this item on the check; Delete removes it"));
        const QFontMetrics metrics(extraBox->font());
        // The width is never below 24 pixels. An empty fixed text still gets a 24-pixel box.
        const int width = std::max(metrics.horizontalAdvance(extraBox->text()) + kBoxTextRoom, 24);
        const int height = metrics.height() * extraBoxLines(item);
        // The box's bottom edge sits on item.bottom. For example, with a 15-pixel font, a fixed
        // text with bottom 200 gets a box from y 185 to 200.
        extraBox->setGeometry(item.left, item.bottom - height, width, height);
        // The filter is installed here only if setBoxFilter was called earlier.
        if (m_boxFilter)
            extraBox->installEventFilter(m_boxFilter);
        // New boxes show only while the layout editor's look is on.
        extraBox->setVisible(m_namesShown);
        m_extraBoxes.push_back(extraBox);
    }
    // The band items are bound with no payee's address.
    bindExtraItems();
}

CheckExtraItems CheckBandView::extraItems() const {
    CheckExtraItems items = m_extraItems;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const QRect g = m_extraBoxes[i]->geometry();
        items[i].left = g.left();
        // top + height is used rather than QRect::bottom(), which is one pixel less. This way
        // placeExtraItems and extraItems round-trip a place unchanged: 185 + 15 gives back 200.
        items[i].bottom = g.top() + g.height();
    }
    return items;
}

void CheckBandView::removeExtraItem(std::size_t index) {
    // Places are read from the boxes first, so positions the user has dragged survive the rebuild.
    // An index past the end changes nothing.
    CheckExtraItems items = extraItems();
    if (index >= items.size())
        return;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    // Every box and label is rebuilt, so items after the removed one move down one index and get
    // new object names.
    placeExtraItems(items);
}

void CheckBandView::bindExtraItems(const std::vector<std::string>& payeeAddress) {
    // The report places each extra item from its box's current place and the given address lines.
    // The labels then show the result.
    m_report.placeExtraItems(extraItems(), payeeAddress);
    refreshExtraItems();
}

void CheckBandView::refreshExtraItems() {
    for (std::size_t i = 0; i < m_extraLabels.size(); ++i) {
        QLabel* label = m_extraLabels[i];
        const TextItem& text = m_report.extraItem(i);
        label->setFont(layoutFont(text.font.fontSpec()));
        label->setText(toQt(text.caption));
        // The item's top is where its last line ends: its lines stand above it.
        label->adjustSize();
        // The label's bottom edge sits at text.top. For example, with top 200 and a 45-pixel-high
        // label, the label is placed at y 155.
        label->move(text.left, text.top - label->height());
        label->setVisible(text.visible);
    }
}

// Rebinds only what the given box carries. A box of neither kind is ignored.
void CheckBandView::bindBox(QWidget* anyBox) {
    if (const auto field = fieldOfBox(anyBox))
        bindItem(*field);
    else if (extraOfBox(anyBox))
        bindExtraItems();
}

void CheckBandView::placeBoxes(const std::array<FieldBox, kCheckFieldCount>& boxes) {
    for (CheckFieldId field : kCheckFields) {
        const FieldBox& place = boxes[index(field)];
        box(field)->setGeometry(place.left, place.top, place.width, place.height);
    }
    // The band items follow the new box geometry only after every box has been placed.
    bindAllItems();
}

std::array<FieldBox, kCheckFieldCount> CheckBandView::boxPlaces() const {
    std::array<FieldBox, kCheckFieldCount> places{};
    for (CheckFieldId field : kCheckFields) {
        const QRect g = box(field)->geometry();
        places[index(field)] = FieldBox{g.left(), g.top(), g.width(), g.height()};
    }
    return places;
}

void CheckBandView::moveBoxes(QPoint by, const QWidget* except) {
    for (CheckFieldId field : kCheckFields)
        if (box(field) != except)
            box(field)->move(box(field)->pos() + by);
    for (QLabel* extraBox : m_extraBoxes)
        if (extraBox != except)
            extraBox->move(extraBox->pos() + by);
    // Every band item is rebound afterwards, including the item of `except`, so the item follows
    // however that box was moved.
    bindAllItems();
    bindExtraItems();
}

void CheckBandView::setWrittenAmountLength(int pixels) {
    QLineEdit* written = box(CheckFieldId::WrittenAmount);
    // Only the width changes. bindItem then copies that width into the report's item.
    written->resize(pixels, written->height());
    bindItem(CheckFieldId::WrittenAmount);
}

void CheckBandView::setFieldShown(CheckFieldId field, bool shown) {
    box(field)->setVisible(shown);
    // Only the report's visibility changes; the item's place is not rebound.
    m_report.item(field).visible = shown;
    refreshItem(field);
}

void CheckBandView::showFieldNames() {
    for (CheckFieldId field : kCheckFields) {
        QLineEdit* fieldBox = box(field);
        if (field == CheckFieldId::Signature) {
            // The signature box is shown cleared, as a yellow marker with no name.
            fieldBox->clear();
            fieldBox->show();
            continue;
        }
        fieldBox->setFont(layoutFont(boxFont(field)));
        fieldBox->setText(QString::fromLatin1(fieldName(field)));
        fieldBox->setCursorPosition(0);
        // The name shows whole: Linux fonts run wider than the design's. Only the written
        // amount's width is a setting (its length), so the others may grow.
        if (field != CheckFieldId::WrittenAmount) {
            const int needed = fieldBox->fontMetrics().horizontalAdvance(fieldBox->text()) + kBoxTextRoom;
            if (fieldBox->width() < needed)
                fieldBox->resize(needed, fieldBox->height());
        }
        // The check number box keeps whatever visibility it had.
        if (field != CheckFieldId::CheckNumber)
            fieldBox->show();
        TextItem& item = m_report.label(field);
        item.font = PrintFont::of(boxFont(field));
        // The band item takes the same caption and box font, so the band shows the names as well.
        item.caption = fieldName(field);
    }
    // Recorded so that extra boxes built later by placeExtraItems also show.
    m_namesShown = true;
    for (QLabel* extraBox : m_extraBoxes)
        extraBox->show();
    refreshAllItems();
    bindExtraItems();
}

void CheckBandView::useCheckFont(const FontSpec& checkFont) {
    for (CheckFieldId field : kCheckTextFields) {
        box(field)->setFont(layoutFont(checkFont));
        m_report.label(field).font = PrintFont::of(checkFont);
    }
    // Set after the loop, so the verification box and item end with the verification font whatever
    // kCheckTextFields holds.
    box(CheckFieldId::Verification)->setFont(layoutFont(kVerificationFont));
    m_report.label(CheckFieldId::Verification).font = PrintFont::of(kVerificationFont);
    refreshAllItems();
}

void CheckBandView::showCheck(const ComposedCheck& check, const CheckFormSettings& settings, const FontSpec& checkFont,
                              const std::string& verification, const std::vector<std::string>& payeeAddress) {
    // Every box is cleared, the check number and verification boxes included. Only the five texts
    // set below are filled in again.
    for (QLineEdit* fieldBox : m_boxes) {
        fieldBox->clear();
        fieldBox->setFont(layoutFont(checkFont));
    }
    box(CheckFieldId::Payee)->setText(toQt(check.payee));
    box(CheckFieldId::NumericAmount)->setText(toQt(check.numericAmount));
    box(CheckFieldId::WrittenAmount)->setText(toQt(check.writtenAmount));
    box(CheckFieldId::Date)->setText(toQt(check.date));
    box(CheckFieldId::Memo)->setText(toQt(check.memo));
    for (QLineEdit* fieldBox : m_boxes)
        fieldBox->setCursorPosition(0); // a text wider than its box shows its beginning

    // The report is filled with the extra items at their boxes' current places and with the
    // payee's address.
    fillCheckForPrint(m_report, settings, checkFont, check, verification, extraItems(), payeeAddress);
    // The boxes are hidden but keep their texts.
    for (QLineEdit* fieldBox : m_boxes)
        fieldBox->hide();
    m_namesShown = false;
    for (QLabel* extraBox : m_extraBoxes)
        extraBox->hide();
    refreshAllItems();
    refreshExtraItems();
}

void CheckBandView::showPattern(const std::string& pattern) {
    box(CheckFieldId::Verification)->setText(toQt(pattern));
    // Only the report's caption changes. The label on screen takes it at the next refreshItem.
    m_report.label(CheckFieldId::Verification).caption = pattern;
}

void CheckBandView::loadSignature(Bitmap picture) {
    m_report.loadSignature(std::move(picture));
    refreshItem(CheckFieldId::Signature);
}

void CheckBandView::unloadSignature() {
    m_report.unloadSignature(signaturePlaceholder());
    refreshItem(CheckFieldId::Signature);
}

void CheckBandView::bindItem(CheckFieldId field) {
    const QRect g = box(field)->geometry();
    // The report receives the box's full geometry; the item then shows what the report made of it.
    m_report.bindToBox(field, FieldBox{g.left(), g.top(), g.width(), g.height()});
    refreshItem(field);
}

void CheckBandView::bindAllItems() {
    for (CheckFieldId field : kCheckFields)
        bindItem(field);
}

void CheckBandView::refreshItem(CheckFieldId field) {
    QLabel* label = item(field);
    if (field == CheckFieldId::Signature) {
        const PictureItem& image = m_report.signature();
        label->setGeometry(image.left, image.top, image.width, image.height);
        if (image.picture) {
            // The steps to the label's pixmap leave no copy of a signature behind unwiped.
            Bitmap shown = composeUnstretched(*image.picture, image.width, image.height, image.center);
            QImage picture = imageFromBitmap(shown);
            wipeMemory(shown.pixels.data(), shown.pixels.size() * sizeof(std::uint32_t));
            label->setPixmap(QPixmap::fromImage(picture));
            wipeMemory(picture.bits(), std::size_t(picture.sizeInBytes()));
        }
        label->setVisible(image.visible);
        return;
    }
    const TextItem& text = m_report.label(field);
    label->setFont(layoutFont(text.font.fontSpec()));
    label->setText(toQt(text.caption));
    // Text items size themselves to their text, on one line.
    label->adjustSize();
    // A text shrunk to fit ends where its line in the check font does, as on paper.
    const int lineHeight =
        text.lineFont ? QFontMetrics(layoutFont(text.lineFont->fontSpec())).height() : label->height();
    // The label's bottom edge lines up with a full check-font line. For example, with top 100, a
    // line font 20 pixels high and a shrunk label 14 pixels high, the label is placed at y 106 and
    // ends at 120.
    label->move(text.left, text.top + lineHeight - label->height());
    label->setVisible(text.visible);
}

void CheckBandView::refreshAllItems() {
    for (CheckFieldId field : kCheckFields)
        refreshItem(field);
}

} // namespace fernvale
