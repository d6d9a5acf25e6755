/*
 * Runs the photo sequence against a TLabelData alone. The site is an owned TDOList that holds face
 * 0 of the current sheet. ShowSheet fills the site from the document and lays out fresh frames on
 * a page never initialised. StoreFace writes the site back and clears changed_, and GoToPage and
 * Finish store only while changed_ is set. AddPage, LayOutFromPage and layOutFrom build a page's
 * frames from an earlier page through FramesFromPage. The free helpers work on TLabelData directly
 * by selecting sheets.
 */
#include "album/AlbumSequenceContext.h"

#include "album/LabelData.h"
#include "album/PageFrames.h"
#include "album/PageLimits.h"
#include "album/SheetRoles.h"
#include "imaging/picture/PictureLoader.h"
#include "objects/AlbumPhoto.h"
#include "objects/DateStamp.h"
#include "paper/ExtraPaperInfo.h"
#include "paper/MatrixPaperInfo.h"
#include "paper/MirrorFaceLayout.h"
#include "platform/DateTime.h"

#include <QFileInfo>
#include <QScopeGuard>

void LayOutNewPage(TLabelData& data, TDOList& site) {
    // The paper is cloned so that mirroring for a back side never alters the sheet's own paper.
    const std::unique_ptr<TPaperInfo> paper = data.SheetPaper().Clone();
    if (data.IsBackSide(data.CurrentSheet())) {
        // MirrorFaceLayout runs with the paper in portrait, and the landscape flag is put back
        // before the face bounds are read.
        const bool landscape = paper->Landscape();
        paper->SetLandscape(false);
        MirrorFaceLayout(*paper);
        paper->SetLandscape(landscape);
    }
    std::vector<TRect> faces;
    for (int i = 0; i < paper->GetFaceCount(); ++i) faces.push_back(paper->GetFaceBounds(i));
    // The paper's album extra decides whether the photos cover the whole paper and whether
    // the frames stay where the paper puts them.
    const TExAlbumInfo& extra = data.AlbumExtra();
    for (auto& frame :
         NewPageFrames(faces, {paper->Width(), paper->Height()}, extra.FullPaint, extra.LabelFixed))
        site.AddOwned(std::move(frame));
}

TAlbumSequenceContext::TAlbumSequenceContext(TLabelData& data, QStringList photos)
    : data_(data), photos_(std::move(photos)) {}

// The site owns the objects it loaded or laid out, so FreeAll deletes them with the context.
TAlbumSequenceContext::~TAlbumSequenceContext() {
    site_.FreeAll();
}

void TAlbumSequenceContext::Open(int sheet) {
    // TLabelData::SelectSheet writes the previous sheet's records before switching, and ShowSheet
    // then replaces the site.
    data_.SelectSheet(sheet);
    ShowSheet();
}

void TAlbumSequenceContext::Finish() {
    if (changed_) StoreFace();
}

int TAlbumSequenceContext::SheetCount() {
    return data_.SheetCount();
}

int TAlbumSequenceContext::CurrentSheet() {
    return data_.CurrentSheet();
}

void TAlbumSequenceContext::SelectSheet(int index) {
    data_.SelectSheet(index);
}

std::optional<QString> TAlbumSequenceContext::PageLimitMessage() {
    return ::PageLimitMessage(data_);
}

// Returns {photo frames, empty frames}; other objects are not counted, so a face with four photos
// (one empty) and a text gives {4, 1}.
std::pair<int, int> StoredPhotoFrames(TLabelData& data, int sheet) {
    const int current = data.CurrentSheet();
    // The guard reselects the caller's sheet even when loading throws, so counting never moves the
    // current sheet.
    const auto back = qScopeGuard([&] { data.SelectSheet(current); });
    data.SelectSheet(sheet);
    TDOList list;
    data.LoadFaceObjects(0, list);
    int frames = 0, empty = 0;
    for (TDrawObject* o : list)
        if (auto* p = dynamic_cast<TLOAlbumPhoto*>(o)) {
            ++frames;
            if (p->IsEmptyFrame()) ++empty;
        }
    // The loaded objects belong to this local list and are freed here; only the counts leave.
    list.FreeAll();
    return {frames, empty};
}

// Unlike StoredPhotoFrames, this leaves `sheet` selected. TakeOwned passes the loaded objects to
// the caller, and Clear then empties the list without freeing them.
std::vector<std::unique_ptr<TDrawObject>> LoadSheetFace(TLabelData& data, int sheet) {
    data.SelectSheet(sheet);
    TDOList list;
    data.LoadFaceObjects(0, list);
    auto owned = list.TakeOwned();
    list.Clear();
    return owned;
}

// The list only borrows `objects` and is cleared rather than freed, so the caller keeps ownership;
// the document is marked modified even when nothing differs.
void SaveSheetFace(TLabelData& data, int sheet, const std::vector<TDrawObject*>& objects) {
    data.SelectSheet(sheet);
    TDOList list;
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) list.Add(*it);  // front first
    data.SaveFaceObjects(0, list);
    list.Clear();
    data.SetModified(true);
}

void LoadPhotoFile(const QString& file, TLoadedPhoto& photo) {
    LoadPicture(photo.Picture, file);
    photo.Source = isFile;
    const std::optional<QDateTime> exif = PictureExifDate(photo.Picture);
    // The EXIF date is preferred; a picture without one is dated by the file's last modification
    // time.
    photo.Date = platform::toStoredDateTime(exif ? *exif : QFileInfo(file).lastModified());
}

int TAlbumSequenceContext::CountStoredFrames(int sheet) {
    return StoredPhotoFrames(data_, sheet).first;
}

bool TAlbumSequenceContext::HasStoredEmptyFrame(int sheet) {
    return StoredPhotoFrames(data_, sheet).second > 0;
}

std::vector<std::unique_ptr<TDrawObject>> TAlbumSequenceContext::LoadFace(int sheet) {
    return LoadSheetFace(data_, sheet);
}

void TAlbumSequenceContext::SaveFace(int sheet, const std::vector<TDrawObject*>& objects) {
    SaveSheetFace(data_, sheet, objects);
}

TSequencePaper TAlbumSequenceContext::LayoutPaper() {
    const TPaperInfo& paper = data_.LayoutPaper();
    return {paper.Width(), paper.Height(), paper.Landscape()};
}

std::vector<TDrawObject*> TAlbumSequenceContext::storedObjects() const {
    // Without the paper's own design objects (layer group -50), front-most first.
    std::vector<TDrawObject*> objects;
    for (auto it = site_.Items().rbegin(); it != site_.Items().rend(); ++it)
        if ((*it)->LayerGroup() != -50) objects.push_back(*it);
    return objects;
}

// The list borrows the site's objects and is cleared without freeing them, because site_ still
// owns them. Clearing changed_ lets the next GoToPage or Finish skip storing again.
void TAlbumSequenceContext::StoreFace() {
    TDOList list;
    for (TDrawObject* o : storedObjects()) list.Add(o);
    data_.SaveFaceObjects(0, list);
    list.Clear();
    data_.FaceModified = true;
    data_.SetModified(true);
    changed_ = false;
}

// Any unsaved change on the site is dropped. A non-cover sheet whose FaceInit (read with the
// sheet's Info record) is false gets new frames. It is then marked changed, so the frames reach
// the document at the next GoToPage or Finish.
void TAlbumSequenceContext::ShowSheet() {
    site_.FreeAll();
    data_.LoadFaceObjects(0, site_);
    changed_ = false;
    if (!data_.FaceInit && !isCover(CurrentSheet())) {
        LayOutNewPage(data_, site_);
        data_.FaceInit = true;
        changed_ = true;
    }
}

void TAlbumSequenceContext::AddPage() {
    // The current page is stored before anything else, so the copies taken next match what the
    // document holds for sheet `from`.
    StoreFace();
    const int from = data_.CurrentSheet();
    // The page just stored is still on the site: the new page's frames come from copies of
    // it rather than from reading it back.
    TDOList copies;
    const bool copied = data_.CopyAsLoaded(storedObjects(), copies);
    ::AddPage(data_);
    // The new page is marked initialised, so a later ShowSheet keeps the frames laid out here
    // instead of making fresh ones.
    data_.FaceInit = true;
    if (copied) {
        auto owned = copies.TakeOwned();
        copies.Clear();
        layOutFrom(std::move(owned), from);
    } else {
        LayOutFromPage(from);
    }
    changed_ = true;
    // With both sides in use, the site is stored first, so FlipFollowingPages, given this context,
    // starts from a document that already holds the new page.
    if (data_.FaceSides == fsBoth) {
        // The pages after the new one change sides.
        StoreFace();
        FlipFollowingPages(*this, data_.CurrentSheet() + 1);
    }
}

void TAlbumSequenceContext::GoToPage(int n) {
    if (changed_) StoreFace();
    data_.SelectSheet(n);
    ShowSheet();
}

void TAlbumSequenceContext::AppendSheet() {
    data_.AddSheet();
    data_.FaceInit = true;
    site_.FreeAll();
    changed_ = true;
}

// The guard restores the current sheet once page n is read, so layOutFrom places the frames on the
// current sheet and compares sides against it.
void TAlbumSequenceContext::LayOutFromPage(int n) {
    const int current = data_.CurrentSheet();
    TDOList loaded;
    {
        const auto back = qScopeGuard([&] { data_.SelectSheet(current); });
        data_.SelectSheet(n);
        data_.LoadFaceObjects(0, loaded);
    }
    auto owned = loaded.TakeOwned();
    loaded.Clear();
    layOutFrom(std::move(owned), n);
}

// FramesFromPage is told whether page n and the current page lie on different sides (on fsBoth
// sheets 2 and 3 differ, 2 and 4 do not). changed_ is left false here, and AddPage sets it
// afterward.
void TAlbumSequenceContext::layOutFrom(std::vector<std::unique_ptr<TDrawObject>> objects, int n) {
    const int current = data_.CurrentSheet();
    auto kept = FramesFromPage(std::move(objects), data_.IsBackSide(n) != data_.IsBackSide(current),
                               LayoutPaper());
    site_.FreeAll();
    for (auto& o : kept) site_.AddOwned(std::move(o));
    changed_ = false;
}

void TAlbumSequenceContext::LoadPhoto(int index, TLoadedPhoto& photo) {
    // `index` counts into the photo files given to the constructor.
    LoadPhotoFile(photos_.at(index), photo);
}

void TAlbumSequenceContext::ShowMessage(const QString& text) {
    // Without a handler, messages and counter texts are dropped.
    if (OnMessage) OnMessage(text);
}

void TAlbumSequenceContext::SetCounterText(const QString& text) {
    if (OnCounter) OnCounter(text);
}
