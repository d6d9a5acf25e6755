// The standard edit commands on a draw site and groups: lists and filters, the steps they
// record, captions, the clipboard, and the states in which they must stay disabled.

#include "document/stream/ClassRegistry.h"
#include "document/stream/ComponentStream.h"
#include "document/stream/Stream.h"
#include "drawing/ActionList.h"
#include "drawing/DODesigner.h"
#include "drawing/DOGroup.h"
#include "drawing/DrawSite.h"
#include "drawing/DrawSiteActions.h"
#include "drawing/Ghost.h"
#include "platform/Exception.h"
#include "tests/drawing/DrawTestSite.h"

#include <gtest/gtest.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Lists every object topmost first, as the expected strings show: after A, B, C and then D are
// inserted, the result is "D,C,B,A". Unnamed objects such as a new group appear under their class
// name.
QString order(const TDrawSite& site) {
    TDOList list;
    site.CollectObjects(list, false);
    QStringList names;
    for (TDrawObject* o : list) names << (o->Name().isEmpty() ? o->ClassType().name() : o->Name());
    return names.join(',');
}

// Serialises the whole site so that tests can compare it byte for byte before and after, which
// shows that undo put back exactly what was there.
QByteArray streamOf(TDrawSite& site) {
    TMemoryStream stream;
    WriteComponentStream(stream, site);
    return stream.Data();
}

// Records what the commands ask the designers to create.
class TCreateLog : public TDODesigner {
public:
    // Only records the class name and reports success; no object is made, so the test can see what
    // a command asks for without anything landing on the site.
    bool CreateObject(TDrawSite*, const QString& className) override {
        created << className;
        return true;
    }
    QStringList created;
};

class EditCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // The class registry outlives each test, so registration happens only the first time.
        if (!LookupClass(u"TTestRect")) RegisterPersistentClass<TTestRect>();
        // The history is a single shared instance, so SetUp and TearDown both clear it and switch
        // it back on; otherwise one test's steps or its disabled state would carry into the next.
        history.Clear();
        history.SetEnabled(true);
        site = std::make_unique<TDrawSite>();
        // At 254 units per inch one logical unit is a tenth of a millimetre.
        site->Scaler().SetUnitDPI(254);
        site->SetLogSize(1000, 500);
        // Inserted in this order, so C is topmost and A is at the bottom.
        a = add("A", {10, 10, 100, 100});
        b = add("B", {200, 10, 300, 100});
        c = add("C", {400, 10, 500, 100});
    }
    void TearDown() override {
        history.Clear();
        history.SetEnabled(true);
    }
    TTestRect* add(const QString& name, const TRect& r) {
        return static_cast<TTestRect*>(site->InsertObject(std::make_unique<TTestRect>(name, r)));
    }
    void select(std::initializer_list<TDrawObject*> objects) {
        // Clears the old selection first, so only the listed objects end up selected.
        site->SelectAll(false);
        for (TDrawObject* o : objects) o->SetSelected(true);
    }

    TActionList& history = TActionList::Instance();
    std::unique_ptr<TDrawSite> site;
    TTestRect *a = nullptr, *b = nullptr, *c = nullptr;
};

}  // namespace

TEST_F(EditCommands, BringToFrontIsOneStepWithALayerRecordPerObject) {
    TDSABringToFront front;
    // The action string becomes part of the undo and redo captions checked below.
    front.ActionString = "最前面";
    TDSAUndo undo;
    undo.UpdateTarget(*site);
    // With an empty history, undo is disabled and shows its bare caption.
    EXPECT_FALSE(undo.Enabled);
    EXPECT_EQ(undo.Caption, "取り消し(&U)");

    add("D", {600, 10, 700, 100});
    EXPECT_EQ(order(*site), "D,C,B,A");
    select({a, b, c});
    front.ExecuteTarget(*site);
    // The three selected objects move above D and keep their order relative to each other.
    EXPECT_EQ(order(*site), "C,B,A,D");
    ASSERT_EQ(history.Count(), 1);
    // One history step: a group holding one layer record for each of the three objects.
    EXPECT_EQ(static_cast<TActionGroup*>(history.Item(0))->Count(), 3);
    undo.UpdateTarget(*site);
    EXPECT_TRUE(undo.Enabled);
    EXPECT_EQ(undo.Caption, "最前面の取り消し(&U)");
    undo.ExecuteTarget(*site);
    EXPECT_EQ(order(*site), "D,C,B,A");
    TDSARedo redo;
    redo.UpdateTarget(*site);
    EXPECT_EQ(redo.Caption, "最前面のやり直し(&R)");
    redo.ExecuteTarget(*site);
    EXPECT_EQ(order(*site), "C,B,A,D");
}

TEST_F(EditCommands, CutPutsOnTheClipboardOnceAndUndoRestores) {
    TDSACut cut;
    cut.SetClipboardFormat("VellumoTest");
    cut.ActionString = "切り取り";
    int clipboardChanges = 0;
    // Counts clipboard writes to show that cutting two objects writes to the clipboard only once.
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged,
                     [&] { ++clipboardChanges; });
    const QByteArray before = streamOf(*site);
    select({a, c});
    cut.ExecuteTarget(*site);
    EXPECT_EQ(clipboardChanges, 1);
    EXPECT_EQ(order(*site), "B");
    EXPECT_TRUE(TDOList::ClipboardHasFormat("VellumoTest"));
    // Undo brings back both objects at their old layers, with their selection, and the stream
    // matches the saved one exactly.
    history.Undo();
    EXPECT_EQ(order(*site), "C,B,A");
    EXPECT_TRUE(a->Selected() && c->Selected());
    EXPECT_EQ(streamOf(*site), before);

    // Paste: new objects, kept 10 units inside the site, the only ones selected.
    a->SetLogBounds({-200, -200, -100, -100});
    // Moves A wholly to negative coordinates before copying it, so the paste has to pull the copy
    // back onto the site.
    TDOList moved;
    moved.Add(a);
    moved.CopyToClipboard("VellumoTest");
    TDSAPaste paste;
    paste.SetClipboardFormat("VellumoTest");
    paste.ActionString = "貼り付け";
    paste.UpdateTarget(*site);
    EXPECT_TRUE(paste.Enabled);
    paste.ExecuteTarget(*site);
    TDOList selected;
    site->CollectObjects(selected, true);
    ASSERT_EQ(selected.Count(), 1);
    // The pasted object is a new object, not the one that was copied.
    EXPECT_NE(selected[0], a);
    const TRect r = selected[0]->GetBounds();
    // The centre of the copy lands at (10,10), 10 units inside the site's top-left corner, even
    // though the source lay entirely off the site.
    EXPECT_EQ(QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), QPoint(10, 10));
    EXPECT_EQ(history.UndoCaption(), "貼り付け");
    history.Undo();
    // Undoing the paste removes the new object and leaves the three originals.
    EXPECT_EQ(site->ControlCount(), 3);
}

TEST_F(EditCommands, PasteOfPlainTextAsksTheDesignersForATextObject) {
    auto log = std::make_shared<TCreateLog>();
    // Registers the logging designer, so the paste command's request to create an object reaches
    // it.
    TDODesignerRegistration registration(log);
    QGuiApplication::clipboard()->setText("こんにちは");
    TDSAPaste paste;
    paste.UpdateTarget(*site);
    EXPECT_TRUE(paste.Enabled);
    paste.ExecuteTarget(*site);
    // For plain text, paste asks for one object of class TLOTextPaste.
    EXPECT_EQ(log->created, QStringList{"TLOTextPaste"});
    QGuiApplication::clipboard()->clear();
    // With the clipboard empty, paste has nothing to offer and turns disabled.
    paste.UpdateTarget(*site);
    EXPECT_FALSE(paste.Enabled);
}

TEST_F(EditCommands, FiltersAndCountRules) {
    TDSALock lock;
    TDSAUnlock unlock;
    select({a, b});
    a->SetMovable(false);
    b->SetMovable(false);
    lock.UpdateTarget(*site);
    // Lock targets only objects that can still move; with both already fixed, no target is left.
    EXPECT_FALSE(lock.Enabled);  // all fixed already
    unlock.UpdateTarget(*site);
    EXPECT_TRUE(unlock.Enabled);
    unlock.ExecuteTarget(*site);
    EXPECT_TRUE(a->Movable() && b->Movable());
    EXPECT_EQ(history.Count(), 2);  // no step caption: one step per object
    TDSAEditProperty property;
    property.UpdateTarget(*site);
    // Editing properties needs exactly one selected object.
    EXPECT_FALSE(property.Enabled);  // two selected
    select({a});
    property.UpdateTarget(*site);
    EXPECT_TRUE(property.Enabled);

    // A target class that not every object has empties the list when TargetClassOnly.
    TDSAPhotoRotate rotate(90);
    rotate.UpdateTarget(*site);
    EXPECT_FALSE(rotate.Enabled);
    TDSAOffsetAngle right(90);
    select({a, c});
    // The angle is added only to the selected objects; B, not selected, keeps 0.
    right.ExecuteTarget(*site);
    EXPECT_EQ(a->angle, 90);
    EXPECT_EQ(c->angle, 90);
    EXPECT_EQ(b->angle, 0);
    TDSASelectAll all;
    b->SetSelectable(false);
    // Select all skips objects that cannot be selected.
    all.ExecuteTarget(*site);
    EXPECT_FALSE(b->Selected());
    EXPECT_TRUE(a->Selected() && c->Selected());
}

TEST_F(EditCommands, DisabledDuringADragAndDeletesWhileTheHistoryIsOff) {
    TDSAClear clear;
    TDSABringToFront front;
    TDSAUndo undo;
    select({a});
    // Commits one layer step first, so the history has something undo could act on during the
    // drag.
    auto record = std::make_unique<TDOLayerAction>(*site);
    c->SendToBackInGroup();
    TDOLayerAction::Commit(std::move(record), history);

    // A rubber band on the empty part of the site.
    site->MouseDown(Qt::LeftButton, {}, site->LogToDev({800, 400}));
    ASSERT_TRUE(DragInProgress(*site));
    for (TDrawSiteActionBase* cmd :
         std::initializer_list<TDrawSiteActionBase*>{&clear, &front, &undo}) {
        // While the drag lasts, every command is disabled, and executing one does nothing: A stays
        // on the site and the history position stays at 0.
        cmd->UpdateTarget(*site);
        EXPECT_FALSE(cmd->Enabled);
        cmd->ExecuteTarget(*site);
    }
    EXPECT_TRUE(a->IsOnSite());
    EXPECT_EQ(history.Current(), 0);
    site->MouseUp(Qt::LeftButton, {}, site->LogToDev({800, 400}));
    ASSERT_FALSE(DragInProgress(*site));

    select({a});
    history.SetEnabled(false);
    clear.UpdateTarget(*site);
    // While the history is off, clear stays disabled and executing it leaves A on the site.
    EXPECT_FALSE(clear.Enabled);
    clear.ExecuteTarget(*site);
    EXPECT_TRUE(a->IsOnSite());
    front.UpdateTarget(*site);
    EXPECT_TRUE(front.Enabled);  // other commands still work, unrecorded
    history.SetEnabled(true);
    clear.UpdateTarget(*site);
    EXPECT_TRUE(clear.Enabled);
}

TEST_F(EditCommands, QueryCommandsAskFirst) {
    TDSAQueryClear clear;
    int asked = 0;
    // The query gets the site and is asked before anything is deleted; returning false cancels the
    // delete.
    clear.OnQuery = [&](TDrawSite* s) {
        ++asked;
        EXPECT_EQ(s, site.get());
        return false;
    };
    select({b});
    clear.ExecuteTarget(*site);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(b->IsOnSite());
    clear.OnQuery = [&](TDrawSite*) { return true; };
    clear.ExecuteTarget(*site);
    EXPECT_FALSE(b->IsOnSite());
}

TEST_F(EditCommands, GroupingIsOneStepAndUndoRestoresTheObjects) {
    const QByteArray before = streamOf(*site);
    select({b});
    // Grouping needs more than one selected object.
    EXPECT_FALSE(CanGroup(*site));  // one object is not grouped
    auto designObject = std::make_unique<TTestRect>("Design", TRect{600, 300, 700, 400});
    // An object in the design layer group is placed below the others, as the order string shows,
    // even though it was inserted last.
    designObject->SetLayerGroup(kDesignLayerGroup);
    TDrawObject* design = site->InsertObject(std::move(designObject));
    EXPECT_EQ(order(*site), "C,B,A,Design");
    select({a, b, c, design});
    ASSERT_TRUE(CanGroup(*site));
    GroupSelection(*site);
    ASSERT_EQ(history.Count(), 1);
    EXPECT_EQ(history.UndoCaption(), "グループ化");
    // The grouping leaves out the object in the design layer group, even though it was selected.
    EXPECT_EQ(order(*site), "TDOGroup,Design");  // the design object stays out
    TDOList selected;
    site->CollectObjects(selected, true);
    ASSERT_EQ(selected.Count(), 1);
    auto* group = dynamic_cast<TDOGroup*>(selected[0]);
    ASSERT_NE(group, nullptr);
    // The group's bounds are the union of its children: A's left and top, C's right and bottom.
    EXPECT_EQ(group->GetBounds(), (TRect{10, 10, 500, 100}));
    ASSERT_EQ(group->Children().size(), 3u);
    EXPECT_EQ(group->Children()[0]->GetBounds(), a->GetBounds());  // bottom first

    history.Undo();
    EXPECT_EQ(order(*site), "C,B,A,Design");
    history.Redo();
    EXPECT_EQ(order(*site), "TDOGroup,Design");

    // Ungrouping puts copies of the children back and removes the group.
    site->SelectAll(false);
    group->SetSelected(true);
    ASSERT_TRUE(CanUngroup(*site));
    // The group is taken off the site but not freed, so the undo below can put it back.
    UngroupSelection(*site);
    EXPECT_EQ(history.UndoCaption(), "グループ化解除");
    // Three copies of the children plus the design object.
    EXPECT_EQ(site->ControlCount(), 4);
    EXPECT_FALSE(group->IsOnSite());
    history.Undo();
    EXPECT_TRUE(group->IsOnSite());
    EXPECT_EQ(site->ControlCount(), 2);
    // The second undo reverses the grouping as well. The design object was not inserted through
    // the history, so it is freed by hand, and after that the stream matches the one from the
    // start.
    history.Undo();
    delete design;
    history.Clear();
    EXPECT_EQ(streamOf(*site), before);
}

TEST(DOGroup, BoundsMovingScalingAndAssign) {
    TDOGroup empty;
    // A group with no children has an empty rectangle as its bounds.
    EXPECT_EQ(empty.GetBounds(), TRect{});
    TTestRect a("A", {0, 0, 100, 100}), b("B", {200, 100, 300, 200});
    TDOList list;
    list.Add(&b);  // topmost first, as a site lists them
    list.Add(&a);
    TDOGroup group;
    // Takes copies of the objects in the list, stored bottom first, so child 0 is A's copy and
    // child 1 is B's copy.
    group.AddChildren(list);
    ASSERT_EQ(group.Children().size(), 2u);
    EXPECT_EQ(group.Children()[0]->Name(), "");  // copies, not the objects
    EXPECT_EQ(group.GetBounds(), (TRect{0, 0, 300, 200}));
    group.OffsetBy(10, 20);
    // B's copy, {200,100,300,200}, moved by (10,20).
    EXPECT_EQ(group.Children()[1]->GetBounds(), (TRect{210, 120, 310, 220}));
    // The width doubles from 300 to 600 with the left edge fixed at 10. B's copy, at 210..310,
    // becomes 10 + 200×2 to 10 + 300×2, which is 410..610.
    group.SetWidth(600);
    EXPECT_EQ(group.GetBounds(), (TRect{10, 20, 610, 220}));
    EXPECT_EQ(group.Children()[1]->GetBounds(), (TRect{410, 120, 610, 220}));
    // The group's hit test passes to the child under the point.
    EXPECT_EQ(group.HitTest({50, 50}), group.Children()[0]->HitTest({50, 50}));
    // After scaling, A's copy covers x 10..210 and B's copy covers y 120..220, so (300,50) is
    // inside neither and the hit test returns 0.
    EXPECT_EQ(group.HitTest({300, 50}), 0);

    TDOGroup other;
    // Assign gives the other group copies of the children. The copies made earlier by AddChildren
    // never changed the original objects, which keep their bounds.
    other.Assign(group);
    ASSERT_EQ(other.Children().size(), 2u);
    EXPECT_EQ(other.Children()[0]->GetBounds(), group.Children()[0]->GetBounds());
    EXPECT_EQ(other.Children()[1]->GetBounds(), group.Children()[1]->GetBounds());
    EXPECT_EQ(a.GetBounds(), (TRect{0, 0, 100, 100}));  // the originals untouched
}

TEST(DOGroup, StreamsChildrenAndLimitsNesting) {
    if (!LookupClass(u"TTestRect")) RegisterPersistentClass<TTestRect>();
    auto site = std::make_unique<TDrawSite>();
    site->Scaler().SetUnitDPI(254);
    site->SetLogSize(1000, 500);
    // Groups nested to the limit read back; one more level is a damaged stream.
    const auto nested = [](int depth) {
        // Builds a chain of depth groups, each new group owned by the one before it, with one leaf
        // rectangle in the innermost group.
        auto group = std::make_unique<TDOGroup>();
        TDrawObject* inner = group.get();
        for (int i = 1; i < depth; ++i) {
            auto* g = new TDOGroup(inner);
            inner = g;
        }
        static_cast<TComponent*>(inner)->InsertComponent(new TTestRect("Leaf", {5, 5, 20, 20}));
        return group;
    };
    // Exactly kMaxNesting levels reads back, while one level more makes reading throw.
    for (int depth : {TDOGroup::kMaxNesting, TDOGroup::kMaxNesting + 1}) {
        TDrawSite s;
        s.Scaler().SetUnitDPI(254);
        s.InsertObject(nested(depth));
        TMemoryStream stream;
        WriteComponentStream(stream, s);
        stream.SetPosition(0);
        TDrawSite copy;
        if (depth <= TDOGroup::kMaxNesting) {
            ReadComponentStream(stream, &copy);
            ASSERT_EQ(copy.ControlCount(), 1);
            // The only top-level object has the leaf's bounds, because each group's bounds are its
            // single child's bounds.
            EXPECT_EQ(static_cast<TDrawObject*>(copy.Controls(0))->GetBounds(),
                      (TRect{5, 5, 20, 20}));
        } else {
            EXPECT_THROW(ReadComponentStream(stream, &copy), Exception);
        }
    }
}
