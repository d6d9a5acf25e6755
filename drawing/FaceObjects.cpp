/*
 * Renders a face's objects into a white bitmap clipped to the face's shape by borrowing a
 * temporary draw site, renders whole sites, and repositions objects for turned or mirrored faces.
 * The rendering attaches the objects to the site only for the draw. It detaches them on every
 * exit, including an exception. LoadDesignObjects reuses TurnFaceObjects before handing objects to
 * a site.
 */
#include "drawing/FaceObjects.h"

#include "drawing/DOList.h"
#include "drawing/DrawSite.h"
#include "drawing/Facets.h"
#include "platform/IntMath.h"

#include <algorithm>

namespace {

// This is the layer group whose objects LoadDesignObjects disables and makes not selectable.
constexpr int kDesignLayer = -50;

// The face moved so that its outer rectangle starts at (0, 0).
TFaceInfo relativeFace(const TFaceInfo& face) {
    TFaceInfo rel = face;
    const TRect outer = face.OuterRect();
    // For example, an outer rectangle at (100, 50) and a FaceRect of (110, 60, 300, 200) give (10,
    // 10, 200, 150).
    rel.FaceRect = {face.FaceRect.Left - outer.Left, face.FaceRect.Top - outer.Top,
                    face.FaceRect.Right - outer.Left, face.FaceRect.Bottom - outer.Top};
    return rel;
}

}  // namespace

void RenderFaceObjects(const TFaceInfo& face, const TDOList& list, QImage& bitmap, int scale,
                       int dpi, const std::function<void(TDrawSite&)>& background) {
    // A zero or negative dpi falls back to the screen's. A scale below 1 is raised to 1.
    if (dpi <= 0) dpi = ScreenDPI();
    scale = std::max(scale, 1);
    const TFaceInfo rel = relativeFace(face);
    const TRect outer = rel.OuterRect();
    const auto protector = ProtectBitmapCanvases();

    TDrawSite site;
    site.SetBorder(false);
    site.Scaler().SetUnitDPI(254);
    site.Scaler().SetScale(scale);
    site.SetLogSize(outer.Width(), outer.Height());
    // The lambda holds `background` by reference, which stays valid because the site is destroyed
    // before this function returns.
    if (background) site.OnPaint = [&background](TDrawSite* s) { background(*s); };

    const TRect device =
        site.Scaler().LogRectToDev(dpi, TRect{0, 0, outer.Width(), outer.Height()});
    // Each side is at least one pixel, so an empty face still yields a valid image.
    bitmap =
        QImage(std::max(device.Width(), 1), std::max(device.Height(), 1), QImage::Format_RGB32);
    bitmap.fill(0xFFFFFFFF);
    platform::DeviceDescriptor target;
    target.dpiX = target.dpiY = dpi;
    TCanvas canvas(bitmap, target);

    for (TDrawObject* o : list) site.AddObject(*o);
    // Declared after the site, so it is destroyed first on every exit, including an exception. It
    // clears each object's parent before the temporary site goes away.
    struct Detach {
        const TDOList& list;
        ~Detach() {
            for (TDrawObject* o : list) o->SetParent(nullptr);
        }
    } detach{list};
    site.DrawTo(canvas, {0, 0}, scale);

    // Everything outside the face's shape takes the canvas's brush colour.
    TCanvasSaver saver(canvas, true);
    site.Scaler().PrepareCanvas(canvas);
    // The face region is taken with the canvas prepared in logical units. The mapping is then
    // cleared, so the difference with the bitmap rectangle, which is in pixels, is filled in
    // device space.
    const QRegion inside = rel.Region(&canvas, true);
    canvas.setMapping(platform::Mapping{});
    canvas.fillRegion(QRegion(bitmap.rect()).subtracted(inside), canvas.tools().brush);
}

QImage RenderSite(TDrawSite& site, int dpi, int scale) {
    scale = std::max(scale, 1);
    // Only a copy of the site's scaler gets the new scale, so the picture size is computed without
    // touching the site.
    TScaler s;
    s.Assign(site.Scaler());
    s.SetScale(scale);
    const TRect device = s.LogRectToDev(dpi, TRect{0, 0, site.LogWidth(), site.LogHeight()});
    QImage image(std::max(device.Width(), 1), std::max(device.Height(), 1), QImage::Format_RGB32);
    image.fill(0xFFFFFFFF);
    platform::DeviceDescriptor target;
    target.dpiX = target.dpiY = dpi;
    TCanvas canvas(image, target);
    site.DrawTo(canvas, {0, 0}, scale);
    return image;
}

QImage RenderFaceObjects(const TFaceInfo& face, const TDOList& list, QSize size) {
    int scale = 100;
    if (!size.isEmpty()) {
        TScaler s;
        s.SetUnitDPI(254);
        const TRect outer = face.OuterRect();
        const TRect d = s.LogRectToDev(ScreenDPI(), TRect{0, 0, outer.Width(), outer.Height()});
        // The scale is the percentage of the screen-sized face that fits both sides, capped at
        // 100. For example, a face of 400x300 pixels into a size of 200x200 gives min(100, 50,
        // about 66) = 50.
        if (d.Width() > 0 && d.Height() > 0)
            scale = std::min({100, platform::mulDiv(100, size.width(), d.Width()),
                              platform::mulDiv(100, size.height(), d.Height())});
    }
    QImage image;
    RenderFaceObjects(face, list, image, std::max(scale, 1));
    return image;
}

void TurnFaceObjects(const TDOList& list, const TFaceTurn& faces, bool faceRelative) {
    const TRect& F = faces.Face;
    const TRect& G = faces.Toggled;
    for (TDrawObject* o : list) {
        if (auto* e = QueryFacet<IDOEncloseBounds>(o)) {
            if (faceRelative) e->OffsetBy(F.Left, F.Top);
            const TRect b = e->GetBounds();
            // The arithmetic is 64-bit so that sums of coordinates cannot overflow int. Example
            // with F = (0, 0, 100, 200), G = (0, 0, 200, 100) and bounds (10, 20, 30, 40): dx =
            // 21/2 = 10 and dy = 301/2 = 150. The centre moves from (20, 30) to (30, 180), so the
            // new x is the old y and the new y is 200 minus the old x. The bounds keep their width
            // and height.
            const std::int64_t L = b.Left, T = b.Top, R = b.Right, B = b.Bottom;
            // Divisions truncate towards zero.
            const std::int64_t dx =
                ((T + B) - (L + R) - 2 * std::int64_t(F.Top) + (std::int64_t(F.Left) + F.Right) +
                 (std::int64_t(G.Top) - G.Bottom) + 1) /
                2;
            const std::int64_t dy = ((std::int64_t(F.Top) + F.Bottom) + 2 * std::int64_t(F.Left) -
                                     (L + R) - (T + B) + (std::int64_t(G.Right) - G.Left) + 1) /
                                    2;
            e->OffsetBy(int(dx), int(dy));
            if (faceRelative) e->OffsetBy(-F.Left, -F.Top);
        }
        // C++ % keeps the sign, so an angle of 0 becomes -90.
        if (auto* r = QueryFacet<IDORotate>(o)) r->SetAngle((r->Angle() - 90) % 360);
    }
}

void MirrorFaceObjects(const TDOList& list, const TRect& face, bool landscape) {
    for (TDrawObject* o : list) {
        auto* e = QueryFacet<IDOEncloseBounds>(o);
        if (!e) continue;
        const TRect b = e->GetBounds();
        if (landscape)
            e->OffsetBy(0, face.Height() - (b.Top + b.Bottom));
        else
            e->OffsetBy(face.Width() - (b.Left + b.Right), 0);
    }
}

void LoadDesignObjects(TDrawSite& site, std::vector<std::unique_ptr<TDrawObject>> objects,
                       const std::optional<TFaceTurn>& landscape) {
    // The old owned components go first. The turn runs while the objects are still owned here,
    // with the list holding only borrowed pointers. Ownership then passes to the site.
    site.DestroyOwnedComponents();
    if (landscape) {
        TDOList list;
        for (const auto& o : objects) list.Add(o.get());
        TurnFaceObjects(list, *landscape, true);
    }
    for (auto& o : objects) site.InsertObject(std::move(o));
    // Every control on the site is checked for the design layer, not only the objects just
    // inserted.
    for (int i = 0; i < site.ControlCount(); ++i)
        if (auto* o = dynamic_cast<TDrawObject*>(site.Controls(i));
            o && o->LayerGroup() == kDesignLayer) {
            o->SetEnabled(false);
            o->SetSelectable(false);
        }
}
