// The content catalogues: figure/frame and background genres, image IDs with their
// compact ranges, and finding which genre a file belongs to, on small folders made here.
#include "library/ContentCatalogues.h"
#include "library/TemplateList.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using platform::IniFile;

namespace {

// The text is parsed from UTF-8, so section names can be non-ASCII.
IniFile ini(const char* text) {
    return IniFile::fromText(QString::fromUtf8(text));
}

}  // namespace

TEST(ShadeList, RecordsFieldsAndTheFilePlaced) {
    // Group 0 has alphaFrame on and three File keys: File1 with preview, plain and soft names,
    // File2 empty, and File3 with a preview only. Other is not a File key.
    const TShadeList list(
        ini("[基本]\nFolder=Data\\Figure\\Basic\nAlphaFrame=1\n"
            "File1=a.png,a_m.png,a_s.png\nFile2=\nFile3=b.jpg\nOther=x\n"
            "[Second]\nFolder=Data\\Figure\\Two\nAlphaFrame=0\n"));
    ASSERT_EQ(list.GroupCount(), 2);
    EXPECT_EQ(list.GenreNames(), QStringList({QStringLiteral("基本"), QStringLiteral("Second")}));
    const TShadeInfo& g = list.Group(0);
    EXPECT_TRUE(g.alphaFrame);
    EXPECT_FALSE(list.Group(1).alphaFrame);
    // Only two records remain: File2's empty value is skipped and Other is ignored.
    ASSERT_EQ(g.files.size(), 2u);  // the empty value adds nothing
    // PlacedFile(true) takes the third field (soft), and false takes the second (plain).
    EXPECT_EQ(g.files[0].PlacedFile(true), QStringLiteral("a_s.png"));
    EXPECT_EQ(g.files[0].PlacedFile(false), QStringLiteral("a_m.png"));
    // A record with the preview alone places the preview, soft-edged or not.
    EXPECT_EQ(g.files[1].plain, QString());
    EXPECT_EQ(g.files[1].PlacedFile(true), QStringLiteral("b.jpg"));
    EXPECT_EQ(g.files[1].PlacedFile(false), QStringLiteral("b.jpg"));
    // Names compares only the file name, ignoring the folder and case.
    EXPECT_TRUE(g.files[0].Names(QStringLiteral("/x/A_S.PNG")));
    EXPECT_FALSE(g.files[0].Names(QStringLiteral("/x/c.png")));
}

TEST(ContentFolders, GroupsAreFoundFromTheLastDataFolderWithRealNames) {
    // A program installed below a folder that is itself called "data".
    TempDir dir;
    // The program sits below a folder that is itself called "data". Folders are matched from the
    // last Data component on, so the outer one must not count.
    const QString root = dir.path() + QStringLiteral("/data/prog");
    TempDir other;
    const QString disc = other.path() + QStringLiteral("/media");
    dir.write(QStringLiteral("data/prog/Data/Figure/Animal/Cat.PNG"), "x");
    // The same relative tree is written under an unrelated root, standing for a disc copy.
    other.write(QStringLiteral("media/Data/Figure/Animal/Cat.PNG"), "x");
    const TContentLocator locator = MakeContentLocator({root});
    // The second group uses a lower-case key and path. Its record "cat.png,," leaves plain and
    // soft empty.
    const TShadeList list(ini("[Plain]\nFolder=Data\\Figure\nFile1=z.png\n"
                              "[Animals]\nfolder=data\\figure\\animal\nFile1=cat.png,,\n"),
                          locator);
    int index = -1;
    // The copy on the disc matches the same genre as the one beside the program.
    EXPECT_TRUE(list.FindGroup(disc + QStringLiteral("/Data/Figure/Animal/Cat.PNG"), index));
    EXPECT_EQ(index, 1);
    // FindRecord matches the record's name regardless of case.
    EXPECT_EQ(list.FindRecord(1, QStringLiteral("CAT.png")), 0);
    // When index starts at 0, only group 0 is tried. Its folder is not the file's, so the search
    // fails.
    index = 0;  // only the first group is tried
    EXPECT_FALSE(list.FindGroup(root + QStringLiteral("/Data/Figure/Animal/Cat.PNG"), index));
    index = -1;
    EXPECT_FALSE(list.FindGroup(root + QStringLiteral("/Data/Figure/Animal/Dog.png"), index));
    // The path has no Data folder, so its tail cannot match the folder's.
    EXPECT_FALSE(ContentFileInFolder(QStringLiteral("/tmp/Figure/Animal/Cat.PNG"),
                                     root + QStringLiteral("/Data/Figure/Animal")));
    // The real name is kept for opening on a case-sensitive file system.
    EXPECT_EQ(
        FindContentFile(root + QStringLiteral("/Data/Figure/Animal"), QStringLiteral("cat.*")),
        root + QStringLiteral("/Data/Figure/Animal/Cat.PNG"));
    // The locator takes backslashed paths in any case and returns the real spelling; a folder that
    // does not exist gives an empty string.
    EXPECT_EQ(locator(QStringLiteral("DATA\\FIGURE\\animal")),
              root + QStringLiteral("/Data/Figure/Animal"));
    EXPECT_TRUE(locator(QStringLiteral("Data\\Frame")).isEmpty());
    // Open returns null when the catalogue file is absent.
    EXPECT_EQ(TShadeList::Open(locator, QStringLiteral("Data\\Figure\\Figure.dat")), nullptr);
}

TEST(BackGroundList, SubGenresNeedTwoFieldsAndDecideTheFolderShown) {
    TempDir dir;
    dir.write(QStringLiteral("Data/BackGrnd/Sky/Blue/b1.png"), "x");
    dir.write(QStringLiteral("Data/BackGrnd/Plain/p1.png"), "x");
    // Section names split at commas into names. SubGenre1 has one field and is dropped. SubGenre2
    // gives a caption, a folder and the two flags 1 and 0.
    const TBackGroundList list(ini("[Sky,空]\nCaption=空\nGenre=Data\\BackGrnd\\Sky\n"
                                   "SubGenre1=Sky\nSubGenre2=青,Data\\BackGrnd\\Sky\\Blue,1,0\n"
                                   "[Plain]\nCaption=無地\nGenre=Data\\BackGrnd\\Plain\n"),
                               MakeContentLocator({dir.path()}));
    ASSERT_EQ(list.GroupCount(), 2);
    EXPECT_EQ(list.Group(0).names, QStringList({QStringLiteral("Sky"), QStringLiteral("空")}));
    ASSERT_EQ(list.Group(0).subGenres.size(), 1u);  // "Sky" alone adds no sub-genre
    EXPECT_TRUE(list.Group(0).subGenres[0].flag1);
    EXPECT_FALSE(list.Group(0).subGenres[0].flag2);
    // For sub-genre 0 the result is that sub-genre's folder; for -1 it is the group's Genre
    // folder. Both come back as written in the catalogue, unresolved.
    EXPECT_EQ(list.ShownFolder(0, 0), QStringLiteral("Data\\BackGrnd\\Sky\\Blue"));
    EXPECT_EQ(list.ShownFolder(1, -1), QStringLiteral("Data\\BackGrnd\\Plain"));
    int group = -1, sub = -1;
    // A file inside the sub-genre folder yields group 0 and sub-genre 0.
    ASSERT_TRUE(
        list.FindGenre(dir.file(QStringLiteral("Data/BackGrnd/Sky/Blue/b1.png")), group, sub));
    EXPECT_EQ(group, 0);
    EXPECT_EQ(sub, 0);
    // Only group is reset, so the sub of -1 for the Plain file shows that FindGenre also writes
    // sub.
    group = -1;
    ASSERT_TRUE(list.FindGenre(dir.file(QStringLiteral("Data/BackGrnd/Plain/p1.png")), group, sub));
    EXPECT_EQ(group, 1);
    EXPECT_EQ(sub, -1);
}

TEST(ImageIDs, ShortStyleRangesAreExpandedAndCapped) {
    // From the expectations: A%s with 3 digits from 1 to 3 gives A001 to A003, and F%s with 4
    // digits from 10 gives F0010 to F0012. The x1=q001 line follows, upper-cased to X1 and Q001.
    const TImageIDList ids(
        ini("[Data\\Figure]\nShortStyleDefine=A%s,3,1,3,F%s,4,10\nx1=q001\n"
            "[Data\\Figure\\Animal]\ncat=f100\n"
            "[Data\\Big]\nShortStyleDefine=N%s,12,1,50000,I%s,15,1\n"
            "[Data\\Empty]\nShortStyleDefine=E%s,1,5,4,E%s,1,1\n"
            "[Data\\Bad]\nShortStyleDefine=B%s,x,1,2,B%s,1,1\n"));
    const TIDHolder& first = ids.Holder(0);
    EXPECT_EQ(first.names, QStringList({"A001", "A002", "A003", "X1"}));
    EXPECT_EQ(first.ids, QStringList({"F0010", "F0011", "F0012", "Q001"}));
    // Requested widths of 12 and 15 digits become 9, and the range from 1 to 50000 stops at
    // kMaxRange entries; the last ID, I000010000, counts on from 1.
    const TIDHolder& big = ids.Holder(2);
    ASSERT_EQ(big.names.size(), TIDHolder::kMaxRange);
    EXPECT_EQ(big.names.front(), QStringLiteral("N000000001"));  // digits capped at 9
    EXPECT_EQ(big.ids.back(), QStringLiteral("I000010000"));
    EXPECT_TRUE(ids.Holder(3).names.isEmpty());  // first after last: empty
    // The constructor accepts the non-numeric width; the error surfaces only when holder 4 is
    // read.
    EXPECT_THROW(ids.Holder(4), EConvertError);
}

TEST(ImageIDs, FilesAndTemplatesFindTheirSectionByFolderTail) {
    const TImageIDList ids(
        ini("[Data\\Figure]\ncat=F001\n"
            "[Data\\Figure\\Animal]\ncat=F100\n"
            "[Data\\Cover\\Simple]\nPLAIN,0,0=C001\nplain,1,0=C002\n"));
    // The deeper section Data\Figure\Animal wins for a file in that folder. Folder and key match
    // regardless of case and extension, and MyData does not count as a Data folder.
    EXPECT_EQ(ids.IDOfFile(QStringLiteral("/opt/p/data/figure/animal/Cat.png")),
              QStringLiteral("F100"));
    EXPECT_EQ(ids.IDOfFile(QStringLiteral("/opt/p/Data/Figure/cat.bmp")), QStringLiteral("F001"));
    EXPECT_EQ(ids.IDOfFile(QStringLiteral("/opt/p/Data/Figure/dog.bmp")), QString());
    EXPECT_EQ(ids.IDOfFile(QStringLiteral("/opt/p/MyData/Figure/cat.bmp")), QString());
    // The lookup ignores case and returns the section folder plus the key, upper-cased and without
    // an extension.
    EXPECT_EQ(ids.FileOfID(QStringLiteral("f100")), QStringLiteral("Data\\Figure\\Animal\\CAT"));
    EXPECT_EQ(ids.FileOfID(QStringLiteral("Z999")), QString());
    // Template keys carry the file name and two numbers; Plain.vlt with 1 and 0 matches the
    // lower-case record, C002.
    EXPECT_EQ(ids.IDOfTemplate({QStringLiteral("/p/Data/Cover/Simple/Plain.vlt"), 1, 0, false}),
              QStringLiteral("C002"));
    // Captions: IDs when at least one item has one, else none (the list shows "No.%d").
    EXPECT_EQ(IDCaptions(&ids, {QStringLiteral("/p/Data/Figure/cat.png"),
                                QStringLiteral("/p/Data/Figure/x.png")}),
              QStringList({QStringLiteral("F001"), QString()}));
    EXPECT_TRUE(IDCaptions(&ids, {QStringLiteral("/p/Data/Other/cat.png")}).isEmpty());
}

TEST(TemplateFit, AspectClassesAndTheGenreCatalogue) {
    // The arguments are width then height. 100 by 105 is close enough to count as square, 111 high
    // is portrait, and a zero height falls to landscape.
    EXPECT_EQ(AspectClass(100, 105), TAspectClass::Square);
    EXPECT_EQ(AspectClass(100, 111), TAspectClass::Portrait);
    EXPECT_EQ(AspectClass(111, 100), TAspectClass::Landscape);
    EXPECT_EQ(AspectClass(100, 0), TAspectClass::Landscape);

    TempDir dir;
    dir.write(QStringLiteral("Cover/Simple/x.vlt"), "");
    // The FrontCover section names two genres and two folders, but only Simple exists on disk.
    const QString file = dir.write(QStringLiteral("Cover/Cover.dat"),
                                   "[FrontCover]\nName=シンプル, ナチュラル\nDir=simple,Natural\n");
    TTemplateGroup group;
    ASSERT_TRUE(group.Open(file));
    // The section name is matched regardless of case.
    group.SetSection(QStringLiteral("frontcover"));
    EXPECT_EQ(group.GenreNames(),
              QStringList({QStringLiteral("シンプル"), QStringLiteral("ナチュラル")}));
    // "simple" resolves to the real Cover/Simple. Index 2 is past both genres, so the result is
    // empty.
    EXPECT_EQ(group.GenreFolder(0), dir.file(QStringLiteral("Cover/Simple")));
    EXPECT_TRUE(group.GenreFolder(2).isEmpty());
    // There is no BackCover section, so no genres are listed.
    group.SetSection(QStringLiteral("BackCover"));
    EXPECT_TRUE(group.GenreNames().isEmpty());
    TTemplateGroup missing;
    EXPECT_FALSE(missing.Open(dir.file(QStringLiteral("none.dat"))));
}
