#pragma once
// The page strip: a preview of each sheet of the album with its name (the covers, then the
// page numbers); clicking one goes to that sheet.

#include <QListWidget>
#include <functional>

class TLabelData;

class TPageStrip : public QListWidget {
public:
    explicit TPageStrip(QWidget* parent = nullptr);

    // Rebuilds the entries from the document's stored previews; `current` is marked.
    void Fill(TLabelData& data);
    // Called with the sheet the user clicked.
    std::function<void(int sheet)> OnSheetChosen;

private:
    bool filling_ = false;
};
