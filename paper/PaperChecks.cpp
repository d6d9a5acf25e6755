// The checks the paper editor runs before it accepts a paper.
#include "paper/Papers.h"

#include <QRegion>
#include <algorithm>
#include <cstdlib>
#include <vector>

int TPapers::FindFaceOutsidePaper(const TPaperInfo& paper) {
    const int width = paper.Width(), height = paper.Height();
    for (int i = 0; i < paper.GetFaceCount(); ++i) {
        const TRect b = paper.GetFaceBounds(i);
        if (b.IsEmpty() || b.Left < 0 || b.Top < 0 || b.Right > width || b.Bottom > height)
            return i;
    }
    return -1;
}

int TPapers::FindOverlappingFace(const TPaperInfo& paper) {
    // The first face that meets an earlier one is the smallest later index of all pairs of
    // faces that meet. Only faces whose bounding rectangles meet can meet, so the pairs are
    // found by a sweep from left to right over the bounding rectangles, and only those are
    // compared by their outlines: a grid of thousands of faces compares each face with its
    // neighbours alone.
    const int n = paper.GetFaceCount();
    std::vector<QRegion> outlines(static_cast<size_t>(n));
    std::vector<QRect> bounds(static_cast<size_t>(n));
    std::vector<int> order(static_cast<size_t>(n));
    // Faces that differ only in their place share their outline, moved: a grid's faces make
    // one outline between them.
    TFaceInfo shapeOfLast;
    QRegion outlineOfLast;
    bool haveLast = false;
    for (int i = 0; i < n; ++i) {
        TFaceInfo face;
        paper.GetFaceInfo(i, face);
        const QPoint place(face.FaceRect.Left, face.FaceRect.Top);
        TFaceInfo shape = face;
        shape.FaceRect = {0, 0, face.FaceRect.Width(), face.FaceRect.Height()};
        // Far-off stored values are outlined where they are, as moving could overflow.
        constexpr int kFar = 1 << 24;
        if (std::abs(place.x()) > kFar || std::abs(place.y()) > kFar) {
            outlines[size_t(i)] = face.Region(nullptr, false);
            bounds[size_t(i)] = outlines[size_t(i)].boundingRect();
            order[size_t(i)] = i;
            continue;
        }
        if (!haveLast || !(shape == shapeOfLast)) {
            shapeOfLast = shape;
            outlineOfLast = shape.Region(nullptr, false);
            haveLast = true;
        }
        outlines[size_t(i)] = outlineOfLast.translated(place);
        bounds[size_t(i)] = outlines[size_t(i)].boundingRect();
        order[size_t(i)] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return bounds[size_t(a)].left() < bounds[size_t(b)].left();
    });
    int found = n;
    std::vector<int> active;
    for (const int i : order) {
        const QRect& r = bounds[size_t(i)];
        if (r.isEmpty()) continue;
        std::erase_if(active, [&](int j) { return bounds[size_t(j)].right() < r.left(); });
        for (const int j : active) {
            const int later = std::max(i, j);
            if (later < found && bounds[size_t(j)].intersects(r) &&
                outlines[size_t(i)].intersects(outlines[size_t(j)]))
                found = later;
        }
        active.push_back(i);
    }
    return found == n ? -1 : found;
}
