// Renaming a location across a project: the plan's changes and checks, the texts it gives and
// every refusal, over the fixture project tests/data/vars (main.pua, garden.pua).
#include "editing/core/ReferenceIndex.h"
#include "editing/core/RenamePlan.h"
#include "workspace/core/ProjectFile.h"

#include "VarsFixture.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace Qt::StringLiterals;


namespace {



// Strips each module down to its lines, keeping module order, because the plan pairs texts[m] with
// module m of the index. Passing the texts apart from the index lets a test hand PlanRename lines
// that differ from those indexed.
std::vector<QStringList> Texts(const std::vector<ModuleSource>& modules)
{
    std::vector<QStringList> texts;
    for (const ModuleSource& m : modules)
        texts.push_back(m.lines);
    return texts;
}

// Walks every jump of every module and counts those whose JumpGroup is negative; each comparison
// adds 0 or 1. Comparing the count before and after a rename shows whether a jump lost its target.
int BrokenJumps(const ReferenceIndex& index)
{
    int broken = 0;
    for (int m = 0; m < index.ModuleCount(); ++m)
        for (std::size_t j = 0; j < index.Module(m).jumps.size(); ++j)
            broken += index.JumpGroup(m, int(j)) < 0;
    return broken;
}

// Runs the whole path on the fixture: plan, compare changes and checks, apply, index the result
// again and compare it with the first index.
TEST(RenamePlan, ChangesEveryLiteralAndListsTheRestForChecking)
{
    const std::vector<ModuleSource> modules = VarsFixture();
    const ReferenceIndex index(modules);
    // The new name is one letter longer than the old, so text after a replaced name shifts and a
    // wrong column would show in the expected lines.
    const RenamePlan plan = PlanRename(index, Texts(modules), u"сад"_s, u"парк"_s);
    ASSERT_TRUE(plan.refusal.isEmpty()) << plan.refusal.toStdString();
    QStringList changes;
    // The two-argument arg fills %3 and %4 in one pass, so a percent sign inside the line before
    // the change cannot be taken for a marker.
    for (const RenameChange& c : plan.changes)
        changes << u"%1:%2 %3 => %4"_s.arg(index.ModuleName(c.module)).arg(c.line).arg(c.before, c.after);
    // Changes come in module order, then by line. Only the jump target is replaced: in btn('сад',
    // 'В сад') the caption keeps the old word, and the same line returns among the checks below.
    EXPECT_EQ(changes, (QStringList{
                           u"main.pua:8 btn('сад', 'В сад') => btn('парк', 'В сад')"_s,
                           u"main.pua:9 btn(\"сад\", \"Снова в сад\") => btn(\"парк\", \"Снова в сад\")"_s,
                           u"main.pua:10 proc [[сад]] => proc [[парк]]"_s,
                           u"garden.pua:2 :сад => :парк"_s,
                           u"garden.pua:3 if current_loc == 'сад' then p \"Вы в саду.\" end => if current_loc == "
                           u"'парк' then p \"Вы в саду.\" end"_s,
                       }));
    // Equal to the number of changes here because each changed line holds one replaced name.
    EXPECT_EQ(plan.places, 5);
    QStringList checks;
    for (const RenameCheck& c : plan.checks)
        checks << u"%1:%2 %3: %4"_s.arg(index.ModuleName(c.module)).arg(c.line).arg(RenameCheckText(c.kind), c.text);
    EXPECT_EQ(checks, (QStringList{
                          u"main.pua:7 Имя в тексте или комментарии: p 'Вы у входа в сад. Сад за воротами.'"_s,
                          // A caption is player text: the line changes, and is still to be read.
                          u"main.pua:8 Имя в тексте или комментарии: btn('сад', 'В сад')"_s,
                          u"main.pua:9 Имя в тексте или комментарии: btn(\"сад\", \"Снова в сад\")"_s,
                          u"main.pua:11 Ссылка с вычисляемым именем: btn('сад' .. n, 'Дальше')"_s,
                          u"main.pua:18 Ссылка с вычисляемым именем: btn(куда, 'Куда-то')"_s,
                          u"garden.pua:5 Имя в тексте или комментарии: -- Сюда ведёт вход из сада: сад."_s,
                      }));

    // Applied, the texts index to the same project under the new name: nothing else moved.
    std::vector<ModuleSource> renamed = modules;
    // The result holds whole modules tagged with their index. Both fixture modules have changes,
    // so two come back, and each is written over its own slot in the copy.
    const std::vector<RenamedModule> result = ApplyRename(plan, Texts(modules));
    ASSERT_EQ(result.size(), 2u);
    for (const RenamedModule& m : result)
        renamed[std::size_t(m.module)].lines = m.lines;
    EXPECT_EQ(renamed[0].lines.size(), modules[0].lines.size());
    EXPECT_EQ(renamed[0].lines.at(11), modules[0].lines.at(11)); // the dynamic jump is left alone
    const ReferenceIndex after(renamed);
    EXPECT_EQ(BrokenJumps(index), 1);
    // A jump literal left with the old name would lose its declaration and raise this count above
    // the one jump already broken in the fixture.
    EXPECT_EQ(BrokenJumps(after), BrokenJumps(index));
    EXPECT_TRUE(after.Locations(u"сад"_s).empty());
    EXPECT_EQ(after.Locations(u"парк"_s).size(), 1u);
    // Equal reference and jump counts under the two names show that no reference was dropped and
    // none was picked up from elsewhere.
    EXPECT_EQ(after.References(u"парк"_s).size(), index.References(u"сад"_s).size());
    EXPECT_EQ(after.JumpCount(u"парк"_s), index.JumpCount(u"сад"_s));
}

TEST(RenamePlan, SeveralOnOneLineAndUnclosedLiterals)
{
    const std::vector<ModuleSource> modules{
        {u"m.pua"_s, {u":a"_s, u"btn('a', 'a') btn(\"a\")"_s, u"btn('a"_s, u"btn([["_s, u"a]])"_s}, true}};
    const ReferenceIndex index(modules);
    const RenamePlan plan = PlanRename(index, Texts(modules), u"a"_s, u"bb"_s);
    ASSERT_TRUE(plan.refusal.isEmpty()) << plan.refusal.toStdString();
    ASSERT_EQ(plan.changes.size(), 3u);
    EXPECT_EQ(plan.changes[0].after, u":bb"_s);
    EXPECT_EQ(plan.changes[1].after, u"btn('bb', 'a') btn(\"bb\")"_s);
    // A quoted literal that runs to the end of its line without a closing quote is still renamed,
    // and no quote is added.
    EXPECT_EQ(plan.changes[2].after, u"btn('bb"_s);
    // The caption, and the long string on two lines, are the reader's to change.
    ASSERT_EQ(plan.checks.size(), 3u);
    EXPECT_EQ(plan.checks[0].kind, RenameCheck::Text);
    EXPECT_EQ(plan.checks[0].line, 1);
    EXPECT_EQ(plan.checks[1].kind, RenameCheck::LongLiteral);
    EXPECT_EQ(plan.checks[1].line, 3);
    EXPECT_EQ(plan.checks[2].line, 4);
}

TEST(RenamePlan, Refusals)
{
    const std::vector<ModuleSource> modules = VarsFixture();
    const ReferenceIndex index(modules);
    // One attempted rename and the exact message expected; an empty refusal means the rename must
    // be accepted.
    struct Case {
        QString from;
        QString to;
        QString refusal;
    };
    // Quote, backslash and bracket refusals depend on the literals that would be rewritten, and
    // name the place of one. сад stands in single quotes, double quotes and [[ ]], so each kind is
    // refused for it, while кухня takes both a double quote and "]]".
    const Case cases[] = {
        {u"сад"_s, u""_s, u"Имя локации не может быть пустым"_s},
        {u"сад"_s, u"сад"_s, u"Новое имя совпадает с прежним"_s},
        {u"сад"_s, u"кухня"_s, u"Локация \"кухня\" уже есть в проекте (main.pua:13)"_s},
        {u"сад"_s, u"сад☃"_s, u"Имя \"сад☃\" нельзя записать в кодировке Windows-1251"_s},
        {u"сад"_s, u"a\nb"_s, u"Имя локации не может содержать перевод строки"_s},
        {u"сад"_s, u"парк "_s, u"Имя локации не может кончаться пробелом: строка локации его не сохранит"_s},
        {u"сад"_s, u"it's"_s, u"Имя не может содержать кавычку ': ею ограничено имя в main.pua:8"_s},
        {u"сад"_s, u"\"x\""_s, u"Имя не может содержать кавычку \": ею ограничено имя в main.pua:9"_s},
        {u"сад"_s, u"a\\b"_s,
         u"Имя не может содержать обратную косую черту \\: в строке в кавычках (main.pua:8) она меняет смысл "
         u"следующего знака"_s},
        {u"сад"_s, u"a]]"_s,
         u"Имя не может содержать \"[[\" или \"]]\" и кончаться на \"]\": оно заменит имя в длинной строке [[…]] "
         u"(main.pua:10)"_s},
        // Where no literal holds a quote of that kind, the quote may stand.
        {u"кухня"_s, u"Кухня \"старая\""_s, u""_s},
        {u"кухня"_s, u"кухня]]"_s, u""_s},
    };
    for (const Case& c : cases) {
        const RenamePlan plan = PlanRename(index, Texts(modules), c.from, c.to);
        EXPECT_EQ(plan.refusal, c.refusal) << c.to.toStdString();
        // A refused plan must carry no changes or checks, so there is nothing half-made to apply.
        if (!c.refusal.isEmpty())
            EXPECT_TRUE(plan.changes.empty() && plan.checks.empty());
    }
}

TEST(RenamePlan, TextsThatAreNotThoseIndexedAreRefused)
{
    const std::vector<ModuleSource> modules = VarsFixture();
    const ReferenceIndex index(modules);
    std::vector<QStringList> texts = Texts(modules);
    // The module count still matches, but garden.pua now has a single line, so the indexed lines
    // are no longer there.
    texts[1] = QStringList{u"короче"_s};
    EXPECT_EQ(PlanRename(index, texts, u"сад"_s, u"парк"_s).refusal,
              u"Тексты модулей изменились: повторите переименование"_s);
    // Dropping the shortened module leaves main.pua intact, so only the module count is wrong, and
    // that has its own message.
    texts.pop_back();
    EXPECT_EQ(PlanRename(index, texts, u"сад"_s, u"парк"_s).refusal, u"Тексты модулей не совпадают с индексом проекта"_s);

    // A declaration or a literal edited since the index was made, lines and lengths unchanged:
    // the old columns would overwrite the new text.
    const std::vector<ModuleSource> small{{u"m.pua"_s, {u":abc"_s, u"btn('abc')"_s, u"btn([[abc]])"_s}, true}};
    const ReferenceIndex smallIndex(small);
    // One edit for each form a name takes: declaration, quoted literal and long literal. abc
    // becomes abd, so a check of line counts or lengths would pass; only comparing the text at the
    // recorded columns catches it.
    for (const auto& [line, edited] : {std::pair{0, u":abd"_s}, std::pair{1, u"btn('abd')"_s},
                                       std::pair{2, u"btn([[abd]])"_s}}) {
        std::vector<QStringList> changed = Texts(small);
        changed[0][line] = edited;
        EXPECT_EQ(PlanRename(smallIndex, changed, u"abc"_s, u"x"_s).refusal,
                  u"Тексты модулей изменились: повторите переименование"_s)
            << line;
    }
    // The untouched texts are accepted, which ties the refusals above to the edits and not to the
    // names.
    EXPECT_TRUE(PlanRename(smallIndex, Texts(small), u"abc"_s, u"x"_s).refusal.isEmpty());
}

// The word must stand alone: саду, садовник and палисад do not count, nor do сад_2 and 2сад, since
// underscores and digits belong to a word.
TEST(RenamePlan, OnlyWholeWordsAreListedForChecking)
{
    const std::vector<ModuleSource> modules{
        {u"m.pua"_s,
         {u":сад"_s, u"p 'Вы в саду, садовник спит.'"_s, u"p 'Сад и сад.'"_s, u"-- палисад, сад_2, 2сад"_s,
          u"x = 'сад'"_s},
         true}};
    const ReferenceIndex index(modules);
    const RenamePlan plan = PlanRename(index, Texts(modules), u"сад"_s, u"парк"_s);
    ASSERT_TRUE(plan.refusal.isEmpty());
    std::vector<int> lines;
    for (const RenameCheck& check : plan.checks)
        lines.push_back(check.line);
    EXPECT_EQ(lines, (std::vector<int>{2, 4}));
    // A name that ends in "]" cannot stand before the "]]" of a long literal.
    const std::vector<ModuleSource> long_{{u"m.pua"_s, {u":a"_s, u"btn[[a]]"_s}, true}};
    // With b] the line would read btn[[b]]], where the literal closes at the first "]]" and the
    // name is cut to b. A lone "[" inside the name closes nothing, so b[x is accepted.
    EXPECT_FALSE(PlanRename(ReferenceIndex(long_), Texts(long_), u"a"_s, u"b]"_s).refusal.isEmpty());
    EXPECT_TRUE(PlanRename(ReferenceIndex(long_), Texts(long_), u"a"_s, u"b[x"_s).refusal.isEmpty());
}

} // namespace
