// The main window's speed goals, in a program folder of its own (the built program's data
// files, settings in a scratch home):
// - start: the data module's start-up (plug-ins, image limits, the data files with the paper
//   catalogue read cold) to the window showing its start menu. The printer and
//   single-instance checks are left out: they need a print server and one run per process;
// - a change of mode on an album page of four 12-megapixel photos: leaving the layout for
//   the print panel, and entering the layout again (the panel made and the page shown);
// - the window's Save of an album of 12 pages with 48 such photos, next to the document's
//   own save of the same album.
// Measured (Release, 2 cores, wall time): start 20 ms (goal 1 s); layout to print panel
// 11 ms and back 137 ms (goal 300 ms; 294 ms while the new panel showed its sheet twice);
// Save 31 ms through the window (its waiting window shown) against 21 ms for the document
// alone (12.7 MB).
#include "album/LabelData.h"
#include "app/DataMain.h"
#include "app/MainWindow.h"
#include "app/ProgramClasses.h"
#include "bench/AlbumPapers.h"
#include "bench/BenchFace.h"
#include "drawing/DOList.h"
#include "paper/MatrixPaperInfo.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

constexpr int kAlbumPages = 12;

struct Program {
    Program() {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(name, dir.path().toLocal8Bit());
        QDir().mkpath(dir.filePath("prog"));
        const QDir bin(QStringLiteral(VELLUMO_BIN_DIR));
        for (const QFileInfo& f : bin.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            const QString target = dir.filePath("prog/" + f.fileName());
            if (f.fileName() == u"corvane.ppr")
                QFile::copy(f.filePath(), target);  // written back when it changes
            else if (f.isDir() || !f.isExecutable())
                QFile::link(f.filePath(), target);
        }
        QFile(dir.filePath("prog/corvane.ppr"))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QString programPath() const { return dir.filePath("prog/corvane"); }
    QString file(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

Program& program() {
    static Program p;
    return p;
}

std::unique_ptr<TdataMain> startData(std::unique_ptr<TfrmMain>& window) {
    auto data = std::make_unique<TdataMain>(program().programPath());
    TAppFrame& f = data->Frame();
    f.ExecuteCondition.erase(ecNeedPrinter);
    f.ExecuteCondition.erase(ecExclusive);
    // Questions take their default answer.
    f.OnMessageBox = [](const QString&, const TMsgDlgButtons& b, int d, int) {
        return b.at(size_t(d));
    };
    TStartupHooks hooks;
    hooks.createMainWindow = [&] { window = std::make_unique<TfrmMain>(*data); };
    if (!data->Startup(hooks)) window.reset();
    return data;
}

// The album: 12 pages of four framed photos, saved once.
const QString& albumFile() {
    static const QString file = [] {
        TLabelData data;
        TMatrixPaperInfo a4;
        bench::fourFrameA4(a4);
        a4.SetPaperName(QStringLiteral("bench A4 4"));
        data.SelectSheet(2);
        data.SetSheetPaper(a4);
        for (int page = 0; page < kAlbumPages; ++page) {
            if (page > 0) data.AddSheet();
            TDrawSite site;
            FillBenchFace(site, false);
            TDOList all, photos;
            site.CollectObjects(all, false);
            for (TDrawObject* o : all)
                if (dynamic_cast<TLOAlbumPhoto*>(o)) photos.Add(o);
            data.SaveFaceObjects(0, photos);
        }
        data.SelectSheet(2);
        const QString path = program().file("album.vld");
        data.SaveToFile(path);
        return path;
    }();
    return file;
}

void BM_StartToStartMenu(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<TfrmMain> window;
        auto data = startData(window);
        if (!window) {
            state.SkipWithError("start-up failed");
            break;
        }
        window->show();
        window->ShowStartMenu();
        window->repaint();
        QCoreApplication::processEvents();
        state.PauseTiming();
        window.reset();
        data.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToStartMenu)->Unit(benchmark::kMillisecond)->Iterations(5);

// A started window with the album open on its first page.
struct OpenAlbum {
    OpenAlbum() {
        data = startData(window);
        window->show();
        window->OpenDocument(albumFile());
        window->repaint();
        QCoreApplication::processEvents();
    }
    ~OpenAlbum() {
        window.reset();
        data.reset();
    }
    std::unique_ptr<TfrmMain> window;
    std::unique_ptr<TdataMain> data;
};

void BM_LayoutToPrintPanel(benchmark::State& state) {
    OpenAlbum a;
    for (auto _ : state) {
        a.window->EnterMode(TMainMode::PrintPanel);
        a.window->repaint();
        state.PauseTiming();
        a.window->EnterMode(TMainMode::Layout);
        a.window->repaint();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LayoutToPrintPanel)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PrintPanelToLayout(benchmark::State& state) {
    OpenAlbum a;
    for (auto _ : state) {
        state.PauseTiming();
        a.window->EnterMode(TMainMode::PrintPanel);
        a.window->repaint();
        state.ResumeTiming();
        a.window->EnterMode(TMainMode::Layout);
        a.window->repaint();
    }
}
BENCHMARK(BM_PrintPanelToLayout)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Save12Pages48Photos(benchmark::State& state) {
    OpenAlbum a;
    // The first save also writes back the shown face, which the album marks as changed.
    a.window->SaveCommand();
    for (auto _ : state) a.window->SaveCommand();
    state.counters["MB"] = double(QFile(albumFile()).size()) / 1e6;
    state.counters["modified"] = a.window->Document().Document().Modified();
}
BENCHMARK(BM_Save12Pages48Photos)->Unit(benchmark::kMillisecond)->Iterations(5);

// The peer: the same album saved by the document alone, without the window.
void BM_DocumentSave12Pages48Photos(benchmark::State& state) {
    TLabelData data;
    data.LoadFromFile(albumFile());
    const QString copy = program().file("copy.vld");
    for (auto _ : state) data.SaveToFile(copy);
    state.counters["MB"] = double(QFile(copy).size()) / 1e6;
}
BENCHMARK(BM_DocumentSave12Pages48Photos)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterProgramClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
