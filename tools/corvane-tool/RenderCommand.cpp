// corvane-tool render: one face of a catalogue paper rendered to a PNG file through the
// draw site, at a chosen resolution, with the objects of a draw-object list or, without
// them, the face as an empty one looks. Backgrounds in the list take the face's shape.

#include "album/FaceRendering.h"
#include "document/Messages.h"
#include "document/stream/Stream.h"
#include "drawing/DOList.h"
#include "drawing/DrawObject.h"
#include "imaging/FaceInfo.h"
#include "imaging/Messages.h"
#include "paper/Papers.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "tools/Messages.h"
#include "tools/corvane-tool/CommandTable.h"
#include "tools/corvane-tool/Tool.h"

#include <QFileInfo>
#include <QImage>

namespace {

constexpr int kDefaultDpi = 254;

}  // namespace

int runRender(const ToolCommand& command, const QStringList& args) {
    useProgramGlyphFolder();
    QCommandLineParser parser;
    const QCommandLineOption faceOption(QStringLiteral("face"), QString(), QStringLiteral("N"));
    const QCommandLineOption objectsOption(QStringLiteral("objects"), QString(),
                                           QStringLiteral("LISTFILE"));
    const QCommandLineOption dpiOption(QStringLiteral("dpi"), QString(), QStringLiteral("D"));
    const QCommandLineOption landscapeOption(QStringLiteral("landscape"));
    parser.addOptions({faceOption, objectsOption, dpiOption, landscapeOption});
    if (!parseCommandLine(parser, command, args)) return usageError(command);
    // An absent option succeeds and leaves the default in place. A present one must parse and be
    // at least the minimum, so "--face -1" and "--dpi 0" are rejected. The 4800 upper bound on dpi
    // is checked separately.
    const auto number = [&parser](const QCommandLineOption& option, int& value, int minimum) {
        if (!parser.isSet(option)) return true;
        bool ok = false;
        value = parser.value(option).toInt(&ok);
        return ok && value >= minimum;
    };
    int faceIndex = 0;
    int dpi = kDefaultDpi;
    if (!number(faceOption, faceIndex, 0) || !number(dpiOption, dpi, 1) || dpi > 4800)
        return usageError(command);
    const bool landscape = parser.isSet(landscapeOption);
    const QString objectsFile = parser.value(objectsOption);
    const QStringList plain = parser.positionalArguments();
    // The three positional arguments are the catalogue file, the paper name and the output PNG.
    if (plain.size() != 3) return usageError(command);
    const QString& catalogue = plain[0];
    const QString& paperName = plain[1];
    const QString& outFile = plain[2];

    if (!QFileInfo(catalogue).isFile()) {
        err(msg::cannotOpenFile(catalogue));
        return 1;
    }
    TPapers papers;
    papers.Open(catalogue, true);
    const int index = papers.IndexOfPaper(paperName);
    if (index < 0) {
        err(msg::paperNotFound(paperName));
        return 1;
    }
    // SetLandscape acts on the clone, so the entry held by papers is left unchanged.
    const std::unique_ptr<TPaperInfo> paper = papers.Papers(index)->Clone();
    paper->SetLandscape(landscape);
    // The face index is checked after the landscape change. An index that is too large throws out
    // of this function instead of returning a usage error.
    if (faceIndex >= paper->GetFaceCount()) throw Exception(msg::listIndexOutOfRange(faceIndex));
    TFaceInfo face;
    paper->GetFaceInfo(faceIndex, face);

    QImage image;
    // Without --objects the blank face is rendered. With it, the list is loaded, rendered and then
    // freed.
    if (objectsFile.isEmpty()) {
        image = RenderBlankFace(face, dpi);
    } else {
        TDOList objects;
        {
            TFileStream stream(objectsFile, TFileStream::OpenRead);
            objects.LoadFromStream(stream);
        }
        image = RenderPaperFace(face, objects, dpi);
        objects.FreeAll();
    }
    writePngFile(image, outFile);
    return 0;
}
