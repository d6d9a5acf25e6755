/*
 * Implements the frame that the rest of the program reaches through TAppFrame::Current().
 * Constructing a frame makes it current and remembers the frame it replaced. The macro table is
 * seeded with built-in entries, and its expansions name the settings file and the settings
 * section. Settings are read and written as strings. Message boxes expand their text, then go
 * either to OnMessageBox or to the standard dialog. Start conditions run through the replaceable
 * probe functions, and the free helpers at the end delegate to the current frame or fall back when
 * there is none.
 */
#include "app/frame/AppFrame.h"

#include "app/frame/Version.h"
#include "platform/Format.h"
#include "platform/InstanceLock.h"
#include "platform/MessageOf.h"
#include "platform/SettingsStore.h"
#include "platform/UserFolders.h"

#include <QFileInfo>

using platform::format;

namespace {
// The most recently constructed frame that is still alive; each frame keeps the one it displaced
// in previous_.
TAppFrame* g_current = nullptr;
}  // namespace

// Remembering the current frame here lets the destructor hand currency back to it; AppName starts
// as "Project" until a macro list replaces it.
TAppFrame::TAppFrame() : previous_(g_current) {
    macro_.SetValue(QStringLiteral("AppName"), QStringLiteral("Project"));
    probe_ = defaultProbe();
    g_current = this;
}

TAppFrame::~TAppFrame() {
    // Only the current frame restores its predecessor; destroying any other frame leaves the
    // current one unchanged.
    if (g_current == this) g_current = previous_;
}

TAppFrame* TAppFrame::Current() {
    return g_current;
}

void TAppFrame::LoadBuiltinMacros(const QString& programPath) {
    const QFileInfo exe(programPath);
    const QString folder = exe.absolutePath();
    const QString full = exe.absoluteFilePath();
    const QString suffix = exe.suffix();
    // suffix() is the part after the last dot, so "/opt/app/run.sh" gives "/opt/app/run", while a
    // name with no dot keeps the whole path.
    const QString noExt = suffix.isEmpty() ? full : full.left(full.size() - suffix.size() - 1);
    // SysKeyFile and SysApplicationFolder are filled only when still empty, so values loaded
    // earlier survive; every other entry below is overwritten on each call.
    if (macro_.Values(QStringLiteral("SysKeyFile")).isEmpty())
        macro_.SetValue(QStringLiteral("SysKeyFile"), exe.fileName());
    if (macro_.Values(QStringLiteral("SysApplicationFolder")).isEmpty())
        macro_.SetValue(QStringLiteral("SysApplicationFolder"), exe.completeBaseName());
    macro_.SetValue(QStringLiteral("CRLF"), QStringLiteral("\r\n"));
    macro_.SetValue(QStringLiteral("Quote"), QStringLiteral("\""));
    // absolutePath() ends in '/' only for the root, so ExeDir ends in exactly one slash either
    // way.
    macro_.SetValue(QStringLiteral("ExeDir"), folder.endsWith(u'/') ? folder : folder + u'/');
    macro_.SetValue(QStringLiteral("ExeNameNoExt"), noExt);
    macro_.SetValue(QStringLiteral("AppDataDir"), platform::dataHome() + u'/');
    const QString shortVer =
        format(QStringLiteral("%d.%d"), VELLUMO_VERSION_MAJOR, VELLUMO_VERSION_MINOR);
    macro_.SetValue(QStringLiteral("ShortVer"), shortVer);
    macro_.SetValue(
        QStringLiteral("LongVer"),
        shortVer + format(QStringLiteral(".%d.%d"), VELLUMO_VERSION_PATCH, VELLUMO_VERSION_TWEAK));
}

// Only macro errors are swallowed (undefined name, unclosed or empty reference, cycle, unknown
// option); any other exception still propagates.
QString TAppFrame::ExpandOrKeep(const QString& text) {
    try {
        return macro_.Expand(text);
    } catch (const EMacroString&) {
        return text;
    }
}

// ---------------------------------------------------------------- settings

QString TAppFrame::settingsFilePath() {
    // The inessential option makes an undefined AppID or VerID expand to an empty string instead
    // of throwing. A slash is rejected so the value cannot add folder levels; the fallbacks give
    // ".../Tolvarin/Project/1.0/settings.conf".
    QString app = ExpandOrKeep(QStringLiteral("$(AppID:inessential)"));
    QString ver = ExpandOrKeep(QStringLiteral("$(VerID:inessential)"));
    if (app.isEmpty() || app.contains(u'/')) app = QStringLiteral("Project");
    if (ver.isEmpty() || ver.contains(u'/')) ver = QStringLiteral("1.0");
    return platform::configHome() + QStringLiteral("/Tolvarin/") + app + u'/' + ver +
           QStringLiteral("/settings.conf");
}

platform::SettingsStore& TAppFrame::Settings() {
    const QString path = settingsFilePath();
    // The path is recomputed on every call, so changing AppID or VerID makes the next access open
    // a new store at the new path.
    if (!settings_ || settings_->filePath() != path)
        settings_ = std::make_unique<platform::SettingsStore>(path);
    return *settings_;
}

QString TAppFrame::SettingsKey() {
    const QString key = ExpandOrKeep(QStringLiteral("$(SysRegistryKey:inessential)"));
    // A failed expansion comes back still containing "$(", and an undefined key comes back empty;
    // both fall back to the section "Settings".
    return key.isEmpty() || key.contains(QStringLiteral("$(")) ? QStringLiteral("Settings") : key;
}

QString TAppFrame::ReadString(const QString& name, const QString& def) {
    return Settings().readString(SettingsKey(), name).value_or(def);
}

int TAppFrame::ReadInteger(const QString& name, int def) {
    const auto v = Settings().readString(SettingsKey(), name);
    if (!v) return def;
    bool ok = false;
    // Values are parsed as trimmed base-10 integers: " 42 " gives 42, while "0x10" or "abc" give
    // the default.
    const int n = v->trimmed().toInt(&ok, 10);
    return ok ? n : def;
}

bool TAppFrame::ReadBool(const QString& name, bool def) {
    const auto v = Settings().readString(SettingsKey(), name);
    if (!v) return def;
    bool ok = false;
    const int n = v->trimmed().toInt(&ok, 10);
    // Any non-zero integer reads as true; text such as "true" is not a number and yields the
    // default.
    return ok ? n != 0 : def;
}

void TAppFrame::WriteString(const QString& name, const QString& value) {
    Settings().writeString(SettingsKey(), name, value);
}
void TAppFrame::WriteInteger(const QString& name, int value) {
    // Integers are written in decimal and booleans as "1" or "0", which is exactly what
    // ReadInteger and ReadBool parse back.
    WriteString(name, QString::number(value));
}
void TAppFrame::WriteBool(const QString& name, bool value) {
    WriteString(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---------------------------------------------------------------- messages

TMsgDlgBtn TAppFrame::MessageBox(const QString& text, const TMsgDlgButtons& buttons,
                                 int defaultIndex, int escapeIndex) {
    // An empty button list becomes a single OK button, so the dialog always has something to
    // press.
    const TMsgDlgButtons shown = buttons.empty() ? TMsgDlgButtons{mbOK} : buttons;
    bringApplicationToFront();
    const QString expanded = ExpandOrKeep(text);
    // The handler receives the expanded text but no title; only the standard dialog gets the
    // expanded AppName as its title.
    if (OnMessageBox) return OnMessageBox(expanded, shown, defaultIndex, escapeIndex);
    return showStandardMessageBox(ExpandOrKeep(QStringLiteral("$(AppName)")), expanded, shown,
                                  defaultIndex, escapeIndex);
}

void TAppFrame::HandleException(const std::exception& e) {
    if (OnException)
        OnException(e);
    else
        ShowException(e);
}

void TAppFrame::ShowException(const std::exception& e) {
    const auto* own = dynamic_cast<const Exception*>(&e);
    // Errors whose own class name is "ETwain" get the SysMsgTwainErr pattern; every other error
    // gets SysMsgUnexpected.
    const bool twain = own && QLatin1StringView(own->className()) == QLatin1StringView("ETwain");
    const QString message = MessageOf(e);
    const QString pattern = ExpandOrKeep(twain ? QStringLiteral("$(SysMsgTwainErr)")
                                               : QStringLiteral("$(SysMsgUnexpected)"));
    // The formatted message passes through MessageBox's ExpandOrKeep again, so any "$(" reference
    // inside the error text is expanded too, or kept when it fails.
    MessageBox(format(pattern, message), {mbOK});
}

// ---------------------------------------------------------------- start conditions

const char* ExecuteConditionName(TExecuteCondition c) {
    // Gives the enumerator's own name for reports; a value outside the enum yields an empty
    // string.
    switch (c) {
        case ecNeedHighColor:
            return "ecNeedHighColor";
        case ecNeedPrinter:
            return "ecNeedPrinter";
        case ecExclusive:
            return "ecExclusive";
        case ecPowerUsers:
            return "ecPowerUsers";
    }
    return "";
}

// Conditions are checked in this code order (colour, power users, printer, exclusive), whatever
// the set's order. A missing probe function fails its check, except the colour check, which counts
// it as "no screen" and passes.
bool TAppFrame::CheckStartConditions(std::vector<TStartCheckResult>* report) {
    // Returning ok lets each failure path record itself and return false in one statement.
    auto note = [&](TExecuteCondition c, bool ok, const QString& detail) {
        if (report) report->push_back({c, ok, detail});
        return ok;
    };
    auto wanted = [&](TExecuteCondition c) { return ExecuteCondition.count(c) != 0; };

    if (wanted(ecNeedHighColor)) {
        const int bpp = probe_.screenBitsPerPixel ? probe_.screenBitsPerPixel() : 0;
        QString detail =
            bpp > 0 ? format(QStringLiteral("%d bpp"), bpp) : QStringLiteral("no screen");
        // Only 1 to 8 bits per pixel prompt the user. For example, 8 bpp asks, and Yes records "8
        // bpp, accepted"; 16 bpp or no screen pass silently.
        if (bpp > 0 && bpp < 9) {
            const TMsgDlgBtn answer =
                MessageBox(QStringLiteral("$(SysMsgNotEnoughColor)"), {mbYes, mbNo}, 0, 1);
            if (answer != mbYes) return note(ecNeedHighColor, false, detail);
            detail += QStringLiteral(", accepted");
        }
        note(ecNeedHighColor, true, detail);
    }
    if (wanted(ecPowerUsers)) {
        QString why;
        // The probe may fill why; it becomes the report detail whether the check passes or fails.
        if (!probe_.userFolderWritable || !probe_.userFolderWritable(&why)) {
            MessageBox(QStringLiteral("$(SysMsgNotPowerUsers)"), {mbOK});
            return note(ecPowerUsers, false, why);
        }
        note(ecPowerUsers, true, why);
    }
    if (wanted(ecNeedPrinter)) {
        const QString printer = probe_.usablePrinter ? probe_.usablePrinter() : QString();
        if (printer.isEmpty()) {
            MessageBox(QStringLiteral("$(SysMsgNotDefaultPrinter)"), {mbOK});
            return note(ecNeedPrinter, false, QString());
        }
        // Kept only when this condition is wanted and passes; otherwise StartPrinter keeps
        // whatever it held before.
        startPrinter_ = printer;
        note(ecNeedPrinter, true, printer);
    }
    if (wanted(ecExclusive)) {
        // ExpandOrKeep means an undefined SysMutexID leaves the literal "$(SysMutexID)" as the
        // instance name.
        const QString name = ExpandOrKeep(QStringLiteral("$(SysMutexID)"));
        if (!probe_.acquireInstance || !probe_.acquireInstance(name)) {
            MessageBox(QStringLiteral("$(SysMsgAlreadyRun)"), {mbOK});
            return note(ecExclusive, false, name);
        }
        note(ecExclusive, true, name);
    }
    // Reached when every wanted condition passed, including when none was wanted.
    return true;
}

// ---------------------------------------------------------------- helpers

QString ExpandText(const QString& text) {
    // This calls Expand directly, not ExpandOrKeep, so macro errors reach the caller.
    TAppFrame* f = TAppFrame::Current();
    return f ? f->Macro().Expand(text) : text;
}
// Without a current frame, the read helpers return the given default and the write helpers do
// nothing.
bool ReadBoolSetting(const QString& name, bool def) {
    TAppFrame* f = TAppFrame::Current();
    return f ? f->ReadBool(name, def) : def;
}
int ReadIntegerSetting(const QString& name, int def) {
    TAppFrame* f = TAppFrame::Current();
    return f ? f->ReadInteger(name, def) : def;
}
QString ReadStringSetting(const QString& name, const QString& def) {
    TAppFrame* f = TAppFrame::Current();
    return f ? f->ReadString(name, def) : def;
}
void WriteBoolSetting(const QString& name, bool value) {
    if (TAppFrame* f = TAppFrame::Current()) f->WriteBool(name, value);
}
void WriteIntegerSetting(const QString& name, int value) {
    if (TAppFrame* f = TAppFrame::Current()) f->WriteInteger(name, value);
}
void WriteStringSetting(const QString& name, const QString& value) {
    if (TAppFrame* f = TAppFrame::Current()) f->WriteString(name, value);
}
TMsgDlgBtn AppMessageBox(const QString& text, const TMsgDlgButtons& buttons, int defaultIndex,
                         int escapeIndex) {
    if (TAppFrame* f = TAppFrame::Current())
        return f->MessageBox(text, buttons, defaultIndex, escapeIndex);
    // Without a frame, the text is shown unexpanded, with no title and without raising any window.
    const TMsgDlgButtons shown = buttons.empty() ? TMsgDlgButtons{mbOK} : buttons;
    return showStandardMessageBox(QString(), text, shown, defaultIndex, escapeIndex);
}
void Inform(const QString& text) {
    AppMessageBox(text, {mbOK});
}
bool Confirm(const QString& text) {
    // OK is the default and Esc picks Cancel, so only an explicit OK returns true.
    return AppMessageBox(text, {mbOK, mbCancel}, 0, 1) == mbOK;
}
TMsgDlgBtn AskYesNoCancel(const QString& text) {
    // Yes is the default and Cancel answers Esc.
    return AppMessageBox(text, {mbYes, mbNo, mbCancel}, 0, 2);
}
QString FindApplicationFile(const QString& displayName, const QString& relativeName) {
    TAppFrame* f = TAppFrame::Current();
    // Without a frame no search happens and the result is empty.
    return f ? f->FindApplicationFile(displayName, relativeName) : QString();
}
