/*
 * Builds three modal dialogs for the layout window, each read back from its spin boxes after it
 * closes. TPhotoSizeDialog and TPositionDialog edit lengths in 0.1 mm with integer boxes bounded
 * by a limit the caller gives, and return them as a QSize or a QRect. TPhotoSizeSetDialog shows
 * the entries of a TPhotoSizeChoices list. Picking a row makes the choices select it and copies
 * its width and height, converted to millimetres, into two decimal boxes. Size() hands the edited
 * fields and the swap flag to a copy of the choices, which computes the result.
 */
#include "editor/PhotoSizeDialog.h"

#include "app/frame/DialogButtons.h"
#include "editor/LayoutMessages.h"
#include "editor/PaperSelectMessages.h"

#include <QCheckBox>

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The range is set before the value because a QSpinBox starts with the range 0 to 99. Setting 1270
// first would clamp it to 99.
QSpinBox* lengthBox(int value, int minimum, int maximum, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setRange(minimum, maximum);
    box->setValue(value);
    box->setSuffix(QStringLiteral(" x0.1mm"));
    return box;
}

QString sizeText(QSize size) {
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}

}  // namespace

TPhotoSizeDialog::TPhotoSizeDialog(QSize defaultSize, QSize current, QSize limit, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(msg::numberSizeDialogCaption());
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(msg::defaultSizeLabel(), new QLabel(sizeText(defaultSize), this));
    form->addRow(msg::currentSizeLabel(), new QLabel(sizeText(current), this));
    // Width and height start at the current size and stay between 1 (0.1 mm) and the limit.
    width_ = lengthBox(current.width(), 1, limit.width(), this);
    height_ = lengthBox(current.height(), 1, limit.height(), this);
    form->addRow(msg::widthLabel(), width_);
    form->addRow(msg::heightLabel(), height_);
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(this));
}

QSize TPhotoSizeDialog::Size() const {
    return {width_->value(), height_->value()};
}

TPositionDialog::TPositionDialog(const QRect& rect, QSize limit, QWidget* parent)
    : QDialog(parent) {
    // The caption text carries a menu-style "(&Z)..." suffix, which is removed for the window
    // title.
    setWindowTitle(msg::positionSizeCaption().remove(QStringLiteral("(&Z)...")));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Left and top may go negative, down to minus the limit, while width and height stay at least
    // 1.
    boxes_[0] = lengthBox(rect.x(), -limit.width(), limit.width(), this);
    boxes_[1] = lengthBox(rect.y(), -limit.height(), limit.height(), this);
    boxes_[2] = lengthBox(rect.width(), 1, limit.width(), this);
    boxes_[3] = lengthBox(rect.height(), 1, limit.height(), this);
    form->addRow(msg::leftLabel(), boxes_[0]);
    form->addRow(msg::topLabel(), boxes_[1]);
    form->addRow(msg::widthLabel(), boxes_[2]);
    form->addRow(msg::heightLabel(), boxes_[3]);
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(this));
}

QRect TPositionDialog::Rect() const {
    return {boxes_[0]->value(), boxes_[1]->value(), boxes_[2]->value(), boxes_[3]->value()};
}

namespace {

// The box runs from 2 to 1000 mm with one decimal, so its finest step equals the 0.1 mm unit the
// choices use.
QDoubleSpinBox* millimetreBox(QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(2, 1000);
    box->setSingleStep(1);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

}  // namespace

TPhotoSizeSetDialog::TPhotoSizeSetDialog(TPhotoSizeInfo sizes, QSize own, QWidget* parent)
    : TPhotoSizeSetDialog(TPhotoSizeChoices(std::move(sizes), own), parent) {}

TPhotoSizeSetDialog::TPhotoSizeSetDialog(TPhotoSizeChoices choices, QWidget* parent)
    : QDialog(parent), choices_(std::move(choices)) {
    setWindowTitle(msg::photoSizeDialogCaption());
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->addItems(choices_.Entries());
    layout->addWidget(list_);
    auto* form = new QFormLayout;
    width_ = millimetreBox(this);
    height_ = millimetreBox(this);
    form->addRow(msg::widthLabel(), width_);
    form->addRow(msg::heightLabel(), height_);
    layout->addLayout(form);
    swap_ = new QCheckBox(msg::swapSidesCheck(), this);
    layout->addWidget(swap_);
    layout->addWidget(OkCancelButtons(this));
    // The handler is connected before the first row is set, so the initial selection also fills
    // the boxes. A Width of 1270 (0.1 mm) shows as 127.0 mm.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        choices_.Choose(row);
        width_->setValue(choices_.Width / 10.0);
        height_->setValue(choices_.Height / 10.0);
    });
    // With no entries nothing is selected, and both boxes keep the value their range clamped them
    // to, 2 mm.
    if (!choices_.Entries().isEmpty()) list_->setCurrentRow(0);
}

QSize TPhotoSizeSetDialog::Size() const {
    // The method works on a copy because it is const. cleanText() drops the " mm" suffix before
    // FieldValue parses each field.
    TPhotoSizeChoices result = choices_;
    result.Width = TPhotoSizeChoices::FieldValue(width_->cleanText());
    result.Height = TPhotoSizeChoices::FieldValue(height_->cleanText());
    result.Swap = swap_->isChecked();
    return result.Result();
}
