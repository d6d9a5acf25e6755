#pragma once
// The page strip: a preview of each sheet of the album with its name (the covers, then the
// page numbers); clicking one goes to that sheet.

#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <functional>

class TLabelData;

class TPageStrip : public QListWidget {
public:
    explicit TPageStrip(QWidget* parent = nullptr);

    // Rebuilds the entries from the document's stored previews; `current` is marked.
    void Fill(TLabelData& data);
    // Shows `picture` for one sheet (the face being edited, before it is stored).
    void SetSheetPicture(int sheet, const QImage& picture);
    // The icon of a sheet as shown, unselected or selected.
    QImage SheetPicture(int sheet, QIcon::Mode mode = QIcon::Normal) const;
    // The side of the pictures the icons are made from.
    static constexpr int kPictureSide = 144;
    // Called with the sheet the user clicked.
    std::function<void(int sheet)> OnSheetChosen;

private:
    // A sheet's icon in the strip's selection colour, at its screen's pixel ratio.
    QIcon iconFor(const QImage& picture) const;

    bool filling_ = false;
};
