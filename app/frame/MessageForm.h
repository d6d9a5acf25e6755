#pragma once
// The message form every message of the program is shown in: the application title as
// caption, the text, and up to three buttons. With one or two buttons they are captioned
// "はい" and "いいえ" whatever their kinds and centred; three buttons keep their places and
// their own captions. The default button has the focus and answers Enter; the cancel
// button answers Esc.

#include "app/frame/MessageButtons.h"

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

class TMessageForm : public QDialog {
public:
    TMessageForm(const QString& title, const QString& text, const TMsgDlgButtons& buttons,
                 int defaultIndex, int escapeIndex, QWidget* parent = nullptr);

    // The button chosen (set when the form closes): the cancel button's kind, or the
    // default's when there is none, until a button is pressed.
    TMsgDlgBtn Answer() const { return answer_; }
    // The buttons in their places (unused ones hidden), and the text.
    QPushButton* Button(int index) const { return buttons_.at(size_t(index)); }
    QLabel* Text() const { return text_; }

    // The caption of the button at `index` of `count` buttons of kind `kind`.
    static QString Caption(TMsgDlgBtn kind, int index, int count);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    void choose(int index);

    TMsgDlgButtons kinds_;
    int escape_ = -1;
    TMsgDlgBtn answer_;
    QLabel* text_;
    std::array<QPushButton*, 3> buttons_{};
};
