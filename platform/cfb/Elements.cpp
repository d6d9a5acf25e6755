// Adding, removing and moving directory elements.
#include "platform/cfb/CfbError.h"
#include "platform/cfb/Constants.h"
#include "platform/cfb/Engine.h"

#include <chrono>
#include <cstdlib>

namespace platform::cfb {

namespace {

// Now as a FILETIME: 100 ns units since 1601-01-01 UTC.
// The time new storages get. A build that sets SOURCE_DATE_EPOCH (seconds since 1970)
// gets that time instead, so generated files are the same from run to run.
uint64_t fileTimeNow() {
    using namespace std::chrono;
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
        char* end = nullptr;
        const long long seconds = std::strtoll(epoch, &end, 10);
        if (end && *end == '\0' && seconds >= 0 && seconds < 253402300800LL)
            return uint64_t(seconds) * 10000000ull + 116444736000000000ull;
    }
    const auto since1970 =
        duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return uint64_t(since1970 / 100) + 116444736000000000ull;
}

}  // namespace

uint32_t Engine::addElement(uint32_t parent, const QString& name, EntryType type) {
    ++changes_;
    DirectoryEntry e;
    e.name = name;
    e.type = type;
    e.startSector = kEndOfChain;
    if (type == EntryType::Storage) e.createdTime = e.modifiedTime = fileTimeNow();
    const uint32_t index = dir_.add(parent, std::move(e));
    dir_.node(index).chain.emplace();
    dirty_ = true;
    return index;
}

void Engine::removeElement(uint32_t index) {
    ++changes_;
    std::vector<uint32_t> doomed{index};
    for (size_t i = 0; i < doomed.size(); ++i) {
        for (const auto& [key, child] : dir_.node(doomed[i]).children) doomed.push_back(child);
    }
    for (size_t i = doomed.size(); i-- > 0;) {
        const uint32_t d = doomed[i];
        if (dir_.node(d).entry.type == EntryType::Stream) {
            try {
                resizeChain(d, 0);
            } catch (const CfbCorrupt&) {
                // A broken chain cannot be freed; its sectors stay allocated.
            }
        }
        dir_.free(d);
    }
    dirty_ = true;
}

void Engine::moveElement(uint32_t index, uint32_t newParent, const QString& newName) {
    ++changes_;
    dir_.relink(index, newParent, newName);
    dirty_ = true;
}

}  // namespace platform::cfb
