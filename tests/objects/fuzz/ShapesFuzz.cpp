// Fuzz target for object lists holding shapes and barcodes: any bytes are read as a list;
// every object that is read is measured, hit-tested and painted on a small canvas, and
// draws its opacity mask. Reading may raise but must never crash, read outside its input,
// or allocate what stored lengths and widths merely declare (a decorated line's strip, a
// barcode's bars). With gcc, shapes_fuzz_replay runs it over tests/objects/shapes-corpus.
#include "document/stream/Stream.h"
#include "drawing/DOList.h"
#include "drawing/DrawObjectClasses.h"
#include "objects/JANCode.h"
#include "objects/Shapes.h"
#include "platform/Exception.h"

#include <QGuiApplication>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Barcode digits are drawn with fonts, which need the application.
    static int argc = 1;
    static char name[] = "shapes_fuzz";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    RegisterDrawObjectClasses();
    RegisterShapeClasses();
    RegisterJANCodeClass();
    TMemoryStream stream(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    TDOList list;
    try {
        list.LoadFromStream(stream);
    } catch (const Exception&) {
        return 0;
    }
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(0xFFFFFFFF);
    TCanvas canvas(image);
    for (TDrawObject* o : list) {
        try {
            const TRect b = o->GetBounds();
            (void)o->HitTest({b.Left, b.Top});
            o->PaintTo(canvas);
            TAlphaMask mask;
            mask.Image = QImage(32, 24, QImage::Format_Grayscale8);
            mask.Image.fill(0);
            o->PaintAlphaMask(mask);
        } catch (const Exception&) {
        }
    }
    list.FreeAll();
    return 0;
}
