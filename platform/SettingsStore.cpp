/*
 * Keeps settings as a tree of named keys, each holding ordered name/value pairs, stored as
 * INI-like text. Keys are backslash-separated paths, and all names compare case-insensitively.
 * Every read calls refresh(), which parses the file again only when its time, size or inode has
 * changed. Every write goes through modify(), which locks a ".lock" file beside it, re-reads under
 * the lock, applies the change and writes the whole tree atomically. Readers take no lock and rely
 * on the file being replaced whole.
 */
#include "platform/SettingsStore.h"

#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/FileLock.h"
#include "platform/Format.h"
#include "platform/UserFolders.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <vector>

namespace platform {

// Children and values keep their insertion order. Lookups are linear, and the first
// case-insensitive match wins.
struct SettingsStore::Node {
    QString name;
    std::vector<std::pair<QString, QString>> values;
    std::vector<std::unique_ptr<Node>> children;

    Node* child(const QString& n) const {
        for (const auto& c : children)
            if (c->name.compare(n, Qt::CaseInsensitive) == 0) return c.get();
        return nullptr;
    }
    // A new child keeps the spelling it was first created with; later lookups in other cases find
    // that same node.
    Node* childOrNew(const QString& n) {
        if (Node* c = child(n)) return c;
        children.push_back(std::make_unique<Node>());
        children.back()->name = n;
        return children.back().get();
    }
    const QString* value(const QString& n) const {
        for (const auto& [k, v] : values)
            if (k.compare(n, Qt::CaseInsensitive) == 0) return &v;
        return nullptr;
    }
};

namespace {

using Node = SettingsStore::Node;

QStringList segments(const QString& key) {
    // Empty parts are skipped, so "A\\\\B\\" and "A\\B" name the same key, and an empty key names
    // the root.
    return key.split(u'\\', Qt::SkipEmptyParts);
}

// Percent-escapes '%', line breaks and the characters in `extra`.
QString escape(const QString& s, QStringView extra) {
    QString out;
    for (QChar c : s) {
        if (c == u'%' || c == u'\n' || c == u'\r' || extra.contains(c))
            out += u'%' + QStringLiteral("%1").arg(c.unicode(), 2, 16, QChar(u'0')).toUpper();
        else
            out += c;
    }
    return out;
}

QString unescape(QStringView s) {
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // The test needs both hex digits to lie inside the string; a '%' that is not followed by
        // valid hex is kept literally.
        if (s[i] == u'%' && i + 2 < s.size()) {
            bool ok = false;
            const int code = s.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

void serialise(const Node& n, const QString& path, QString& out) {
    // A key gets a header when it holds values or is a leaf (so empty keys persist).
    if (!path.isEmpty() && (!n.values.empty() || n.children.empty())) {
        out += u'[' + path + QStringLiteral("]\n");
        for (const auto& [k, v] : n.values)
            out += escape(k, u"=[#;") + u'=' + escape(v, u"") + u'\n';
    }
    for (const auto& c : n.children)
        serialise(*c,
                  path.isEmpty() ? escape(c->name, u"]\\") : path + u'\\' + escape(c->name, u"]\\"),
                  out);
}

std::unique_ptr<Node> parse(const QByteArray& bytes) {
    auto root = std::make_unique<Node>();
    Node* current = nullptr;
    const QString text = QString::fromUtf8(bytes);
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        // Blank lines and lines starting with '#' or ';' are skipped, so the comment header
        // written by modify() is ignored.
        if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = root.get();
            // The raw header is split at backslashes before unescaping, so an escaped "%5C" stays
            // inside one segment.
            for (QStringView seg : line.mid(1, line.size() - 2).split(u'\\', Qt::SkipEmptyParts))
                current = current->childOrNew(unescape(seg));
            // A header naming no segment, such as "[]", leaves current null, and the entries after
            // it are dropped.
            if (current == root.get()) current = nullptr;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Entries before any header and lines without '=' are dropped.
        if (!current || eq < 0) continue;
        const QString name = unescape(line.left(eq));
        const QString value = unescape(line.mid(eq + 1));
        // A repeated name overwrites the earlier value in place, so the position of the first
        // occurrence is kept.
        bool replaced = false;
        for (auto& [k, v] : current->values)
            if (k.compare(name, Qt::CaseInsensitive) == 0) {
                v = value;
                replaced = true;
            }
        if (!replaced) current->values.emplace_back(name, value);
    }
    return root;
}

const Node* find(const Node* root, const QString& key) {
    const Node* n = root;
    for (const QString& s : segments(key)) {
        n = n->child(s);
        if (!n) return nullptr;
    }
    return n;
}

Node* findOrCreate(Node* root, const QString& key) {
    Node* n = root;
    for (const QString& s : segments(key)) n = n->childOrNew(s);
    return n;
}

// Each value is listed as "path\\name=value", unescaped. Values at the root start with a bare
// backslash.
void dumpNode(const Node& n, const QString& path, QStringList& out) {
    for (const auto& [k, v] : n.values) out << path + u'\\' + k + u'=' + v;
    for (const auto& c : n.children)
        dumpNode(*c, path.isEmpty() ? c->name : path + u'\\' + c->name, out);
}

}  // namespace

SettingsStore::SettingsStore(QString filePath)
    : path_(std::move(filePath)), root_(std::make_unique<Node>()) {}

SettingsStore::~SettingsStore() = default;

void SettingsStore::refresh() const {
    // The stamp combines the modification time in nanoseconds, the size and the inode. The inode
    // catches an atomic replacement whose time and size happen to match. A file that cannot be
    // stat'ed leaves the stamp default-constructed.
    struct stat st {};
    Stamp now;
    if (::stat(QFile::encodeName(path_).constData(), &st) == 0)
        now = {st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec, (long long)st.st_size,
               (long long)st.st_ino};
    if (now == stamp_) return;
    QFile f(path_);
    // A file that cannot be opened reads as an empty tree.
    root_ = f.open(QIODevice::ReadOnly) ? parse(f.readAll()) : std::make_unique<Node>();
    stamp_ = now;
}

template <class F>
void SettingsStore::modify(F&& change) {
    const QString folder = QFileInfo(path_).path();
    // The folder must exist before the lock file can be created inside it.
    if (!makePrivateFolder(folder))
        throw Exception(format(QStringLiteral("設定ファイル「%s」を作成できません"), path_));
    // An exclusive lock on "<file>.lock" for the duration of one change.
    const FileLock lock(path_ + QStringLiteral(".lock"), LockKind::Exclusive, LockWait::Yes,
                        FileLock::Open::Create);
    // Clearing the stamp forces a fresh parse under the lock, so a change another process saved
    // just before is applied on top of, not overwritten.
    stamp_ = {};
    refresh();
    change(*root_);
    QString text = QStringLiteral("# Vellumo settings\n");
    serialise(*root_, QString(), text);
    QString why;
    if (!writeFileAtomically(path_, text.toUtf8(), &why)) {
        stamp_ = {};  // re-read what is really on disk next time
        throw Exception(
            format(QStringLiteral("設定ファイル「%s」に書き込めません: %s"), path_, why));
    }
    // The new file's stamp is not known here, so the stamp is cleared and the next read stats and
    // parses again.
    stamp_ = {};
}

bool SettingsStore::keyExists(const QString& key) const {
    refresh();
    return find(root_.get(), key) != nullptr;
}

// A missing key or a missing name gives nullopt, while a present empty value gives an empty
// string.
std::optional<QString> SettingsStore::readString(const QString& key, const QString& name) const {
    refresh();
    const Node* n = find(root_.get(), key);
    if (!n) return std::nullopt;
    if (const QString* v = n->value(name)) return *v;
    return std::nullopt;
}

QStringList SettingsStore::valueNames(const QString& key) const {
    refresh();
    QStringList out;
    if (const Node* n = find(root_.get(), key))
        for (const auto& [k, v] : n->values) out << k;
    return out;
}

QStringList SettingsStore::subKeys(const QString& key) const {
    refresh();
    QStringList out;
    if (const Node* n = find(root_.get(), key))
        for (const auto& c : n->children) out << c->name;
    return out;
}

// Missing keys on the path are created. An existing value is replaced under its old spelling of
// the name.
void SettingsStore::writeString(const QString& key, const QString& name, const QString& value) {
    modify([&](Node& root) {
        Node* n = findOrCreate(&root, key);
        for (auto& [k, v] : n->values)
            if (k.compare(name, Qt::CaseInsensitive) == 0) {
                v = value;
                return;
            }
        n->values.emplace_back(name, value);
    });
}

void SettingsStore::createKey(const QString& key) {
    modify([&](Node& root) { findOrCreate(&root, key); });
}

// The file is rewritten even when the key or value does not exist.
void SettingsStore::deleteValue(const QString& key, const QString& name) {
    modify([&](Node& root) {
        if (Node* n = const_cast<Node*>(find(&root, key)))
            std::erase_if(n->values, [&](const auto& kv) {
                return kv.first.compare(name, Qt::CaseInsensitive) == 0;
            });
    });
}

// An empty key returns before any write is made. Otherwise the leaf and its whole subtree are
// removed from the parent; the parent of a one-segment key is the root.
void SettingsStore::deleteKey(const QString& key) {
    QStringList segs = segments(key);
    if (segs.isEmpty()) return;
    const QString leaf = segs.takeLast();
    modify([&](Node& root) {
        if (Node* parent = const_cast<Node*>(find(&root, segs.join(u'\\'))))
            std::erase_if(parent->children, [&](const auto& c) {
                return c->name.compare(leaf, Qt::CaseInsensitive) == 0;
            });
    });
}

QStringList SettingsStore::dump() const {
    refresh();
    QStringList out;
    dumpNode(*root_, QString(), out);
    return out;
}

}  // namespace platform
