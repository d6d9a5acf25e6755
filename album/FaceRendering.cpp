/*
 * Renders faces into QImages through RenderFaceObjects or PaintBlankFace and records the chosen
 * resolution in each image as dots per metre. RenderPaperFace moves the face into the coordinates
 * of its outer rectangle and fits backgrounds to it. RenderBlankFace paints an empty face on
 * white. RenderSheetFace loads a sheet's stored face, can switch it to print rendering, and frees
 * the objects afterwards.
 */
#include "album/FaceRendering.h"

#include "album/LabelData.h"
#include "drawing/BlankFace.h"
#include "drawing/DOList.h"
#include "drawing/DrawObject.h"
#include "drawing/FaceObjects.h"
#include "drawing/Scaler.h"
#include "imaging/FaceInfo.h"
#include "objects/AlbumPhoto.h"
#include "objects/BackImage.h"
#include "paper/MatrixPaperInfo.h"

#include <QScopeGuard>
#include <cmath>

namespace {

QImage withResolution(QImage image, int dpi) {
    // An inch is 0.0254 m, so 300 dpi is recorded as 11811 dots per metre.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    return image;
}

}  // namespace

QImage RenderPaperFace(const TFaceInfo& face, const TDOList& objects, int dpi) {
    TFaceInfo relative = face;
    const TRect outer = face.OuterRect();
    // The face rectangle is shifted so the outer rectangle starts at 0: outer left 50 and face
    // left 80 give a relative left of 30.
    relative.FaceRect = {face.FaceRect.Left - outer.Left, face.FaceRect.Top - outer.Top,
                         face.FaceRect.Right - outer.Left, face.FaceRect.Bottom - outer.Top};
    for (TDrawObject* o : objects) {
        if (auto* back = dynamic_cast<TLOBackImage*>(o)) {
            back->SetFaceInfo(relative);
            // Backgrounds take the relative face shape and span the whole outer rectangle.
            back->SetLogBounds({0, 0, outer.Width(), outer.Height()});
        }
    }
    QImage image;
    RenderFaceObjects(face, objects, image, 100, dpi);
    return withResolution(std::move(image), dpi);
}

QImage RenderBlankFace(const TFaceInfo& face, int dpi) {
    TScaler scaler;
    scaler.SetUnitDPI(254);
    const TRect outer = face.OuterRect();
    const TRect device = scaler.LogRectToDev(dpi, TRect{0, 0, outer.Width(), outer.Height()});
    // The size is held to at least 1 x 1, so an empty face still yields a valid image.
    QImage image(std::max(device.Width(), 1), std::max(device.Height(), 1), QImage::Format_RGB32);
    image.fill(0xFFFFFFFF);
    {
        platform::DeviceDescriptor target;
        target.dpiX = target.dpiY = dpi;
        TCanvas canvas(image, target);
        scaler.PrepareCanvas(canvas);
        PaintBlankFace(canvas, face, true);
    }
    return withResolution(std::move(image), dpi);
}

QImage RenderSheetFace(TLabelData& data, int sheet, int face, int dpi, bool asPrinted) {
    data.SelectSheet(sheet);
    TDOList list;
    const auto free = qScopeGuard([&] { list.FreeAll(); });
    data.LoadFaceObjects(face, list);
    // The loaded objects belong to the local list, so switching them to print rendering never
    // touches the stored face.
    if (asPrinted) SwitchToPrintRendering(list.Items());
    TFaceInfo info;
    // Face 0 of the layout paper is used for every `face`; the layout paper has a single face
    // covering the sheet.
    data.LayoutPaper().GetFaceInfo(0, info);
    QImage image;
    RenderFaceObjects(info, list, image, 100, dpi);
    return withResolution(std::move(image), dpi);
}
