// The paper selection's lists over a catalogue of 300 papers: a refresh after a group or a
// photo size was chosen, and the full rebuild after the printer changed. The printer's
// answers are given (computed once per printer change, not per refresh).
// Measured (Release, 2 cores): group 8 us, photo size 10 us, all three lists 14 us, the
// entries rebuilt 0.15 ms.
#include "bench/AlbumPapers.h"
#include "editor/PaperSelectLogic.h"
#include "paper/ExtraPaperInfo.h"
#include "paper/PapersV2.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QTemporaryDir>

namespace {

constexpr int kPapers = 300;

struct Catalogue {
    QTemporaryDir dir;
    TPapersV2 papers;
    Catalogue() {
        papers.Open(dir.filePath(QStringLiteral("bench.ppr")), false);
        const QString sizes[] = {QStringLiteral("L"), QStringLiteral("2L"), QStringLiteral("KG"),
                                 QString()};
        for (int i = 0; i < kPapers; ++i) {
            TMatrixPaperInfo p;
            bench::fourFrameA4(p);
            p.SetPaperName(QStringLiteral("paper %1").arg(i, 3, 10, QLatin1Char('0')));
            p.SetGroupName(QStringLiteral("group %1").arg(i % 12));
            p.SetReadOnly(true);
            papers.StorePaper(p);
            TExAlbumInfo album;
            album.SetPaperName(p.PaperName());
            album.PhotoSize = sizes[i % 4];
            papers.StorePaperExtra(TPapersV2::ExtraAlbumInfo, album);
        }
    }
};

Catalogue& catalogue() {
    static Catalogue c;
    return c;
}

TPrinterPaperAnswers a4Printer() {
    TPrinterPaperAnswers a;
    a.range.minimum = {890, 1270};
    a.range.maximum = {2100, 2970};
    a.albumMedia = true;
    return a;
}

void BM_ChooseGroup(benchmark::State& state) {
    TPaperSelectDefaults defaults;
    TPaperSelectLogic logic(&catalogue().papers, a4Printer, defaults);
    logic.Refresh(psPrinter | psGroups | psPhotoSizes | psLayouts);
    int group = 0;
    for (auto _ : state) {
        logic.ChooseGroup(group);  // refreshes photo sizes and layouts
        group = (group + 1) % int(logic.Groups().size());
        benchmark::DoNotOptimize(logic.Layouts().data());
    }
}
BENCHMARK(BM_ChooseGroup)->Unit(benchmark::kMillisecond);

void BM_ChoosePhotoSize(benchmark::State& state) {
    TPaperSelectDefaults defaults;
    TPaperSelectLogic logic(&catalogue().papers, a4Printer, defaults);
    logic.Refresh(psPrinter | psGroups | psPhotoSizes | psLayouts);
    int size = 0;
    for (auto _ : state) {
        logic.ChoosePhotoSize(size);  // refreshes groups and layouts
        size = (size + 1) % int(logic.PhotoSizes().size());
        benchmark::DoNotOptimize(logic.Layouts().data());
    }
}
BENCHMARK(BM_ChoosePhotoSize)->Unit(benchmark::kMillisecond);

void BM_RefreshAllLists(benchmark::State& state) {
    TPaperSelectDefaults defaults;
    TPaperSelectLogic logic(&catalogue().papers, a4Printer, defaults);
    for (auto _ : state) {
        logic.Refresh(psGroups | psPhotoSizes | psLayouts);
        benchmark::DoNotOptimize(logic.Layouts().data());
    }
}
BENCHMARK(BM_RefreshAllLists)->Unit(benchmark::kMillisecond);

void BM_RebuildEntries(benchmark::State& state) {
    TPaperSelectDefaults defaults;
    TPaperSelectLogic logic(&catalogue().papers, a4Printer, defaults);
    for (auto _ : state) {
        logic.RebuildEntries();
        benchmark::DoNotOptimize(logic.Entries().data());
    }
}
BENCHMARK(BM_RebuildEntries)->Unit(benchmark::kMillisecond);

}  // namespace
