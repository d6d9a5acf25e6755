#pragma once
// The layout window's arranging commands without widgets: aligning the selected objects to
// the first selected one or to the face, spreading them out in a row or a column, and the
// grid and guide settings. Each change is one step of the edit history.

#include "drawing/ActionList.h"

#include <functional>
#include <vector>

class TDrawObject;
class TDrawSite;
class TGrid;
class TGuide;

// Where objects meet on one axis: their left (top) edges, centres or right (bottom) edges.
enum class TAlignEdge { None, Start, Centre, End };

struct TAlignment {
    TAlignEdge horizontal = TAlignEdge::None;
    TAlignEdge vertical = TAlignEdge::None;
    // Against the face instead of the first selected object.
    bool toFace = false;
};

// How objects are spread on one axis: not at all, with equal gaps between the outermost
// two, or side by side with a fixed gap after the first one.
enum class TSpread { None, EqualGaps, FixedGap };

struct TOrdering {
    TSpread horizontal = TSpread::None;
    TSpread vertical = TSpread::None;
    int gap = 0;  // logical units, for FixedGap
};

// The selected objects with bounds, in site order (back-most first).
std::vector<TDrawObject*> SelectedWithBounds(const TDrawSite& site);

// Moves the selected movable objects so that their edges or centres meet those of the
// reference. One history step captioned `caption`; false when nothing moved.
bool AlignObjects(TDrawSite& site, const TAlignment& alignment, const QString& caption);
// Whether AlignObjects can do anything: with the face as reference one selected object is
// enough, else two are needed.
bool CanAlign(const TDrawSite& site, bool toFace);

// Spreads the selected movable objects in the order of their left (top) edges; the first
// one stays, and for equal gaps the last one too. One history step; false when nothing
// moved.
bool SpreadObjects(TDrawSite& site, const TOrdering& ordering, const QString& caption);

// The grid and guide settings that the grid dialog edits.
struct TGridSettings {
    bool gridVisible = false;
    bool gridLines = false;  // lines instead of dots
    int gridSize = 0;        // logical units
    bool snapToGrid = false;
    bool guidesVisible = false;
    bool snapToGuides = false;
    bool operator==(const TGridSettings&) const = default;
};

TGridSettings ReadGridSettings(const TGrid& grid, const TGuide& guide);
void WriteGridSettings(const TGridSettings& settings, TGrid& grid, TGuide& guide);

// A change of the grid settings in the history; `changed` runs after undo and redo (the
// site repaints). The grid and guides must outlive the record: the history is cleared
// whenever another document is shown.
class TGridSettingsAction : public TActionBase {
public:
    TGridSettingsAction(TGrid& grid, TGuide& guide, const TGridSettings& before,
                        std::function<void()> changed);
    void Redo() override;
    void Undo() override;

private:
    void apply(const TGridSettings& settings);

    TGrid& grid_;
    TGuide& guide_;
    TGridSettings before_, after_;
    std::function<void()> changed_;
};

// Applies `settings` and records the change; false when they are the present ones.
bool ChangeGridSettings(TGrid& grid, TGuide& guide, const TGridSettings& settings,
                        const QString& caption, std::function<void()> changed);
