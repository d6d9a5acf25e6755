// Dragging four selected 12-megapixel album photos over a face of 50 objects in a shown
// site: press to the first outlines (the ghosts' copies share the pictures; nothing is
// decoded), each mouse move (outlines only, no object repainted) and the release with the
// repaint of the site.
#include "drawing/ActionList.h"
#include "drawing/DrawObjectClasses.h"
#include "drawing/DrawSite.h"
#include "drawing/DrawSiteWidget.h"
#include "drawing/GhostDesigners.h"
#include "imaging/picture/JpegImage.h"
#include "objects/AlbumPhoto.h"
#include "objects/LOWizardText.h"
#include "objects/PhotoImageData.h"
#include "objects/TextObjectClasses.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QBuffer>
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
            photos.push_back(static_cast<TLOAlbumPhoto*>(site.InsertObject(std::move(photo))));
        }
        widget.resize(site.Width(), site.Height());
        widget.show();
        repaint();  // as the editor has shown it
        for (TLOAlbumPhoto* p : photos) p->SetSelected(true);
        site.UpdateHandles();
        repaint();
        press = site.LogToDev({400, 1750});
    }
    void repaint() { site.PaintWindow({0, 0, site.Width(), site.Height()}); }
    int builds() const {
        int n = 0;
        for (const TLOAlbumPhoto* p : photos) n += p->DisplayedBuilds();
        return n;
    }

    TDrawSiteWidget widget;
    TDrawSite& site = widget.Site();
    std::vector<TLOAlbumPhoto*> photos;
    QPoint press;
};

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
        face.site.MouseMove(Qt::NoModifier, face.press + QPoint(1 + i % 40, i % 30));
        ++i;
    }
    face.site.CancelMode();
    state.counters["photo_builds"] = face.builds() - builds;
}
BENCHMARK(BM_MoveOutlines)->Unit(benchmark::kMillisecond);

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
