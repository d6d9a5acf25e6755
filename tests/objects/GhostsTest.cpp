// Interactive editing with ghosts and handles on a real draw site with real objects: the
// geometry of moves, resizes, turns and curves, snapping, creation, history steps, and a
// drag with mouse events on the offscreen platform.

#include "drawing/ActionList.h"
#include "drawing/CurveGhosts.h"
#include "drawing/DOList.h"
#include "drawing/DrawObjectClasses.h"
#include "drawing/DrawSite.h"
#include "drawing/DrawSiteWidget.h"
#include "drawing/EditorSnap.h"
#include "drawing/GhostCursors.h"
#include "drawing/GhostDesigners.h"
#include "drawing/GhostPivots.h"
#include "drawing/MoveGhost.h"
#include "drawing/RectGhost.h"
#include "drawing/RotateGhost.h"
#include "objects/LOCreator.h"
#include "objects/LOText.h"
#include "objects/Shapes.h"
#include "objects/TextObjectClasses.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>
#include <cmath>

namespace {

// Short names for the button and modifiers passed to the site's mouse calls.
constexpr auto kLeft = Qt::LeftButton;
constexpr auto kNone = Qt::NoModifier;
constexpr auto kShift = Qt::ShiftModifier;
constexpr auto kCtrl = Qt::ControlModifier;
constexpr auto kAlt = Qt::AltModifier;

// Integer halving, so {50, 50, 100, 100} gives (75, 75).
QPoint centreOf(const TRect& r) {
    return {r.Left + r.Width() / 2, r.Top + r.Height() / 2};
}

// Runs each test on a bare draw site with no widget; mouse calls go straight to the site, and the
// history and move settings are process-wide singletons.
class Ghosts : public ::testing::Test {
protected:
    // The object, shape, text and ghost designer classes are registered once, before the first
    // test of the suite.
    static void SetUpTestSuite() {
        RegisterDrawObjectClasses();
        RegisterShapeClasses();
        RegisterTextObjectClasses();
        RegisterGhostDesigners();
    }
    void SetUp() override {
        // The history and move settings are shared by all tests, so they are reset here; otherwise
        // one test's steps or circular mode would change the next test's counts and drags.
        TActionList::Instance().Clear();
        TMoveSettings::Instance() = TMoveSettings{};
        site.Scaler().SetUnitDPI(ScreenDPI());  // logical units are pixels
        // 600 × 400 units, which the keep-inside and circular-move tests rely on.
        site.SetLogSize(600, 400);
    }
    void TearDown() override {
        // Every drag must end or be cancelled; a ghost still active here means a test left the
        // site inside a mouse mode.
        EXPECT_FALSE(TGhostList::Instance().Active());
        // Clears the global snap hook so grid snapping set up in one test does not reach the next.
        GhostSnapHook() = nullptr;
        TMoveSettings::Instance() = TMoveSettings{};
        TActionList::Instance().Clear();
    }

    // The site takes ownership of the object; the returned pointer stays usable while the site
    // keeps it.
    TLORect* rect(const TRect& r, int angle = 0) {
        auto o = std::make_unique<TLORect>();
        o->SetLogBounds(r);
        o->SetAngle(angle);
        o->SetFillInside(true);  // hit everywhere inside
        o->SetFrameWidth(0);     // enclosing bounds = logical rectangle
        return static_cast<TLORect*>(site.InsertObject(std::move(o)));
    }
    // Sends press, a move to the midpoint, a move to the end and a release, each with the same
    // modifiers. From (75, 75) to (95, 105), the midpoint is (85, 90).
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers shift = kNone) {
        site.MouseDown(kLeft, shift, from);
        site.MouseMove(shift, (from + to) / 2);
        site.MouseMove(shift, to);
        site.MouseUp(kLeft, shift, to);
    }
    // Hit codes are not handle indices: a turned rectangle has no codes 2 and 5. The helper
    // refreshes dirty handles first and returns nullptr when no handle has the code.
    TPivot* handle(int hit) {
        if (site.HandlesDirty()) site.UpdateHandles();
        for (int i = 0; i < site.HandleCount(); ++i)
            if (site.Handle(i)->HitCode() == hit) return site.Handle(i);
        return nullptr;
    }
    // Centre of the handle's square. It reads the result of handle() without a null check, so the
    // caller must know that the handle exists.
    QPoint handleCentre(int hit) {
        const TPivot* p = handle(hit);
        return {p->BoundsRect().Left + p->Size() / 2, p->BoundsRect().Top + p->Size() / 2};
    }
    // Number of steps in the shared history, counting steps that can be redone.
    int steps() const { return TActionList::Instance().Count(); }
    // The site's objects, front-most first.
    std::vector<TDrawObject*> objects() const {
        // Copies the site's collected objects into a vector so tests can index them and compare
        // sizes.
        TDOList list;
        site.CollectObjects(list, false);
        std::vector<TDrawObject*> all;
        for (int i = 0; i < list.Count(); ++i) all.push_back(list[i]);
        return all;
    }

    // A plain site with no widget, so no paint or event loop is involved.
    TDrawSite site;
};

}  // namespace

// Handles are numbered down each column: 0, 1, 2 on the left, 3 and 4 in the middle, and 5, 6, 7
// on the right. Midpoints halve with integers, so 7 / 2 = 3 and 11 / 2 = 5.
TEST(GhostGeometry, HandlePointsUseIntegerMidpointsAndTurnWithTheObject) {
    const auto p = RectHandlePoints({0, 0, 11, 7}, 0);
    EXPECT_EQ(p[0], QPoint(0, 0));
    EXPECT_EQ(p[1], QPoint(0, 3));
    EXPECT_EQ(p[3], QPoint(5, 0));
    EXPECT_EQ(p[4], QPoint(5, 7));
    EXPECT_EQ(p[6], QPoint(11, 3));
    EXPECT_EQ(p[7], QPoint(11, 7));
    // A quarter turn clockwise about the centre (50, 50): the top-left corner goes to the
    // top-right of the turned box.
    const auto q = RectHandlePoints({0, 0, 100, 100}, 90);
    // Turned 90°, corner 0 lands where the box's top-right was, and corner 7 lands at its
    // bottom-left.
    EXPECT_EQ(q[0], QPoint(100, 0));
    EXPECT_EQ(q[7], QPoint(0, 100));
}

// ResizeRect takes the rectangle, the handle, the pointer's offset, the minimum size and whether
// proportions are kept; the opposite side or corner stays fixed.
TEST(GhostGeometry, ResizeByHandlesWithMinimumAndProportions) {
    const TRect r{100, 100, 200, 150};
    // Handle 7 moves the right and bottom edges, and handle 0 moves the left and top edges.
    EXPECT_EQ(ResizeRect(r, 7, {10, 5}, 20, false), TRect(100, 100, 210, 155));
    EXPECT_EQ(ResizeRect(r, 0, {-10, -5}, 20, false), TRect(90, 95, 200, 150));
    // Side handle 6 moves only the right edge, so the 99 on y is ignored.
    EXPECT_EQ(ResizeRect(r, 6, {30, 99}, 20, false), TRect(100, 100, 230, 150));  // x only
    // Shrinking stops at 20 from the fixed side; Ctrl allows down to one unit.
    EXPECT_EQ(ResizeRect(r, 7, {-95, -48}, 20, false), TRect(100, 100, 120, 120));
    EXPECT_EQ(ResizeRect(r, 7, {-95, -48}, 1, false), TRect(100, 100, 105, 102));
    // Dragging the top-left corner past the opposite corner stops it one unit short: (199, 149).
    EXPECT_EQ(ResizeRect(r, 0, {300, 300}, 1, false), TRect(199, 149, 200, 150));
    // Top-middle handle 3: the top edge would reach 180, but it stops 20 above the bottom, at 130.
    EXPECT_EQ(ResizeRect(r, 3, {0, 80}, 20, false), TRect(100, 130, 200, 150));
    // Proportions 2:1 kept from the opposite corner, and evenly for a side handle.
    EXPECT_EQ(ResizeRect(r, 7, {100, 10}, 20, true), TRect(100, 100, 220, 160));
    // The same scales from the bottom-right: 120 × 60 ending at (200, 150).
    EXPECT_EQ(ResizeRect(r, 0, {-100, -10}, 20, true), TRect(80, 90, 200, 150));
    // Width 200 at 2:1 asks for height 100, which grows evenly about the middle row 125, giving 75
    // to 175.
    EXPECT_EQ(ResizeRect(r, 6, {100, 0}, 20, true), TRect(100, 75, 300, 175));
    // The minimum height follows the minimum width in proportion: 40 x 20.
    EXPECT_EQ(ResizeRect(r, 7, {-99, -49}, 20, true), TRect(100, 100, 140, 120));
}

// Rounds to the nearest multiple of 45, so 22 and 23 fall either side of the 22.5 midpoint.
// NormalAngle wraps into 0..359: −45 becomes 315, and 730 becomes 10.
TEST(GhostGeometry, ShiftRotationRoundsToFortyFive) {
    EXPECT_EQ(RoundTo45(40), 45);
    EXPECT_EQ(RoundTo45(22), 0);
    EXPECT_EQ(RoundTo45(23), 45);
    EXPECT_EQ(RoundTo45(-23), -45);
    EXPECT_EQ(RoundTo45(-22), 0);
    EXPECT_EQ(NormalAngle(-45), 315);
    EXPECT_EQ(NormalAngle(720 + 10), 10);
}

// All three cases turn about (300, 200) with the object 100 to its right.
TEST(GhostGeometry, CircularStepsRadialMovesAndTheCentre) {
    const QPoint c{300, 200};
    // On the centre the pointer has no direction: nothing moves, nothing turns.
    const TCircularStep none = CircularStep(c, {400, 200}, c, {400, 200}, 0);
    EXPECT_EQ(none.Centre, QPoint(400, 200));
    EXPECT_EQ(none.Rotation, 0);
    // Mostly outwards: along the diameter, no turn.
    const TCircularStep out = CircularStep(c, {400, 200}, {450, 203}, {400, 200}, 0);
    EXPECT_EQ(out.Centre, QPoint(450, 200));
    EXPECT_EQ(out.Rotation, 0);
    // Round by about 40 degrees in 30-degree steps: the centre lands at 30 degrees.
    const double a = 40 * M_PI / 180;
    const QPoint p{c.x() + int(100 * std::cos(a)), c.y() + int(100 * std::sin(a))};
    const TCircularStep s = CircularStep(c, {400, 200}, p, {400, 200}, 30);
    EXPECT_EQ(s.Rotation, 30);
    EXPECT_EQ(s.Centre, QPoint(300 + int(100 * std::cos(M_PI / 6)), 200 + 49));
}

// Alt or Meta switches circular and phased off when the settings have them on. Shift drops phased,
// gives parallel-only when circular is off, and Shift with Alt turns circular on.
TEST(GhostGeometry, ModifiersChangeTheMoveModes) {
    TMoveSettings s;
    s.Circular = true;
    s.Phased = true;
    EXPECT_TRUE(TMoveModes::From(s, kNone).Circular);
    EXPECT_FALSE(TMoveModes::From(s, kAlt).Circular);
    EXPECT_FALSE(TMoveModes::From(s, Qt::MetaModifier).Phased);  // Meta counts as Alt
    EXPECT_FALSE(TMoveModes::From(s, kShift | kAlt).Circular);
    EXPECT_FALSE(TMoveModes::From(s, kShift).Phased);
    s.Circular = false;
    EXPECT_TRUE(TMoveModes::From(s, kShift).ParallelOnly);
    EXPECT_TRUE(TMoveModes::From(s, kShift | kAlt).Circular);
}

// Handle 11 moves the end by the offset and the start by the opposite offset, keeping the bulge.
// With the last argument true, handle 10 moves only the start.
TEST(GhostGeometry, CurvesStretchSymmetricallyAndStayOnTheirCircle) {
    const TCurvePoints c{{100, 100}, {200, 100}, {150, 80}};
    const TCurvePoints s = StretchCurve(c, 11, {20, 0}, false);
    EXPECT_EQ(s.Start, QPoint(80, 100));
    EXPECT_EQ(s.End, QPoint(220, 100));
    EXPECT_EQ(s.Bulge, QPoint(150, 80));
    const TCurvePoints alone = StretchCurve(c, 10, {0, 10}, true);
    EXPECT_EQ(alone.Start, QPoint(100, 110));
    EXPECT_EQ(alone.End, c.End);
    // An arc much longer than the circle round: the ends stay apart, just short of a
    // half turn either side of the point.
    const TCurvePoints longArc{{0, 0}, {2000, 0}, {1000, 1}};
    const TCurvePoints on = CurveOnCircle(longArc, {300, 200}, {300, 100});
    EXPECT_NE(on.Start, on.End);
    EXPECT_EQ(on.Bulge, QPoint(300, 100));
    EXPECT_NEAR(on.Start.y(), 300, 3);  // nearly opposite the point
    EXPECT_LT(on.Start.x(), 300);
    EXPECT_GT(on.End.x(), 300);
}

// One drag of three selected objects must give a single undo step that restores all three
// together.
TEST_F(Ghosts, DragOfSeveralObjectsIsOneStepAndAClickLeavesHistoryAlone) {
    TLORect* a = rect({50, 50, 100, 100});
    TLORect* b = rect({200, 50, 250, 100});
    TLORect* c = rect({300, 200, 350, 250});
    site.SelectAll(true);
    // Pressing inside a and moving by (20, 30) moves every selected object by the same offset.
    drag({75, 75}, {95, 105});
    EXPECT_EQ(a->LogBounds(), TRect(70, 80, 120, 130));
    EXPECT_EQ(b->LogBounds(), TRect(220, 80, 270, 130));
    EXPECT_EQ(c->LogBounds(), TRect(320, 230, 370, 280));
    ASSERT_EQ(steps(), 1);
    EXPECT_EQ(TActionList::Instance().UndoCaption(), QStringLiteral("移動"));
    TActionList::Instance().Undo();
    EXPECT_EQ(a->LogBounds(), TRect(50, 50, 100, 100));
    EXPECT_EQ(c->LogBounds(), TRect(300, 200, 350, 250));
    // A press and release without movement keeps the step that can be redone.
    site.MouseDown(kLeft, kNone, {75, 75});
    site.MouseUp(kLeft, kNone, {75, 75});
    EXPECT_TRUE(TActionList::Instance().CanRedo());
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(a->LogBounds(), TRect(50, 50, 100, 100));
}

// Ctrl at the press turns the move into a copy; the copy is placed at offset (100, 20) and is the
// only selected object afterwards.
TEST_F(Ghosts, CtrlDragCopiesAndLeavesTheOriginalDeselected) {
    TLORect* a = rect({50, 50, 100, 100});
    drag({75, 75}, {175, 95}, kCtrl);
    auto all = objects();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(a->LogBounds(), TRect(50, 50, 100, 100));
    EXPECT_FALSE(a->Selected());
    // The copy is picked by ruling out the original rather than by list order.
    TDrawObject* copy = all[0] == a ? all[1] : all[0];
    EXPECT_EQ(dynamic_cast<TLORect*>(copy)->LogBounds(), TRect(150, 70, 200, 120));
    EXPECT_TRUE(copy->Selected());
    EXPECT_EQ(TActionList::Instance().UndoCaption(), QStringLiteral("ドラッグコピー"));
    TActionList::Instance().Undo();
    EXPECT_EQ(objects().size(), 1u);
}

TEST_F(Ghosts, SnapsToTheGridUnlessAltOrMetaAndKeepsInside) {
    TGrid grid;
    grid.Size = 50;
    grid.Enabled = true;
    const TGuide guide;
    InstallEditorSnap(grid, guide);
    TLORect* a = rect({50, 50, 100, 100});
    drag({75, 75}, {92, 81});  // left 67 -> nearest line 50 or 100: top 56 -> 50
    EXPECT_EQ(a->LogBounds(), TRect(50, 50, 100, 100));
    // Offset (37, 6): left 87 snaps to 100 and top 56 snaps to 50.
    drag({75, 75}, {112, 81});  // left 87 snaps to 100
    EXPECT_EQ(a->LogBounds(), TRect(100, 50, 150, 100));
    // With Alt there is no snapping, so the full offset (17, 6) applies.
    drag({125, 75}, {142, 81}, kAlt);
    EXPECT_EQ(a->LogBounds(), TRect(117, 56, 167, 106));
    // Meta acts like Alt: offset (3, 4) lands at (120, 60).
    drag({142, 81}, {145, 85}, Qt::MetaModifier);
    EXPECT_EQ(a->LogBounds(), TRect(120, 60, 170, 110));
    // Far out of the site: the centre stays 10 units inside.
    drag({145, 85}, {900, 900}, kAlt);
    // 590 and 390 are the 600 × 400 site's size less 10.
    EXPECT_EQ(centreOf(a->LogBounds()), QPoint(590, 390));
}

TEST_F(Ghosts, ResizeByHandleWithAndWithoutCtrl) {
    TLORect* a = rect({100, 100, 200, 160});
    site.SelectAll(false);
    a->SetSelected(true);
    // Handle 7 sits on the bottom-right corner of an unturned rectangle.
    const QPoint h7 = handleCentre(7);
    EXPECT_EQ(h7, QPoint(200, 160));
    EXPECT_EQ(handle(0)->Cursor(), Qt::SizeFDiagCursor);
    EXPECT_EQ(handle(1)->Cursor(), Qt::SizeHorCursor);
    EXPECT_EQ(handle(3)->Cursor(), Qt::SizeVerCursor);
    drag(h7, h7 + QPoint(30, 20));
    EXPECT_EQ(a->LogBounds(), TRect(100, 100, 230, 180));
    EXPECT_EQ(TActionList::Instance().UndoCaption(), QStringLiteral("サイズ変更"));
    // A drag to (110, 105) would leave 10 × 5, so the default minimum stops the box at 20 × 20.
    drag(handleCentre(7), {110, 105});
    EXPECT_EQ(a->LogBounds(), TRect(100, 100, 120, 120));
    // Ctrl lowers the minimum to one unit, so the corner follows the pointer to (103, 102).
    drag(handleCentre(7), {103, 102}, kCtrl);
    EXPECT_EQ(a->LogBounds(), TRect(100, 100, 103, 102));
}

// A turned rectangle shows hit code 8 and no longer has hit codes 2 and 5.
TEST_F(Ghosts, TurnedObjectsGetRotateHandlesAndShiftTurnsInFortyFives) {
    TLORect* a = rect({200, 150, 300, 250}, 10);
    a->SetSelected(true);
    TPivot* turn = handle(8);
    ASSERT_NE(turn, nullptr);
    EXPECT_NE(dynamic_cast<TRotatePivot*>(turn), nullptr);
    EXPECT_EQ(turn->Cursor(), kRotateCursor);
    EXPECT_EQ(handle(2), nullptr);
    EXPECT_EQ(handle(5), nullptr);
    // Turn by 30 degrees about the centre (250, 200) with Shift: 10 + 30 = 40 -> 45.
    const QPoint from = handleCentre(8);
    const double r = std::hypot(from.x() - 250.0, from.y() - 200.0);
    const double a0 = std::atan2(from.y() - 200.0, from.x() - 250.0) + 30 * M_PI / 180;
    const QPoint to{250 + int(std::lround(r * std::cos(a0))),
                    200 + int(std::lround(r * std::sin(a0)))};
    drag(from, to, kShift);
    EXPECT_EQ(a->Angle(), 45);
    EXPECT_EQ(TActionList::Instance().UndoCaption(), QStringLiteral("回転"));
}

// Resizing is done in the object's turned axes, so the page position of corner 0 must not change.
TEST_F(Ghosts, ResizingATurnedObjectKeepsTheFixedCornerOnThePage) {
    TLORect* a = rect({200, 150, 300, 250}, 90);
    a->SetSelected(true);
    // Turned a quarter: handle 0 (top-left in the object's axes) is on the page's
    // top-right, handle 7 on the bottom-left; drag handle 7 further down-left.
    const QPoint h7 = handleCentre(7);
    // At 90°, corner 7 sits on the page's bottom-left of the box.
    EXPECT_EQ(h7, QPoint(200, 250));
    const auto before = RectHandlePoints(a->LogBounds(), 90);
    drag(h7, h7 + QPoint(-20, 40));
    const auto after = RectHandlePoints(a->LogBounds(), 90);
    EXPECT_EQ(after[0], before[0]);  // the opposite corner stayed
    // The page offset (−20, 40) moves corner 7 from (200, 250) to (180, 290).
    EXPECT_EQ(after[7], QPoint(180, 290));
}

// An object that can't move shows the arrow on its handles, and a drag changes nothing and records
// no step.
TEST_F(Ghosts, LockedObjectsShowTheDefaultCursorAndStartNoGhost) {
    TLORect* a = rect({100, 100, 200, 160});
    a->SetSelected(true);
    a->SetMovable(false);
    EXPECT_EQ(handle(7)->Cursor(), Qt::ArrowCursor);
    drag(handleCentre(7), {300, 300});
    EXPECT_EQ(a->LogBounds(), TRect(100, 100, 200, 160));
    EXPECT_EQ(steps(), 0);
}

// The line's end handle follows the pointer; Shift constrains its direction from the start.
TEST_F(Ghosts, LineEndsAndShiftConstraint) {
    auto l = std::make_unique<TLOLine>();
    l->SetStart({100, 100});
    l->SetEnd({200, 120});
    auto* line = static_cast<TLOLine*>(site.InsertObject(std::move(l)));
    line->SetSelected(true);
    EXPECT_EQ(handle(1)->Cursor(), Qt::SizeHorCursor);
    // The pointer lies 150 across and 40 down from the start, and Shift keeps the end level with
    // the start at y 100.
    drag(handleCentre(1), {250, 140}, kShift);
    EXPECT_EQ(line->EndPoint(), QPoint(250, 100));
    EXPECT_EQ(line->StartPoint(), QPoint(100, 100));
    EXPECT_EQ(TActionList::Instance().UndoCaption(), QStringLiteral("移動・サイズ変更"));
}

// An unturned, uncurved text gets corner handles plus bulge handle 12 at its centre, (200, 130).
TEST_F(Ghosts, TextGetsABulgeHandleAndCurvedTextItsEndHandles) {
    auto t = std::make_unique<TLOText>();
    t->SetLines({QStringLiteral("ゴースト")});
    t->SetAutoSize(false);
    t->SetLogBounds({100, 100, 300, 160});
    auto* text = static_cast<TLOText*>(site.InsertObject(std::move(t)));
    text->SetSelected(true);
    TPivot* bulge = handle(12);
    ASSERT_NE(bulge, nullptr);
    EXPECT_NE(dynamic_cast<TBulgePivot*>(bulge), nullptr);
    EXPECT_EQ(handleCentre(12), QPoint(200, 130));
    EXPECT_NE(handle(0), nullptr);
    // Pull the bulge up: the text bends and gets the curve handles.
    drag(handleCentre(12), {200, 60});
    EXPECT_NE(text->Bulge(), 0);
    // handle() refreshes only dirty handles, so the test rebuilds them explicitly after the bend.
    site.UpdateHandles();
    EXPECT_NE(handle(10), nullptr);
    EXPECT_NE(handle(11), nullptr);
    // A curved text swaps its corner handles for the end handles 10 and 11.
    EXPECT_EQ(handle(0), nullptr);
    EXPECT_EQ(steps(), 1);
}

// CreateObject starts a creation ghost before any mouse input; a click with no motion adds nothing
// and records no step.
TEST_F(Ghosts, NewShapesAreDraggedOutAndDiscardedWhenNotMoved) {
    TLOCreator creator;
    ASSERT_TRUE(creator.CreateObject(&site, QStringLiteral("TLORect")));
    EXPECT_TRUE(TGhostList::Instance().Active());
    site.MouseDown(kLeft, kNone, {100, 100});
    site.MouseUp(kLeft, kNone, {100, 100});
    EXPECT_EQ(objects().size(), 0u);
    EXPECT_EQ(steps(), 0);
    ASSERT_TRUE(creator.CreateObject(&site, QStringLiteral("TLORect")));
    // The new rectangle spans from the press to the release, and is selected, visible and recorded
    // as 追加.
    drag({100, 100}, {180, 150});
    auto all = objects();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(dynamic_cast<TLORect*>(all[0])->LogBounds(), TRect(100, 100, 180, 150));
    EXPECT_TRUE(all[0]->Selected());
    EXPECT_TRUE(all[0]->Visible());
    EXPECT_EQ(TActionList::Instance().UndoCaption(), QStringLiteral("追加"));
    // A line is dragged out from its start to its end; a cancelled one goes.
    ASSERT_TRUE(creator.CreateObject(&site, QStringLiteral("TLOLine")));
    drag({300, 300}, {400, 320});
    all = objects();
    ASSERT_EQ(all.size(), 2u);
    // The newest object is front-most, so all[0] is the line.
    auto* line = dynamic_cast<TLOLine*>(all[0]);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->StartPoint(), QPoint(300, 300));
    EXPECT_EQ(line->EndPoint(), QPoint(400, 320));
    ASSERT_TRUE(creator.CreateObject(&site, QStringLiteral("TLOCurve")));
    site.MouseDown(kLeft, kNone, {100, 300});
    site.MouseMove(kNone, {150, 320});
    // Cancelling in mid-drag drops the curve, and TearDown then checks that no ghost is left.
    site.CancelMode();
    EXPECT_EQ(objects().size(), 2u);
}

// Circular steps of 30° turn the object about (300, 200), the middle of the 600 × 400 site;
// pressing on the object's centre and dragging to 50° on the circle of radius 100 should land it
// at 60°.
TEST_F(Ghosts, CircularMoveInStepsPlacesTheCentreOnTheStepAngles) {
    TMoveSettings::Instance().Circular = true;
    TMoveSettings::Instance().Phased = true;
    TMoveSettings::Instance().StepAngle = 30;
    TMoveSettings::Instance().RotateWithMove = true;
    TLORect* a = rect({380, 180, 420, 220});  // centre (400, 200), 100 right of the centre
    const double t = 50 * M_PI / 180;
    drag({400, 200}, {300 + int(100 * std::cos(t)), 200 + int(100 * std::sin(t))});
    const QPoint c = centreOf(a->LogBounds());
    const double angle = std::atan2(c.y() - 200.0, c.x() - 300.0) * 180 / M_PI;
    // The tolerances absorb integer rounding of the centre.
    EXPECT_NEAR(angle, 60, 1);
    EXPECT_NEAR(std::hypot(c.x() - 300.0, c.y() - 200.0), 100, 1.5);
    // Rotate-with-move turns the object by the same 60° step.
    EXPECT_EQ(a->Angle(), 60);
}

// The band from (40, 40) to (170, 110) holds all of a but only part of b (150 to 200 across);
// selection records no step.
TEST_F(Ghosts, RubberBandSelectsWhatItEnclosesNotWhatItTouches) {
    TLORect* a = rect({50, 50, 100, 100});
    TLORect* b = rect({150, 50, 200, 100});
    drag({40, 40}, {170, 110});
    EXPECT_TRUE(a->Selected());
    EXPECT_FALSE(b->Selected());
    EXPECT_EQ(steps(), 0);
}

// This test has no fixture, so it registers classes and clears the history itself. It sends mouse
// events through QTest to a real widget, checking that the widget feeds the same ghost drag into
// the site.
TEST(GhostWidget, DraggingASelectionWithTheMouseIsOneUndoStep) {
    RegisterDrawObjectClasses();
    RegisterShapeClasses();
    RegisterGhostDesigners();
    TActionList::Instance().Clear();
    TDrawSiteWidget widget;
    TDrawSite& site = widget.Site();
    site.Scaler().SetUnitDPI(ScreenDPI());
    site.SetLogSize(500, 400);
    std::vector<TLORect*> objects;
    for (int i = 0; i < 3; ++i) {
        auto o = std::make_unique<TLORect>();
        o->SetLogBounds({40 + 100 * i, 40, 90 + 100 * i, 90});
        o->SetFillInside(true);
        objects.push_back(static_cast<TLORect*>(site.InsertObject(std::move(o))));
    }
    widget.show();
    QApplication::processEvents();
    site.SelectAll(true);
    // The press at (65, 65) is inside the first rectangle; five moves of (8, 6) and the release
    // give an offset of (40, 30).
    QTest::mousePress(&widget, kLeft, kNone, {65, 65});
    for (int step = 1; step <= 5; ++step) QTest::mouseMove(&widget, {65 + 8 * step, 65 + 6 * step});
    QTest::mouseRelease(&widget, kLeft, kNone, {105, 95});
    QApplication::processEvents();
    EXPECT_FALSE(TGhostList::Instance().Active());
    EXPECT_EQ(objects[0]->LogBounds(), TRect(80, 70, 130, 120));
    EXPECT_EQ(objects[2]->LogBounds(), TRect(280, 70, 330, 120));
    EXPECT_EQ(TActionList::Instance().Count(), 1);
    TActionList::Instance().Undo();
    EXPECT_FALSE(TActionList::Instance().CanUndo());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(objects[size_t(i)]->LogBounds(), TRect(40 + 100 * i, 40, 90 + 100 * i, 90));
    // Leaves the shared history empty for later tests, since no TearDown runs here.
    TActionList::Instance().Clear();
}

// Grabs the shown widget and samples the pixel at each handle's centre; setting VELLUMO_SHOT_DIR
// also saves the image.
TEST(GhostWidget, SelectedTurnedTextShowsGreenRotateAndRedBulgeHandles) {
    RegisterDrawObjectClasses();
    RegisterTextObjectClasses();
    RegisterGhostDesigners();
    TDrawSiteWidget widget;
    TDrawSite& site = widget.Site();
    site.Scaler().SetUnitDPI(ScreenDPI());
    site.SetLogSize(360, 240);
    site.SetColor(clWhite);
    auto t = std::make_unique<TLOText>();
    t->SetLines({QStringLiteral("回転した文字")});
    t->SetAutoSize(false);
    t->SetLogBounds({80, 90, 280, 150});
    t->SetAngle(20);
    auto* text = static_cast<TLOText*>(site.InsertObject(std::move(t)));
    text->SetSelected(true);
    site.UpdateHandles();
    widget.show();
    QApplication::processEvents();
    const QImage shot = widget.grab().toImage();
    if (const QByteArray dir = qgetenv("VELLUMO_SHOT_DIR"); !dir.isEmpty())
        shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/ghost-rotated-text-handles.png"));
    // Every rotate handle shows pure green inside, the bulge handle pure red.
    int turns = 0, bulges = 0;
    for (int i = 0; i < site.HandleCount(); ++i) {
        const TPivot* p = site.Handle(i);
        // Same centre formula as handleCentre; the mask drops the alpha byte before comparing.
        const QPoint c{p->BoundsRect().Left + p->Size() / 2, p->BoundsRect().Top + p->Size() / 2};
        const QRgb px = shot.pixel(c);
        if (p->HitCode() == 8) {
            ++turns;
            EXPECT_EQ(px & 0xFFFFFF, 0x00FF00u);
        } else if (p->HitCode() == 12) {
            ++bulges;
            EXPECT_EQ(px & 0xFFFFFF, 0xFF0000u);
        }
    }
    // A turned text must show exactly two rotate handles and one bulge handle.
    EXPECT_EQ(turns, 2);
    EXPECT_EQ(bulges, 1);
}
