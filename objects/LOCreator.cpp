/*
 * Maps the editor's creation names to classes and placements, builds new objects, and inserts them
 * into a site. CreateObject builds image names through NewImageObject and the rest through the
 * designer list. It then applies creation defaults, inserts the object into the site, runs the
 * hook, and opens the edit dialog where the placement asks for it. Finally it either starts a
 * drag-out or adds, fits, records and selects the object.
 */
#include "objects/LOCreator.h"

#include "document/stream/ClassRegistry.h"
#include "drawing/ActionList.h"
#include "drawing/DrawSite.h"
#include "drawing/Messages.h"
#include "drawing/ObjectSetUtils.h"
#include "objects/AlbumPhoto.h"
#include "objects/ImageObjectClasses.h"
#include "objects/LOText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <mutex>

namespace {

// These are the image creation names; "TLOBackImage" is handled separately by every caller.
bool isImageName(const QString& name) {
    static const QStringList names = {"TLOImage",         "TLOOnePoint",    "TLOTwain",
                                      "TLOMetafilePaste", "TLOBitmapPaste", "TLOImagePaste",
                                      "TLOAlbumIllust"};
    return names.contains(name);
}

bool isTextName(const QString& name) {
    return name == QLatin1String("TLOText") || name == QLatin1String("TLOTextPaste") ||
           name == QLatin1String("TLODate");
}

}  // namespace

// Every image name maps to "TLOAlbumIllust", so "TLOTwain" yields "TLOAlbumIllust". Unknown names
// map to themselves.
QString TLOCreator::ClassFor(const QString& creationName) {
    if (isImageName(creationName)) return QStringLiteral("TLOAlbumIllust");
    if (creationName == QLatin1String("TLOText") || creationName == QLatin1String("TLOTextPaste"))
        return QStringLiteral("TLOWizardText");
    if (creationName == QLatin1String("TLOOLEPaste")) return QStringLiteral("TLOOLE");
    return creationName;
}

TLOCreator::Placement TLOCreator::PlacementFor(const QString& name) {
    if (name == QLatin1String("TLOTextPaste") || name == QLatin1String("TLOOLEPaste"))
        return Placement::AtOnce;
    if (name == QLatin1String("TLOField")) return Placement::EditThenDrag;
    static const QStringList initialised = {"TLOJANCode",   "TLODecoLine",  "TLODecoString",
                                            "TLOAlphaMask", "TLOBackImage", "TLOAlbumPhoto",
                                            "TLOText",      "TLODate"};
    if (isImageName(name) || initialised.contains(name)) return Placement::EditFirst;
    return Placement::DragOut;  // lines, rectangles, circles, curves
}

bool TLOCreator::CanCreate(const QString& creationName) {
    // OLE objects are shown from their stored presentation only; none can be embedded here.
    if (creationName == QLatin1String("TLOOLEPaste")) return false;
    // The image names are made by the image objects until the illustration class exists.
    if (isImageName(creationName) || creationName == QLatin1String("TLOBackImage")) return true;
    // The object can be created only if its class is registered, concrete, and derives from
    // TDrawObject.
    const PersistentClass* cls = LookupClass(ClassFor(creationName));
    // A class kept as data is registered below TComponent, not as a draw object.
    return cls && !cls->isAbstract() && cls->inheritsFrom(TDrawObject::StaticClass());
}

std::unique_ptr<TDrawObject> TLOCreator::NewObject(const QString& className) {
    if (!CanCreate(className)) return nullptr;
    const QString cls = ClassFor(className);
    // The image path is used when the illustration class is not registered as a draw object, and
    // always for backgrounds. It is called without a site, so a background made here stays without
    // width.
    if (isImageName(className) || className == QLatin1String("TLOBackImage")) {
        const PersistentClass* illust = LookupClass(cls);
        if (!illust || !illust->inheritsFrom(TDrawObject::StaticClass()) ||
            className == QLatin1String("TLOBackImage"))
            return NewImageObject(className, nullptr);
    }
    // ownership is released only after the cast succeeds, so an object that is not a draw object
    // is freed.
    std::unique_ptr<TPersistent> made(LookupClass(cls)->create());
    auto* object = dynamic_cast<TDrawObject*>(made.get());
    if (!object) return nullptr;
    made.release();
    return std::unique_ptr<TDrawObject>(object);
}

std::function<void(TDrawObject&)>& TLOCreator::NewObjectHook() {
    static std::function<void(TDrawObject&)> hook;
    return hook;
}

bool TLOCreator::CreateObject(TDrawSite* site, const QString& className) {
    if (!site) return false;
    std::unique_ptr<TDrawObject> object;
    // Image objects get the site, so a paste takes the clipboard picture and a background covers
    // the site's area.
    if (isImageName(className) || className == QLatin1String("TLOBackImage"))
        object = NewImageObject(className, site);  // with the pasted picture and defaults
    else
        object = TDODesignerList::Instance().NewObject(className);
    if (!object) return false;

    if (auto* photo = dynamic_cast<TLOAlbumPhoto*>(object.get())) photo->SetImageSource(isFile);
    if (isTextName(className))
        if (auto* a = QueryFacet<IDOAutoSize>(object.get())) a->SetAutoSize(true);
    if (auto* text = dynamic_cast<TLOText*>(object.get())) {
        if (className == QLatin1String("TLOTextPaste")) {
            QString pasted = QGuiApplication::clipboard()->text();
            // Pasted text is cut to kMaxPastedText characters and CRLF is turned into LF before it
            // is split into lines.
            pasted.truncate(kMaxPastedText);
            pasted.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            text->SetLines(pasted.split(QLatin1Char('\n')));
        }
        // Every new text object gets a solid shadow colour.
        TColorSpec grey;
        grey.SetKind(cskSolid);
        grey.SetColor(8421504);
        text->SetShadowColor(grey);
    }

    // The site owns it from now on; a failed edit frees it.
    site->InsertComponent(object.get());
    // Any current mode is cancelled before the hook and dialog run.
    site->CancelMode();
    if (auto& hook = NewObjectHook()) hook(*object);
    object->SetSelected(false);
    const Placement placement = PlacementFor(className);
    if (placement == Placement::EditFirst || placement == Placement::EditThenDrag) {
        if (!TDODesignerList::Instance().EditObject(object.get())) return false;  // freed
    }
    // From here the site owns the object, and the pointer is no longer managed.
    TDrawObject* o = object.release();
    // A dragged-out object stays invisible until the user places it.
    if (placement == Placement::DragOut || placement == Placement::EditThenDrag) {
        o->SetVisible(false);
        site->AddObject(*o);
        o->BeginDrag(-2);
        return true;
    }
    // Objects placed at once are fitted to the site, recorded as one add step, and left as the
    // only selection.
    o->SetCursor(Qt::PointingHandCursor);
    site->AddObject(*o);
    if (o->Selectable()) FitNewObject(*o, *site);
    auto record = std::make_unique<TDOAddAction>(*o);
    record->SetCaption(msg::stepAdd());
    TActionList::Instance().Add(std::move(record));
    if (o->Selectable()) {
        site->SelectAll(false);
        o->SetSelected(true);
        site->UpdateHandles();
    }
    return true;
}

// Registers the creator a single time, however many callers run this.
void RegisterObjectCreator() {
    static std::once_flag once;
    std::call_once(once,
                   [] { TDODesignerList::Instance().Register(std::make_shared<TLOCreator>()); });
}
