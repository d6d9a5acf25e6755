/*
 * Reads the capture date of a JPEG picture and stamps a date text onto an image. PictureExifDate
 * reads EXIF tag 306 of IFD0 and passes its text to ParseExifDate, which accepts six numbers with
 * loose separators. StampDate uses one of two painters. StampWithGlyphs lays out cells of a glyph
 * pack near the bottom right, and StampWithFont draws the text with a font. Portrait images are
 * turned 270 degrees before stamping and back 90 degrees after, so the stamp runs along the longer
 * side.
 */
#include "objects/DateStamp.h"

#include "document/stream/Font.h"
#include "imaging/ExifReader.h"
#include "imaging/QuadMap.h"
#include "imaging/pack/MatrixImagePack.h"
#include "imaging/picture/JpegImage.h"
#include "imaging/picture/PictureEx.h"
#include "objects/AlbumPhotoShared.h"
#include "platform/IntMath.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/TextOut.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

std::optional<QDateTime> ParseExifDate(const QString& source) {
    QString text = source;
    // The length is checked before the separators are looked at.
    if (text.size() >= 8 && text[4] == u':' && text[7] == u':') {
        // An EXIF-style yyyy:mm:dd date gets slashes after the year and month; the loop below
        // accepts either form, since any single non-digit separates fields.
        text[4] = u'/';
        text[7] = u'/';
    }
    int values[6] = {0, 0, 0, 0, 0, 0};
    qsizetype i = 0;
    // Both the ASCII space and the ideographic space U+3000 are skipped.
    const auto skipSpaces = [&] {
        while (i < text.size() && (text[i] == u' ' || text[i] == QChar(0x3000))) ++i;
    };
    // Reads year, month, day, hour, minute and second in that order; all six are required, so a
    // date with no time fails, while text after the seconds is ignored.
    for (int field = 0; field < 6; ++field) {
        const qsizetype before = i;
        skipSpaces();
        if (field > 0) {
            // One separator: a single character that is not a digit, or the spaces alone.
            if (i >= text.size()) return std::nullopt;
            // A non-digit is taken as the separator. Reaching a digit with nothing skipped can
            // only follow a number cut at nine digits, and that is rejected.
            if (!(text[i] >= u'0' && text[i] <= u'9'))
                ++i;
            else if (i == before)
                return std::nullopt;
            skipSpaces();
        }
        const qsizetype start = i;
        int value = 0;
        // At most nine digits per field keep value below 10^9, so it cannot overflow int.
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && i - start < 9)
            value = value * 10 + (text[i++].unicode() - u'0');
        if (i == start) return std::nullopt;
        values[field] = value;
    }
    const QDate date(values[0], values[1], values[2]);
    const QTime time(values[3], values[4], values[5]);
    // QDate and QTime reject out-of-range fields such as month 13 or hour 24.
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(date, time);
}

std::optional<QDateTime> PictureExifDate(const TPictureEx& picture) {
    if (!picture.IsJpeg()) return std::nullopt;
    const auto* jpeg = dynamic_cast<const TSafetyJPEGImage*>(picture.Graphic());
    if (!jpeg || !jpeg->HasExif()) return std::nullopt;
    const TExifReader reader(jpeg->Bytes());
    // Tag 306 of IFD0 is the EXIF DateTime; without it there is no date.
    if (!reader.HasTag(eiIFD0, 306)) return std::nullopt;
    return ParseExifDate(reader.GetText(eiIFD0, 306));
}

namespace {

// Position of c in kDateGlyphChars, which is also its cell index in the glyph pack; the search
// stops at the table's first zero entry, and -1 means absent.
int glyphIndex(QChar c) {
    for (int i = 0; kDateGlyphChars[i]; ++i)
        if (kDateGlyphChars[i] == c.unicode()) return i;
    return -1;
}

// The cell with white made clear.
QImage clearWhite(const QImage& cell) {
    // Pure white pixels become fully transparent, so the cell's background does not cover the
    // photo.
    QImage out = cell.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* p = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((p[x] & 0xFFFFFF) == 0xFFFFFF) p[x] = 0;
    }
    return out;
}

}  // namespace

void StampWithGlyphs(QImage& image, const QString& text, TMatrixImagePack& glyphs) {
    const int w = image.width(), h = image.height();
    // Sizes follow the image height, with unit x = h/34 and glyph height t its integer part. For
    // example, h = 680 gives x = 20, t = 20 and top = 650, leaving 10 rows below the glyphs.
    const double x = h / 34.0;
    const int t = int(x);
    const TRect zeroCell = glyphs.GetImageRect(0);
    // Images under 34 pixels high give t = 0, and nothing is drawn.
    if (t <= 0 || text.isEmpty() || zeroCell.IsEmpty() || w - 2 * t <= 0) return;
    const int top = int(32.5 * x);
    // The cell of "0" fitted into (W - 2t) x t, keeping its aspect.
    int gw = platform::mulDiv(zeroCell.Width(), t, zeroCell.Height()), gh = t;
    // A glyph wider than the image minus both margins is narrowed, and its height is recomputed to
    // keep the aspect.
    if (gw > w - 2 * t) {
        gw = w - 2 * t;
        gh = platform::mulDiv(zeroCell.Height(), gw, zeroCell.Width());
    }
    if (gw <= 0 || gh <= 0) return;
    const int gap = gw / 3;
    const int n = int(text.size());
    // The text is right-aligned so that the last glyph ends t pixels from the right edge. For
    // example, w = 1000, t = 20, gw = 12, gap = 4 and n = 10 give left = 824, and the last glyph
    // ends at 980. The 64-bit arithmetic avoids overflow for long texts, and a negative left is
    // clipped by the painter.
    std::int64_t left = std::int64_t(w - t) - std::int64_t(n) * gw - std::int64_t(n - 1) * gap;
    QPainter painter(&image);
    for (int i = 0; i < n; ++i, left += gw + gap) {
        const int index = glyphIndex(text[i]);
        if (index < 0) continue;  // an unknown character leaves its place empty
        TPictureEx cell;
        glyphs.GetImage(cell, index);
        if (cell.Empty()) continue;
        painter.drawImage(QRect(int(left), top, gw, gh), clearWhite(cell.Graphic()->ToImage()));
    }
}

namespace {
constexpr int kMaxStampHeight = 8192;
}  // namespace

void StampWithFont(QImage& image, const QString& text, const TFont& f) {
    if (text.isEmpty()) return;
    platform::Font font;
    if (!f.Name().isEmpty()) font.name = f.Name();
    // Stored heights are untrusted: no stamp is taller than the tallest picture.
    font.height = std::clamp(f.Height(), -kMaxStampHeight, kMaxStampHeight);
    font.styles = f.Style();
    font.charset = f.Charset();
    font.color = TColor(f.Color());
    font.pixelsPerInch = TFont::kPixelsPerInch;
    platform::Canvas canvas(image);
    canvas.tools().font = font;
    canvas.tools().backgroundMode = platform::BackgroundMode::Transparent;
    const platform::TextFont textFont(font);
    const QSize extent = textFont.extent(text);
    // The text sits in from the right and bottom edges by 1.5 times its own height.
    const int margin = int(1.5 * extent.height());
    platform::textOut(canvas, textFont,
                      QPointF(image.width() - margin - extent.width(), image.height() - margin),
                      text);
}

void StampDate(QImage& image, const QString& text, TMatrixImagePack* glyphs, const TFont& font) {
    if (text.isEmpty() || image.isNull()) return;
    const auto stamp = [&](QImage& target) {
        if (glyphs)
            StampWithGlyphs(target, text, *glyphs);
        else
            StampWithFont(target, text, font);
    };
    // Stamping works on an RGB32 copy, which then replaces image.
    QImage work = image.convertToFormat(QImage::Format_RGB32);
    if (work.height() > work.width()) {
        // A portrait image is rotated so its long side is horizontal, with white passed as the
        // background colour, then rotated back after stamping.
        QImage turned = Rotate(work, 270, qRgb(255, 255, 255), work.width(), work.height());
        stamp(turned);
        image = Rotate(turned, 90, qRgb(255, 255, 255), turned.width(), turned.height());
    } else {
        stamp(work);
        image = work;
    }
}
