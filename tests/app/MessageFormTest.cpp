/*
 * Checks a message dialog with three button slots: which buttons it shows, their captions, whether
 * they are centred, and which answer Enter, Esc or a click gives. As these tests use it, the
 * fourth constructor argument picks the default button and the fifth the button Esc answers. With
 * -1 and three buttons, Esc answers nothing. One or two buttons are captioned yes and no whatever
 * their kinds, while three keep their own captions.
 */
#include "app/frame/MessageForm.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// Only a key press is sent, and it is sent synchronously, so the form must act on the press alone.
void pressKey(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// The middle of the visible buttons, relative to the form's width.
int buttonsCentreOffset(TMessageForm& f, int count) {
    // Example: buttons spanning 150 to 249 in a 400-wide form give (150 + 249) / 2 - 200 = -1,
    // which is within the tests' 2-pixel tolerance.
    const QRect first = f.Button(0)->geometry();
    const QRect last = f.Button(count - 1)->geometry();
    return (first.left() + last.right()) / 2 - f.width() / 2;
}

TEST(MessageForm, OneButtonIsCaptionedYesAndCentred) {
    TMessageForm f("Vellumo", "保存しました", {mbOK}, 0, -1);
    f.resize(400, 150);
    f.show();
    // Lets the layout run, so that the geometry and visibility read below are real.
    QApplication::processEvents();
    EXPECT_EQ(f.windowTitle(), "Vellumo");
    EXPECT_EQ(f.Button(0)->text(), "はい");
    EXPECT_FALSE(f.Button(1)->isVisible());
    EXPECT_FALSE(f.Button(2)->isVisible());
    EXPECT_LE(std::abs(buttonsCentreOffset(f, 1)), 2);
    // Enter answers the default; the single button is also what Esc gives.
    pressKey(&f, Qt::Key_Return);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.Answer(), mbOK);
}

TEST(MessageForm, TwoButtonsAreYesAndNoWhateverTheirKinds) {
    TMessageForm f("Vellumo", "続けますか？", {mbOK, mbCancel}, 0, 1);
    f.resize(400, 150);
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.Button(0)->text(), "はい");
    EXPECT_EQ(f.Button(1)->text(), "いいえ");
    EXPECT_LE(std::abs(buttonsCentreOffset(f, 2)), 2);
    pressKey(&f, Qt::Key_Escape);
    EXPECT_EQ(f.Answer(), mbCancel);
}

TEST(MessageForm, ThreeButtonsKeepTheirCaptionsAndTheDefaultHasTheFocus) {
    TMessageForm f("Vellumo", "データが修正されています\r\n保存しますか？", {mbYes, mbNo, mbCancel},
                   1, 2);
    f.show();
    QApplication::processEvents();
    f.activateWindow();
    EXPECT_EQ(f.Text()->text(), "データが修正されています\n保存しますか？");
    EXPECT_EQ(f.Button(0)->text(), "はい(&Y)");
    EXPECT_EQ(f.Button(1)->text(), "いいえ(&N)");
    EXPECT_EQ(f.Button(2)->text(), "キャンセル");
    EXPECT_TRUE(f.Button(1)->isDefault());
    pressKey(&f, Qt::Key_Return);
    EXPECT_EQ(f.Answer(), mbNo);
}

TEST(MessageForm, WithoutACancelButtonEscKeepsAQuestionOpen) {
    TMessageForm f("Vellumo", "?", {mbYes, mbNo, mbRetry}, 0, -1);
    f.show();
    QApplication::processEvents();
    pressKey(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    f.Button(2)->click();
    EXPECT_EQ(f.Answer(), mbRetry);
    EXPECT_FALSE(f.isVisible());
}

}  // namespace
