/*
 * Renders one face of a sheet to an image and writes it to a file. JPEG bytes are written for a
 * .jpg/.jpeg suffix (in any case) and bitmap bytes for any other suffix, and the target is
 * replaced through platform::FileReplacement.
 */
#include "app/ExportPicture.h"

#include "album/FaceRendering.h"
#include "imaging/codecs/Bmp.h"
#include "platform/AtomicFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>

void ExportFacePicture(TLabelData& data, int sheet, int face, const QString& fileName) {
    const QImage image = RenderSheetFace(data, sheet, face, 254, false);
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    QByteArray bytes;
    if (suffix == u"jpg" || suffix == u"jpeg") {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // An RGB32 copy of the image is what goes to the JPEG writer.
        image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG");
    } else {
        bytes = codecs::WriteBmp(image);
    }
    platform::FileReplacement out(fileName);
    out.write(bytes);
    // commit is the step that replaces fileName; an exception before it leaves the old file in
    // place.
    out.commit();
}
