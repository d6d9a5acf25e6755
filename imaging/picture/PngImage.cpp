/*
 * Reads PNG streams chunk by chunk and keeps a PNG picture as its file bytes, decoding the pixels
 * at once or on demand. SetBytes replaces the bytes: it reads the header information, decodes
 * small pictures at once and drops the cached mask and whitened copy. Draw builds the transparency
 * mask and whitened copy on first use, from either the tRNS colour or the alpha channel.
 * AssignFrom accepts another PNG, an empty graphic or any bitmap-like graphic, which it encodes as
 * PNG.
 */
#include "imaging/picture/PngImage.h"

#include "imaging/Messages.h"
#include "imaging/codecs/Png.h"
#include "imaging/picture/SafetyBitmap.h"
#include "imaging/picture/StreamBytes.h"
#include "platform/Exception.h"

#include <QtEndian>
#include <cstring>

namespace {
constexpr char kSignature[8] = {char(0x89), 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
}  // namespace

QByteArray ReadPngStreamBytes(TStream& stream) {
    const QString noSignature = msg::invalidPng(msg::signatureMissing());
    // The first eight bytes must equal kSignature; the same message covers a stream too short to
    // hold them.
    QByteArray bytes = picturebytes::ReadExactly(stream, 8, noSignature);
    if (std::memcmp(bytes.constData(), kSignature, 8) != 0) throw Exception(noSignature);
    for (;;) {
        const std::int64_t at = stream.Position();
        const QByteArray head =
            picturebytes::ReadExactly(stream, 8, msg::invalidPng(msg::dataEndsAt(stream.Size())));
        // Each chunk starts with a 4-byte big-endian data length and a 4-byte type, and its data
        // is followed by a 4-byte CRC; hence length + 4 below and a chunk end at at + 12 + length.
        const std::int64_t length = qFromBigEndian<std::uint32_t>(head.constData());
        // Lengths above 2^31-1 are rejected before any attempt to read them.
        if (length > 0x7FFFFFFF)
            throw Exception(msg::invalidPng(msg::fieldValueInvalid(
                QStringLiteral("chunk length at %1").arg(at), QString::number(length))));
        bytes += head;
        bytes += picturebytes::ReadExactly(
            stream, length + 4,
            msg::invalidPng(msg::fileShorterThanDeclared(at + 12 + length, stream.Size())));
        // Returning right after IEND leaves the stream positioned just past the PNG, so data that
        // follows it can still be read.
        if (std::memcmp(head.constData() + 4, "IEND", 4) == 0) return bytes;
    }
}

std::unique_ptr<TGraphic> TPNGImage::Clone() const {
    // The mask and whitened copy are not copied; the clone builds its own on its first Draw.
    auto copy = std::make_unique<TPNGImage>();
    copy->bytes_ = bytes_;
    copy->width_ = width_, copy->height_ = height_, copy->hasAlpha_ = hasAlpha_;
    copy->image_ = image_;
    copy->transparentColor_ = transparentColor_;
    return copy;
}

void TPNGImage::SetBytes(QByteArray bytes) {
    codecs::PngInfo info;
    QImage decoded;
    if (!bytes.isEmpty()) {
        // ReadPngInfo may raise before any member changes, which leaves the picture as it was.
        info = codecs::ReadPngInfo(bytes);
        // kEagerPixels is 4 << 20 = 4194304 pixels, so a 2048x2048 picture is decoded here and a
        // 2049x2048 one on first use.
        if (std::int64_t(info.width) * info.height <= kEagerPixels)
            decoded = codecs::DecodePng(bytes).image;
    }
    bytes_ = std::move(bytes);
    width_ = info.width, height_ = info.height, hasAlpha_ = info.hasAlpha;
    image_ = decoded;
    transparentColor_ = info.transparentColor;
    mask_ = whitened_ = QImage();
    Changed();
}

const QImage& TPNGImage::Image() const {
    // A mutable cache: for a large picture the first call after SetBytes decodes, and later calls
    // return the same image.
    if (image_.isNull() && !bytes_.isEmpty()) image_ = codecs::DecodePng(bytes_).image;
    return image_;
}

QImage TPNGImage::Reduced(int maxSide) const {
    // Pixels that are already fully decoded are returned instead of being decoded again at reduced
    // size.
    if (!image_.isNull() || bytes_.isEmpty()) return image_;
    return codecs::DecodePng(bytes_, maxSide).image;
}

void TPNGImage::LoadFromStream(TStream& stream) {
    SetBytes(ReadPngStreamBytes(stream));
}

void TPNGImage::SaveToStream(TStream& stream) const {
    stream.WriteBytes(bytes_);
}

void TPNGImage::ReadData(TStream& stream) {
    SetBytes(ReadPngStreamBytes(stream));
}

void TPNGImage::Draw(platform::Canvas& canvas, const TRect& rect) const {
    if (bytes_.isEmpty()) return;
    const QImage& image = Image();
    if (!Transparent()) return DrawImage(canvas, rect, image);
    // The mask and whitened copy are built once and reused until SetBytes clears them.
    if (mask_.isNull()) {
        if (transparentColor_) {
            mask_ = BuildTransparencyMask(image, platform::rgbToColor(*transparentColor_));
        } else {
            const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
            mask_ = QImage(argb.size(), QImage::Format_Mono);
            mask_.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
            mask_.fill(0);
            // Mono scanlines hold eight pixels per byte, the leftmost in the high bit, so pixel 10
            // sets bit 0x20 of byte 1. Pixels under half opacity (alpha below 128) get a set bit,
            // index 1, which is white in the colour table.
            for (int y = 0; y < argb.height(); ++y) {
                const auto* s = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
                uchar* d = mask_.scanLine(y);
                for (int x = 0; x < argb.width(); ++x)
                    if (qAlpha(s[x]) < 128) d[x >> 3] |= uchar(0x80 >> (x & 7));
            }
        }
        whitened_ = WhitenedCopy(image, mask_);
    }
    DrawImage(canvas, rect, whitened_, &mask_);
}

bool TPNGImage::AssignFrom(const TGraphic& source) {
    if (const auto* other = dynamic_cast<const TPNGImage*>(&source)) {
        if (other == this) return true;
        bytes_ = other->bytes_;
        width_ = other->width_, height_ = other->height_, hasAlpha_ = other->hasAlpha_;
        image_ = other->image_;
        transparentColor_ = other->transparentColor_;
        mask_ = other->mask_, whitened_ = other->whitened_;
        Changed();
        return true;
    }
    // An empty graphic of any kind clears the PNG.
    if (source.Empty()) {
        SetBytes(QByteArray());
        return true;
    }
    if (!source.IsBitmapLike()) return false;
    std::optional<QRgb> colour;
    // Only a TSafetyBitmap's transparent colour is carried into the encoded PNG as its tRNS
    // colour.
    if (const auto* bitmap = dynamic_cast<const TSafetyBitmap*>(&source);
        bitmap && bitmap->Transparent())
        colour = platform::colorToRgb(bitmap->TransparentColor());
    SetBytes(codecs::EncodePng(source.ToImage(), colour));
    return true;
}
