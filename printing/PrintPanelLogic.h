#pragma once
// What the print panel "ラベルシートの印刷" decides and makes, without its widgets: the
// items of an album (designed covers and pages, in album order) with their captions and
// side colours, the sheet previews, and the composed cells the thumbnail list shows.
//
// Previews are made on the main thread only, from the document's stored previews (rendered
// and stored by the document when missing), into a cache guarded by a lock. The thumbnail
// worker only composes cells from previews already in the cache; for a missing one it
// answers the placeholder and notes the item as wanted, and the main thread makes one
// wanted preview per idle pass. So the worker never touches the document, and stopping it
// never waits for the main thread.

#include <QImage>
#include <QStringList>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class TLabelData;

// The composed cell's edge, and the largest side of a preview drawn into it.
constexpr int kPrintCellEdge = 380;
constexpr int kPrintPreviewSide = 360;

// Side colours (0x00BBGGRR): a sheet printed on the front, and one printed on the back.
constexpr unsigned kFrontSideColour = 0xD5EBE1;
constexpr unsigned kBackSideColour = 0xC6D3E6;
// The list's background.
constexpr unsigned kPrintListBackground = 0xDDF2F7;

// The four preview sizes: cell edge and caption font size.
struct TPreviewSize {
    int edge;
    int fontPoints;
};
constexpr TPreviewSize kPreviewSizes[4] = {{120, 7}, {180, 9}, {240, 16}, {380, 20}};
constexpr int kInitialPreviewSize = 1;  // 180

// Items and sheets: designed covers count, pages always.
int PrintItemCount(int sheetCount, bool frontCover, bool backCover);
int PrintItemSheet(int item, int sheetCount, bool frontCover, bool backCover);
// The item showing `sheet`; -1 when the sheet is not shown.
int PrintItemOfSheet(int sheet, int sheetCount, bool frontCover, bool backCover);
QStringList PrintItemCaptions(int sheetCount, bool frontCover, bool backCover);

// The white page shown for a face without objects: the face's proportions fitted into
// 360 by 360 pixels; a zero dimension gets 1 pixel.
QSize BlankPageSize(int faceWidth, int faceHeight);
// A picture larger than 360 pixels either way, reduced to fit; others unchanged.
QImage FitPreview(const QImage& preview);
// The 380 by 380 cell: the side colour, a soft shadow to the right and below, and the
// preview centred over it.
QImage ComposePrintCell(const QImage& preview, unsigned sideColour);

class TPrintPanelLogic {
public:
    explicit TPrintPanelLogic(TLabelData& data);
    TPrintPanelLogic(const TPrintPanelLogic&) = delete;
    TPrintPanelLogic& operator=(const TPrintPanelLogic&) = delete;

    TLabelData& Document() const { return data_; }

    // Builds the items from the document; the current sheet is kept.
    void Build();
    // 0 until built.
    int ItemCount() const { return count_; }
    const QStringList& Captions() const { return captions_; }
    int SheetOfItem(int item) const;
    int ItemOfSheet(int sheet) const;
    unsigned SideColour(int item) const;

    // Main thread. The preview of an item, made when missing (the current sheet changes
    // to the item's sheet then; callers restore it). After Stop, a missing preview is the
    // placeholder. Null for an index outside the items.
    QImage Preview(int item);
    // The preview of a sheet (the print dialog's question); null for a sheet not shown.
    QImage PreviewOfSheet(int sheet);
    // Makes the preview of the oldest wanted item, restoring the current sheet; answers
    // the item, -1 when nothing was wanted (or after Stop).
    int MakeWantedPreview();
    // How many previews were made from the document so far.
    int PreviewsMade() const { return made_; }
    // Called on the main thread after the preview of an item was made.
    std::function<void(int item)> OnPreviewMade;

    // Any thread. The cell of an item from the cache; the placeholder, and the item noted
    // as wanted, when its preview is not made yet.
    QImage Cell(int item);
    // Whether the preview of an item is in the cache.
    bool HasPreview(int item) const;
    std::vector<int> Wanted() const;

    // No preview is made after this.
    void Stop();
    bool Stopping() const { return stopping_; }

private:
    QImage makePreview(int item);

    TLabelData& data_;
    int count_ = 0;
    int sheetCount_ = 0;
    bool front_ = false, back_ = false;
    QStringList captions_;
    std::vector<bool> backSide_;
    mutable std::mutex lock_;  // guards cache_ and wanted_
    std::vector<QImage> cache_;
    std::deque<int> wanted_;
    std::atomic<bool> stopping_{false};
    int made_ = 0;
};
