/*
 * Registers the image object classes once and builds image objects from the editor's creation
 * names. Registration moves the name "TLOImage" onto TLOWizardImage, so stored image objects are
 * read as wizard images. NewImageObject turns each image creation name into a TLOWizardImage or
 * TLOAlbumIllust with the matching image source, fills the paste names from the clipboard, and
 * gives a new background its defaults.
 */
#include "objects/ImageObjectClasses.h"

#include "document/stream/ClassRegistry.h"
#include "drawing/DrawSite.h"
#include "objects/AlphaMaskObject.h"
#include "objects/BackImage.h"
#include "objects/DecoString.h"
#include "objects/FaceObject.h"
#include "objects/ImageObject.h"
#include "objects/OleObject.h"

#include <mutex>

void RegisterImageObjectClasses() {
    // The once flag lets every caller run registration while the classes are registered a single
    // time.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterPersistentClass<TLOWizardImage>();
        // Image objects are read as wizard images: the name of the base goes to it.
        UnregisterPersistentClass(TLOImage::StaticClass());
        // Stored objects named "TLOImage" now resolve to the wizard image class.
        RegisterClassAlias(TLOWizardImage::StaticClass(), QStringLiteral("TLOImage"));
        RegisterPersistentClass<TLOAlphaMask>();
        RegisterPersistentClass<TLOBackImage>();
        RegisterPersistentClass<TLOFace>();
        RegisterPersistentClass<TLOAlbumIllust>();
        RegisterPersistentClass<TLOOLE>();
        RegisterPersistentClass<TLODecoString>();
    });
}

std::unique_ptr<TDrawObject> NewImageObject(const QString& className, const TDrawSite* site) {
    // Only "TLOAlbumIllust" becomes an illustration; every other name gets a plain wizard image,
    // so "TLOTwain" gives a TLOWizardImage whose source is isTwain.
    const auto image = [&](TImageSource source) -> std::unique_ptr<TLOWizardImage> {
        std::unique_ptr<TLOWizardImage> o;
        if (className == QLatin1String("TLOAlbumIllust"))
            o = std::make_unique<TLOAlbumIllust>();
        else
            o = std::make_unique<TLOWizardImage>();
        o->SetImageSource(source);
        return o;
    };
    if (className == QLatin1String("TLOImage") || className == QLatin1String("TLOAlbumIllust"))
        return image(isFile);
    if (className == QLatin1String("TLOOnePoint")) return image(isOnePoint);
    if (className == QLatin1String("TLOTwain")) return image(isTwain);
    if (className == QLatin1String("TLOBitmapPaste") ||
        className == QLatin1String("TLOMetafilePaste") ||
        className == QLatin1String("TLOImagePaste")) {
        auto o = image(isFile);
        // Only "TLOMetafilePaste" asks for the clipboard's metafile. When the clipboard holds no
        // picture, the new object is dropped and the result is null.
        if (!o->PasteFromClipboard(className == QLatin1String("TLOMetafilePaste"))) return nullptr;
        // The pasted picture decides the size, because a new object has no size of its own yet.
        o->FitToPicture();
        return o;
    }
    if (className == QLatin1String("TLOAlphaMask")) return std::make_unique<TLOAlphaMask>();
    if (className == QLatin1String("TLOBackImage")) {
        auto o = std::make_unique<TLOBackImage>();
        // The defaults apply only while the background has no width. Without a site it keeps that
        // zero width and is still made disabled and unselectable.
        if (o->Width() == 0) {
            o->FillColor()->SetKind(cskSolid);
            o->FillColor()->SetColor(clWhite);
            if (site) o->SetLogBounds({0, 0, site->LogWidth(), site->LogHeight()});
            o->SetEnabled(false);
            o->SetSelectable(false);
        }
        return o;
    }
    return nullptr;
}
