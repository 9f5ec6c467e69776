// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/envelope/EnvelopeAddressBook.h"
#include "core/envelope/EnvelopePage.h"
#include "core/text/Result.h"
#include "core/upkeep/WindowSettings.h"
#include "qt/print/LazyPrinter.h"

#include <QDialog>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QWidget;

namespace fernvale {

class AddressListWindow;

// What the envelope window needs of the rest of Fernvale.
struct EnvelopeHost {
    // Saves prefs.dat with this envelope orientation (the check form's preferences routine).
    std::function<Status(bool landscape)> savePreferences;
};

// "Print Envelope": the return address (rtn.dat), the address list (addr.dat) whose "$" lines
// start the addresses, the send-to box that choosing an address fills, the envelope size with its
// centre, the orientation and the Help panel. Print lays out and prints one side per print dialog
// through the page engine; the return address is written back whenever the window closes and
// when Fernvale ends, and a failed write keeps what was typed and says so.
class EnvelopeWindow : public QDialog {
    Q_OBJECT
public:
    // folder holds addr.dat and rtn.dat. The controls take what the last run kept (restored), and
    // then preferencesLandscape (the envelope orientation line of prefs.dat) ticks "Print
    // Landscape"; when it is off, the restored choice stands.
    EnvelopeWindow(std::filesystem::path folder, const EnvelopeWindowSettings& restored, bool preferencesLandscape,
                   QWidget* parent = nullptr);
    ~EnvelopeWindow() override;

    void setHost(EnvelopeHost host) { m_host = std::move(host); }

    // Shows the print dialog for the printer; true when the user confirmed it.
    using PrintDialogRunner = std::function<bool(QPrinter& printer, QWidget* parent)>;
    // Tests answer the print dialog themselves (and may point the printer at a PDF file).
    static void setPrintDialogRunner(PrintDialogRunner runner);

    // The activation: the first successful time in a run, the return address and the address
    // list are read; every time, the list's text reads "Address List", "Send To Address:" is
    // ticked and the send-to box is emptied.
    void activate();

    // Writes the return address box to rtn.dat when it changed. On failure the box keeps what was
    // typed and the change stays pending; an rtn.dat that could not be read is not written over.
    Status saveReturnAddress();

    // What this run keeps for the next one (Fernvale.ini): the window's placement, the print
    // choices, the size option, "Print Landscape", the centre boxes and the check mark of
    // "Update Addresses".
    EnvelopeWindowSettings keptSettings() const;

    // The print settings the controls hold; an error when a centre box holds no usable number.
    Result<EnvelopeSettings> settings() const;

    QPlainTextEdit* returnAddressBox() const { return m_returnBox; }
    QComboBox* addressList() const { return m_addressList; }
    QPlainTextEdit* sendToBox() const { return m_sendToBox; }
    QCheckBox* sendToChoice() const { return m_sendToChoice; }
    QCheckBox* returnChoice() const { return m_returnChoice; }
    QRadioButton* number10Option() const { return m_number10; }
    QRadioButton* number6Option() const { return m_number6; }
    QLineEdit* leftCentreBox() const { return m_leftCentre; }
    QLineEdit* topCentreBox() const { return m_topCentre; }
    QCheckBox* landscapeChoice() const { return m_landscape; }
    QPushButton* helpButton() const { return m_help; }
    QWidget* helpPanel() const { return m_helpPanel; }
    QPushButton* updateButton() const { return m_update; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* closeButton() const { return m_close; }
    QPushButton* clearButton() const { return m_clear; }
    AddressListWindow* addressListWindow() const { return m_addressListWindow; }

signals:
    // One side of the envelope went to the printer.
    void envelopePrinted(const fernvale::EnvelopePage& page);

public slots:
    void print();
    // "Close": writes back the return address, hides the Help panel and closes; a failed write
    // keeps the window open.
    void closeWithButton();
    // "Update" and "Update Addresses": the address list window, then the activation.
    void updateAddresses();

protected:
    // Showing the window centres it on the desktop and runs the activation.
    void showEvent(QShowEvent* event) override;
    // Escape and the title bar's close box: the return address is written as by Close, and the
    // window closes even when that fails (the change then stays pending).
    void reject() override;

private:
    QWidget* buildReturnArea();
    QWidget* buildSettingsPanel();
    QWidget* buildAddressArea();
    QWidget* buildHelpPanel();
    // The address list's text changed: chosen (with its item) or typed (without).
    void onAddressListText(const QString& text, std::optional<std::size_t> chosenItem);
    void reloadAddressList();
    void saveSettings();
    void restoreSettings(const EnvelopeWindowSettings& restored);
    void finishClosing();
    void warnReturnAddressNotSaved(const Error& error);

    std::filesystem::path m_folder;
    EnvelopeAddressBook m_book;
    EnvelopeHost m_host;
    EnvelopePrintChoices m_choices;
    LazyPrinter m_printer; // made at the first print dialog
    bool m_opening{false};

    QCheckBox* m_returnChoice{nullptr};
    QPlainTextEdit* m_returnBox{nullptr};
    QRadioButton* m_number10{nullptr};
    QRadioButton* m_number6{nullptr};
    QLineEdit* m_leftCentre{nullptr};
    QLineEdit* m_topCentre{nullptr};
    QCheckBox* m_landscape{nullptr};
    QPushButton* m_help{nullptr};
    QStackedWidget* m_addressStack{nullptr};
    QWidget* m_helpPanel{nullptr};
    QCheckBox* m_sendToChoice{nullptr};
    QPushButton* m_update{nullptr};
    QComboBox* m_addressList{nullptr};
    QPlainTextEdit* m_sendToBox{nullptr};
    QPushButton* m_print{nullptr};
    QPushButton* m_close{nullptr};
    QPushButton* m_clear{nullptr};
    AddressListWindow* m_addressListWindow{nullptr};
    // The check mark Fernvale.ini holds for "Update Addresses", an item that shows none: written
    // back as it was read, false when the file held none.
    bool m_updateAddressesMark{false};
};

} // namespace fernvale
