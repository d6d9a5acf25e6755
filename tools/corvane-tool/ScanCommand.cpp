// corvane-tool scan: the scanner sources the SANE library offers, and an acquisition
// through the acquisition manager without windows: the settings come from the options,
// each picture is written as a BMP file (with --multiple, the pages after the first as
// OUT-2.bmp, OUT-3.bmp, ...). --log prints the manager's call log.

#include "app/frame/AppFrame.h"
#include "imaging/codecs/Bmp.h"
#include "platform/MessageOf.h"
#include "scanner/Twain.h"
#include "tools/corvane-tool/CommandTable.h"
#include "tools/corvane-tool/Tool.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace {

// Page 1 keeps the given name, and later pages insert "-N" before the suffix. For example,
// "scans/out.bmp" at page 3 gives "scans/out-3.bmp", and "out" at page 2 gives "./out-2" because
// path() is ".".
QString pageFile(const QString& out, int page) {
    if (page == 1) return out;
    const QFileInfo info(out);
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    return info.path() + u'/' + info.completeBaseName() + QStringLiteral("-%1").arg(page) + suffix;
}

// Accepts only the single word "list" and prints one tab-separated line per source. An exception
// exits with 1.
int scanList(const ToolCommand& command, const QStringList& args) {
    if (args.size() != 1) return usageError(command);
    try {
        for (const TwSourceInfo& s : TTwainManager::Instance().Sources())
            out(QStringList{s.name, s.vendor, s.model, s.type}.join(u'\t'));
    } catch (const std::exception& e) {
        errException(e);
        return 1;
    }
    return 0;
}

int scanAcquire(const ToolCommand& command, const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption device(QStringLiteral("device"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption mode(QStringLiteral("mode"), QString(), QStringLiteral("M"));
    const QCommandLineOption depth(QStringLiteral("depth"), QString(), QStringLiteral("D"));
    const QCommandLineOption resolution(QStringLiteral("resolution"), QString(),
                                        QStringLiteral("DPI"));
    const QCommandLineOption source(QStringLiteral("source"), QString(), QStringLiteral("S"));
    const QCommandLineOption option(QStringLiteral("option"), QString(),
                                    QStringLiteral("NAME=VALUE"));
    const QCommandLineOption multiple(QStringLiteral("multiple"));
    const QCommandLineOption log(QStringLiteral("log"));
    parser.addOptions({device, mode, depth, resolution, source, option, multiple, log});
    if (!parseCommandLine(parser, command, args)) return usageError(command);
    const QStringList plain = parser.positionalArguments();
    if (plain.size() != 2) return usageError(command);
    ScanSettings settings;
    // Each setting is validated as it is read: mode must be Gray, Color or Lineart, depth 1, 8 or
    // 16, resolution between 1 and 9600, and source flatbed or adf.
    if (parser.isSet(mode)) {
        settings.mode = parser.value(mode);
        if (!QStringList{"Gray", "Color", "Lineart"}.contains(settings.mode))
            return usageError(command);
    }
    bool ok = true;
    if (parser.isSet(depth)) {
        settings.depth = parser.value(depth).toInt(&ok);
        if (!ok || (settings.depth != 1 && settings.depth != 8 && settings.depth != 16))
            return usageError(command);
    }
    if (parser.isSet(resolution)) {
        settings.resolution = parser.value(resolution).toInt(&ok);
        if (!ok || settings.resolution < 1 || settings.resolution > 9600)
            return usageError(command);
    }
    if (parser.isSet(source)) {
        settings.source = parser.value(source);
        if (settings.source != u"flatbed" && settings.source != u"adf") return usageError(command);
    }
    // --option may repeat and is split at the first "=". "a=b=c" gives name "a" and value "b=c",
    // and "a=" gives an empty value. "=x" and "a" are rejected.
    for (const QString& o : parser.values(option)) {
        const qsizetype eq = o.indexOf(u'=');
        if (eq <= 0) return usageError(command);
        settings.options.emplace_back(o.left(eq), o.mid(eq + 1));
    }
    // plain[0] is the verb "acquire" and plain[1] the output file.
    const QString outFile = plain[1];

    // Errors of the routed messages go to the frame's handler: collect them here.
    std::optional<TAppFrame> ownFrame;
    // A frame is created only when none is current, and ownFrame destroys it on return. Either
    // way, routed exceptions are added to errors.
    if (!TAppFrame::Current()) ownFrame.emplace();
    TAppFrame& frame = *TAppFrame::Current();
    QStringList errors;
    frame.OnException = [&errors](const std::exception& e) { errors << MessageOf(e); };

    TTwainManager& manager = TTwainManager::Instance();
    QStringList lines;
    // Log lines are collected only with --log. SetLog(nullptr) detaches the list before the lines
    // are printed.
    if (parser.isSet(log)) manager.SetLog(&lines);
    // The settings reach the acquisition through the manager's hooks and must be set before
    // Acquire.
    manager.Hooks().settings = settings;
    int pages = 0;
    bool canceled = false;
    TTwain twain;
    twain.MultipleTransfer = parser.isSet(multiple);
    QEventLoop loop;
    // A canceled transfer only sets the flag. Otherwise the raw BMP bytes are written to the next
    // page file, numbered from 1, and the decoded picture supplies the printed size. A 32-bit
    // picture is reported as 24 bits.
    twain.OnTransferFromStream = [&](TTwain&, QIODevice* stream, bool wasCanceled) {
        if (wasCanceled) {
            canceled = true;
            return;
        }
        const QByteArray bmp = stream->readAll();
        const QImage picture = codecs::ReadBmp(bmp);
        const QString name = pageFile(outFile, ++pages);
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly) || file.write(bmp) != bmp.size())
            throw Exception(file.errorString());
        out(QStringLiteral("%1: %2x%3, %4 bits")
                .arg(name)
                .arg(picture.width())
                .arg(picture.height())
                .arg(picture.depth() == 32 ? 24 : picture.depth()));
    };
    // Disabling the source ends the event loop, which finishes the acquisition.
    twain.OnDisableSource = [&loop](TTwain&) { loop.quit(); };
    try {
        // --device selects a source by product name; otherwise the first listed source is used.
        // With no sources the identity is left unchanged.
        if (parser.isSet(device)) {
            manager.SourceIdentity().ProductName = parser.value(device);
        } else {
            const std::vector<TwSourceInfo> sources = manager.Sources();
            if (!sources.empty()) manager.SourceIdentity().ProductName = sources.front().name;
        }
        twain.Acquire();
        // The loop runs only while the source is still enabled after Acquire, so a failed or
        // finished start does not block.
        if (manager.SourceEnabled()) loop.exec();
    } catch (const std::exception& e) {
        errors << MessageOf(e);
    }
    manager.SetLog(nullptr);
    for (const QString& line : lines) out(line);
    for (const QString& e : errors) err(e);
    // The manager is destroyed after the log is detached and all output is printed.
    TTwainManager::Destroy();
    // Success needs no collected errors, at least one written page and no cancellation.
    return errors.isEmpty() && pages > 0 && !canceled ? 0 : 1;
}

}  // namespace

int runScan(const ToolCommand& command, const QStringList& args) {
    if (args.isEmpty()) return usageError(command);
    if (args.front() == u"list") return scanList(command, args);
    if (args.front() == u"acquire") return scanAcquire(command, args);
    return usageError(command);
}
