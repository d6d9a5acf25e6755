#pragma once
// The records of Windows metafiles and enhanced metafiles: their types, their names, and
// the one loop per format that walks a file's records, shared by the players, the writers
// and the editors.

#include "platform/ByteCursor.h"
#include "platform/ByteWriter.h"

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

namespace metafile {

// The first four bytes of a placeable Windows metafile.
inline constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
// The signature in an enhanced metafile's header (" EMF").
inline constexpr std::uint32_t kEmfSignature = 0x464D4520;

// Enhanced metafile record types (the 32-bit type at a record's start).
enum class EmfRecord : std::uint32_t {
    Header = 1,
    PolyBezier = 2,
    Polygon = 3,
    Polyline = 4,
    PolyBezierTo = 5,
    PolylineTo = 6,
    PolyPolyline = 7,
    PolyPolygon = 8,
    SetWindowExtEx = 9,
    SetWindowOrgEx = 10,
    SetViewportExtEx = 11,
    SetViewportOrgEx = 12,
    SetBrushOrgEx = 13,
    Eof = 14,
    SetPixelV = 15,
    SetMapperFlags = 16,
    SetMapMode = 17,
    SetBkMode = 18,
    SetPolyFillMode = 19,
    SetRop2 = 20,
    SetStretchBltMode = 21,
    SetTextAlign = 22,
    SetColorAdjustment = 23,
    SetTextColor = 24,
    SetBkColor = 25,
    OffsetClipRgn = 26,
    MoveToEx = 27,
    SetMetaRgn = 28,
    ExcludeClipRect = 29,
    IntersectClipRect = 30,
    ScaleViewportExtEx = 31,
    ScaleWindowExtEx = 32,
    SaveDC = 33,
    RestoreDC = 34,
    SetWorldTransform = 35,
    ModifyWorldTransform = 36,
    SelectObject = 37,
    CreatePen = 38,
    CreateBrushIndirect = 39,
    DeleteObject = 40,
    AngleArc = 41,
    Ellipse = 42,
    Rectangle = 43,
    RoundRect = 44,
    Arc = 45,
    Chord = 46,
    Pie = 47,
    SelectPalette = 48,
    CreatePalette = 49,
    SetPaletteEntries = 50,
    ResizePalette = 51,
    RealizePalette = 52,
    ExtFloodFill = 53,
    LineTo = 54,
    ArcTo = 55,
    PolyDraw = 56,
    SetArcDirection = 57,
    SetMiterLimit = 58,
    BeginPath = 59,
    EndPath = 60,
    CloseFigure = 61,
    FillPath = 62,
    StrokeAndFillPath = 63,
    StrokePath = 64,
    FlattenPath = 65,
    WidenPath = 66,
    SelectClipPath = 67,
    AbortPath = 68,
    GdiComment = 70,
    FillRgn = 71,
    FrameRgn = 72,
    InvertRgn = 73,
    PaintRgn = 74,
    ExtSelectClipRgn = 75,
    BitBlt = 76,
    StretchBlt = 77,
    MaskBlt = 78,
    PlgBlt = 79,
    SetDIBitsToDevice = 80,
    StretchDIBits = 81,
    ExtCreateFontIndirectW = 82,
    ExtTextOutA = 83,
    ExtTextOutW = 84,
    PolyBezier16 = 85,
    Polygon16 = 86,
    Polyline16 = 87,
    PolyBezierTo16 = 88,
    PolylineTo16 = 89,
    PolyPolyline16 = 90,
    PolyPolygon16 = 91,
    PolyDraw16 = 92,
    CreateMonoBrush = 93,
    CreateDIBPatternBrushPt = 94,
    ExtCreatePen = 95,
    PolyTextOutA = 96,
    PolyTextOutW = 97,
    SetIcmMode = 98,
    CreateColorSpace = 99,
    SetColorSpace = 100,
    DeleteColorSpace = 101,
    GlsRecord = 102,
    GlsBoundedRecord = 103,
    PixelFormat = 104,
    DrawEscape = 105,
    ExtEscape = 106,
    SmallTextOut = 108,
    ForceUfiMapping = 109,
    NamedEscape = 110,
    ColorCorrectPalette = 111,
    SetIcmProfileA = 112,
    SetIcmProfileW = 113,
    AlphaBlend = 114,
    SetLayout = 115,
    TransparentBlt = 116,
    GradientFill = 118,
    SetLinkedUfis = 119,
    SetTextJustification = 120,
    ColorMatchToTargetW = 121,
    CreateColorSpaceW = 122,
};

// Windows metafile record functions (the 16-bit function after a record's size).
enum class WmfRecord : std::uint16_t {
    Eof = 0x0000,
    SetBkColor = 0x0201,
    SetBkMode = 0x0102,
    SetMapMode = 0x0103,
    SetRop2 = 0x0104,
    SetPolyFillMode = 0x0106,
    SetStretchBltMode = 0x0107,
    SetTextCharExtra = 0x0108,
    SetTextColor = 0x0209,
    SetTextJustification = 0x020A,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    SetViewportOrg = 0x020D,
    SetViewportExt = 0x020E,
    OffsetWindowOrg = 0x020F,
    ScaleWindowExt = 0x0410,
    OffsetViewportOrg = 0x0211,
    ScaleViewportExt = 0x0412,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    ExcludeClipRect = 0x0415,
    IntersectClipRect = 0x0416,
    Arc = 0x0817,
    Ellipse = 0x0418,
    FloodFill = 0x0419,
    Pie = 0x081A,
    Rectangle = 0x041B,
    RoundRect = 0x061C,
    PatBlt = 0x061D,
    SaveDC = 0x001E,
    SetPixel = 0x041F,
    OffsetClipRgn = 0x0220,
    TextOut = 0x0521,
    BitBlt = 0x0922,
    StretchBlt = 0x0B23,
    Polygon = 0x0324,
    Polyline = 0x0325,
    Escape = 0x0626,
    RestoreDC = 0x0127,
    FillRegion = 0x0228,
    FrameRegion = 0x0429,
    InvertRegion = 0x012A,
    PaintRegion = 0x012B,
    SelectClipRegion = 0x012C,
    SelectObject = 0x012D,
    SetTextAlign = 0x012E,
    Chord = 0x0830,
    SetMapperFlags = 0x0231,
    ExtTextOut = 0x0A32,
    SetDibToDev = 0x0D33,
    SelectPalette = 0x0234,
    RealizePalette = 0x0035,
    AnimatePalette = 0x0436,
    SetPalEntries = 0x0037,
    PolyPolygon = 0x0538,
    ResizePalette = 0x0139,
    DibBitBlt = 0x0940,
    DibStretchBlt = 0x0B41,
    DibCreatePatternBrush = 0x0142,
    StretchDib = 0x0F43,
    ExtFloodFill = 0x0548,
    SetLayout = 0x0149,
    DeleteObject = 0x01F0,
    CreatePalette = 0x00F7,
    CreatePatternBrush = 0x01F9,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    CreateRegion = 0x06FF,
};

// The record's name as the format documents it, or null for a number without a record.
const char* emfRecordName(std::uint32_t type);
const char* wmfRecordName(std::uint16_t function);

// Walks the records of an enhanced metafile from `start` (just after the header): a 32-bit
// type, then a 32-bit size counting the whole record, a multiple of 4 and at least 8.
// Calls each(type, record's bytes) until it returns false or a record does not lie within
// the bytes.
template <class Each>
void forEachEmfRecord(QByteArrayView bytes, qsizetype start, Each&& each) {
    const platform::ByteCursor c(bytes);
    for (qsizetype pos = start; c.hasAt(pos, 8);) {
        const std::uint32_t type = c.u32leAt(pos), size = c.u32leAt(pos + 4);
        if (size < 8 || size % 4 != 0 || size > std::uint64_t(bytes.size() - pos)) return;
        if (!each(EmfRecord(type), bytes.sliced(pos, size))) return;
        pos += size;
    }
}

// Walks the records of a Windows metafile from `start` (just after the metafile header): a
// 32-bit size in 16-bit words counting the whole record (at least 3), then the 16-bit
// function. Calls each(function, record's bytes) until it returns false or a record does
// not lie within the bytes.
template <class Each>
void forEachWmfRecord(QByteArrayView bytes, qsizetype start, Each&& each) {
    const platform::ByteCursor c(bytes);
    for (qsizetype pos = start; c.hasAt(pos, 6);) {
        const std::uint32_t words = c.u32leAt(pos);
        const auto function = WmfRecord(c.u16leAt(pos + 4));
        if (words < 3 || words > std::uint64_t(bytes.size() - pos) / 2) return;
        if (!each(function, bytes.sliced(pos, qsizetype(words) * 2))) return;
        pos += qsizetype(words) * 2;
    }
}

// The end-of-file record that closes an enhanced metafile (no palette entries).
void writeEmfEof(platform::ByteWriter& out);

// The 22-byte header of a placeable metafile: the key, the picture's box in its logical
// units, the units per inch and the checksum of the words before it.
QByteArray placeableHeader(int left, int top, int right, int bottom, int unitsPerInch);

}  // namespace metafile
