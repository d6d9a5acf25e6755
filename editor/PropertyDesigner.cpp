/*
 * Decides which placed or about-to-be-created objects get a property dialog, and opens the
 * matching one. Handles() answers from the object's dynamic type. HandlesCreation() answers the
 * same question for a creator name by building a throwaway sample and caching the answer. Edit()
 * picks the dialog through dialogFor() and runs it with RunPropertyDialog.
 * RegisterPropertyEditors() adds one shared designer to the designer list.
 */
#include "editor/PropertyDesigner.h"

#include "editor/PropertyDialogs.h"
#include "objects/AlbumPhoto.h"
#include "objects/ImageObject.h"
#include "objects/LOCreator.h"
#include "objects/LODate.h"
#include "objects/LOText.h"

#include <QApplication>
#include <QHash>
#include <mutex>

namespace {

// The dialog for `object`, or none.
std::unique_ptr<TPropertyDialog> dialogFor(TDrawObject& object, QWidget* parent) {
    // The casts are tried in this order, and the first match decides which dialog opens.
    if (auto* date = dynamic_cast<TLODate*>(&object))
        return std::make_unique<TDatePropertyDialog>(*date, parent);
    if (auto* text = dynamic_cast<TLOText*>(&object))
        return std::make_unique<TTextPropertyDialog>(*text, parent);
    if (auto* photo = dynamic_cast<TLOAlbumPhoto*>(&object))
        return std::make_unique<TPhotoPropertyDialog>(*photo, parent);
    if (auto* image = dynamic_cast<TLOImage*>(&object)) {
        // Images whose source is isTwain get no dialog. isOnePoint images open the same image
        // dialog under the illustration title.
        if (image->ImageSource() == isTwain) return nullptr;
        return std::make_unique<TImagePropertyDialog>(*image, image->ImageSource() == isOnePoint,
                                                      parent);
    }
    return nullptr;
}

}  // namespace

bool TPropertyEditorDesigner::Handles(const TDrawObject& object) {
    if (dynamic_cast<const TLOText*>(&object) || dynamic_cast<const TLOAlbumPhoto*>(&object))
        return true;
    const auto* image = dynamic_cast<const TLOImage*>(&object);
    return image && image->ImageSource() != isTwain;
}

bool TPropertyEditorDesigner::HandlesCreation(const QString& creationName) {
    // Answered from a sample object once per name: the answer depends only on the class.
    static QHash<QString, bool> known;
    // A name seen before is answered from the cache without building a sample, including a name
    // that made no object.
    if (const auto it = known.constFind(creationName); it != known.cend()) return *it;
    // The paste kinds make file images holding the clipboard's picture.
    const bool paste = creationName == u"TLOBitmapPaste" || creationName == u"TLOMetafilePaste" ||
                       creationName == u"TLOImagePaste";
    TLOCreator creator;
    const std::unique_ptr<TDrawObject> sample =
        creator.NewObject(paste ? QStringLiteral("TLOImage") : creationName);
    // A null sample, from a name the creator does not know, counts as not handled and is cached as
    // false.
    const bool handles = sample && Handles(*sample);
    known.insert(creationName, handles);
    return handles;
}

bool TPropertyEditorDesigner::Edit(TDrawObject* object, bool& flag) {
    if (!object || !Handles(*object)) return false;
    std::unique_ptr<TPropertyDialog> dialog = dialogFor(*object, QApplication::activeWindow());
    if (!dialog) return false;
    // flag is true when the dialog was cancelled or the hook answered anything but Accepted. The
    // true return value only says that this designer took the object.
    flag = RunPropertyDialog(*dialog) != QDialog::Accepted;
    return true;
}

void RegisterPropertyEditors() {
    static std::once_flag once;
    // call_once stops repeated calls from registering a second designer.
    std::call_once(once, [] {
        TDODesignerList::Instance().Register(std::make_shared<TPropertyEditorDesigner>());
    });
}
