// corvane-tool doctor [FILE...]: the start-up checks without a window, one line per
// check; then what interrupted work left behind: album working copies, and temporaries of
// saves killed half-way (in the user data folder, the catalogue's folder and beside the
// FILEs given).
#include "album/WorkingCopies.h"
#include "app/DataMain.h"
#include "platform/SaveLeftovers.h"
#include "platform/SettingsStore.h"
#include "platform/UserFolders.h"
#include "tools/corvane-tool/CommandTable.h"
#include "tools/corvane-tool/Tool.h"

#include <QFileInfo>

int runDoctor(const ToolCommand& command, const QStringList& args) {
    const auto words = plainArguments(command, args);
    if (!words) return usageError(command);
    TdataMain& data = toolDataModule();
    TAppFrame& frame = data.Frame();
    out(QStringLiteral("program folder: ") + frame.ExpandOrKeep(QStringLiteral("$(ExeDir)")));
    out(QStringLiteral("settings file: ") + frame.Settings().filePath());

    std::vector<TStartCheckResult> checks;
    bool ok = frame.CheckStartConditions(&checks);
    for (const TStartCheckResult& c : checks)
        out(QStringLiteral("%1: %2%3")
                .arg(QLatin1StringView(ExecuteConditionName(c.condition)),
                     c.passed ? QStringLiteral("ok") : QStringLiteral("FAILED"),
                     c.detail.isEmpty() ? QString() : QStringLiteral(" (") + c.detail + u')'));
    if (ok) {
        data.LoadPlugins();
        out(QStringLiteral("plug-ins: %1 image import server(s)")
                .arg(data.ImageServers().Servers().size()));
        std::vector<TStartupFileResult> files;
        ok = data.OpenDataFiles(&files);
        for (const TStartupFileResult& f : files)
            out(QStringLiteral("%1: %2 %3%4")
                    .arg(f.label, f.passed ? QStringLiteral("ok") : QStringLiteral("FAILED"),
                         f.path,
                         f.detail.isEmpty() ? QString() : QStringLiteral(" (") + f.detail + u')'));
    }
    // Left over by a crashed process: kept to be offered back, never deleted here.
    for (const QString& copy : AbandonedWorkingCopies())
        out(QStringLiteral("working copy left by a crashed process: ") + copy);
    // Temporaries of saves that never finished; the next save of the file removes them.
    QString userFolder = frame.ExpandOrKeep(QStringLiteral("$(UserPreferenceFolder)"));
    if (userFolder.contains(QStringLiteral("$("))) userFolder = platform::dataHome();
    const QString catalogue = frame.ExpandOrKeep(QStringLiteral("$(SystemPaperInfo)"));
    QStringList leftovers = platform::leftoverTemporariesIn(userFolder);
    if (!catalogue.contains(QStringLiteral("$(")))
        leftovers << platform::leftoverTemporariesIn(QFileInfo(catalogue).absolutePath());
    for (const QString& file : *words) leftovers << platform::leftoverTemporariesOf(file);
    leftovers.removeDuplicates();
    for (const QString& path : leftovers)
        out(QStringLiteral("temporary file left by an interrupted save: ") + path);
    out(ok ? QStringLiteral("result: the program can start")
           : QStringLiteral("result: the program cannot start"));
    return ok ? 0 : 1;
}
