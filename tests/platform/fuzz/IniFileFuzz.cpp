// Fuzz target for the INI reader: any bytes are decoded and parsed; every enumerated entry
// must be found again by lookup, and lookup must give the first entry of that name among
// the sections of the same name. With gcc, ini_fuzz_replay runs it over
// tests/platform/inicorpus as a test.
#include "platform/IniFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const platform::IniFile ini = platform::IniFile::fromBytes(bytes);
    for (const platform::IniSection& section : ini.sections()) {
        if (ini.section(section.name) == nullptr) std::abort();
        const std::vector<platform::IniEntry> all = ini.entries(section.name);
        if (all.size() < section.entries.size()) std::abort();
        for (const platform::IniEntry& entry : section.entries) {
            const std::optional<QString> found = ini.value(section.name, entry.name);
            if (!found) std::abort();
            for (const platform::IniEntry& first : all)
                if (first.name.compare(entry.name, Qt::CaseInsensitive) == 0) {
                    if (*found != first.value) std::abort();
                    break;
                }
        }
    }
    return 0;
}
