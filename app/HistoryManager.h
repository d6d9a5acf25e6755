#pragma once
// THistoryManager: a list of recently used entries (files, folders) kept in the settings
// store. The key, given as macro text, names a subkey that holds one value per entry,
// "Item0", "Item1", ... in list order (first = most recent). Every operation reloads the
// list from the store first, so several windows and corvane-tool share it; every change
// rewrites the subkey.

#include <QString>
#include <QStringList>

namespace platform {
class SettingsStore;
}

class THistoryManager {
public:
    THistoryManager(platform::SettingsStore& store, QString registryKey);

    // The key as macro text ("$(OpenFileHistory)").
    const QString& RegistryKey() const { return key_; }
    int Limit = 10;

    // The entries, most recent first (reloaded). Raises msg::historyKeyMissing() when the
    // expanded key has no folder part or no last segment.
    QStringList Items() const;
    // Moves an equal entry (compared without regard to case) or inserts `entry` at the
    // front, then keeps at most Limit entries.
    void Add(const QString& entry);
    void Remove(const QString& entry);
    void Clear();

    // The menu captions of the entries: "&0 first", "&1 second", ... "&9", "&A", ...
    static QString AcceleratedCaption(int index, const QString& entry);

private:
    QString storeKey() const;
    void write(const QStringList& items);

    platform::SettingsStore& store_;
    QString key_;
};
