#pragma once
// Splitting a text of several lines into one text object per line, stacked in strips of
// the original's rectangle centred on the face. The original stays as it is.

#include "platform/Geometry.h"

#include <QString>
#include <memory>
#include <vector>

class TDrawSite;
class TDrawSiteAction;
class TLOText;

// The strip of each line: `count` equal parts of `rect`, from the top (from the right for
// vertical text); every strip is at least 1 unit high (wide).
std::vector<TRect> SplitStrips(const TRect& rect, int count, bool vertical);

// Puts a new text for each line of `text` on `site`, each recorded as added and selected.
void SplitText(TLOText& text, TDrawSite& site);

// The editor's command: selected texts of more than one line, one history step.
std::unique_ptr<TDrawSiteAction> MakeSplitTextCommand();
