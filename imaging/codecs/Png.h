#pragma once
// PNG through libpng: decoding (palette, grey, RGB and RGBA, any bit depth, interlaced)
// with the tRNS transparent colour reported, and encoding.

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <optional>

namespace codecs {

struct PngPicture {
    QImage image;  // Indexed8, Grayscale8, BGR888 or ARGB32 (when the file has alpha)
    std::optional<QRgb> transparentColor;  // a tRNS colour of grey and RGB pictures
    qsizetype consumed = 0;                // bytes up to and including the IEND chunk
};

struct PngInfo {
    int width = 0, height = 0;
    bool hasAlpha = false;                 // an alpha channel or a palette with tRNS alphas
    std::optional<QRgb> transparentColor;  // a tRNS colour of grey and RGB pictures
    bool interlaced = false;
};

// The header chunks, checked as decoding checks them (sizes, the image data present, the
// side limit of the thread); raises Exception with the codec's message.
PngInfo ReadPngInfo(QByteArrayView data);

// Raises Exception with the codec's message when libpng rejects the data. With `maxSide`
// and a larger picture, the rows are reduced as they are read, by the largest whole factor
// that keeps the larger side at least `maxSide` (area average, into RGB32 or ARGB32
// without a transparent colour), so only a few rows of the full size are ever held;
// interlaced pictures are decoded whole when that fits kMaxDecodeBytes, else refused.
PngPicture DecodePng(QByteArrayView data, int maxSide = 0);
QByteArray EncodePng(const QImage& image, std::optional<QRgb> transparentColor = std::nullopt);

}  // namespace codecs
