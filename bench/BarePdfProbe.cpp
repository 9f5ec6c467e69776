// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of printing a check to PDF: one line of text on a 600-dpi Letter page through QPrinter,
// as fernvale-check's PDF printer is set up.
//
//   bench_bare_pdf FILE
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QGuiApplication app(argc, argv);
    if (argc != 2)
        return 2;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromLocal8Bit(argv[1]));
    printer.setResolution(600);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                      QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch));
    QPainter painter;
    if (!painter.begin(&printer))
        return 1;
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    painter.drawText(600, 600, QStringLiteral("Pay to the order of Acme Supply Company"));
    return painter.end() ? 0 : 1;
}
