#pragma once

#include <QWidget>
#include <atomic>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace gaming::client {

// The window of the property-file cipher tool: enciphers or deciphers a file,
// or enciphers a typed value, with a cipher and key picked from a list. The
// key field stays empty until the user picks a key.
class EncryptionToolWindow : public QWidget {
public:
    EncryptionToolWindow();

    // Opens the window and runs its event loop until it is closed (creating
    // the application object when there is none). Returns the exit code.
    static int run();

    // Does what the "Run" button does.
    void runClicked();

    // Set when the window is to close; the loop of run() ends then.
    static inline std::atomic<bool> guiClose{false};

    static constexpr const char* TITLE = "Properties file encryption/decryption utility";

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void keyChosen(int index);
    void updateEnabled();
    void showFailure(const QString& kind, const QString& text);

    QLineEdit* input_;
    QLineEdit* output_;
    QPushButton* inputBrowse_;
    QPushButton* outputBrowse_;
    QCheckBox* useAsValue_;
    QCheckBox* outputToStatus_;
    QRadioButton* encrypt_;
    QRadioButton* decrypt_;
    QRadioButton* plaintext_;
    QRadioButton* codingNone_;
    QRadioButton* base64Encode_;
    QRadioButton* base64Decode_;
    QRadioButton* tripleDes_;
    QRadioButton* aes_;
    QRadioButton* aesEcb_;
    QComboBox* keyList_;
    QLineEdit* keyField_;
    QPlainTextEdit* status_;
};

}  // namespace gaming::client
