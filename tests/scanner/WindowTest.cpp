// The acquisition window, the selection and options windows, and the image object made
// from an acquisition, on the offscreen platform against SANE's test backend.

#include "objects/ImageObject.h"
#include "scanner/Messages.h"
#include "scanner/TwainImage.h"
#include "scanner/TwainWindow.h"
#include "tests/scanner/SaneFixture.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

using WindowTest = SaneTest;

namespace {

// Saves a window's picture where the screenshots of the tests are collected, when asked.
void shoot(QWidget& w, const char* name) {
    // Nothing is saved unless VELLUMO_SHOTS names a folder.
    const QByteArray folder = qgetenv("VELLUMO_SHOTS");
    if (!folder.isEmpty())
        w.grab().save(QString::fromLocal8Bit(folder) + u'/' + QLatin1StringView(name));
}

}  // namespace

// The window acquires with whatever Hooks().settings holds, so the settings are set before it is
// made. A colour pattern at 100 dpi ends Accepted with a 200 by 100 picture, no error and the
// source closed.
TEST_F(WindowTest, WindowAcquiresAndEndsWithThePicture) {
    TTwainManager::Instance().Hooks().settings =
        settings(QStringLiteral("Color"), 8, 100, QStringLiteral("Color pattern"));
    TfrmTwain window;
    EXPECT_EQ(window.windowTitle(), msg::twainWindowTitle());
    EXPECT_EQ(window.StopButton()->text(), msg::twainStop());
    const QLabel* label = window.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    // Only the fixed first line of the label is compared.
    EXPECT_TRUE(label->text().startsWith(u"TWAINソースから画像を取込中です。\n"));
    const int result = window.exec();
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(window.Picture().size(), QSize(200, 100));
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(TTwainManager::Instance().SourceOpen());
}

// At 1200 dpi the picture is 2400 by 1200 pixels, and read-limit-size 16 caps each read at 16
// bytes. The transfer is still running after 300 ms, which the timer checks with SourceEnabled.
TEST_F(WindowTest, StopButtonAndEscEndTheWindowWithCancel) {
    ScanSettings slow = settings(QStringLiteral("Color"), 8, 1200);
    slow.options.emplace_back(QStringLiteral("read-limit"), QStringLiteral("true"));
    slow.options.emplace_back(QStringLiteral("read-limit-size"), QStringLiteral("16"));
    TTwainManager::Instance().Hooks().settings = slow;
    // The first pass stops with the button and the second with Escape. Each pass must end Rejected
    // with no picture, the source closed, and the scratch folder empty, so a cancelled transfer
    // leaves no temporary file.
    for (bool esc : {false, true}) {
        TfrmTwain window;
        window.resize(460, 140);
        // The window is the timer's context, so the call is dropped if the window is gone. A
        // failed ASSERT inside only returns from the lambda.
        QTimer::singleShot(300, &window, [&] {
            ASSERT_TRUE(TTwainManager::Instance().SourceEnabled());
            if (!esc) shoot(window, "twain-acquisition-window.png");
            if (esc) {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(&window, &key);
            } else
                window.StopButton()->click();
        });
        EXPECT_EQ(window.exec(), QDialog::Rejected);
        EXPECT_TRUE(window.Picture().isNull());
        EXPECT_FALSE(TTwainManager::Instance().SourceOpen());
        EXPECT_TRUE(tempFiles().isEmpty());
    }
    EXPECT_TRUE(errors.empty());
}

// A jam ends the window Rejected. The fixture's OnException sees exactly one error, the text for
// SANE_STATUS_JAMMED.
TEST_F(WindowTest, AnErrorIsReportedAndEndsTheWindow) {
    ScanSettings s = settings(QStringLiteral("Gray"), 8, 50);
    s.options.emplace_back(QStringLiteral("read-return-value"),
                           QStringLiteral("SANE_STATUS_JAMMED"));
    TTwainManager::Instance().Hooks().settings = s;
    TfrmTwain window;
    EXPECT_EQ(window.exec(), QDialog::Rejected);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], msg::twainError(SANE_STATUS_JAMMED));
}

// TwainAcquisition runs here without a window, and waitFor pumps events until it finishes. A grey
// 200 by 100 scan with limit 50 comes back as 50 by 25, keeping its shape, and as 24-bit RGB.
TEST_F(WindowTest, LargePicturesAreScaledDownToTheLoadLimit) {
    TTwainManager::Instance().Hooks().settings = settings(QStringLiteral("Gray"), 8, 100);
    TwainAcquisition logic(50);
    bool accepted = false;
    logic.OnFinished = [&](bool ok) { accepted = ok; };
    logic.Start();
    ASSERT_TRUE(waitFor([&] { return logic.Finished(); }));
    EXPECT_TRUE(accepted);
    EXPECT_EQ(logic.Picture().size(), QSize(50, 25));
    EXPECT_EQ(logic.Picture().format(), QImage::Format_RGB888);
}

TEST_F(WindowTest, OptionsAndSelectionWindowsOfferWhatTheDeviceHas) {
    std::optional<ScanChoices> seen;
    TTwainManager::Instance().Hooks().settings = settings(QStringLiteral("Gray"), 8, 50);
    // The hook records the ScanChoices the device offers and answers with no settings. Only the
    // recorded choices are used below.
    TTwainManager::Instance().Hooks().askSettings = [&](const ScanChoices& c) {
        seen = c;
        return std::optional<ScanSettings>();
    };
    acquire(settings(QStringLiteral("Gray"), 8, 50));
    ASSERT_TRUE(seen);
    const ScanOptionsModel model(*seen);
    EXPECT_TRUE(model.ModeCaptions().contains(msg::scanModeGray()));
    EXPECT_TRUE(model.ModeCaptions().contains(msg::scanModeColor()));
    EXPECT_TRUE(model.ModeCaptions().contains(msg::scanModeLineart()));
    EXPECT_EQ(model.SourceCaptions(),
              (QStringList{msg::scanSourceFlatbed(), msg::scanSourceFeeder()}));
    // Indices are looked up in the device's own lists, because their order comes from the backend.
    const int colour = int(seen->modes.indexOf(QStringLiteral("Color")));
    const int lineArt = int(seen->modes.indexOf(QStringLiteral("Lineart")));
    const int depth16 =
        int(std::find(seen->depths.begin(), seen->depths.end(), 16) - seen->depths.begin());
    // ResolutionIndex() keeps the current 50 dpi, and source index 1 is the feeder, which maps to
    // "adf".
    const ScanSettings c = model.Settings(colour, depth16, model.ResolutionIndex(), 1);
    EXPECT_EQ(c.mode, QStringLiteral("Color"));
    EXPECT_EQ(c.depth, 16);
    EXPECT_EQ(c.resolution, 50);
    EXPECT_EQ(c.source, QStringLiteral("adf"));
    // Line art maps to depth 0 whatever depth index is passed.
    EXPECT_EQ(model.Settings(lineArt, depth16, 0, 0).depth, 0);  // line art has one depth

    // The options window as the source shows it, answered with its defaults.
    ScanOptionsDialog dialog(*seen);
    dialog.resize(360, 200);
    dialog.show();
    shoot(dialog, "scan-options-window.png");
    EXPECT_EQ(dialog.ModeBox()->currentText(), msg::scanModeGray());
    EXPECT_EQ(dialog.Settings().mode, QStringLiteral("Gray"));

    const std::vector<TwSourceInfo> sources = TTwainManager::Instance().Sources();
    // Index 1 is preselected, so Chosen() returns 1 without any input. Items show SourceCaption of
    // each source, in order.
    TwainSourceDialog select(sources, 1);
    select.resize(360, 220);
    select.show();
    shoot(select, "twain-source-window.png");
    EXPECT_EQ(select.Chosen(), 1);
    EXPECT_EQ(select.findChild<QListWidget*>()->item(0)->text(), SourceCaption(sources[0]));
}

// A 50 dpi colour scan becomes an image object marked isTwain, whose graphic is 100 by 50.
TEST_F(WindowTest, AcquisitionBecomesAnImageObjectFromTheScanner) {
    TTwainManager::Instance().Hooks().settings = settings(QStringLiteral("Color"), 8, 50);
    const Result r = acquire(settings(QStringLiteral("Color"), 8, 50));
    ASSERT_EQ(r.pictures.size(), 1u);
    const std::unique_ptr<TLOImage> object = MakeTwainImage(r.pictures[0]);
    EXPECT_EQ(object->ImageSource(), isTwain);
    ASSERT_NE(object->Picture()->Graphic(), nullptr);
    EXPECT_EQ(object->Picture()->Graphic()->Width(), 100);
    EXPECT_EQ(object->Picture()->Graphic()->Height(), 50);
}
