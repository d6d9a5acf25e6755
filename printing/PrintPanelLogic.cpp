/*
 * Maps album sheets to the panel's items and captions, sizes and frames previews into cells, and
 * implements TPrintPanelLogic around one cache. Build takes a snapshot of the sheet count, the
 * cover flags and the back-side flags, and empties the cache and the wanted queue. Cell reads the
 * cache and queues a miss. MakeWantedPreview takes the queue's head and goes through Preview,
 * which renders it with makePreview, stores the image, drops the item from the queue and reports
 * it through OnPreviewMade.
 */
#include "printing/PrintPanelLogic.h"

#include "album/LabelData.h"
#include "album/SheetRoles.h"
#include "imaging/pack/ImagePack.h"
#include "imaging/pack/Thumbnail.h"
#include "imaging/picture/Graphic.h"
#include "imaging/picture/PictureEx.h"
#include "paper/MatrixPaperInfo.h"
#include "platform/IntMath.h"
#include "printing/Messages.h"

#include <QPainter>
#include <algorithm>

namespace {

// The low byte is red and the third byte is blue, so 0x0000FF gives pure red.
QColor colourOf(unsigned c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Restores the document's current sheet when it goes, also when an error passes.
class SheetKeeper {
public:
    // The sheet is read at construction, so the sheet restored is the one from before any
    // SelectSheet in the guarded scope.
    explicit SheetKeeper(TLabelData& data) : data_(data), sheet_(data.CurrentSheet()) {}
    ~SheetKeeper() {
        try {
            // A stored index outside the current sheet count is not restored. A sheet that is
            // already current is not selected again. Exceptions are swallowed, because this
            // destructor may run while another exception is unwinding.
            if (sheet_ >= 0 && sheet_ < data_.SheetCount() && data_.CurrentSheet() != sheet_)
                data_.SelectSheet(sheet_);
        } catch (...) {
            // The sheet cannot be read back: the document keeps the one it has.
        }
    }
    // A copy would restore the sheet a second time.
    SheetKeeper(const SheetKeeper&) = delete;
    SheetKeeper& operator=(const SheetKeeper&) = delete;

private:
    TLabelData& data_;
    int sheet_;
};

}  // namespace

// Pages always count, and each cover adds one only when it is flagged and its sheet exists.
// Example: pageCountOf giving 10, with both covers present, yields 12.
int PrintItemCount(int sheetCount, bool frontCover, bool backCover) {
    // A cover counts only when its sheet exists.
    const int front = frontCover && sheetCount > kFrontCoverSheet ? 1 : 0;
    const int back = backCover && sheetCount > kBackCoverSheet ? 1 : 0;
    return pageCountOf(sheetCount) + front + back;
}

// Items run front cover, pages, back cover. An item out of range answers -1, so callers may pass
// unchecked indexes.
int PrintItemSheet(int item, int sheetCount, bool frontCover, bool backCover) {
    const int count = PrintItemCount(sheetCount, frontCover, backCover);
    if (item < 0 || item >= count) return -1;
    const bool front = frontCover && sheetCount > kFrontCoverSheet;
    const bool back = backCover && sheetCount > kBackCoverSheet;
    if (front && item == 0) return kFrontCoverSheet;
    if (back && item == count - 1) return kBackCoverSheet;
    // With a front cover, item 0 is the cover and item i becomes sheet i + 1; without one, items
    // are offset by kFirstPageSheet.
    return front ? item + 1 : item + kFirstPageSheet;
}

// A linear search over PrintItemSheet keeps the two mappings consistent. A sheet with no item
// answers -1.
int PrintItemOfSheet(int sheet, int sheetCount, bool frontCover, bool backCover) {
    const int count = PrintItemCount(sheetCount, frontCover, backCover);
    for (int i = 0; i < count; ++i)
        if (PrintItemSheet(i, sheetCount, frontCover, backCover) == sheet) return i;
    return -1;
}

// The captions are built in PrintItemSheet's order, so captions[i] labels item i. Page numbers
// start at 1.
QStringList PrintItemCaptions(int sheetCount, bool frontCover, bool backCover) {
    QStringList captions;
    if (frontCover && sheetCount > kFrontCoverSheet) captions << msg::frontCoverName();
    for (int p = 1; p <= pageCountOf(sheetCount); ++p) captions << msg::pageName(p);
    if (backCover && sheetCount > kBackCoverSheet) captions << msg::backCoverName();
    return captions;
}

// Height is fitted first, then width if it overflows. Example: a 2000 by 1000 face gives width
// 720, which is too wide, so height becomes 1000*360/2000 = 180 and the result is 360 by 180. Each
// side is at least 1.
QSize BlankPageSize(int faceWidth, int faceHeight) {
    if (faceWidth <= 0 && faceHeight <= 0) return {1, 1};
    if (faceHeight <= 0) return {kPrintPreviewSide, 1};
    int width = platform::mulDiv(std::max(faceWidth, 0), kPrintPreviewSide, faceHeight);
    int height = kPrintPreviewSide;
    if (width > kPrintPreviewSide) {
        height = platform::mulDiv(faceHeight, kPrintPreviewSide, faceWidth);
        width = kPrintPreviewSide;
    }
    return {std::max(width, 1), std::max(height, 1)};
}

// Larger images are box-reduced to the size FitThumbnailSize picks for the 360 square.
QImage FitPreview(const QImage& preview) {
    if (preview.width() <= kPrintPreviewSide && preview.height() <= kPrintPreviewSide)
        return preview;
    return BoxReduce(preview,
                     FitThumbnailSize(preview.size(), {kPrintPreviewSide, kPrintPreviewSide}));
}

// The cell is always kPrintCellEdge square in the side colour. A null preview yields just that
// square.
QImage ComposePrintCell(const QImage& preview, unsigned sideColour) {
    QImage cell(kPrintCellEdge, kPrintCellEdge, QImage::Format_RGB32);
    cell.fill(colourOf(sideColour));
    if (preview.isNull()) return cell;
    const QImage p = FitPreview(preview);
    const QRect centred((kPrintCellEdge - p.width()) / 2, (kPrintCellEdge - p.height()) / 2,
                        p.width(), p.height());
    QPainter painter(&cell);
    // The shadow: rings that grow darker inwards, shifted down and to the right.
    const int d = p.height() / 24;
    QRect r = centred.translated(d, d);
    int red = int(sideColour & 0xFF), green = int((sideColour >> 8) & 0xFF),
        blue = int((sideColour >> 16) & 0xFF);
    for (int k = 0; k <= d; ++k) {
        // Each ring takes 95 percent of the previous shade minus k hundredths, so a red of 225
        // becomes 213 on the first ring. Inner rings are painted later and are the darkest.
        red = std::max((red * 95 - k) / 100, 0);
        green = std::max((green * 95 - k) / 100, 0);
        blue = std::max((blue * 95 - k) / 100, 0);
        const QColor shade(red, green, blue);
        painter.fillRect(r, shade);
        const QRect s = r.adjusted(1, 1, -1, -1);
        // The copies shifted by 2 pixels blur the ring's edges.
        for (const QPoint shift : {QPoint(0, -2), QPoint(0, 2), QPoint(-2, 0), QPoint(2, 0)})
            painter.fillRect(s.translated(shift), shade);
        r = s;
    }
    // The preview is drawn last, so the shadow shows only to the right and below, by d pixels.
    painter.drawImage(centred.topLeft(), p);
    return cell;
}

TPrintPanelLogic::TPrintPanelLogic(TLabelData& data) : data_(data) {}

void TPrintPanelLogic::Build() {
    SheetKeeper keep(data_);
    sheetCount_ = data_.SheetCount();
    front_ = data_.FrontCover;
    back_ = data_.BackCover;
    const int count = PrintItemCount(sheetCount_, front_, back_);
    captions_ = PrintItemCaptions(sheetCount_, front_, back_);
    backSide_.assign(size_t(count), false);
    for (int i = 0; i < count; ++i) backSide_[size_t(i)] = data_.IsBackSide(SheetOfItem(i));
    {
        const std::lock_guard guard(lock_);
        cache_.clear();
        wanted_.clear();
    }
    count_ = count;
}

int TPrintPanelLogic::SheetOfItem(int item) const {
    return PrintItemSheet(item, sheetCount_, front_, back_);
}

int TPrintPanelLogic::ItemOfSheet(int sheet) const {
    return PrintItemOfSheet(sheet, sheetCount_, front_, back_);
}

// An item out of range gets the front colour.
unsigned TPrintPanelLogic::SideColour(int item) const {
    return item >= 0 && item < int(backSide_.size()) && backSide_[size_t(item)] ? kBackSideColour
                                                                                : kFrontSideColour;
}

QImage TPrintPanelLogic::makePreview(int item) {
    // The sheet is left selected here; callers restore it. made_ counts every attempt, failed ones
    // too.
    data_.SelectSheet(SheetOfItem(item));
    ++made_;
    QImage image;
    try {
        const std::unique_ptr<TGraphic> graphic = data_.GetPreview(0);
        if (graphic && !graphic->Empty()) {
            // Large graphics are rendered straight at the fitted size, not converted at full size
            // and then reduced.
            if (graphic->Width() > kPrintPreviewSide || graphic->Height() > kPrintPreviewSide) {
                // Drawn straight into the fitted size: no picture larger than a preview.
                TPictureEx picture;
                picture.SetGraphic(graphic->Clone());
                image = MakeThumbnail(picture, {kPrintPreviewSide, kPrintPreviewSide});
            } else {
                image = graphic->ToImage();
            }
        }
    } catch (const std::exception&) {
        // A damaged stored preview: the cell says so, the other items are not affected.
        TPictureEx error;
        // Preview caches this error image like any other, so a damaged item is not made again.
        AssignErrorPicture(error);
        return error.Graphic()->ToImage();
    }
    // The image is converted to the cells' RGB32 format and fitted, so no cached preview exceeds
    // 360 pixels either way.
    if (!image.isNull()) return FitPreview(image.convertToFormat(QImage::Format_RGB32));
    // A face without objects: a white page with the face's proportions.
    const TPaperInfo& paper = data_.LayoutPaper();
    // The first face gives the proportions. A paper without faces uses its whole size.
    const TRect face = paper.GetFaceCount() > 0 ? paper.GetFaceBounds(0)
                                                : TRect{0, 0, paper.Width(), paper.Height()};
    QImage blank(BlankPageSize(face.Width(), face.Height()), QImage::Format_RGB32);
    blank.fill(Qt::white);
    return blank;
}

QImage TPrintPanelLogic::Preview(int item) {
    // Bounds come from count_, not from the cache size. An item past the cache's end is made, and
    // the cache grows to hold it.
    if (item < 0 || item >= count_) return {};
    {
        const std::lock_guard guard(lock_);
        if (item < int(cache_.size()) && !cache_[size_t(item)].isNull())
            return cache_[size_t(item)];
    }
    // After Stop nothing new is made, but previews already cached are still answered.
    if (stopping_) return PlaceholderPictureImage();
    const QImage made = makePreview(item);
    {
        const std::lock_guard guard(lock_);
        // The cache grows only on demand: making item 5 in an empty cache gives six slots, five of
        // them null.
        if (int(cache_.size()) <= item) cache_.resize(size_t(item) + 1);
        cache_[size_t(item)] = made;
        // Making an item also removes any pending request for it, so the same preview is not made
        // twice.
        std::erase(wanted_, item);
    }
    // The callback runs outside the lock, so it may call Cell or HasPreview without deadlock.
    if (OnPreviewMade) OnPreviewMade(item);
    return made;
}

QImage TPrintPanelLogic::PreviewOfSheet(int sheet) {
    return Preview(ItemOfSheet(sheet));
}

int TPrintPanelLogic::MakeWantedPreview() {
    if (stopping_) return -1;
    int item = -1;
    {
        const std::lock_guard guard(lock_);
        if (wanted_.empty()) return -1;
        item = wanted_.front();
    }
    // The keeper restores the sheet that Preview selects. The item leaves the queue only once
    // Preview has stored it.
    SheetKeeper keep(data_);
    Preview(item);
    return item;
}

QImage TPrintPanelLogic::Cell(int item) {
    // Bounds come from backSide_, so before Build every item answers null. A miss is queued at
    // most once, and never after Stop.
    if (item < 0 || item >= int(backSide_.size())) return {};
    QImage preview;
    {
        const std::lock_guard guard(lock_);
        if (item < int(cache_.size())) preview = cache_[size_t(item)];
        if (preview.isNull() && !stopping_ &&
            std::find(wanted_.begin(), wanted_.end(), item) == wanted_.end())
            wanted_.push_back(item);
    }
    if (preview.isNull()) return PlaceholderPictureImage();
    // The cell is composed on every call; only the preview is cached.
    return ComposePrintCell(preview, SideColour(item));
}

bool TPrintPanelLogic::HasPreview(int item) const {
    const std::lock_guard guard(lock_);
    return item >= 0 && item < int(cache_.size()) && !cache_[size_t(item)].isNull();
}

std::vector<int> TPrintPanelLogic::Wanted() const {
    const std::lock_guard guard(lock_);
    return {wanted_.begin(), wanted_.end()};
}

void TPrintPanelLogic::Stop() {
    // The flag is atomic, so Cell on the worker reads it without the lock.
    stopping_ = true;
}
