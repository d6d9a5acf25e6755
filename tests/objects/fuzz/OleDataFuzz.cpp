// Fuzz target for the OLE object's readers: any bytes are read as a "Data" block (which,
// when accepted, must write back as the bytes it took and draw) and as one presentation
// stream. Bytes that begin like a compound file are also read as an object's storage.
// The readers may raise but must never crash, read outside their input or allocate what
// a length merely declares. With gcc, ole_data_fuzz_replay runs it over
// tests/objects/ole-corpus as a test.
#include "imaging/picture/Graphic.h"
#include "objects/OleObject.h"
#include "platform/Exception.h"
#include "platform/canvas/Canvas.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QImage page(64, 32, QImage::Format_RGB32);
    page.fill(Qt::white);
    platform::Canvas canvas(page);
    if (auto picture = ReadOlePresentationStream(bytes)) picture->Draw(canvas, {0, 0, 64, 32});
    if (bytes.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1"))) ReadOlePresentation(bytes);
    TLOOLE ole;
    try {
        ole.LoadData(bytes);
    } catch (const Exception&) {
        return 0;
    }
    const QByteArray saved = ole.SaveData();
    if (!bytes.startsWith(saved)) std::abort();
    ole.SetLogBounds({0, 0, 64, 32});
    ole.PaintTo(canvas);
    return 0;
}
