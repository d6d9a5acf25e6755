// corvane-tool papers propose-name / register / edit: the paper editor without its window.
// The options fill the wizard's fields; the same gathering, validation and face checks run,
// and a refusal prints the wizard's message. Lengths are tenths of a millimetre.
#include "document/Messages.h"
#include "paper/PaperEditorModel.h"
#include "paper/PaperErrors.h"
#include "paper/PapersV2.h"
#include "tools/Messages.h"
#include "tools/corvane-tool/CommandTable.h"
#include "tools/corvane-tool/Tool.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

// "A,B" or "AxB" as two numbers.
std::optional<QSize> pairOf(const QString& text) {
    // Splits on a lowercase x or a comma. "210x297" gives (210, 297), while "1x2x3" gives three
    // parts and "210X297" gives one, and both are refused. A part that is not an integer also
    // refuses the whole pair.
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[x,]")));
    if (parts.size() != 2) return std::nullopt;
    bool ok1 = false, ok2 = false;
    const int a = parts[0].toInt(&ok1), b = parts[1].toInt(&ok2);
    if (!ok1 || !ok2) return std::nullopt;
    return QSize(a, b);
}

// Reads left, top, width and height, and converts them to edge coordinates. For example,
// "10,20,30,40" becomes Left 10, Top 20, Right 40 and Bottom 60. Anything other than exactly four
// integer parts is refused.
std::optional<TRect> rectOf(const QString& text) {
    const QStringList parts = text.split(u',');
    if (parts.size() != 4) return std::nullopt;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].toInt(&ok);
        if (!ok) return std::nullopt;
    }
    return TRect{v[0], v[1], v[0] + v[2], v[1] + v[3]};
}

// "fsDoughnut", a display name or an ordinal.
std::optional<TFaceShape> shapeOf(const QString& text) {
    const QStringList names = FaceShapeNames();
    // Walks the shapes from fsRect to fsBarrelCD in order. It returns the first shape whose
    // internal name, display name at the same index or ordinal text equals the input, so "0"
    // selects fsRect's ordinal.
    for (int s = fsRect; s <= fsBarrelCD; ++s)
        if (text == faceShapeName(s) || text == names.value(s) || text == QString::number(s))
            return TFaceShape(s);
    return std::nullopt;
}

// Holds one option per editor field. The same objects are registered with the parser in
// runRegisterOrEdit and read back in fillFaces.
struct Options {
    QCommandLineOption name{QStringLiteral("name"), QString(), QStringLiteral("N")};
    QCommandLineOption group{QStringLiteral("group"), QString(), QStringLiteral("G")};
    QCommandLineOption maker{QStringLiteral("maker"), QString(), QStringLiteral("M")};
    QCommandLineOption size{QStringLiteral("size"), QString(), QStringLiteral("WxH")};
    QCommandLineOption grid{QStringLiteral("grid"), QString(), QStringLiteral("CxR")};
    QCommandLineOption face{QStringLiteral("face"), QString(), QStringLiteral("WxH")};
    QCommandLineOption offset{QStringLiteral("offset"), QString(), QStringLiteral("L,T")};
    QCommandLineOption gap{QStringLiteral("gap"), QString(), QStringLiteral("R,B")};
    QCommandLineOption free{QStringLiteral("free"), QString(), QStringLiteral("L,T,W,H")};
    QCommandLineOption purpose{QStringLiteral("purpose"), QString(), QStringLiteral("P")};
    QCommandLineOption shape{QStringLiteral("shape"), QString(), QStringLiteral("S")};
    QCommandLineOption photoSize{QStringLiteral("photo-size"), QString(), QStringLiteral("S")};
    QCommandLineOption allowOverlap{QStringLiteral("allow-overlap")};
};

// Page 3 from the options; false (after printing why) when an option is refused.
bool fillFaces(TPaperEditorModel& m, QCommandLineParser& parser, const Options& o) {
    // Grid layout: both counts must lie between 1 and kMaxFaceCount. Face size, offset and gap are
    // each applied only when given, so the grid page keeps its current values for any that are
    // left out.
    if (parser.isSet(o.grid)) {
        TMatrixPaperInfo& g = m.GridPage();
        const auto counts = pairOf(parser.value(o.grid));
        if (!counts || counts->width() < 1 || counts->height() < 1 ||
            counts->width() > paperfield::kMaxFaceCount ||
            counts->height() > paperfield::kMaxFaceCount)
            return false;
        g.FaceCountX = counts->width();
        g.FaceCountY = counts->height();
        if (parser.isSet(o.face)) {
            const auto s = pairOf(parser.value(o.face));
            if (!s) return false;
            g.FaceWidth = s->width();
            g.FaceHeight = s->height();
        }
        if (parser.isSet(o.offset)) {
            const auto s = pairOf(parser.value(o.offset));
            if (!s) return false;
            g.LeftOffset = s->width();
            g.TopOffset = s->height();
        }
        if (parser.isSet(o.gap)) {
            const auto s = pairOf(parser.value(o.gap));
            if (!s) return false;
            g.RightMargin = s->width();
            g.BottomMargin = s->height();
        }
    } else {
        // Free layout: each --free value, in the order given, becomes face i. A face that already
        // exists has its rectangle overwritten; otherwise one is added first.
        const QStringList rects = parser.values(o.free);
        for (int i = 0; i < rects.size(); ++i) {
            const auto r = rectOf(rects[i]);
            if (!r) return false;
            if (i >= m.FreePage().GetFaceCount()) m.AddFace();
            m.PickFace(i);
            TFaceInfo face = m.PageFace();
            face.FaceRect = *r;
            m.SetPickedFace(face);
        }
        // Surplus faces are deleted from the last one backwards, so the page ends with exactly as
        // many faces as --free values. Three faces and one --free value leave face 0 only, and no
        // --free at all removes every face.
        while (m.FreePage().GetFaceCount() > rects.size()) {
            m.PickFace(m.FreePage().GetFaceCount() - 1);
            m.DeleteFace();
        }
    }
    // A grid has a single face description shared by every cell, so purpose and shape are set
    // once. A free page picks each face in turn and sets them on each.
    const int faces = m.Layout() == TPaperLayout::Grid ? 1 : m.FreePage().GetFaceCount();
    for (int i = 0; i < faces; ++i) {
        if (m.Layout() == TPaperLayout::Free) m.PickFace(i);
        if (parser.isSet(o.purpose)) {
            const int p = m.PurposeIndexOf(parser.value(o.purpose));
            if (p < 0) return false;
            m.SetPagePurpose(p);
        }
        // The shapes offered are looked up from the face's purpose after any --purpose has just
        // been applied. A shape given together with a purpose is therefore checked against the new
        // purpose. An unknown shape, or one not offered for that purpose, refuses the options.
        if (parser.isSet(o.shape)) {
            const auto s = shapeOf(parser.value(o.shape));
            const auto offered = m.ShapesFor(m.PurposeIndexOf(m.PageFace().FacePurpose));
            if (!s || std::find(offered.begin(), offered.end(), *s) == offered.end()) return false;
            TFaceInfo face = m.PageFace();
            face.FaceShape = *s;
            m.SetPickedFace(face);
        }
    }
    // --photo-size is stored as given, with no check made here.
    if (parser.isSet(o.photoSize)) m.PhotoSize = parser.value(o.photoSize);
    return true;
}

// Serves both register (newPaper true) and edit. The positional words are the subcommand, the
// catalogue file and a paper name. Steps follow the wizard's order: page-1 fields, then
// AcceptPage1, then page 3 only when --grid or --free is given, then Store and Close.
int runRegisterOrEdit(const ToolCommand& command, const QStringList& commandArgs, bool newPaper) {
    QCommandLineParser parser;
    Options o;
    parser.addOptions({o.name, o.group, o.maker, o.size, o.grid, o.face, o.offset, o.gap, o.free,
                       o.purpose, o.shape, o.photoSize, o.allowOverlap});
    if (!parseCommandLine(parser, command, commandArgs)) return usageError(command);
    const QStringList args = parser.positionalArguments();
    // args[0] is the subcommand word itself. --grid and --free exclude each other.
    if (args.size() != 3 || (parser.isSet(o.grid) && parser.isSet(o.free)))
        return usageError(command);
    // Registering needs a layout. Editing may change page-1 fields alone and leave the faces
    // untouched.
    if (newPaper && !parser.isSet(o.grid) && !parser.isSet(o.free)) return usageError(command);
    if (!QFileInfo(args[1]).isFile()) {
        err(msg::cannotOpenFile(args[1]));
        return 1;
    }
    TPapersV2 papers;
    // Opened for writing, since the second argument is the read-only flag. Damaged papers are
    // reported but do not stop the command.
    papers.Open(args[1], false);
    if (!papers.DamagedPapers().empty()) err(papers.DamageReport());
    const int index = papers.IndexOfPaper(args[2]);
    if (index < 0) {
        err(msg::paperNotFound(args[2]));
        return 1;
    }
    // The model starts from the paper named by args[2], and newPaper selects registering versus
    // editing.
    TPaperEditorModel m(papers, *papers.Papers(index), newPaper, false);
    // Register always takes the name from --name. Edit keeps the paper's name unless --name is
    // given.
    if (newPaper || parser.isSet(o.name)) m.Name = parser.value(o.name);
    if (parser.isSet(o.group)) m.Group = parser.value(o.group);
    if (parser.isSet(o.maker)) m.Maker = parser.value(o.maker);
    // Either side outside kMinPaperSize..kMaxPaperSize, or a malformed pair, is a usage error
    // before anything is validated.
    if (parser.isSet(o.size)) {
        const auto s = pairOf(parser.value(o.size));
        if (!s || s->width() < paperfield::kMinPaperSize ||
            s->width() > paperfield::kMaxPaperSize || s->height() < paperfield::kMinPaperSize ||
            s->height() > paperfield::kMaxPaperSize)
            return usageError(command);
        m.Width = s->width();
        m.Height = s->height();
    }
    // Edit cannot rename: a --name that differs from the paper named on the command line is
    // refused.
    if (!newPaper && parser.isSet(o.name) && m.Name != args[2]) return usageError(command);
    // AcceptPage1 runs the wizard's page-1 validation. A refusal arrives as EPaperError, whose
    // message is printed, and the command exits with 1 without writing.
    try {
        m.AcceptPage1();
    } catch (const EPaperError& e) {
        err(e.message());
        return 1;
    }
    // The layout is set before EnterPage3, and fillFaces only edits the page after that. A refused
    // option in fillFaces becomes a usage error.
    if (parser.isSet(o.grid) || parser.isSet(o.free)) {
        m.SetLayout(parser.isSet(o.grid) ? TPaperLayout::Grid : TPaperLayout::Free);
        m.EnterPage3();
        if (!fillFaces(m, parser, o)) return usageError(command);
        const TFaceCheck check = m.CheckPage3();
        // Faces outside the paper are always refused. Overlapping faces are refused unless
        // --allow-overlap is given. Either refusal prints the check's message and exits before
        // FinishPage3 and Store.
        if (check.kind == TFaceCheck::Outside ||
            (check.kind == TFaceCheck::Overlap && !parser.isSet(o.allowOverlap))) {
            err(check.message);
            return 1;
        }
        m.FinishPage3();
    }
    // Stores the result and closes the catalogue, then prints the stored paper's name.
    m.Store(papers);
    papers.Close();
    out(m.ResultPaper().PaperName());
    return 0;
}

}  // namespace

bool isPaperEditSubcommand(const QString& word) {
    return word == u"propose-name" || word == u"register" || word == u"edit";
}

// register and edit are handled first. The remaining word, propose-name, takes exactly the
// catalogue file, opens it read-only and prints a proposed name without writing anything.
int runPaperEditCommand(const ToolCommand& command, const QStringList& commandArgs) {
    const QString sub = commandArgs.value(0);
    if (sub == u"register") return runRegisterOrEdit(command, commandArgs, true);
    if (sub == u"edit") return runRegisterOrEdit(command, commandArgs, false);
    const auto words = plainArguments(command, commandArgs);
    if (!words || words->size() != 2) return usageError(command);
    if (!QFileInfo(words->at(1)).isFile()) {
        err(msg::cannotOpenFile(words->at(1)));
        return 1;
    }
    TPapersV2 papers;
    papers.Open(words->at(1), true);
    out(ProposePaperName(papers));
    return 0;
}
