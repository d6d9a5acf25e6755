/*
 * Implements the modal message form. The constructor trims the button kinds to the available push
 * buttons, validates the default and escape indices, and builds a label-and-button layout.
 * choose() records the picked kind in answer_ and closes the dialog. Enter, Esc and the close box
 * are routed to choose() by keyPressEvent and reject().
 */
#include "app/frame/MessageForm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kYes = QStringLiteral("はい");
const QString kNo = QStringLiteral("いいえ");
constexpr int kButtonGap = 8;
constexpr int kButtonWidth = 88;
}  // namespace

QString TMessageForm::Caption(TMsgDlgBtn kind, int index, int count) {
    // With one or two buttons, captions follow position, not kind: the first reads はい and the
    // second いいえ, so {mbOK, mbCancel} shows はい/いいえ.
    if (count <= 2) return index == 0 ? kYes : kNo;
    return buttonCaption(kind);
}

TMessageForm::TMessageForm(const QString& title, const QString& text, const TMsgDlgButtons& buttons,
                           int defaultIndex, int escapeIndex, QWidget* parent)
    : QDialog(parent), kinds_(buttons) {
    setObjectName(QStringLiteral("frmMessage"));
    setWindowTitle(title);
    if (kinds_.empty()) kinds_ = {mbOK};
    // Kinds beyond the number of push-button slots are dropped.
    if (kinds_.size() > buttons_.size()) kinds_.resize(buttons_.size());
    const int count = int(kinds_.size());
    const int def = defaultIndex >= 0 && defaultIndex < count ? defaultIndex : 0;
    escape_ = escapeIndex >= 0 && escapeIndex < count ? escapeIndex : -1;
    // answer_ is preset to the escape button, or else the default, so that value is returned if
    // the form closes without a choice.
    answer_ = kinds_[size_t(escape_ >= 0 ? escape_ : def)];

    auto* layout = new QVBoxLayout(this);
    // Plain-text format keeps markup in messages from being interpreted.
    text_ = new QLabel(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
    text_->setTextFormat(Qt::PlainText);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text_->setMargin(12);
    layout->addWidget(text_);
    auto* row = new QHBoxLayout;
    row->setSpacing(kButtonGap);
    // Fewer buttons are centred; three fill the row from the left as designed.
    if (count < 3) row->addStretch();
    for (int i = 0; i < int(buttons_.size()); ++i) {
        auto* b = new QPushButton(this);
        b->setMinimumWidth(kButtonWidth);
        // Auto-default is off so that moving focus does not make another button the default.
        b->setAutoDefault(false);
        buttons_[size_t(i)] = b;
        if (i < count) {
            b->setText(Caption(kinds_[size_t(i)], i, count));
            connect(b, &QPushButton::clicked, this, [this, i] { choose(i); });
            row->addWidget(b);
        } else {
            // Unused slots still get a hidden button, so every entry in buttons_ is a valid
            // widget.
            b->hide();
        }
    }
    row->addStretch();
    layout->addLayout(row);
    // def is already within range, so this indexes a shown button.
    buttons_[size_t(def)]->setDefault(true);
    buttons_[size_t(def)]->setFocus();
    setWindowModality(Qt::ApplicationModal);
}

void TMessageForm::choose(int index) {
    // Accepted is always the result code; the button chosen is read from answer_.
    answer_ = kinds_[size_t(index)];
    done(QDialog::Accepted);
}

void TMessageForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter presses the button with the focus, which starts as the default one.
        int chosen = -1;
        // The focused button wins; otherwise the first button marked default is used.
        for (int i = 0; i < int(kinds_.size()); ++i) {
            if (buttons_[size_t(i)]->hasFocus()) chosen = i;
            if (chosen < 0 && buttons_[size_t(i)]->isDefault()) chosen = i;
        }
        if (chosen >= 0) {
            choose(chosen);
            return;
        }
    }
    // Other keys, including Esc, go to QDialog, which calls reject() for Esc.
    QDialog::keyPressEvent(event);
}

// QDialog::reject is not called, so when neither branch applies the form stays open.
void TMessageForm::reject() {
    // Esc and the close box press the cancel button; a single button counts as one. With
    // more buttons and no cancel button the form waits for a choice.
    if (escape_ >= 0)
        choose(escape_);
    else if (kinds_.size() == 1)
        choose(0);
}
