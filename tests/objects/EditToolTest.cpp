// corvane-tool edit: a script of verbs on an album face, one JSON line per verb, with the
// commands' captions and states, the history's captions, the fixed-photo question answered
// by --answer, and --save storing the face.

#include "tests/support/ToolRunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class EditTool : public ToolFixture {
protected:
    QList<QJsonObject> lines(const QString& out) {
        QList<QJsonObject> list;
        for (const QString& l : out.split('\n', Qt::SkipEmptyParts))
            list << QJsonDocument::fromJson(l.toUtf8()).object();
        return list;
    }
};

}  // namespace

TEST_F(EditTool, ScriptShowsCaptionsStatesAndTheHistory) {
    const QString album = dir.file("a.vld");
    auto r = run({"album", "new", VELLUMO_BIN_DIR "/corvane.ppr", "はがき フチなし", album});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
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
    r = run({"edit", "--sheet", "2", "--clipboard-text", "貼る", "--save", album, script});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const auto out = lines(r.out);
    ASSERT_EQ(out.size(), 10);
    EXPECT_TRUE(out[0]["inserted"].toBool());
    EXPECT_FALSE(out[1]["creatable"].toBool());  // no embedding of other programs' objects
    EXPECT_FALSE(out[1]["inserted"].toBool());
    EXPECT_EQ(out[3]["caption"].toString(), "固定する(&O)");
    EXPECT_TRUE(out[3]["enabled"].toBool());
    EXPECT_FALSE(out[4]["enabled"].toBool());  // already fixed
    EXPECT_EQ(out[5]["caption"].toString(), "オブジェクト固定の取り消し(&U)");
    EXPECT_EQ(out[6]["undo"].toString(), "追加");
    EXPECT_EQ(out[6]["redo"].toString(), "オブジェクト固定");
    EXPECT_EQ(out[7]["caption"].toString(), "文字列の分割");
    EXPECT_EQ(out[7]["objects"].toInt(), 3);
    EXPECT_EQ(out[8]["objects"].toInt(), 4);  // the pasted text
    EXPECT_EQ(out[9]["objects"].toArray().size(), 4);

    r = run({"album", "info", album});
    EXPECT_TRUE(r.out.contains("objects 4")) << r.out.toStdString();
}
