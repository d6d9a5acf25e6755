// The print panel over an album of 14 sheets (both covers and 12 pages, a text on each):
// the list with its captions (goal: shown at once, under 200 ms), one missing preview made
// in an idle pass (goal: at most one render per pass), and a size switch (goal: under
// 100 ms before the cells are composed again).
//
// Measured (Debug with ASan, 2 shared cores under load): list with 14 captions 8.8 ms, one
// missing preview in a pass 10.8 ms (one render), size switch 32.6 ms, one cell 4.2 ms.
#include "album/LabelData.h"
#include "album/SheetRoles.h"
#include "app/frame/ModeHost.h"
#include "drawing/DOList.h"
#include "drawing/DrawObjectClasses.h"
#include "library/ImageBrowserFrame.h"
#include "objects/LOText.h"
#include "objects/TextObjectClasses.h"
#include "paper/MatrixPaperInfo.h"
#include "printing/PrintDialogLogic.h"
#include "printing/PrintPanel.h"

#include <benchmark/benchmark.h>
#include <QApplication>

namespace {

class IdleHost : public IModeHost {
public:
    void EnterMode(TMainMode) override {}
    TMainMode CurrentMode() const override { return TMainMode::PrintPanel; }
    void StartMenuButton() override {}
    void PaperButton() override {}
    void SaveButton() override {}
    void ExitButton() override {}
    void PrinterSettingsCommand() override {}
    void UpdateCommands() override {}
    void PaperApplied(const QString&) override {}
    void FillDocumentFields(const std::vector<TDrawObject*>&, TFieldRefresh) override {}
    bool CatalogueMaintenance() const override { return false; }
};

std::unique_ptr<TLabelData> album14() {
    auto data = std::make_unique<TLabelData>();
    TMatrixPaperInfo paper;
    paper.SetPaperName(QStringLiteral("album"));
    paper.SetPortraitSize(2100, 2970);
    paper.FaceWidth = 1800;
    paper.FaceHeight = 2600;
    paper.FaceCountX = 1;
    paper.FaceCountY = 1;
    paper.LeftOffset = 150;
    paper.TopOffset = 185;
    for (int s = 0; s < 14; ++s) {
        if (s >= data->SheetCount()) data->AddSheet();
        data->SelectSheet(s);
        data->SetSheetPaper(paper);
        TDOList list;
        auto t = std::make_unique<TLOText>();
        t->SetLogBounds({100, 100, 1600, 900});
        t->SetLines({QStringLiteral("Sheet %1").arg(s)});
        list.AddOwned(std::move(t));
        data->SaveFaceObjects(0, list);
        list.Clear();
    }
    data->FrontCover = data->BackCover = true;
    data->SelectSheet(kFirstPageSheet);
    return data;
}

// The panel made and its list built with the 14 captions (what the first idle pass does).
void BM_ListWithCaptions(benchmark::State& state) {
    auto data = album14();
    IdleHost host;
    TPrintDialogState remembered;
    for (auto _ : state) {
        TfrmPrintPaperPanel panel(nullptr, *data, host, remembered);
        panel.IdlePass();
        benchmark::DoNotOptimize(panel.Logic().ItemCount());
        state.PauseTiming();
        panel.Stop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListWithCaptions)->Unit(benchmark::kMillisecond)->UseRealTime();

// One idle pass with a missing preview: one preview rendered (none stored yet).
void BM_OneMissingPreviewPerPass(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto data = album14();
        TPrintPanelLogic logic(*data);
        logic.Build();
        logic.Cell(3);
        state.ResumeTiming();
        logic.MakeWantedPreview();
        state.PauseTiming();
        if (logic.PreviewsMade() != 1) state.SkipWithError("more than one render in a pass");
        data.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OneMissingPreviewPerPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// A size switch on a shown list of 14 items, before the cells come back.
void BM_SizeSwitch(benchmark::State& state) {
    auto data = album14();
    IdleHost host;
    TPrintDialogState remembered;
    TfrmPrintPaperPanel panel(nullptr, *data, host, remembered);
    panel.resize(1000, 700);
    panel.show();
    panel.IdlePass();
    QApplication::processEvents();
    int size = 0;
    for (auto _ : state) {
        size = size == 3 ? 0 : 3;
        panel.SetPreviewSize(size);
        QApplication::processEvents();
    }
    panel.Stop();
}
BENCHMARK(BM_SizeSwitch)->Unit(benchmark::kMillisecond)->UseRealTime();

// Composing one 380-pixel cell from a finished preview (the worker's part of a switch).
void BM_ComposeCell(benchmark::State& state) {
    QImage preview(255, 360, QImage::Format_RGB32);
    preview.fill(Qt::white);
    for (auto _ : state) benchmark::DoNotOptimize(ComposePrintCell(preview, kFrontSideColour));
}
BENCHMARK(BM_ComposeCell)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterDrawObjectClasses();
    RegisterTextObjectClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
