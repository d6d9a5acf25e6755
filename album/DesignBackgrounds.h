#pragma once
// The paper design's backgrounds (layer group -50) show only on a face without a
// background of its own.

#include <vector>

class TDrawObject;

// Makes each design background among `objects` invisible while another background is
// there, and visible again when none is. True when one changed.
bool ShowDesignBackgrounds(const std::vector<TDrawObject*>& objects);
