// Fuzz target for what a scanner delivers: frame parameters and data taken from the input
// go through the frame assembler, and the bitmap it makes through the BMP file header and
// the bitmap reader. The first byte chooses between that and a bitmap given whole, as a
// source hands one over.
#include "imaging/codecs/Bmp.h"
#include "platform/Exception.h"
#include "scanner/DibAssembler.h"
#include "scanner/Twain.h"

#include <QtEndian>
#include <cstdint>
#include <cstring>

namespace {

std::int32_t field(const std::uint8_t*& p, const std::uint8_t* end) {
    std::int32_t v = 0;
    if (end - p >= 4) {
        std::memcpy(&v, p, 4);
        v = qFromLittleEndian(v);
        p += 4;
    }
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t* p = data + 1;
    const std::uint8_t* end = data + size;
    try {
        if (data[0] & 1) {
            const QByteArray dib(reinterpret_cast<const char*>(p), end - p);
            codecs::ReadBmp(BmpFileFromDib(dib));
            return 0;
        }
        // Small sizes keep the fuzzer's pictures small; the checks are the same.
        DibAssembler frames(1 << 20);
        for (int frame = 0; frame < 3 && end - p >= 20; ++frame) {
            ScanParameters params;
            params.format = ScanFrame(field(p, end));
            params.lastFrame = field(p, end) != 0;
            params.bytesPerLine = field(p, end);
            params.pixelsPerLine = field(p, end);
            params.lines = field(p, end);
            params.depth = params.lines & 0x10 ? 16 : params.lines & 0x20 ? 1 : 8;
            frames.beginFrame(params);
            const std::size_t chunk = std::min<std::size_t>(std::size_t(end - p), 4096);
            frames.add(p, chunk);
            p += chunk;
            frames.endFrame();
            if (frames.complete()) break;
        }
        if (frames.complete()) codecs::ReadBmp(BmpFileFromDib(frames.dib()));
    } catch (const ScanDataError&) {
    } catch (const Exception&) {
    }
    return 0;
}
