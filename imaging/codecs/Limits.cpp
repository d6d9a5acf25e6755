/*
 * Keeps a per-thread picture side limit that ScopedSideLimit sets and restores in nested order,
 * and derives the refusal message and decoded-byte bound from it.
 */
#include "imaging/codecs/Limits.h"

#include "imaging/Messages.h"

namespace codecs {
namespace {
thread_local int t_sideLimit = 0;
}  // namespace

ScopedSideLimit::ScopedSideLimit(int maxSide) : previous_(t_sideLimit) {
    t_sideLimit = maxSide > 0 ? maxSide : 0;
}
ScopedSideLimit::~ScopedSideLimit() {
    t_sideLimit = previous_;
}

int SideLimit() {
    return t_sideLimit;
}

QString SideLimitExceeded(std::int64_t width, std::int64_t height) {
    const int side = t_sideLimit;
    if (side > 0 && (width > side || height > side))
        return msg::pictureSideTooLarge(width, height, side);
    return {};
}

std::int64_t MaxPictureBytes() {
    const std::int64_t side = t_sideLimit;
    // With a side limit of 1000 this is 4 x 1000 x 1000 + 65536 = 4065536 bytes.
    return side > 0 ? 4 * side * side + 64 * 1024 : kMaxPictureBytes;
}

}  // namespace codecs
