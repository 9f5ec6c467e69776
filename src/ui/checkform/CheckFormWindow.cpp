#include "checkform/CheckFormWindow.h"

#include "platform/QtText.h"
#include "platform/QtTextMeasurer.h"

#include <QLabel>
#include <QPushButton>

namespace fernvale {

CheckFormWindow::CheckFormWindow(PreferenceLines& lines, const FontLookup& findFont, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_lines(lines) {
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Print Draft"));
    setFixedSize(996, 470);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(231, 223, 173));
    setPalette(palette);

    m_band = new QWidget(this);
    m_band->setObjectName(QStringLiteral("tAlBandEnvelope"));
    m_band->setGeometry(0, 0, 996, 438);
    m_band->setAutoFillBackground(true);
    QPalette white = m_band->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_band->setPalette(white);

    for (int k = 0; k < kCheckFieldCount; ++k) {
        auto* label = new QLabel(m_band);
        label->setObjectName(k == int(CheckFieldId::Signature) ? QStringLiteral("AlImage6")
                                                                 : QStringLiteral("AlLabel%1").arg(k));
        m_items[std::size_t(k)] = label;
    }
    QLabel* signature = item(CheckFieldId::Signature);
    signature->setText(QStringLiteral("<i>Signature</i>"));
    signature->setFrameShape(QFrame::Box);
    signature->setAlignment(Qt::AlignCenter);

    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    cancel->setGeometry(546, 443, 49, 20);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    applyPreferenceLines(m_lines, m_settings, findFont);
    placeItems();
}

void CheckFormWindow::placeItems() {
    for (int k = 0; k < kCheckFieldCount; ++k) {
        const FieldBox& box = m_settings.boxes[std::size_t(k)];
        QLabel* label = m_items[std::size_t(k)];
        if (k == int(CheckFieldId::Signature))
            label->setGeometry(box.left + box.width, box.top, 91, 31);
        else
            label->move(box.left, box.top);
    }
    item(CheckFieldId::CheckNumber)->setVisible(m_settings.printCheckNo);
    item(CheckFieldId::Signature)->setVisible(m_settings.useSignature);
    item(CheckFieldId::Verification)->setVisible(m_settings.useVerification);
}

void CheckFormWindow::showComposed(const ComposedCheck& check) {
    const QFont font = layoutFont(checkFont());
    const std::array<std::string, 6> texts = {check.checkNumber, check.date,  check.payee,
                                              check.numericAmount, check.writtenAmountFitted, check.memo};
    for (std::size_t k = 0; k < texts.size(); ++k) {
        QLabel* label = m_items[k];
        label->setFont(font);
        label->setText(toQt(texts[k]));
        label->setTextFormat(Qt::PlainText);
        label->adjustSize(); // text items size themselves to their text
        label->show();
    }
    item(CheckFieldId::Signature)->setVisible(m_settings.useSignature);
    item(CheckFieldId::Verification)->setVisible(m_settings.useVerification);
    show();
    raise();
}

} // namespace fernvale
