/*
 * Builds the three-tab environment settings dialog over a TEnvironmentModel, and the process-wide
 * tool-tip switch. The constructor builds the widgets, loads the model from the settings and the
 * system proxy, and shows the model. Each toggle of a choice button runs updateEnabled, which
 * copies the widgets back into the model and sets which fields are enabled from the model's
 * predicates. On OK, accept copies the fields once more and lets the model write the settings and
 * switch the tool tips. RunEnvironmentDialog wraps this for callers and, after OK, applies the
 * saved cache settings to a thumbnail cache.
 */
#include "editor/EnvironmentDialog.h"

#include "app/frame/AppFrame.h"
#include "app/frame/DialogButtons.h"
#include "app/frame/Messages.h"
#include "editor/SettingsMessages.h"
#include "library/ThumbnailCache.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Swallows tool-tip events while the hints are off.
class HintSwitch : public QObject {
public:
    bool on = true;

protected:
    // Returning true consumes the ToolTip event, so no tip appears. Every other event, and tool
    // tips while on is true, go on to the default handling.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!on && event->type() == QEvent::ToolTip) return true;
        return QObject::eventFilter(watched, event);
    }
};

// Adding the button to the group makes it exclusive with the group's other buttons. The object
// name lets findChild find it by name.
QRadioButton* radio(const QString& text, QButtonGroup* group, const char* name) {
    auto* r = new QRadioButton(text);
    r->setObjectName(QLatin1String(name));
    group->addButton(r);
    return r;
}

QSpinBox* spin(int min, int max, int step, const char* name) {
    auto* s = new QSpinBox;
    s->setRange(min, max);
    s->setSingleStep(step);
    s->setObjectName(QLatin1String(name));
    s->setMinimumWidth(80);
    return s;
}

// "制限しない" / "制限する [n] ピクセル" in a group of its own.
QGroupBox* limitGroup(const QString& title, QAbstractButton*& none, QAbstractButton*& limit,
                      QSpinBox* size, const char* prefix) {
    auto* box = new QGroupBox(title);
    // The button group is parented to the box, so it is deleted with it, and it keeps the two
    // radio buttons exclusive.
    auto* group = new QButtonGroup(box);
    // none and limit are written through the reference parameters, so the caller's members receive
    // the buttons. A prefix of "disp" gives the object names "dispNone" and "dispLimit".
    none = radio(msg::noLimit(), group, (QByteArray(prefix) + "None").constData());
    limit = radio(msg::limitTo(), group, (QByteArray(prefix) + "Limit").constData());
    auto* row = new QHBoxLayout;
    row->addWidget(limit);
    row->addWidget(size);
    row->addWidget(new QLabel(msg::pixels()));
    row->addStretch();
    auto* v = new QVBoxLayout(box);
    v->addWidget(none);
    v->addLayout(row);
    return box;
}

}  // namespace

void SetApplicationHints(bool on) {
    // The filter is created on the first call made after the application exists. It is parented to
    // qApp, so the application deletes it, and later calls only flip its flag.
    static HintSwitch* filter = nullptr;
    // Without a QApplication the call changes nothing, and the value is not remembered for later.
    if (!qApp) return;
    if (!filter) {
        filter = new HintSwitch;
        filter->setParent(qApp);
        // Installed on the application object, the filter sees the events of every object in the
        // process, so one flag governs all tool tips.
        qApp->installEventFilter(filter);
    }
    filter->on = on;
}

TfrmEnvironment::TfrmEnvironment(QWidget* parent) : QDialog(parent) {
    setWindowTitle(msg::environmentTitle());
    // The widgets must exist before ShowModel writes the loaded values into them.
    build();
    // Load takes the environment's proxy so that empty stored proxy fields can be filled from it.
    model_.Load(SystemProxySetting());
    ShowModel();
}

void TfrmEnvironment::build() {
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("tabs"));

    // Tab "環境設定".
    auto* general = new QWidget;
    auto* g = new QVBoxLayout(general);
    auto* hints = new QGroupBox(msg::hintGroup());
    auto* hintGroup = new QButtonGroup(hints);
    showHint_ = radio(msg::showHints(), hintGroup, "showHint");
    hideHint_ = radio(msg::hideHints(), hintGroup, "hideHint");
    auto* hl = new QHBoxLayout(hints);
    hl->addWidget(showHint_);
    hl->addWidget(hideHint_);
    hl->addStretch();
    g->addWidget(hints);

    auto* print = new QGroupBox(msg::printMethodGroup());
    auto* printGroup = new QButtonGroup(print);
    auto* pl = new QVBoxLayout(print);
    // captions and notes are indexed like the model's Banding value: 0 fast, 1 standard, 2 fine.
    const QString captions[3] = {msg::fastPrint(), msg::standardPrint(), msg::finePrint()};
    const QString notes[3] = {msg::fastPrintNote(), msg::standardPrintNote(), msg::finePrintNote()};
    for (int i = 0; i < 3; ++i) {
        // Object names run from banding0 to banding2, and setId makes each button's group id equal
        // to its Banding value.
        banding_[i] =
            radio(captions[i], printGroup, (QByteArray("banding") + char('0' + i)).constData());
        printGroup->setId(banding_[i], i);
        // Each note is one sentence pair: kept on one line, the dialog widens to fit it.
        auto* note = new QLabel(notes[i]);
        // The 24-pixel indent sets the note in from its radio button. The proxy rows and the cache
        // size choices below use the same 24 pixels.
        note->setIndent(24);
        pl->addWidget(banding_[i]);
        pl->addWidget(note);
    }
    g->addWidget(print);

    auto* limits = new QGroupBox(msg::imageLimitGroup());
    auto* ll = new QHBoxLayout(limits);
    // The ranges match the ones Load clamps the stored sizes to. For example, a stored display
    // size of 5000 shows as 2000.
    dispSize_ = spin(TEnvironmentModel::kDispMin, TEnvironmentModel::kDispMax, 10, "dispSize");
    printSize_ = spin(TEnvironmentModel::kPrintMin, TEnvironmentModel::kPrintMax, 10, "printSize");
    ll->addWidget(limitGroup(msg::displayImageSize(), dispNone_, dispLimit_, dispSize_, "disp"));
    ll->addWidget(limitGroup(msg::printImageSize(), printNone_, printLimit_, printSize_, "print"));
    g->addWidget(limits);

    // The installation folder: kept in the settings, not shown (there is no disc to find).
    auto* cd = new QGroupBox(msg::programPathGroup());
    auto* cdGroup = new QButtonGroup(cd);
    cdAuto_ = radio(msg::searchAutomatically(), cdGroup, "cdAuto");
    cdFolder_ = radio(msg::specifyFolder(), cdGroup, "cdFolder");
    cdPath_ = new QLineEdit;
    auto* cl = new QHBoxLayout(cd);
    cl->addWidget(cdAuto_);
    cl->addWidget(cdFolder_);
    cl->addWidget(cdPath_);
    g->addWidget(cd);
    // The group box stays hidden, yet ShowModel still fills its buttons and path field and
    // takeFields still reads them, so the stored folder is read and written back through the
    // dialog.
    cd->hide();
    g->addStretch();
    tabs_->addTab(general, msg::environmentTab());

    // Tab "インターネット設定".
    auto* internet = new QWidget;
    auto* il = new QVBoxLayout(internet);
    auto* proxyGroup = new QButtonGroup(internet);
    proxyDirect_ = radio(msg::proxyDirect(), proxyGroup, "proxyDirect");
    proxyUse_ = radio(msg::proxyUse(), proxyGroup, "proxyUse");
    proxyAddress_ = new QLineEdit;
    proxyAddress_->setObjectName(QStringLiteral("proxyAddress"));
    proxyPort_ = new QLineEdit;
    proxyPort_->setObjectName(QStringLiteral("proxyPort"));
    proxyPort_->setMaximumWidth(80);
    proxyAccount_ = new QCheckBox(msg::proxyUseAccount());
    proxyAccount_->setObjectName(QStringLiteral("proxyUseAccount"));
    account_ = new QLineEdit;
    account_->setObjectName(QStringLiteral("proxyAccount"));
    password_ = new QLineEdit;
    password_->setObjectName(QStringLiteral("proxyPassword"));
    password_->setEchoMode(QLineEdit::Password);
    il->addWidget(proxyDirect_);
    il->addWidget(proxyUse_);
    auto* server = new QFormLayout;
    server->setContentsMargins(24, 0, 0, 0);
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(proxyAddress_, 1);
    auto* portLabel = new QLabel(msg::proxyPort());
    // Each buddy ties a label to its field, so the label's mnemonic, if it has one, moves keyboard
    // focus to that field.
    portLabel->setBuddy(proxyPort_);
    addressRow->addWidget(portLabel);
    addressRow->addWidget(proxyPort_);
    auto* addressLabel = new QLabel(msg::proxyAddress());
    addressLabel->setBuddy(proxyAddress_);
    server->addRow(addressLabel, addressRow);
    server->addRow(proxyAccount_);
    auto* accountLabel = new QLabel(msg::proxyAccount());
    accountLabel->setBuddy(account_);
    auto* passwordLabel = new QLabel(msg::proxyPassword());
    passwordLabel->setBuddy(password_);
    server->addRow(accountLabel, account_);
    server->addRow(passwordLabel, password_);
    il->addLayout(server);
    il->addStretch();
    tabs_->addTab(internet, msg::internetTab());

    // Tab "キャッシュ設定".
    auto* cache = new QWidget;
    auto* kl = new QVBoxLayout(cache);
    auto* cacheBox = new QGroupBox(msg::cacheGroup());
    auto* onGroup = new QButtonGroup(cacheBox);
    cacheOn_ = radio(msg::cacheOn(), onGroup, "cacheOn");
    cacheOff_ = radio(msg::cacheOff(), onGroup, "cacheOff");
    auto* sizeGroup = new QButtonGroup(cacheBox);
    cacheUnlimited_ = radio(msg::cacheUnlimited(), sizeGroup, "cacheUnlimited");
    cacheLimited_ = radio(msg::cacheLimited(), sizeGroup, "cacheLimited");
    cacheSize_ = spin(TEnvironmentModel::kCacheMin, TEnvironmentModel::kCacheMax,
                      TEnvironmentModel::kCacheStep, "cacheSize");
    auto* mb = new QLabel(msg::megabytes());
    mb->setBuddy(cacheSize_);
    auto* bl = new QVBoxLayout(cacheBox);
    bl->addWidget(cacheOn_);
    auto* sizes = new QVBoxLayout;
    sizes->setContentsMargins(24, 0, 0, 0);
    sizes->addWidget(cacheUnlimited_);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(cacheLimited_);
    sizeRow->addWidget(cacheSize_);
    sizeRow->addWidget(mb);
    sizeRow->addStretch();
    sizes->addLayout(sizeRow);
    bl->addLayout(sizes);
    bl->addWidget(cacheOff_);
    kl->addWidget(cacheBox);
    auto* clearBox = new QGroupBox(msg::cacheClearGroup());
    auto* clear = new QPushButton(msg::clearCaption());
    clear->setObjectName(QStringLiteral("clearCache"));
    auto* xl = new QHBoxLayout(clearBox);
    xl->addWidget(clear);
    xl->addStretch();
    kl->addWidget(clearBox);
    kl->addStretch();
    tabs_->addTab(cache, msg::cacheTab());
    connect(clear, &QPushButton::clicked, this, [this] {
        // RunEnvironmentDialog sets ClearImageCache only when it has a cache, so the function is
        // checked before the call. The message is shown in both cases.
        if (ClearImageCache) ClearImageCache();
        Inform(msg::cacheCleared());
    });

    // Only the buttons that change which fields are enabled or visible are connected. In an
    // exclusive group one click toggles two buttons, so updateEnabled runs twice with the same
    // result.
    for (QAbstractButton* b :
         {proxyDirect_, proxyUse_, proxyAccount_, cacheOn_, cacheOff_, cacheUnlimited_,
          cacheLimited_, dispNone_, dispLimit_, printNone_, printLimit_, cdAuto_, cdFolder_})
        connect(b, &QAbstractButton::toggled, this, [this] { updateEnabled(); });

    QDialogButtonBox* buttons = OkCancelButtons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
}

void TfrmEnvironment::ShowTab(int tab) {
    // An out-of-range index is pulled to the nearest tab. With three tabs, 7 opens the cache tab
    // and -1 opens the environment tab.
    tabs_->setCurrentIndex(std::clamp(tab, 0, tabs_->count() - 1));
}

void TfrmEnvironment::ShowModel() {
    // The copy keeps the values being shown fixed while the widgets below change one by one.
    const TEnvironmentModel m = model_;
    // While showing_ is set, the toggled signals fired by setChecked reach updateEnabled but
    // return at once. This keeps takeFields from reading half-updated widgets back into model_.
    showing_ = true;
    (m.ShowHint ? showHint_ : hideHint_)->setChecked(true);
    // The clamp makes a Banding outside 0..2, set through Model(), still check a button instead of
    // indexing past banding_.
    banding_[std::clamp(m.Banding, 0, 2)]->setChecked(true);
    (m.DispLimited ? dispLimit_ : dispNone_)->setChecked(true);
    dispSize_->setValue(m.DispLimitSize);
    (m.PrintLimited ? printLimit_ : printNone_)->setChecked(true);
    printSize_->setValue(m.PrintLimitSize);
    (m.CDPathAutomatic ? cdAuto_ : cdFolder_)->setChecked(true);
    cdPath_->setText(m.CDPath);
    (m.ProxyDirect ? proxyDirect_ : proxyUse_)->setChecked(true);
    proxyAddress_->setText(m.ProxyAddress);
    proxyPort_->setText(m.ProxyPort);
    proxyAccount_->setChecked(m.ProxyUseAccount);
    account_->setText(m.ProxyAccount);
    password_->setText(m.ProxyPassword);
    (m.CacheEnabled ? cacheOn_ : cacheOff_)->setChecked(true);
    (m.CacheUnlimited ? cacheUnlimited_ : cacheLimited_)->setChecked(true);
    // 100 is the spin value when the text gives no usable limit. An empty text (unlimited) or "5"
    // (below kCacheMin 10) leaves 100, while "250" shows 250.
    int limit = 100;
    TEnvironmentModel::CacheLimitFromText(m.CacheLimitText, &limit);
    cacheSize_->setValue(limit);
    showing_ = false;
    // Called once after clearing showing_ to set the enabled states for the shown values and to
    // copy the widgets into model_.
    updateEnabled();
}

void TfrmEnvironment::updateEnabled() {
    if (showing_) return;
    // The enabled states are derived from the model, so the current widget values are copied into
    // it first.
    takeFields();
    dispSize_->setEnabled(model_.DispLimited);
    printSize_->setEnabled(model_.PrintLimited);
    // The path field uses visibility rather than enabling. It shows only while the folder choice
    // is checked, inside a group box that build keeps hidden.
    cdPath_->setVisible(!model_.CDPathAutomatic);
    // Address, port and the account check box follow ProxyFieldsEnabled. The account and password
    // fields also need the check box ticked.
    for (QWidget* w : {static_cast<QWidget*>(proxyAddress_), static_cast<QWidget*>(proxyPort_),
                       static_cast<QWidget*>(proxyAccount_)})
        w->setEnabled(model_.ProxyFieldsEnabled());
    account_->setEnabled(model_.AccountFieldsEnabled());
    password_->setEnabled(model_.AccountFieldsEnabled());
    cacheUnlimited_->setEnabled(model_.CacheSizeChoicesEnabled());
    cacheLimited_->setEnabled(model_.CacheSizeChoicesEnabled());
    cacheSize_->setEnabled(model_.CacheNumberEnabled());
}

void TfrmEnvironment::takeFields() {
    TEnvironmentModel& m = model_;
    m.ShowHint = showHint_->isChecked();
    // If no print button is checked, Banding keeps its previous value.
    for (int i = 0; i < 3; ++i)
        if (banding_[i]->isChecked()) m.Banding = i;
    m.DispLimited = dispLimit_->isChecked();
    m.DispLimitSize = dispSize_->value();
    m.PrintLimited = printLimit_->isChecked();
    m.PrintLimitSize = printSize_->value();
    m.CDPathAutomatic = cdAuto_->isChecked();
    m.CDPath = cdPath_->text();
    m.ProxyDirect = proxyDirect_->isChecked();
    m.ProxyAddress = proxyAddress_->text();
    m.ProxyPort = proxyPort_->text();
    m.ProxyUseAccount = proxyAccount_->isChecked();
    m.ProxyAccount = account_->text();
    m.ProxyPassword = password_->text();
    m.CacheEnabled = cacheOn_->isChecked();
    m.CacheUnlimited = cacheUnlimited_->isChecked();
    // The spin box has no prefix or suffix, so its text is the plain number that Save parses
    // through CacheLimitFromText.
    m.CacheLimitText = cacheSize_->text();
}

void TfrmEnvironment::accept() {
    // Line-edit and spin-box edits do not trigger updateEnabled, so the widgets are copied into
    // the model here once more before saving.
    takeFields();
    // SetApplicationHints is passed as applyHints, so the tool tips switch as soon as Save has
    // written the hint setting.
    model_.Save(SetApplicationHints);
    QDialog::accept();
}

bool RunEnvironmentDialog(QWidget* parent, int tab, TThumbnailCache* cache) {
    // Constructing the dialog already loads and shows the settings, and exec runs it modally.
    TfrmEnvironment dialog(parent);
    dialog.ShowTab(tab);
    // The lambda captures the raw cache pointer, so the cache must stay alive while the dialog
    // runs.
    if (cache) dialog.ClearImageCache = [cache] { cache->ClearImageCache(); };
    // Cancel or closing the window returns false, and no settings are written.
    if (dialog.exec() != QDialog::Accepted) return false;
    // The values are read back from the settings Save has just written. When the typed limit was
    // rejected, Save left "CacheLimit" as it was, and that value is applied. The default 0 means
    // unlimited, as in Load.
    if (cache)
        cache->ApplyCacheSettings(ReadBoolSetting(QStringLiteral("CacheEnabl"), true),
                                  ReadIntegerSetting(QStringLiteral("CacheLimit"), 0));
    return true;
}
