// The edit history on a face of 50 objects with four 12-megapixel album photos: recording a
// move of the four selected photos and undoing it (undo copies share the photos' JPEG
// bytes and display pictures: nothing is decoded), the memory each such step keeps, and
// refreshing 40 commands at idle.
#include "bench/BenchFace.h"
#include "bench/ProcessMemory.h"
#include "drawing/ActionList.h"
#include "drawing/DrawObjectClasses.h"
#include "drawing/DrawSite.h"
#include "drawing/EditCommandSet.h"
#include "objects/TextObjectClasses.h"
#include "objects/TextSplit.h"

#include <benchmark/benchmark.h>
#include <QGuiApplication>

namespace {

struct Face {
    Face() {
        photos = FillBenchFace(site, true);
        for (TLOAlbumPhoto* p : photos) p->SetSelected(true);
    }
    int builds() const { return BenchDisplayedBuilds(photos); }
    // One step: the four photos moved, as one group of change records.
    void recordMove(int dx) {
        TActionList::Instance().BeginGroup(QStringLiteral("移動"));
        std::vector<std::unique_ptr<TDOChangeAction>> records;
        for (TLOAlbumPhoto* p : photos) records.push_back(std::make_unique<TDOChangeAction>(*p));
        for (TLOAlbumPhoto* p : photos) p->OffsetBy(dx, 0);
        for (auto& r : records) TDOChangeAction::Commit(std::move(r));
        TActionList::Instance().EndGroup();
    }

    TDrawSite site;
    std::vector<TLOAlbumPhoto*> photos;
};

void BM_RecordAndUndoFourPhotos(benchmark::State& state) {
    Face face;
    TActionList& history = TActionList::Instance();
    history.Clear();
    const int builds = face.builds();
    for (auto _ : state) {
        face.recordMove(10);
        history.Undo();
    }
    state.counters["photo_builds"] = face.builds() - builds;  // 0: nothing decoded
    history.Clear();
}
BENCHMARK(BM_RecordAndUndoFourPhotos)->Unit(benchmark::kMillisecond);

void BM_HistoryMemoryPerStep(benchmark::State& state) {
    Face face;
    TActionList& history = TActionList::Instance();
    double perStep = 0;
    for (auto _ : state) {
        history.Clear();
        const double before = bench::statusMegabytes("VmRSS:");
        for (int i = 0; i < TActionList::kLimit; ++i) face.recordMove(i % 2 ? 10 : -10);
        perStep = (bench::statusMegabytes("VmRSS:") - before) / TActionList::kLimit;
    }
    state.counters["MB_per_step"] = perStep;
    history.Clear();
}
BENCHMARK(BM_HistoryMemoryPerStep)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RefreshFortyCommands(benchmark::State& state) {
    Face face;
    TEditCommandSet set;
    set.Add(QStringLiteral("split"), MakeSplitTextCommand());
    for (int i = 0; set.Entries().size() < 40; ++i)
        set.Add(QStringLiteral("extra%1").arg(i), std::make_unique<TDSAOffsetAngle>(90));
    face.recordMove(10);
    for (auto _ : state) set.Update(&face.site, nullptr);
    state.counters["commands"] = double(set.Entries().size());
    TActionList::Instance().Clear();
}
BENCHMARK(BM_RefreshFortyCommands)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    RegisterDrawObjectClasses();
    RegisterAlbumPhotoClasses();
    RegisterTextObjectClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
