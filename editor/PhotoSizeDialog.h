#pragma once
// The number dialogs of the layout window: a photo size ("数値で指定") showing the default
// size and the first selected frame's size, and the position and size of one object. Both
// take lengths in logical units (0.1 mm) and accept at most the limit they are given.

#include <QDialog>
#include <QRect>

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
