#pragma once
// TLODecoString: a line of text drawn with the picture glyphs of an image font, aligned in
// its rectangle and turned by any angle about the rectangle's centre. The glyph height is
// the rectangle's height. A turned string is drawn from a turned picture that is built at
// the resolution of the canvas it is painted on (with a capped pixel count) and kept
// until the text, font, alignment, angle, size or resolution changes.

#include "drawing/LORectBase.h"
#include "drawing/Transformer.h"
#include "objects/ImageFont.h"
#include "objects/TextFacets.h"

#include <QSize>
#include <memory>

class TSafetyBitmap;

class TLODecoString : public TLORectBase, public IDORotate, public IDOAlign {
    VELLUMO_PERSISTENT(TLODecoString, TLORectBase)
public:
    // The turned picture's unturned size is limited to this many pixels; larger strings
    // are built at a lower resolution and stretched.
    static constexpr int64_t kMaxTurnedPixels = 4'000'000;

    explicit TLODecoString(TComponent* owner = nullptr);
    ~TLODecoString() override;

    static void DeclareProperties(PropertyBuilder<TLODecoString>& p);

    const QString& Text() const { return text_; }
    void SetText(const QString& value);
    int FontNo() const { return font_->FontNo(); }
    void SetFontNo(int value) { font_->SetFontNo(value); }
    int Align() const override { return align_; }
    void SetAlign(int value) override;
    int Angle() const override { return rotator_.Angle(); }
    // Stored within 0 .. 359 (floor modulo, so any value lands there).
    void SetAngle(int degrees) override;
    TImageFont& Font() const { return *font_; }

    // Lays out and draws the characters into `rect` (logical units of `canvas`).
    void DrawCharacters(TCanvas& canvas, const TRect& rect) const;
    // The characters' positions from the start of the rectangle.
    std::vector<int> CharacterPositions(int width) const;

    // The turned picture as built by the last paint (null when there is none) and how
    // often it has been built.
    const TSafetyBitmap* TurnedPicture() const { return turned_.get(); }
    int TurnedBuilds() const { return turnedBuilds_; }
    // The pixel size the turned picture's unturned layer gets for a device rectangle of
    // `device` pixels: that size, scaled down to at most kMaxTurnedPixels, at least 1 x 1.
    static QSize TurnedLayerSize(QSize device);

    // --- draw object ---
    void Paint() override;
    void Notify(TPersistent* sender, const QUuid& aspect) override;
    int HitTest(QPoint logical) override;
    TRect GetBounds() const override;
    void SetEnclosingSize(int width, int height) override;
    void DrawOutline(TCanvas& canvas) override;
    void SetLogBounds(const TRect& rect) override;
    void* QueryFacet(const QUuid& id) override;
    void AfterLoad() override;

protected:
    void AssignProperties(const TDrawObject& source) override;

private:
    void contentChanged();
    void buildTurned(QSize layer);

    QString text_;
    std::unique_ptr<TImageFont> font_;
    int align_ = 0;
    TRotator rotator_;
    std::unique_ptr<TSafetyBitmap> turned_;
    QSize turnedLayer_;
    int turnedBuilds_ = 0;
};

// Angles kept within 0 .. 359 for any value.
int NormalizeAngle(int degrees);
