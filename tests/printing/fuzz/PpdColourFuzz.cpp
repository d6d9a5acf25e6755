// Fuzz target for the colour models of a PPD a print server hands out: any bytes are read
// as PPD text; the reported modes come back, "color" at most added.
#include "platform/CupsPrinters.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray ppd(reinterpret_cast<const char*>(data), qsizetype(size));
    const platform::CupsColourModes reported{{QStringLiteral("monochrome")},
                                             QStringLiteral("monochrome")};
    const platform::CupsColourModes out = platform::colourModesWithPpd(reported, ppd);
    if (out.modes.size() > 2 || out.modes.front() != reported.modes.front()) __builtin_trap();
    return 0;
}
