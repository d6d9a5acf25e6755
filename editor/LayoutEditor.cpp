/*
 * Drives the layout editing of one album document on a draw site. It moves sheet faces between the
 * document and the site, handles zoom, photo frame sizes and insertion rules, and acts as the
 * context that the album photo sequences and cover operations call back into. The site holds the
 * current face's objects; the paper's design objects sit in layer kDesignLayer and are never
 * stored with the face, and site_.Modified() marks a site that differs from the stored face.
 * Changing sheets goes StoreFaceIfChanged, SelectSheet, then ShowSheet, and freeing site objects
 * always clears the global undo list first because its records point at them. The constructor
 * installs global hooks (the new-object hook, snapping, paint-after) that the destructor removes.
 */
#include "editor/LayoutEditor.h"

#include "album/AINPicList.h"
#include "album/AlbumSequenceContext.h"
#include "album/DesignBackgrounds.h"
#include "album/LabelData.h"
#include "album/Messages.h"
#include "album/PageFrames.h"
#include "album/PageLimits.h"
#include "album/SequenceWaitWindow.h"
#include "album/SheetRoles.h"
#include "app/frame/AppFrame.h"
#include "drawing/ActionList.h"
#include "drawing/DODesigner.h"
#include "drawing/DOList.h"
#include "drawing/DrawSite.h"
#include "drawing/EditorSnap.h"
#include "drawing/FaceObjects.h"
#include "drawing/Grid.h"
#include "drawing/Guide.h"
#include "drawing/LabelObject.h"
#include "drawing/UniversalGhost.h"
#include "editor/LayoutMessages.h"
#include "editor/PhotoSizeChoices.h"
#include "editor/PropertyDesigner.h"
#include "objects/AlbumPhoto.h"
#include "objects/BackImage.h"
#include "objects/LOCreator.h"
#include "paper/MatrixPaperInfo.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "printing/Messages.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QUrl>
#include <algorithm>

using platform::format;

namespace {

// The layer group of the paper's design objects. freeObjects(true) keeps them, StoreFace leaves
// them out, and DeletePage ignores them when deciding whether to ask.
constexpr int kDesignLayer = -50;

// True only for an explicit Yes.
bool askYes(const QString& text) {
    return AppMessageBox(text, {mbYes, mbNo}) == mbYes;
}

// The draw objects of a site in site order (back-most first).
std::vector<TDrawObject*> drawObjects(const TDrawSite& site) {
    // Site controls that are not TDrawObject are skipped.
    std::vector<TDrawObject*> list;
    for (int i = 0; i < site.ControlCount(); ++i)
        if (auto* o = dynamic_cast<TDrawObject*>(site.Controls(i))) list.push_back(o);
    return list;
}

// Face 0 of a sheet as objects; the current sheet stays selected.
std::vector<std::unique_ptr<TDrawObject>> loadKeepingCurrent(TLabelData& data, int sheet) {
    // Whatever LoadSheetFace does to the current sheet, the guard selects the previous current
    // sheet again on return and on an exception.
    const int current = data.CurrentSheet();
    const auto back = qScopeGuard([&] { data.SelectSheet(current); });
    return LoadSheetFace(data, sheet);
}

// Searches back to front, so it returns the back-most selected object, or null when none is
// selected.
TDrawObject* firstSelected(const TDrawSite& site) {
    for (TDrawObject* o : drawObjects(site))
        if (o->Selected()) return o;
    return nullptr;
}

}  // namespace

// 254 units per inch makes one logical unit a tenth of a millimetre, which FormatLength relies on.
// A default photo size of 0 keeps CanUseDefaultSize false until a size is registered, and a
// LastZoom of 0 means auto scale.
TLayoutEditor::TLayoutEditor(TLabelData& data, TDrawSite& site) : data_(&data), site_(site) {
    site_.Scaler().SetUnitDPI(254);
    defaultPhotoSize_ = {ReadIntegerSetting(QStringLiteral("DefPhotoWidth"), 0),
                         ReadIntegerSetting(QStringLiteral("DefPhotoHeight"), 0)};
    if (LastZoom() > 0)
        site_.Scaler().SetScale(LastZoom());
    else
        autoScale_ = true;
    RegisterObjectCreator();
    TLOCreator::NewObjectHook() = [this](TDrawObject& o) { onNewObject(o); };
    installSnap();
    site_.OnPaintAfter = [this](TDrawSite*) { paintGridAndGuides(); };
}

// Removes the hooks the constructor installed before the undo list is cleared, then writes the
// default photo size back to the settings.
TLayoutEditor::~TLayoutEditor() {
    site_.OnPaintAfter = nullptr;
    TLOCreator::NewObjectHook() = nullptr;
    GhostSnapHook() = nullptr;
    TActionList::Instance().Clear();  // its records point at the site's objects
    WriteIntegerSetting(QStringLiteral("DefPhotoWidth"), defaultPhotoSize_.width());
    WriteIntegerSetting(QStringLiteral("DefPhotoHeight"), defaultPhotoSize_.height());
}

// Nothing is installed when the document lacks a grid or a guide.
void TLayoutEditor::installSnap() {
    // Ghosts snap to the document's grid and guides while this editor shows it.
    if (data_->Grid() && data_->Guide()) InstallEditorSnap(*data_->Grid(), *data_->Guide());
}

void TLayoutEditor::paintGridAndGuides() {
    TGrid* grid = data_->Grid();
    TGuide* guide = data_->Guide();
    if (!grid || !guide) return;
    // A grid finer than a few pixels would only grey the face (and cost a dot per unit).
    TGrid shown;
    shown.Assign(*grid);
    // The device width of one grid step, for example 3 pixels for a 50-unit grid at a small zoom,
    // which hides the grid while the guides still draw. Only the copy is hidden, so the document's
    // grid keeps its Visible flag.
    const int step = site_.LogToDev({grid->Size, 0}).x() - site_.LogToDev({0, 0}).x();
    if (step < 4) shown.Visible = false;
    DrawGridAndGuides(site_.Canvas(), shown, *guide, {0, 0, site_.LogWidth(), site_.LogHeight()});
}

// StoreLaidOutFrames restores the document's modified flag after storing, so showing the same
// document again does not mark it changed.
void TLayoutEditor::SetDocument(TLabelData& data) {
    // Shown again: what exists only on the site (frames laid out just now) goes into the
    // face first; the document keeps its change mark.
    if (&data == data_) StoreLaidOutFrames();
    data_ = &data;
    installSnap();
    ShowSheet();
}

// --- sheets ---

void TLayoutEditor::freeObjects(bool keepDesign) {
    // Handles are freed before the objects they refer to are deleted.
    TActionList::Instance().Clear();
    site_.FreeHandles();
    for (TDrawObject* o : drawObjects(site_))
        if (!keepDesign || o->LayerGroup() != kDesignLayer) delete o;
}

void TLayoutEditor::addObject(std::unique_ptr<TDrawObject> object) {
    site_.InsertObject(std::move(object));
}

// Objects go on the site back to front: design objects first, then frames laid out for a new page,
// then the stored face.
void TLayoutEditor::ShowSheet() {
    TLabelData& data = *data_;
    freeObjects(false);
    // The face as placed: turned on a landscape paper.
    const TRect face = data.LayoutPaper().GetFaceBounds(0);
    site_.SetLogSize(face.Width(), face.Height());

    TDOList design;
    data.AppendDesignObjects(data.CurrentLabelNo, design);
    for (auto& o : design.TakeOwned()) {
        o->SetLayerGroup(kDesignLayer);
        addObject(std::move(o));
    }
    design.Clear();

    bool laidOut = false;
    // Runs once per sheet, because FaceInit is set right after; cover sheets never get a default
    // layout.
    if (!data.FaceInit && !isCover(data.CurrentSheet())) {
        TDOList frames;
        LayOutNewPage(data, frames);
        for (auto& o : frames.TakeOwned()) addObject(std::move(o));
        frames.Clear();
        data.FaceInit = true;
        data.FaceModified = true;
        laidOut = true;
    }
    TDOList stored;
    data.LoadFaceObjects(data.CurrentLabelNo, stored);  // backgrounds placed
    for (auto& o : stored.TakeOwned()) addObject(std::move(o));
    stored.Clear();
    // Called after every object is on the site, since which design backgrounds show depends on
    // those objects.
    ShowDesignBackgrounds(drawObjects(site_));
    // Frames laid out just now exist only on the site: they count as a change, so that
    // they reach the document with the next store.
    site_.SetModified(laidOut);
    // Guides left outside this face (another paper, another orientation) are dropped.
    if (TGuide* guide = data.Guide()) guide->Prune({0, 0, face.Width(), face.Height()});
    // refit needs the new logical size set above.
    refit();
    sheetShown();
}

void TLayoutEditor::sheetShown() {
    site_.InvalidateRect({0, 0, site_.Width(), site_.Height()});
    if (OnSheetShown) OnSheetShown();
}

// Saves only the non-design objects, front-most first. Afterwards the site is unmodified and the
// document is marked modified.
void TLayoutEditor::StoreFace() {
    TDOList list;
    const auto objects = drawObjects(site_);
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)  // front-most first
        if ((*it)->LayerGroup() != kDesignLayer) list.Add(*it);
    data_->SaveFaceObjects(data_->CurrentLabelNo, list);
    list.Clear();
    data_->FaceModified = false;
    data_->SetModified(true);
    site_.SetModified(false);
}

// Stores the face but puts the document's modified flag back, so freshly laid-out frames reach the
// face without counting as a user change.
void TLayoutEditor::StoreLaidOutFrames() {
    if (!site_.Modified()) return;
    const bool modified = data_->Modified();
    StoreFace();
    data_->SetModified(modified);
}

bool TLayoutEditor::StoreFaceIfChanged() {
    if (!site_.Modified()) return false;
    StoreFace();
    return true;
}

// An index out of range is ignored. Edits on the current face are stored before the switch.
void TLayoutEditor::GoToSheet(int sheet) {
    if (sheet < 0 || sheet >= data_->SheetCount()) return;
    StoreFaceIfChanged();
    data_->SelectSheet(sheet);
    ShowSheet();
}

bool TLayoutEditor::CanInsertPage() const {
    return ::CanInsertPage(*data_);
}

// The face is stored before the page limit check, so even a refused insert keeps the current
// edits.
bool TLayoutEditor::InsertPage() {
    if (!CanInsertPage()) return false;
    StoreFaceIfChanged();
    if (const auto message = ::PageLimitMessage(*data_)) {
        ShowMessage(*message);
        return false;
    }
    insertPageNow();
    return true;
}

// AddPage makes the new sheet current at c + 1. ShowSheet shows it with FaceInit already set, so
// no default layout is made, and LayOutFromPage(c) copies the frames of the previous sheet. On an
// exception the current sheet is shown again and the exception is passed on.
void TLayoutEditor::insertPageNow() {
    TLabelData& data = *data_;
    const int c = data.CurrentSheet();
    try {
        ::AddPage(data);  // the new sheet is current at c + 1
        data.FaceInit = true;
        ShowSheet();
        LayOutFromPage(c);
        if (data.FaceSides == fsBoth) {
            // The pages after the new one change sides.
            StoreFace();
            // For two-sided documents the new face is stored first; pages from c + 2 on are
            // flipped and the new sheet is selected again afterwards.
            FlipFollowingPages(*this, c + 2);
            data.SelectSheet(c + 1);
        }
        site_.SetModified(true);
        sheetShown();
    } catch (...) {
        ShowSheet();
        throw;
    }
}

bool TLayoutEditor::CanDeletePage() const {
    return ::CanDeletePage(*data_);
}

// Deleting a cover always asks. Deleting a page asks only when it holds content: a page with only
// the design and two empty photo frames is deleted without a question.
bool TLayoutEditor::DeletePage() {
    if (!CanDeletePage()) return false;
    TLabelData& data = *data_;
    const int c = data.CurrentSheet();
    if (isCover(c)) {
        if (!askYes(msg::deleteCoverQuestion())) return false;
        TActionList::Instance().Clear();
        try {
            RemoveCover(*this, c == kFrontCoverSheet);
        } catch (...) {
            ShowSheet();
            throw;
        }
        ShowSheet();
        return true;
    }
    // Empty photo frames and the paper's design are not worth a question.
    const auto objects = drawObjects(site_);
    const bool holdsContent = std::any_of(objects.begin(), objects.end(), [](TDrawObject* o) {
        if (o->LayerGroup() == kDesignLayer) return false;
        auto* photo = dynamic_cast<TLOAlbumPhoto*>(o);
        return !photo || !photo->IsEmptyFrame();
    });
    if (holdsContent && !askYes(msg::deletePageQuestion())) return false;
    TActionList::Instance().Clear();
    try {
        // wasLast is taken before the delete. On two-sided documents, deleting a sheet other than
        // the last flips the sheets from the one now current, which is then selected again.
        const bool wasLast = c == data.SheetCount() - 1;
        data.DeleteSheet(c);
        data.SetModified(true);
        if (data.FaceSides == fsBoth && !wasLast) {
            const int current = data.CurrentSheet();
            FlipFollowingPages(*this, current);
            data.SelectSheet(current);
        }
    } catch (...) {
        ShowSheet();
        throw;
    }
    ShowSheet();
    return true;
}

// Covers get their names; other sheets show page number over page count, for example "3/10".
QString TLayoutEditor::PageLabel() const {
    const int sheet = data_->CurrentSheet();
    if (sheet == kFrontCoverSheet) return msg::frontCoverName();
    if (sheet == kBackCoverSheet) return msg::backCoverName();
    return format(QStringLiteral("%d/%d"), pageOfSheet(sheet), pageCountOf(data_->SheetCount()));
}

// --- zoom ---

int TLayoutEditor::Zoom() const {
    return site_.Scaler().Scale();
}

// A fixed zoom ends auto scale.
void TLayoutEditor::SetZoom(int percent) {
    autoScale_ = false;
    site_.Scaler().SetScale(percent);
    if (OnZoomChanged) OnZoomChanged();
}

void TLayoutEditor::SetAutoScale(bool on) {
    autoScale_ = on;
    refit();
    if (OnZoomChanged) OnZoomChanged();
}

void TLayoutEditor::SetViewSize(QSize size) {
    viewSize_ = size;
    refit();
}

// Only under auto scale, with a non-empty view and a positive logical size.
void TLayoutEditor::refit() {
    if (!autoScale_ || viewSize_.isEmpty() || site_.LogWidth() <= 0 || site_.LogHeight() <= 0)
        return;
    // Fits the face at 100 % into the view, then scales the zoom by that ratio.
    const int fit = site_.ComputeFitScale(
        site_.ScreenCanvas(), {0, 0, viewSize_.width(), viewSize_.height()}, true, true);
    // The scale is at least 1 %.
    if (fit != Zoom()) site_.Scaler().SetScale(std::max(fit, 1));
    // The fit is rounded: step down until the face lies inside the view.
    while (Zoom() > 1 && (site_.Width() > viewSize_.width() || site_.Height() > viewSize_.height()))
        site_.Scaler().SetScale(Zoom() - 1);
}

// std::upper_bound needs kZooms in ascending order. It gives the first step above the zoom, so a
// fitted zoom between steps goes to the next higher step; at or above the largest step nothing
// changes and false is returned.
bool TLayoutEditor::ZoomIn() {
    const auto next = std::upper_bound(kZooms.begin(), kZooms.end(), Zoom());
    if (next == kZooms.end()) return false;
    SetZoom(*next);
    return true;
}

// std::lower_bound gives the first step not below the zoom, so the one before it is the largest
// step strictly below. At or below the smallest step it returns false.
bool TLayoutEditor::ZoomOut() {
    const auto next = std::lower_bound(kZooms.begin(), kZooms.end(), Zoom());
    if (next == kZooms.begin()) return false;
    SetZoom(*std::prev(next));
    return true;
}

// Shared by every editor in the process: Close() writes it and the constructor reads it, with 0
// standing for auto scale.
int& TLayoutEditor::LastZoom() {
    static int zoom = 0;
    return zoom;
}

void TLayoutEditor::Close() {
    // Cancels any site mode in progress before the zoom is remembered.
    site_.CancelMode();
    LastZoom() = autoScale_ ? 0 : Zoom();
}

// --- photo sizes ---

std::vector<TDrawObject*> TLayoutEditor::SelectedFrames() const {
    // In site order, back to front, so front() is the back-most selected frame.
    std::vector<TDrawObject*> frames;
    for (TDrawObject* o : drawObjects(site_))
        if (o->Selected() && dynamic_cast<TLOAlbumPhoto*>(o)) frames.push_back(o);
    return frames;
}

// The scale is side * 100 / longer face side, at least 1: a face of 2000 x 1500 units with side
// 200 gives scale 10 and a picture of about 200 x 150 pixels.
QImage TLayoutEditor::LivePicture(int side) const {
    const int w = site_.LogWidth(), h = site_.LogHeight();
    if (w <= 0 || h <= 0 || side <= 0) return {};
    // Like the stored previews, the picture shows the page as it will print; the empty
    // frames are hidden for the drawing only.
    const std::vector<TDrawObject*> hidden = HideEmptyFrames(drawObjects(site_));
    // The guard shows the hidden frames again even if rendering throws.
    const auto restore = qScopeGuard([&] {
        for (TDrawObject* o : hidden) o->SetVisible(true);
    });
    // At 254 dpi a logical unit is a pixel at scale 100.
    return RenderSite(site_, 254, std::max(1, side * 100 / std::max(w, h)));
}

// The selected frame's bounds are offered as an extra choice; with no selection the size stays
// empty.
TPhotoSizeChoices TLayoutEditor::StandardSizeChoices() const {
    QSize own;
    const auto frames = SelectedFrames();
    if (!frames.empty()) {
        const TRect b = frames.front()->GetBounds();
        own = QSize(b.Width(), b.Height());
    }
    return TPhotoSizeChoices(TPhotoSizeInfo::LoadProgramFile(), own);
}

// All frames change inside one history group, each with a record taken before its change and
// committed after it. An empty list records nothing and returns false.
bool TLayoutEditor::resizeFrames(const std::vector<TDrawObject*>& frames,
                                 const std::function<void(TDrawObject&)>& change) {
    if (frames.empty()) return false;
    THistoryGroup group(msg::photoSizeStep());
    for (TDrawObject* frame : frames) {
        auto record = std::make_unique<TDOChangeAction>(*frame);
        change(*frame);
        TDOChangeAction::Commit(std::move(record));
    }
    site_.SetModified(true);
    site_.UpdateHandles();
    return true;
}

namespace {
// An object without a logical rect is left unchanged. Without a position, only the size changes.
void setRect(TDrawObject& o, std::optional<QPoint> at, QSize size) {
    auto* r = QueryFacet<IDOLogicalRect>(&o);
    if (!r) return;
    if (at) {
        r->SetLeft(at->x());
        r->SetTop(at->y());
    }
    r->SetWidth(size.width());
    r->SetHeight(size.height());
}
QSize sizeOf(TDrawObject& o) {
    const auto* r = QueryFacet<IDOLogicalRect>(&o);
    return r ? QSize(r->Width(), r->Height()) : QSize();
}
}  // namespace

// The back-most selected frame gives the size and is taken out of the list, so no record is made
// for it.
bool TLayoutEditor::SameSize() {
    auto frames = SelectedFrames();
    if (frames.size() < 2) return false;
    const QSize size = sizeOf(*frames.front());
    frames.erase(frames.begin());
    return resizeFrames(frames, [&](TDrawObject& o) { setRect(o, std::nullopt, size); });
}

// The size lives in memory until the destructor writes it to the settings. A frame without a
// logical rect gives an empty size, which keeps CanUseDefaultSize false.
bool TLayoutEditor::RegisterDefaultSize() {
    const auto frames = SelectedFrames();
    if (frames.empty()) return false;
    defaultPhotoSize_ = sizeOf(*frames.front());
    return true;
}

bool TLayoutEditor::CanUseDefaultSize() const {
    return !SelectedFrames().empty() && defaultPhotoSize_.width() > 0 &&
           defaultPhotoSize_.height() > 0;
}

bool TLayoutEditor::UseDefaultSize() {
    if (!CanUseDefaultSize()) return false;
    return resizeFrames(SelectedFrames(),
                        [&](TDrawObject& o) { setRect(o, std::nullopt, defaultPhotoSize_); });
}

// A face of 2000 x 1500 units allows frames up to 4000 x 3000; the minimum of 1 keeps the limit
// positive for an empty site.
QSize TLayoutEditor::MaxFrameSize() const {
    // A frame far beyond the face only makes a giant picture to paint.
    return {std::max(2 * site_.LogWidth(), 1), std::max(2 * site_.LogHeight(), 1)};
}

// Sizes out of range are rejected before any undo record is made.
bool TLayoutEditor::SetFrameSize(int width, int height) {
    const QSize limit = MaxFrameSize();
    if (width <= 0 || height <= 0 || width > limit.width() || height > limit.height()) return false;
    return resizeFrames(SelectedFrames(), [&](TDrawObject& o) {
        setRect(o, std::nullopt, {width, height});
    });
}

// The static_cast holds because SelectedFrames returns only TLOAlbumPhoto objects. Each frame
// moves to the origin, takes the whole face and is set to fit its outer edge.
bool TLayoutEditor::FullSize() {
    const QSize size(site_.LogWidth(), site_.LogHeight());
    return resizeFrames(SelectedFrames(), [&](TDrawObject& o) {
        setRect(o, QPoint(0, 0), size);
        static_cast<TLOAlbumPhoto&>(o).SetFitOuter(true);
    });
}

// --- insertion ---

bool TLayoutEditor::CanInsert(const QString& creationName) const {
    // Names the creator cannot make are refused first; the two exceptions below skip the dialog
    // checks.
    if (!TLOCreator::CanCreate(creationName)) return false;
    // A scanned picture comes from the acquisition window, not from a dialog.
    if (creationName == u"TLOTwain") return true;
    // Figures and backgrounds are chosen in the content browsers and placed without a dialog.
    if (creationName == u"TLOAlphaMask" || creationName == u"TLOBackImage") return true;
    // The creator places these only after their property dialog: without one it would
    // make and free the object again.
    const auto placement = TLOCreator::PlacementFor(creationName);
    // Only EditFirst and EditThenDrag placements need a property dialog, so only those depend on
    // the designer handling the name.
    if (placement != TLOCreator::Placement::EditFirst &&
        placement != TLOCreator::Placement::EditThenDrag)
        return true;
    return TPropertyEditorDesigner::HandlesCreation(creationName);
}

// A background image already on the site, outside the design layer, is edited instead of adding a
// second one.
bool TLayoutEditor::Insert(const QString& creationName) {
    if (!CanInsert(creationName)) return false;
    if (creationName == u"TLOBackImage") {
        for (TDrawObject* o : drawObjects(site_))
            if (dynamic_cast<TLOBackImage*>(o) && o->LayerGroup() != kDesignLayer)
                return site_.DesignerEditObject(*o);
    }
    return TDODesignerList::Instance().CreateObject(&site_, creationName);
}

// onNewObject runs before insertion so tool settings and background placement apply to the object
// as it arrives. An add record makes the insert undoable, and only the new object stays selected.
TDrawObject* TLayoutEditor::InsertNew(std::unique_ptr<TDrawObject> object) {
    if (!object) return nullptr;
    onNewObject(*object);
    TDrawObject* o = site_.InsertObject(std::move(object));
    TActionList::Instance().Add(std::make_unique<TDOAddAction>(*o));
    site_.SelectAll(false);
    o->SetSelected(true);
    site_.SetModified(true);
    return o;
}

// The tool settings callback gets the first selected object as its source, which may be null.
void TLayoutEditor::onNewObject(TDrawObject& object) {
    if (OnApplyToolSettings) OnApplyToolSettings(object, firstSelected(site_));
    data_->PlaceBackground(object);
}

// --- album photo operations ---

bool TLayoutEditor::CanUseSequence() const {
    // The photo sequences are offered only on sheets whose role is a page, never on covers.
    return sheetRole(data_->CurrentSheet()) == SheetRole::Page;
}

// The guard clears wait_, clears the undo list again and repaints on every exit, including an
// exception. With backToStart the start sheet is shown again if it still exists, and GoToSheet
// stores the face first.
TSequenceResult TLayoutEditor::runSequence(const std::function<TSequenceResult()>& operation,
                                           bool backToStart) {
    // The operations replace the site's objects: records of them would dangle.
    TActionList::Instance().Clear();
    std::unique_ptr<TSequenceWaitWindow> window = MakeWaitWindow ? MakeWaitWindow() : nullptr;
    if (window) window->show();
    wait_ = window.get();
    const auto done = qScopeGuard([&] {
        wait_ = nullptr;
        TActionList::Instance().Clear();
        sheetShown();
    });
    const int start = data_->CurrentSheet();
    const TSequenceResult result = operation();
    if (backToStart && data_->CurrentSheet() != start && start < data_->SheetCount())
        GoToSheet(start);
    return result;
}

TSequenceResult TLayoutEditor::InsertSlot() {
    if (!CanUseSequence()) return TSequenceResult::NotStarted;
    return runSequence([this] { return InsertPhotoSlot(*this); });
}

TSequenceResult TLayoutEditor::RemovePhoto() {
    if (!CanUseSequence()) return TSequenceResult::NotStarted;
    return runSequence([this] { return DeletePhoto(*this); });
}

// photos_ holds the files while the sequence runs, so LoadPhoto can fetch them by index; it is
// cleared afterwards. The count passed is the number of files.
TSequenceResult TLayoutEditor::FillFrom(const QStringList& files) {
    if (files.isEmpty()) return TSequenceResult::NotStarted;
    photos_ = files;
    const auto forget = qScopeGuard([this] { photos_.clear(); });
    // Filling moves on to the pages it adds and stays there.
    return runSequence([this, &files] { return FillEmptyFrames(*this, int(files.size())); }, false);
}

// The face is stored first, so the collected list sees the site's edits. Stopping during
// collection with nothing found shows no message.
bool TLayoutEditor::AdjustAllPhotos(const std::function<bool(TAINPicList&)>& runDialog) {
    TLabelData& data = *data_;
    const int start = data.CurrentSheet();
    StoreFaceIfChanged();
    bool written = false;
    {
        std::unique_ptr<TSequenceWaitWindow> window = MakeWaitWindow ? MakeWaitWindow() : nullptr;
        wait_ = window.get();
        const auto done = qScopeGuard([&] { wait_ = nullptr; });
        if (window) {
            window->SetCounter(msg::collectingPhotos());
            window->show();
        }
        TAINPicList list(data, false, [this] { return StopRequested(); });
        if (window) window->hide();
        if (list.Count() == 0) {
            if (!list.Stopped()) ShowMessage(msg::noPhotoSet());
        } else if (runDialog && runDialog(list)) {
            if (window) {
                window->SetCounter(msg::savingChangedPhotos());
                window->show();
            }
            written = list.WriteBack();
            if (written) data.SetModified(true);
        }
    }
    // The start sheet is shown again when something was written or the current sheet moved during
    // the operation.
    if (written || data.CurrentSheet() != start) {
        data.SelectSheet(start);
        ShowSheet();
    }
    return written;
}

// --- dropped files ---

QStringList TLayoutEditor::LocalFiles(const QList<QUrl>& urls) {
    // Non-local URLs and paths that are not regular files, such as directories, are dropped.
    QStringList files;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) continue;
        const QString file = url.toLocalFile();
        if (QFileInfo(file).isFile()) files << file;
    }
    return files;
}

// Outside photo mode nothing is queued; queued files are placed later by Idle, not inside the drop
// event.
bool TLayoutEditor::TakeDroppedFiles(const QStringList& files) {
    if (mode_ != TLayoutMode::Photo || files.isEmpty()) return false;
    dropped_ += files;
    return true;
}

// Runs at every idle pass of the window.
void TLayoutEditor::Idle() {
    // A background added, removed or undone decides whether the paper's design shows.
    if (ShowDesignBackgrounds(drawObjects(site_)))
        site_.InvalidateRect({0, 0, site_.Width(), site_.Height()});
    if (!dropped_.isEmpty() && mode_ == TLayoutMode::Photo) placeDroppedFiles();
}

void TLayoutEditor::placeDroppedFiles() {
    // The queue is emptied first, so a refused or failing placement is not retried at the next
    // idle pass.
    const QStringList files = std::exchange(dropped_, {});
    if (!HasPhotoFrames(SiteObjects())) {
        ShowMessage(msg::noPhotoFramesForFill());
        return;
    }
    // Extensions are compared in upper case with the leading dot: "photo.jpg" is checked as
    // ".JPG".
    const QStringList extensions = ExpandText(QStringLiteral("$(ImageFileExtentions)"))
                                       .toUpper()
                                       .split(u';', Qt::SkipEmptyParts);
    QStringList supported;
    for (const QString& file : files) {
        const QString suffix = QLatin1Char('.') + QFileInfo(file).suffix().toUpper();
        if (extensions.contains(suffix)) supported << file;
    }
    if (supported.isEmpty()) {
        ShowMessage(msg::noSupportedImages());
        return;
    }
    // The question changes when only some of the dropped files are supported.
    const QString question = supported.size() == files.size()
                                 ? msg::placeImagesQuestion()
                                 : ExpandText(msg::someImagesUnsupportedQuestion());
    if (!askYes(question)) return;
    // Only the supported files are placed.
    FillFrom(supported);
}

// --- status ---

QString TLayoutEditor::FormatLength(int units) {
    // Units are tenths of a millimetre: -125 gives "-12.5mm" and 7 gives "0.7mm".
    const int a = std::abs(units);
    return format(QStringLiteral("%s%d.%dmm"), units < 0 ? QStringLiteral("-") : QString(), a / 10,
                  a % 10);
}

// Panels: 0 mouse position, 1 bounds of the back-most selected object, 2 locked, 3 not printed, 4
// zoom. Panels 1 to 3 stay empty when they do not apply.
std::array<QString, 5> TLayoutEditor::StatusTexts(QPoint mouse) const {
    std::array<QString, 5> texts;
    texts[0] = format(msg::statusMouse(), FormatLength(mouse.x()), FormatLength(mouse.y()));
    if (TDrawObject* o = firstSelected(site_)) {
        if (const auto* b = QueryFacet<IDOBounds>(o)) {
            const TRect r = b->LogBounds();
            texts[1] = format(msg::statusBounds(), FormatLength(r.Left), FormatLength(r.Top),
                              FormatLength(r.Width()), FormatLength(r.Height()));
        }
        if (const auto* label = dynamic_cast<const TLabelObject*>(o)) {
            if (!label->Movable()) texts[2] = msg::statusLocked();
            if (label->DontPrint()) texts[3] = msg::statusNotPrinted();
        }
    }
    texts[4] = format(QStringLiteral("%d%%"), Zoom());
    return texts;
}

// --- TPhotoSequenceContext ---

std::vector<TDrawObject*> TLayoutEditor::SiteObjects() {
    return drawObjects(site_);
}

void TLayoutEditor::MarkSiteChanged() {
    site_.SetModified(true);
}

int TLayoutEditor::SheetCount() {
    return data_->SheetCount();
}

int TLayoutEditor::CurrentSheet() {
    return data_->CurrentSheet();
}

void TLayoutEditor::SelectSheet(int index) {
    data_->SelectSheet(index);
}

std::optional<QString> TLayoutEditor::PageLimitMessage() {
    return ::PageLimitMessage(*data_);
}

// The pair holds the frame count first and the empty frame count second.
int TLayoutEditor::CountStoredFrames(int sheet) {
    return StoredPhotoFrames(*data_, sheet).first;
}

bool TLayoutEditor::HasStoredEmptyFrame(int sheet) {
    return StoredPhotoFrames(*data_, sheet).second > 0;
}

std::vector<std::unique_ptr<TDrawObject>> TLayoutEditor::LoadFace(int sheet) {
    return LoadSheetFace(*data_, sheet);
}

void TLayoutEditor::SaveFace(int sheet, const std::vector<TDrawObject*>& objects) {
    SaveSheetFace(*data_, sheet, objects);
}

TSequencePaper TLayoutEditor::LayoutPaper() {
    const TPaperInfo& paper = data_->LayoutPaper();
    return {paper.Width(), paper.Height(), paper.Landscape()};
}

// Unlike InsertPage, a page limit here throws its message, so it stops the running sequence.
void TLayoutEditor::AddPage() {
    StoreFaceIfChanged();
    if (const auto message = ::PageLimitMessage(*data_)) throw Exception(*message);
    insertPageNow();
}

// For the sheet already shown, only a repaint and the notification happen; the face is not
// reloaded.
void TLayoutEditor::GoToPage(int n) {
    if (n == data_->CurrentSheet()) {
        sheetShown();
        return;
    }
    GoToSheet(n);
}

// FaceInit is set so no default layout is made, and the site is marked modified so the empty face
// is stored.
void TLayoutEditor::AppendSheet() {
    data_->AddSheet();
    data_->FaceInit = true;
    ShowSheet();
    site_.SetModified(true);
}

// Frames of sheet n are flipped when n and the current sheet lie on different sides. Only
// non-design objects are replaced, and the result counts as unmodified; callers such as
// insertPageNow mark it changed afterwards.
void TLayoutEditor::LayOutFromPage(int n) {
    auto kept = FramesFromPage(loadKeepingCurrent(*data_, n),
                               data_->IsBackSide(n) != data_->IsBackSide(data_->CurrentSheet()),
                               LayoutPaper());
    freeObjects(true);
    for (auto& o : kept) addObject(std::move(o));
    site_.SetModified(false);
}

// The index refers to the files passed to FillFrom.
void TLayoutEditor::LoadPhoto(int index, TLoadedPhoto& photo) {
    LoadPhotoFile(photos_.at(index), photo);
}

void TLayoutEditor::ShowMessage(const QString& text) {
    Inform(text);
}

// Progress calls do nothing when no wait window is up.
void TLayoutEditor::SetProgressRange(int minimum, int maximum) {
    if (wait_) wait_->SetRange(minimum, maximum);
}

void TLayoutEditor::SetProgressPosition(int position) {
    if (wait_) wait_->SetPosition(position);
}

void TLayoutEditor::StepProgress() {
    if (wait_) wait_->Step();
}

void TLayoutEditor::SetCounterText(const QString& text) {
    if (wait_) wait_->SetCounter(text);
}

void TLayoutEditor::ShowPhoto(const TPictureEx& picture) {
    if (wait_) wait_->ShowPhoto(picture);
}

bool TLayoutEditor::StopRequested() {
    return wait_ && wait_->StopRequested();
}

// --- TCoverContext ---

void TLayoutEditor::ClearFace(int face) {
    data_->ClearFace(face);
}

// Marking a cover designed or undesigned marks the document modified.
void TLayoutEditor::SetCoverDesigned(bool front, bool designed) {
    (front ? data_->FrontCover : data_->BackCover) = designed;
    data_->SetModified(true);
}
