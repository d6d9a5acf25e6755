// corvane-tool edit: a script of verbs on an album face, one JSON line per verb, with the
// commands' captions and states, the history's captions, the fixed-photo question answered
// by --answer, and --save storing the face.

#include "tests/support/ToolRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Adds a parser for the tool's output to the shared tool fixture; the tests index the parsed lines
// by verb position.
class EditTool : public ToolFixture {
protected:
    // Splits the output on newlines, dropping empty ones, and parses each line as a JSON object. A
    // line that is not a JSON object becomes an empty QJsonObject, so any key read from it gives
    // false, 0 or an empty string, and the test fails on the value rather than crashing.
    QList<QJsonObject> lines(const QString& out) {
        QList<QJsonObject> list;
        for (const QString& l : out.split('\n', Qt::SkipEmptyParts))
            list << QJsonDocument::fromJson(l.toUtf8()).object();
        return list;
    }
};

}  // namespace

// The ten verbs map to out[0]..out[9] in order: insert text, insert OLE paste, select all, lock,
// lock, undo, history, split, paste, dump.
TEST_F(EditTool, ScriptShowsCaptionsStatesAndTheHistory) {
    const QString album = dir.file("a.vld");
    // Builds a fresh album from the paper file so the edit run starts from a known face.
    auto r = run({"album", "new", VELLUMO_BIN_DIR "/corvane.ppr", "はがき フチなし", album});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The raw string keeps \n as two characters, and the tool receives them inside the text=
    // value; the script needs a text that the later split verb can break up.
    const QString script = dir.write("s.txt", QStringLiteral(R"(insert TLOText text=一\n二
insert TLOOLEPaste
select all
cmd lock
cmd lock
cmd undo
history
cmd split
cmd paste
dump
)")
                                                  .toUtf8());
    // --clipboard-text supplies what the paste verb inserts, and --save makes the tool write the
    // face back into the album after the script.
    r = run({"edit", "--sheet", "2", "--clipboard-text", "貼る", "--save", album, script});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const auto out = lines(r.out);
    // One line per verb, including the verbs that fail or change nothing.
    ASSERT_EQ(out.size(), 10);
    EXPECT_TRUE(out[0]["inserted"].toBool());
    EXPECT_FALSE(out[1]["creatable"].toBool());  // no embedding of other programs' objects
    EXPECT_FALSE(out[1]["inserted"].toBool());
    // The first lock runs on the selection made by select all.
    EXPECT_EQ(out[3]["caption"].toString(), "固定する(&O)");
    EXPECT_TRUE(out[3]["enabled"].toBool());
    EXPECT_FALSE(out[4]["enabled"].toBool());  // already fixed
    // The undo command's caption names the step it would take back, here the lock.
    EXPECT_EQ(out[5]["caption"].toString(), "オブジェクト固定の取り消し(&U)");
    // After the undo, the insert is on top of the undo side and the undone lock waits on the redo
    // side.
    EXPECT_EQ(out[6]["undo"].toString(), "追加");
    EXPECT_EQ(out[6]["redo"].toString(), "オブジェクト固定");
    EXPECT_EQ(out[7]["caption"].toString(), "文字列の分割");
    // The split reports the object count it leaves behind.
    EXPECT_EQ(out[7]["objects"].toInt(), 3);
    EXPECT_EQ(out[8]["objects"].toInt(), 4);  // the pasted text
    // The dump lists every object on the sheet, matching the count after the paste.
    EXPECT_EQ(out[9]["objects"].toArray().size(), 4);

    // Reads the saved file in a separate run, so "objects 4" shows that --save stored the face as
    // the script left it.
    r = run({"album", "info", album});
    EXPECT_TRUE(r.out.contains("objects 4")) << r.out.toStdString();
}

TEST_F(EditTool, MouseVerbsDragHandlesAndMoveSettings) {
    const QString album = dir.file("m.vld");
    auto r = run({"album", "new", VELLUMO_BIN_DIR "/corvane.ppr", "はがき フチなし", album});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QString first = dir.write("m1.txt", QByteArray("insert TLOText text=ABC\ndump\n"));
    r = run({"edit", "--sheet", "2", "--save", album, first});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QJsonArray b = lines(r.out)[1]["objects"].toArray()[0].toObject()["bounds"].toArray();
    const int cx = (b[0].toInt() + b[2].toInt()) / 2, cy = (b[1].toInt() + b[3].toInt()) / 2;
    const int px = cx + (b[2].toInt() - b[0].toInt()) / 4;  // on the text, off its handles
    const QString second =
        dir.write("m2.txt", QStringLiteral("select 0\nhandles\npress %1,%2\ndrag %3,%4\n"
                                           "release %3,%4\ndump\npress %3,%4\nrelease %3,%4\n"
                                           "press %3,%4 ctrl\ndrag %5,%4\nrelease %5,%4\n"
                                           "move circle\nmove steps 45\nmove parallel on\n"
                                           "move bogus\npress 5,5\ndrag 8,8\ncancel\nhistory\n")
                                .arg(px)
                                .arg(cy)
                                .arg(px + 40)
                                .arg(cy + 30)
                                .arg(px + 140)
                                .toUtf8());
    r = run({"edit", "--sheet", "2", album, second});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), 19);
    // Eight handles of a text that is not turned, plus the bulge handle at its centre.
    const QJsonArray handles = out[1]["handles"].toArray();
    ASSERT_EQ(handles.size(), 9);
    EXPECT_EQ(handles[0].toObject()["cursor"].toString(), "size-nwse");
    EXPECT_EQ(handles[1].toObject()["cursor"].toString(), "size-we");
    EXPECT_EQ(handles[2].toObject()["hit"].toInt(), 8);  // texts turn by handles 2 and 5
    EXPECT_EQ(handles[2].toObject()["cursor"].toString(), "rotate");
    EXPECT_EQ(handles[8].toObject()["hit"].toInt(), 12);
    EXPECT_EQ(handles[8].toObject()["centre"].toArray(), (QJsonArray{cx, cy}));
    EXPECT_EQ(out[2]["ghosts"].toInt(), 1);
    EXPECT_TRUE(out[3]["running"].toBool());
    EXPECT_TRUE(out[4]["recorded"].toBool());
    EXPECT_EQ(out[4]["undo"].toString(), "移動");
    const QJsonArray moved = out[5]["objects"].toArray()[0].toObject()["bounds"].toArray();
    EXPECT_EQ(moved[0].toInt(), b[0].toInt() + 40);
    EXPECT_EQ(moved[1].toInt(), b[1].toInt() + 30);
    EXPECT_FALSE(out[7]["recorded"].toBool());  // a click changes nothing
    EXPECT_EQ(out[10]["undo"].toString(), "ドラッグコピー");
    EXPECT_EQ(out[10]["objects"].toInt(), 2);
    EXPECT_TRUE(out[11]["circular"].toBool());
    EXPECT_EQ(out[12]["step"].toInt(), 45);
    EXPECT_TRUE(out[12]["phased"].toBool());
    EXPECT_TRUE(out[13]["parallel"].toBool());
    EXPECT_TRUE(out[14].contains("error"));
    EXPECT_FALSE(out[17]["running"].toBool());  // cancelled
    EXPECT_EQ(out[18]["count"].toInt(), 2);
}
