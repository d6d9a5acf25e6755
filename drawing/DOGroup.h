#pragma once
// TDOGroup: several draw objects combined into one. The children belong to the group
// (component ownership) and have no parent control; they are never on a site while they
// belong to a group. Ownership order is painting order (the first child at the bottom)
// and the order the children are stored in.

#include "drawing/LabelObject.h"

#include <vector>

class TDOList;

class TDOGroup : public TLabelObject,
                 public IDOEncloseBounds,
                 public IDOLogicalRect,
                 public IDOPaint {
    VELLUMO_PERSISTENT(TDOGroup, TLabelObject)
public:
    // Groups read from a stream nest at most this deep.
    static constexpr int kMaxNesting = 32;

    explicit TDOGroup(TComponent* owner = nullptr);

    // The owned draw objects in ownership order.
    std::vector<TDrawObject*> Children() const;
    // Adds a copy of each listed object, from the last entry to the first; the listed
    // objects are left as they are.
    void AddChildren(const TDOList& list);
    // Puts a copy of each child on the group's site (bottom first), selected, each recorded
    // as an added object in the history. The group itself stays; the caller removes it.
    void Ungroup();
    virtual bool KeepAspect() const override { return false; }

    // --- draw object ---
    void Paint() override;
    int HitTest(QPoint logical) override;
    TRect GetBounds() const override;
    void* QueryFacet(const QUuid& id) override;

    // --- IDOEncloseBounds ---
    void OffsetBy(int dx, int dy) override;
    void SetEnclosingSize(int width, int height) override;
    // --- IDOLogicalRect ---
    int Left() const override { return GetBounds().Left; }
    void SetLeft(int value) override { OffsetBy(value - Left(), 0); }
    int Top() const override { return GetBounds().Top; }
    void SetTop(int value) override { OffsetBy(0, value - Top()); }
    int Width() const override { return GetBounds().Width(); }
    void SetWidth(int value) override { SetEnclosingSize(value, Height()); }
    int Height() const override { return GetBounds().Height(); }
    void SetHeight(int value) override { SetEnclosingSize(Width(), value); }
    // --- IDOPaint ---
    void PaintTo(TCanvas& canvas) override { TLabelObject::PaintTo(canvas); }
    void DrawOutline(TCanvas& canvas) override;

    // --- streaming: the children are the stream children ---
    void EnumStreamChildren(const std::function<void(TComponent&)>& proc) override;
    TComponent* ChildOwnerForLoad() override { return this; }
    // Counts the nesting of groups being read; too deep fails as a damaged stream.
    void SetParentComponent(TComponent* parent) override;

protected:
    void AssignProperties(const TDrawObject& source) override;

private:
    void freeChildren();
    void childrenChanged();

    int nesting_ = 1;  // 1 for a group that is not inside another
};

// Whether an object may become part of a group: album photos, backgrounds and the paper's
// design objects (layer group -50) stay at the top level of a face, where the passes that
// look at a face's photos and backgrounds find them.
bool CanBeGrouped(const TDrawObject& object);
// The layer group of the paper's design objects.
constexpr int kDesignLayerGroup = -50;
