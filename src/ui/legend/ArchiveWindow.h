// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/legend/CheckLegendLine.h"
#include "core/platform/LocaleFormat.h"
#include "core/text/Result.h"

#include <QDialog>
#include <filesystem>
#include <string>
#include <vector>

class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace fernvale {

class PrintFontMenu;
class RegisterFindDialog;

// "Archive": alegend.dat as plain text, to read, edit, sort by date, save and print.
class ArchiveWindow : public QDialog {
    Q_OBJECT
public:
    explicit ArchiveWindow(std::filesystem::path folder, QWidget* parent = nullptr);

    // Empties the text and reads alegend.dat into it; the modified flag is cleared. On failure
    // (a file too large to hold) the text is left empty and the error returned.
    Status reload();
    // Reloads, then shows the window modally, centred on the desktop. Does not open when the
    // file cannot be read.
    int exec() override;

    // The text's lines as alegend.dat stores them (code page 1252).
    std::vector<std::string> lines() const;
    bool isModified() const { return m_modified; }

    QPlainTextEdit* textArea() const { return m_text; }
    // What Find reads dates and amounts in, and what a description's parts are.
    void setSearchSettings(const LocaleFormat& locale, const LegendSwitches& switches);

    QPushButton* sortButton() const { return m_sort; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* saveButton() const { return m_save; }
    QMenu* printFontMenu() const { return m_fontMenu; }
    PrintFontMenu* printFontItems() const { return m_fontItems; }

public slots:
    void sort();
    void print();
    // Asks, then writes the text to alegend.dat. A failed write keeps the modified flag.
    void save();
    // Saves first when the text was modified (with the confirmation), then closes.
    void ok();
    // Escape does what OK does, so no edit is dropped without the question.
    void reject() override;
    // Ctrl+F: the Find window over the archive's lines; the lines it finds stand out and the
    // others are dimmed until it closes.
    void find();

private:
    void setLines(const std::vector<std::string>& lines);
    void applyFilter();

    std::filesystem::path m_folder;
    QPlainTextEdit* m_text;
    QPushButton* m_sort;
    QPushButton* m_print;
    QPushButton* m_ok;
    QPushButton* m_save;
    QMenu* m_fontMenu;
    PrintFontMenu* m_fontItems;
    bool m_modified = false;
    LocaleFormat m_locale = LocaleFormat::enUS();
    LegendSwitches m_switches{true, false};
    RegisterFindDialog* m_find = nullptr;
};

} // namespace fernvale
