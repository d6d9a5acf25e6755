#pragma once
// TPNGImage: a PNG picture. The file bytes are kept for storage; the pixels of small
// pictures are decoded when the bytes are set, those of large ones when first needed, and
// a reduced copy can be decoded without the full pixels. A tRNS colour makes the picture
// transparent in that colour; pixels with an alpha channel count as transparent below half opacity
// when drawn.

#include "imaging/picture/Graphic.h"
#include "imaging/picture/MaskedImage.h"

#include <QByteArray>
#include <optional>

class TPNGImage : public TGraphic {
public:
    const char* ClassTag() const override { return "TPNGImage"; }
    std::unique_ptr<TGraphic> Clone() const override;

    void LoadFromStream(TStream& stream) override;  // up to and including IEND
    void SaveToStream(TStream& stream) const override;
    // A complete PNG stream without a length prefix; reading stops after IEND.
    void ReadData(TStream& stream) override;
    void WriteData(TStream& stream) const override { SaveToStream(stream); }

    void Draw(platform::Canvas& canvas, const TRect& rect) const override;
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool IsBitmapLike() const override { return true; }
    bool Transparent() const override { return transparentColor_.has_value() || hasAlpha_; }
    QImage ToImage() const override { return Image(); }
    // From a bitmap-like graphic: encodes its pixels (keeping a transparent colour).
    bool AssignFrom(const TGraphic& source) override;

    // Raises the codec's message for data libpng rejects.
    void SetBytes(QByteArray bytes);
    const QByteArray& Bytes() const { return bytes_; }
    // The full pixels, decoded on first use (raises the codec's message then).
    const QImage& Image() const;
    // The pixels reduced while decoding so that the larger side is at least `maxSide`
    // (codecs::DecodePng); the full pixels when they are decoded already or not larger.
    QImage Reduced(int maxSide) const;
    std::optional<QRgb> TransparentRgb() const { return transparentColor_; }

    // Pictures up to this many pixels are decoded as their bytes are set.
    static constexpr std::int64_t kEagerPixels = std::int64_t(4) << 20;

private:
    QByteArray bytes_;
    int width_ = 0, height_ = 0;
    bool hasAlpha_ = false;
    mutable QImage image_;
    std::optional<QRgb> transparentColor_;
    mutable QImage mask_, whitened_;
};

// The bytes of one PNG stream at the stream's position: the signature and every chunk up
// to and including IEND, each declared length checked against what is there.
QByteArray ReadPngStreamBytes(TStream& stream);
