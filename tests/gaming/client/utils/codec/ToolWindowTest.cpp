/*
 * Drives the encryption window through its widgets, with nobody at the screen. The tests look
 * widgets up by object name, set them as a user would, call runClicked directly, and read the
 * status field or the failure box. Expected keys come from ClientSettings and expected ciphertext
 * from direct calls to EncryptionUtilities. Qt needs a QApplication to exist before any of these
 * windows is built.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "CodecTestSupport.h"
#include "gaming/client/utils/Base64Utils.h"
#include "gaming/client/utils/ClientSettings.h"
#include "gaming/client/utils/EncryptionToolWindow.h"
#include "gaming/client/utils/EncryptionUtilities.h"

using namespace gaming::client;
using namespace codectest;

namespace {

// findChild matches both the object name and the widget class, so renaming a widget in the window
// or changing its type breaks the tests that ask for it.
template <typename T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Skips the first line of the status field and returns the rest, so "head\nabc" gives "abc". A
// status without a line break gives an empty string.
std::string statusResult(QWidget& w) {
    std::string s = child<QPlainTextEdit>(w, "status")->toPlainText().toStdString();
    size_t nl = s.find('\n');
    return nl == std::string::npos ? std::string() : s.substr(nl + 1);
}

}  // namespace

TEST(CipherToolWindow, KeyListShowsAKeyOnlyWhenPicked) {
    EncryptionToolWindow w;
    EXPECT_EQ(w.windowTitle().toStdString(), EncryptionToolWindow::TITLE);
    EXPECT_EQ(w.size(), QSize(800, 600));
    auto* keys = child<QComboBox>(w, "keyList");
    auto* key = child<QLineEdit>(w, "keyField");
    // An index of -1 means that nothing is picked, so a new window shows no key.
    EXPECT_EQ(keys->currentIndex(), -1);
    EXPECT_TRUE(key->text().isEmpty());
    EXPECT_TRUE(key->isReadOnly());
    EXPECT_EQ(keys->count(), 6);
    keys->setCurrentText("notes");
    EXPECT_EQ(key->text().toStdString(), ClientSettings::notesKeyText());
    keys->setCurrentText("client.dat");
    EXPECT_EQ(key->text().toStdString(), ClientSettings::aesKeyText());
    keys->setCurrentText("other");
    EXPECT_FALSE(key->isReadOnly());
    EXPECT_EQ(key->text().toStdString(), ClientSettings::aesKeyText());  // left as it was
}

TEST(CipherToolWindow, CheckBoxesEnableAndDisableFields) {
    EncryptionToolWindow w;
    auto* output = child<QLineEdit>(w, "output");
    auto* inBrowse = child<QPushButton>(w, "inputBrowse");
    auto* outBrowse = child<QPushButton>(w, "outputBrowse");
    child<QCheckBox>(w, "outputToStatus")->setChecked(true);
    EXPECT_FALSE(output->isEnabled());
    EXPECT_FALSE(outBrowse->isEnabled());
    EXPECT_TRUE(inBrowse->isEnabled());
    child<QCheckBox>(w, "outputToStatus")->setChecked(false);
    EXPECT_TRUE(output->isEnabled());
    // In value mode the input is the text itself and the result goes to the status field, so
    // neither file button nor the output field has a use.
    child<QCheckBox>(w, "useAsValue")->setChecked(true);
    EXPECT_FALSE(output->isEnabled());
    EXPECT_FALSE(outBrowse->isEnabled());
    EXPECT_FALSE(inBrowse->isEnabled());
}

TEST(CipherToolWindow, RunEnciphersValuesAndFiles) {
    TempDir dir;
    EncryptionToolWindow w;
    child<QComboBox>(w, "keyList")->setCurrentText("other");
    // Picking "other" leaves the field alone, so these 16 characters are the AES key that the run
    // uses.
    child<QLineEdit>(w, "keyField")->setText("0123456789abcdef");
    child<QRadioButton>(w, "aesEcb")->setChecked(true);
    child<QCheckBox>(w, "useAsValue")->setChecked(true);
    child<QLineEdit>(w, "input")->setText("http://p.test/");
    child<QRadioButton>(w, "base64Encode")->setChecked(true);
    w.runClicked();
    // The value has 14 bytes, short of a 16-byte block, so it must be padded on the way in. The
    // way back below has to return it without that padding.
    std::string value = "http://p.test/";
    auto expected =
        EncryptionUtilities::encrypt(std::span(reinterpret_cast<const uint8_t*>(value.data()), value.size()),
                                     "AES/ECB/NoPadding", "AES", "0123456789abcdef");
    const std::string encoded = statusResult(w);
    EXPECT_EQ(encoded, Base64Utils::encode(expected));

    // And back.
    child<QLineEdit>(w, "input")->setText(QString::fromStdString(encoded));
    child<QRadioButton>(w, "base64Decode")->setChecked(true);
    w.runClicked();
    EXPECT_EQ(statusResult(w), value);

    // A file, enciphered with triple DES into an output file.
    writeFile(dir / "in.txt", "a=1\n");
    // Leaving value mode makes input a path again; the status then holds a report, and the
    // ciphertext goes to the output file.
    child<QCheckBox>(w, "useAsValue")->setChecked(false);
    child<QRadioButton>(w, "tripleDes")->setChecked(true);
    child<QRadioButton>(w, "encrypt")->setChecked(true);
    // Picking the entry replaces the key typed earlier, which is why the file is deciphered below
    // with userKeyText.
    child<QComboBox>(w, "keyList")->setCurrentText("user.dat");
    child<QLineEdit>(w, "input")->setText(QString::fromStdString((dir / "in.txt").string()));
    child<QLineEdit>(w, "output")->setText(QString::fromStdString((dir / "out.dat").string()));
    w.runClicked();
    EXPECT_EQ(statusResult(w).rfind("Successfully encrypted:", 0), 0u);
    EXPECT_EQ(EncryptionUtilities::decryptFile(dir / "out.dat", "DESede", "DESede",
                                               ClientSettings::userKeyText(), false),
              "a=1\r\n");
}

TEST(CipherToolWindow, FailureShowsABoxAndTheWindowStays) {
    EncryptionToolWindow w;
    // isVisible is false for a window that was not shown, so the check after the failure depends
    // on this call.
    w.show();
    child<QLineEdit>(w, "input")->setText("/nonexistent/file");
    // Sending the result to the status field means no output path is needed, which leaves the
    // unreadable input as the failure reported.
    child<QCheckBox>(w, "outputToStatus")->setChecked(true);
    w.runClicked();
    // The box must be a child of the window and still be there once runClicked has returned. A box
    // that waited for an answer would hang the test.
    auto* box = w.findChild<QMessageBox*>("failureBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle().toStdString(), "Exception occured");
    EXPECT_NE(box->text().toStdString().find("Unable to read from /nonexistent/file"), std::string::npos);
    EXPECT_TRUE(w.isVisible());
    box->close();
}
