// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/text/Result.h"

#include <QWidget>
#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace fernvale {

// The first start's panel over the whole main window: asks for the verification passphrase,
// typed twice so that a slip in a masked box is not stored for good, and hands its base32 text to
// the store, which writes it into the executable and restarts the program. Both boxes are
// masked, with a switch to show them.
class PassphrasePanel : public QWidget {
    Q_OBJECT
public:
    // Stores the base32 text under the passphrase tag and starts the restart; a failure
    // leaves nothing stored.
    using StoreFunction = std::function<Status(const std::string& base32)>;

    explicit PassphrasePanel(StoreFunction store, QWidget* parent = nullptr);

    // The seven lines of the label, as shown.
    static QString labelText();

    QLabel* label() const { return m_label; }
    QLineEdit* entryBox() const { return m_entry; }
    // The second box, "Confirm": the passphrase typed again.
    QLineEdit* confirmBox() const { return m_confirm; }
    QPushButton* okButton() const { return m_ok; }
    QCheckBox* showToggle() const { return m_show; }

    // Empties both boxes.
    void clearBoxes();

    // Places the label, the boxes and the button for a window `windowWidth` wide; the panel
    // itself already has its final size.
    void placeControls(int windowWidth);

public slots:
    // OK, or Enter in the confirm box (Enter in the first box goes on to the confirm box while
    // that is empty). A passphrase typed differently in the two boxes is refused and nothing is
    // stored.
    void accept();

signals:
    // The passphrase is on its way into the executable: the run is to end now.
    void stored();

private:
    StoreFunction m_store;
    QLabel* m_label;
    QLineEdit* m_entry;
    QLabel* m_confirmLabel;
    QLineEdit* m_confirm;
    QCheckBox* m_show;
    QPushButton* m_ok;
};

} // namespace fernvale
