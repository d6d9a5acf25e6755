// Macro expansion and settings reads: both run on every configurable text and setting.
#include "app/frame/AppFrame.h"
#include "app/frame/ProgramMacros.h"
#include "platform/SettingsStore.h"

#include <benchmark/benchmark.h>
#include <QDir>

// $(UserPaperInfo) expands through UserPreferenceFolder into AppDataDir, AppName and VerID, so one
// call resolves several nested levels.
static void BM_ExpandProgramMacro(benchmark::State& state) {
    TAppFrame frame;
    ConfigureProgramFrame(frame, QDir::tempPath() + "/corvane");
    for (auto _ : state) benchmark::DoNotOptimize(frame.Macro().Expand("$(UserPaperInfo)"));
}
BENCHMARK(BM_ExpandProgramMacro);

// 200 values under one key, so the read of Value150 has many neighbours to pass.
static void BM_ReadSetting(benchmark::State& state) {
    const QString path = QDir::tempPath() + "/vellumo-bench-settings.conf";
    platform::SettingsStore store(path);
    for (int i = 0; i < 200; ++i)
        store.writeString("Software\\Bench", QString("Value%1").arg(i), "x");
    for (auto _ : state) benchmark::DoNotOptimize(store.readString("Software\\Bench", "Value150"));
    // The file is removed only after the timed loop, so every read sees the same 200 values.
    QFile::remove(path);
}
BENCHMARK(BM_ReadSetting);
