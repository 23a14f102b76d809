#include "editing/core/VariableCompletion.h"

#include "editing/core/VariableIndex.h"

namespace {

bool IsNameChar(QChar c)
{
    return c == u'_' || c.isLetterOrNumber();
}

// Whether the line before `end` holds no "--" outside strings: a comment has no calls.
bool OutsideComment(QStringView line, int end)
{
    QChar quote;
    for (int i = 0; i < end; ++i) {
        const QChar c = line[i];
        if (!quote.isNull()) {
            if (c == u'\\')
                ++i;
            else if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'-' && i + 1 < end && line[i + 1] == u'-') {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<int> VariableNameStart(QStringView line, int caret)
{
    if (caret < 1 || caret > line.size())
        return std::nullopt;
    // Back to the quote that opens the literal: the name holds no quote of either kind.
    int quote = caret - 1;
    while (quote >= 0 && line[quote] != u'\'' && line[quote] != u'"')
        --quote;
    if (quote < 0)
        return std::nullopt;
    int at = quote - 1;
    while (at >= 0 && (line[at] == u' ' || line[at] == u'\t'))
        --at;
    if (at >= 0 && line[at] == u'(') {
        --at;
        while (at >= 0 && (line[at] == u' ' || line[at] == u'\t'))
            --at;
    }
    if (at < 2)
        return std::nullopt;
    const QStringView call = line.sliced(at - 2, 3);
    if (call != u"get" && call != u"set")
        return std::nullopt;
    if (at >= 3 && (IsNameChar(line[at - 3]) || line[at - 3] == u'.' || line[at - 3] == u':'))
        return std::nullopt;
    // The quote must open a literal, not close one, and no comment may stand before the call.
    if (!OutsideComment(line, at - 2))
        return std::nullopt;
    return quote + 1;
}

QStringList ProjectVariableNames(const std::vector<ModuleSource>& modules)
{
    QStringList names;
    for (const GameVariable& variable : CollectVariables(ReferenceIndex(modules)))
        names << variable.name;
    names.sort();
    names.removeDuplicates();
    return names;
}
