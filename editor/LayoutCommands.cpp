/*
 * Builds the layout window's menus and command actions over a TLayoutEditor and keeps their state
 * current. Every command goes through add(), which makes a QAction owned by this object, connects
 * its trigger to a run callback and records a refresh callback in entries_. Refresh() replays
 * those callbacks, so enabled and checked states are recomputed from the editor, the move settings
 * and a cached clipboard summary, not tracked by signals. Dialogs are reached only through the
 * RunDialog, ChooseContent, ChooseCover and ChooseImageFiles hooks, which the constructor fills
 * with interactive defaults. The menus are created without a parent and deleted in the destructor.
 */
#include "editor/LayoutCommands.h"

#include "album/AINPicList.h"
#include "album/AutoImgNormDialog.h"
#include "album/LabelData.h"
#include "album/SheetRoles.h"
#include "drawing/ActionList.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawSite.h"
#include "drawing/Facets.h"
#include "drawing/Grid.h"
#include "drawing/Guide.h"
#include "drawing/Messages.h"
#include "drawing/MoveSettings.h"
#include "editor/ArrangeDialogs.h"
#include "editor/ContentChooser.h"
#include "editor/ContentMessages.h"
#include "editor/EditActions.h"
#include "editor/LayoutEditor.h"
#include "editor/LayoutMessages.h"
#include "editor/PhotoSizeDialog.h"
#include "objects/ImageObject.h"
#include "scanner/TwainImage.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

namespace {

// The insertion commands in menu order, by creation name.
const QStringList& insertNames() {
    // The list order is the Insert menu order, and each name also becomes the command name
    // "insert:" plus the name. The list is built on the first call and shared after that.
    static const QStringList names = {
        "TLOText",     "TLODate",       "TLOLine",      "TLOCurve",      "TLORect",
        "TLOCircle",   "TLOOnePoint",   "TLOImage",     "TLOTwain",      "TLOJANCode",
        "TLODecoLine", "TLODecoString", "TLOAlphaMask", "TLOAlbumPhoto", "TLOBackImage"};
    return names;
}

// Maps a paste creation name to its flag in the cached clipboard kinds. Any other name yields
// false, and so does "TLOOLEPaste" when the clipboard holds no OLE data.
bool clipboardHas(const TPasteKinds& kinds, const QString& creationName) {
    if (creationName == u"TLOTextPaste") return kinds.text;
    if (creationName == u"TLOBitmapPaste") return kinds.bitmap;
    if (creationName == u"TLOMetafilePaste") return kinds.metafile;
    return creationName == u"TLOOLEPaste" && kinds.ole;
}

// Whether any selected object has bounds to arrange.
bool anySelectedWithBounds(const TDrawSite& site) {
    // Enables "align" when at least one selected object has bounds; "order" needs more than one
    // such object.
    return !SelectedWithBounds(site).empty();
}

}  // namespace

// The default hooks read parent_ only when they are called, so their dialogs belong to the window
// given here. The clipboard summary is taken now and again on every dataChanged signal.
TLayoutCommands::TLayoutCommands(TLayoutEditor& editor, TEditActions& edit, QWidget* parent)
    : QObject(parent), editor_(editor), edit_(edit), parent_(parent) {
    ChooseContent = [this](const QString& kind) {
        return ::ChooseContent(*ContentKindFromName(kind), parent_);
    };
    ChooseCover = [this](const TFaceInfo& face, bool canRemove) {
        return ChooseCoverDesign(face, canRemove, parent_);
    };
    ChooseImageFiles = [this] {
        // ExistingFiles lets several files be picked at once. A cancel returns an empty list,
        // which the photo:fill command treats as nothing to do.
        QFileDialog dialog(parent_);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setNameFilter(msg::imageFileFilter());
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    };
    // Returns the exec() result; every caller compares it with QDialog::Accepted.
    RunDialog = [](QDialog& dialog) { return dialog.exec(); };
    // The clipboard is read once per change, not at every idle pass.
    QClipboard* clipboard = QGuiApplication::clipboard();
    pasteKinds_ = PasteKindsOf(clipboard->mimeData());
    connect(clipboard, &QClipboard::dataChanged, this,
            [this, clipboard] { pasteKinds_ = PasteKindsOf(clipboard->mimeData()); });
    buildMenus();
    // Must follow buildMenus: the object menu looks up "position", "align" and "order" through
    // Action(), which finds them only after buildMenus has added them.
    buildObjectMenu();
}

// The menus have no parent, so they are deleted here. The actions are children of this QObject and
// go with it; deleting a menu leaves the actions it showed alone, including those owned by edit_.
TLayoutCommands::~TLayoutCommands() {
    qDeleteAll(menus_);
    delete objectMenu_;
}

// The action is parented to this object and run is moved into the connection. With a null menu the
// action is reachable only through Action(). entries_ keeps creation order, and Refresh applies
// the callbacks in that order.
QAction* TLayoutCommands::add(QMenu* menu, const QString& name, const QString& caption,
                              std::function<void()> run, std::function<void(QAction*)> refresh) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    if (menu) menu->addAction(action);
    entries_.push_back({name, action, std::move(refresh)});
    return action;
}

// Linear search that returns the first entry with that name, or null for an unknown name.
QAction* TLayoutCommands::Action(const QString& name) const {
    for (const Entry& e : entries_)
        if (e.name == name) return e.action;
    return nullptr;
}

// The tool bar order is fixed here, not taken from the menus. All eight names are registered by
// buildMenus.
QList<QAction*> TLayoutCommands::ToolBarActions() const {
    QList<QAction*> list;
    for (const char* name : {"zoom:in", "zoom:out", "zoom:auto", "page:insert", "page:delete",
                             "photo:insert", "photo:delete", "photo:fill"})
        list << Action(QString::fromLatin1(name));
    return list;
}

// The lambdas capture the editor and the TMoveSettings singleton by reference. Menus are appended
// in the order Edit, Insert, View, Layout, Page, Photo size, which is the order Menus() returns.
void TLayoutCommands::buildMenus() {
    TLayoutEditor& e = editor_;
    TMoveSettings& move = TMoveSettings::Instance();

    // Edit: the standard edit commands.
    auto* editMenu = new QMenu(msg::menuEdit());
    // These actions belong to edit_ and are not registered through add(), so Refresh() leaves
    // their state to edit_.
    for (QAction* a : edit_.Actions()) editMenu->addAction(a);
    menus_ << editMenu;

    // Insert.
    auto* insert = new QMenu(msg::menuInsert());
    // For TLOTwain, InsertNew does nothing when the acquisition gives a null object, so a
    // cancelled scan inserts nothing.
    for (const QString& name : insertNames())
        add(
            insert, QStringLiteral("insert:") + name, msg::insertCaption(name),
            [this, &e, name] {
                // A scanned picture comes from the acquisition window, then is inserted.
                if (name == u"TLOTwain")
                    e.InsertNew(AcquireTwainImage(parent_));
                else if (name == u"TLOAlphaMask" || name == u"TLOBackImage")
                    insertContent(name);  // from the figure or background browser
                else
                    e.Insert(name);
            },
            [&e, name](QAction* a) { a->setEnabled(e.CanInsert(name)); });
    auto* paste = insert->addMenu(msg::menuPasteSpecial());
    const std::pair<const char*, QString> pastes[] = {
        {"TLOTextPaste", msg::pasteTextCaption()},
        {"TLOBitmapPaste", msg::pasteBitmapCaption()},
        {"TLOMetafilePaste", msg::pasteMetafileCaption()},
        {"TLOOLEPaste", msg::pasteOleCaption()}};
    // A paste special entry is enabled only when the cached clipboard holds that kind and the
    // editor can insert the name.
    for (const auto& [cname, caption] : pastes) {
        const QString name = QString::fromLatin1(cname);
        add(
            paste, QStringLiteral("paste:") + name, caption, [&e, name] { e.Insert(name); },
            [this, &e, name](QAction* a) {
                a->setEnabled(clipboardHas(pasteKinds_, name) && e.CanInsert(name));
            });
    }
    menus_ << insert;

    // View: zoom.
    auto* view = new QMenu(msg::menuView());
    auto* zoom = view->addMenu(msg::menuZoom());
    // Under auto scale no step is checked, even when the fitted zoom happens to equal a step. The
    // checkable flag is set in the refresh callback, so these actions become checkable only after
    // the first Refresh().
    for (int z : TLayoutEditor::kZooms)
        add(
            zoom, QStringLiteral("zoom:%1").arg(z), QStringLiteral("%1%").arg(z),
            [&e, z] { e.SetZoom(z); },
            [&e, z](QAction* a) {
                a->setCheckable(true);
                a->setChecked(!e.AutoScale() && e.Zoom() == z);
            });
    add(
        zoom, QStringLiteral("zoom:auto"), msg::zoomAutoCaption(), [&e] { e.SetAutoScale(true); },
        [&e](QAction* a) {
            a->setCheckable(true);
            a->setChecked(e.AutoScale());
        });
    zoom->addSeparator();
    // ZoomIn moves to the next step above the current zoom, so it stays enabled while the zoom is
    // below the largest step.
    add(
        zoom, QStringLiteral("zoom:in"), msg::zoomInCaption(), [&e] { e.ZoomIn(); },
        [&e](QAction* a) { a->setEnabled(e.Zoom() < TLayoutEditor::kZooms.back()); });
    add(
        zoom, QStringLiteral("zoom:out"), msg::zoomOutCaption(), [&e] { e.ZoomOut(); },
        [&e](QAction* a) { a->setEnabled(e.Zoom() > TLayoutEditor::kZooms.front()); });
    menus_ << view;

    // Layout: position dialogs and the move settings.
    auto* layout = new QMenu(msg::menuLayout());
    add(
        layout, QStringLiteral("align"), msg::alignCaption(), [this] { align(); },
        [&e](QAction* a) { a->setEnabled(anySelectedWithBounds(e.Site())); });
    add(
        layout, QStringLiteral("order"), msg::orderCaption(), [this] { order(); },
        [&e](QAction* a) { a->setEnabled(SelectedWithBounds(e.Site()).size() > 1); });
    add(
        layout, QStringLiteral("position"), msg::positionSizeCaption(), [this] { positionSize(); },
        [&e](QAction* a) {
            // The loop stops at the first selected object with a logical rect, which is the same
            // object that positionSize() edits.
            bool any = false;
            for (int i = 0; i < e.Site().ControlCount() && !any; ++i)
                if (auto* o = dynamic_cast<TDrawObject*>(e.Site().Controls(i)))
                    any = o->Selected() && QueryFacet<IDOLogicalRect>(o);
            a->setEnabled(any);
        });
    layout->addSeparator();
    add(
        layout, QStringLiteral("grid"), msg::gridSettingsCaption(), [this] { gridSettings(); },
        [&e](QAction* a) { a->setEnabled(e.Data().Grid() && e.Data().Guide()); });
    add(
        layout, QStringLiteral("snap:grid"), msg::snapToGridCaption(),
        [&e] {
            // The toggle changes the grid directly and does not mark the document modified. The
            // refresh callback enables it only for a grid with a positive size.
            if (TGrid* g = e.Data().Grid()) g->Enabled = !g->Enabled;
        },
        [&e](QAction* a) {
            a->setCheckable(true);
            a->setEnabled(e.Data().Grid() && e.Data().Grid()->Size > 0);
            a->setChecked(e.Data().Grid() && e.Data().Grid()->Enabled);
        });
    add(
        layout, QStringLiteral("snap:guides"), msg::snapToGuidesCaption(),
        [&e] {
            if (TGuide* g = e.Data().Guide()) g->Enabled = !g->Enabled;
        },
        [&e](QAction* a) {
            a->setCheckable(true);
            a->setEnabled(e.Data().Guide() != nullptr);
            a->setChecked(e.Data().Guide() && e.Data().Guide()->Enabled);
        });
    layout->addSeparator();
    auto* moveMenu = layout->addMenu(msg::menuMove());
    add(
        moveMenu, QStringLiteral("move:toggle"), msg::freeMoveCaption(),
        [&move] { move.Circular = !move.Circular; },
        [&move](QAction* a) {
            a->setText(move.Circular ? msg::circularMoveCaption() : msg::freeMoveCaption());
        });
    moveMenu->addSeparator();
    add(
        moveMenu, QStringLiteral("move:free"), msg::freeMoveCaption(),
        [&move] { move.Circular = false; },
        [&move](QAction* a) {
            a->setCheckable(true);
            a->setChecked(!move.Circular);
        });
    add(
        moveMenu, QStringLiteral("move:circle"), msg::circularMoveCaption(),
        [&move] { move.Circular = true; },
        [&move](QAction* a) {
            a->setCheckable(true);
            a->setChecked(move.Circular);
        });
    moveMenu->addSeparator();
    // flags and flagCaptions are parallel arrays read by the same index 0 to 2, so an entry must
    // be added to both at the same position.
    const std::pair<const char*, bool TMoveSettings::*> flags[] = {
        {"move:parallel", &TMoveSettings::ParallelOnly},
        {"move:rotate", &TMoveSettings::RotateWithMove},
        {"move:phased", &TMoveSettings::Phased}};
    const QString flagCaptions[] = {msg::parallelOnlyCaption(), msg::rotateWithMoveCaption(),
                                    msg::phasedMoveCaption()};
    for (int i = 0; i < 3; ++i) {
        auto member = flags[i].second;
        add(
            moveMenu, QString::fromLatin1(flags[i].first), flagCaptions[i],
            [&move, member] { move.*member = !(move.*member); },
            [&move, member](QAction* a) {
                a->setCheckable(true);
                a->setChecked(move.*member);
            });
    }
    moveMenu->addSeparator();
    // A check mark shows only on an exact match, so a StepAngle other than 6, 30 or 45 leaves all
    // three unchecked.
    for (int step : {6, 30, 45})
        add(
            moveMenu, QStringLiteral("move:step%1").arg(step), msg::stepAngleCaption(step),
            [&move, step] { move.StepAngle = step; },
            [&move, step](QAction* a) {
                a->setCheckable(true);
                a->setChecked(move.StepAngle == step);
            });
    menus_ << layout;

    // Pages.
    auto* page = new QMenu(msg::menuPage());
    add(
        page, QStringLiteral("page:insert"), msg::pageInsertCaption(), [&e] { e.InsertPage(); },
        [&e](QAction* a) { a->setEnabled(e.CanInsertPage()); });
    add(
        page, QStringLiteral("page:delete"), msg::pageDeleteCaption(), [&e] { e.DeletePage(); },
        [&e](QAction* a) { a->setEnabled(e.CanDeletePage()); });
    page->addSeparator();
    add(
        page, QStringLiteral("photo:insert"), msg::insertSlotCaption(), [&e] { e.InsertSlot(); },
        [&e](QAction* a) { a->setEnabled(e.CanUseSequence() && !e.SelectedFrames().empty()); });
    add(
        page, QStringLiteral("photo:delete"), msg::deletePhotoCaption(), [&e] { e.RemovePhoto(); },
        [&e](QAction* a) { a->setEnabled(e.CanUseSequence() && !e.SelectedFrames().empty()); });
    // An unset ChooseImageFiles hook, like a cancel, gives no files, and FillFrom is not called.
    add(
        page, QStringLiteral("photo:fill"), msg::fillFromFilesCaption(),
        [this, &e] {
            const QStringList files = ChooseImageFiles ? ChooseImageFiles() : QStringList();
            if (!files.isEmpty()) e.FillFrom(files);
        },
        [&e](QAction* a) { a->setEnabled(e.CanUseSequence() && e.CanInsertPage()); });
    add(
        page, QStringLiteral("photo:adjust"), msg::batchAdjustCaption(),
        [this, &e] {
            // The callback decides whether the collected list is written back: AdjustAllPhotos
            // writes it only when the dialog is accepted.
            e.AdjustAllPhotos([this](TAINPicList& list) {
                TfrmAutoImgNorm dialog(list, parent_);
                return RunDialog(dialog) == QDialog::Accepted;
            });
        },
        [&e](QAction* a) { a->setEnabled(e.Data().SheetCount() > 0); });
    page->addSeparator();
    // Both cover commands need the document to have a sheet at index kBackCoverSheet.
    for (const bool front : {true, false})
        add(
            page, front ? QStringLiteral("cover:front") : QStringLiteral("cover:back"),
            front ? msg::frontCoverCaption() : msg::backCoverCaption(),
            [this, &e, front] { ApplyCoverDesign(e, front, ChooseCover); },
            [&e](QAction* a) { a->setEnabled(e.Data().SheetCount() > kBackCoverSheet); });
    menus_ << page;

    // Photo sizes.
    auto* size = new QMenu(msg::menuPhotoSize());
    add(
        size, QStringLiteral("size:same"), msg::sameSizeCaption(), [&e] { e.SameSize(); },
        [&e](QAction* a) { a->setEnabled(e.SelectedFrames().size() > 1); });
    add(
        size, QStringLiteral("size:default"), msg::defaultSizeCaption(),
        [&e] { e.UseDefaultSize(); }, [&e](QAction* a) { a->setEnabled(e.CanUseDefaultSize()); });
    add(
        size, QStringLiteral("size:number"), msg::numberSizeCaption(), [this] { numberSize(); },
        [&e](QAction* a) { a->setEnabled(!e.SelectedFrames().empty()); });
    add(
        size, QStringLiteral("size:full"), msg::fullSizeCaption(), [&e] { e.FullSize(); },
        [&e](QAction* a) { a->setEnabled(!e.SelectedFrames().empty()); });
    add(
        size, QStringLiteral("size:standard"), msg::standardSizeCaption(),
        [this] { standardSize(); },
        [&e](QAction* a) { a->setEnabled(!e.SelectedFrames().empty()); });
    size->addSeparator();
    add(
        size, QStringLiteral("size:register"), msg::registerSizeCaption(),
        [&e] { e.RegisterDefaultSize(); },
        [&e](QAction* a) { a->setEnabled(!e.SelectedFrames().empty()); });
    menus_ << size;
}

// Entries without a refresh callback are skipped; those registered in this file all have one.
void TLayoutCommands::Refresh() {
    for (Entry& entry : entries_)
        if (entry.refresh) entry.refresh(entry.action);
}

// With no chooser set, a default-constructed choice is used; like a cancel, an empty file ends the
// command without placing anything.
void TLayoutCommands::insertContent(const QString& creationName) {
    const bool figure = creationName == u"TLOAlphaMask";
    const TContentChoice choice =
        ChooseContent
            ? ChooseContent(figure ? QStringLiteral("figure") : QStringLiteral("background"))
            : TContentChoice();
    if (choice.file.isEmpty()) return;
    // A figure takes the colour its preview shows it in.
    if (figure)
        PlaceFigure(editor_, choice.file, FigureColour(choice.preview));
    else
        PlaceBackground(editor_, choice.file);
}

// The size starts from the first selected frame, and stays empty if that frame has no logical
// rect. SetFrameSize checks the result against MaxFrameSize again and ignores sizes out of range.
void TLayoutCommands::numberSize() {
    const auto frames = editor_.SelectedFrames();
    if (frames.empty()) return;
    const auto* r = QueryFacet<IDOLogicalRect>(frames.front());
    const QSize current = r ? QSize(r->Width(), r->Height()) : QSize();
    TPhotoSizeDialog dialog(editor_.DefaultPhotoSize(), current, editor_.MaxFrameSize(), parent_);
    if (RunDialog(dialog) == QDialog::Accepted)
        editor_.SetFrameSize(dialog.Size().width(), dialog.Size().height());
}

// An accepted dialog that returns an empty size changes nothing.
void TLayoutCommands::standardSize() {
    TPhotoSizeSetDialog dialog(editor_.StandardSizeChoices(), parent_);
    if (RunDialog(dialog) != QDialog::Accepted) return;
    const QSize size = dialog.Size();
    if (!size.isEmpty()) editor_.SetFrameSize(size.width(), size.height());
}

// Edits the first selected object with a logical rect, the same object the refresh callback of
// "position" tests for.
void TLayoutCommands::positionSize() {
    TDrawSite& site = editor_.Site();
    TDrawObject* object = nullptr;
    IDOLogicalRect* rect = nullptr;
    for (int i = 0; i < site.ControlCount() && !rect; ++i)
        if (auto* o = dynamic_cast<TDrawObject*>(site.Controls(i)); o && o->Selected())
            if ((rect = QueryFacet<IDOLogicalRect>(o))) object = o;
    if (!rect) return;
    TPositionDialog dialog({rect->Left(), rect->Top(), rect->Width(), rect->Height()},
                           editor_.MaxFrameSize(), parent_);
    if (RunDialog(dialog) != QDialog::Accepted) return;
    const QRect r = dialog.Rect();
    // The change record is made before the four setters so that it captures the old rectangle.
    // Commit after them stores the change as one undo step.
    auto record = std::make_unique<TDOChangeAction>(*object);
    rect->SetLeft(r.x());
    rect->SetTop(r.y());
    rect->SetWidth(r.width());
    rect->SetHeight(r.height());
    TDOChangeAction::Commit(std::move(record));
    site.SetModified(true);
    site.UpdateHandles();
}

// alignment_ persists between calls, so the dialog opens with the previous choice.
void TLayoutCommands::align() {
    TAlignDialog dialog(alignment_, parent_);
    if (RunDialog(dialog) != QDialog::Accepted) return;
    alignment_ = dialog.Alignment();
    AlignObjects(editor_.Site(), alignment_, msg::plainCaption(msg::alignCaption()));
}

// The dialog's limit is the longer side of MaxFrameSize, which is twice the face's longer side.
void TLayoutCommands::order() {
    const QSize limit = editor_.MaxFrameSize();
    TOrderDialog dialog(ordering_, std::max(limit.width(), limit.height()), parent_);
    if (RunDialog(dialog) != QDialog::Accepted) return;
    ordering_ = dialog.Ordering();
    SpreadObjects(editor_.Site(), ordering_, msg::plainCaption(msg::orderCaption()));
}

// The limit is half the smaller side of MaxFrameSize, which is the face's smaller side: a face of
// 1000 x 1500 units gives 2000 x 3000, so the limit is 1000.
void TLayoutCommands::gridSettings() {
    TLabelData& data = editor_.Data();
    if (!data.Grid() || !data.Guide()) return;
    const QSize limit = editor_.MaxFrameSize();
    TGridDialog dialog(ReadGridSettings(*data.Grid(), *data.Guide()),
                       std::min(limit.width(), limit.height()) / 2, parent_);
    if (RunDialog(dialog) != QDialog::Accepted) return;
    TDrawSite& site = editor_.Site();
    const auto repaint = [&site] { site.InvalidateRect({0, 0, site.Width(), site.Height()}); };
    // The document is marked modified only when ChangeGridSettings reports a change. The repaint
    // callback lets it invalidate the whole site.
    if (ChangeGridSettings(*data.Grid(), *data.Guide(), dialog.Settings(),
                           msg::plainCaption(msg::gridSettingsCaption()), repaint))
        data.SetModified(true);
}

// Edit actions that edit_ does not have are skipped. The three arranging actions are added
// unconditionally because buildMenus has already created them.
void TLayoutCommands::buildObjectMenu() {
    // The object commands of the edit set, then the arranging commands of this window.
    objectMenu_ = new QMenu(msg::commandCategory());
    for (const char* name : {"cut", "copy", "paste", "clear"})
        if (QAction* a = edit_.Action(QString::fromLatin1(name))) objectMenu_->addAction(a);
    objectMenu_->addSeparator();
    for (const char* name : {"front", "back", "lock", "unlock", "dont-print", "property"})
        if (QAction* a = edit_.Action(QString::fromLatin1(name))) objectMenu_->addAction(a);
    objectMenu_->addSeparator();
    for (const char* name : {"position", "align", "order"})
        objectMenu_->addAction(Action(QString::fromLatin1(name)));
}
