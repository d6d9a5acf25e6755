// corvane-tool papers select / details / sizes, photo-sizes and album apply-paper: the
// paper selection's lists, a paper's details and the application of a paper to an album,
// as the paper selection panel computes them.
#include "album/LabelData.h"
#include "app/DataMain.h"
#include "app/Messages.h"
#include "document/Messages.h"
#include "editor/PaperSelectLogic.h"
#include "paper/PaperSizeNames.h"
#include "paper/PapersV2.h"
#include "platform/Exception.h"
#include "printing/PrinterConfiguration.h"
#include "printing/PrinterUtil.h"
#include "tools/Messages.h"
#include "tools/corvane-tool/CommandTable.h"
#include "tools/corvane-tool/Tool.h"

#include <QFileInfo>

namespace {

// Rejects a path that is not a regular file, such as a missing path or a directory, with the
// cannot-open message before the catalogue's Open is called with true as its second argument.
void openCatalogue(TPapersV2& papers, const QString& file) {
    if (!QFileInfo(file).isFile()) throw Exception(msg::cannotOpenFile(file));
    papers.Open(file, true);
}

// The answers of printer NAME, or none (every paper offered) without a name.
TPaperSelectLogic::PrinterQuery printerQuery(const QString& name) {
    if (name.isEmpty()) return {};
    // The configuration is built each time the returned query is called, not here. The name is
    // captured by value, so the query stays usable after the argument is gone.
    return [name] {
        const auto configuration = PrinterConfiguration(name, GetPortName(name));
        return PrinterPaperAnswers(*configuration);
    };
}

// Gives a two-character prefix so marked and unmarked lines stay aligned: an asterisk and a space
// for the current item, two spaces otherwise.
QString mark(bool chosen) {
    return chosen ? QStringLiteral("* ") : QStringLiteral("  ");
}

// Indexes the table by the enum's integer value, so fsFront, fsBack and fsBoth map to 0, 1 and 2.
// applyChoices only produces values in that range.
QString sidesName(TFaceSides sides) {
    static const char* const names[] = {"fsFront", "fsBack", "fsBoth"};
    return QLatin1String(names[sides]);
}

// Builds an option that takes a value, with an empty description and VALUE as the placeholder; for
// example, valueOption("printer", "NAME") reads --printer NAME.
QCommandLineOption valueOption(const char* name, const char* value) {
    return {QString::fromLatin1(name), QString(), QString::fromLatin1(value)};
}

// --orientation and --reversal on a selected paper.
bool applyChoices(TPaperSelectLogic& logic, const QCommandLineParser& parser) {
    // Any word other than landscape or portrait goes to badOption, which throws, so SetLandscape
    // only ever sees one of the two accepted words.
    if (parser.isSet(QStringLiteral("orientation"))) {
        const QString o = parser.value(QStringLiteral("orientation"));
        if (o != u"landscape" && o != u"portrait") badOption(QStringLiteral("--orientation"));
        logic.SetLandscape(o == u"landscape");
    }
    if (parser.isSet(QStringLiteral("reversal"))) {
        bool ok = false;
        // The value must parse as an integer from 0 to 2; for example, --reversal 3 or --reversal
        // x goes to badOption, and 1 becomes TFaceSides(1).
        const int r = parser.value(QStringLiteral("reversal")).toInt(&ok);
        if (!ok || r < 0 || r > 2) badOption(QStringLiteral("--reversal"));
        logic.SetReversal(TFaceSides(r));
    }
    // Always returns true, because bad values throw instead of returning false; both callers
    // ignore the result.
    return true;
}

// Reports two different failures: a name absent from the catalogue, and a paper that exists but
// that SelectPaper refuses, which is reported as not printable. Both callers run it after Refresh.
void selectOrFail(TPaperSelectLogic& logic, const QString& name) {
    const TPapersV2& papers = *logic.Catalogue();
    if (papers.IndexOfPaper(name) < 0) throw Exception(msg::paperNotFound(name));
    if (!logic.SelectPaper(name)) throw Exception(msg::paperNotPrintable());
}

// Positional words are the verb and the catalogue path. The options narrow the group and photo
// size and sort the layouts, and then the three lists are printed with the current item of each
// marked.
int runSelect(const ToolCommand& command, const QStringList& args) {
    QCommandLineParser parser;
    parser.addOptions({valueOption("printer", "NAME"), valueOption("group", "G"),
                       valueOption("photo-size", "S"), valueOption("sort", "name|size"),
                       QCommandLineOption(QStringLiteral("desc"))});
    // A parse failure and a wrong word count both end in a usage-error return, not an exception.
    if (!parseCommandLine(parser, command, args)) return usageError(command);
    const QStringList words = parser.positionalArguments();
    if (words.size() != 2) return usageError(command);
    TPapersV2 papers;
    openCatalogue(papers, words[1]);
    TPaperSelectDefaults defaults;
    TPaperSelectLogic logic(&papers, printerQuery(parser.value(QStringLiteral("printer"))),
                            defaults);
    logic.Refresh(psPrinter | psGroups | psPhotoSizes | psLayouts);
    // The group first: it decides which photo sizes are offered.
    if (parser.isSet(QStringLiteral("group")) &&
        !logic.ChooseGroup(parser.value(QStringLiteral("group"))))
        badOption(QStringLiteral("--group"));
    // This runs after the group has been chosen, so it picks from the photo sizes that group
    // offers. A name that ChoosePhotoSize does not accept goes to badOption.
    if (parser.isSet(QStringLiteral("photo-size")) &&
        !logic.ChoosePhotoSize(parser.value(QStringLiteral("photo-size"))))
        badOption(QStringLiteral("--photo-size"));
    // Sorting is done by clicking the column once; --desc clicks the same column a second time.
    // --desc given without --sort has no effect.
    if (parser.isSet(QStringLiteral("sort"))) {
        const QString s = parser.value(QStringLiteral("sort"));
        if (s != u"name" && s != u"size") badOption(QStringLiteral("--sort"));
        const TLayoutColumn column = s == u"name" ? TLayoutColumn::Name : TLayoutColumn::PhotoSize;
        logic.ClickColumn(column);
        if (parser.isSet(QStringLiteral("desc"))) logic.ClickColumn(column);
    }
    out(QStringLiteral("groups:"));
    for (int i = 0; i < logic.Groups().size(); ++i)
        out(mark(i == logic.GroupIndex()) + logic.Groups()[i]);
    out(QStringLiteral("photo sizes:"));
    for (int i = 0; i < logic.PhotoSizes().size(); ++i)
        out(mark(i == logic.PhotoSizeIndex()) + logic.PhotoSizes()[i]);
    out(QStringLiteral("layouts:"));
    // Layouts holds indexes into Entries in display order. Here r is the display row, and it is
    // compared with LayoutRow to mark the selected row.
    for (size_t r = 0; r < logic.Layouts().size(); ++r) {
        const TPaperEntry& e = logic.Entries()[size_t(logic.Layouts()[r])];
        out(mark(int(r) == logic.LayoutRow()) + e.Name + u'\t' + e.PhotoSize);
    }
    return 0;
}

// Positional words are the verb, the catalogue and the paper name. No printer query is passed, so
// no printer answers are consulted. The command prints the details, the size label, the
// orientation with width and height, which reversal choices are on, the effective reversal and the
// preview mirroring.
int runDetails(const ToolCommand& command, const QStringList& args) {
    QCommandLineParser parser;
    parser.addOptions(
        {valueOption("orientation", "landscape|portrait"), valueOption("reversal", "0|1|2")});
    if (!parseCommandLine(parser, command, args)) return usageError(command);
    const QStringList words = parser.positionalArguments();
    if (words.size() != 3) return usageError(command);
    TPapersV2 papers;
    openCatalogue(papers, words[1]);
    TPaperSelectDefaults defaults;
    TPaperSelectLogic logic(&papers, {}, defaults);
    logic.Refresh(psPrinter | psGroups | psPhotoSizes | psLayouts);
    // The paper is selected before applyChoices, since orientation and reversal are set on the
    // selected paper.
    selectOrFail(logic, words[2]);
    applyChoices(logic, parser);
    for (const QString& line : logic.Details()) out(line);
    const TPaperInfo& p = *logic.Paper();
    out(QStringLiteral("size label: ") + logic.SizeLabel());
    out(QStringLiteral("orientation: %1 (%2x%3)")
            .arg(p.Landscape() ? QStringLiteral("landscape") : QStringLiteral("portrait"))
            .arg(p.Width())
            .arg(p.Height()));
    QStringList enabled;
    // Each reversal prints as number=state, for example "0=on 1=off 2=on", using the same 0 to 2
    // numbers that --reversal accepts.
    for (const TFaceSides s : {fsFront, fsBack, fsBoth})
        enabled << QStringLiteral("%1=%2").arg(int(s)).arg(logic.ReversalEnabled(s) ? "on" : "off");
    out(QStringLiteral("reversal choices: ") + enabled.join(u' '));
    out(QStringLiteral("reversal: ") + sidesName(logic.EffectiveReversal()));
    out(QStringLiteral("preview mirrored: ") +
        (logic.PreviewMirrored() ? QStringLiteral("yes") : QStringLiteral("no")));
    return 0;
}

// Prints one tab-separated line per paper, with its name and its label from the standard size
// table. An index for which Papers(i) returns null is skipped.
int runSizes(const ToolCommand& command, const QStringList& args) {
    const auto words = plainArguments(command, args);
    if (!words || words->size() != 2) return usageError(command);
    TPapersV2 papers;
    openCatalogue(papers, words->at(1));
    const TPaperSizeDB sizes = TPaperSizeDB::Standard();
    for (int i = 0; i < papers.Count(); ++i)
        if (const TPaperInfo* p = papers.Papers(i))
            out(p->PaperName() + u'\t' + sizes.SizeLabel(*p));
    return 0;
}

}  // namespace

// These are the three verbs runPaperSelectSubcommand handles. It depends on this check, because
// any verb other than select or details falls through to runSizes.
bool isPaperSelectSubcommand(const QString& word) {
    return word == u"select" || word == u"details" || word == u"sizes";
}

int runPaperSelectSubcommand(const ToolCommand& command, const QStringList& args) {
    // args must not be empty here, since front() is read unchecked.
    const QString& verb = args.front();
    if (verb == u"select") return runSelect(command, args);
    if (verb == u"details") return runDetails(command, args);
    return runSizes(command, args);
}

// With no word, it reads the program's own photo-size file after toolDataModule is set up. With
// one word, it reads that file. It prints name, width and height, separated by tabs.
int runPhotoSizes(const ToolCommand& command, const QStringList& args) {
    const auto words = plainArguments(command, args);
    // Zero words or one word are accepted; two or more give a usage error.
    if (!words || words->size() > 1) return usageError(command);
    TPhotoSizeInfo sizes;
    if (words->isEmpty()) {
        toolDataModule();  // the program's frame finds the program's file
        sizes = TPhotoSizeInfo::LoadProgramFile();
    } else {
        if (!QFileInfo(words->front()).isFile())
            throw Exception(msg::cannotOpenFile(words->front()));
        sizes = TPhotoSizeInfo::Load(words->front());
    }
    for (const TPhotoSize& s : sizes.Sizes())
        out(QStringLiteral("%1\t%2\t%3").arg(s.Name).arg(s.Width).arg(s.Height));
    return 0;
}

// Positional words are the verb, the album, the catalogue and the paper name. The command loads
// the album's paper into the logic, selects the named paper, applies the options, writes the
// result into the album and saves it to the same path, then prints the current sheet's paper and
// flags.
int albumApplyPaper(const ToolCommand& command, const QStringList& args) {
    QCommandLineParser parser;
    parser.addOptions({valueOption("orientation", "landscape|portrait"),
                       valueOption("reversal", "0|1|2"), valueOption("printer", "NAME"),
                       QCommandLineOption(QStringLiteral("make-default"))});
    if (!parseCommandLine(parser, command, args)) return usageError(command);
    const QStringList words = parser.positionalArguments();
    if (words.size() != 4) return usageError(command);
    toolDataModule();  // "--make-default" writes the program's settings
    const auto data = openAlbum(words[1]);
    TPapersV2 papers;
    openCatalogue(papers, words[2]);
    TPaperSelectDefaults defaults;
    // FirstUse is cleared here only; select and details keep the defaults as constructed.
    defaults.FirstUse = false;
    TPaperSelectLogic logic(&papers, printerQuery(parser.value(QStringLiteral("printer"))),
                            defaults);
    // Layouts are left out of this refresh, unlike in select and details.
    logic.Refresh(psPrinter | psGroups | psPhotoSizes);
    logic.ShowDocumentPaper(*data);
    selectOrFail(logic, words[3]);
    applyChoices(logic, parser);
    // MakeDefault is set before Apply, so Apply sees the --make-default choice.
    logic.MakeDefault = parser.isSet(QStringLiteral("make-default"));
    logic.Apply(*data);
    // The album is written only after every earlier step has succeeded; an exception before this
    // point leaves the file as it was.
    saveAlbum(*data, words[1]);
    const TPaperInfo& p = data->SheetPaper();
    out(QStringLiteral("sheet %1: %2 (%3x%4)")
            .arg(data->CurrentSheet())
            .arg(p.PaperName())
            .arg(p.Width())
            .arg(p.Height()));
    out(QStringLiteral("face sides: ") + sidesName(data->FaceSides));
    out(QStringLiteral("separately design: ") +
        (data->SeparatelyDesign ? QStringLiteral("yes") : QStringLiteral("no")));
    return 0;
}
