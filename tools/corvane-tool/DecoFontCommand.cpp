// corvane-tool decofont ls [DIR]: the glyph pictures of a glyph folder (the program's one
// when DIR is not given) in glyph order: index, font number, character, size and file.
//
// corvane-tool decofont glyph DIR CHAR OUT.png [--font N]: the glyph picture of CHAR in
// font N (default 1) as a picture file, the key colour transparent in PNG files.
//
// corvane-tool ole info FILE.vld --sheet N [--face F]: the OLE objects of a face: their
// rectangle, draw aspect, storage size and presentation picture.
#include "album/LabelData.h"
#include "app/DataMain.h"
#include "document/Messages.h"
#include "drawing/DOList.h"
#include "imaging/picture/Graphic.h"
#include "objects/ImageFont.h"
#include "objects/OleObject.h"
#include "platform/Exception.h"
#include "tools/Messages.h"
#include "tools/corvane-tool/CommandTable.h"
#include "tools/corvane-tool/Tool.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <climits>

namespace {

// Maps a glyph's position inside one font to its character; the string holds 64 characters, so the
// position must stay below 64.
QChar glyphCharacter(int glyph) {
    static const QString characters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!?");
    return characters.at(glyph);
}

// words still includes "ls", so it holds one or two entries. The folder is set globally with
// SetImageFontFolder before ImageFontFiles and GlyphStorePicture read it. With N glyphs per font,
// file index N is font 2 with character 'A'.
int decofontLs(const ToolCommand& command, const QStringList& words) {
    if (words.size() > 2) return usageError(command);
    const QString folder =
        words.size() == 2 ? words[1] : LocateImageFontFolder(toolDataModule().Frame());
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        err(msg::folderNotFound(folder));
        return 1;
    }
    SetImageFontFolder(folder);
    const QStringList files = ImageFontFiles();
    for (int i = 0; i < files.size(); ++i) {
        const TGlyphPicture glyph = GlyphStorePicture(i);
        const QString size =
            glyph.image.isNull()
                ? QStringLiteral("-")
                : QStringLiteral("%1x%2").arg(glyph.image.width()).arg(glyph.image.height());
        out(QStringLiteral("%1\t%2\t%3\t%4\t%5")
                .arg(i)
                .arg(i / TImageFont::kGlyphsPerFont + 1)
                .arg(glyphCharacter(i % TImageFont::kGlyphsPerFont))
                .arg(size, files[i]));
    }
    // The font count rounds up, so a partly filled last font still counts: with N per font, N+1
    // files give 2 fonts.
    out(QStringLiteral("%1 files, %2 fonts")
            .arg(files.size())
            .arg((files.size() + TImageFont::kGlyphsPerFont - 1) / TImageFont::kGlyphsPerFont));
    return 0;
}

// words is "glyph DIR CHAR OUT", and CHAR must be exactly one QChar. --font defaults to "1" and
// must parse as an integer. The output name is checked with checkImageFileName before the folder
// is set or any glyph is read. A negative index and a null picture both report noGlyph.
int decofontGlyph(const ToolCommand& command, const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption font(QStringLiteral("font"), QString(), QStringLiteral("N"),
                                  QStringLiteral("1"));
    parser.addOption(font);
    if (!parseCommandLine(parser, command, args)) return usageError(command);
    const QStringList words = parser.positionalArguments();
    bool ok = false;
    const int fontNo = parser.value(font).toInt(&ok);
    if (words.size() != 4 || words[2].size() != 1 || !ok) return usageError(command);
    if (!QFileInfo(words[1]).isDir()) {
        err(msg::folderNotFound(words[1]));
        return 1;
    }
    checkImageFileName(words[3]);
    SetImageFontFolder(words[1]);
    TImageFont imageFont;
    imageFont.SetFontNo(fontNo);
    const int index = imageFont.GlyphIndex(words[2].front());
    const TGlyphPicture glyph = GlyphStorePicture(index);
    if (index < 0 || glyph.image.isNull()) {
        err(msg::noGlyph(words[2]));
        return 1;
    }
    // The picture is converted to RGB32 so that the key colour can be written with full alpha.
    // Pixels whose mask index is 1 get it, and the same key colour is passed on to writeImageFile.
    QImage image = glyph.image.convertToFormat(QImage::Format_RGB32);
    // Transparent pixels get the key colour again (the store whitens them).
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (glyph.mask.pixelIndex(x, y) == 1)
                image.setPixel(x, y, 0xFF000000 | TImageFont::kKeyColor);
    writeImageFile(image, words[3], QRgb(TImageFont::kKeyColor));
    return 0;
}

}  // namespace

// "ls" goes through plainArguments, which takes no options; "glyph" parses its own --font option
// from the full argument list.
int runDecofont(const ToolCommand& command, const QStringList& args) {
    if (args.isEmpty()) return usageError(command);
    if (args.front() == u"ls") {
        const auto words = plainArguments(command, args);
        if (!words) return usageError(command);
        return decofontLs(command, *words);
    }
    if (args.front() == u"glyph") return decofontGlyph(command, args);
    return usageError(command);
}

// --sheet is required and --face defaults to 0; both must be non-negative integers. The printed
// index counts every object of the face, including the ones that are not OLE, while count covers
// only OLE objects. A missing presentation picture prints "placeholder".
int runOle(const ToolCommand& command, const QStringList& args) {
    if (args.isEmpty() || args.front() != u"info") return usageError(command);
    QCommandLineParser parser;
    const QCommandLineOption sheet(QStringLiteral("sheet"), QString(), QStringLiteral("N"));
    const QCommandLineOption face(QStringLiteral("face"), QString(), QStringLiteral("F"),
                                  QStringLiteral("0"));
    parser.addOptions({sheet, face});
    if (!parseCommandLine(parser, command, args)) return usageError(command);
    const QStringList words = parser.positionalArguments();
    bool sheetOk = false, faceOk = false;
    const int sheetNo = parser.value(sheet).toInt(&sheetOk);
    const int faceNo = parser.value(face).toInt(&faceOk);
    if (words.size() != 2 || !parser.isSet(sheet) || !sheetOk || !faceOk || sheetNo < 0 ||
        faceNo < 0)
        return usageError(command);
    if (!QFileInfo(words[1]).isFile()) throw Exception(msg::cannotOpenFile(words[1]));
    TLabelData data;
    data.LoadFromFile(words[1]);
    data.SelectSheet(sheetNo);
    TDOList list;
    data.LoadFaceObjects(faceNo, list);
    int count = 0, i = -1;
    for (const TDrawObject* o : list) {
        ++i;
        const auto* ole = dynamic_cast<const TLOOLE*>(o);
        if (!ole) continue;
        ++count;
        const TRect r = ole->LogBounds();
        const TGraphic* picture = ole->Presentation();
        const QString shown = picture ? QStringLiteral("%1 %2x%3")
                                            .arg(QString::fromLatin1(picture->ClassTag()))
                                            .arg(picture->Width())
                                            .arg(picture->Height())
                                      : QStringLiteral("placeholder");
        out(QStringLiteral("%1\t%2,%3,%4,%5\taspect %6\tstorage %7\t%8")
                .arg(i)
                .arg(r.Left)
                .arg(r.Top)
                .arg(r.Right)
                .arg(r.Bottom)
                .arg(ole->DrawAspect())
                .arg(ole->Storage().size())
                .arg(shown));
    }
    // The objects loaded into list are released once the listing is done, before the summary line.
    list.FreeAll();
    out(QStringLiteral("%1 OLE objects").arg(count));
    return 0;
}
