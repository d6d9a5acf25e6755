// The environment settings (model and dialog) and the catalogue update dialog (logic and
// dialog) against the settings store, a real catalogue and a private HTTP server; messages
// are answered through the frame's hook.

#include "editor/EnvironmentDialog.h"
#include "editor/PaperUpdateDialog.h"
#include "objects/AlbumPhotoShared.h"
#include "platform/SettingsStore.h"
#include "tests/app/FrameFixture.h"
#include "tests/paper/update/UpdateServer.h"

#include <sys/stat.h>
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolTip>

namespace {

// Looks up a child widget by object name. A miss records a non-fatal failure naming the widget and
// then returns the null result, so the report says which name was not found.
template <class W>
W* child(QWidget& parent, const char* name) {
    W* w = parent.findChild<W*>(QLatin1String(name));
    EXPECT_TRUE(w) << name;
    return w;
}

}  // namespace

// Each test gets a frame from makeFrame, whose settings store and key are what the environment
// model reads and writes. The two helpers read back what a save left under that key.
class EnvironmentSettings : public FrameTest {
protected:
    EnvironmentSettings() : frame(makeFrame()) {}
    // The tests compare this list as a whole, in order, so they rely on it listing the value names
    // in the order they were written.
    QStringList storedNames() { return frame->Settings().valueNames(frame->SettingsKey()); }
    QString stored(const QString& name) {
        return frame->Settings().readString(frame->SettingsKey(), name).value_or("<none>");
    }
    std::unique_ptr<TAppFrame> frame;
};

TEST_F(EnvironmentSettings, OkWritesEverySettingInItsOrder) {
    TEnvironmentModel m;
    // An empty argument means no system proxy is offered. With an empty store, the model takes its
    // defaults: hints shown, banding 1, a display limit of 800 and a direct connection.
    m.Load(QString());
    EXPECT_TRUE(m.ShowHint);
    EXPECT_EQ(m.Banding, 1);
    EXPECT_EQ(m.DispLimitSize, 800);
    EXPECT_TRUE(m.ProxyDirect);
    m.Banding = 2;
    m.ShowHint = false;
    m.ProxyDirect = false;
    m.ProxyAddress = "proxy.example.invalid";
    m.ProxyPort = "3128";
    m.ProxyUseAccount = true;
    m.ProxyAccount = "me";
    m.ProxyPassword = "secret";
    bool hintsSwitched = true;
    // Save calls this hook with the new hint state during the write. When it runs, DefaultShowHint
    // is the last name stored, and the cache settings are not yet written.
    m.Save([&](bool on) {
        hintsSwitched = on;
        // The tool tips switch right after their setting, before the cache settings.
        EXPECT_EQ(storedNames().last(), "DefaultShowHint");
    });
    // The flag starts true, so reading false proves the hook ran and was passed the saved "hide
    // hints" state.
    EXPECT_FALSE(hintsSwitched);
    EXPECT_EQ(storedNames(),
              (QStringList{"Banding", "CDPath", "DefaultShowHint", "CacheEnabl", "CacheLimit",
                           "ImageDispLimit", "ImageDispLimitSize", "ImagePrintLimit",
                           "ImagePrintLimitSize", "ProxyUse", "ProxyAddress", "ProxyPort",
                           "ProxyUseAccount", "ProxyAccount", "ProxyPassword"}));
    EXPECT_EQ(stored("Banding"), "2");
    // A proxy in use is stored as "0" here, and loading it back gives ProxyDirect false again.
    EXPECT_EQ(stored("ProxyUse"), "0");
    // The password is stored scrambled, in a file only its owner reads.
    EXPECT_NE(stored("ProxyPassword"), "secret");
    EXPECT_EQ(UnscrambleProxyPassword(stored("ProxyPassword")), "secret");
    struct stat st {};
    // Masking with 0777 keeps only the permission bits. 0600 is read and write for the owner and
    // nothing for anyone else.
    ASSERT_EQ(::stat(QFile::encodeName(frame->Settings().filePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A second model reads only from the store, so this checks the whole round trip, including
    // unscrambling the password.
    TEnvironmentModel again;
    again.Load(QString());
    EXPECT_EQ(again.ProxyPassword, "secret");
    EXPECT_FALSE(again.ProxyDirect);
    EXPECT_EQ(again.Banding, 2);
}

// The display limit is switched off but its size of 1200 is kept. A print size of 2147483647 loads
// as "not limited", with the up-down falling back to 3000.
TEST_F(EnvironmentSettings, LimitsShowNoLimitByTheirEffectiveValue) {
    frame->WriteBool("ImageDispLimit", false);
    frame->WriteInteger("ImageDispLimitSize", 1200);
    frame->WriteInteger("ImagePrintLimitSize", 2147483647);
    TEnvironmentModel m;
    m.Load(QString());
    EXPECT_FALSE(m.DispLimited);
    EXPECT_EQ(m.DispLimitSize, 1200);  // the up-down keeps the stored size
    EXPECT_FALSE(m.PrintLimited);
    EXPECT_EQ(m.PrintLimitSize, 3000);
    m.DispLimited = true;
    m.Save();
    EXPECT_EQ(stored("ImageDispLimit"), "1");
    EXPECT_EQ(stored("ImageDispLimitSize"), "1200");
    // Save also pushes the limits into the process-wide AlbumPhotoShared values. A print limit
    // that is off becomes 0 there.
    EXPECT_EQ(AlbumPhotoShared().displayLimit, 1200);
    EXPECT_EQ(AlbumPhotoShared().printLimit, 0);  // shown and kept as no limit
    // These values outlive the test, so they are put back to 800 and 3000 before the next step and
    // the next test.
    AlbumPhotoShared().displayLimit = 800;
    AlbumPhotoShared().printLimit = 3000;

    // A cache limit outside the range leaves the stored one unchanged.
    frame->WriteInteger("CacheLimit", 500);
    m.Load(QString());
    EXPECT_FALSE(m.CacheUnlimited);
    EXPECT_EQ(m.CacheLimitText, "500");
    m.CacheLimitText = "5";
    m.Save();
    EXPECT_EQ(stored("CacheLimit"), "500");
    // An unlimited cache is stored as a limit of 0.
    m.CacheUnlimited = true;
    m.Save();
    EXPECT_EQ(stored("CacheLimit"), "0");
}

TEST_F(EnvironmentSettings, TheSystemProxyFillsEmptyFieldsInItsUrlForm) {
    // ParseSystemProxy drops the scheme, the credentials and the path, and keeps only the host and
    // port. A bare host gets port "80", and an empty string gives two empty strings.
    EXPECT_EQ(ParseSystemProxy("http://user:pw@proxy.invalid:3128/"),
              (std::pair<QString, QString>{"proxy.invalid", "3128"}));
    EXPECT_EQ(ParseSystemProxy("proxy.invalid"),
              (std::pair<QString, QString>{"proxy.invalid", "80"}));
    EXPECT_EQ(ParseSystemProxy("10.0.0.1:8080"), (std::pair<QString, QString>{"10.0.0.1", "8080"}));
    EXPECT_EQ(ParseSystemProxy(""), (std::pair<QString, QString>{}));

    TEnvironmentModel m;
    // With nothing stored, the system proxy fills the address and port and ProxyFromSystem reports
    // that. The connection itself stays direct.
    m.Load("http://user:pw@proxy.invalid:3128/");
    EXPECT_TRUE(m.ProxyFromSystem());
    EXPECT_EQ(m.ProxyAddress, "proxy.invalid");
    EXPECT_EQ(m.ProxyPort, "3128");
    EXPECT_TRUE(m.ProxyDirect);
    // Address and port taken unchanged from the system are not saved while the proxy is direct.
    // Editing the port makes both fields settings on the next Save.
    m.Save();  // direct and untouched: not made settings
    EXPECT_EQ(stored("ProxyAddress"), "<none>");
    m.ProxyPort = "8080";
    m.Save();
    EXPECT_EQ(stored("ProxyAddress"), "proxy.invalid");
    EXPECT_EQ(stored("ProxyPort"), "8080");
    // Stored values win over the system's.
    TEnvironmentModel again;
    // Once an address is stored, the system proxy passed to Load is ignored.
    again.Load("http://other.invalid:1/");
    EXPECT_FALSE(again.ProxyFromSystem());
    EXPECT_EQ(again.ProxyAddress, "proxy.invalid");
}

TEST_F(EnvironmentSettings, TheDialogEnablesFieldsAndWritesOnlyOnOk) {
    frame->WriteBool("ImageDispLimit", false);
    {
        TfrmEnvironment dialog;
        // InternetTab is the second page of "tabs", index 1.
        dialog.ShowTab(TfrmEnvironment::InternetTab);
        EXPECT_EQ(child<QTabWidget>(dialog, "tabs")->currentIndex(), 1);
        auto* address = child<QLineEdit>(dialog, "proxyAddress");
        auto* password = child<QLineEdit>(dialog, "proxyPassword");
        // The address field follows the proxyUse radio button, and the password field also needs
        // the account box checked. The display size is disabled because the stored limit is off.
        EXPECT_FALSE(address->isEnabled());
        child<QRadioButton>(dialog, "proxyUse")->setChecked(true);
        EXPECT_TRUE(address->isEnabled());
        EXPECT_FALSE(password->isEnabled());
        child<QCheckBox>(dialog, "proxyUseAccount")->setChecked(true);
        EXPECT_TRUE(password->isEnabled());
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(child<QRadioButton>(dialog, "dispNone")->isChecked());
        EXPECT_FALSE(child<QSpinBox>(dialog, "dispSize")->isEnabled());
        child<QRadioButton>(dialog, "banding2")->setChecked(true);
        child<QRadioButton>(dialog, "cacheOff")->setChecked(true);
        // With the cache off, the limited-cache choice is disabled.
        EXPECT_FALSE(child<QRadioButton>(dialog, "cacheLimited")->isEnabled());
        // "クリア" empties the cache at once and says so; cancelling keeps every setting.
        bool cleared = false;
        // The hook replaces the real cache clearing. The confirmation text reaches the fixture's
        // messages list through the frame's hook.
        dialog.ClearImageCache = [&] { cleared = true; };
        child<QPushButton>(dialog, "clearCache")->click();
        EXPECT_TRUE(cleared);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "キャッシュの内容をクリアしました");
        // reject discards the edits, so the store still holds no Banding value.
        dialog.reject();
    }
    EXPECT_EQ(stored("Banding"), "<none>");
    {
        TfrmEnvironment dialog;
        child<QRadioButton>(dialog, "banding2")->setChecked(true);
        child<QRadioButton>(dialog, "hideHint")->setChecked(true);
        child<QRadioButton>(dialog, "dispLimit")->setChecked(true);
        // accept writes every setting. ImageDispLimitSize is the default 800 because no size was
        // ever stored.
        dialog.accept();
    }
    EXPECT_EQ(stored("Banding"), "2");
    EXPECT_EQ(stored("DefaultShowHint"), "0");
    EXPECT_EQ(stored("ImageDispLimit"), "1");
    EXPECT_EQ(stored("ImageDispLimitSize"), "800");
    // The hints are off application-wide: a tool-tip event shows nothing, until they are on.
    QLabel label("x");
    label.setToolTip("tip");
    label.show();
    // The tool-tip event is sent straight to the label, so the test does not depend on real mouse
    // hovering.
    QHelpEvent tip(QEvent::ToolTip, QPoint(1, 1), label.mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(&label, &tip);
    EXPECT_TRUE(QToolTip::text().isEmpty());
    SetApplicationHints(true);
    QApplication::sendEvent(&label, &tip);
    EXPECT_EQ(QToolTip::text(), "tip");
    // Hides the tip and resets the shared display limit that accept set, so neither leaks into
    // later tests.
    QToolTip::hideText();
    AlbumPhotoShared().displayLimit = 800;
}

class PaperUpdate : public FrameTest {
protected:
    // Members are built in declaration order, so TMPDIR already points at dir/tmp when the server
    // and catalogue are created. The update's temporary files land there, where leftovers() can
    // count them.
    PaperUpdate() : frame(makeFrame()), tmp_("TMPDIR", dir.file("tmp")), server(dir.file("www")) {
        QDir().mkpath(dir.file("tmp"));
        // The update catalogue carries number 12 and three entries. Its compressed form is served
        // as update.ppz.
        update = MakeUpdateCatalogue(dir.file("scratch.ppr"), 12, {"A", "B", "C"});
        server.put("update.ppz", codecs::Compress(update));
        // Each description names a number, a date and the file to fetch. A test picks one with
        // useDescription.
        server.put("Vellumo.vup", Description("12,2004/03/15 10:20:30", "update.ppz"));
        server.put("none.vup", Description("0,2004/03/15 10:20:30", "update.ppz"));
        server.put("broken.vup", Description("12,2004/03/15", "short-update.ppz"));
        server.put("silent.vup", Description("12,2004/03/15", "silent-update.ppz"));
        // The local catalogue starts at number 7. The failure tests check that this number
        // survives.
        catalogue.Open(dir.file("system.ppr"), false);
        TPaperUpdate record;
        record.PPRNo = 7;
        catalogue.SetUpdateRecord(record);
    }
    // Closes the catalogue before the base fixture's teardown runs.
    ~PaperUpdate() override { catalogue.Close(); }
    void useDescription(const QString& name) {
        // PPRUpdaterURL tells the update logic where to fetch the description from.
        frame->WriteString("PPRUpdaterURL", server.url(name));
    }
    // Lists the temporary update files left in dir/tmp. Every finished path expects this list to
    // be empty.
    QStringList leftovers() const { return UpdateLeftovers(dir.file("tmp")); }

    std::unique_ptr<TAppFrame> frame;
    ScopedEnv tmp_;
    UpdateServer server;
    QByteArray update;
    TPapersV2 catalogue;
};

TEST_F(PaperUpdate, TheAutomaticUpdateWalksItsPagesAndAppliesTheNumber) {
    useDescription("Vellumo.vup");
    TPaperUpdateLogic logic(catalogue);
    using Page = TPaperUpdateLogic::Page;
    EXPECT_EQ(logic.CurrentPage(), Page::QueryConnect);
    EXPECT_EQ(logic.PageText(), "インターネットに接続してよろしいですか？");
    // "未更新" is shown because the update record has no last-update time yet.
    EXPECT_EQ(logic.CurrentNumberText(), "現在のパターン番号：0007");
    EXPECT_EQ(logic.CurrentDateText(), "最終更新日：未更新");
    EXPECT_EQ(logic.ConnectCaption(), "接続");
    EXPECT_TRUE(logic.ConnectEnabled());

    std::vector<Page> pages;
    QStringList statuses;
    // Changed fires many times per page. Recording only changes turns the calls into the sequence
    // of pages and of status lines.
    logic.Changed = [&] {
        if (pages.empty() || pages.back() != logic.CurrentPage())
            pages.push_back(logic.CurrentPage());
        if (!logic.StatusText().isEmpty() &&
            (statuses.isEmpty() || statuses.last() != logic.StatusText()))
            statuses << logic.StatusText();
    };
    // The first press fetches the description and stops on the offer page: number 12 against 7.
    // The caption changes, and the catalogue number is not yet changed.
    logic.PressConnect();
    EXPECT_EQ(logic.CurrentPage(), Page::QueryUpdate);
    EXPECT_EQ(logic.NewNumberText(), "最新のパターン番号：0012");
    EXPECT_EQ(logic.NewDateText(), "最新のファイル日付：2004年3月15日");
    EXPECT_EQ(logic.ConnectCaption(), "更新");
    EXPECT_TRUE(logic.ConnectEnabled());
    EXPECT_FALSE(logic.NumberChanged());

    // A lower bound one second before the update. The last-update time recorded afterwards must
    // not be earlier.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // The second press downloads, merges the three entries, stores number 12 with the time, and
    // requests closing.
    logic.PressConnect();
    EXPECT_EQ(logic.CurrentPage(), Page::Finish);
    EXPECT_EQ(logic.PageText(), "更新処理を終了しました");
    EXPECT_EQ(logic.CancelCaption(), "閉じる");
    EXPECT_TRUE(logic.CloseRequested());
    EXPECT_TRUE(logic.NumberChanged());
    EXPECT_EQ(catalogue.UpdateRecord().PPRNo, 12);
    EXPECT_GE(catalogue.UpdateRecord().LastUpdateTime(), before);
    EXPECT_EQ(catalogue.Count(), 3);
    EXPECT_EQ(logic.MergeCount(), 3);
    EXPECT_EQ(pages, (std::vector<Page>{Page::Connecting, Page::QueryUpdate, Page::DownLoading,
                                        Page::Merging, Page::Finish}));
    // The check and the download each report their connect, packets and end.
    EXPECT_EQ(statuses, (QStringList{"接続開始", "受信中...", "受信終了", "接続開始", "受信中...",
                                     "受信終了"}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "用紙情報のアップデートが正常に終了しました。");
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(PaperUpdate, FailuresLandOnTheFailurePageAndKeepTheNumber) {
    using Page = TPaperUpdateLogic::Page;
    // 404-Vellumo.vup is never put on the server. broken.vup has a short date and another file.
    // Either may fail at the first press or after the offer, so a second press is made only when
    // the offer page was reached.
    for (const char* name : {"404-Vellumo.vup", "broken.vup"}) {
        useDescription(name);
        TPaperUpdateLogic logic(catalogue);
        logic.PressConnect();
        if (logic.CurrentPage() == Page::QueryUpdate) logic.PressConnect();
        EXPECT_EQ(logic.CurrentPage(), Page::ConnectionFailure) << name;
        EXPECT_EQ(logic.PageText(), "アップデートファイルの取得に失敗しました");
        EXPECT_EQ(logic.ConnectCaption(), "再接続");
        EXPECT_TRUE(logic.ConnectEnabled());
        EXPECT_FALSE(logic.FailureReason().isEmpty());
        EXPECT_FALSE(logic.NumberChanged());
        EXPECT_EQ(catalogue.UpdateRecord().PPRNo, 7);
        EXPECT_TRUE(leftovers().isEmpty()) << name;
    }
    // No new number: nothing is offered.
    useDescription("none.vup");
    TPaperUpdateLogic logic(catalogue);
    logic.PressConnect();
    EXPECT_EQ(logic.CurrentPage(), Page::QueryUpdate);
    EXPECT_EQ(logic.PageText(), "新しい更新情報はありません");
    EXPECT_TRUE(logic.NewNumberText().isEmpty());
    EXPECT_FALSE(logic.ConnectEnabled());
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(PaperUpdate, CancelDuringTheTransferAsksAndAborts) {
    useDescription("silent.vup");
    TPaperUpdateLogic logic(catalogue);
    logic.PressConnect();
    ASSERT_EQ(logic.CurrentPage(), TPaperUpdateLogic::Page::QueryUpdate);
    // The queued mbOK answers the confirmation that PressCancel raises during the transfer.
    answers.push_back(mbOK);
    bool asked = false;
    // Pump runs while data arrives. The first time bytes have been received, it cancels once.
    // PressCancel returns false because the dialog stays open, and the transfer then aborts.
    logic.Pump = [&] {
        if (!asked && logic.Received() > 0) {
            asked = true;
            EXPECT_FALSE(logic.PressCancel());  // the dialog stays
        }
    };
    logic.PressConnect();
    EXPECT_TRUE(asked);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, "中断しますか？");
    EXPECT_EQ(logic.CurrentPage(), TPaperUpdateLogic::Page::ConnectionFailure);
    EXPECT_EQ(catalogue.UpdateRecord().PPRNo, 7);
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_TRUE(logic.PressCancel());  // outside a transfer the dialog closes
}

TEST_F(PaperUpdate, TheManualUpdateShowsTheFileAndAppliesItAfterAsking) {
    // server.put returns the local path of the stored file, which is used as the hand-picked
    // update.
    const QString file = server.put("manual.ppz", codecs::Compress(update));
    TPaperUpdateLogic logic(catalogue);
    EXPECT_FALSE(logic.ManualUpdateEnabled());
    logic.ChooseManualFile(file);
    EXPECT_EQ(logic.ManualNumberText(), "更新ファイルのパターン番号：0012");
    EXPECT_EQ(logic.ManualDateText(), "更新ファイルのファイル日付：未更新");
    EXPECT_TRUE(logic.ManualUpdateEnabled());
    // While a file is chosen, one temporary file exists. It is gone once the update is applied.
    EXPECT_EQ(leftovers().size(), 1);
    // mbNo declines the question, and the number stays 7. mbYes then applies the file. The
    // question is the first message and the success notice the last.
    answers.push_back(mbNo);
    EXPECT_FALSE(logic.ApplyManual());
    EXPECT_EQ(catalogue.UpdateRecord().PPRNo, 7);
    answers.push_back(mbYes);
    EXPECT_TRUE(logic.ApplyManual());
    EXPECT_EQ(catalogue.UpdateRecord().PPRNo, 12);
    EXPECT_EQ(messages.back().text, "用紙情報のアップデートが正常に終了しました。");
    EXPECT_EQ(messages[0].text, "用紙情報を更新します。よろしいですか？");
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_FALSE(logic.ManualUpdateEnabled());
}

TEST_F(PaperUpdate, TheDialogShowsThePagesThroughItsWidgets) {
    useDescription("Vellumo.vup");
    TfrmPaperUpdate dialog(catalogue);
    auto* connect = child<QPushButton>(dialog, "connect");
    EXPECT_EQ(connect->text(), "接続");
    EXPECT_EQ(child<QLabel>(dialog, "pageText")->text(),
              "インターネットに接続してよろしいですか？");
    EXPECT_EQ(child<QLabel>(dialog, "currentNumber")->text(), "現在のパターン番号：0007");
    connect->click();
    EXPECT_EQ(connect->text(), "更新");
    EXPECT_EQ(child<QLabel>(dialog, "newNumber")->text(), "最新のパターン番号：0012");
    EXPECT_FALSE(child<QLabel>(dialog, "newNumber")->isHidden());
    // The second click runs the update through to the end, which accepts the dialog.
    connect->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(catalogue.UpdateRecord().PPRNo, 12);

    // The manual tab through "参照".
    TfrmPaperUpdate manual(catalogue);
    // ChooseFile stands in for the file picker. "参照" calls it, and the returned path fills the
    // manual fields.
    manual.ChooseFile = [&] { return server.put("m.ppz", codecs::Compress(update)); };
    child<QTabWidget>(manual, "tabs")->setCurrentIndex(1);
    EXPECT_FALSE(child<QPushButton>(manual, "manualUpdate")->isEnabled());
    child<QPushButton>(manual, "browse")->click();
    EXPECT_TRUE(child<QPushButton>(manual, "manualUpdate")->isEnabled());
    EXPECT_EQ(child<QLabel>(manual, "manualNumber")->text(), "更新ファイルのパターン番号：0012");
}

namespace {

// Every caption of `dialog` as it is laid out: no label or button narrower than its text.
// With VELLUMO_SHOT_DIR set, the dialog is also saved there as NAME.png for review.
void expectWholeTexts(QDialog& dialog, const QString& name) {
    // Showing the dialog and processing events lets the layouts settle before the widths are read.
    dialog.show();
    QApplication::processEvents();
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        // Only visible labels and buttons are checked. A word-wrapping label can break its text
        // over lines, so its single-line hint width is not a requirement.
        if (!w->isVisibleTo(&dialog)) continue;
        if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w)) continue;
        if (auto* l = qobject_cast<QLabel*>(w); l && l->wordWrap()) continue;
        EXPECT_GE(w->width(), w->minimumSizeHint().width())
            << name.toStdString() << ": " << w->objectName().toStdString();
    }
    const QString folder = qEnvironmentVariable("VELLUMO_SHOT_DIR");
    // Saves a picture of the dialog only when VELLUMO_SHOT_DIR names a folder.
    if (!folder.isEmpty()) dialog.grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

}  // namespace

// Covers the query, offer and failure pages, the manual tab with a file chosen, and the three
// environment tabs. Each page is reached through the logic before it is measured.
TEST_F(PaperUpdate, EveryPageAndTabShowsItsTextsWhole) {
    TfrmPaperUpdate dialog(catalogue);
    expectWholeTexts(dialog, "update-query");
    useDescription("Vellumo.vup");
    dialog.Logic().PressConnect();
    expectWholeTexts(dialog, "update-offer");
    useDescription("404-Vellumo.vup");
    // The failing dialog is made after switching to the missing description, so its first press
    // lands on the failure page.
    TfrmPaperUpdate failing(catalogue);
    failing.Logic().PressConnect();
    expectWholeTexts(failing, "update-failure");
    TfrmPaperUpdate manual(catalogue);
    manual.ChooseFile = [&] { return server.put("m.ppz", codecs::Compress(update)); };
    manual.ShowTab(1);
    child<QPushButton>(manual, "browse")->click();
    expectWholeTexts(manual, "update-manual");

    TfrmEnvironment environment;
    for (int tab = 0; tab < 3; ++tab) {
        environment.ShowTab(tab);
        expectWholeTexts(environment, QStringLiteral("environment-tab%1").arg(tab));
    }
}
