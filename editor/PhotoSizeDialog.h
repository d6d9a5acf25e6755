#pragma once
// The number dialogs of the layout window: a photo size ("数値で指定") showing the default
// size and the first selected frame's size, and the position and size of one object. Both
// take lengths in logical units (0.1 mm) and accept at most the limit they are given.

#include <QDialog>
#include <QRect>

#include "editor/PhotoSizeChoices.h"

class QCheckBox;
class QDoubleSpinBox;
class QListWidget;
class QSpinBox;

class TPhotoSizeDialog : public QDialog {
public:
    TPhotoSizeDialog(QSize defaultSize, QSize current, QSize limit, QWidget* parent = nullptr);
    QSize Size() const;
    QSpinBox* WidthBox() const { return width_; }
    QSpinBox* HeightBox() const { return height_; }

private:
    QSpinBox* width_;
    QSpinBox* height_;
};

class TPositionDialog : public QDialog {
public:
    // `rect`: left, top, width and height.
    TPositionDialog(const QRect& rect, QSize limit, QWidget* parent = nullptr);
    QRect Rect() const;

private:
    QSpinBox* boxes_[4];
};

// "写真サイズの設定": a standard photo size (or the picture's own) chosen from the list fills
// the width and height in millimetres (2 to 1000 mm); "縦横を入れ替えて適用" exchanges them.
class TPhotoSizeSetDialog : public QDialog {
public:
    TPhotoSizeSetDialog(TPhotoSizeInfo sizes, QSize own, QWidget* parent = nullptr);
    explicit TPhotoSizeSetDialog(TPhotoSizeChoices choices, QWidget* parent = nullptr);
    // The size to apply, in 0.1 mm.
    QSize Size() const;
    QListWidget* List() const { return list_; }
    QCheckBox* SwapBox() const { return swap_; }
    QDoubleSpinBox* WidthBox() const { return width_; }
    QDoubleSpinBox* HeightBox() const { return height_; }

private:
    TPhotoSizeChoices choices_;
    QListWidget* list_;
    QDoubleSpinBox* width_;
    QDoubleSpinBox* height_;
    QCheckBox* swap_;
};
