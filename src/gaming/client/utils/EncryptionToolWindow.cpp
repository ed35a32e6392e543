/*
 * Builds the form of the cipher tool and turns its choices into calls of EncryptionUtilities. The
 * constructor creates the widgets and connects them. Picking a key runs keyChosen, the two check
 * boxes run updateEnabled, and "Run" runs runClicked, which reads the form afresh each time and
 * enciphers or deciphers either the typed value or a file. Results go to the status field and
 * exceptions to a message box. run() pumps Qt events until guiClose is set, which the Close button
 * and closeEvent both do; the flag is static, so it is shared by all windows of the class.
 */
#include "gaming/client/utils/EncryptionToolWindow.h"

#include <cxxabi.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <typeinfo>

#include "gaming/client/utils/Base64Utils.h"
#include "gaming/client/utils/ClientSettings.h"
#include "gaming/client/utils/EncryptionUtilities.h"
#include "gaming/client/utils/PropertyText.h"

namespace gaming::client {

namespace {

// The button is made without a parent. Adding it to a layout that belongs to a group box makes the
// box its parent and owner. Radio buttons with the same parent exclude each other, so each box
// holds one independent choice without a QButtonGroup.
QRadioButton* radio(const char* text, const char* name, QLayout* layout) {
    auto* r = new QRadioButton(QString::fromUtf8(text));
    r->setObjectName(QString::fromUtf8(name));
    layout->addWidget(r);
    return r;
}

// Gives the readable name of the exception's dynamic type, for example "std::runtime_error" rather
// than "St13runtime_error". The demangled text is allocated with malloc, hence std::free as the
// deleter. When demangling fails, the raw name is used.
QString kindOf(const std::exception& e) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : typeid(e).name());
}

}  // namespace

EncryptionToolWindow::EncryptionToolWindow() {
    setWindowTitle(QString::fromUtf8(TITLE));
    setObjectName("encryptionTool");
    auto* main = new QVBoxLayout(this);

    auto* details = new QGroupBox("Details");
    auto* grid = new QGridLayout(details);
    input_ = new QLineEdit;
    input_->setObjectName("input");
    output_ = new QLineEdit;
    output_->setObjectName("output");
    inputBrowse_ = new QPushButton("Browse");
    inputBrowse_->setObjectName("inputBrowse");
    outputBrowse_ = new QPushButton("Browse");
    outputBrowse_->setObjectName("outputBrowse");
    useAsValue_ = new QCheckBox("Use as value");
    useAsValue_->setObjectName("useAsValue");
    outputToStatus_ = new QCheckBox("Output to status");
    outputToStatus_->setObjectName("outputToStatus");
    grid->addWidget(new QLabel("Input File/Value:"), 0, 0);
    grid->addWidget(input_, 0, 1);
    grid->addWidget(inputBrowse_, 0, 2);
    grid->addWidget(useAsValue_, 0, 3);
    grid->addWidget(new QLabel("Output File:"), 1, 0);
    grid->addWidget(output_, 1, 1);
    grid->addWidget(outputBrowse_, 1, 2);
    grid->addWidget(outputToStatus_, 1, 3);
    main->addWidget(details);

    auto* choices = new QHBoxLayout;
    auto* direction = new QGroupBox("Encrypt or Decrypt");
    auto* dl = new QVBoxLayout(direction);
    encrypt_ = radio("Encrypt", "encrypt", dl);
    decrypt_ = radio("Decrypt", "decrypt", dl);
    plaintext_ = radio("Plaintext", "plaintext", dl);
    decrypt_->setChecked(true);
    auto* coding = new QGroupBox("Encode/Decode");
    auto* cl = new QVBoxLayout(coding);
    codingNone_ = radio("None", "codingNone", cl);
    base64Encode_ = radio("Base64Encode", "base64Encode", cl);
    base64Decode_ = radio("Base64Decode", "base64Decode", cl);
    codingNone_->setChecked(true);
    auto* algorithm = new QGroupBox("Algorithm");
    auto* al = new QVBoxLayout(algorithm);
    tripleDes_ = radio("TripleDES", "tripleDes", al);
    aes_ = radio("AES", "aes", al);
    aesEcb_ = radio("AES/ECB", "aesEcb", al);
    tripleDes_->setChecked(true);
    auto* keyBox = new QGroupBox("Key");
    auto* kl = new QVBoxLayout(keyBox);
    keyList_ = new QComboBox;
    keyList_->setObjectName("keyList");
    keyList_->addItems({"client.dat", "createuser", "user.dat", "debug", "notes", "other"});
    // Adding items to an empty combo box selects the first one. Going back to -1 leaves no key
    // chosen, and since keyList_ is not connected yet, keyChosen does not run and the key field
    // stays empty.
    keyList_->setCurrentIndex(-1);
    keyField_ = new QLineEdit;
    keyField_->setObjectName("keyField");
    keyField_->setReadOnly(true);
    kl->addWidget(keyList_);
    kl->addWidget(keyField_);
    choices->addWidget(direction);
    choices->addWidget(coding);
    choices->addWidget(algorithm);
    choices->addWidget(keyBox);
    main->addLayout(choices);

    status_ = new QPlainTextEdit;
    status_->setObjectName("status");
    status_->setReadOnly(true);
    main->addWidget(status_, 1);

    auto* buttons = new QHBoxLayout;
    auto* runButton = new QPushButton("Run");
    runButton->setObjectName("run");
    auto* closeButton = new QPushButton("Close");
    closeButton->setObjectName("close");
    buttons->addStretch(1);
    buttons->addWidget(runButton);
    buttons->addWidget(closeButton);
    main->addLayout(buttons);

    connect(inputBrowse_, &QPushButton::clicked, this, [this] {
        QString f = QFileDialog::getOpenFileName(this, "Select input file");
        // A cancelled dialog returns an empty name; the path entered before is kept then.
        if (!f.isEmpty()) input_->setText(f);
    });
    connect(outputBrowse_, &QPushButton::clicked, this, [this] {
        QString f = QFileDialog::getSaveFileName(this, "Select output file");
        if (!f.isEmpty()) output_->setText(f);
    });
    connect(outputToStatus_, &QCheckBox::toggled, this, [this] { updateEnabled(); });
    connect(useAsValue_, &QCheckBox::toggled, this, [this] { updateEnabled(); });
    connect(keyList_, &QComboBox::currentIndexChanged, this, [this](int i) { keyChosen(i); });
    connect(runButton, &QPushButton::clicked, this, [this] { runClicked(); });
    // close() also reaches closeEvent, which sets the same flag, so either way out ends the loop
    // in run().
    connect(closeButton, &QPushButton::clicked, this, [this] {
        guiClose = true;
        close();
    });

    setGeometry(0, 0, 800, 600);
}

// A typed value needs no file, so "Use as value" disables both Browse buttons and the output
// field. "Output to status" alone disables only the output side. Both boxes start unchecked with
// everything enabled, so the constructor need not call this.
void EncryptionToolWindow::updateEnabled() {
    const bool value = useAsValue_->isChecked();
    const bool toStatus = outputToStatus_->isChecked();
    output_->setEnabled(!value && !toStatus);
    outputBrowse_->setEnabled(!value && !toStatus);
    inputBrowse_->setEnabled(!value);
}

// Fills the key field for the picked entry. "other" only unlocks the field and keeps the text
// already in it as a starting point for typing; any other entry locks the field and overwrites it.
// Index -1 has an empty name, matches no branch and so clears the field.
void EncryptionToolWindow::keyChosen(int index) {
    const QString name = keyList_->itemText(index);
    if (name == "other") {
        keyField_->setReadOnly(false);
        return;
    }
    keyField_->setReadOnly(true);
    std::string key;
    if (name == "client.dat" || name == "createuser") {
        key = ClientSettings::aesKeyText();
    } else if (name == "user.dat" || name == "debug") {
        key = ClientSettings::userKeyText();
    } else if (name == "notes") {
        key = ClientSettings::notesKeyText();
    }
    keyField_->setText(QString::fromStdString(key));
}

void EncryptionToolWindow::showFailure(const QString& kind, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Critical, "Exception occured", kind + ": " + text,
                                QMessageBox::Ok, this);
    box->setObjectName("failureBox");
    // open() returns at once, so the box must outlive this method; it deletes itself when the user
    // closes it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// Reads the whole form and runs one job on the calling thread. With "Use as value" the
// Encrypt/Decrypt/Plaintext choice is not consulted: Base64Decode means decipher, the other two
// codings mean encipher. Otherwise EncryptionUtilities::process does the work on files.
void EncryptionToolWindow::runClicked() {
    status_->setPlainText("Processing ...");
    try {
        // An empty path stands for "no output file". process then returns the deciphered text
        // itself, while enciphering without an output file fails.
        const std::string outputPath =
            outputToStatus_->isChecked() ? std::string() : output_->text().toStdString();
        std::string transform = "DESede", keyAlgorithm = "DESede";
        bool pad = false;
        if (aes_->isChecked()) {
            transform = "AES";
            keyAlgorithm = "AES";
        } else if (aesEcb_->isChecked()) {
            transform = "AES/ECB/NoPadding";
            keyAlgorithm = "AES";
            // NoPadding accepts whole blocks only, so process must be told to fill up the last
            // block with zeros.
            pad = true;
        }
        const std::string key = keyField_->text().toStdString();
        const std::string stamp = PropertyText::dateText(std::time(nullptr));
        if (useAsValue_->isChecked()) {
            const std::string in = input_->text().toStdString();
            std::string result;
            if (base64Decode_->isChecked()) {
                // The way back: a Base64 text of an enciphered value.
                auto plain =
                    EncryptionUtilities::decrypt(Base64Utils::decode(in), transform, keyAlgorithm, key);
                result.assign(plain.begin(), plain.end());
                // encrypt fills up the last block with zero bytes, so the text ends at the first
                // one. A 5-byte value enciphered in 16-byte blocks comes back as 16 bytes and is
                // cut to 5 here.
                if (size_t z = result.find('\0'); z != std::string::npos) result.resize(z);
            } else {
                // pad is not passed on: this function fills up the last block itself, whatever the
                // transformation.
                auto cipherText = EncryptionUtilities::encrypt(
                    std::span(reinterpret_cast<const uint8_t*>(in.data()), in.size()), transform,
                    keyAlgorithm, key);
                result = base64Encode_->isChecked() ? Base64Utils::encode(cipherText)
                                                    : std::string(cipherText.begin(), cipherText.end());
            }
            status_->setPlainText(QString::fromStdString(stamp + "\n") + QString::fromUtf8(result));
            return;
        }
        auto result = EncryptionUtilities::process(
            input_->text().toStdString(), outputPath, encrypt_->isChecked(), decrypt_->isChecked(),
            plaintext_->isChecked(), transform, keyAlgorithm, key, pad);
        if (result) status_->setPlainText(QString::fromStdString(stamp + "\n") + QString::fromUtf8(*result));
    } catch (const std::exception& e) {
        // Exceptions must stop here, because this runs as a Qt signal handler and Qt does not
        // support exceptions passing through its event loop.
        showFailure(kindOf(e), QString::fromUtf8(e.what()));
    }
}

// Closing by the window frame comes only through here. Without the flag, run() would go on waiting
// for events with no window left.
void EncryptionToolWindow::closeEvent(QCloseEvent* event) {
    guiClose = true;
    event->accept();
}

// Uses the application object if one exists and leaves it alone afterwards; otherwise it makes its
// own, which lives until the return. ownApp is declared before the window because widgets must be
// destroyed before the QApplication.
int EncryptionToolWindow::run() {
    std::unique_ptr<QApplication> ownApp;
    if (!QApplication::instance()) {
        // QApplication keeps references to argc and argv, so they must stay valid as long as it
        // does; static storage ensures that.
        static int argc = 1;
        static char name[] = "EncryptionUtilities";
        static char* argv[] = {name, nullptr};
        ownApp = std::make_unique<QApplication>(argc, argv);
    }
    // The flag may still be set from an earlier run, and the loop would then end before handling
    // any event.
    guiClose = false;
    {
        EncryptionToolWindow window;
        window.show();
        while (!guiClose) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return 0;
}

}  // namespace gaming::client
