#pragma once
// A data module with the program's real paper catalogue (copied into the scratch program
// folder) and its messages recorded, for the main window's tests.

#include "FrameFixture.h"
#include "app/DataMain.h"
#include "app/StartupFiles.h"

#include <QDir>
#include <QFile>

class WindowTest : public FrameTest {
protected:
    WindowTest() {
        QDir().mkpath(dir.file("prog"));
        QFile::copy(QStringLiteral(VELLUMO_BIN_DIR "/corvane.ppr"), dir.file("prog/corvane.ppr"));
        QFile(dir.file("prog/corvane.ppr"))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The driver extension beside the program (it tells which papers the printer takes).
        QFile::link(QStringLiteral(VELLUMO_BIN_DIR "/Drivers"), dir.file("prog/Drivers"));
        data = std::make_unique<TdataMain>(programPath());
        record(data->Frame());
        std::vector<TStartupFile> files;
        for (TStartupFile& f : StartupDataFiles())
            if (f.fileMacro == u"$(SystemPaperInfo)") files.push_back(std::move(f));
        data->SetStartupFiles(std::move(files));
        opened = data->OpenDataFiles();
    }

    std::unique_ptr<TdataMain> data;
    bool opened = false;
};
