/*
 * Holds a Windows metafile as its raw bytes and reads the picture's size from the header: an
 * enhanced metafile's frame rectangle or a placeable metafile's bounding box, converted to 96-dpi
 * pixels. SetBytes rejects any other header, while ReadData, the document's length-prefixed form,
 * keeps such bytes with a size of zero. Drawing plays the bytes onto a canvas, or draws the error
 * picture when metafile::kindOf does not recognise them. ToImage draws onto a white bitmap of the
 * stored size.
 */
#include "imaging/picture/Metafile.h"

#include "imaging/Messages.h"
#include "imaging/metafile/MetafilePlayer.h"
#include "imaging/metafile/Records.h"
#include "imaging/picture/ErrorPicture.h"
#include "imaging/picture/StreamBytes.h"
#include "platform/ByteCursor.h"
#include "platform/Exception.h"

#include <cmath>

namespace {

// Converts a length in 1/perInch inch to pixels at 96 per inch, rounded to nearest, with the sign
// dropped; for example 2540 hundredths of a millimetre, one inch, give (2540*96+1270)/2540 = 96. A
// non-positive perInch gives 0.
int scaled(std::int64_t units, std::int64_t perInch) {
    if (perInch <= 0) return 0;
    // Sides are kept within what 16-bit device coordinates can address.
    return int(std::clamp<std::int64_t>((std::abs(units) * 96 + perInch / 2) / perInch, 0, 32767));
}

}  // namespace

std::unique_ptr<TGraphic> TMetafile::Clone() const {
    auto copy = std::make_unique<TMetafile>();
    copy->bytes_ = bytes_;
    copy->enhanced_ = enhanced_;
    copy->width_ = width_, copy->height_ = height_;
    return copy;
}

void TMetafile::SetBytes(QByteArray bytes) {
    setBytes(std::move(bytes), true);
}

void TMetafile::setBytes(QByteArray bytes, bool strict) {
    bool enhanced = false;
    int w = 0, h = 0;
    if (!bytes.isEmpty()) {
        const platform::ByteCursor c(bytes, msg::invalidMetafile());
        // 88 bytes hold the enhanced header up to its signature and frame; offsets 24 to 36 are
        // the frame's left, top, right and bottom.
        if (c.has(88) && c.u32leAt(0) == std::uint32_t(metafile::EmfRecord::Header) &&
            c.u32leAt(40) == metafile::kEmfSignature) {
            // The frame rectangle is in 0.01 mm, both corners inclusive.
            enhanced = true;
            w = scaled(std::int64_t(c.i32leAt(32)) - c.i32leAt(24), 2540);
            h = scaled(std::int64_t(c.i32leAt(36)) - c.i32leAt(28), 2540);
        } else if (c.has(22 + 18) && c.u32leAt(0) == metafile::kPlaceableKey) {
            const int inch = c.u16leAt(14);
            w = scaled(std::int64_t(c.i16leAt(10)) - c.i16leAt(6), inch);
            h = scaled(std::int64_t(c.i16leAt(12)) - c.i16leAt(8), inch);
        } else if (strict) {
            throw Exception(msg::invalidMetafile());
        }
    }
    // Members change only after parsing succeeded, so a rejected header leaves the metafile as it
    // was.
    bytes_ = std::move(bytes);
    enhanced_ = enhanced;
    width_ = w, height_ = h;
    Changed();
}

void TMetafile::LoadFromStream(TStream& stream) {
    SetBytes(picturebytes::ReadRest(stream));
}

void TMetafile::SaveToStream(TStream& stream) const {
    stream.WriteBytes(bytes_);
}

void TMetafile::ReadData(TStream& stream) {
    const std::int32_t length = picturebytes::ReadInt32(stream, msg::invalidMetafile());
    // The stored length counts its own four bytes, as WriteData writes it, so 4 or less means no
    // metafile.
    if (length <= 4) {
        setBytes(QByteArray(), false);
        return;
    }
    // Stored bytes are kept even when their header is not understood, so that a document
    // never loses them.
    setBytes(picturebytes::ReadExactly(stream, std::int64_t(length) - 4, msg::invalidMetafile()),
             false);
}

void TMetafile::WriteData(TStream& stream) const {
    picturebytes::WriteInt32(stream, std::int32_t(bytes_.size() + 4));
    stream.WriteBytes(bytes_);
}

void TMetafile::Draw(platform::Canvas& canvas, const TRect& rect) const {
    if (Empty()) return;
    // Bytes kept by ReadData with an unknown header still count as not empty and draw as the error
    // picture.
    if (metafile::kindOf(bytes_) == metafile::Kind::None) {
        DrawErrorPicture(canvas, rect);
        return;
    }
    metafile::play(bytes_, canvas, rect);
}

QImage TMetafile::ToImage() const {
    // A metafile whose header gave no size yields a null image rather than raising.
    if (Empty() || width_ <= 0 || height_ <= 0) return QImage();
    if (std::int64_t(width_) * height_ > metafile::kMaxBitmapPixels)
        throw Exception(msg::pictureLoadFailed());
    QImage image(width_, height_, QImage::Format_RGB32);
    if (image.isNull()) throw Exception(msg::pictureLoadFailed());
    image.fill(Qt::white);
    platform::Canvas canvas(image);
    Draw(canvas, {0, 0, width_, height_});
    return image;
}

bool TMetafile::AssignFrom(const TGraphic& source) {
    const auto* other = dynamic_cast<const TMetafile*>(&source);
    if (!other) return false;
    // A non-metafile source returns false without changing anything; assigning to itself changes
    // nothing and notifies no one.
    if (other != this) {
        bytes_ = other->bytes_;
        enhanced_ = other->enhanced_;
        width_ = other->width_, height_ = other->height_;
        Changed();
    }
    return true;
}
