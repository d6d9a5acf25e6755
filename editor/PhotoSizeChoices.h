#pragma once
// The photo size dialog ("写真サイズの設定") without widgets: the picture's own size and the
// standard photo sizes as a list; choosing an entry fills the width and height (0.1 mm),
// which may be exchanged when applied.

#include "paper/PaperSizeNames.h"

#include <QSize>
#include <QStringList>

class TPhotoSizeChoices {
public:
    // `own`: the picture's size; listed first when both sides are above 0.
    TPhotoSizeChoices(TPhotoSizeInfo sizes, QSize own);

    const QStringList& Entries() const { return entries_; }
    // Sets the width and height to the entry's size (the picture's own for its entry).
    void Choose(int index);

    int Width = 0, Height = 0;  // 0.1 mm
    bool Swap = false;          // "縦横を入れ替えて適用"
    // The size applied: width and height, exchanged with Swap.
    QSize Result() const { return Swap ? QSize(Height, Width) : QSize(Width, Height); }

    // A field's text in millimetres as 0.1 mm; an empty or unreadable field reads as 0.
    static int FieldValue(const QString& millimetres);
    // "%s%d.%dmm": sign, whole millimetres and tenths of a length in 0.1 mm.
    static QString Millimetres(int tenths);

private:
    TPhotoSizeInfo sizes_;
    QSize own_;
    bool hasOwn_;
    QStringList entries_;
};
