// The paper editor's overlap check on the largest grid it offers: 99 x 99 faces (goal: under
// 100 ms), with rectangular faces and with elliptical faces whose outlines are curves.
#include "paper/MatrixPaperInfo.h"
#include "paper/Papers.h"

#include <benchmark/benchmark.h>

namespace {

void largestGrid(TMatrixPaperInfo& g, TFaceShape shape) {
    g.SetPortraitSize(10000, 10000);
    g.FaceCountX = g.FaceCountY = 99;
    g.FaceWidth = g.FaceHeight = 95;
    g.RightMargin = g.BottomMargin = 5;
    g.LeftOffset = g.TopOffset = 10;
    g.Face.shape = shape;
}

void BM_OverlapCheckGrid99(benchmark::State& state) {
    TMatrixPaperInfo g;
    largestGrid(g, TFaceShape(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(TPapers::FindOverlappingFace(g));
}
BENCHMARK(BM_OverlapCheckGrid99)->Arg(fsRect)->Arg(fsEllipse)->Unit(benchmark::kMillisecond);

void BM_OutsideCheckGrid99(benchmark::State& state) {
    TMatrixPaperInfo g;
    largestGrid(g, fsRect);
    for (auto _ : state) benchmark::DoNotOptimize(TPapers::FindFaceOutsidePaper(g));
}
BENCHMARK(BM_OutsideCheckGrid99)->Unit(benchmark::kMillisecond);

}  // namespace
