/*
 * Expands "$(name)" and "$(name:option)" references against the macro table. Expand copies plain
 * text and hands each outermost reference to ExpandMacro. ExpandMacro expands the reference text
 * and the stored value recursively, using stack_ to catch a name that refers back to itself.
 * Malformed, undefined, cyclic or badly optioned references throw EMacroString with a Japanese
 * message that includes the text and a character position.
 */
#include "app/frame/MacroString.h"

#include "platform/Format.h"

using platform::format;

QString TMacroString::stripped(const QString& s) const {
    // Removes one pair of surrounding double quotes, and only when stripQuotes_ is set; a lone '"'
    // is kept.
    if (stripQuotes_ && s.size() >= 2 && s.front() == u'"' && s.back() == u'"')
        return s.mid(1, s.size() - 2);
    return s;
}

namespace {
// The 1-based position `unit` (in UTF-16 units) counted in characters: a character
// outside the basic plane takes two units but is one character.
qsizetype characterPosition(const QString& text, qsizetype unit) {
    // For "😀$(" the "(" is unit 4, and the low surrogate at index 1 lowers this to character 3.
    qsizetype pos = unit;
    for (qsizetype i = 0; i + 1 < unit; ++i)
        if (text[i].isLowSurrogate()) --pos;
    return pos;
}
}  // namespace

QString TMacroString::Expand(const QString& text) {
    QString result;
    result.reserve(text.size());
    const qsizetype n = text.size();
    int depth = 0;
    qsizetype open = 0;  // 1-based position of the "(" of the outermost open reference
    // i is 1-based. depth counts "$(" openers, and only the outermost reference's position is kept
    // in open; nested references stay in the text handed to ExpandMacro.
    for (qsizetype i = 1; i <= n; ++i) {
        const QChar c = text[i - 1];
        // A '$' not followed by '(' is ordinary text.
        if (c == u'$' && i < n && text[i] == u'(') {
            ++depth;
            if (open == 0) open = i + 1;
        }
        if (open == 0) {
            result += c;
        } else if (c == u')') {
            if (--depth == 0) {
                // open + 1 == i means "$()", an empty reference.
                if (i == open + 1)
                    throw EMacroString(
                        format(QStringLiteral("%sの%d文字目から始まるマクロが間違っています"), text,
                               characterPosition(text, open)));
                // Since open is the 1-based position of "(", it is also the 0-based index of the
                // next character. In "$(AB)", open is 2 and i is 5, giving mid(2, 2) = "AB".
                result += ExpandMacro(text.mid(open, i - open - 1));
                open = 0;
            }
        }
    }
    if (open != 0)
        throw EMacroString(format(QStringLiteral("%sの%d文字目から始まるマクロが閉じていません"),
                                  text, characterPosition(text, open)));
    // Quote stripping applies to the whole result, not to each expansion.
    return stripped(result);
}

QString TMacroString::ExpandMacro(const QString& reference) {
    // References inside the reference are expanded first, so "$(X$(Y))" looks up X followed by Y's
    // value.
    const QString ref = Expand(reference);
    const qsizetype colon = ref.indexOf(u':');
    const QString name = colon >= 0 ? ref.left(colon) : ref;
    // Only the first colon splits name from option, and the option is limited to 255 characters.
    const QString option = colon >= 0 ? ref.mid(colon + 1, 255) : QString();

    // The check is case-insensitive: if A's value refers to "$(a)", expanding A throws instead of
    // recursing forever.
    for (const QString& active : stack_)
        if (active.compare(name, Qt::CaseInsensitive) == 0)
            throw EMacroString(format(QStringLiteral("%s マクロが循環参照されています"), name));

    // The name stays on the stack only while its value is being expanded.
    struct Pop {
        // The destructor pops the name even when the lookup or the nested expansion throws, so
        // stack_ stays balanced.
        QStringList& s;
        ~Pop() { s.removeLast(); }
    };
    QString value;
    {
        stack_.append(name);
        Pop pop{stack_};
        value = Values(name);
        const bool optional = option.compare(u"unessential", Qt::CaseInsensitive) == 0 ||
                              option.compare(u"inessential", Qt::CaseInsensitive) == 0;
        // An empty value counts as undefined; only the unessential or inessential option lets it
        // expand to nothing.
        if (value.isEmpty() && !optional)
            throw EMacroString(format(QStringLiteral("未定義の%sマクロが使用されています"), name));
        value = stripped(Expand(value));
    }

    if (option.isEmpty() || option.compare(u"unessential", Qt::CaseInsensitive) == 0 ||
        option.compare(u"inessential", Qt::CaseInsensitive) == 0)
        return value;
    // Drive yields just the first character of the value.
    if (option.compare(u"Drive", Qt::CaseInsensitive) == 0) return value.left(1);
    if (option.compare(u"shortPath", Qt::CaseInsensitive) == 0)
        return value;  // Linux paths have no short (8.3) form
    // An unknown option is detected only after the value has been expanded, so an undefined name
    // reports that error first.
    throw EMacroString(
        format(QStringLiteral("未定義のフォーマット指定(%s)が使用されています"), option));
}
