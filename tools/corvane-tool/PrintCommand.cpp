// corvane-tool print: the sheets of an album, or the faces of a catalogue paper, printed
// through the print pipeline to a printer of the spooler or to a PDF file (the built-in
// PDF printer). A paper's faces carry the objects of a draw-object list (face-relative, as
// render takes them) or only their outlines. Prints each job's id and its final state.

#include "album/LabelData.h"
#include "album/SheetRoles.h"
#include "document/Messages.h"
#include "document/stream/Stream.h"
#include "drawing/DOList.h"
#include "drawing/DrawObject.h"
#include "paper/Papers.h"
#include "platform/Exception.h"
#include "platform/Messages.h"
#include "platform/spooler/Spooler.h"
#include "printing/AlbumPrint.h"
#include "printing/JobStates.h"
#include "printing/PrintSite.h"
#include "printing/Printer.h"
#include "tools/Messages.h"
#include "tools/corvane-tool/CommandTable.h"
#include "tools/corvane-tool/Tool.h"

#include <QFileInfo>

// One positional word prints an album's sheets, and two print the named catalogue paper as sheet
// 0. Exactly one of --printer and --pdf must be set: comparing their isSet results rejects both
// the case where both are given and the case where neither is. Argument errors return a usage
// error, while a missing input file or paper prints a message and returns 1.
int runPrint(const ToolCommand& command, const QStringList& args) {
    useProgramGlyphFolder();
    QCommandLineParser parser;
    const QCommandLineOption objectsOpt(QStringLiteral("objects"), QString(), QStringLiteral("F"));
    const QCommandLineOption printerOpt(QStringLiteral("printer"), QString(), QStringLiteral("N"));
    const QCommandLineOption pdfOpt(QStringLiteral("pdf"), QString(), QStringLiteral("OUT"));
    const QCommandLineOption offsetOpt(QStringLiteral("offset"), QString(), QStringLiteral("XY"));
    const QCommandLineOption resOpt(QStringLiteral("resolution"), QString(), QStringLiteral("D"));
    const QCommandLineOption bandOpt(QStringLiteral("banding"), QString(), QStringLiteral("B"));
    const QCommandLineOption copiesOpt(QStringLiteral("copies"), QString(), QStringLiteral("N"));
    const QCommandLineOption landscapeOpt(QStringLiteral("landscape"));
    const QCommandLineOption outlineOpt(QStringLiteral("outline"));
    const QCommandLineOption trimOpt(QStringLiteral("trim"));
    const QCommandLineOption sheetsOpt(QStringLiteral("sheets"), QString(), QStringLiteral("L"));
    parser.addOptions({objectsOpt, printerOpt, pdfOpt, offsetOpt, resOpt, bandOpt, copiesOpt,
                       landscapeOpt, outlineOpt, trimOpt, sheetsOpt});
    if (!parseCommandLine(parser, command, args)) return usageError(command);
    const QStringList plain = parser.positionalArguments();
    const bool album = plain.size() == 1;
    if ((plain.size() != 1 && plain.size() != 2) ||
        parser.isSet(printerOpt) == parser.isSet(pdfOpt))
        return usageError(command);
    TPrintSpec spec;
    spec.DrawFaceOutline = parser.isSet(outlineOpt);
    spec.DrawTrimLine = parser.isSet(trimOpt);
    // Stays -1 when --banding is absent; otherwise it holds a value from 0 to 2 and is passed on
    // as BandingOverride.
    int banding = -1;
    // Returns true when the option is absent and leaves the value untouched. When the option is
    // present, it stores the parsed number even if that number is out of range; for example,
    // --copies 0 sets Copies to 0 and returns false, which ends in a usage error.
    const auto number = [&parser](const QCommandLineOption& o, int& value, int lo, int hi) {
        if (!parser.isSet(o)) return true;
        bool ok = false;
        value = parser.value(o).toInt(&ok);
        return ok && value >= lo && value <= hi;
    };
    if (!number(resOpt, spec.Resolution, 1, 2400) || !number(bandOpt, banding, 0, 2) ||
        !number(copiesOpt, spec.Copies, 1, 999))
        return usageError(command);
    // The offset must be two comma-separated integers, each within plus or minus 999, for example
    // --offset 5,-3; any other shape is a usage error.
    if (parser.isSet(offsetOpt)) {
        const QStringList xy = parser.value(offsetOpt).split(u',');
        bool okX = false, okY = false;
        if (xy.size() != 2) return usageError(command);
        spec.PrintOffset = {xy[0].toInt(&okX), xy[1].toInt(&okY)};
        if (!okX || !okY || qAbs(spec.PrintOffset.x()) > 999 || qAbs(spec.PrintOffset.y()) > 999)
            return usageError(command);
    }
    if (!QFileInfo(plain[0]).isFile()) {
        err(msg::cannotOpenFile(plain[0]));
        return 1;
    }
    // --pdf routes the job to the built-in PDF printer by name, and --printer uses the spooler
    // name as given.
    const QString printer =
        parser.isSet(pdfOpt) ? platform::pdfPrinterName() : parser.value(printerOpt);
    // Installs a fresh printer and selects the name; a negative PrinterIndex throws the
    // invalid-name message. For --pdf, the output file is set as an absolute path. Both print
    // paths call this only after their input has loaded, so a bad album or paper fails first.
    const auto choosePrinter = [&] {
        ReplacePrinter(std::make_unique<TPrinter>());
        Printer().SetPrinter(printer, {}, {}, {});
        if (Printer().PrinterIndex() < 0) throw Exception(msg::invalidPrinterName());
        if (parser.isSet(pdfOpt))
            Printer().SetOutputFile(QFileInfo(parser.value(pdfOpt)).absoluteFilePath());
    };
    // A job id of 0 is reported as completed without waiting. Any other id waits on the spooler,
    // with 60 as the wait argument, and prints the state's name. Afterwards the printer is
    // released.
    const auto report = [&](const std::vector<int>& jobs) {
        for (const int job : jobs)
            out(job == 0 ? QStringLiteral("job 0: completed")
                         : QStringLiteral("job %1: %2")
                               .arg(job)
                               .arg(JobStateName(WaitForJobState(printer, job, 60))));
        ReplacePrinter(nullptr);
    };
    if (album) {
        TLabelData data;
        data.LoadFromFile(plain[0]);
        // --sheets picks sheets from a list checked against the album's sheet count. Without it,
        // the default print sheets for that count are flagged.
        if (parser.isSet(sheetsOpt))
            spec.SelectSheets(parser.value(sheetsOpt), data.SheetCount());
        else
            for (const int sheet : defaultPrintSheets(data.SheetCount()))
                spec.SetSheetFlag(sheet, true);
        choosePrinter();
        TAlbumPrintHooks hooks;
        hooks.BandingOverride = banding;
        hooks.PrintWithoutKvr = [] { return true; };
        report(PrintAlbum(data, spec, hooks));
        return 0;
    }
    // A catalogue paper prints as a single sheet at index 0.
    spec.SetSheetFlag(0, true);
    TPapers papers;
    papers.Open(plain[0], true);
    const int index = papers.IndexOfPaper(plain[1]);
    if (index < 0) {
        err(msg::paperNotFound(plain[1]));
        return 1;
    }
    TPaperPrintDocument doc(*papers.Papers(index));
    // Without --landscape, the paper is explicitly set to portrait.
    doc.Paper().SetLandscape(parser.isSet(landscapeOpt));
    const QString objectsFile = parser.value(objectsOpt);
    if (!objectsFile.isEmpty()) {
        doc.FaceRelative = true;
        // The face index is ignored, so every face gets the same objects. Each call reopens and
        // reloads the file and hands back objects the caller owns; the coordinates are read as
        // face-relative because FaceRelative is set.
        doc.MakeFaceObjects = [&](int) {
            TFileStream stream(objectsFile, TFileStream::OpenRead);
            TDOList list;
            list.LoadFromStream(stream);
            std::vector<std::unique_ptr<TDrawObject>> objects = list.TakeOwned();
            list = TDOList();
            return objects;
        };
    }

    choosePrinter();
    TPrintSite site(doc, nullptr, spec);
    site.BandingOverride = banding;
    // The job ids are read only after Print returns, and report then waits on each of them in
    // turn.
    site.Print();
    report(site.JobIds());
    return 0;
}
