/*
 * Implements the image-font text object: the text is turned into glyph units, the units are laid
 * out with the font's glyph widths, and each glyph is drawn at its position. Unturned strings are
 * drawn straight onto the canvas. Turned strings are first drawn into a layer filled with the
 * font's key colour and then rotated with that colour kept transparent, and the result is cached
 * in turned_. Every setter that changes what is drawn goes through contentChanged, which drops the
 * cached picture. Size changes drop it in SetLogBounds, and Paint rebuilds it when the device size
 * of the layer changes.
 */
#include "objects/DecoString.h"

#include "document/stream/PropertyBuilder.h"
#include "drawing/ObjectSite.h"
#include "imaging/picture/SafetyBitmap.h"
#include "imaging/picture/TransparentRotate.h"
#include "objects/CharLayout.h"
#include "objects/RotatedRect.h"
#include "platform/IntMath.h"
#include "platform/ShiftJis.h"

#include <cmath>
#include <cstdlib>

VELLUMO_DEFINE_PERSISTENT(TLODecoString)

namespace {

// The text as stored bytes: ASCII characters stand for themselves, every byte of a
// two-byte character (and every other byte) is a character without a glyph (null).
std::vector<QChar> glyphUnits(const QString& text) {
    const QByteArray bytes = platform::toCp932(text);
    std::vector<QChar> units;
    units.reserve(size_t(bytes.size()));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = uint8_t(bytes[i]);
        // Bytes in these ranges open a two-byte character. Both of its bytes become glyph-less
        // units, so it takes two slots and two widths in the layout. A lead byte at the very end
        // has no partner and falls to the single-byte branch.
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        if (lead && i + 1 < bytes.size()) {
            units.insert(units.end(), 2, QChar());
            ++i;
        } else {
            // Bytes of 0x80 and above that open no pair also become null units. GlyphNumber gives
            // -1 for these, so they take Height / 3 in width each and draw nothing.
            units.push_back(b < 0x80 ? QChar(b) : QChar());
        }
    }
    return units;
}

// A line wider than this is not laid out (its positions would not fit 32 bits).
constexpr int64_t kMaxLineWidth = int64_t(1) << 29;

}  // namespace

int NormalizeAngle(int degrees) {
    // C++ keeps the sign of the dividend in %, so -90 gives -90 here and the correction turns it
    // into 270. An input of 450 gives 90.
    const int r = degrees % 360;
    return r < 0 ? r + 360 : r;
}

TLODecoString::TLODecoString(TComponent* owner)
    : TLORectBase(owner), font_(std::make_unique<TImageFont>()) {
    font_->Notify().AddListener(&Listener());
}

TLODecoString::~TLODecoString() {
    font_->Notify().RemoveListener(&Listener());
}

void TLODecoString::DeclareProperties(PropertyBuilder<TLODecoString>& p) {
    p.string("Text", &TLODecoString::Text, &TLODecoString::SetText);
    p.integer("FontNo", &TLODecoString::FontNo, &TLODecoString::SetFontNo).noDefault();
    p.integer("Align", &TLODecoString::Align, &TLODecoString::SetAlign).defaultValue(0);
    p.integer("Angle", &TLODecoString::Angle, &TLODecoString::SetAngle).noDefault();
}

void TLODecoString::contentChanged() {
    turned_.reset();
    Changed();
    Invalidate();
}

void TLODecoString::SetText(const QString& value) {
    if (value == text_) return;
    text_ = value;
    contentChanged();
}

void TLODecoString::SetAlign(int value) {
    if (value == align_) return;
    align_ = value;
    contentChanged();
}

void TLODecoString::SetAngle(int degrees) {
    const int angle = NormalizeAngle(degrees);
    if (angle == rotator_.Angle()) return;
    // This invalidates the area under the old angle before the angle changes. contentChanged
    // afterwards invalidates the area under the new angle.
    Invalidate();
    rotator_.SetAngle(angle);
    contentChanged();
    // The rotated bounds depend on the angle, so the site has to learn the new extent.
    if (TObjectSite* site = Site()) site->UpdateObjectBounds(*this);
}

void TLODecoString::Notify(TPersistent* sender, const QUuid& aspect) {
    if (sender == font_.get() && aspect == asChanged) contentChanged();
    TLORectBase::Notify(sender, aspect);
}

void TLODecoString::SetLogBounds(const TRect& rect) {
    TLORectBase::SetLogBounds(rect);
    const TRect r = LogBounds();
    // The glyph height always follows the rectangle's height. The font's change notice then
    // reaches Notify and calls contentChanged.
    font_->SetHeight(Height());
    rotator_.SetCenter(
        {int((int64_t(r.Left) + r.Right) / 2), int((int64_t(r.Top) + r.Bottom) / 2)});
    turned_.reset();
    if (TObjectSite* site = Site()) site->UpdateObjectBounds(*this);
}

std::vector<int> TLODecoString::CharacterPositions(int width) const {
    const std::vector<QChar> units = glyphUnits(text_);
    TCharLayout layout;
    layout.widths.reserve(units.size());
    int64_t total = 0;
    for (const QChar ch : units) {
        const int w = font_->GlyphWidth(ch);
        // Absolute values are summed so that negative glyph widths cannot hide an oversized line.
        total += std::abs(int64_t(w));
        layout.widths.push_back({0, w, 0});
    }
    // An oversized line returns no positions. DrawCharacters then finds a size mismatch and draws
    // nothing.
    if (total > kMaxLineWidth) return {};
    AlignLine(layout, width, align_, 0);
    return layout.positions;
}

void TLODecoString::DrawCharacters(TCanvas& canvas, const TRect& rect) const {
    if (text_.isEmpty()) return;
    const std::vector<QChar> units = glyphUnits(text_);
    const std::vector<int> positions = CharacterPositions(rect.Width());
    // The positions must pair one to one with the units. An empty result (line too wide) skips
    // drawing.
    if (positions.size() != units.size()) return;
    for (size_t i = 0; i < units.size(); ++i)
        if (GlyphNumber(units[i]) >= 0)
            font_->DrawGlyph(canvas, platform::wrapSum(rect.Left, positions[i]), units[i],
                             rect.Top);
}

QSize TLODecoString::TurnedLayerSize(QSize device) {
    int64_t w = std::max(1, std::abs(device.width()));
    int64_t h = std::max(1, std::abs(device.height()));
    // For example, a 4000 × 2000 device rectangle is 8,000,000 pixels. The scale is √0.5 ≈ 0.7071,
    // which gives 2828 × 1414, just under the cap. Zero or negative sizes are first made at least
    // 1.
    if (w * h > kMaxTurnedPixels) {
        const double scale = std::sqrt(double(kMaxTurnedPixels) / (double(w) * double(h)));
        w = std::max<int64_t>(1, int64_t(double(w) * scale));
        h = std::max<int64_t>(1, int64_t(double(h) * scale));
    }
    return {int(w), int(h)};
}

void TLODecoString::buildTurned(QSize layer) {
    QImage image(layer, QImage::Format_RGB32);
    // The layer starts in the key colour, so everything the glyphs leave uncovered turns
    // transparent after rotation.
    image.fill(QColor::fromRgb(QRgb(TImageFont::kKeyColor)));
    {
        platform::Canvas canvas(image);
        canvas.setMapMode(platform::MapMode::Anisotropic);
        // The anisotropic mapping stretches the unturned logical rectangle over exactly the
        // layer's pixels, whatever the zoom.
        canvas.setWindowExtent({std::max(1, Width()), std::max(1, Height())});
        canvas.setViewportExtent(layer);
        DrawCharacters(canvas, {0, 0, Width(), Height()});
    }
    TSafetyBitmap flat(std::move(image));
    flat.SetTransparentColor(TImageFont::kKeyColor);
    flat.SetTransparent(true);
    turned_ = RotateKeepingTransparency(flat, Angle(), layer.width(), layer.height());
    turnedLayer_ = layer;
    ++turnedBuilds_;
}

void TLODecoString::Paint() {
    if (text_.isEmpty() || Width() <= 0 || Height() <= 0) return;
    TCanvas& canvas = Canvas();
    if (Angle() == 0) {
        DrawCharacters(canvas, LogBounds());
        return;
    }
    // One pixel of the layer per device pixel the unturned rectangle covers.
    const TRect device = canvas.toDevice(LogBounds());
    const QSize layer = TurnedLayerSize({device.Width(), device.Height()});
    // A zoom change alters the layer size and forces a rebuild. An unchanged size reuses the
    // cached picture.
    if (!turned_ || layer != turnedLayer_) buildTurned(layer);
    // The turned picture is stretched into the rotated bounds, not into the unturned rectangle.
    turned_->Draw(canvas, GetBounds());
}

TRect TLODecoString::GetBounds() const {
    return RotatedBounds(LogBounds(), Angle());
}

int TLODecoString::HitTest(QPoint logical) {
    return RotatedRectContains(LogBounds(), Angle(), logical) ? 1 : 0;
}

void TLODecoString::SetEnclosingSize(int width, int height) {
    // The requested enclosing size is converted back to an unrotated width and height. The
    // top-left corner is kept.
    const QSize s = EnclosingToUnrotated(LogBounds(), Angle(), width, height);
    const TRect r = LogBounds();
    SetLogBounds({r.Left, r.Top, platform::wrapSum(r.Left, s.width()),
                  platform::wrapSum(r.Top, s.height())});
}

void TLODecoString::DrawOutline(TCanvas& canvas) {
    const std::array<QPoint, 4> c = RotatedCorners(LogBounds(), Angle());
    canvas.polyline({c[0], c[1], c[2], c[3], c[0]});
}

void* TLODecoString::QueryFacet(const QUuid& id) {
    if (id == IDORotate::FacetId()) return static_cast<IDORotate*>(this);
    if (id == IDOAlign::FacetId()) return static_cast<IDOAlign*>(this);
    return TLORectBase::QueryFacet(id);
}

void TLODecoString::AfterLoad() {
    TLORectBase::AfterLoad();
    // Preparing the font on load lists the store and loads a first glyph before the object is
    // painted.
    font_->Prepare();
}

void TLODecoString::AssignProperties(const TDrawObject& source) {
    TLORectBase::AssignProperties(source);
    const auto* other = dynamic_cast<const TLODecoString*>(&source);
    if (!other) return;
    // The values go through the setters so each change notifies and drops the cached picture. The
    // font's own Assign reaches contentChanged through Notify.
    SetText(other->text_);
    font_->Assign(*other->font_);
    SetAngle(other->Angle());
    SetAlign(other->align_);
}
