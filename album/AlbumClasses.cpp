/*
 * Registers the persistent classes that album documents are written and read with, from drawing
 * and image objects through papers, pictures, product records and kept data. The registration runs
 * once per process through a static once_flag, and the TLabelData constructor calls it before any
 * stream is touched.
 */
#include "album/AlbumClasses.h"

#include "album/KeptData.h"
#include "album/LDObjects.h"
#include "document/ProductInfo.h"
#include "document/stream/ClassRegistry.h"
#include "drawing/DrawObjectClasses.h"
#include "imaging/picture/GraphicRegistry.h"
#include "imaging/picture/TemporaryPicture.h"
#include "objects/AlbumPhoto.h"
#include "objects/ImageObjectClasses.h"
#include "objects/JANCode.h"
#include "objects/Shapes.h"
#include "objects/TextObjectClasses.h"
#include "paper/PaperClasses.h"

#include <mutex>

void RegisterAlbumClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterDrawObjectClasses();
        RegisterImageObjectClasses();
        RegisterAlbumPhotoClasses();
        RegisterTextObjectClasses();
        RegisterShapeClasses();
        RegisterJANCodeClass();
        RegisterPaperClasses();
        RegisterTemporaryPicture();
        RegisterStandardGraphics();
        // TLDObjects is registered only when no class of that name is known yet, so an earlier
        // registration under that name stands.
        if (!LookupClass(u"TLDObjects")) RegisterPersistentClass<TLDObjects>();
        RegisterProductClasses();
        RegisterKeptClasses();
    });
}
