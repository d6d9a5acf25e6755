// The edit history on a face of 50 objects with four 12-megapixel album photos: recording a
// move of the four selected photos and undoing it (undo copies share the photos' JPEG
// bytes and display pictures: nothing is decoded), the memory each such step keeps, and
// refreshing 40 commands at idle.
#include "bench/ProcessMemory.h"
#include "drawing/ActionList.h"
#include "drawing/DrawObjectClasses.h"
#include "drawing/DrawSite.h"
#include "drawing/EditCommandSet.h"
#include "imaging/picture/JpegImage.h"
#include "objects/AlbumPhoto.h"
#include "objects/LOWizardText.h"
#include "objects/PhotoImageData.h"
#include "objects/TextObjectClasses.h"
#include "objects/TextSplit.h"

#include <benchmark/benchmark.h>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

namespace {

QByteArray jpeg12mp() {
    static const QByteArray bytes = [] {
        QImage p(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < p.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(p.scanLine(y));
            for (int x = 0; x < p.width(); ++x) line[x] = qRgb(x % 251, y % 241, (x ^ y) & 255);
        }
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        p.save(&buffer, "JPG", 85);
        return out;
    }();
    return bytes;
}

struct Face {
    Face() {
        site.Scaler().SetUnitDPI(254);
        site.SetLogSize(2970, 2100);
        for (int i = 0; i < 46; ++i) {
            auto t = std::make_unique<TLOWizardText>();
            t->SetLines({QStringLiteral("文字 %1").arg(i), QStringLiteral("二行目")});
            const int x = (i % 8) * 350, y = (i / 8) * 300;
            t->SetLogBounds({x, y, x + 300, y + 200});
            site.InsertObject(std::move(t));
        }
        for (int i = 0; i < 4; ++i) {
            auto photo = std::make_unique<TLOAlbumPhoto>();
            photo->SetLogBounds({100 + i * 700, 1500, 700 + i * 700, 2000});
            auto jpeg = std::make_unique<TSafetyJPEGImage>();
            jpeg->SetBytes(jpeg12mp());
            photo->PhotoImageObj()->Picture()->SetGraphic(std::move(jpeg));
            photo->EnsureDisplayed();  // as the editor has shown it
            photos.push_back(static_cast<TLOAlbumPhoto*>(site.InsertObject(std::move(photo))));
        }
        for (TLOAlbumPhoto* p : photos) p->SetSelected(true);
    }
    int builds() const {
        int n = 0;
        for (const TLOAlbumPhoto* p : photos) n += p->DisplayedBuilds();
        return n;
    }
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
