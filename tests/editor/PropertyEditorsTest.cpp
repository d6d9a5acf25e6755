// The object property editors: their models on real objects, the picture filter taken
// from the program's macro, and the dialogs driven offscreen through the dialog hook,
// also from the creator's insert commands on a draw site.
#include "app/frame/AppFrame.h"
#include "app/frame/ProgramMacros.h"
#include "document/Strings.h"
#include "document/stream/Font.h"
#include "drawing/ActionList.h"
#include "drawing/DOList.h"
#include "drawing/DrawSite.h"
#include "editor/PropertyDesigner.h"
#include "editor/PropertyDialogs.h"
#include "imaging/color/ColorFill.h"
#include "objects/AlbumPhoto.h"
#include "objects/DateText.h"
#include "objects/ImageObject.h"
#include "objects/LOCreator.h"
#include "objects/LODate.h"
#include "objects/LOWizardText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTest>

namespace {

// A picture file of w x h pixels.
QString writePng(const TempDir& dir, const QString& name, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(30, 120, 200));
    const QString path = dir.file(name);
    image.save(path);
    return path;
}

// Sets the dialog hook for the life of the object; the hook answers through `drive`.
class DialogDriver {
public:
    explicit DialogDriver(std::function<int(QDialog&)> drive) {
        PropertyDialogHook() = [this, drive](QDialog& d) {
            ++shown;
            titles << d.windowTitle();
            return drive(d);
        };
    }
    ~DialogDriver() { PropertyDialogHook() = nullptr; }
    int shown = 0;
    QStringList titles;
};

// Presses OK as a user would: the result is what the dialog ends with.
int pressOk(QDialog& d) {
    d.show();  // shown, not run: the test goes on at once
    auto* ok = d.findChild<QPushButton*>();
    for (QPushButton* b : d.findChildren<QPushButton*>())
        if (b->text() == QLatin1String("OK")) ok = b;
    if (ok && ok->isEnabled()) QTest::mouseClick(ok, Qt::LeftButton);
    return d.result();
}

// Messages raised while a dialog applies its values are answered here.
class MessageCatcher {
public:
    MessageCatcher() {
        frame_.OnMessageBox = [this](const QString& text, const TMsgDlgButtons&, int, int) {
            texts << text;
            return mbOK;
        };
    }
    QStringList texts;

private:
    TAppFrame frame_;
};

// Objects on the site (a selected object's handles are controls too).
int objectCount(TDrawSite& site) {
    TDOList list;
    site.CollectObjects(list, false);
    return list.Count();
}

}  // namespace

TEST(PropertyModels, TextReadsAndWritesTheObject) {
    TLOWizardText text;
    text.SetLines({QStringLiteral("一行目"), QStringLiteral("二行目")});
    TFont font;
    font.Assign(*text.Font());
    font.SetName(QStringLiteral("IPAGothic"));
    font.SetSize(18);
    text.SetFont(font);
    text.TextColor()->SetKind(cskGradation);
    text.TextColor()->SetColor(0x112233);

    TTextPropertyModel model(text);
    EXPECT_EQ(model.Text, QStringLiteral("一行目\n二行目"));
    EXPECT_EQ(model.FontName, QStringLiteral("IPAGothic"));
    EXPECT_EQ(model.FontSize, 18);
    EXPECT_EQ(model.Colour, 0x112233);
    EXPECT_FALSE(model.Vertical);
    EXPECT_TRUE(model.CanAccept());

    // An unchanged colour leaves a gradient text as it is.
    model.Text = QStringLiteral("A\r\nB\nC");
    model.FontSize = 40;
    model.Apply(text);
    EXPECT_EQ(text.Text()->ToStringList(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(text.Font()->Size(), 40);
    EXPECT_EQ(text.TextColor()->Kind(), cskGradation);

    model.Colour = 0x0000FF;
    model.Vertical = true;
    model.Apply(text);
    EXPECT_EQ(text.TextColor()->Kind(), cskSolid);
    EXPECT_EQ(text.TextColor()->Color(), 0x0000FF);
    EXPECT_TRUE(text.Vertical());

    for (const QString& blank : {QString(), QStringLiteral(" \n ")}) {
        model.Text = blank;
        EXPECT_FALSE(model.CanAccept());
    }
    model.Text = QStringLiteral("x");
    model.FontSize = 0;
    EXPECT_FALSE(model.CanAccept());
    model.FontSize = 12;
    model.Text = QString(TTextPropertyModel::kMaxText + 1, QChar(u'a'));
    EXPECT_FALSE(model.CanAccept());
}

TEST(PropertyModels, DateFormatPreviewAndUpdateKind) {
    TLODate date;
    date.SetDate(38112.0);  // 5 May 2004
    date.SetFormat(QStringLiteral("yyyy/mm/dd"));
    TDatePropertyModel model(date);
    EXPECT_EQ(model.Preview(), QStringLiteral("2004/05/05"));
    model.Format = QStringLiteral("d $(LongMonthA) yyyy");
    EXPECT_EQ(model.Preview(), QStringLiteral("5 May 2004"));
    EXPECT_TRUE(TDatePropertyModel::PresetFormats().contains(model.Format));
    model.Update = dufSave;
    model.Apply(date);
    EXPECT_EQ(date.Format(), model.Format);
    EXPECT_EQ(date.UpdateFlag(), dufSave);
    EXPECT_EQ(date.Date(), 38112.0);  // the date stays
    EXPECT_EQ(date.Text()->ToStringList().join(QString()), QStringLiteral("5 May 2004"));

    const auto kinds = TDatePropertyModel::UpdateKinds();
    ASSERT_EQ(kinds.size(), 4u);
    EXPECT_EQ(kinds[0].first, dufNo);
    EXPECT_EQ(kinds[3].first, dufSave);
    for (const auto& [flag, caption] : kinds) EXPECT_FALSE(caption.isEmpty()) << flag;
}

TEST(PropertyModels, PictureFilterComesFromTheProgramsExtensions) {
    EXPECT_EQ(PicturePatterns(QStringLiteral(".bmp;.JPG;;png;.bmp")),
              QStringLiteral("*.bmp *.JPG *.png"));
    {
        // Without a frame there is no extension list: all files only.
        EXPECT_EQ(PictureFileFilter().count(QStringLiteral(";;")), 0);
    }
    TAppFrame frame;
    ConfigureProgramFrame(frame, QStringLiteral("/nonexistent/corvane"));
    const QString filter = PictureFileFilter();
    EXPECT_TRUE(filter.contains(QStringLiteral("(*.bmp *.jpg *.jpeg *.wmf *.emf *.cbm *.png)")))
        << filter.toStdString();
    EXPECT_TRUE(filter.contains(QStringLiteral(";;")));
    frame.Macro().SetValue(QStringLiteral("ImageFileExtentions"), QStringLiteral(".png;.tif"));
    EXPECT_TRUE(PictureFileFilter().contains(QStringLiteral("(*.png *.tif)")));
}

TEST(PropertyModels, ImageAndPhotoFiles) {
    TempDir dir;
    const QString png = writePng(dir, "picture.png", 400, 200);

    TLOAlbumIllust image;
    TImagePropertyModel model(image);
    EXPECT_FALSE(model.HasPicture());
    EXPECT_FALSE(model.CanAccept());  // nothing to show yet
    model.FileName = dir.file("missing.png");
    EXPECT_FALSE(model.CanAccept());
    model.FileName = png;
    ASSERT_TRUE(model.CanAccept());
    model.Apply(image);
    EXPECT_EQ(image.ImageData()->Picture()->Width(), 400);
    ASSERT_GT(image.Height(), 0);  // sized to the picture's shape
    EXPECT_NEAR(double(image.Width()) / image.Height(), 2.0, 0.01);
    // Now it holds a picture, an empty file name keeps it.
    TImagePropertyModel again(image);
    EXPECT_TRUE(again.HasPicture());
    EXPECT_TRUE(again.CanAccept());
    // A file of an unknown kind raises the reader's error.
    const QString odd = dir.write("notes.xyz", "text");
    again.FileName = odd;
    EXPECT_THROW(again.Apply(image), std::exception);

    TLOAlbumPhoto photo;
    TPhotoPropertyModel frame(photo);
    EXPECT_TRUE(frame.EmptyFrame);  // a new photo has no picture
    EXPECT_TRUE(frame.CanAccept());
    frame.Apply(photo);  // an empty frame placed without a size gets the L size
    EXPECT_EQ(photo.Width(), TPhotoPropertyModel::kFrameWidth);
    EXPECT_EQ(photo.Height(), TPhotoPropertyModel::kFrameHeight);

    TLOAlbumPhoto fresh;
    TPhotoPropertyModel withFile(fresh);
    withFile.EmptyFrame = false;
    EXPECT_FALSE(withFile.CanAccept());
    withFile.FileName = png;
    withFile.Apply(fresh);
    EXPECT_FALSE(fresh.IsEmptyFrame());
    EXPECT_GT(fresh.Width(), fresh.Height());  // the photo's size
    // Back to an empty frame: the picture goes, the slot keeps its size.
    const int width = fresh.Width();
    TPhotoPropertyModel emptied(fresh);
    emptied.EmptyFrame = true;
    emptied.Apply(fresh);
    EXPECT_TRUE(fresh.IsEmptyFrame());
    EXPECT_EQ(fresh.Width(), width);
}

TEST(PropertyDialogs, TextDialogEditsThroughItsControls) {
    TLOWizardText text;
    text.SetLines({QStringLiteral("前")});
    TTextPropertyDialog dialog(text);
    dialog.show();
    auto* edit = dialog.findChild<QPlainTextEdit*>("text");
    auto* size = dialog.findChild<QSpinBox*>("size");
    auto* font = dialog.findChild<QComboBox*>("font");
    auto* vertical = dialog.findChild<QCheckBox*>("vertical");
    auto* colour = dialog.findChild<QPushButton*>("colour");
    ASSERT_TRUE(edit && size && font && vertical && colour);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("前"));

    // Emptying the text disables OK; typing enables it again.
    edit->clear();
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    QTest::keyClicks(edit, QStringLiteral("abc"));
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    size->setValue(30);
    font->setEditText(QStringLiteral("DejaVu Sans"));
    QTest::keyClick(vertical, Qt::Key_Space);
    {
        // The colour chooser runs through the hook too.
        DialogDriver driver([](QDialog& d) {
            auto* chooser = dynamic_cast<QColorDialog*>(&d);
            if (!chooser) return int(QDialog::Rejected);
            chooser->setCurrentColor(QColor(255, 0, 0));
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(colour, Qt::LeftButton);
        EXPECT_EQ(driver.shown, 1);
    }
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(text.Text()->ToStringList(), QStringList{"abc"});
    EXPECT_EQ(text.Font()->Size(), 30);
    EXPECT_EQ(text.Font()->Name(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(text.Vertical());
    EXPECT_EQ(text.TextColor()->Color(), 0x0000FF);  // red, as stored: 0x00BBGGRR
}

TEST(PropertyDialogs, DateDialogShowsThePreview) {
    TLODate date;
    date.SetDate(38112.0);
    TDatePropertyDialog dialog(date);
    dialog.show();
    auto* format = dialog.findChild<QComboBox*>("format");
    auto* preview = dialog.findChild<QLabel*>("preview");
    auto* update = dialog.findChild<QComboBox*>("update");
    ASSERT_TRUE(format && preview && update);
    format->setEditText(QStringLiteral("yy-m-d"));
    EXPECT_EQ(preview->text(), QStringLiteral("04-5-5"));
    update->setCurrentIndex(2);
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(date.Format(), QStringLiteral("yy-m-d"));
    EXPECT_EQ(date.UpdateFlag(), dufPrint);
}

TEST(PropertyDialogs, PictureDialogsChooseFilesAndReportUnreadableOnes) {
    MessageCatcher messages;
    ConfigureProgramFrame(*TAppFrame::Current(), QStringLiteral("/nonexistent/corvane"));
    TempDir dir;
    const QString png = writePng(dir, "photo.png", 60, 30);
    const QString broken = dir.write("broken.png", "not a picture");

    TLOAlbumIllust image;
    image.SetImageSource(isOnePoint);
    TImagePropertyDialog dialog(image, true);
    dialog.show();
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    QStringList filters;
    {
        DialogDriver driver([&](QDialog& d) {
            auto* files = dynamic_cast<QFileDialog*>(&d);
            if (!files) return int(QDialog::Rejected);
            filters = files->nameFilters();
            files->selectFile(broken);
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(dialog.findChild<QPushButton*>("browse"), Qt::LeftButton);
    }
    ASSERT_FALSE(filters.isEmpty());
    EXPECT_TRUE(filters.front().contains(QStringLiteral("*.png")));
    EXPECT_EQ(dialog.findChild<QLineEdit*>("file")->text(), broken);
    // The broken file: the error is shown, the dialog stays open, the object unchanged.
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(image.ImageData()->Picture()->Empty());
    dialog.findChild<QLineEdit*>("file")->setText(png);
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(image.ImageData()->Picture()->Width(), 60);

    TLOAlbumPhoto photo;
    TPhotoPropertyDialog photoDialog(photo);
    photoDialog.show();
    auto* fromFile = photoDialog.findChild<QRadioButton*>("fromFile");
    auto* file = photoDialog.findChild<QLineEdit*>("file");
    ASSERT_TRUE(fromFile && file);
    EXPECT_FALSE(file->isEnabled());  // a new photo starts as an empty frame
    QTest::keyClick(fromFile, Qt::Key_Space);
    EXPECT_TRUE(file->isEnabled());
    EXPECT_FALSE(photoDialog.OkButton()->isEnabled());
    file->setText(png);
    QTest::mouseClick(photoDialog.OkButton(), Qt::LeftButton);
    EXPECT_EQ(photoDialog.result(), QDialog::Accepted);
    EXPECT_FALSE(photo.IsEmptyFrame());
}

TEST(PropertyDesigner, InsertCommandsOpenTheDialogBeforePlacing) {
    RegisterObjectCreator();
    RegisterPropertyEditors();
    TActionList& history = TActionList::Instance();
    history.Clear();
    history.SetEnabled(true);
    TDrawSite site;
    site.Scaler().SetUnitDPI(254);
    site.SetLogSize(2000, 1400);

    // Cancelled: nothing is placed and the history stays empty.
    {
        DialogDriver driver([](QDialog&) { return int(QDialog::Rejected); });
        EXPECT_FALSE(TDODesignerList::Instance().CreateObject(&site, QStringLiteral("TLOText")));
        EXPECT_EQ(driver.shown, 1);
    }
    EXPECT_EQ(site.ControlCount(), 0);
    EXPECT_EQ(history.Count(), 0);

    // Confirmed: the typed text is placed, selected, as one step.
    {
        DialogDriver driver([](QDialog& d) {
            QTest::keyClicks(d.findChild<QPlainTextEdit*>("text"), QStringLiteral("Hello"));
            return pressOk(d);
        });
        EXPECT_TRUE(TDODesignerList::Instance().CreateObject(&site, QStringLiteral("TLOText")));
        EXPECT_EQ(driver.titles.size(), 1);
    }
    ASSERT_EQ(objectCount(site), 1);
    EXPECT_EQ(history.Count(), 1);
    TDOList placed;
    site.CollectObjects(placed, true);
    ASSERT_EQ(placed.Count(), 1);
    auto* text = dynamic_cast<TLOText*>(placed[0]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text()->ToStringList(), QStringList{"Hello"});

    // Each kind opens its own dialog; scanned images and figures have none.
    {
        DialogDriver driver([](QDialog&) { return int(QDialog::Rejected); });
        for (const char* name : {"TLODate", "TLOImage", "TLOOnePoint", "TLOAlbumPhoto"})
            TDODesignerList::Instance().CreateObject(&site, QString::fromLatin1(name));
        EXPECT_EQ(driver.shown, 4);
        EXPECT_EQ(QSet<QString>(driver.titles.begin(), driver.titles.end()).size(), 4);
        for (const char* name : {"TLOTwain", "TLOAlphaMask"})
            EXPECT_FALSE(
                TDODesignerList::Instance().CreateObject(&site, QString::fromLatin1(name)));
        EXPECT_EQ(driver.shown, 4);
    }
    EXPECT_EQ(objectCount(site), 1);

    // A placed object is edited through the same designer: cancel leaves it alone.
    {
        DialogDriver driver([](QDialog& d) {
            d.findChild<QPlainTextEdit*>("text")->setPlainText(QStringLiteral("changed"));
            return int(QDialog::Rejected);
        });
        EXPECT_FALSE(TDODesignerList::Instance().EditObject(text));
    }
    EXPECT_EQ(text->Text()->ToStringList(), QStringList{"Hello"});
    history.Clear();
}

TEST(PropertyDialogs, Screenshots) {
    // With VELLUMO_SHOTS set, each dialog is grabbed there for a look.
    const QString shots = qEnvironmentVariable("VELLUMO_SHOTS");
    if (shots.isEmpty()) GTEST_SKIP() << "VELLUMO_SHOTS not set";
    TAppFrame frame;
    ConfigureProgramFrame(frame, QStringLiteral("/nonexistent/corvane"));
    TLOWizardText text;
    text.SetLines({QStringLiteral("お誕生日"), QStringLiteral("おめでとう")});
    TLODate date;
    TLOAlbumIllust image;
    TLOAlbumPhoto photo;
    TTextPropertyDialog d1(text);
    TDatePropertyDialog d2(date);
    TImagePropertyDialog d3(image, false);
    TPhotoPropertyDialog d4(photo);
    const std::vector<std::pair<QDialog*, QString>> all = {
        {&d1, "text"}, {&d2, "date"}, {&d3, "image"}, {&d4, "photo"}};
    for (const auto& [d, name] : all) {
        d->adjustSize();
        EXPECT_TRUE(d->grab().save(shots + "/property-dialog-" + name + ".png"));
    }
}
