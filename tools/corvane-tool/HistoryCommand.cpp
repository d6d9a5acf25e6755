// corvane-tool history and samples: the program's recently-used lists, and the entries its
// sample chooser offers.
#include "app/DataMain.h"
#include "app/HistoryManager.h"
#include "app/SampleList.h"
#include "paper/PaperInfo.h"
#include "printing/PrintSite.h"
#include "printing/PrinterConfiguration.h"
#include "printing/PrinterUtil.h"
#include "tools/corvane-tool/CommandTable.h"
#include "tools/corvane-tool/Tool.h"

#include <QCommandLineParser>
#include <QFileInfo>

// Runs "history KEY VERB [ITEM]". The word KEY picks the list and VERB picks the action. The list
// and clear verbs take no further word, while add and remove take exactly one. Any other shape of
// arguments is a usage error.
int runHistory(const ToolCommand& command, const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption limit(QStringLiteral("limit"), QString(), QStringLiteral("N"));
    parser.addOption(limit);
    if (!parseCommandLine(parser, command, args)) return usageError(command);
    const QStringList words = parser.positionalArguments();
    if (words.size() < 2) return usageError(command);
    TAppFrame& frame = toolDataModule().Frame();
    // The list is keyed by the first word wrapped as "$(" + word + ")". So "history recent list"
    // works on the list stored under "$(recent)" in the frame's settings.
    THistoryManager history(frame.Settings(), QStringLiteral("$(") + words[0] + u')');
    // --limit is applied before any verb runs, so Items, Add and the rest see the new Limit. A
    // non-number or a negative value goes to badOption.
    if (parser.isSet(limit)) {
        bool ok = false;
        history.Limit = parser.value(limit).toInt(&ok);
        if (!ok || history.Limit < 0) badOption(QStringLiteral("--limit"));
    }
    const QString& verb = words[1];
    if (verb == u"list" && words.size() == 2) {
        for (const QString& item : history.Items()) out(item);
        return 0;
    }
    if (verb == u"add" && words.size() == 3) {
        history.Add(words[2]);
        return 0;
    }
    if (verb == u"remove" && words.size() == 3) {
        history.Remove(words[2]);
        return 0;
    }
    if (verb == u"clear" && words.size() == 2) {
        history.Clear();
        return 0;
    }
    return usageError(command);
}

// Prints the samples that ListSamples finds in a folder. It keeps only those whose paper passes
// the printer filter below, and it takes no positional arguments.
int runSamples(const ToolCommand& command, const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption printer(QStringLiteral("printer"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption folder(QStringLiteral("folder"), QString(), QStringLiteral("DIR"));
    parser.addOptions({printer, folder});
    if (!parseCommandLine(parser, command, args)) return usageError(command);
    if (!parser.positionalArguments().isEmpty()) return usageError(command);
    QString dir = parser.value(folder);
    if (dir.isEmpty()) {
        const QString found = toolDataModule().Frame().FindApplicationFile(
            QStringLiteral("@"), QStringLiteral("Sample/Album/*.vl?"));
        if (found.isEmpty()) return 1;
        dir = QFileInfo(found).absolutePath();
    }
    const IPrinterConfigurationPtr configuration =
        NamedOrCurrentPrinterConfiguration(parser.value(printer));
    // A paper passes when no printer configuration was found. Otherwise its Width x Height must be
    // printable on that configuration, with photo-album papers flagged as such.
    const auto printable = [&](const TPaperInfo& p) {
        return !configuration ||
               IsPaperPrintable(QSize(p.Width(), p.Height()), IsPhotoAlbumPaper(p), *configuration);
    };
    // One line each: file name, sheet, face (-1 -1 for a blank entry), title.
    for (const TSampleEntry& e : ListSamples(dir, printable))
        out(QFileInfo(e.file).fileName() + u'\t' + QString::number(e.sheet) + u'\t' +
            QString::number(e.face) + u'\t' + e.title);
    return 0;
}
