/*
 * Renames a location across the current project in one pass from caret to changed text. Module
 * lines are read once, and the index, the plan and the edit positions all rest on that reading,
 * with a module's number meaning the same in each. Everything up to the confirmed preview only
 * reads, so leaving early changes nothing. After it, open modules are edited through their editors
 * and the others through the workspace's text store.
 */
#include "editing/RenameLocation.h"

#include "editing/EditorWindow.h"
#include "editing/ProjectSources.h"
#include "editing/core/RenamePlan.h"
#include "platform/CodeEditor.h"
#include "platform/Prompter.h"
#include "editing/Frame.h"
#include "workspace/Workspace.h"
#include "platform/core/MessageText.h"

#include <QMdiSubWindow>

#include <set>

namespace {

const QString kCaption = QStringLiteral("Переименовать локацию");

} // namespace

void RenameLocation(IFrame& frame)
{
    auto* active = qobject_cast<EditorWindow*>(frame.ActiveChildWindow());
    Workspace& ws = frame.workspace();
    Prompter& prompter = frame.prompter();
    QWidget* parent = frame.FrameWidget();
    if (!active || !ws.Current() || active->Tag != ws.currentProject) {
        prompter.Beep();
        return;
    }
    std::vector<ProjectSource> modules = CurrentProjectSources(frame);
    // Stays -1 when the active editor belongs to none of the project's modules; the index is then
    // not asked, and the user gets the same hint as for a caret on no location.
    int own = -1;
    for (std::size_t m = 0; m < modules.size(); ++m)
        if (modules[m].editor == active)
            own = int(m);
    const ReferenceIndex index(SourcesOf(modules));
    // The caret counts from 1 and the index from 0, hence the two subtractions.
    const std::optional<QString> oldName =
        own < 0 ? std::nullopt
                : index.LocationNameAt(own, active->editor->CaretY() - 1, active->editor->CaretX() - 1);
    if (!oldName) {
        prompter.Inform(parent, QStringLiteral("Поставьте курсор на строку локации, на ссылку на локацию или на "
                                               "сравнение с ней"));
        return;
    }
    const std::optional<QString> newName =
        prompter.QueryText(parent, kCaption, QStringLiteral("Новое имя локации %1:").arg(Quoted(*oldName)), *oldName);
    if (!newName)
        return;

    std::vector<QStringList> texts;
    texts.reserve(modules.size());
    for (const ProjectSource& module : modules)
        texts.push_back(module.source.lines);
    const RenamePlan plan = PlanRename(index, texts, *oldName, *newName);
    if (!plan.refusal.isEmpty()) {
        prompter.Warn(parent, plan.refusal);
        return;
    }

    PreviewList changes{QStringLiteral("Изменится:"), {}};
    // A set, because a module can have several changes: changes in modules 0, 0 and 2 are reported
    // as two modules.
    std::set<int> changed;
    for (const RenameChange& change : plan.changes) {
        // The old and new line go in through one two-argument call, so a "%4" inside the old line
        // is not taken for a placeholder.
        changes.rows << QStringLiteral("%1:%2   %3   →   %4")
                            .arg(index.ModuleName(change.module))
                            .arg(change.line)
                            .arg(change.before.trimmed(), change.after.trimmed());
        changed.insert(change.module);
    }
    PreviewList checks{QStringLiteral("Проверьте вручную (не изменится):"), {}};
    for (const RenameCheck& check : plan.checks)
        checks.rows << QStringLiteral("%1:%2   %3: %4")
                           .arg(index.ModuleName(check.module))
                           .arg(check.line)
                           .arg(RenameCheckText(check.kind), check.text.trimmed());
    const QString text = QStringLiteral("Локация %1 получит имя %2: мест — %3, модулей — %4.")
                             .arg(Quoted(*oldName), Quoted(*newName))
                             .arg(plan.places)
                             .arg(changed.size());
    if (!prompter.ConfirmPreview(parent, kCaption, text, {changes, checks}))
        return;

    // The editors first: the workspace's texts are looked up afresh after them.
    std::size_t next = 0;
    // One cursor, next, runs through the plan's changes for all modules, so both the changes and
    // the renamed modules must come in ascending module order.
    for (const RenamedModule& renamed : ApplyRename(plan, texts)) {
        ProjectSource& module = modules[std::size_t(renamed.module)];
        if (module.editor) {
            QList<std::pair<int, int>> runs;
            // Changes of modules without an editor are stepped over here. With changes in modules
            // 0, 0 and 2 and only 2 open, the pass for 2 skips two entries and collects the third.
            for (; next < plan.changes.size() && plan.changes[next].module <= renamed.module; ++next) {
                const RenameChange& change = plan.changes[next];
                if (change.module != renamed.module)
                    continue;
                for (const auto& [column, length] : change.runs) {
                    // Positions are measured in the lines from before the rename, so the runs are
                    // gathered first and handed over in a single call; replacing them one by one
                    // would shift the later ones.
                    const int at = EditorPosition(texts[std::size_t(renamed.module)], change.line, column);
                    runs.append({at, at + length});
                }
            }
            module.editor->editor->ReplaceRuns(runs, *newName);
            continue;
        }
        // The store tells the index, the recovery and the unsaved marks.
        ws.texts.SetLines(ws.currentProject, module.source.name, renamed.lines);
    }
    if (project* current = ws.Current())
        current->modified = true;
    frame.UpdateCommands();
    frame.ShowStatus(QStringLiteral("Локация %1 переименована в %2").arg(Quoted(*oldName), Quoted(*newName)));
}
