// corvane-tool: the command-line companion of the program.
#include "app/DataMain.h"
#include "app/ProgramClasses.h"
#include "document/Messages.h"
#include "document/stream/StreamErrors.h"
#include "objects/ImageFont.h"
#include "platform/MemoryTuning.h"
#include "platform/MessageOf.h"
#include "tools/corvane-tool/CommandTable.h"
#include "tools/corvane-tool/Tool.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

// Writes one line to standard output as UTF-8 and adds the newline.
void out(const QString& line) {
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
}
void err(const QString& line) {
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
}
// Prints the exception message, prefixed by context only when context is non-empty, then a second
// line with the stream offset when StreamErrorOffset reports one.
void errException(const std::exception& e, const QString& context) {
    const QString message = MessageOf(e);
    err(context.isEmpty() ? message : context + QStringLiteral(": ") + message);
    if (const auto offset = StreamErrorOffset(e)) err(msg::streamOffsetLine(*offset));
}

namespace {
// Created lazily by toolDataModule and reset at the end of main, while the QGuiApplication still
// exists.
std::unique_ptr<TdataMain> g_data;
}  // namespace

TdataMain& toolDataModule() {
    if (!g_data) {
        // Macros such as $(ExeNameNoExt) name the program, not this tool.
        const QString program =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("corvane"));
        g_data = std::make_unique<TdataMain>(program);
        // Message boxes become lines on stderr and answer with the button at index def; an
        // out-of-range def such as -1 with two buttons falls back to buttons[0].
        g_data->Frame().OnMessageBox = [](const QString& text, const TMsgDlgButtons& buttons,
                                          int def, int) {
            err(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            return buttons.at(size_t(def >= 0 && def < int(buttons.size()) ? def : 0));
        };
    }
    return *g_data;
}

void useProgramGlyphFolder() {
    // The static flag makes the folder lookup and setting happen once per process.
    static bool done = false;
    if (done) return;
    done = true;
    SetImageFontFolder(LocateImageFontFolder(toolDataModule().Frame()));
}

int main(int argc, char** argv) {
    platform::KeepLargeBlocksForReuse();
    // Fonts need the GUI module; the tool never opens a window, so it needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    RegisterProgramClasses();
    int rc = 2;
    try {
        // mid(1) drops the program path, so the command sees only the user's arguments; any
        // std::exception turns into exit code 1.
        rc = runToolCommand(QCoreApplication::arguments().mid(1));
    } catch (const std::exception& e) {
        errException(e);
        rc = 1;
    }
    g_data.reset();
    return rc;
}
