/*
 * Works out what the quoted literal open at the caret names, by looking back over the tokens
 * before it, and builds the sorted name lists to offer there. The caret half needs just the one
 * line's text; the list half builds a ReferenceIndex from the modules on each call and keeps
 * nothing between calls.
 */
#include "editing/core/VariableCompletion.h"

#include "editing/core/LuaLexer.h"
#include "editing/core/VariableIndex.h"

#include <QSet>

#include <algorithm>

namespace {

// The token's column and length count UTF-16 units of `line`, so `line` must be the text the token
// was lexed from.
bool Spells(QStringView line, const LuaToken& t, std::u16string_view word)
{
    return lua::Spells(reinterpret_cast<const char16_t*>(line.utf16()) + t.column, t.length, word);
}

bool IsLocationVariable(QStringView line, const LuaToken& t)
{
    return t.kind == LuaTok::Name
        && (Spells(line, t, u"current_loc") || Spells(line, t, u"previous_loc") || Spells(line, t, u"before_loc")
            || Spells(line, t, u"after_loc"));
}

} // namespace

LiteralAtCaret LiteralBeforeCaret(QStringView line, int caret)
{
    // A caret past the end would make first() below read out of range; at column 0 no quote can
    // stand before it.
    if (caret < 1 || caret > line.size())
        return {};
    // The tokens of the line before the caret, by the language's rules: the last must be a
    // quoted string still open there.
    const QStringList before{line.first(caret).toString()};
    LuaLexer lexer(before);
    LuaToken t;
    std::vector<LuaToken> tokens;
    while (lexer.Next(t))
        tokens.push_back(t);
    if (tokens.empty())
        return {};
    const LuaToken& literal = tokens.back();
    // The string must also reach the caret. In get('ab with the caret at 7, the literal has column
    // 4 and length 3, so it passes and its text starts at 5.
    if (literal.kind != LuaTok::String || literal.longString || literal.closed
        || literal.column + literal.length != caret)
        return {};
    const QStringView text = before.front();
    const std::size_t n = tokens.size() - 1;
    // Counts back from the literal, which is at(0). The bound keeps n - back from wrapping below
    // zero when the line has too few tokens.
    const auto at = [&tokens, n](std::size_t back) -> const LuaToken* {
        return back <= n ? &tokens[n - back] : nullptr;
    };
    const int start = literal.column + 1;
    // A comparison: current_loc == '…
    if (const LuaToken* op = at(1); op && (op->kind == LuaTok::Eq || op->kind == LuaTok::Ne)) {
        const LuaToken* variable = at(2);
        const LuaToken* member = at(3);
        // In t.current_loc == '… the name is a field of t, not the location variable.
        if (variable && IsLocationVariable(text, *variable)
            && !(member && (member->kind == LuaTok::Dot || member->kind == LuaTok::Colon)))
            return {LiteralSlot::Location, start};
        return {};
    }
    // A call: name('…, name ( '…, or name'….
    std::size_t back = 1;
    if (const LuaToken* open = at(1); open && open->kind == LuaTok::LParen)
        back = 2;
    // In get('a', 'b the token before the literal is a comma, so a second argument ends here.
    const LuaToken* callee = at(back);
    if (!callee || callee->kind != LuaTok::Name)
        return {};
    // A name after a dot or colon is a member, and one after `function` is being declared, not
    // called.
    if (const LuaToken* member = at(back + 1);
        member && (member->kind == LuaTok::Dot || member->kind == LuaTok::Colon
                   || (member->kind == LuaTok::Name && Spells(text, *member, u"function"))))
        return {};
    if (Spells(text, *callee, u"get"))
        return {LiteralSlot::ReadVariable, start};
    if (Spells(text, *callee, u"set"))
        return {LiteralSlot::WrittenVariable, start};
    if (Spells(text, *callee, u"btn") || Spells(text, *callee, u"btnl") || Spells(text, *callee, u"proc"))
        return {LiteralSlot::Location, start};
    return {};
}

std::optional<int> VariableNameStart(QStringView line, int caret)
{
    const LiteralAtCaret at = LiteralBeforeCaret(line, caret);
    if (at.slot != LiteralSlot::ReadVariable && at.slot != LiteralSlot::WrittenVariable)
        return std::nullopt;
    return at.start;
}

QStringList ProjectVariableNames(const std::vector<ModuleSource>& modules)
{
    QStringList names;
    // The index is a temporary, gone before the loop body runs; each GameVariable holds its own
    // copy of the name.
    for (const GameVariable& variable : CollectVariables(ReferenceIndex(modules)))
        names << variable.name;
    names.sort();
    names.removeDuplicates();
    return names;
}

QStringList OfferedVariableNames(const std::vector<ModuleSource>& modules)
{
    const ReferenceIndex index(modules);
    QSet<QString> starts; // the literal starts of the sets with computed names
    for (int m = 0; m < index.ModuleCount(); ++m)
        for (const VariableUse& use : index.Module(m).computedVariables)
            if (use.access == VariableAccess::Write && use.name.length > 0)
                starts.insert(index.Module(m).Name(use).toString());
    QStringList set, given;
    for (const GameVariable& variable : CollectVariables(index)) {
        if (variable.writes > 0)
            set << variable.name;
        else if (std::any_of(starts.begin(), starts.end(),
                             [&variable](const QString& s) { return variable.name.startsWith(s); }))
            given << variable.name;
    }
    // Sorted apart, so that the written names stay ahead of the others once joined.
    set.sort();
    given.sort();
    return set + given;
}

QStringList ProjectLocationNames(const std::vector<ModuleSource>& modules)
{
    const ReferenceIndex index(modules);
    QStringList names;
    for (int group = 0; group < index.GroupCount(); ++group)
        names << index.GroupName(group).toString();
    names.sort();
    return names;
}
