/*
 * Names the record types of both metafile formats for reports, and writes two fixed pieces: the
 * closing record of an enhanced metafile and the 22-byte placeable header. EMF names come from a
 * table indexed by type number and WMF names from a switch over the function enum. Both give null
 * for numbers that have no entry. The placeable header ends with an XOR checksum over the words
 * written before it.
 */
#include "imaging/metafile/Records.h"

#include <iterator>

namespace metafile {

const char* emfRecordName(std::uint32_t type) {
    // Indexed directly by record type, so entry k must stay the name of type k. The null entries
    // fill 0, 69, 107 and 117, which have no record, and keep the later names aligned: GDICOMMENT
    // at 70, CREATECOLORSPACEW at 122.
    static const char* const names[] = {
        nullptr,
        "HEADER",
        "POLYBEZIER",
        "POLYGON",
        "POLYLINE",
        "POLYBEZIERTO",
        "POLYLINETO",
        "POLYPOLYLINE",
        "POLYPOLYGON",
        "SETWINDOWEXTEX",
        "SETWINDOWORGEX",
        "SETVIEWPORTEXTEX",
        "SETVIEWPORTORGEX",
        "SETBRUSHORGEX",
        "EOF",
        "SETPIXELV",
        "SETMAPPERFLAGS",
        "SETMAPMODE",
        "SETBKMODE",
        "SETPOLYFILLMODE",
        "SETROP2",
        "SETSTRETCHBLTMODE",
        "SETTEXTALIGN",
        "SETCOLORADJUSTMENT",
        "SETTEXTCOLOR",
        "SETBKCOLOR",
        "OFFSETCLIPRGN",
        "MOVETOEX",
        "SETMETARGN",
        "EXCLUDECLIPRECT",
        "INTERSECTCLIPRECT",
        "SCALEVIEWPORTEXTEX",
        "SCALEWINDOWEXTEX",
        "SAVEDC",
        "RESTOREDC",
        "SETWORLDTRANSFORM",
        "MODIFYWORLDTRANSFORM",
        "SELECTOBJECT",
        "CREATEPEN",
        "CREATEBRUSHINDIRECT",
        "DELETEOBJECT",
        "ANGLEARC",
        "ELLIPSE",
        "RECTANGLE",
        "ROUNDRECT",
        "ARC",
        "CHORD",
        "PIE",
        "SELECTPALETTE",
        "CREATEPALETTE",
        "SETPALETTEENTRIES",
        "RESIZEPALETTE",
        "REALIZEPALETTE",
        "EXTFLOODFILL",
        "LINETO",
        "ARCTO",
        "POLYDRAW",
        "SETARCDIRECTION",
        "SETMITERLIMIT",
        "BEGINPATH",
        "ENDPATH",
        "CLOSEFIGURE",
        "FILLPATH",
        "STROKEANDFILLPATH",
        "STROKEPATH",
        "FLATTENPATH",
        "WIDENPATH",
        "SELECTCLIPPATH",
        "ABORTPATH",
        nullptr,
        "GDICOMMENT",
        "FILLRGN",
        "FRAMERGN",
        "INVERTRGN",
        "PAINTRGN",
        "EXTSELECTCLIPRGN",
        "BITBLT",
        "STRETCHBLT",
        "MASKBLT",
        "PLGBLT",
        "SETDIBITSTODEVICE",
        "STRETCHDIBITS",
        "EXTCREATEFONTINDIRECTW",
        "EXTTEXTOUTA",
        "EXTTEXTOUTW",
        "POLYBEZIER16",
        "POLYGON16",
        "POLYLINE16",
        "POLYBEZIERTO16",
        "POLYLINETO16",
        "POLYPOLYLINE16",
        "POLYPOLYGON16",
        "POLYDRAW16",
        "CREATEMONOBRUSH",
        "CREATEDIBPATTERNBRUSHPT",
        "EXTCREATEPEN",
        "POLYTEXTOUTA",
        "POLYTEXTOUTW",
        "SETICMMODE",
        "CREATECOLORSPACE",
        "SETCOLORSPACE",
        "DELETECOLORSPACE",
        "GLSRECORD",
        "GLSBOUNDEDRECORD",
        "PIXELFORMAT",
        "DRAWESCAPE",
        "EXTESCAPE",
        nullptr,
        "SMALLTEXTOUT",
        "FORCEUFIMAPPING",
        "NAMEDESCAPE",
        "COLORCORRECTPALETTE",
        "SETICMPROFILEA",
        "SETICMPROFILEW",
        "ALPHABLEND",
        "SETLAYOUT",
        "TRANSPARENTBLT",
        nullptr,
        "GRADIENTFILL",
        "SETLINKEDUFIS",
        "SETTEXTJUSTIFICATION",
        "COLORMATCHTOTARGETW",
        "CREATECOLORSPACEW",
    };
    // Types past the table's end, such as 123 or any larger value, give null instead of reading
    // outside the array.
    return type < std::size(names) ? names[type] : nullptr;
}

const char* wmfRecordName(std::uint16_t function) {
    // Any function word not listed gives null through default, so countSkipped reports it by
    // number. That covers Eof (0x0000) and values outside the enum.
    switch (WmfRecord(function)) {
        case WmfRecord::SetBkColor:
            return "SETBKCOLOR";
        case WmfRecord::SetBkMode:
            return "SETBKMODE";
        case WmfRecord::SetMapMode:
            return "SETMAPMODE";
        case WmfRecord::SetRop2:
            return "SETROP2";
        case WmfRecord::SetPolyFillMode:
            return "SETPOLYFILLMODE";
        case WmfRecord::SetStretchBltMode:
            return "SETSTRETCHBLTMODE";
        case WmfRecord::SetTextCharExtra:
            return "SETTEXTCHAREXTRA";
        case WmfRecord::SetTextColor:
            return "SETTEXTCOLOR";
        case WmfRecord::SetTextJustification:
            return "SETTEXTJUSTIFICATION";
        case WmfRecord::SetWindowOrg:
            return "SETWINDOWORG";
        case WmfRecord::SetWindowExt:
            return "SETWINDOWEXT";
        case WmfRecord::SetViewportOrg:
            return "SETVIEWPORTORG";
        case WmfRecord::SetViewportExt:
            return "SETVIEWPORTEXT";
        case WmfRecord::OffsetWindowOrg:
            return "OFFSETWINDOWORG";
        case WmfRecord::ScaleWindowExt:
            return "SCALEWINDOWEXT";
        case WmfRecord::OffsetViewportOrg:
            return "OFFSETVIEWPORTORG";
        case WmfRecord::ScaleViewportExt:
            return "SCALEVIEWPORTEXT";
        case WmfRecord::LineTo:
            return "LINETO";
        case WmfRecord::MoveTo:
            return "MOVETO";
        case WmfRecord::ExcludeClipRect:
            return "EXCLUDECLIPRECT";
        case WmfRecord::IntersectClipRect:
            return "INTERSECTCLIPRECT";
        case WmfRecord::Arc:
            return "ARC";
        case WmfRecord::Ellipse:
            return "ELLIPSE";
        case WmfRecord::FloodFill:
            return "FLOODFILL";
        case WmfRecord::Pie:
            return "PIE";
        case WmfRecord::Rectangle:
            return "RECTANGLE";
        case WmfRecord::RoundRect:
            return "ROUNDRECT";
        case WmfRecord::PatBlt:
            return "PATBLT";
        case WmfRecord::SaveDC:
            return "SAVEDC";
        case WmfRecord::SetPixel:
            return "SETPIXEL";
        case WmfRecord::OffsetClipRgn:
            return "OFFSETCLIPRGN";
        case WmfRecord::TextOut:
            return "TEXTOUT";
        case WmfRecord::BitBlt:
            return "BITBLT";
        case WmfRecord::StretchBlt:
            return "STRETCHBLT";
        case WmfRecord::Polygon:
            return "POLYGON";
        case WmfRecord::Polyline:
            return "POLYLINE";
        case WmfRecord::Escape:
            return "ESCAPE";
        case WmfRecord::RestoreDC:
            return "RESTOREDC";
        case WmfRecord::FillRegion:
            return "FILLREGION";
        case WmfRecord::FrameRegion:
            return "FRAMEREGION";
        case WmfRecord::InvertRegion:
            return "INVERTREGION";
        case WmfRecord::PaintRegion:
            return "PAINTREGION";
        case WmfRecord::SelectClipRegion:
            return "SELECTCLIPREGION";
        case WmfRecord::SelectObject:
            return "SELECTOBJECT";
        case WmfRecord::SetTextAlign:
            return "SETTEXTALIGN";
        case WmfRecord::Chord:
            return "CHORD";
        case WmfRecord::SetMapperFlags:
            return "SETMAPPERFLAGS";
        case WmfRecord::ExtTextOut:
            return "EXTTEXTOUT";
        case WmfRecord::SetDibToDev:
            return "SETDIBTODEV";
        case WmfRecord::SelectPalette:
            return "SELECTPALETTE";
        case WmfRecord::RealizePalette:
            return "REALIZEPALETTE";
        case WmfRecord::AnimatePalette:
            return "ANIMATEPALETTE";
        case WmfRecord::SetPalEntries:
            return "SETPALENTRIES";
        case WmfRecord::PolyPolygon:
            return "POLYPOLYGON";
        case WmfRecord::ResizePalette:
            return "RESIZEPALETTE";
        case WmfRecord::DibBitBlt:
            return "DIBBITBLT";
        case WmfRecord::DibStretchBlt:
            return "DIBSTRETCHBLT";
        case WmfRecord::DibCreatePatternBrush:
            return "DIBCREATEPATTERNBRUSH";
        case WmfRecord::StretchDib:
            return "STRETCHDIB";
        case WmfRecord::ExtFloodFill:
            return "EXTFLOODFILL";
        case WmfRecord::SetLayout:
            return "SETLAYOUT";
        case WmfRecord::DeleteObject:
            return "DELETEOBJECT";
        case WmfRecord::CreatePalette:
            return "CREATEPALETTE";
        case WmfRecord::CreatePatternBrush:
            return "CREATEPATTERNBRUSH";
        case WmfRecord::CreatePenIndirect:
            return "CREATEPENINDIRECT";
        case WmfRecord::CreateFontIndirect:
            return "CREATEFONTINDIRECT";
        case WmfRecord::CreateBrushIndirect:
            return "CREATEBRUSHINDIRECT";
        case WmfRecord::CreateRegion:
            return "CREATEREGION";
        default:
            return nullptr;
    }
}

// Always 20 bytes. With no palette entries, the palette offset of 16 points at the trailing size
// field, the record's last four bytes.
void writeEmfEof(platform::ByteWriter& out) {
    // Type, size, palette entries, offset of the (absent) palette, size again.
    out.u32le(std::uint32_t(EmfRecord::Eof)).u32le(20).u32le(0).u32le(16).u32le(20);
}

// Writes in order the key, a zero 16-bit handle, the four box coordinates, the units per inch, a
// zero 32-bit reserved field and finally the checksum.
QByteArray placeableHeader(int left, int top, int right, int bottom, int unitsPerInch) {
    platform::ByteWriter out;
    out.u32le(kPlaceableKey).u16le(0);
    // Coordinates are cut to 16 bits. A negative value keeps its two's-complement form, so -1
    // becomes 0xFFFF, and values outside the 16-bit range lose their high bits.
    out.u16le(std::uint16_t(left)).u16le(std::uint16_t(top));
    out.u16le(std::uint16_t(right)).u16le(std::uint16_t(bottom));
    // Units per inch are cut to 16 bits the same way.
    out.u16le(std::uint16_t(unitsPerInch)).u32le(0);
    // At this point the writer holds 20 bytes, so the checksum covers exactly ten little-endian
    // words, including both halves of the key.
    const platform::ByteCursor words(out.bytes());
    std::uint16_t sum = 0;
    // Plain XOR, so word order does not matter. For example, words 0x0001 and 0x0003 alone would
    // give 0x0002, and any word appearing twice cancels out.
    for (qsizetype at = 0; at < out.size(); at += 2) sum ^= words.u16leAt(at);
    // Appended last, bringing the header to 22 bytes. XORing the first ten words of the result
    // reproduces this value.
    out.u16le(sum);
    // The writer's bytes are handed over as the result.
    return out.take();
}

}  // namespace metafile
