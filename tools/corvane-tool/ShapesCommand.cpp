// corvane-tool objects and jan: the bounds and hit tests of the objects of a draw-object
// list, and the module pattern and bars of a JAN code, for scripts and probes.

#include "document/stream/Stream.h"
#include "drawing/DOList.h"
#include "drawing/DrawObject.h"
#include "objects/JANCode.h"
#include "tools/corvane-tool/CommandTable.h"
#include "tools/corvane-tool/Tool.h"

#include <QCommandLineParser>

namespace {

// "12, 34" gives (12,34) because each part is trimmed. "12", "1,2,3" and "a,4" fail.
bool parsePoint(const QString& text, QPoint& p) {
    const QStringList parts = text.split(u',');
    if (parts.size() != 2) return false;
    bool okX = false, okY = false;
    p = {parts[0].trimmed().toInt(&okX), parts[1].trimmed().toInt(&okY)};
    return okX && okY;
}

void loadList(TDOList& list, const QString& file) {
    TFileStream stream(file, TFileStream::OpenRead);
    list.LoadFromStream(stream);
}

}  // namespace

// The forms are "bounds FILE" and "hit FILE X,Y". Words are validated before the list file is
// read.
int runObjects(const ToolCommand& command, const QStringList& args) {
    const auto words = plainArguments(command, args);
    if (!words || words->isEmpty()) return usageError(command);
    const QString verb = words->front();
    QPoint point;
    if (verb == u"bounds") {
        if (words->size() != 2) return usageError(command);
    } else if (verb == u"hit") {
        if (words->size() != 3 || !parsePoint(words->at(2), point)) return usageError(command);
    } else {
        return usageError(command);
    }
    TDOList list;
    try {
        // On a load failure, any objects already loaded are freed and the error is reported with
        // the file name.
        loadList(list, words->at(1));
    } catch (const std::exception& e) {
        list.FreeAll();
        errException(e, words->at(1));
        return 1;
    }
    if (verb == u"bounds") {
        // One line per object in list order: index, class, left, top, right, bottom.
        for (int i = 0; i < list.Count(); ++i) {
            const TRect b = list[i]->GetBounds();
            out(QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6")
                    .arg(i)
                    .arg(list[i]->ClassType().name())
                    .arg(b.Left)
                    .arg(b.Top)
                    .arg(b.Right)
                    .arg(b.Bottom));
        }
    } else {
        // The topmost object hit (the last in list order), or -1.
        int hit = -1;
        // Scanning from the end stops at the first object whose HitTest is non-zero.
        for (int i = list.Count() - 1; i >= 0 && hit < 0; --i)
            if (list[i]->HitTest(point) != 0) hit = i;
        out(QString::number(hit));
    }
    // The objects are freed on both output paths before returning.
    list.FreeAll();
    return 0;
}

// "modules CODE" prints the module pattern and rejects --width. "bars CODE" requires a positive
// --width and a drawable code, and prints one from/to pair per line.
int runJan(const ToolCommand& command, const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption widthOption(QStringLiteral("width"), QString(), QStringLiteral("W"));
    parser.addOption(widthOption);
    if (!parseCommandLine(parser, command, args)) return usageError(command);
    const QStringList words = parser.positionalArguments();
    if (words.size() != 2) return usageError(command);
    const QString& code = words[1];
    if (words[0] == u"modules") {
        if (parser.isSet(widthOption)) return usageError(command);
        const QString modules = JANModules(code);
        // An empty module string is taken to mean the code could not be encoded.
        if (modules.isEmpty()) return usageError(command);
        out(modules);
        return 0;
    }
    if (words[0] != u"bars" || !parser.isSet(widthOption)) return usageError(command);
    bool ok = false;
    const int width = parser.value(widthOption).toInt(&ok);
    if (!ok || width <= 0 || !JANCodeDrawable(code)) return usageError(command);
    for (const auto& [from, to] : JANBars(code, width))
        out(QStringLiteral("%1\t%2").arg(from).arg(to));
    return 0;
}
