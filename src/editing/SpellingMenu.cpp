/*
 * Puts spelling entries at the head of a context menu that may already hold others. The
 * misspelling comes from the player text keeper and is checked against the editor's line before
 * anything is added. The entries act later, when chosen, so their handlers carry copies of what
 * they need instead of references to locals.
 */
#include "editing/SpellingMenu.h"

#include "editing/EditorWindow.h"
#include "editing/PlayerTextKeeper.h"
#include "platform/CodeEditor.h"
#include "platform/core/Guard.h"
#include "editing/Frame.h"

#include <QMenu>
#include <QPointer>

void AddSpellingEntries(IFrame& frame, EditorWindow& window, QMenu& menu, int line, int column)
{
    PlayerTextKeeper* keeper = frame.playerText();
    if (!keeper || !keeper->speller())
        return;
    const std::optional<Misspelling> wrong = keeper->MisspellingAt(window.Tag, window.Caption(), line, column);
    // The text may have changed since it was read: only the word itself is offered.
    if (!wrong || window.editor->Line(line).mid(wrong->span.column, wrong->span.length) != wrong->word)
        return;
    const std::vector<Word> words = SplitWords(wrong->word);
    // Suggestions are asked for in the script of the word's first part, or as Mixed when it splits
    // into none.
    const WordScript script = words.empty() ? WordScript::Mixed : words.front().script;

    // Null for an empty menu, in which case insertAction appends. Inserting before this fixed
    // action keeps the entries in the order they are added.
    QAction* before = menu.actions().value(0);
    const auto add = [&](const QString& text) {
        auto* action = new QAction(text, &menu);
        menu.insertAction(before, action);
        return action;
    };
    QPointer<EditorWindow> target(&window);
    const TextSpan span = wrong->span;
    const QStringList corrections = keeper->speller()->Suggest(wrong->word, script, 5);
    for (const QString& correction : corrections) {
        QAction* action = add(correction);
        QFont bold = action->font();
        bold.setBold(true);
        action->setFont(bold);
        QObject::connect(action, &QAction::triggered, &window, [target, span, correction] {
            RunGuarded([&] {
                if (!target)
                    return;
                CodeEditor& edit = *target->editor;
                // The position is worked out at the click, from the line and column. A word of 5
                // characters at position 12 gives the run 12 to 17, its end exclusive.
                const int from = edit.PositionAt(span.line, span.column);
                edit.ReplaceRuns({{from, from + span.length}}, correction);
            });
        });
    }
    if (corrections.isEmpty())
        add(QStringLiteral("(нет вариантов)"))->setEnabled(false);
    const QString word = wrong->word;
    const int projectNumber = window.Tag;
    QObject::connect(add(QStringLiteral("Добавить в словарь проекта")), &QAction::triggered, keeper,
                     [keeper, projectNumber, word] { RunGuarded([&] { keeper->AddToProjectDictionary(projectNumber, word); }); });
    QObject::connect(add(QStringLiteral("Пропустить везде")), &QAction::triggered, keeper,
                     [keeper, word] { RunGuarded([&] { keeper->SkipEverywhere(word); }); });
    // The separator is needed only when other entries follow.
    if (before)
        menu.insertSeparator(before);
}
