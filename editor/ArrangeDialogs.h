#pragma once
// The dialogs of the arranging commands: alignment ("位置合わせ"), ordering ("位置揃え")
// and the grid settings ("グリッド設定"). Each shows and returns the plain settings of
// Arrange.h; the commands do the work.

#include "editor/Arrange.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QSpinBox;

class TAlignDialog : public QDialog {
public:
    explicit TAlignDialog(const TAlignment& initial, QWidget* parent = nullptr);
    TAlignment Alignment() const;
    void SetAlignment(const TAlignment& alignment);

private:
    QButtonGroup* horizontal_;
    QButtonGroup* vertical_;
    QCheckBox* toFace_;
};

class TOrderDialog : public QDialog {
public:
    // `maxGap`: the largest gap accepted (logical units).
    TOrderDialog(const TOrdering& initial, int maxGap, QWidget* parent = nullptr);
    TOrdering Ordering() const;
    void SetOrdering(const TOrdering& ordering);

private:
    QButtonGroup* horizontal_;
    QButtonGroup* vertical_;
    QSpinBox* gap_;
};

class TGridDialog : public QDialog {
public:
    // `maxSize`: the largest grid size accepted (logical units).
    TGridDialog(const TGridSettings& initial, int maxSize, QWidget* parent = nullptr);
    TGridSettings Settings() const;
    void SetSettings(const TGridSettings& settings);

private:
    QCheckBox* gridVisible_;
    QCheckBox* gridLines_;
    QSpinBox* gridSize_;
    QCheckBox* snapToGrid_;
    QCheckBox* guidesVisible_;
    QCheckBox* snapToGuides_;
};
