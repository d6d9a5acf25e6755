/*
 * Keeps an album document in temporary storage. Each entry of a sheet list holds an Info stream of
 * per-sheet properties, the sheet paper and its extras, a list of face object streams and a list
 * of PNG previews. Only the current sheet's records live in the object. SelectSheet writes them
 * back and loads the next sheet's, so edits to records, papers or faces need the intended sheet
 * selected. Faces go to and from TDOLists, with loaded objects fitted to the layout paper. Saving
 * a face rebuilds its preview, and SaveToFile compresses face streams in batches before writing
 * the file.
 */
#include "album/LabelData.h"

#include "album/AlbumClasses.h"
#include "album/DesignBackgrounds.h"
#include "album/KeptData.h"
#include "album/LDObjects.h"
#include "album/Messages.h"
#include "album/PageLimits.h"
#include "album/PreviewReader.h"
#include "album/PrintableArea.h"
#include "document/Messages.h"
#include "document/ProductDB.h"
#include "document/ProductInfo.h"
#include "document/storage/DocNameList.h"
#include "document/storage/DocStream.h"
#include "document/storage/StorageMode.h"
#include "document/storage/TemporaryStorage.h"
#include "document/stream/ComponentStream.h"
#include "document/stream/PropertyBuilder.h"
#include "document/stream/Stream.h"
#include "drawing/DOGroup.h"
#include "drawing/DOList.h"
#include "drawing/FaceObjects.h"
#include "drawing/Facets.h"
#include "imaging/Parallel.h"
#include "imaging/PhasedProgress.h"
#include "imaging/codecs/Container.h"
#include "imaging/picture/PictureData.h"
#include "imaging/picture/PngImage.h"
#include "imaging/picture/SafetyBitmap.h"
#include "imaging/picture/StreamBytes.h"
#include "objects/AlbumPhoto.h"
#include "objects/BackImage.h"
#include "objects/LODate.h"
#include "paper/ExtraPaperInfo.h"
#include "paper/ImagePaperInfo.h"
#include "paper/MatrixPaperInfo.h"
#include "paper/Messages.h"
#include "paper/PaperFaceObjects.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/FileLock.h"
#include "platform/cfb/CfbError.h"

#include <QBuffer>
#include <QFile>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <cmath>

VELLUMO_DEFINE_PERSISTENT(TLabelData)

namespace {

// The sheet list's path in the storage, and within each sheet the face stream list and the preview
// stream list.
const QString kSheetList = QStringLiteral("Sheets\\NameList");
const QString kFaceList = QStringLiteral("NameList");
const QString kPreviewList = QStringLiteral("Preview");

// Record 0 describes the product, records 1 and 2 the creator (English and Japanese).
std::unique_ptr<TComponent> newProductRecord(size_t index) {
    auto record = std::make_unique<TProductInfo>();
    if (index == 0)
        record->CompleteAsProduct();
    else
        record->MakeCreatorDefaults();
    return record;
}

// A shared lock on the file being replaced: refused while another program writes it.
// A file that cannot be opened is taken as a new one.
platform::FileLock lockTarget(const QString& fileName) {
    platform::FileLock lock(fileName, platform::LockKind::Shared, platform::LockWait::No);
    // Only EWOULDBLOCK counts as locked; the returned lock is held by the caller until it goes out
    // of scope.
    if (lock.error() == EWOULDBLOCK) platform::cfb::throwLocked(fileName);
    return lock;
}

}  // namespace

// --- creation and the sheet record ---

TLabelData::TLabelData(TComponent* owner)
    : TComponent(owner),
      storage_(std::make_unique<TTemporaryStorage>()),
      grid_(std::make_unique<TGrid>()),
      guide_(std::make_unique<TGuide>()),
      commonGrid_(std::make_unique<TGrid>()),
      sheetPaper_(std::make_unique<TMatrixPaperInfo>()),
      layoutPaper_(std::make_unique<TMatrixPaperInfo>()),
      exPaper_(std::make_unique<TExPaperInfo>()),
      imagePaper_(std::make_unique<TImagePaperInfo>()),
      albumExtra_(std::make_unique<TExAlbumInfo>()) {
    // Classes are registered before the first sheet record is written.
    RegisterAlbumClasses();
    sheets_ = std::make_unique<TDocStorageList>(*storage_, kSheetList);
    grid_->Size = 100;
    commonGrid_->Size = 100;
    for (size_t i = 0; i < products_.size(); ++i) products_[i] = newProductRecord(i);
    // All three dates start at the moment of creation, so date fields of any update kind show it
    // at first.
    LastPrint = LastSave = opened_ = platform::dateTimeNow();
    rebuildLayoutPaper();
    // Three sheets are made. Each AddSheet writes the previous sheet's records and makes the new
    // one current. The third sheet's records are written by SelectSheet(0) and carry the paper
    // current at that point.
    AddSheet();
    SetSheetPaper(TMatrixPaperInfo());
    AddSheet();
    SetSheetPaper(TMatrixPaperInfo());
    AddSheet();
    SelectSheet(0);
    // Set after SelectSheet(0) has loaded sheet 0's records, so they apply to the selected sheet
    // and the new document starts unmodified.
    FaceInit = false;
    FaceSides = fsFront;
    modified_ = false;
}

TLabelData::~TLabelData() = default;

void TLabelData::FillProductRecords(const TProductDB& db) {
    db.FillNewDocument(static_cast<TProductInfo&>(*products_[0]),
                       static_cast<TProductInfo&>(*products_[2]),
                       static_cast<TProductInfo&>(*products_[1]));
}

// These properties go to and come from each sheet's Info stream in saveSheetRecords and
// loadSheetRecords, so each holds per-sheet values.
void TLabelData::DeclareProperties(PropertyBuilder<TLabelData>& p) {
    p.persistent("Grid", &TLabelData::Grid);
    p.persistent("Guide", &TLabelData::Guide);
    p.integer("CurrentLabelNo", &TLabelData::CurrentLabelNo, &TLabelData::CurrentLabelNo);
    p.boolean("SeparatelyDesign", &TLabelData::SeparatelyDesign, &TLabelData::SeparatelyDesign);
    p.string("SheetName", &TLabelData::SheetName, &TLabelData::sheetName_);
    p.boolean("FaceInit", &TLabelData::FaceInit, &TLabelData::FaceInit);
    p.boolean("FaceModified", &TLabelData::FaceModified, &TLabelData::FaceModified);
    p.boolean("HasKVR", &TLabelData::HasKVR, &TLabelData::HasKVR);
}

void TLabelData::SetSheetName(const QString& name) {
    // An unchanged name does not mark the document modified.
    if (name == sheetName_) return;
    sheetName_ = name;
    modified_ = true;
}

namespace {

template <class T>
std::unique_ptr<T> extraCopy(const T* extra) {
    auto copy = std::make_unique<T>();
    if (extra) copy->Assign(*extra);
    return copy;
}

}  // namespace

void TLabelData::SetPaperExtra(const TExPaperInfo* extra) {
    exPaper_ = extraCopy(extra);
    modified_ = true;
}

void TLabelData::SetImageExtra(const TImagePaperInfo* extra) {
    imagePaper_ = extraCopy(extra);
    modified_ = true;
}

void TLabelData::SetAlbumExtra(const TExAlbumInfo* extra) {
    albumExtra_ = extraCopy(extra);
    modified_ = true;
}

void TLabelData::SetProductInfo(const TComponent& info) {
    products_[0]->Assign(info);
}

// --- sheets ---

int TLabelData::SheetCount() const {
    return sheets_->Count();
}

QString TLabelData::SheetPath(int index) const {
    return sheets_->ElementPath(index);
}

void TLabelData::checkSheetIndex(int index) const {
    // Throws for any index outside 0 .. SheetCount() - 1.
    if (index < 0 || index >= SheetCount()) throw Exception(msg::listIndexOutOfRange(index));
}

std::unique_ptr<TDocStorage> TLabelData::sheetNode() const {
    return std::make_unique<TDocStorage>(*storage_, true, SheetPath(current_));
}

void TLabelData::SelectSheet(int index) {
    checkSheetIndex(index);
    // Selecting the current sheet returns early, so its in-memory records are neither written nor
    // reloaded.
    if (index == current_) return;
    saveSheetRecords();
    current_ = index;
    loadSheetRecords();
}

void TLabelData::AddSheet(const QString& name) {
    // The new sheet's records are not loaded. The properties, papers and extras of the previous
    // sheet stay in memory and are written under the new sheet's path at its next save.
    sheets_->AddElement();
    saveSheetRecords();
    current_ = SheetCount() - 1;
    sheetName_ = name;
    modified_ = true;
}

void TLabelData::AddSheet() {
    AddSheet(msg::defaultSheetName());
}

void TLabelData::MoveSheet(int index) {
    checkSheetIndex(index);
    if (index == current_) return;
    saveSheetRecords();
    sheets_->Move(current_, index);
    // current_ is set to -1 so that SelectSheet neither returns early nor writes over the moved
    // entry; it loads the sheet now at `index`.
    current_ = -1;
    SelectSheet(index);
    modified_ = true;
}

void TLabelData::DeleteSheet(int index) {
    checkSheetIndex(index);
    if (index != current_) {
        // The current sheet stays current; its records are kept before the list shifts.
        saveSheetRecords();
        sheets_->Remove(index);
        if (index < current_) --current_;
    } else {
        // Deleting the current sheet drops its in-memory records. The sheet at the same index, or
        // the last one, becomes current: deleting sheet 4 of 5 selects the new last sheet 3. With
        // no sheets left current_ stays -1.
        sheets_->Remove(index);
        current_ = -1;
        const int count = SheetCount();
        if (count > 0) {
            current_ = std::min(index, count - 1);
            loadSheetRecords();
        }
    }
    modified_ = true;
}

void TLabelData::saveSheetRecords() {
    // Nothing is written while no sheet is current (-1).
    if (current_ < 0) return;
    const auto node = sheetNode();
    {
        // Each stream is closed at the end of its block, before the next is created.
        TDocStream info(*node, storagemode::Create, QStringLiteral("Info"));
        WriteComponentResource(info, QStringLiteral("Info"), *this);
    }
    {
        TDocStream paper(*node, storagemode::Create, QStringLiteral("PaperInfo"));
        WriteComponentResource(paper, QStringLiteral("PaperInfo"), *sheetPaper_);
    }
    // An empty extra is deleted from the storage instead of written, and the lambda answers
    // whether it wrote.
    const auto store = [&node](const QString& name, TExtraPaperInfo& extra) {
        if (extra.IsEmpty()) {
            node->DeleteElement(name);
            return false;
        }
        TDocStream s(*node, storagemode::Create, name);
        WriteComponentResource(s, name, extra);
        return true;
    };
    store(QStringLiteral("PaperExtraInfo"), *exPaper_);
    // The image extra's pictures are kept only alongside it; without the extra the PaperImages
    // storage is deleted too.
    if (store(QStringLiteral("PaperImageInfo"), *imagePaper_)) {
        TDocStorage images(*node, true, QStringLiteral("PaperImages"));
        imagePaper_->SaveFaceLists(images);
    } else {
        node->DeleteElement(QStringLiteral("PaperImages"));
    }
    store(QStringLiteral("PaperExtraAlbum"), *albumExtra_);
}

void TLabelData::loadSheetRecords() {
    // Loading counts as no edit: the modified flag is put back at the end.
    const bool modified = modified_;
    const auto node = sheetNode();
    // A sheet without an Info stream keeps the property values of the previously current sheet.
    if (node->StreamExists(QStringLiteral("Info"))) {
        TDocStream info(*node, storagemode::Read, QStringLiteral("Info"));
        ReadComponentResource(info, this);
    }
    if (node->StreamExists(QStringLiteral("PaperInfo"))) {
        TDocStream s(*node, storagemode::Read, QStringLiteral("PaperInfo"));
        // The paper is read as a new object of whatever class the stream names, and anything that
        // is not a TPaperInfo is refused. setSheetPaper neither trims the face lists nor marks the
        // document modified.
        std::unique_ptr<TComponent> read(ReadComponentResource(s, nullptr));
        const auto* paper = dynamic_cast<const TPaperInfo*>(read.get());
        if (!paper) throw Exception(msg::invalidCast());
        setSheetPaper(*paper);
    }
    // Each extra is replaced by a fresh object, read from its stream when present, so a sheet
    // without one gets an empty extra rather than the previous sheet's.
    const auto load = [&node](const QString& name, auto& extra) {
        using T = typename std::decay_t<decltype(extra)>::element_type;
        auto read = std::make_unique<T>();
        if (node->StreamExists(name)) {
            TDocStream s(*node, storagemode::Read, name);
            ReadComponentResource(s, read.get());
        }
        extra = std::move(read);
    };
    load(QStringLiteral("PaperExtraInfo"), exPaper_);
    load(QStringLiteral("PaperImageInfo"), imagePaper_);
    if (node->StreamExists(QStringLiteral("PaperImageInfo")) &&
        node->StorageExists(QStringLiteral("PaperImages"))) {
        TDocStorage images(*node, false, QStringLiteral("PaperImages"));
        imagePaper_->LoadFaceLists(images);
    }
    load(QStringLiteral("PaperExtraAlbum"), albumExtra_);
    // Values from the file are kept within what the sheet has.
    const int faces = std::max(1, sheetPaper_->GetFaceCount());
    if (CurrentLabelNo < 0 || CurrentLabelNo >= faces) CurrentLabelNo = 0;
    modified_ = modified;
}

// --- papers ---

void TLabelData::setSheetPaper(const TPaperInfo& paper) {
    sheetPaper_ = paper.Clone();
    rebuildLayoutPaper();
}

void TLabelData::SetSheetPaper(const TPaperInfo& paper) {
    // Beyond setSheetPaper, the face and preview lists are trimmed to the new face count: going
    // from 6 faces to 4 removes entries 5 and 4.
    setSheetPaper(paper);
    const int faces = std::max(0, sheetPaper_->GetFaceCount());
    const auto node = sheetNode();
    // Streams dropped from the lists are destroyed with their entries: none stays behind.
    for (const QString& name : {kFaceList, kPreviewList}) {
        TDocStreamList list(*node, name);
        while (list.Count() > faces) list.Remove(list.Count() - 1);
    }
    modified_ = true;
    ClearPreview(0);
}

void TLabelData::rebuildLayoutPaper() {
    // The layout paper is a single rectangular face, without margin or rounding, the size of the
    // sheet paper. It keeps the paper's names, purposes, read-only flag and orientation.
    auto layout = std::make_unique<TMatrixPaperInfo>();
    const TPaperInfo& p = *sheetPaper_;
    layout->SetPortraitSize(p.PortraitWidth(), p.PortraitHeight());
    layout->SetPaperName(p.PaperName());
    layout->SetGroupName(p.GroupName());
    layout->SetReadOnly(p.ReadOnly());
    layout->PurposeList().Assign(p.PurposeList());
    layout->FaceWidth = p.PortraitWidth();
    layout->FaceHeight = p.PortraitHeight();
    layout->FaceCountX = layout->FaceCountY = 1;
    layout->Face.shape = fsRect;
    layout->Face.margin = 0;
    layout->Face.roundSize = 0;
    layout->SetLandscape(p.Landscape());
    layoutPaper_ = std::move(layout);
}

bool TLabelData::IsBackSide(int sheet) const {
    // fsBack makes every sheet a back; with fsBoth odd sheets are backs, so sheet 3 is a back and
    // sheet 4 a front.
    return FaceSides == fsBack || (FaceSides == fsBoth && sheet % 2 == 1);
}

TRect TLabelData::BackgroundRect() const {
    const TPaperInfo& paper = *layoutPaper_;
    const int w = paper.Width();
    const int h = paper.Height();
    // Without a printable-area source the whole layout paper is the background.
    TRect r = printable_ ? printable_->PrintableRect(paper) : TRect{0, 0, w, h};
    if (IsAlbumPaper(paper) && !IsCoverPaper(paper)) {
        // On album pages that are not covers, a printable width within 20 of the paper's, e.g. 5
        // .. 2095 on 2100, takes top 5 and bottom h - 5. Otherwise, a height 20 or more short
        // makes the right margin equal to the top one.
        if (std::abs(w - r.Width()) < 20) {
            const int left = r.Left;
            r.Top = left;
            r.Bottom = h - left;
        } else if (std::abs(h - r.Height()) >= 20) {
            r.Right = w - r.Top;
        }
    }
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::min(r.Right, w);
    r.Bottom = std::min(r.Bottom, h);
    // The binding margin of album papers stays free: at the bound edge of the page.
    if (!albumExtra_->IsEmpty()) {
        const int margin = albumExtra_->LeftMargin();
        // No current sheet (-1) counts as a front.
        const bool back = current_ >= 0 && IsBackSide(current_);
        // Portrait fronts bind at the left and backs at the right; landscape ones at the top and
        // bottom. A margin of 150 on a portrait back 2100 wide caps Right at 1950.
        if (!paper.Landscape())
            back ? r.Right = std::min(r.Right, w - margin) : r.Left = std::max(r.Left, margin);
        else
            back ? r.Bottom = std::min(r.Bottom, h - margin) : r.Top = std::max(r.Top, margin);
    }
    return r;
}

// --- faces ---

int TLabelData::streamIndex(int face) const {
    // The face is checked against the paper's face count (at least 1). Without SeparatelyDesign
    // every face shares stream 0, so face 3 of 4 maps to 0.
    const int faces = std::max(1, sheetPaper_->GetFaceCount());
    if (face < 0 || face >= faces) throw Exception(msg::listIndexOutOfRange(face));
    return SeparatelyDesign ? face : 0;
}

int TLabelData::FaceStreamCount() const {
    const auto node = sheetNode();
    return TDocStreamList(*node, kFaceList).Count();
}

bool TLabelData::HasFaceObjects(int face) const {
    const int index = streamIndex(face);
    const auto node = sheetNode();
    TDocStreamList list(*node, kFaceList);
    if (!list.ElementExists(index)) return false;
    // An entry whose stream is empty counts as a face without objects.
    return list.OpenElementStream(index, storagemode::Read)->Size() > 0;
}

void TLabelData::ClearFace(int face) {
    const int index = streamIndex(face);
    {
        const auto node = sheetNode();
        TDocStreamList list(*node, kFaceList);
        // The entry is deleted, not removed, so later faces keep their indices.
        if (list.ElementExists(index)) list.DeleteElement(index);
    }
    modified_ = true;
    ClearPreview(face);
}

void TLabelData::SaveFaceObjects(int face, const TDOList& list) {
    const int index = streamIndex(face);
    bool written = false;
    {
        const auto node = sheetNode();
        TDocStreamList faces(*node, kFaceList);
        while (faces.Count() <= index) faces.AddElement();
        auto stream = faces.OpenElementStream(index, storagemode::Create);
        // A face holding nothing, or only a blank background, has its stream opened for creation
        // but nothing written, so it reads back as empty.
        const auto* back = list.Count() == 1 ? dynamic_cast<const TLOBackImage*>(list[0]) : nullptr;
        written = !(back && back->IsBlank()) && !list.IsEmpty();
        if (written) {
            TLDObjects root(list.Items());
            WriteComponentResource(*stream, QStringLiteral("LabelData"), root);
        }
        // Printing switches colour matching on for sheets whose photos ask for it.
        HasKVR = std::any_of(list.Items().begin(), list.Items().end(), [](const TDrawObject* o) {
            const auto* photo = dynamic_cast<const TLOAlbumPhoto*>(o);
            return photo && photo->NormalizeFilter()->FilterNo() == 3;  // colour matching
        });
    }
    modified_ = true;
    ClearPreview(face);
    // The preview is rebuilt from copies of the saved objects, not from the stream: the
    // copies share the decoded and processed pictures, so nothing is decoded again.
    TDOList copies;
    // An empty vector copies successfully and renders from no stored objects. The path through
    // EnsurePreview, which reads the stream back, runs only when an object's class does not create
    // a draw object.
    if (CopyAsLoaded(written ? list.Items() : std::vector<TDrawObject*>{}, copies))
        writePreview(index, renderPreview(face, copies));
    else
        EnsurePreview(face);
    copies.FreeAll();
}

bool TLabelData::CopyAsLoaded(const std::vector<TDrawObject*>& objects, TDOList& copies) const {
    // Copies come out in reverse order of `objects`, each a new object of the original's class
    // filled by Assign. On failure the list's objects are freed and false is returned.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        TDrawObject* o = *it;
        std::unique_ptr<TPersistent> made(o->ClassType().create());
        auto* copy = dynamic_cast<TDrawObject*>(made.get());
        if (!copy) {
            copies.FreeAll();
            return false;
        }
        // The copy is added to the list before Assign, so the list frees it if Assign throws.
        made.release();
        copies.AddOwned(std::unique_ptr<TDrawObject>(copy));
        copy->Assign(*o);
    }
    adjustLoadedObjects(copies.Items());
    return true;
}

namespace {
// The most a compressed face stream may unpack to. Its objects keep their pictures' file
// bytes, mostly JPEG, which hardly compress; a stream declaring more than 32 times its
// compressed size beyond 64 MB was not written by us and is refused before inflating.
std::int64_t faceStreamLimit(qsizetype compressed) {
    // A 1 MB stream may unpack to 64 MB, and a 4 MB stream to 128 MB.
    return std::max<std::int64_t>(std::int64_t(64) << 20, 32 * std::int64_t(compressed));
}
}  // namespace

void TLabelData::LoadFaceObjects(int face, TDOList& list) {
    const int index = streamIndex(face);
    QByteArray bytes;
    {
        const auto node = sheetNode();
        TDocStreamList faces(*node, kFaceList);
        // A missing entry leaves `list` as it was.
        if (!faces.ElementExists(index)) return;
        bytes = picturebytes::ReadRest(*faces.OpenElementStream(index, storagemode::Read));
    }
    // Streams without the container signature are read as they are, as SaveFaceObjects writes them
    // until SaveToFile compresses them.
    if (codecs::HasContainerSignature(bytes))
        bytes = codecs::Decompress(bytes, nullptr, {}, faceStreamLimit(bytes.size()));
    // An empty stream, as a blank face is stored, gives no objects.
    if (bytes.isEmpty()) return;
    TMemoryStream stream(std::move(bytes));
    std::unique_ptr<TComponent> root(ReadComponentResource(stream, nullptr));
    if (!dynamic_cast<TLDObjects*>(root.get())) throw Exception(msg::invalidCast());
    std::vector<TDrawObject*> objects;
    // The objects are collected before any is removed, since removing components while indexing
    // them would shift the indices.
    for (int i = 0; i < root->ComponentCount(); ++i)
        if (auto* o = dynamic_cast<TDrawObject*>(root->Components(i))) objects.push_back(o);
    for (TDrawObject* o : objects) {
        root->RemoveComponent(o);
        o->SetName(QString());
        list.AddOwned(std::unique_ptr<TDrawObject>(o));
    }
    // The root is freed only after the objects were removed from it and handed to `list`.
    root.reset();
    adjustLoadedObjects(objects);
}

void TLabelData::PlaceBackground(TDrawObject& object) const {
    if (dynamic_cast<TLOBackImage*>(&object)) adjustLoadedObjects({&object});
}

void TLabelData::adjustLoadedObjects(const std::vector<TDrawObject*>& objects) const {
    TFaceInfo info;
    layoutPaper_->GetFaceInfo(0, info);
    const TRect faceRect = info.FaceRect;
    const TRect backRect = BackgroundRect();
    TFaceInfo backInfo = info;
    // Backgrounds get a face the size of BackgroundRect at the origin and are placed over that
    // rectangle.
    backInfo.FaceRect = {0, 0, backRect.Width(), backRect.Height()};
    for (TDrawObject* o : objects) {
        if (auto* date = dynamic_cast<TLODate*>(o)) {
            // Date fields take the document time their update flag names; dufNo keeps the stored
            // date.
            switch (date->UpdateFlag()) {
                case dufOpen:
                    date->SetDate(opened_);
                    break;
                case dufPrint:
                    date->SetDate(LastPrint);
                    break;
                case dufSave:
                    date->SetDate(LastSave);
                    break;
                case dufNo:
                    break;
            }
        }
        if (auto* back = dynamic_cast<TLOBackImage*>(o)) {
            back->SetFaceInfo(backInfo);
            back->SetLogBounds(backRect);
            continue;
        }
        if (dynamic_cast<TKeptObject*>(o)) continue;  // their position is kept data
        auto* bounds = QueryFacet<IDOEncloseBounds>(o);
        if (!bounds) continue;
        const TRect b = bounds->GetBounds();
        const int cx = (b.Left + b.Right) / 2;
        const int cy = (b.Top + b.Bottom) / 2;
        // Moves a centre to at least 10 inside the face: on a face 0 .. 2000, centre 1995 gives -5
        // and centre 3 gives 7.
        const auto pull = [](int c, int low, int high) {
            if (c < low + 10) return low + 10 - c;
            if (c > high - 10) return high - 10 - c;
            return 0;
        };
        const int dx = pull(cx, faceRect.Left, faceRect.Right);
        const int dy = pull(cy, faceRect.Top, faceRect.Bottom);
        if (dx != 0 || dy != 0) bounds->OffsetBy(dx, dy);
    }
}

// --- previews ---

void TLabelData::ClearPreview(int face) {
    const int index = streamIndex(face);
    const auto node = sheetNode();
    TDocStreamList list(*node, kPreviewList);
    if (list.ElementExists(index)) list.DeleteElement(index);
}

void TLabelData::writePreview(int index, const QImage& image) {
    const auto node = sheetNode();
    TDocStreamList list(*node, kPreviewList);
    while (list.Count() <= index) list.AddElement();
    auto stream = list.OpenElementStream(index, storagemode::Create);
    // A null image leaves the entry as an empty stream, which EnsurePreview treats as missing and
    // renders again the next time.
    if (image.isNull()) return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    TPNGImage graphic;
    graphic.SetBytes(png);
    WritePictureData(&graphic, *stream);
}

void TLabelData::EnsurePreview(int face) {
    const int index = streamIndex(face);
    {
        const auto node = sheetNode();
        TDocStreamList list(*node, kPreviewList);
        // An existing, non-empty preview is kept; otherwise the stored face is loaded and
        // rendered.
        if (list.ElementExists(index) &&
            list.OpenElementStream(index, storagemode::Read)->Size() > 0)
            return;
    }
    TDOList objects;
    LoadFaceObjects(face, objects);
    const QImage image = renderPreview(face, objects);
    objects.FreeAll();
    writePreview(index, image);
}

QImage TLabelData::renderPreview(int face, TDOList& objects) {
    // Previews show the page as it will print.
    HideEmptyFrames(objects.Items());
    // This changes the given objects: empty frames are hidden, the image design is appended and
    // design backgrounds are shown or hidden.
    appendImageExtra(face, objects);
    ShowDesignBackgrounds(objects.Items());
    QImage image;
    TFaceInfo info;
    layoutPaper_->GetFaceInfo(0, info);
    const int fw = info.FaceRect.Width();
    const int fh = info.FaceRect.Height();
    // A face without size shows nothing.
    if (!objects.IsEmpty() && fw > 0 && fh > 0) {
        QImage full;
        RenderFaceObjects(info, objects, full, 100);
        // The preview fits a kPreviewSize square with the face's proportions. A face 2000 x 3000
        // gives width round(2000 * kPreviewSize / 3000) and height kPreviewSize; a wider face
        // takes width kPreviewSize instead.
        int w = int(std::lround(double(fw) * kPreviewSize / fh));
        int h = kPreviewSize;
        if (w > kPreviewSize) {
            h = int(std::lround(double(fh) * kPreviewSize / fw));
            w = kPreviewSize;
        }
        image = full.scaled(std::max(w, 1), std::max(h, 1), Qt::IgnoreAspectRatio,
                            Qt::SmoothTransformation);
    }
    return image;
}

void TLabelData::appendImageExtra(int face, TDOList& list) {
    if (imagePaper_->IsEmpty()) return;
    TDOList design;
    // A separately designed image extra has a design per face; otherwise face 0's design serves
    // every face.
    imagePaper_->CopyFaceObjects(imagePaper_->SeparatelyDesign ? face : 0, design);
    if (design.IsEmpty()) return;
    // Laid out for the portrait face: turned for landscape papers, mirrored on back sides.
    if (layoutPaper_->Landscape()) TurnFaceObjects(design, *layoutPaper_, 0, true);
    if (current_ >= 0 && IsBackSide(current_)) MirrorFaceObjects(design, *layoutPaper_, 0);
    // The paper's design lies behind everything placed on the face, whatever the order.
    // Its backgrounds cover the printable area like any other: a design made for one
    // face of the paper, or for its portrait orientation, still covers the whole sheet.
    for (auto& o : design.TakeOwned()) {
        o->SetLayerGroup(kDesignLayerGroup);
        PlaceBackground(*o);
        list.AddOwned(std::move(o));
    }
    design.Clear();
}

bool ShowDesignBackgrounds(const std::vector<TDrawObject*>& objects) {
    const auto isBackground = [](const TDrawObject* o) {
        return dynamic_cast<const TLOBackImage*>(o) != nullptr;
    };
    // `own` is true when any background outside the design group is present. A design background
    // changes only when its visibility equals `own`, so a second call changes nothing.
    const bool own = std::any_of(objects.begin(), objects.end(), [&](const TDrawObject* o) {
        return isBackground(o) && o->LayerGroup() != kDesignLayerGroup;
    });
    bool changed = false;
    for (TDrawObject* o : objects)
        if (isBackground(o) && o->LayerGroup() == kDesignLayerGroup && o->Visible() == own) {
            o->SetVisible(!own);
            changed = true;
        }
    return changed;
}

std::unique_ptr<TGraphic> TLabelData::GetPreview(int face) {
    // The preview is made first when missing or empty, so the entry read below exists.
    EnsurePreview(face);
    const int index = streamIndex(face);
    const auto node = sheetNode();
    TDocStreamList list(*node, kPreviewList);
    return ReadPreviewStream(*list.OpenElementStream(index, storagemode::Read));
}

// --- saving and opening ---

void TLabelData::collectUncompressedFaces(std::vector<PendingFace>& pending) const {
    const auto node = sheetNode();
    TDocStreamList faces(*node, kFaceList);
    for (int i = 0; i < faces.Count(); ++i) {
        if (!faces.ElementExists(i)) continue;
        // The signature alone tells a compressed stream; only others are read whole.
        auto stream = faces.OpenElementStream(i, storagemode::Read);
        const qsizetype size = qsizetype(stream->Size());
        if (size == 0) continue;
        QByteArray bytes;
        bytes.resize(std::min<qsizetype>(size, codecs::kContainerSignatureSize));
        stream->ReadBuffer(bytes.data(), bytes.size());
        if (codecs::HasContainerSignature(bytes)) continue;
        bytes.resize(size);
        const qsizetype head = std::min<qsizetype>(size, codecs::kContainerSignatureSize);
        stream->ReadBuffer(bytes.data() + head, size - head);
        pending.push_back({current_, i, std::move(bytes)});
    }
}

void TLabelData::compressFaces(std::vector<PendingFace>& pending) {
    const int n = int(pending.size());
    // Each face is compressed by exactly one worker. The results are then written back one by one
    // through each sheet's path, without SelectSheet, so the current sheet does not change.
    ParallelRows(n, n > 1 ? (long long)1 << 20 : 0, [&pending](int first, int last) {
        for (int k = first; k < last; ++k)
            pending[size_t(k)].bytes = codecs::Compress(pending[size_t(k)].bytes);
    });
    for (const PendingFace& p : pending) {
        TDocStorage node(*storage_, true, SheetPath(p.sheet));
        TDocStreamList faces(node, kFaceList);
        faces.OpenElementStream(p.face, storagemode::Create)->WriteBytes(p.bytes);
    }
    pending.clear();
}

void TLabelData::SaveToFile(const QString& fileName, TPhasedProgressBase* progress) {
    // The progress has one step for the sheet records, one for the document record and one per
    // sheet.
    PhaseGuard phase(progress, SheetCount() + 2);
    const auto step = [&phase] { phase.step(); };
    // The current sheet's records are written first, so its storage matches memory before anything
    // is read from it.
    saveSheetRecords();
    step();
    {
        TDataInfo info;
        info.DataName = DataName;
        info.CurrentSheetNo = current_;
        info.LastPrint = LastPrint;
        info.LastSave = LastSave;
        info.SheetMode = SheetMode;
        info.FaceSides = FaceSides;
        info.FrontCover = FrontCover;
        info.BackCover = BackCover;
        info.CommonGrid()->Assign(*commonGrid_);
        const QString names[3] = {QStringLiteral("ProductInfo"), QStringLiteral("CreatorInfoE"),
                                  QStringLiteral("CreatorInfoJ")};
        // The records are named only for this write, and the guard clears the names again even if
        // writing throws.
        for (int i = 0; i < 3; ++i) products_[size_t(i)]->SetName(names[i]);
        info.ProductInfo = products_[0].get();
        info.CreatorInfoE = products_[1].get();
        info.CreatorInfoJ = products_[2].get();
        auto unname = qScopeGuard([this] {
            for (auto& p : products_) p->SetName(QString());
        });
        TDocStream s(*storage_, storagemode::Create, QStringLiteral("DataInfo"));
        WriteComponentResource(s, QStringLiteral("DataInfo"), info);
    }
    step();
    const int previous = current_;
    // Batches of about 32 MB keep the memory bounded for large albums.
    constexpr qsizetype kBatchBytes = qsizetype(32) << 20;
    std::vector<PendingFace> pending;
    qsizetype pendingBytes = 0;
    for (int i = 0; i < SheetCount(); ++i) {
        SelectSheet(i);
        // Every face that has a stream, and at least the first, gets its preview.
        const int faces = std::max(1, FaceStreamCount());
        const int known = std::max(1, sheetPaper_->GetFaceCount());
        for (int f = 0; f < std::min(faces, known); ++f)
            if (SeparatelyDesign || f == 0) EnsurePreview(f);
        const size_t before = pending.size();
        collectUncompressedFaces(pending);
        for (size_t k = before; k < pending.size(); ++k) pendingBytes += pending[k].bytes.size();
        // The last sheet always flushes whatever batch remains.
        if (pendingBytes >= kBatchBytes || i + 1 == SheetCount()) {
            compressFaces(pending);
            pendingBytes = 0;
        }
        step();
    }
    if (previous >= 0) SelectSheet(previous);
    {
        // The lock is held while the storage is written to the file. modified_ is cleared only
        // after the write returns.
        const platform::FileLock lock = lockTarget(fileName);
        storage_->SaveTo(fileName);
    }
    modified_ = false;
}

void TLabelData::LoadFromFile(const QString& fileName) {
    storage_->LoadFrom(fileName);
    // The sheet list is rebuilt over the new storage, and current_ is -1, so the old sheet's
    // records are never written into it.
    sheets_ = std::make_unique<TDocStorageList>(*storage_, kSheetList);
    current_ = -1;
    TDataInfo info;
    {
        TDocStream s(*storage_, storagemode::Read, QStringLiteral("DataInfo"));
        ReadComponentResource(s, &info);
    }
    const int count = SheetCount();
    // A file without sheets is refused once its document record has been read.
    if (count < 1) throw Exception(msg::invalidStreamFormat());
    DataName = info.DataName;
    LastPrint = info.LastPrint;
    LastSave = info.LastSave;
    SheetMode = info.SheetMode;
    FaceSides = info.FaceSides;
    FrontCover = info.FrontCover;
    BackCover = info.BackCover;
    commonGrid_->Assign(*info.CommonGrid());
    // The product record is taken over and completed; the stored creator records are read
    // but the document keeps its own (those of the product database).
    if (const auto* record = dynamic_cast<const TProductInfo*>(info.ProductInfo)) {
        auto& product = static_cast<TProductInfo&>(*products_[0]);
        product.Assign(*record);
        product.CompleteAsProduct();
    }
    // Date fields updated on open take this time as they are loaded.
    opened_ = platform::dateTimeNow();
    // A current sheet beyond the sheets that exist falls back to the first.
    const int sheet =
        info.CurrentSheetNo >= 0 && info.CurrentSheetNo < count ? info.CurrentSheetNo : 0;
    current_ = sheet;
    // The sheet's records are loaded directly rather than through SelectSheet, which would compare
    // with and write the sheet already set in current_.
    loadSheetRecords();
    modified_ = false;
}
