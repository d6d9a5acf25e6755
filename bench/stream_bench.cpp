// Component stream throughput: one root holding 10,000 small components, written
// and read back through memory streams; and a product record of 200,000 items read,
// copied and completed as the album and the product database do with one.
#include "document/ProductInfo.h"
#include "document/stream/ClassRegistry.h"
#include "document/stream/Component.h"
#include "document/stream/ComponentStream.h"
#include "document/stream/IdentMaps.h"
#include "document/stream/PropertyBuilder.h"
#include "document/stream/Stream.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {
// Number of shapes on the face, also the item count per iteration of both stream benchmarks.
constexpr int kObjects = 10000;
}

// A component with seven persistent properties, each declared with the same member as getter and
// setter; Color carries a default of clBlack.
class TBenchShape : public TComponent {
    VELLUMO_PERSISTENT(TBenchShape, TComponent)
public:
    static void DeclareProperties(PropertyBuilder<TBenchShape>& p) {
        p.integer("Left", &TBenchShape::left, &TBenchShape::left);
        p.integer("Top", &TBenchShape::top, &TBenchShape::top);
        p.integer("Width", &TBenchShape::width, &TBenchShape::width);
        p.integer("Height", &TBenchShape::height, &TBenchShape::height);
        p.color("Color", &TBenchShape::color, &TBenchShape::color).defaultValue(clBlack);
        p.boolean("Visible", &TBenchShape::visible, &TBenchShape::visible);
        p.string("Caption", &TBenchShape::caption, &TBenchShape::caption);
    }
    int32_t left = 0, top = 0, width = 0, height = 0, color = 0;
    bool visible = true;
    QString caption;
};
VELLUMO_DEFINE_PERSISTENT(TBenchShape)

class TBenchFace : public TComponent {
    VELLUMO_PERSISTENT(TBenchFace, TComponent)
public:
    // Hands every owned component to proc in index order, which makes the inserted shapes the
    // face's streamed children.
    void EnumStreamChildren(const std::function<void(TComponent&)>& proc) override {
        for (int i = 0; i < ComponentCount(); ++i) proc(*Components(i));
    }
};
VELLUMO_DEFINE_PERSISTENT(TBenchFace)

namespace {
// Registers both classes so that reading can rebuild them, then fills the face with varied values:
// colour alternates white and 0x123456, Visible is false when i is a multiple of 3, and each
// caption holds non-ASCII text and the index.
std::unique_ptr<TBenchFace> makeFace() {
    RegisterPersistentClass<TBenchShape>();
    RegisterPersistentClass<TBenchFace>();
    auto face = std::make_unique<TBenchFace>();
    for (int i = 0; i < kObjects; ++i) {
        auto* s = new TBenchShape;
        face->InsertComponent(s);
        s->left = i;
        s->top = i * 3;
        s->width = 400;
        s->height = 70000;
        s->color = i % 2 ? clWhite : 0x123456;
        s->visible = i % 3 != 0;
        s->caption = QStringLiteral("写真 %1").arg(i);
    }
    return face;
}

void BM_WriteStream(benchmark::State& state) {
    auto face = makeFace();
    int64_t bytes = 0;
    for (auto _ : state) {
        TMemoryStream s;
        WriteComponentStream(s, *face);
        // Keeps the size of the last stream written, used for the byte throughput.
        bytes = s.Size();
        benchmark::DoNotOptimize(s.Data().constData());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_WriteStream)->Unit(benchmark::kMillisecond);

// The face is written once outside the loop; each iteration reads a new tree from the same bytes,
// and its destruction by the unique_ptr at the end of the iteration is timed too.
void BM_ReadStream(benchmark::State& state) {
    auto face = makeFace();
    TMemoryStream out;
    WriteComponentStream(out, *face);
    const QByteArray bytes = out.Data();
    for (auto _ : state) {
        TMemoryStream s(bytes);
        std::unique_ptr<TComponent> read(ReadComponentStream(s, nullptr));
        benchmark::DoNotOptimize(read.get());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadStream)->Unit(benchmark::kMillisecond);

// Before collections freed their items in one pass this took minutes: every freed item
// searched the whole list.
void BM_ReadHugeProductRecord(benchmark::State& state) {
    // Item count from the argument: 20,000 and 200,000.
    const int items = int(state.range(0));
    RegisterProductClasses();
    TProductInfo record;
    // Add runs before its argument is evaluated, so the first item's info holds "1" and the last
    // holds the value of items.
    while (record.Items().Count() < items)
        record.Items().Add()->Info().Add(QString::number(record.Items().Count()));
    TMemoryStream out;
    WriteComponentStream(out, record);
    const QByteArray bytes = out.Data();
    for (auto _ : state) {
        TMemoryStream s(bytes);
        TProductInfo read;
        // Here the stream is read into an existing root rather than a new one; reading, copying
        // with Assign, CompleteAsProduct and the destruction of both records are all timed.
        ReadComponentStream(s, &read);
        TProductInfo copy;
        copy.Assign(read);
        copy.CompleteAsProduct();
        benchmark::DoNotOptimize(copy.Items().Count());
    }
    state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_ReadHugeProductRecord)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
}  // namespace
