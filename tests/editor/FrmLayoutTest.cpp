// The layout window on the offscreen platform: the status bar, page label and page strip
// around a selected photo, dropped files through text/uri-list, the commands' states and
// the site's screen picture on a high-density screen. Screenshots go to /tmp/shots.
#include "album/LabelData.h"
#include "album/NewAlbum.h"
#include "album/SheetRoles.h"
#include "app/frame/AppFrame.h"
#include "app/frame/ProgramMacros.h"
#include "drawing/ActionList.h"
#include "drawing/DrawSiteWidget.h"
#include "drawing/MoveSettings.h"
#include "drawing/Pivot.h"
#include "editor/ArrangeDialogs.h"
#include "editor/EditActions.h"
#include "editor/FrmLayout.h"
#include "editor/LayoutCommands.h"
#include "editor/PageStrip.h"
#include "editor/PasteKinds.h"
#include "editor/PhotoSizeDialog.h"
#include "editor/PropertyDesigner.h"
#include "editor/PropertyDialogs.h"
#include "imaging/picture/Metafile.h"
#include "imaging/picture/MetafileClipboard.h"
#include "imaging/picture/SafetyBitmap.h"
#include "objects/AlbumPhoto.h"
#include "objects/ImageObject.h"
#include "paper/PapersV2.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QThread>
#include <QUrl>

namespace {

const QString kCatalogue = QStringLiteral(VELLUMO_BIN_DIR "/corvane.ppr");

const TPaperInfo& paperNamed(const TPapersV2& papers, const QString& name) {
    return *papers.Papers(std::max(papers.IndexOfPaper(name), 0));
}

// The album photo frames on the site, back-most first.
std::vector<TLOAlbumPhoto*> framesOn(TDrawSite& site) {
    std::vector<TLOAlbumPhoto*> frames;
    for (int i = 0; i < site.ControlCount(); ++i)
        if (auto* p = dynamic_cast<TLOAlbumPhoto*>(site.Controls(i))) frames.push_back(p);
    return frames;
}

class LayoutWindow : public ::testing::Test {
protected:
    LayoutWindow() : config("XDG_CONFIG_HOME", dir.file("config")) {
        frame.OnMessageBox = [this](const QString& text, const TMsgDlgButtons& buttons, int, int) {
            asked << text;
            return buttons.front();
        };
        ConfigureProgramFrame(frame, QCoreApplication::applicationFilePath());
        papers.Open(kCatalogue, true);
        SetUpNewAlbum(data, papers,
                      paperNamed(papers, QStringLiteral("フォトアルバム用紙 A4 写真4枚")),
                      &paperNamed(papers, QStringLiteral("フォトアルバム用紙 A4 表紙")));
        data.SelectSheet(kFirstPageSheet);
        QDir().mkpath(QStringLiteral("/tmp/shots"));
    }
    ~LayoutWindow() override { TActionList::Instance().Clear(); }

    std::unique_ptr<TfrmLayout> open() {
        TLayoutEditor::LastZoom() = 0;  // auto scale
        auto form = std::make_unique<TfrmLayout>(data, nullptr);
        form->resize(1100, 760);
        form->show();
        QApplication::processEvents();
        form->IdlePass();
        return form;
    }

    TempDir dir;
    ScopedEnv config;
    TAppFrame frame;
    QStringList asked;
    TPapersV2 papers;
    TLabelData data;
};

TEST_F(LayoutWindow, ShowsTheSelectedPhotoWithStatusRulersAndPageStrip) {
    auto form = open();
    TDrawSite& site = form->SiteWidget().Site();
    const auto frames = framesOn(site);
    ASSERT_FALSE(frames.empty());
    TLOAlbumPhoto* photo = frames.front();
    photo->SetSelected(true);
    site.UpdateHandles();
    // A mouse move over the site shows its position in millimetres.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&form->SiteWidget(), &move);
    form->IdlePass();
    EXPECT_TRUE(form->StatusText(0).startsWith(QStringLiteral("マウス(")))
        << form->StatusText(0).toStdString();
    EXPECT_TRUE(form->StatusText(1).startsWith(QStringLiteral("位置(")));
    EXPECT_EQ(form->StatusText(4), QStringLiteral("%1%").arg(form->Editor().Zoom()));
    EXPECT_EQ(form->PageLabelText(), "1/1");
    EXPECT_EQ(form->PageStrip().count(), 3);
    // The current page is marked by its edge; its picture keeps the page's colours.
    {
        const QImage plain = form->PageStrip().SheetPicture(kFirstPageSheet);
        const QImage marked = form->PageStrip().SheetPicture(kFirstPageSheet, QIcon::Selected);
        ASSERT_EQ(plain.size(), marked.size());
        const QPoint middle(plain.width() / 2, plain.height() / 2);
        EXPECT_EQ(marked.pixel(middle), plain.pixel(middle));
        int edge = -1;  // the first column of the page from the left, along the middle row
        for (int x = 0; x < plain.width() && edge < 0; ++x)
            if (qAlpha(plain.pixel(x, middle.y())) != 0) edge = x;
        ASSERT_GE(edge, 1);
        EXPECT_NE(marked.pixel(edge, middle.y()), plain.pixel(edge, middle.y()));
    }
    // Auto scale fits the page into the scroll area.
    const QSize view = form->ScrollArea().viewport()->size();
    EXPECT_LE(form->SiteWidget().height(), view.height());

    // The commands follow the selection and the move settings.
    TLayoutCommands& commands = form->Commands();
    EXPECT_TRUE(commands.Action("size:full")->isEnabled());
    EXPECT_FALSE(commands.Action("size:same")->isEnabled());
    EXPECT_FALSE(commands.Action("page:delete")->isEnabled());
    EXPECT_TRUE(commands.Action("page:insert")->isEnabled());
    TMoveSettings::Instance() = {};
    commands.Action("move:step45")->trigger();
    commands.Action("move:parallel")->trigger();
    commands.Action("move:toggle")->trigger();
    form->IdlePass();
    EXPECT_EQ(TMoveSettings::Instance().StepAngle, 45);
    EXPECT_TRUE(commands.Action("move:step45")->isChecked());
    EXPECT_FALSE(commands.Action("move:step30")->isChecked());
    EXPECT_TRUE(commands.Action("move:parallel")->isChecked());
    EXPECT_EQ(commands.Action("move:toggle")->text(), "円周・直径上");
    EXPECT_TRUE(commands.Action("move:circle")->isChecked());
    TMoveSettings::Instance() = {};
    EXPECT_EQ(commands.Action("insert:TLOTwain")->text(), "TWAIN取り込み(&T)...");

    const QImage shot = form->grab().toImage();
    shot.save(QStringLiteral("/tmp/shots/layout-100.png"));
    EXPECT_GT(shot.width(), 1000);

    // Page insertion through the window: the strip and the label follow.
    commands.Action("page:insert")->trigger();
    form->IdlePass();
    EXPECT_EQ(form->PageLabelText(), "2/2");
    EXPECT_EQ(form->PageStrip().count(), 4);
    // Clicking the strip goes to that sheet.
    form->PageStrip().setCurrentRow(kFirstPageSheet);
    EXPECT_EQ(data.CurrentSheet(), kFirstPageSheet);
    EXPECT_EQ(form->PageLabelText(), "1/2");
}

TEST_F(LayoutWindow, DroppedUriListIsPlacedAtTheNextIdlePass) {
    auto form = open();
    QStringList files;
    for (int i = 0; i < 8; ++i) {
        QImage image(20, 15, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 40, 180, 220));
        files << dir.file(QStringLiteral("旅行 %1 ü.jpg").arg(i));
        ASSERT_TRUE(image.save(files.back()));
    }
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& f : files) urls << QUrl::fromLocalFile(f);
    mime.setUrls(urls);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Delivered as the drag manager delivers it to the window under the mouse.
    static_cast<QObject*>(form.get())->event(&drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(data.SheetCount(), 3);  // nothing yet: the idle pass places them
    form->IdlePass();
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(data.SheetCount(), 4);
    EXPECT_EQ(form->PageStrip().count(), 4);
    form->grab().toImage().save(QStringLiteral("/tmp/shots/layout-dropped.png"));
}

TEST_F(LayoutWindow, ThePageStripFollowsEditsOfTheShownPageOnceTheyPause) {
    auto form = open();
    TDrawSite& site = form->SiteWidget().Site();
    const auto countPixels = [&](const std::function<bool(const QColor&)>& which) {
        const QImage icon = form->PageStrip().SheetPicture(kFirstPageSheet);
        int n = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) n += which(icon.pixelColor(x, y));
        return n;
    };
    const auto redPixels = [&] {
        return countPixels(
            [](const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; });
    };
    // The site shows an empty frame as a grey area.
    const auto emptyFramePixels = [&] {
        return countPixels([](const QColor& c) { return c.rgb() == qRgb(0xC0, 0xC0, 0xC0); });
    };
    EXPECT_EQ(redPixels(), 0);
    const auto frames = framesOn(site);
    ASSERT_FALSE(frames.empty());
    TLOAlbumPhoto* photo = frames.front();
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    photo->PhotoImageObj()->Picture()->SetGraphic(std::make_unique<TSafetyBitmap>(red));
    site.InvalidateRect({0, 0, site.Width(), site.Height()});
    // Not at once: the picture waits until the edits pause.
    EXPECT_EQ(redPixels(), 0);
    QElapsedTimer pause;
    pause.start();
    while (pause.elapsed() < 800) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_GT(redPixels(), 20);
    // The other frames are still empty: the picture leaves them out, as the stored previews
    // do, and the site keeps showing them.
    EXPECT_EQ(emptyFramePixels(), 0);
    for (size_t i = 1; i < frames.size(); ++i) {
        EXPECT_TRUE(frames[i]->IsEmptyFrame());
        EXPECT_TRUE(frames[i]->Visible());
    }
    EXPECT_TRUE(data.FaceInit);
    EXPECT_EQ(data.CurrentSheet(), kFirstPageSheet);  // shown, not stored or left
}

// Run with QT_SCALE_FACTOR=2 (a CTest entry of its own): the site's picture has twice the
// widget's pixels and the widget keeps the size it has at 1.
// Answers the commands' dialogs: `fill` sets the values; a picture of the dialog goes to
// /tmp/shots/`shot`.png.
template <class Dialog>
std::function<int(QDialog&)> answer(std::function<void(Dialog&)> fill, const QString& shot) {
    return [fill, shot](QDialog& dialog) {
        auto* d = dynamic_cast<Dialog*>(&dialog);
        EXPECT_NE(d, nullptr);
        if (!d) return int(QDialog::Rejected);
        fill(*d);
        dialog.adjustSize();
        dialog.grab().save(QStringLiteral("/tmp/shots/%1.png").arg(shot));
        return int(QDialog::Accepted);
    };
}

TEST_F(LayoutWindow, ArrangingCommandsRunTheirDialogsAndAreUndone) {
    auto form = open();
    TLayoutCommands& commands = form->Commands();
    TDrawSite& site = form->SiteWidget().Site();
    const std::vector<TLOAlbumPhoto*> frames = framesOn(site);
    ASSERT_EQ(frames.size(), 4u);
    form->IdlePass();
    EXPECT_FALSE(commands.Action("align")->isEnabled());  // nothing selected
    EXPECT_TRUE(commands.Action("grid")->isEnabled());
    frames[0]->SetSelected(true);
    frames[3]->SetSelected(true);
    form->IdlePass();
    EXPECT_TRUE(commands.Action("align")->isEnabled());
    EXPECT_TRUE(commands.Action("order")->isEnabled());

    TActionList::Instance().Clear();
    const TRect first = frames[0]->LogBounds();
    const TRect other = frames[3]->LogBounds();
    commands.RunDialog = answer<TAlignDialog>(
        [](TAlignDialog& d) {
            d.SetAlignment({TAlignEdge::Start, TAlignEdge::Start, false});
        },
        QStringLiteral("layout2-align-dialog"));
    commands.Action("align")->trigger();
    EXPECT_EQ(frames[3]->LogBounds().Left, first.Left);
    EXPECT_EQ(frames[3]->LogBounds().Top, first.Top);
    EXPECT_EQ(TActionList::Instance().Count(), 1);
    TActionList::Instance().Undo();
    EXPECT_EQ(frames[3]->LogBounds(), other);

    commands.RunDialog = answer<TOrderDialog>(
        [](TOrderDialog& d) {
            d.SetOrdering({TSpread::FixedGap, TSpread::None, 20});
        },
        QStringLiteral("layout2-order-dialog"));
    commands.Action("order")->trigger();
    const TRect a = frames[0]->LogBounds(), b = frames[3]->LogBounds();
    EXPECT_EQ(std::max(a.Left, b.Left) - std::min(a.Right, b.Right), 20);

    // The grid dialog: its settings reach the document and show on the site.
    commands.RunDialog = answer<TGridDialog>(
        [](TGridDialog& d) {
            TGridSettings s = d.Settings();
            s.gridVisible = true;
            s.gridLines = true;
            s.gridSize = 100;
            s.snapToGrid = true;
            d.SetSettings(s);
        },
        QStringLiteral("layout2-grid-dialog"));
    commands.Action("grid")->trigger();
    EXPECT_TRUE(data.Grid()->Visible);
    EXPECT_EQ(data.Grid()->Size, 100);
    form->IdlePass();
    EXPECT_TRUE(commands.Action("snap:grid")->isChecked());
    QApplication::processEvents();
    form->grab().save(QStringLiteral("/tmp/shots/layout2-grid.png"));

    // The position dialog edits the first selected frame as one step.
    commands.RunDialog =
        answer<TPositionDialog>([](TPositionDialog&) {}, QStringLiteral("layout2-position-dialog"));
    TActionList::Instance().Clear();
    commands.Action("position")->trigger();
    EXPECT_EQ(TActionList::Instance().Count(), 0);  // unchanged values: no step

    // A right click on the site shows the object menu with these commands.
    QMenu* menu = form->SiteWidget().PopupMenu();
    ASSERT_EQ(menu, commands.ObjectMenu());
    EXPECT_TRUE(menu->actions().contains(commands.Action("align")));
    EXPECT_TRUE(menu->actions().contains(commands.Action("position")));
    EXPECT_TRUE(menu->actions().contains(form->EditActions().Action("front")));
}

TEST_F(LayoutWindow, StandardPhotoSizeDialogSizesTheSelectedFrames) {
    auto form = open();
    TLayoutCommands& commands = form->Commands();
    TDrawSite& site = form->SiteWidget().Site();
    const std::vector<TLOAlbumPhoto*> frames = framesOn(site);
    ASSERT_GE(frames.size(), 2u);
    form->IdlePass();
    EXPECT_FALSE(commands.Action("size:standard")->isEnabled());
    frames[0]->SetSelected(true);
    frames[1]->SetSelected(true);
    form->IdlePass();
    ASSERT_TRUE(commands.Action("size:standard")->isEnabled());
    const TRect before = frames[1]->LogBounds();

    TActionList::Instance().Clear();
    QStringList listed;
    commands.RunDialog = answer<TPhotoSizeSetDialog>(
        [&](TPhotoSizeSetDialog& d) {
            for (int i = 0; i < d.List()->count(); ++i) listed << d.List()->item(i)->text();
            d.List()->setCurrentRow(int(listed.indexOf(QStringLiteral("L判"))));
            d.SwapBox()->setChecked(true);
        },
        QStringLiteral("layout-photo-size-dialog"));
    commands.Action("size:standard")->trigger();
    // The first frame's own size comes first, then the program's sizes.
    ASSERT_GE(listed.size(), 2);
    EXPECT_TRUE(listed.front().startsWith(QStringLiteral("標準写真サイズ-")))
        << listed.front().toStdString();
    for (TLOAlbumPhoto* f : {frames[0], frames[1]}) {
        EXPECT_EQ(f->LogBounds().Width(), 1270);
        EXPECT_EQ(f->LogBounds().Height(), 890);
    }
    EXPECT_EQ(TActionList::Instance().Count(), 1);
    TActionList::Instance().Undo();
    EXPECT_EQ(frames[1]->LogBounds(), before);
}

TEST_F(LayoutWindow, PasteSpecialFollowsTheClipboardsKinds) {
    RegisterPropertyEditors();
    auto form = open();
    TLayoutCommands& commands = form->Commands();
    QClipboard* clipboard = QApplication::clipboard();

    auto* text = new QMimeData;
    text->setText(QStringLiteral("一行目"));
    clipboard->setMimeData(text);
    form->IdlePass();
    EXPECT_TRUE(commands.Action("paste:TLOTextPaste")->isEnabled());
    EXPECT_FALSE(commands.Action("paste:TLOBitmapPaste")->isEnabled());
    EXPECT_FALSE(commands.Action("paste:TLOMetafilePaste")->isEnabled());

    // A metafile as another program offers it; bytes under a metafile name that are none
    // do not count.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    auto* meta = new QMimeData;
    PutMetafileOnMimeData(*meta, TSafetyBitmap(image));
    clipboard->setMimeData(meta);
    form->IdlePass();
    EXPECT_TRUE(commands.Action("paste:TLOMetafilePaste")->isEnabled());
    EXPECT_FALSE(commands.Action("paste:TLOTextPaste")->isEnabled());
    QMimeData junk;
    junk.setData(QStringLiteral("image/x-emf"), "not a metafile");
    EXPECT_FALSE(PasteKindsOf(&junk).metafile);

    // Pasting it makes an image holding the metafile, after its property dialog.
    PropertyDialogHook() = [](QDialog&) { return int(QDialog::Accepted); };
    TDrawSite& site = form->SiteWidget().Site();
    const auto images = [&site] {
        std::vector<TLOImage*> list;
        for (int i = 0; i < site.ControlCount(); ++i)
            if (auto* o = dynamic_cast<TLOImage*>(site.Controls(i))) list.push_back(o);
        return list;
    };
    const size_t before = images().size();
    commands.Action("paste:TLOMetafilePaste")->trigger();
    PropertyDialogHook() = nullptr;
    ASSERT_EQ(images().size(), before + 1);
    TLOImage* pasted = images().back();
    for (TLOImage* o : images())
        if (o->Selected()) pasted = o;
    ASSERT_TRUE(pasted->Selected());
    EXPECT_NE(dynamic_cast<TMetafile*>(pasted->Picture()->Graphic()), nullptr);

    // An embedded object is recognised, but none can be embedded here.
    auto* ole = new QMimeData;
    ole->setData(QStringLiteral("application/x-qt-windows-mime;value=\"Embedded Object\""),
                 QByteArray(8, '\0'));
    EXPECT_TRUE(PasteKindsOf(ole).ole);
    clipboard->setMimeData(ole);
    form->IdlePass();
    EXPECT_FALSE(commands.Action("paste:TLOOLEPaste")->isEnabled());
    clipboard->clear();
}

TEST_F(LayoutWindow, ShownAgainAsTheMainWindowDoesKeepsTheNewPagesFrames) {
    // The main window makes the panel (which shows page 1 and lays it out) and then hands
    // it the document once more.
    auto form = open();
    form->ShowDocument(data);
    TDrawSite& site = form->SiteWidget().Site();
    EXPECT_EQ(framesOn(site).size(), 4u);
}

TEST_F(LayoutWindow, ThePageStripsFoldIsRemembered) {
    {
        auto form = open();
        EXPECT_FALSE(form->StripCollapsed());
        form->SetStripCollapsed(true);
        EXPECT_TRUE(form->PageStrip().isHidden());
    }
    auto form = open();
    EXPECT_TRUE(form->StripCollapsed());
    form->SetStripCollapsed(false);
}

TEST_F(LayoutWindow, HighDensityScreenGetsASharpSite) {
    auto form = open();
    TDrawSiteWidget& widget = form->SiteWidget();
    const qreal ratio = widget.devicePixelRatioF();
    if (ratio < 1.5) GTEST_SKIP() << "needs QT_SCALE_FACTOR=2";
    EXPECT_EQ(widget.PixelRatio(), ratio);
    form->Editor().SetZoom(100);
    QApplication::processEvents();
    const QSize screen = widget.Site().Screen().size();
    EXPECT_NEAR(screen.width(), widget.width() * ratio, ratio);
    EXPECT_NEAR(screen.height(), widget.height() * ratio, ratio);
    // At 100 % the A4 face (2100 units) spans 2100 / 254 inches at 96 logical dpi.
    EXPECT_NEAR(widget.width(), 2100 * 96 / 254, 3);
    // The handles keep their size on the screen: twice the pixels of the site's picture.
    TDrawSite& site = widget.Site();
    const auto frames = framesOn(site);
    ASSERT_FALSE(frames.empty());
    TDrawObject* frame = frames.front();
    frame->SetSelected(true);
    site.UpdateHandles();
    const TPivot* handle = nullptr;
    for (int i = 0; i < site.ControlCount() && !handle; ++i)
        handle = dynamic_cast<TPivot*>(site.Controls(i));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->BoundsRect().Width(), 2 * handle->Size());
    // The page strip's icons have a device pixel each, not a logical one scaled up.
    const QImage icon = form->PageStrip().SheetPicture(kFirstPageSheet);
    EXPECT_EQ(icon.devicePixelRatio(), ratio);
    EXPECT_NEAR(icon.width(), form->PageStrip().iconSize().width() * ratio, 1);
    form->Editor().SetAutoScale(true);
    QApplication::processEvents();
    form->grab().toImage().save(QStringLiteral("/tmp/shots/layout-scale2.png"));
}

}  // namespace
