// Fuzz target for the update description a server sends: the three lines, the number, the
// date text through its tokeniser, and the file name check. Reading must never crash or
// read outside the input; a description that is accepted names a bare file.
#include "paper/UpdateDescription.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto d = ParseUpdateDescription(bytes)) {
        if (!IsBareFileName(d->fileName)) std::abort();
    }
    (void)TokeniseDateText(bytes);
    (void)ParseUpdateDate(bytes);
    return 0;
}
