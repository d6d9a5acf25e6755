/*
 * Implements the base draw object: its published properties, its state flags with change
 * reporting, its painting paths and its z-order within a layer group. Canvas() prefers redirect_
 * (set by PaintTo and CreateImage), then paintCanvas_ (set by PaintControl), and throws when
 * neither is set, so Paint and PaintContent may run only inside one of those brackets.
 * PaintContent either calls Paint or takes a blended path: it paints into an offscreen bitmap,
 * builds an alpha mask and blends the bitmap onto the target's picture. Property changes go
 * through the change notifier, built with Modified as its callback, while selection and movability
 * are broadcast as aspects.
 */
#include "drawing/DrawObject.h"

#include "document/stream/PropertyBuilder.h"
#include "drawing/CoordMap.h"
#include "drawing/DrawObjectRef.h"
#include "drawing/FailureMarker.h"
#include "drawing/MemoryCanvas.h"
#include "drawing/ObjectSite.h"
#include "drawing/Scaler.h"
#include "imaging/AALine.h"
#include "imaging/Blend.h"
#include "platform/Exception.h"
#include "platform/MessageOf.h"

#include <QRegion>
#include <QScopeGuard>

VELLUMO_DEFINE_PERSISTENT(TDrawObject)

namespace {

constexpr TColor kBlue = 0xFF0000;
constexpr int kBlendMargin = 5;  // logical units around the clip box, as CreateImage uses

// The part of `canvas` that can be painted, in its pixels.
QRegion paintableRegion(const TCanvas& canvas) {
    // With no clip region set, the whole picture is paintable.
    return canvas.clipRegion().value_or(QRegion(canvas.image().rect()));
}

// True when some part of the logical rectangle lies inside the canvas's clip region.
bool rectVisible(const TCanvas& canvas, const TRect& logical) {
    // Converted to device pixels first, because the clip region is held in pixels.
    TRect d = canvas.toDevice(logical);
    // A line-thin rectangle still covers the pixels it runs through.
    if (d.Right <= d.Left) d.Right = d.Left + 1;
    if (d.Bottom <= d.Top) d.Bottom = d.Top + 1;
    return paintableRegion(canvas).intersects(d.toQRect());
}

// The mapping that takes the canvas's logical units to a picture whose top-left pixel is
// the logical point `topLeft`, as an offscreen bitmap for that part of the canvas has it.
platform::Mapping partMapping(const TCanvas& canvas, QPoint topLeft) {
    const platform::Mapping& src = canvas.mapping();
    platform::Mapping m;
    m.mode = src.mode;
    // Text mode carries no extents, so they are copied only for scaled modes.
    if (m.mode != platform::MapMode::Text) {
        m.windowExtent = src.windowExtent;
        m.viewportExtent = src.viewportExtent;
    }
    // The corner is mapped with the new mapping and the origin moved back by that many pixels;
    // e.g. topLeft at device (40,25) gives origin (-40,-25), so topLeft lands on pixel (0,0). A
    // zero point needs no shift.
    const QPoint shift = topLeft == QPoint(0, 0) ? QPoint(0, 0) : m.toDevice(topLeft);
    m.viewportOrigin = -shift;
    return m;
}

}  // namespace

TDrawObject::TDrawObject(TComponent* owner)
    : TLightControl(owner),
      appendix_(std::make_unique<TNotifyStringList>()),
      notifier_(std::make_unique<TChangeNotify>(this, [this] { Modified(); })),
      listener_(std::make_unique<TListener>(
          [this](TPersistent* sender, const QUuid& aspect) { Notify(sender, aspect); })) {
    // Inside an update bracket (an assignment) the lines join the one change reported at
    // its end; otherwise they are a modification of their own.
    appendix_->OnChange = [this] {
        if (notifier_->UpdateCount() > 0)
            notifier_->Changed();
        else
            Modified();
    };
}

TDrawObject::~TDrawObject() {
    // From here on, any holder of the record obtained through Life() sees the object as gone.
    if (life_) life_->object = nullptr;
    // The site still sees a whole draw object while it lets it go.
    LeaveParent();
    // Released in reverse order of construction, after the object has left its parent.
    listener_.reset();
    notifier_.reset();
    appendix_.reset();
}

void TDrawObject::DeclareProperties(PropertyBuilder<TDrawObject>& p) {
    // The control rectangle follows from the logical bounds: published, never stored.
    p.integer(
         "Left", [](const TDrawObject& o) { return o.ControlLeft(); },
         [](TDrawObject& o, int32_t v) {
             // Each setter keeps the other edges and the size along the moved axis; e.g. r =
             // (10,20,110,70) and Left = 30 give (30,20,130,70).
             const TRect r = o.BoundsRect();
             o.SetBounds({v, r.Top, v + r.Width(), r.Bottom});
         })
        .stored(false);
    p.integer(
         "Top", [](const TDrawObject& o) { return o.ControlTop(); },
         [](TDrawObject& o, int32_t v) {
             const TRect r = o.BoundsRect();
             o.SetBounds({r.Left, v, r.Right, v + r.Height()});
         })
        .stored(false);
    p.integer(
         "Width", [](const TDrawObject& o) { return o.ControlWidth(); },
         [](TDrawObject& o, int32_t v) {
             const TRect r = o.BoundsRect();
             o.SetBounds({r.Left, r.Top, r.Left + v, r.Bottom});
         })
        .stored(false);
    p.integer(
         "Height", [](const TDrawObject& o) { return o.ControlHeight(); },
         [](TDrawObject& o, int32_t v) {
             const TRect r = o.BoundsRect();
             o.SetBounds({r.Left, r.Top, r.Right, r.Top + v});
         })
        .stored(false);
    p.boolean("Border", &TDrawObject::Border, &TDrawObject::SetBorder);
    p.reference("PopupMenu", &TDrawObject::PopupMenu, &TDrawObject::SetPopupMenu);
    // Movable and Selectable default to true, so only false is stored.
    p.boolean("Movable", &TDrawObject::Movable, &TDrawObject::SetMovable).defaultValue(true);
    p.boolean("Selectable", &TDrawObject::Selectable, &TDrawObject::SetSelectable)
        .defaultValue(true);
    p.integer("LayerGroup", &TDrawObject::LayerGroup, &TDrawObject::SetLayerGroup);
    p.method("OnModify");
    p.persistent("Appendix", &TDrawObject::Appendix);
}

// --- state ---

void TDrawObject::SetBorder(bool value) {
    // An unchanged value returns early, with no repaint and no change report.
    if (value == border_) return;
    border_ = value;
    Invalidate();
    Changed();
}

void TDrawObject::SetSelectable(bool value) {
    if (value == selectable_) return;
    selectable_ = value;
    // Losing selectability also deselects; SetSelected(false) passes its guard even when
    // selectable_ is false.
    if (!value && selected_) SetSelected(false);
    Changed();
}

void TDrawObject::SetLayerGroup(int value) {
    if (value == layerGroup_) return;
    layerGroup_ = value;
    Changed();
}

void TDrawObject::SetAppendix(const TStrings* lines) {
    // A null list clears the lines.
    if (lines)
        appendix_->Assign(*lines);
    else
        appendix_->Clear();
}

void TDrawObject::SetSelected(bool value) {
    // Only selecting an unselectable object is refused. There is no equality check, so the
    // selection aspect is broadcast even when the state stays the same.
    if (value && !selectable_) return;
    selected_ = value;
    notifier_->Broadcast(this, asSelection);
}

void TDrawObject::SetMovable(bool value) {
    if (value == movable_) return;
    movable_ = value;
    // Broadcast as an aspect; the site's listener marks its handles dirty for this aspect and for
    // selection.
    notifier_->Broadcast(this, asMovable);
}

void TDrawObject::Changed() {
    notifier_->Changed();
}

void TDrawObject::Modified() {
    // Marks the site modified, then runs the OnModify handler if one is set.
    if (TObjectSite* site = Site()) site->SetModified(true);
    if (OnModify) OnModify(this);
}

void TDrawObject::Notify(TPersistent*, const QUuid&) {}

TObjectSite* TDrawObject::Site() const {
    return dynamic_cast<TObjectSite*>(Parent());
}

TCanvas& TDrawObject::Canvas() const {
    // redirect_ wins over paintCanvas_, so a PaintTo or CreateImage started inside PaintControl
    // draws to its own canvas.
    if (redirect_) return *redirect_;
    if (paintCanvas_) return *paintCanvas_;
    throw Exception(QStringLiteral("キャンバスに描画できません"));
}

std::shared_ptr<const TDrawObjectLife> TDrawObject::Life() const {
    // Created on first request and then shared; the destructor clears its object pointer.
    if (!life_)
        life_ = std::make_shared<TDrawObjectLife>(TDrawObjectLife{const_cast<TDrawObject*>(this)});
    return life_;
}

void* TDrawObject::QueryFacet(const QUuid&) {
    return nullptr;
}

// --- assignment ---

void TDrawObject::Assign(const TPersistent& source) {
    const auto* other = dynamic_cast<const TDrawObject*>(&source);
    // The bracket gathers every change made during the assignment into one report at its end,
    // which is why the appendix's OnChange checks the update count.
    TUpdateBracket update(*notifier_);
    // A source that is not a draw object goes to the inherited Assign; assigning an object to
    // itself does nothing.
    if (!other)
        TLightControl::Assign(source);
    else if (other != this)
        AssignProperties(*other);
}

void TDrawObject::AssignProperties(const TDrawObject& source) {
    // Selection is copied through SetSelected, so it still obeys this object's selectability.
    SetBorder(source.border_);
    SetSelected(source.selected_);
    appendix_->Assign(*source.appendix_);
}

// --- painting ---

bool TDrawObject::NeedsBlend() {
    const IDOBlend* blend = ::QueryFacet<IDOBlend>(this);
    // Needed only when the object offers IDOBlend and either its ratio differs from 100 or it has
    // a shade.
    return blend && (blend->BlendRatio() != 100 || blend->BlendShade());
}

void TDrawObject::PaintContent() {
    TCanvas& canvas = Canvas();
    // The blended path needs a DIB-backed canvas. When it cannot finish, it leaves done false and
    // the object falls back to a plain Paint.
    if (NeedsBlend() && HasDIBSection(canvas)) {
        const IDOBlend* blend = ::QueryFacet<IDOBlend>(this);
        bool done = false;
        paintBlended(canvas, blend ? blend->BlendRatio() : 100, done);
        if (done) return;
    }
    Paint();
}

void TDrawObject::paintBlended(TCanvas& target, int ratio, bool& done) {
    // The clip box is widened by the margin and cut to the bounds; e.g. clip (0,0)-(100,100) and
    // bounds (80,80)-(200,200) give visible (80,80)-(105,105).
    TRect clip = target.clipBox();
    clip = {clip.Left - kBlendMargin, clip.Top - kBlendMargin, clip.Right + kBlendMargin,
            clip.Bottom + kBlendMargin};
    const TRect bounds = GetBounds();
    const TRect visible{std::max(clip.Left, bounds.Left), std::max(clip.Top, bounds.Top),
                        std::min(clip.Right, bounds.Right), std::min(clip.Bottom, bounds.Bottom)};
    if (visible.IsEmpty()) {
        done = true;  // nothing of the object can show
        return;
    }
    const TRect device = target.toDevice(visible);

    TAlphaMask mask;
    // At least one pixel each way, so no zero-sized image is made. The grey mask starts all zero
    // until PaintAlphaMask marks pixels.
    mask.Image =
        QImage(std::max(1, device.Width()), std::max(1, device.Height()), QImage::Format_Indexed8);
    mask.Image.setColorTable(GreyPalette());
    mask.Image.fill(0);
    // The mask's pixel (0,0) is the logical point at visible's top-left.
    mask.Mapping = partMapping(target, {visible.Left, visible.Top});
    mask.LogicalRect = visible;
    PaintAlphaMask(mask);
    // The blend writes straight into the target's picture: keep it inside the clip region
    // as every other painting is.
    if (target.clipRegion()) {
        // The clip region is shifted by the device offset into mask pixels, and everything outside
        // it is set back to zero alpha.
        const QRegion outside =
            QRegion(mask.Image.rect()) - target.clipRegion()->translated(-device.Left, -device.Top);
        for (const QRect& r : outside)
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::fill_n(mask.Image.scanLine(y) + r.left(), r.width(), uchar(0));
    }

    // The object paints itself again into an offscreen bitmap, and the bitmap canvas's mapping is
    // reset before its picture is used.
    const std::unique_ptr<TOffscreenBitmap> image = CreateImage();
    TCoordMap::ResetMapping(image->Canvas());

    TBitmapRelatedDC related(target);
    // Without a related bitmap for the target, or when bitmap and mask sizes differ, done stays
    // false and PaintContent paints normally.
    if (!related.IsValid() || image->Image.size() != mask.Image.size()) return;
    TGRBlendAlphaMapRatio blender;
    blender.Dest = &related.Bitmap();
    blender.DestRect = image->DeviceRect.toQRect();
    blender.Source = &image->Image;
    blender.SourceRect = image->Image.rect();
    blender.AlphaMap = &mask.Image;
    blender.AlphaRect = mask.Image.rect();
    blender.Ratio = ratio;
    if (!blender.CanExecute()) return;
    blender.Execute();
    done = true;
}

void TDrawObject::PaintAlphaMask(TAlphaMask& mask) {
    // The base mask is opaque everywhere; derived objects can paint a shaped mask instead.
    mask.Image.fill(255);
}

std::unique_ptr<TOffscreenBitmap> TDrawObject::CreateImage() {
    std::unique_ptr<TOffscreenBitmap> bitmap =
        CreateOffscreenBitmap(Canvas(), GetBounds(), kBlendMargin, false);
    TCanvas* const previous = redirect_;
    redirect_ = &bitmap->Canvas();
    {
        // The guard restores redirect_ even when Paint throws, so the object never keeps drawing
        // into the discarded bitmap.
        const auto restore = qScopeGuard([&] { redirect_ = previous; });
        Paint();
    }
    TCoordMap::ResetMapping(bitmap->Canvas());
    return bitmap;
}

void TDrawObject::PaintTo(TCanvas& canvas) {
    // An object lying wholly outside the clip region is skipped.
    if (!rectVisible(canvas, GetBounds())) return;
    TCanvasSaver saver(canvas, true);
    TCanvas* const previous = redirect_;
    const bool wasCopy = paintingCopy_;
    redirect_ = &canvas;
    paintingCopy_ = true;
    // The previous redirect and copy flag are restored on exit, so PaintTo can nest inside another
    // paint.
    const auto restore = qScopeGuard([&] {
        redirect_ = previous;
        paintingCopy_ = wasCopy;
    });
    // The object starts with fresh tools of its own, as on screen.
    canvas.tools().pen = platform::Pen{};
    canvas.tools().brush = platform::Brush{};
    // Clipping to the bounds keeps the object's painting within its own rectangle on the target.
    canvas.intersectClipRect(GetBounds());
    PaintContent();
}

std::optional<QString> TDrawObject::PaintControl(TCanvas& canvas) {
    TCanvas* const previous = paintCanvas_;
    paintCanvas_ = &canvas;
    const auto detach = qScopeGuard([&] { paintCanvas_ = previous; });
    const TRect r = BoundsRect();
    // After a failure, only the marker is drawn. paintFailed_ is set before painting and cleared
    // only on success, so an exception leaves it set.
    if (paintFailed_) {
        DrawPaintFailureMarker(canvas, r);
        return std::nullopt;
    }
    paintFailed_ = true;
    std::optional<QString> error;
    try {
        TCanvasSaver saver(canvas, true);
        canvas.tools().pen = platform::Pen{};
        canvas.tools().brush = platform::Brush{};
        if (border_) {
            // A one-pixel border with a clear brush outlines the control rectangle; the tools are
            // reset before the content paints.
            canvas.tools().pen = platform::Pen{platform::PenStyle::Solid, 1, kBlue};
            canvas.tools().brush.style = platform::BrushStyle::Clear;
            canvas.rectangle(r);
            canvas.tools().pen = platform::Pen{};
            canvas.tools().brush = platform::Brush{};
        }
        // The site's scaler sets the logical mapping; without a site the canvas is used as it is.
        if (TObjectSite* site = Site()) site->Scaler().PrepareCanvas(canvas);
        PaintContent();
        paintFailed_ = false;
    } catch (const std::exception& e) {
        // Standard exceptions give their message; anything else gives a fixed caption.
        error = MessageOf(e);
    } catch (...) {
        error = PaintFailedCaption();
    }
    // A failed object shows its marker from the next paint on; the error goes to the
    // container, which reports it once painting is over.
    if (error) Invalidate();
    return error;
}

// --- input ---

int TDrawObject::ControlHitTest(QPoint pos) {
    const TObjectSite* site = Site();
    // Without a site, the position is taken as already logical; only the low seven bits of the hit
    // code are returned.
    const QPoint logical = site ? site->DevToLog(pos) : pos;
    return HitTest(logical) & 0x7F;
}

void TDrawObject::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos,
                            bool doubleClick) {
    // Double clicks stop here. A press goes to the site with the position moved from control to
    // site coordinates by adding the control's left and top.
    if (doubleClick) return;
    if (TObjectSite* site = Site())
        site->ObjectMouseDown(*this, button, shift, pos + QPoint(ControlLeft(), ControlTop()), -1);
}

// --- z-order ---

void TDrawObject::BringToFrontInGroup() {
    TObjectSite* site = Site();
    if (!site) {
        BringToFront();
        return;
    }
    // An index that is not found counts as 0.
    const int current = std::max(0, site->IndexOfControl(this));
    int target = current;
    // Target becomes the index just below the first control of a higher layer group, one less if
    // this object lies below it, since its removal shifts that control down. E.g. groups [A0,
    // this0, B0, C1]: current 1, C at 3, target 2. Controls that are not draw objects are skipped.
    for (int i = 0; i < site->ControlCount(); ++i) {
        const auto* other = dynamic_cast<const TDrawObject*>(site->Controls(i));
        if (!other) continue;
        if (other->layerGroup_ > layerGroup_) {
            target = current < i ? i - 1 : i;
            break;
        }
        target = i;
    }
    // Changed is reported only when the object actually moved.
    if (target != current) {
        site->MoveControl(this, target);
        Changed();
    }
}

void TDrawObject::SendToBackInGroup() {
    TObjectSite* site = Site();
    if (!site) {
        SendToBack();
        return;
    }
    const int current = std::max(0, site->IndexOfControl(this));
    int target = 0;
    // Searched from the top for the highest control of a lower group; the object goes just above
    // it, one less if it now lies below. E.g. groups [L-1, A0, B0, this0] give target 1. With no
    // lower group it goes to 0.
    for (int i = site->ControlCount() - 1; i >= 0; --i) {
        const auto* other = dynamic_cast<const TDrawObject*>(site->Controls(i));
        if (other && other->layerGroup_ < layerGroup_) {
            target = i + 1;
            if (current < target) --target;
            break;
        }
    }
    if (target != current) {
        site->MoveControl(this, target);
        Changed();
    }
}
