/*
 * Holds the state behind choosing a paper from the catalogue. RebuildEntries turns each catalogue
 * paper into a TPaperEntry with its name, group, sides and extras; three linked filters (group,
 * photo size and what the printer accepts) then narrow these entries into a layout list with one
 * selected row. Selecting a row clones that paper, orients it and loads its album extra; Apply
 * writes the paper and the reversal choice onto a document. The Refresh flags pick which lists to
 * rebuild, and each choose method rebuilds the other lists so they agree. RenderPaperPreview draws
 * a paper with optional design objects into an image.
 */
#include "editor/PaperSelectLogic.h"

#include "album/LabelData.h"
#include "album/NewAlbum.h"
#include "album/PageLimits.h"
#include "album/SheetRoles.h"
#include "app/frame/AppFrame.h"
#include "drawing/CanvasUtils.h"
#include "drawing/DOList.h"
#include "drawing/Facets.h"
#include "editor/PaperSelectMessages.h"
#include "objects/BackImage.h"
#include "paper/ExtraPaperInfo.h"
#include "paper/ImagePaperInfo.h"
#include "paper/MatrixPaperInfo.h"
#include "paper/Messages.h"
#include "paper/PaperFaceObjects.h"
#include "paper/PaperSite.h"
#include "paper/PapersV2.h"
#include "platform/Format.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <climits>

using platform::format;

namespace {

// Answers for no printer: every paper is taken.
TPrinterPaperAnswers acceptingEverything() {
    // The widest size range with album media allowed; used from construction on, and by Refresh
    // whenever no printer query is set.
    TPrinterPaperAnswers a;
    a.range.minimum = {0, 0};
    a.range.maximum = {INT_MAX, INT_MAX};
    a.albumMedia = true;
    return a;
}

template <class T>
std::unique_ptr<T> loadExtra(const TPapersV2& catalogue, const QString& store,
                             const QString& paper) {
    // The catalogue answers a base-typed extra; ownership passes to the typed pointer only when
    // the dynamic type matches, otherwise the original unique_ptr deletes it, so a missing extra
    // and one of another type both read as null.
    auto extra = catalogue.LoadPaperExtra(store, paper);
    if (auto* typed = dynamic_cast<T*>(extra.get())) {
        extra.release();
        return std::unique_ptr<T>(typed);
    }
    return nullptr;
}

// The first face's rectangle (the paper's without faces) in the current orientation.
TRect firstFace(const TPaperInfo& paper) {
    return paper.GetFaceCount() > 0 ? paper.GetFaceBounds(0)
                                    : TRect{0, 0, paper.Width(), paper.Height()};
}

bool isCoverPaper(const TPaperInfo& paper) {
    return IsAlbumPaper(paper) && IsCoverPaper(paper);
}

// Values are tenths of a millimetre with one decimal kept: 215 gives "21.5", 50 gives "5.0".
QString millimetres(int tenths) {
    return QString::number(tenths / 10.0, 'f', 1);
}

}  // namespace

// A function-local static: one defaults object per process, created on the first call and shared
// by every logic built with it.
TPaperSelectDefaults& ProcessPaperSelectDefaults() {
    static TPaperSelectDefaults defaults;
    return defaults;
}

void OrientPaper(TPaperInfo& paper, bool landscape) {
    // Flips only when the first face's shape disagrees with the wanted orientation: a 900 by 600
    // face with landscape false gives true != false and flips; a square face never flips.
    const TRect r = firstFace(paper);
    if ((r.Width() > r.Height()) != landscape && r.Width() != r.Height())
        paper.SetLandscape(!paper.Landscape());
}

TPaperSelectLogic::TPaperSelectLogic(TPapersV2* catalogue, PrinterQuery printer,
                                     TPaperSelectDefaults& defaults)
    : catalogue_(catalogue), query_(std::move(printer)), defaults_(defaults) {
    // The query is asked only by Refresh with psPrinter, never here; entries are built now, but no
    // list exists until a Refresh.
    printer_ = acceptingEverything();
    RebuildEntries();
}

TPaperSelectLogic::~TPaperSelectLogic() = default;

void TPaperSelectLogic::RebuildEntries() {
    entries_.clear();
    if (!catalogue_) return;
    entries_.reserve(size_t(catalogue_->Count()));
    for (int i = 0; i < catalogue_->Count(); ++i) {
        const TPaperInfo* p = catalogue_->Papers(i);
        if (!p) continue;
        TPaperEntry e;
        e.Index = i;
        e.Name = p->PaperName();
        e.Group = p->GroupName();
        e.User = !p->ReadOnly();
        // Short side first, so a paper compares the same either way round: 297 by 210 gives (210,
        // 297).
        e.Sides = QSize(std::min(p->PortraitWidth(), p->PortraitHeight()),
                        std::max(p->PortraitWidth(), p->PortraitHeight()));
        e.PhotoAlbum = IsAlbumPaper(*p);
        if (const auto ex = loadExtra<TExPaperInfo>(*catalogue_, TPapersV2::ExtraInfos, e.Name)) {
            e.Company = ex->Company;
            e.Purpose = ex->Purpose;
        } else {
            // Without an extra, company and purpose both show the unset caption.
            e.Company = e.Purpose = msg::unsetCompany();
        }
        if (const auto a =
                loadExtra<TExAlbumInfo>(*catalogue_, TPapersV2::ExtraAlbumInfo, e.Name)) {
            e.PhotoSize = a->PhotoSize;
            e.Memo = a->PaperMemo;
        }
        entries_.push_back(std::move(e));
    }
}

// --- filters and lists ---

bool TPaperSelectLogic::passesPhotoSize(const TPaperEntry& e) const {
    // With no size chosen every entry passes; the "all" entry passes only sizes offered for the
    // current group and printer, the empty size included.
    if (!photo_) return true;
    if (*photo_ == msg::allPhotoSizes()) return offeredSizes_.contains(e.PhotoSize);
    return e.PhotoSize == *photo_;
}

bool TPaperSelectLogic::passesGroup(const TPaperEntry& e) const {
    return group_.isEmpty() || e.Group == group_;
}

bool TPaperSelectLogic::printable(const TPaperEntry& e) const {
    return printer_.Accepts(e.Sides, e.PhotoAlbum);
}

// The steps run in this order because each list reads the ones before it: groups use the photo
// size, photo sizes use the group, and layouts use both.
void TPaperSelectLogic::Refresh(int flags) {
    // A printer that cannot be asked raises here, before any list changes.
    if (flags & psPrinter) printer_ = query_ ? query_() : acceptingEverything();
    if (flags & psGroups) rebuildGroups();
    if (flags & psPhotoSizes) rebuildPhotoSizes();
    if (flags & psLayouts) rebuildLayouts();
}

void TPaperSelectLogic::rebuildGroups() {
    groups_.clear();
    for (const TPaperEntry& e : entries_)
        if (passesPhotoSize(e) && printable(e) && !groups_.contains(e.Group)) groups_ << e.Group;
    // A group that is no longer offered is replaced by the first one; on an empty list value(0)
    // gives an empty group, which passesGroup lets every entry through.
    if (!groups_.contains(group_)) group_ = groups_.value(0);
}

void TPaperSelectLogic::rebuildPhotoSizes() {
    offeredSizes_.clear();
    // "all" always stays first, so front() below always finds an element.
    photoSizes_ = QStringList{msg::allPhotoSizes()};
    for (const TPaperEntry& e : entries_) {
        if (!passesGroup(e) || !printable(e) || offeredSizes_.contains(e.PhotoSize)) continue;
        offeredSizes_ << e.PhotoSize;
        // Papers without a photo size are offered under "all"; no empty entry is shown.
        if (!e.PhotoSize.isEmpty()) photoSizes_ << e.PhotoSize;
    }
    if (!photo_ || !photoSizes_.contains(*photo_)) photo_ = photoSizes_.front();
}

void TPaperSelectLogic::rebuildLayouts() {
    layouts_.clear();
    // No group offered: the printer takes none of the papers.
    if (!groups_.isEmpty())
        for (size_t i = 0; i < entries_.size(); ++i) {
            const TPaperEntry& e = entries_[i];
            if (passesGroup(e) && passesPhotoSize(e) && printable(e)) layouts_.push_back(int(i));
        }
    // A column chosen by a click keeps its ascending order through rebuilds.
    if (sortColumn_) sortLayouts(false);
    // The row follows the selected paper by name; without a match it is row 0, or -1 when the list
    // is empty.
    int row = layouts_.empty() ? -1 : 0;
    for (size_t r = 0; r < layouts_.size(); ++r)
        if (entries_[size_t(layouts_[r])].Name == selectedName_) row = int(r);
    SelectLayout(row);
}

// Stable, so papers with equal keys keep catalogue order; the comparison is case-sensitive on the
// name or the photo size.
void TPaperSelectLogic::sortLayouts(bool descending) {
    const TLayoutColumn column = sortColumn_.value_or(TLayoutColumn::Name);
    const auto key = [&](int i) -> const QString& {
        const TPaperEntry& e = entries_[size_t(i)];
        return column == TLayoutColumn::Name ? e.Name : e.PhotoSize;
    };
    std::stable_sort(layouts_.begin(), layouts_.end(), [&](int a, int b) {
        const int c = QString::compare(key(a), key(b), Qt::CaseSensitive);
        return descending ? c > 0 : c < 0;
    });
}

void TPaperSelectLogic::ClickColumn(TLayoutColumn column) {
    // The first click on a column sorts ascending; a second click on it sorts descending and
    // forgets the column, so later rebuilds do not sort again.
    if (sortColumn_ == column) {
        sortLayouts(true);
        sortColumn_.reset();
    } else {
        sortColumn_ = column;
        sortLayouts(false);
    }
    // The row moves with the selected paper's name to its new position.
    const auto it = std::find_if(layouts_.begin(), layouts_.end(),
                                 [&](int i) { return entries_[size_t(i)].Name == selectedName_; });
    layoutRow_ = it == layouts_.end() ? (layouts_.empty() ? -1 : 0) : int(it - layouts_.begin());
}

int TPaperSelectLogic::PhotoSizeIndex() const {
    return photo_ ? int(photoSizes_.indexOf(*photo_)) : -1;
}

// An out-of-range index changes nothing; a new group rebuilds photo sizes and layouts, but not the
// group list.
void TPaperSelectLogic::ChooseGroup(int index) {
    if (index < 0 || index >= groups_.size()) return;
    group_ = groups_[index];
    Refresh(psPhotoSizes | psLayouts);
}

// False for a group that is not offered, leaving the state unchanged.
bool TPaperSelectLogic::ChooseGroup(const QString& group) {
    const int i = int(groups_.indexOf(group));
    if (i < 0) return false;
    ChooseGroup(i);
    return true;
}

void TPaperSelectLogic::ChoosePhotoSize(int index) {
    if (index < 0 || index >= photoSizes_.size()) return;
    photo_ = photoSizes_[index];
    Refresh(psGroups | psLayouts);
}

bool TPaperSelectLogic::ChoosePhotoSize(const QString& size) {
    const int i = int(photoSizes_.indexOf(size));
    if (i < 0) return false;
    ChoosePhotoSize(i);
    return true;
}

const TPaperEntry* TPaperSelectLogic::SelectedEntry() const {
    if (layoutRow_ < 0 || layoutRow_ >= int(layouts_.size())) return nullptr;
    return &entries_[size_t(layouts_[size_t(layoutRow_)])];
}

void TPaperSelectLogic::SelectLayout(int row) {
    // Any row out of range clears the selection; selectedName_ keeps its old value then, so a
    // later rebuild can find that paper again.
    layoutRow_ = row >= 0 && row < int(layouts_.size()) ? row : -1;
    if (const TPaperEntry* e = SelectedEntry()) selectedName_ = e->Name;
    updatePaper();
}

bool TPaperSelectLogic::SelectPaper(const QString& name) {
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const TPaperEntry& e) { return e.Name == name; });
    // An unknown or unprintable name fails with no change.
    if (it == entries_.end() || !printable(*it)) return false;
    // The photo filter is cleared and the paper's own group chosen, so the full refresh offers
    // that paper; the result confirms it really ended up selected.
    photo_.reset();
    group_ = it->Group;
    selectedName_ = name;
    Refresh(psGroups | psPhotoSizes | psLayouts);
    return SelectedEntry() && SelectedEntry()->Name == name;
}

// --- the chosen paper ---

void TPaperSelectLogic::updatePaper() {
    // Both are cleared first, so with no selection they stay null; the clone lets orientation
    // change without touching the catalogue's paper.
    paper_.reset();
    album_.reset();
    const TPaperEntry* e = SelectedEntry();
    if (!e || !catalogue_) return;
    paper_ = catalogue_->Papers(e->Index)->Clone();
    album_ = loadExtra<TExAlbumInfo>(*catalogue_, TPapersV2::ExtraAlbumInfo, e->Name);
    OrientPaper(*paper_, landscape_);
    // A cover is printed on one side: reversing even pages falls back to none.
    if (reversal_ == fsBoth && isCoverPaper(*paper_)) reversal_ = fsFront;
}

QString TPaperSelectLogic::SizeLabel() const {
    return paper_ ? sizes_.SizeLabel(*paper_) : QString();
}

void TPaperSelectLogic::SetLandscape(bool landscape) {
    // Remembered for later selections and applied at once to the current paper.
    landscape_ = landscape;
    if (paper_) OrientPaper(*paper_, landscape_);
}

void TPaperSelectLogic::SetReversal(TFaceSides reversal) {
    reversal_ = reversal;
    // The same cover rule as in updatePaper.
    if (reversal_ == fsBoth && paper_ && isCoverPaper(*paper_)) reversal_ = fsFront;
}

bool TPaperSelectLogic::ReversalEnabled(TFaceSides choice) const {
    // Any reversal needs an album extra that allows it, and "both" also needs a paper that is not
    // a cover.
    const bool canReverse = album_ && album_->CanReverse;
    if (choice == fsBoth) return canReverse && paper_ && !isCoverPaper(*paper_);
    return canReverse;
}

TFaceSides TPaperSelectLogic::EffectiveReversal() const {
    // A disabled choice prints the front only, for example on any paper without an album extra.
    return ReversalEnabled(reversal_) ? reversal_ : fsFront;
}

bool TPaperSelectLogic::PreviewMirrored() const {
    const TFaceSides r = EffectiveReversal();
    return r == fsBoth || r == fsBack;
}

QStringList TPaperSelectLogic::Details() const {
    QStringList lines;
    if (!paper_) return lines;
    const int faces = paper_->GetFaceCount();
    // A grid paper shows its columns and rows; any other paper shows its face count.
    if (const auto* grid = dynamic_cast<const TMatrixPaperInfo*>(paper_.get()))
        lines << msg::faceCountLine() +
                     format(msg::gridFaces(), grid->FaceCountX, grid->FaceCountY);
    else
        lines << msg::faceCountLine() + QString::number(faces) + msg::facesSuffix();
    // The photo size line needs a photo size and at least one face, and gives face 0's size in
    // millimetres.
    if (album_ && !album_->PhotoSize.isEmpty() && faces > 0) {
        const TRect r = paper_->GetFaceRect(0);
        lines << format(
            msg::photoSizeLine(), album_->PhotoSize,
            format(msg::faceSizeMillimetres(), millimetres(r.Width()), millimetres(r.Height())));
    }
    if (album_ && !album_->PaperMemo.isEmpty()) lines << msg::paperMemoLine() + album_->PaperMemo;
    return lines;
}

// --- maintenance ---

bool TPaperSelectLogic::CanEdit() const {
    const TPaperEntry* e = SelectedEntry();
    // Writable papers are editable by anyone; read-only ones only under Maintenance.
    return e && (e->User || Maintenance);
}

void TPaperSelectLogic::DeleteSelected() {
    const TPaperEntry* e = SelectedEntry();
    if (!e || !catalogue_) return;
    const int row = layoutRow_;
    // The next row's name is taken before deletion shifts the indices; when the last row is
    // deleted it is empty, so the rebuild falls back to row 0.
    const QString next = row + 1 < int(layouts_.size())
                             ? entries_[size_t(layouts_[size_t(row + 1)])].Name
                             : QString();
    catalogue_->DeletePaper(e->Index);
    selectedName_ = next;
    RebuildEntries();
    Refresh(psGroups | psPhotoSizes | psLayouts);
}

// --- the document ---

void TPaperSelectLogic::ShowDocumentPaper(const TLabelData& document) {
    if (!catalogue_) return;
    const TPaperInfo& shown = document.SheetPaper();
    // The document's paper is matched against the catalogue, and a paper the catalogue lacks is
    // added.
    const auto matched = catalogue_->MatchPaper(shown);
    const QString name = matched->PaperName();
    if (catalogue_->IndexOfPaper(name) < 0) {
        // The catalogue learns the document's paper, as a paper the user may delete.
        matched->SetReadOnly(false);
        catalogue_->StorePaper(*matched);
        RebuildEntries();
    }
    const TRect r = firstFace(shown);
    // First use is always landscape; otherwise the document's first face decides.
    landscape_ = defaults_.FirstUse || r.Width() > r.Height();
    // A negative default reversal means none was saved, so the paper's CanReverse decides; a saved
    // value is clamped to 0..2.
    if (defaults_.DefaultReversal < 0) {
        const auto album = loadExtra<TExAlbumInfo>(*catalogue_, TPapersV2::ExtraAlbumInfo, name);
        reversal_ = album && album->CanReverse ? fsBoth : fsFront;
    } else {
        reversal_ = TFaceSides(std::clamp(defaults_.DefaultReversal, 0, 2));
    }
    // On first use no name is preselected and the layouts take row 0; when the document's paper is
    // not selectable, its name is kept for the rebuild.
    if (defaults_.FirstUse) {
        selectedName_.clear();
        Refresh(psLayouts);
    } else if (!SelectPaper(name)) {
        selectedName_ = name;
        Refresh(psLayouts);
    }
}

bool TPaperSelectLogic::Apply(TLabelData& document) {
    const TPaperEntry* e = SelectedEntry();
    // With nothing selected the document is left unchanged and false is answered.
    if (!paper_ || !e || !catalogue_) return false;
    designFlag_ = true;
    const TFaceSides reversal = EffectiveReversal();
    if (MakeDefault) {
        WriteStringSetting(QStringLiteral("DefaultPaperName"), paper_->PaperName());
        WriteBoolSetting(QStringLiteral("DefaultDesign"), designFlag_);
        WriteBoolSetting(QStringLiteral("DefaultLandScape"), paper_->Landscape());
        defaults_.DefaultReversal = int(reversal);
    }
    // Cleared so the next ShowDocumentPaper orients from the document instead of forcing
    // landscape.
    defaults_.FirstUse = false;
    // The paper goes onto the first-page sheet when the document has that sheet.
    if (document.SheetCount() > kFirstPageSheet) document.SelectSheet(kFirstPageSheet);
    SetSheetPaperFromCatalogue(document, *catalogue_, *paper_);
    document.SeparatelyDesign = designFlag_;
    document.FaceSides = reversal;
    return true;
}

QString GroupPictureName(const QString& group) {
    // The caption holds "group=picture" pairs split by '|'; the first matching pair wins, and an
    // unknown group answers empty. A pair without '=' compares and answers as a whole, since
    // left(-1) and mid(0) give the entire string.
    for (const QString& pair : msg::groupPictureMap().split(u'|')) {
        const qsizetype eq = pair.indexOf(u'=');
        if (pair.left(eq) == group) return pair.mid(eq + 1);
    }
    return {};
}

QImage RenderPaperPreview(const TPaperInfo& paper, const TImagePaperInfo* design, bool mirrored,
                          QSize size) {
    // At least 1 by 1 and white, so an unsized paper or an empty size still answers a blank image.
    QImage image(std::max(size.width(), 1), std::max(size.height(), 1), QImage::Format_RGB32);
    image.fill(0xFFFFFFFF);
    if (paper.Width() <= 0 || paper.Height() <= 0 || size.isEmpty()) return image;
    const auto protector = ProtectBitmapCanvases();
    TPaperSite site;
    site.SetBorder(false);
    site.SetColor(clWhite);
    site.SetPaper(&paper);
    auto shown = paper.Clone();
    for (int face = 0; design && !design->IsEmpty() && face < shown->GetFaceCount(); ++face) {
        TDOList objects;
        // A separately designed paper gives each face its own objects; otherwise face 0's objects
        // repeat on every face.
        design->CopyFaceObjects(design->SeparatelyDesign ? face : 0, objects);
        if (objects.IsEmpty()) continue;
        // Laid out for the portrait face: turned for landscape papers, mirrored on back sides,
        // then moved onto the face.
        if (shown->Landscape()) TurnFaceObjects(objects, *shown, face, true);
        if (mirrored) MirrorFaceObjects(objects, *shown, face);
        const TRect f = shown->GetFaceBounds(face);
        // Ownership moves to the site; the list is then cleared before the next face.
        for (auto& o : objects.TakeOwned()) {
            // A background covers its face, as it does on a document's sheet; turning only
            // moves its portrait rectangle.
            if (auto* back = dynamic_cast<TLOBackImage*>(o.get())) {
                TFaceInfo info;
                shown->GetFaceInfo(face, info);
                back->SetFaceInfo(info);
                back->SetLogBounds(f);
            } else if (auto* e = QueryFacet<IDOEncloseBounds>(o.get())) {
                e->OffsetBy(f.Left, f.Top);
            }
            o->SetSelectable(false);
            site.InsertObject(std::move(o));
        }
        objects.Clear();
    }
    // 254 dots per inch draw one logical unit (0.1 mm) per pixel.
    const double fit =
        std::min(double(image.width()) / paper.Width(), double(image.height()) / paper.Height());
    const QImage drawn = RenderSite(site, std::max(1, int(254 * fit)));
    QPainter painter(&image);
    painter.drawImage((image.width() - drawn.width()) / 2, (image.height() - drawn.height()) / 2,
                      drawn);
    return image;
}
