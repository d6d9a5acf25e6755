// Dragging four selected 12-megapixel album photos over a face of 50 objects in a shown
// site: press to the first outlines (the ghosts' copies share the pictures; nothing is
// decoded), each mouse move (outlines only, no object repainted) and the release with the
// repaint of the site.
#include "bench/BenchFace.h"
#include "drawing/ActionList.h"
#include "drawing/DrawObjectClasses.h"
#include "drawing/DrawSite.h"
#include "drawing/DrawSiteWidget.h"
#include "drawing/GhostDesigners.h"
#include "objects/TextObjectClasses.h"

#include <benchmark/benchmark.h>
#include <QApplication>

namespace {

// Sets up the state each benchmark starts from: the face filled, shown and painted, then every
// returned photo selected, handles updated and painted again.
struct Face {
    Face() {
        photos = FillBenchFace(site, false);
        widget.resize(site.Width(), site.Height());
        widget.show();
        repaint();  // as the editor has shown it
        for (TLOAlbumPhoto* p : photos) p->SetSelected(true);
        site.UpdateHandles();
        repaint();
        // The logical point (400, 1750) passed through LogToDev; every press, move and release
        // below uses it or an offset from it.
        press = site.LogToDev({400, 1750});
    }
    void repaint() { site.PaintWindow({0, 0, site.Width(), site.Height()}); }
    int builds() const { return BenchDisplayedBuilds(photos); }

    TDrawSiteWidget widget;
    // A reference into widget, so widget must stay declared before it, since members are
    // initialised in declaration order.
    TDrawSite& site = widget.Site();
    std::vector<TLOAlbumPhoto*> photos;
    QPoint press;
};

// Only the press is timed; the release runs paused, and steps reports the action list's count
// after the loop.
void BM_PressToFirstOutline(benchmark::State& state) {
    Face face;
    const int builds = face.builds();
    for (auto _ : state) {
        face.site.MouseDown(Qt::LeftButton, Qt::NoModifier, face.press);
        state.PauseTiming();
        face.site.MouseUp(Qt::LeftButton, Qt::NoModifier, face.press);  // unmoved: no step
        state.ResumeTiming();
    }
    state.counters["photo_builds"] = face.builds() - builds;
    state.counters["steps"] = TActionList::Instance().Count();
}
BENCHMARK(BM_PressToFirstOutline)->Unit(benchmark::kMillisecond);

void BM_MoveOutlines(benchmark::State& state) {
    Face face;
    const int builds = face.builds();
    face.site.MouseDown(Qt::LeftButton, Qt::NoModifier, face.press);
    int i = 0;
    for (auto _ : state) {
        // The x offset stays in 1 to 40 and the y offset in 0 to 29, so no move returns to the
        // press point: i = 41 moves by (2, 11).
        face.site.MouseMove(Qt::NoModifier, face.press + QPoint(1 + i % 40, i % 30));
        ++i;
    }
    face.site.CancelMode();
    state.counters["photo_builds"] = face.builds() - builds;
}
BENCHMARK(BM_MoveOutlines)->Unit(benchmark::kMillisecond);

// The history is emptied first so steps counts only this benchmark's actions; each iteration times
// the release and its repaint, while the press, move, undo and its repaint run paused.
void BM_ReleaseAndRepaint(benchmark::State& state) {
    Face face;
    TActionList& history = TActionList::Instance();
    history.Clear();
    int dx = 10;
    for (auto _ : state) {
        state.PauseTiming();
        face.site.MouseDown(Qt::LeftButton, Qt::NoModifier, face.press);
        face.site.MouseMove(Qt::NoModifier, face.press + QPoint(dx, 5));
        state.ResumeTiming();
        face.site.MouseUp(Qt::LeftButton, Qt::NoModifier, face.press + QPoint(dx, 5));
        face.repaint();
        state.PauseTiming();
        // Undo puts the photos back, so each press lands on the same objects in the same place.
        history.Undo();
        face.repaint();
        dx = dx == 10 ? 12 : 10;
        state.ResumeTiming();
    }
    state.counters["steps"] = history.Count();
    history.Clear();
}
BENCHMARK(BM_ReleaseAndRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Offscreen only when the variable is unset, so a platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterDrawObjectClasses();
    RegisterAlbumPhotoClasses();
    RegisterTextObjectClasses();
    RegisterGhostDesigners();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
