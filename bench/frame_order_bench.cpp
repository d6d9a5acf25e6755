// Ordering the photo frames of a face in reading order, for faces of hostile size: a grid
// of frames with every row rising slightly (so that the pairwise rule has cycles), 500 to
// 4,000 frames. The listing of `corvane-tool album info` and every fill step order a face.
#include "album/PhotoSequence.h"
#include "objects/AlbumPhoto.h"

#include <benchmark/benchmark.h>

namespace {

void BM_FramesInReadingOrder(benchmark::State& state) {
    const int count = int(state.range(0));
    std::vector<std::unique_ptr<TLOAlbumPhoto>> photos;
    std::vector<TDrawObject*> objects;
    const int columns = 50;
    for (int i = 0; i < count; ++i) {
        const int column = i % columns, row = i / columns;
        const int left = column * 40, top = row * 40 - column * 3;
        auto photo = std::make_unique<TLOAlbumPhoto>();
        photo->SetLogBounds({left, top, left + 36, top + 36});
        objects.push_back(photo.get());
        photos.push_back(std::move(photo));
    }
    // Site order is not reading order.
    std::reverse(objects.begin(), objects.end());
    for (auto _ : state) benchmark::DoNotOptimize(FramesInReadingOrder(objects));
    state.SetComplexityN(count);
}
BENCHMARK(BM_FramesInReadingOrder)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
