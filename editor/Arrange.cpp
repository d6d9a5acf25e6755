/*
 * Aligns and spreads the selected objects of a site and changes grid and guide settings, each as
 * undoable history. Align and spread compute one offset per object from its enclosing bounds and
 * pass them to moveObjects, which records each real move under one history group and then marks
 * the site modified. The grid part reads and writes a settings value across grid and guide; a
 * settings action replays the before or after value on undo and redo, calling an optional callback
 * each time.
 */
#include "editor/Arrange.h"

#include "drawing/DrawObject.h"
#include "drawing/DrawSite.h"
#include "drawing/Facets.h"
#include "drawing/Grid.h"
#include "drawing/Guide.h"

#include <algorithm>

namespace {

TRect boundsOf(TDrawObject& object) {
    // Needs the enclosing-bounds facet; every caller here passes objects from SelectedWithBounds,
    // which have it.
    return QueryFacet<IDOEncloseBounds>(&object)->GetBounds();
}

// The position an edge choice picks on one axis of [low, high].
int edgeOf(TAlignEdge edge, int low, int high) {
    switch (edge) {
        case TAlignEdge::Start:
            return low;
        case TAlignEdge::Centre:
            // Example: low 10 and high 31 give 20.
            return (low + high) / 2;
        case TAlignEdge::End:
            return high;
        case TAlignEdge::None:
            break;
    }
    // None falls back to low; callers here skip None before calling.
    return low;
}

// Moves each object by its offset as one history step; objects that do not move are left
// out of it.
bool moveObjects(TDrawSite& site, const std::vector<std::pair<TDrawObject*, QPoint>>& moves,
                 const QString& caption) {
    bool moved = false;
    {
        THistoryGroup group(caption);
        for (const auto& [object, offset] : moves) {
            if (offset.isNull()) continue;
            // Created before the offset so the record holds the state before the move.
            auto record = std::make_unique<TDOChangeAction>(*object);
            QueryFacet<IDOEncloseBounds>(object)->OffsetBy(offset.x(), offset.y());
            TDOChangeAction::Commit(std::move(record));
            moved = true;
        }
    }
    // When every offset was zero the site is not marked modified.
    if (moved) {
        site.SetModified(true);
        site.UpdateHandles();
    }
    return moved;
}

}  // namespace

std::vector<TDrawObject*> SelectedWithBounds(const TDrawSite& site) {
    std::vector<TDrawObject*> list;
    for (int i = 0; i < site.ControlCount(); ++i)
        if (auto* o = dynamic_cast<TDrawObject*>(site.Controls(i));
            o && o->Selected() && QueryFacet<IDOEncloseBounds>(o))
            list.push_back(o);
    return list;
}

bool CanAlign(const TDrawSite& site, bool toFace) {
    return SelectedWithBounds(site).size() >= (toFace ? 1u : 2u);
}

bool AlignObjects(TDrawSite& site, const TAlignment& a, const QString& caption) {
    const auto selected = SelectedWithBounds(site);
    // Aligning to the face needs one object, to each other two; then the first selected object in
    // control order is the reference and stays put.
    if (!CanAlign(site, a.toFace)) return false;
    if (a.horizontal == TAlignEdge::None && a.vertical == TAlignEdge::None) return false;
    const TRect reference =
        a.toFace ? TRect{0, 0, site.LogWidth(), site.LogHeight()} : boundsOf(*selected.front());
    std::vector<std::pair<TDrawObject*, QPoint>> moves;
    for (TDrawObject* o : selected) {
        if (!a.toFace && o == selected.front()) continue;
        if (!o->Movable()) continue;  // locked objects stay where they are
        const TRect r = boundsOf(*o);
        QPoint offset;
        // Example: reference 100..200, object 10..50, Centre: offset 150 - 30 = 120.
        if (a.horizontal != TAlignEdge::None)
            offset.setX(edgeOf(a.horizontal, reference.Left, reference.Right) -
                        edgeOf(a.horizontal, r.Left, r.Right));
        if (a.vertical != TAlignEdge::None)
            offset.setY(edgeOf(a.vertical, reference.Top, reference.Bottom) -
                        edgeOf(a.vertical, r.Top, r.Bottom));
        // Zero offsets are dropped in moveObjects.
        moves.emplace_back(o, offset);
    }
    return moveObjects(site, moves, caption);
}

namespace {

// The offsets along one axis (x when `horizontal`) that spread the objects.
void spreadAxis(const std::vector<TDrawObject*>& objects, bool horizontal, TSpread spread, int gap,
                std::vector<QPoint>& offsets) {
    if (spread == TSpread::None) return;
    const size_t n = objects.size();
    // Equal gaps move only middle objects, so fewer than three do nothing; a fixed gap needs two.
    if (n < (spread == TSpread::EqualGaps ? 3u : 2u)) return;
    const auto low = [&](const TRect& r) { return horizontal ? r.Left : r.Top; };
    const auto length = [&](const TRect& r) { return horizontal ? r.Width() : r.Height(); };
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    std::vector<TRect> bounds;
    for (TDrawObject* o : objects) bounds.push_back(boundsOf(*o));
    // Stable sorting on the low edge keeps selection order among equal edges; the first object in
    // the order never moves.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return low(bounds[a]) < low(bounds[b]); });
    if (spread == TSpread::EqualGaps) {
        // The space between the first and the last object less the objects in between.
        const TRect& first = bounds[order.front()];
        const TRect& last = bounds[order.back()];
        long long inner = 0;
        for (size_t k = 1; k + 1 < n; ++k) inner += length(bounds[order[k]]);
        // Overlapping objects make free negative, and the gaps negative too.
        const long long free = (low(last) - (low(first) + length(first))) - inner;
        long long at = low(first) + length(first);
        for (size_t k = 1; k + 1 < n; ++k) {
            // Rounded gaps add up to the whole free space at the last object.
            const long long before =
                free * static_cast<long long>(k) / static_cast<long long>(n - 1);
            const long long target = at + before;
            const TRect& r = bounds[order[k]];
            const int delta = int(target - low(r));
            (horizontal ? offsets[order[k]].rx() : offsets[order[k]].ry()) = delta;
            at += length(r);
        }
    } else {
        // Each later object starts gap units after the previous one ends, the last one included.
        // Example: first at 0..30, gap 10: the next starts at 40.
        long long at = low(bounds[order.front()]) + length(bounds[order.front()]);
        for (size_t k = 1; k < n; ++k) {
            const TRect& r = bounds[order[k]];
            const long long target = at + gap;
            (horizontal ? offsets[order[k]].rx() : offsets[order[k]].ry()) = int(target - low(r));
            at = target + length(r);
        }
    }
}

}  // namespace

bool SpreadObjects(TDrawSite& site, const TOrdering& ordering, const QString& caption) {
    // Locked objects are left out before spreading, so they neither move nor set the first or last
    // position.
    std::vector<TDrawObject*> objects;
    for (TDrawObject* o : SelectedWithBounds(site))
        if (o->Movable()) objects.push_back(o);
    std::vector<QPoint> offsets(objects.size());
    // Both axes write into the same offsets, each sorting by its own edges.
    spreadAxis(objects, true, ordering.horizontal, ordering.gap, offsets);
    spreadAxis(objects, false, ordering.vertical, ordering.gap, offsets);
    std::vector<std::pair<TDrawObject*, QPoint>> moves;
    for (size_t i = 0; i < objects.size(); ++i) moves.emplace_back(objects[i], offsets[i]);
    return moveObjects(site, moves, caption);
}

// --- grid ---

TGridSettings ReadGridSettings(const TGrid& grid, const TGuide& guide) {
    return {grid.Visible, grid.LineShape, grid.Size, grid.Enabled, guide.Visible, guide.Enabled};
}

void WriteGridSettings(const TGridSettings& s, TGrid& grid, TGuide& guide) {
    grid.Visible = s.gridVisible;
    grid.LineShape = s.gridLines;
    // A negative grid size is stored as 0.
    grid.Size = std::max(s.gridSize, 0);
    grid.Enabled = s.snapToGrid;
    guide.Visible = s.guidesVisible;
    guide.Enabled = s.snapToGuides;
}

// after_ is read here, so the record must be built after the new settings are written.
TGridSettingsAction::TGridSettingsAction(TGrid& grid, TGuide& guide, const TGridSettings& before,
                                         std::function<void()> changed)
    : grid_(grid),
      guide_(guide),
      before_(before),
      after_(ReadGridSettings(grid, guide)),
      changed_(std::move(changed)) {
    SetCapabilities(true, true, false);
}

void TGridSettingsAction::apply(const TGridSettings& settings) {
    WriteGridSettings(settings, grid_, guide_);
    // The callback is optional.
    if (changed_) changed_();
}

void TGridSettingsAction::Redo() {
    apply(after_);
}

void TGridSettingsAction::Undo() {
    apply(before_);
}

bool ChangeGridSettings(TGrid& grid, TGuide& guide, const TGridSettings& settings,
                        const QString& caption, std::function<void()> changed) {
    const TGridSettings before = ReadGridSettings(grid, guide);
    // Writes first and compares the stored values, so a negative size counts as 0; an unchanged
    // result adds no history and skips the callback.
    WriteGridSettings(settings, grid, guide);
    if (ReadGridSettings(grid, guide) == before) return false;
    auto record = std::make_unique<TGridSettingsAction>(grid, guide, before, changed);
    record->SetCaption(caption);
    TActionList::Instance().Add(std::move(record));
    if (changed) changed();
    return true;
}
