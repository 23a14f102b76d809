/*
 * Plans the renaming of a location and carries the plan out on copies of the texts. PlanRename
 * first rejects unfit names, then collects the runs to replace from the index's declarations and
 * uses, comparing each with the texts given. Next it lists lines that may still name the location
 * for a person to check, and last it builds the changed lines. Any refusal drops the whole plan.
 * ApplyRename relies on the order in which the plan lists its changes.
 */
#include "editing/core/RenamePlan.h"

#include "workspace/core/ProjectFile.h"
#include "platform/core/MessageText.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

// A run of a line to put the new name in.
struct Edit {
    // Counted in the line as it was before any replacement.
    int column = 0;
    int length = 0;
};

bool IsNameUnit(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

QString Place(const ReferenceIndex& index, int module, int line)
{
    return QStringLiteral("%1:%2").arg(index.ModuleName(module)).arg(line);
}

// Why the name cannot stand inside the literal whose text is `literal`, or nothing.
QString LiteralRefusal(const QString& name, QStringView literal, const QString& place)
{
    // The form of the literal decides which names fit. `literal` must not be empty, since its
    // first character is read below.
    if (literal.startsWith(u"[[")) {
        // A final "]" would run into the closing brackets: "a]" gives [[a]]], which ends one
        // character early.
        if (name.contains(QStringLiteral("]]")) || name.contains(QStringLiteral("[[")) || name.endsWith(u']'))
            return QStringLiteral("Имя не может содержать \"[[\" или \"]]\" и кончаться на \"]\": оно заменит имя в "
                                  "длинной строке [[…]] (%1)")
                .arg(place);
        return QString();
    }
    const QChar quote = literal.front();
    if (name.contains(quote))
        return QStringLiteral("Имя не может содержать кавычку %1: ею ограничено имя в %2").arg(quote).arg(place);
    if (name.contains(u'\\'))
        return QStringLiteral("Имя не может содержать обратную косую черту \\: в строке в кавычках (%1) она меняет "
                              "смысл следующего знака")
            .arg(place);
    return QString();
}

} // namespace

QString RenameCheckText(RenameCheck::Kind kind)
{
    switch (kind) {
    case RenameCheck::DynamicJump:
        return QStringLiteral("Ссылка с вычисляемым именем");
    case RenameCheck::Text:
        return QStringLiteral("Имя в тексте или комментарии");
    case RenameCheck::LongLiteral:
        return QStringLiteral("Длинная строка на несколько строк");
    }
    return QString();
}

RenamePlan PlanRename(const ReferenceIndex& index, const std::vector<QStringList>& texts, const QString& oldName,
                      const QString& newName)
{
    RenamePlan plan;
    plan.oldName = oldName;
    plan.newName = newName;
    const auto refuse = [&plan](QString why) {
        // Starts from an empty plan, so that a refusal found midway carries no places or changes
        // gathered so far.
        plan = RenamePlan{};
        plan.refusal = std::move(why);
        return plan;
    };
    if (newName.isEmpty())
        return refuse(QStringLiteral("Имя локации не может быть пустым"));
    if (newName == oldName)
        return refuse(QStringLiteral("Новое имя совпадает с прежним"));
    if (newName.contains(u'\n') || newName.contains(u'\r'))
        return refuse(QStringLiteral("Имя локации не может содержать перевод строки"));
    // back() needs a character to read, which the empty-name check above ensures.
    if (newName.back().unicode() <= 32)
        return refuse(QStringLiteral("Имя локации не может кончаться пробелом: строка локации его не сохранит"));
    if (!FitsAnsi(newName))
        return refuse(QStringLiteral("Имя %1 нельзя записать в кодировке Windows-1251").arg(Quoted(newName)));
    if (!index.Locations(newName).empty()) {
        const DeclRef other = index.Locations(newName).front();
        return refuse(QStringLiteral("Локация %1 уже есть в проекте (%2)")
                          .arg(Quoted(newName), Place(index, other.module, index.LocationAt(other).span.line)));
    }
    // The loops below use module numbers of the index to pick texts, so the counts must agree.
    if (int(texts.size()) != index.ModuleCount())
        return refuse(QStringLiteral("Тексты модулей не совпадают с индексом проекта"));

    // Ordered by module and then line, which gives the plan's changes and checks the same order.
    // The key also gathers several runs on one line into a single change.
    std::map<std::pair<int, int>, std::vector<Edit>> edits; // (module, line) -> runs
    std::map<std::pair<int, int>, RenameCheck> checks;
    const auto stale = [&refuse] { return refuse(QStringLiteral("Тексты модулей изменились: повторите переименование")); };
    for (int m = 0; m < index.ModuleCount(); ++m) {
        const QStringList& lines = texts[std::size_t(m)];
        for (const LocationDef& location : index.Module(m).locations) {
            if (!SameUnits(index.Module(m).Name(location), oldName))
                continue;
            // The span starts at the colon, so the name is one column further and one shorter:
            // ":shop" at column 0 has length 5 and yields the run at column 1 of length 4.
            const TextSpan span = location.span;
            // The declaration must still read as indexed: an edit since would be overwritten.
            if (span.line >= lines.size() || span.length < 1 || span.column + span.length > lines.at(span.line).size()
                || lines.at(span.line).at(span.column) != u':'
                || QStringView(lines.at(span.line)).sliced(span.column + 1, span.length - 1) != oldName)
                return stale();
            edits[{m, span.line}].push_back({span.column + 1, span.length - 1});
            ++plan.places;
        }
    }
    for (const LocationUse& use : index.References(oldName)) {
        const QStringList& lines = texts[std::size_t(use.module)];
        const TextSpan span = use.span;
        // The span is checked against the current line before it is cut out; the minimum length of
        // 1 also allows front() below.
        if (span.line >= lines.size() || span.column + span.length > lines.at(span.line).size() || span.length < 1)
            return stale();
        const QStringView literal = QStringView(lines.at(span.line)).sliced(span.column, span.length);
        const QString place = Place(index, use.module, span.line);
        Edit edit;
        if (literal.startsWith(u"[[")) {
            // A long string that does not close on this line cannot be replaced as one run, so the
            // line goes to the checks and the plan continues.
            if (literal.size() < 4 || !literal.endsWith(u"]]")) {
                checks.try_emplace({use.module, span.line},
                                   RenameCheck{RenameCheck::LongLiteral, use.module, span.line, lines.at(span.line)});
                continue;
            }
            // Two brackets are left on each side: [[shop]] at column 5 has length 8 and gives the
            // run at column 7 of length 4.
            edit = {span.column + 2, span.length - 4};
            if (literal.sliced(2, literal.size() - 4) != oldName)
                return stale();
        } else if (literal.front() == u'\'' || literal.front() == u'"') {
            // A lone quote must not count as its own closing one, hence the size test. Without a
            // closing quote only the opening one is left out of the run.
            const bool closed = literal.size() >= 2 && literal.back() == literal.front();
            edit = {span.column + 1, span.length - (closed ? 2 : 1)};
            // The literal must still name the location (written with escapes, it may differ).
            const QStringView body = literal.sliced(1, edit.length);
            // A body with a backslash is accepted without comparing, as its escapes are not
            // decoded here. The whole body is then replaced, escapes included.
            if (body != oldName && !body.contains(u'\\'))
                return stale();
        } else {
            return stale();
        }
        // Checked for each use, because a name that fits one kind of literal may not fit another;
        // one misfit refuses the entire rename.
        const QString why = LiteralRefusal(newName, literal, place);
        if (!why.isEmpty())
            return refuse(why);
        edits[{use.module, span.line}].push_back(edit);
        ++plan.places;
    }

    // What may still name the location: the dynamic jumps that can lead to it, and the old
    // name anywhere else, as a whole word.
    for (int m = 0; m < index.ModuleCount(); ++m) {
        const ModuleIndex& module = index.Module(m);
        const QStringList& lines = texts[std::size_t(m)];
        for (const DynamicJump& jump : module.dynamicJumps) {
            // A jump whose known beginning does not begin the old name cannot lead there: prefix
            // "shop_" is kept for "shop_1" and skipped for "inn". A jump with no known beginning
            // stays a candidate.
            if (jump.hasPrefix && !oldName.startsWith(module.Text(jump.prefix)))
                continue;
            const int line = jump.argument.line;
            // try_emplace keeps the first check made for a line, so an unclosed long string
            // outranks a dynamic jump, and that outranks plain text.
            if (line < lines.size() && !edits.contains({m, line}))
                checks.try_emplace({m, line}, RenameCheck{RenameCheck::DynamicJump, m, line, lines.at(line)});
        }
        for (int line = 0; line < lines.size(); ++line) {
            const QString& text = lines.at(line);
            const auto found = edits.find({m, line});
            for (qsizetype at = text.indexOf(oldName); at >= 0; at = text.indexOf(oldName, at + 1)) {
                const qsizetype end = at + oldName.size();
                // The old name must stand alone: "shop" inside "shop2" or "my_shop" is passed
                // over.
                if ((at > 0 && IsNameUnit(text.at(at - 1))) || (end < text.size() && IsNameUnit(text.at(end))))
                    continue;
                // An occurrence lying wholly inside a replaced run needs no check. Another one on
                // the same line, say in a comment after the jump, is still reported.
                const bool changed = found != edits.end()
                                  && std::any_of(found->second.begin(), found->second.end(), [&](const Edit& e) {
                                         return at >= e.column && end <= e.column + e.length;
                                     });
                if (changed)
                    continue;
                checks.try_emplace({m, line}, RenameCheck{RenameCheck::Text, m, line, text});
                // One check shows the whole line, so further occurrences add nothing.
                break;
            }
        }
    }

    for (auto& [where, runs] : edits) {
        const QString& before = texts[std::size_t(where.first)].at(where.second);
        // Replaced from right to left: with runs at columns 5 and 20, changing the one at 20 first
        // leaves column 5 valid even if the new name has another length.
        std::sort(runs.begin(), runs.end(), [](const Edit& a, const Edit& b) { return a.column > b.column; });
        QString after = before;
        std::vector<std::pair<int, int>> replaced;
        for (const Edit& run : runs) {
            after.replace(run.column, run.length, newName);
            // Inserting at the front turns the descending order back into ascending. The columns
            // and lengths refer to the old line.
            replaced.insert(replaced.begin(), {run.column, run.length});
        }
        plan.changes.push_back({where.first, where.second, before, std::move(after), std::move(replaced)});
    }
    for (auto& entry : checks)
        plan.checks.push_back(std::move(entry.second));
    return plan;
}

// Returns only the modules that change, each with all its lines. `texts` must be those the plan
// was made from, because whole lines are overwritten by number.
std::vector<RenamedModule> ApplyRename(const RenamePlan& plan, const std::vector<QStringList>& texts)
{
    std::vector<RenamedModule> modules;
    for (const RenameChange& change : plan.changes) {
        // Comparing with the last module is enough because the plan lists a module's changes
        // together. Were they scattered, a module would appear twice, each copy with part of the
        // changes.
        if (modules.empty() || modules.back().module != change.module)
            modules.push_back({change.module, texts[std::size_t(change.module)]});
        modules.back().lines[change.line] = change.after;
    }
    return modules;
}
