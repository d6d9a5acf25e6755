// The edit history and its records: steps, groups, the limit, repeat, the disabled
// history, and the records of order, change, insertion and deletion on a real draw site.

#include "document/stream/ComponentStream.h"
#include "document/stream/Stream.h"
#include "drawing/ActionList.h"
#include "drawing/DOList.h"
#include "drawing/DrawSite.h"
#include "platform/Exception.h"
#include "tests/drawing/DrawTestSite.h"

#include <gtest/gtest.h>

namespace {

// A step that writes what it is asked to do into a shared log.
class TLogStep : public TActionBase {
public:
    TLogStep(QStringList& log, const QString& name, bool repeatable = false, int* freed = nullptr)
        : log_(log), name_(name), freed_(freed) {
        SetCapabilities(true, true, repeatable);
        SetCaption(name);
    }
    ~TLogStep() override {
        if (freed_) ++*freed_;
    }
    void Undo() override { log_ << "undo " + name_; }
    void Redo() override { log_ << "redo " + name_; }
    void DoAgain() override { log_ << "again " + name_; }

private:
    QStringList& log_;
    QString name_;
    int* freed_;
};

std::unique_ptr<TDrawSite> makeSite() {
    auto site = std::make_unique<TDrawSite>();
    site->Scaler().SetUnitDPI(254);
    site->SetLogSize(1000, 500);
    return site;
}

TTestRect* addRect(TDrawSite& site, const QString& name, const TRect& r) {
    return static_cast<TTestRect*>(site.InsertObject(std::make_unique<TTestRect>(name, r)));
}

QString order(const TDrawSite& site) {
    TDOList list;
    site.CollectObjects(list, false);
    QStringList names;
    for (TDrawObject* o : list) names << o->Name();
    return names.join(',');
}

QByteArray streamOf(TDrawSite& site) {
    TMemoryStream stream;
    WriteComponentStream(stream, site);
    return stream.Data();
}

}  // namespace

TEST(History, LimitCurrentAndCaptions) {
    TActionList h;
    QStringList log;
    int freed = 0;
    EXPECT_FALSE(h.CanUndo());
    h.Clear();  // harmless when empty
    EXPECT_FALSE(h.CanUndo());
    EXPECT_FALSE(h.CanRedo());
    EXPECT_TRUE(h.UndoCaption().isEmpty());
    EXPECT_TRUE(h.RedoCaption().isEmpty());

    for (int i = 1; i <= 11; ++i)
        h.Add(std::make_unique<TLogStep>(log, QString::number(i), false, &freed));
    EXPECT_EQ(h.Count(), 10);
    EXPECT_EQ(freed, 1);  // the oldest went
    EXPECT_EQ(h.UndoCaption(), "11");
    int undone = 0;
    while (h.CanUndo()) {
        h.Undo();
        ++undone;
    }
    EXPECT_EQ(undone, 10);
    EXPECT_EQ(h.Current(), -1);
    EXPECT_EQ(log.first(), "undo 11");
    EXPECT_EQ(log.last(), "undo 2");
    EXPECT_EQ(h.RedoCaption(), "2");
    h.Redo();
    EXPECT_EQ(log.last(), "redo 2");
    h.Undo();

    // A new step after undoing everything discards all ten.
    h.Add(std::make_unique<TLogStep>(log, "new", false, &freed));
    EXPECT_EQ(freed, 11);
    EXPECT_EQ(h.Count(), 1);
    EXPECT_EQ(h.Current(), 0);
    EXPECT_FALSE(h.CanRedo());
    h.Clear();
    EXPECT_EQ(freed, 12);
    EXPECT_FALSE(h.CanUndo());
}

TEST(History, GroupsNestingAndErrors) {
    TActionList h;
    QStringList log;
    EXPECT_THROW(
        {
            try {
                h.EndGroup();
            } catch (const Exception& e) {
                EXPECT_EQ(e.message(), "group level is invalid");
                throw;
            }
        },
        Exception);
    EXPECT_EQ(h.Count(), 0);

    h.BeginGroup("empty");
    h.EndGroup();
    EXPECT_EQ(h.Count(), 0);  // no members: dropped

    h.BeginGroup(QString());
    h.Add(std::make_unique<TLogStep>(log, "a"));
    h.BeginGroup("inner");
    h.Add(std::make_unique<TLogStep>(log, "b"));
    h.Add(std::make_unique<TLogStep>(log, "c"));
    h.EndGroup();
    h.Add(std::make_unique<TLogStep>(log, "d"));
    EXPECT_EQ(h.Count(), 0);  // still collecting
    h.EndGroup();
    ASSERT_EQ(h.Count(), 1);
    auto* group = dynamic_cast<TActionGroup*>(h.Item(0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Count(), 3);     // the inner group is one member
    EXPECT_EQ(h.UndoCaption(), "a");  // the first member's caption
    h.Undo();
    EXPECT_EQ(log, (QStringList{"undo d", "undo c", "undo b", "undo a"}));
    log.clear();
    h.Redo();
    EXPECT_EQ(log, (QStringList{"redo a", "redo b", "redo c", "redo d"}));
}

TEST(History, RepeatAndDisabled) {
    TActionList h;
    QStringList log;
    int freed = 0;
    h.Add(std::make_unique<TLogStep>(log, "r", true));
    EXPECT_TRUE(h.CanRepeat());
    EXPECT_TRUE(h.CanRedo());
    EXPECT_EQ(h.RedoCaption(), "r");
    h.Redo();
    h.Redo();
    EXPECT_EQ(log, (QStringList{"again r", "again r"}));
    EXPECT_EQ(h.Current(), 0);
    h.SetRepeatEnabled(false);
    EXPECT_FALSE(h.CanRedo());
    EXPECT_TRUE(h.RedoCaption().isEmpty());

    // A group with a member that cannot repeat cannot repeat.
    h.SetRepeatEnabled(true);
    h.BeginGroup("g");
    h.Add(std::make_unique<TLogStep>(log, "x", true));
    h.Add(std::make_unique<TLogStep>(log, "y", false));
    h.EndGroup();
    EXPECT_FALSE(h.CanRedo());

    h.SetEnabled(false);
    h.Add(std::make_unique<TLogStep>(log, "lost", false, &freed));
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(h.Count(), 2);
}

class HistorySite : public ::testing::Test {
protected:
    void SetUp() override {
        TActionList::Instance().Clear();
        TActionList::Instance().SetEnabled(true);
        site = makeSite();
        a = addRect(*site, "A", {10, 10, 100, 100});
        b = addRect(*site, "B", {200, 10, 300, 100});
        c = addRect(*site, "C", {400, 10, 500, 100});
    }
    void TearDown() override { TActionList::Instance().Clear(); }

    TActionList& history = TActionList::Instance();
    std::unique_ptr<TDrawSite> site;
    TTestRect *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(HistorySite, ChangeRecordCommitsOnlyReportedChanges) {
    auto quiet = std::make_unique<TDOChangeAction>(*a);
    ASSERT_NE(quiet->BeforeCopy(), nullptr);
    EXPECT_EQ(quiet->BeforeCopy()->Owner(), nullptr);  // undo copies belong to the record
    TDOChangeAction::Commit(std::move(quiet), history);
    EXPECT_EQ(history.Count(), 0);

    const QByteArray before = streamOf(*site);
    auto record = std::make_unique<TDOChangeAction>(*a);
    a->SetLogBounds({20, 30, 120, 130});
    TDOChangeAction::Commit(std::move(record), history);
    ASSERT_EQ(history.Count(), 1);
    const QByteArray after = streamOf(*site);
    EXPECT_NE(before, after);
    history.Undo();
    EXPECT_EQ(streamOf(*site), before);
    EXPECT_TRUE(a->Selected());
    history.Redo();
    EXPECT_EQ(streamOf(*site), after);
}

TEST_F(HistorySite, AddAndDeleteRestoreOrderAndOwnership) {
    // Deleting two objects, bottom-most first, as one step.
    history.BeginGroup("del");
    for (TTestRect* o : {a, b}) {
        history.Add(std::make_unique<TDODelAction>(*o));
        o->Changed();
        o->SetParent(nullptr);
    }
    history.EndGroup();
    EXPECT_EQ(order(*site), "C");
    history.Undo();
    EXPECT_EQ(order(*site), "C,B,A");
    EXPECT_TRUE(a->Selected() && b->Selected());
    history.Redo();
    EXPECT_EQ(order(*site), "C");

    // A new step drops the redo part; the delete record frees the objects it owns.
    TDrawObjectRef<> ra(a);
    history.Clear();
    EXPECT_TRUE(ra.Expired());
    EXPECT_EQ(site->ComponentCount(), 1);

    // An undone add record owns its object until it is redone or freed.
    TTestRect* d = addRect(*site, "D", {10, 200, 50, 250});
    history.Add(std::make_unique<TDOAddAction>(*d));
    history.Undo();
    EXPECT_FALSE(d->IsOnSite());
    history.Redo();
    EXPECT_TRUE(d->IsOnSite());
    EXPECT_EQ(order(*site), "D,C");

    // A record made for an object that is not on a draw site is refused.
    TTestRect loose("L", {0, 0, 5, 5});
    EXPECT_THROW(TDOAddAction{loose}, Exception);
}

TEST_F(HistorySite, LayerRecordsSkipVanishedObjects) {
    auto record = std::make_unique<TDOLayerAction>(*site);
    a->BringToFrontInGroup();
    TDOLayerAction::Commit(std::move(record), history);
    EXPECT_EQ(order(*site), "A,C,B");
    delete b;  // destroyed outside the history
    history.Undo();
    EXPECT_EQ(order(*site), "C,A");
    history.Redo();
    EXPECT_EQ(order(*site), "A,C");
}

TEST_F(HistorySite, ClearingWithObjectsOwnedByUndoneRecords) {
    // Freeing the site first must not free the objects a second time through the records.
    history.Add(std::make_unique<TDODelAction>(*c));
    c->SetParent(nullptr);
    site.reset();
    history.Clear();
    SUCCEED();
}
