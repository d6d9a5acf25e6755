// The edit history over real layout objects: seeded random editing (insert, move, group,
// ungroup, front, back, cut, paste, delete, lock, rotate) on a face with text, image and
// album photo objects; undoing each run of steps gives back the face's stored bytes, and
// redoing them gives back the edited ones. Also the album-photo rules of the commands.

#include "app/frame/AppFrame.h"
#include "document/stream/ComponentStream.h"
#include "document/stream/Stream.h"
#include "drawing/ActionList.h"
#include "drawing/DOGroup.h"
#include "drawing/DrawSite.h"
#include "drawing/DrawSiteActions.h"
#include "imaging/picture/SafetyBitmap.h"
#include "objects/AlbumPhoto.h"
#include "objects/ImageObject.h"
#include "objects/LOCreator.h"
#include "objects/LOText.h"
#include "objects/LOWizardText.h"
#include "objects/PhotoImageData.h"
#include "objects/TextSplit.h"

#include <gtest/gtest.h>
#include <QClipboard>
#include <QGuiApplication>
#include <random>

namespace {

// Serialises the whole site. Each round compares these bytes, so any streamed state that undo or
// redo does not restore makes the round fail.
QByteArray streamOf(TDrawSite& site) {
    TMemoryStream stream;
    WriteComponentStream(stream, site);
    return stream.Data();
}

QImage filled(int w, int h, QRgb colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// A 2000 x 1400 face at 254 units per inch. It holds three two-line texts at x 100, 600 and 1100,
// one image and two album photos at x 700 and 1300. The shared history is cleared before and after
// each test so that no steps carry over.
class RandomFace : public ::testing::Test {
protected:
    void SetUp() override {
        history.Clear();
        history.SetEnabled(true);
        site.Scaler().SetUnitDPI(254);
        site.SetLogSize(2000, 1400);
        for (int i = 0; i < 3; ++i) addText(QStringLiteral("文字%1\n二行目").arg(i), 100 + i * 500);
        auto image = std::make_unique<TLOImage>();
        image->SetLogBounds({100, 800, 500, 1100});
        image->ImageData()->Picture()->SetGraphic(
            std::make_unique<TSafetyBitmap>(filled(16, 12, qRgb(200, 10, 10))));
        site.InsertObject(std::move(image));
        for (int i = 0; i < 2; ++i) {
            auto photo = std::make_unique<TLOAlbumPhoto>();
            photo->SetLogBounds({700 + i * 600, 700, 1200 + i * 600, 1100});
            photo->PhotoImageObj()->Picture()->SetGraphic(
                std::make_unique<TSafetyBitmap>(filled(24, 16, qRgb(10, 10 * i, 200))));
            site.InsertObject(std::move(photo));
        }
    }
    void TearDown() override { history.Clear(); }

    void addText(const QString& text, int left) {
        auto t = std::make_unique<TLOWizardText>();
        t->SetLines(text.split('\n'));
        t->SetLogBounds({left, 100, left + 400, 400});
        site.InsertObject(std::move(t));
    }

    std::vector<TDrawObject*> objects() {
        TDOList list;
        site.CollectObjects(list, false);
        return list.Items();
    }

    // Clears the selection and then selects 1 to `most` objects in shuffled order, never more than
    // exist; for example, most 4 gives n in 1..4. max(1, most) keeps the modulus from being zero.
    void selectRandom(std::mt19937& rng, int most) {
        site.SelectAll(false);
        auto all = objects();
        std::shuffle(all.begin(), all.end(), rng);
        const int n = 1 + int(rng() % unsigned(std::max(1, most)));
        for (int i = 0; i < n && i < int(all.size()); ++i) all[size_t(i)]->SetSelected(true);
    }

    // One random command; answers false when it made no step.
    bool step(std::mt19937& rng) {
        // Packs the step count and the current position into one number; if either changes, the
        // command recorded a step.
        const int before = history.Count() * 100 + history.Current();
        switch (rng() % 11) {
            // The add step is recorded by hand after the insert, so that undo removes the object.
            case 0: {  // insert, as the object creator does
                auto t = std::make_unique<TLOWizardText>();
                t->SetLines({QStringLiteral("追加%1").arg(rng() % 100)});
                const int x = int(rng() % 1500);
                t->SetLogBounds({x, 500, x + 300, 700});
                TDrawObject* o = site.InsertObject(std::move(t));
                TActionList::Instance().Add(std::make_unique<TDOAddAction>(*o));
                break;
            }
            case 1: {  // move one object, as a drag does
                selectRandom(rng, 1);
                TDOList sel;
                site.CollectObjects(sel, true);
                if (sel.IsEmpty()) break;
                // The record is taken before the offset and committed after it, so the step holds
                // both the old and the new bounds.
                auto record = std::make_unique<TDOChangeAction>(*sel[0]);
                if (auto* e = QueryFacet<IDOEncloseBounds>(sel[0]))
                    e->OffsetBy(int(rng() % 200) - 100, int(rng() % 200) - 100);
                TDOChangeAction::Commit(std::move(record));
                break;
            }
            case 2:
                selectRandom(rng, 4);
                GroupSelection(site);
                break;
            case 3:
                selectRandom(rng, 3);
                UngroupSelection(site);
                break;
            case 4:
                selectRandom(rng, 3);
                front.ExecuteTarget(site);
                break;
            case 5:
                selectRandom(rng, 3);
                back.ExecuteTarget(site);
                break;
            case 6:
                selectRandom(rng, 2);
                cut.ExecuteTarget(site);
                break;
            case 7:
                paste.ExecuteTarget(site);
                break;
            case 8:
                selectRandom(rng, 2);
                clear.ExecuteTarget(site);
                break;
            case 9:
                selectRandom(rng, 3);
                if (rng() % 2)
                    lock.ExecuteTarget(site);
                else
                    unlock.ExecuteTarget(site);
                break;
            default:
                selectRandom(rng, 3);
                rotate.ExecuteTarget(site);
                break;
        }
        // Commands with nothing to act on, such as an ungroup with no group selected, record
        // nothing and are not counted as steps.
        return history.Count() * 100 + history.Current() != before;
    }

    TActionList& history = TActionList::Instance();
    TDrawSite site;
    TDSABringToFront front;
    TDSASendToBack back;
    TDSACut cut;
    TDSAPaste paste;
    TDSAClear clear;
    TDSALock lock;
    TDSAUnlock unlock;
    // Each use turns the selection by 90 degrees.
    TDSAOffsetAngle rotate{90};
};

}  // namespace

TEST_F(RandomFace, UndoAndRedoOfRandomEditsGiveBackTheStoredBytes) {
    // The captions name each command's step. A private clipboard format keeps cut and paste to
    // this test's own data.
    front.ActionString = "最前面";
    back.ActionString = "最背面";
    cut.ActionString = "切り取り";
    cut.SetClipboardFormat("VellumoHistoryTest");
    paste.ActionString = "貼り付け";
    paste.SetClipboardFormat("VellumoHistoryTest");
    clear.ActionString = "クリア";
    lock.ActionString = unlock.ActionString = rotate.ActionString = "設定変更";

    // A fixed seed makes every run pick the same commands.
    std::mt19937 rng(20261213);
    int commands = 0, groups = 0;
    for (int round = 0; round < 40; ++round) {
        history.Clear();
        const QByteArray start = streamOf(site);
        int steps = 0;
        // At most the history's limit, so that every step of the round can be undone.
        while (steps < TActionList::kLimit && commands < 400) {
            ++commands;
            if (step(rng)) ++steps;
        }
        for (TDrawObject* o : objects()) {
            if (dynamic_cast<TDOGroup*>(o)) ++groups;
        }
        const QByteArray edited = streamOf(site);
        while (history.CanUndo()) history.Undo();
        // After undoing everything, the position is -1 when the round made steps and 0 when it
        // made none.
        ASSERT_EQ(history.Current(), history.Count() > 0 ? -1 : 0);
        ASSERT_EQ(streamOf(site), start) << "round " << round;
        while (history.CanRedo()) history.Redo();
        ASSERT_EQ(streamOf(site), edited) << "round " << round;
    }
    EXPECT_GE(commands, 300);
    // Groups are counted after every round, so this proves that the runs made groups.
    EXPECT_GT(groups, 0);  // the runs did make groups
}

TEST_F(RandomFace, AlbumPhotosAreNeverGroupedAndFixedOnesAreAskedFor) {
    site.SelectAll(true);
    // Selecting everything and grouping it leaves both photos out of the group.
    GroupSelection(site);
    int photosOnTop = 0;
    for (TDrawObject* o : objects()) photosOnTop += dynamic_cast<TLOAlbumPhoto*>(o) != nullptr;
    EXPECT_EQ(photosOnTop, 2);
    EXPECT_EQ(objects().size(), 3u);  // the group and the two photos

    // Deleting a fixed photo asks first, through the frame's message hook.
    TAppFrame frame;
    QStringList asked;
    TMsgDlgBtn answer = mbNo;
    // The hook answers every question with `answer`. On mbNo the fixed photo stays; on mbYes the
    // second clear deletes it.
    frame.OnMessageBox = [&](const QString& text, const TMsgDlgButtons&, int, int) {
        asked << text;
        return answer;
    };
    TDSAQueryClear clear;
    clear.OnQuery = FixedPhotoQuery;
    site.SelectAll(false);
    TLOAlbumPhoto* photo = nullptr;
    for (TDrawObject* o : objects())
        if (auto* p = dynamic_cast<TLOAlbumPhoto*>(o)) photo = p;
    ASSERT_NE(photo, nullptr);
    photo->SetMovable(false);
    photo->SetSelected(true);
    clear.ExecuteTarget(site);
    EXPECT_EQ(asked, QStringList{"写真枠は固定されています。削除しても良いですか？"});
    EXPECT_TRUE(photo->IsOnSite());
    answer = mbYes;
    clear.ExecuteTarget(site);
    EXPECT_FALSE(photo->IsOnSite());

    // The photo rotation commands work through the photo-angle facet and show the angle.
    history.Undo();
    site.SelectAll(false);
    photo->SetSelected(true);
    TDSAPhotoRotate right(90), none(0);
    right.ExecuteTarget(site);
    EXPECT_EQ(photo->PhotoAngle(), 90);
    // UpdateTarget checks only the command whose angle matches the selected photo's, so the
    // 90-degree command is checked and the 0-degree one is not.
    right.UpdateTarget(site);
    none.UpdateTarget(site);
    EXPECT_TRUE(right.Checked);
    EXPECT_FALSE(none.Checked);
}

TEST(ObjectCreator, NamesMapThroughTheClassRegistry) {
    RegisterObjectCreator();
    TLOCreator creator;
    auto text = creator.NewObject("TLOText");
    ASSERT_NE(text, nullptr);
    // The name "TLOText" is registered to make a TLOWizardText.
    EXPECT_EQ(text->ClassType().name(), "TLOWizardText");
    auto rect = creator.NewObject("TLORect");
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->ClassType().name(), "TLORect");
    // OLE objects cannot be embedded here, and unknown names make nothing: their commands
    // stay off.
    for (const char* name : {"TLOOLEPaste", "TLONoSuchThing"}) {
        EXPECT_FALSE(TLOCreator::CanCreate(name)) << name;
        EXPECT_EQ(creator.NewObject(name), nullptr) << name;
    }
    EXPECT_EQ(TLOCreator::PlacementFor("TLOTextPaste"), TLOCreator::Placement::AtOnce);
    EXPECT_EQ(TLOCreator::PlacementFor("TLORect"), TLOCreator::Placement::DragOut);
    EXPECT_EQ(TLOCreator::PlacementFor("TLOText"), TLOCreator::Placement::EditFirst);
}

TEST_F(RandomFace, PastedTextIsCappedAndRecordedAsAdded) {
    RegisterObjectCreator();
    // 40000 characters on the clipboard; the pasted text is cut to kMaxPastedText, and the paste
    // is recorded as a single add step.
    QGuiApplication::clipboard()->setText(QString(40000, QChar(u'あ')));
    TDSAPaste paste;
    paste.ActionString = "貼り付け";
    // Objects only: the selected new text also gets its handles on the site.
    const size_t before = objects().size();
    paste.ExecuteTarget(site);
    ASSERT_EQ(objects().size(), before + 1);
    EXPECT_EQ(history.UndoCaption(), "追加");
    TDOList selected;
    site.CollectObjects(selected, true);
    ASSERT_EQ(selected.Count(), 1);
    auto* text = dynamic_cast<TLOText*>(selected[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text()->ToStringList().join(QString()).size(), TLOCreator::kMaxPastedText);
    history.Undo();
    EXPECT_EQ(objects().size(), before);
    // Emptying the clipboard keeps this text from reaching later tests.
    QGuiApplication::clipboard()->clear();
}

TEST_F(RandomFace, SplitTextMakesOneTextPerLineInStripsOfAtLeastOneUnit) {
    // Three lines in a rectangle two units high still give strips one unit high.
    for (const TRect& strip : SplitStrips({0, 0, 100, 2}, 3, false)) EXPECT_GE(strip.Height(), 1);
    // 90 units split into three vertical strips of 30, ordered from the right: 60..90 first, 0..30
    // last.
    const auto vertical = SplitStrips({0, 0, 90, 300}, 3, true);
    ASSERT_EQ(vertical.size(), 3u);
    EXPECT_EQ(vertical[0], (TRect{60, 0, 90, 300}));  // from the right
    EXPECT_EQ(vertical[2], (TRect{0, 0, 30, 300}));

    auto split = MakeSplitTextCommand();
    site.SelectAll(false);
    TDrawObject* first = nullptr;  // a text of two lines
    for (TDrawObject* o : objects())
        if (dynamic_cast<TLOText*>(o)) first = o;
    ASSERT_NE(first, nullptr);
    first->SetSelected(true);
    const int before = site.ControlCount();
    split->ExecuteTarget(site);
    // A two-line text gives two new texts, and the original stays on the site. One undo removes
    // both new texts.
    EXPECT_EQ(site.ControlCount(), before + 2);
    EXPECT_EQ(history.UndoCaption(), "文字列の分割");
    EXPECT_TRUE(first->IsOnSite());
    history.Undo();
    EXPECT_EQ(site.ControlCount(), before);
}
