/*
 * Reads the recovery files left in the keeper's folder, groups them by project and asks whether to
 * bring them back. Groups whose project is open, still on disk or was never saved can be restored;
 * unreadable files and files of vanished projects become orphans with a question of their own.
 * Restoring opens or rebuilds the project, applies its record, then puts the module texts into
 * editors. The settled names are then handed to the keeper with Adopt, and WriteNow follows to
 * bring the folder in line. That order matters, since the pass removes only files the keeper
 * counts as its own.
 */
#include "app/RecoveryOffer.h"

#include "app/ProjectFiles.h"
#include "app/RecoveryKeeper.h"
#include "editing/EditorWindow.h"
#include "editing/ModuleEditors.h"
#include "editing/ModuleEntry.h"
#include "platform/CodeEditor.h"
#include "platform/core/FileWrite.h"
#include "platform/Prompter.h"
#include "platform/TreeView.h"
#include "editing/Frame.h"
#include "workspace/ProjectEntry.h"
#include "workspace/core/NewProject.h"
#include "workspace/core/RecoveryFile.h"
#include "workspace/Workspace.h"
#include "platform/core/MessageText.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidgetItem>

#include <map>
#include <optional>

namespace {

// The files of one project, as found in the folder.
struct ProjectFiles {
    QString key;
    QStringList names;
    // Empty when only module texts were found for the project. A group is made when its first
    // record is read, so without this one there is at least one entry in modules, and the calls of
    // modules.front() rely on that.
    std::optional<RecoveryRecord> project;
    std::vector<RecoveryRecord> modules;
};

// A file that cannot be restored, and why.
struct Orphan {
    QString name;
    QString reason;
};

// Takes the title first, then the project file's path, and the folder only for a project without
// either.
QString ProjectName(const RecoveryRecord& record)
{
    if (!record.title.isEmpty())
        return Quoted(record.title);
    return Quoted(QDir::toNativeSeparators(record.projectFile.isEmpty() ? record.folder : record.projectFile));
}

// The open project the files belong to, or -1.
int OpenProjectOf(const Workspace& ws, const RecoveryRecord& record)
{
    for (std::size_t i = 0; i < ws.projects.size(); ++i) {
        const project& p = ws.projects[i];
        // A project without a file can only be known by its folder and title together. One with a
        // file is compared as a QFileInfo, so the location counts and not the spelling of the
        // path. The result is an index into ws.projects, not a project number.
        const bool same = record.projectFile.isEmpty()
                              ? p.filename.isEmpty() && p.dir == record.folder && p.title == record.title
                              : QFileInfo(p.filename) == QFileInfo(record.projectFile);
        if (same)
            return int(i);
    }
    return -1;
}

// False without a project record. A media entry of the same name does not count, since it is not a
// module.
bool Lists(const std::optional<RecoveryRecord>& projectRecord, const QString& module)
{
    return projectRecord && std::any_of(projectRecord->files.begin(), projectRecord->files.end(),
                                        [&](const ProjectFileEntry& e) { return e.flag != FileFlag::Media && e.name == module; });
}

// Brings a project's values and files back from its record: what is new since the save joins
// the project, which is then marked changed.
void ApplyProjectRecord(IFrame& frame, int number, const RecoveryRecord& record)
{
    Workspace& ws = frame.workspace();
    // The number must be that of an open project: the index is used unchecked.
    project& p = ws.projects[std::size_t(ws.ProjectIndex(number))];
    if (p.title != record.title || p.author != record.author || p.created != record.created) {
        p.title = record.title;
        p.author = record.author;
        p.created = record.created;
        frame.projectTree().SetNodeText(p.rootNode, record.title);
    }
    // Set even when the values are equal: the keeper's pass keeps a project's record only while
    // the project is marked modified.
    p.modified = true;
    for (const ProjectFileEntry& entry : record.files) {
        // Files are only added, never taken out. If the project has main file "a" and the record
        // lists "a" as main and "b" as module, just "b" is added. The same name under another flag
        // counts as missing.
        if (ws.texts.Names(number, entry.flag).contains(entry.name))
            continue;
        if (entry.flag == FileFlag::Media) {
            ws.texts.AddContent(number, entry.name);
        } else {
            // Only the entry is made here; a recovered text for it follows through RestoreText.
            AddModuleText(frame, p, entry.flag, entry.name, {}, false);
        }
    }
}

// Puts a recovered text into its module's editor as an edit, so that it shows as unsaved and
// an undo goes back to what the module held.
void RestoreText(IFrame& frame, int number, const RecoveryRecord& record)
{
    EditorWindow* window = OpenModule(frame, number, record.module);
    if (!window)
        return;
    const QString text = QString::fromUtf8(record.text);
    // Nothing to bring back when the bytes agree, and replacing the text anyway would make an edit
    // out of no change.
    if (window->editor->Utf8Text() == record.text)
        return;
    window->editor->selectAll();
    window->editor->SetSelText(text);
    window->editor->SetSelStart(1);
}

// A project that was never saved, built again from its records as the new-project command
// builds one: its title, folder, values and files, every text unsaved.
int RebuildNeverSaved(IFrame& frame, const ProjectFiles& group)
{
    const RecoveryRecord& any = group.project ? *group.project : group.modules.front();
    Workspace& ws = frame.workspace();
    // The new-project values are the starting point. Today's date and the default author stay only
    // when no project record was found to replace them.
    project record = NewProjectRecord(any.folder, QDate::currentDate());
    record.title = any.title;
    if (group.project) {
        record.author = group.project->author;
        record.created = group.project->created;
    }
    const int number = EnterWorkspace(ws, frame.projectTree(), std::move(record));
    // Fetched from the workspace by number, as the local record was moved away by the call above.
    project& p = ws.projects[std::size_t(ws.ProjectIndex(number))];
    std::vector<ProjectFileEntry> files;
    if (group.project)
        files = group.project->files;
    // Modules the project record does not list, or all of them when there is no such record, get
    // an entry too, or their texts would have nowhere to go. The default main file name makes a
    // main file, any other name a plain module.
    for (const RecoveryRecord& module : group.modules)
        if (!Lists(group.project, module.module))
            files.push_back({module.module == kNewMainFile ? FileFlag::Main : FileFlag::Module, module.module});
    for (const ProjectFileEntry& entry : files) {
        if (entry.flag == FileFlag::Media) {
            ws.texts.AddContent(number, entry.name); // the tree follows the store
        } else {
            AddModuleText(frame, p, entry.flag, entry.name, {}, false);
        }
    }
    p.modified = true;
    p.rootNode->setExpanded(true);
    return number;
}

// Whether the module's file changed after the recovered text was typed and the author would
// rather have the file: then the recovered text is not put back. Asked only where it changed.
bool ChangedSinceCrash(IFrame& frame, int number, const RecoveryRecord& module)
{
    const DiskStamp now = frame.workspace().texts.Stamp(number, module.module);
    // The question needs both stamps. If either is unknown, or the bytes are the same, the
    // recovered text is put back without asking.
    if (!module.stamp.known || !now.known || module.stamp.SameBytes(now))
        return false;
    const QString question =
        QStringLiteral("Файл %1 проекта %2 изменён на диске после сбоя: восстановленный текст набран по его прежней "
                       "версии. Загрузить текст с диска или оставить свой, восстановленный?")
            .arg(Quoted(module.module), ProjectName(module));
    // Only the first button, number 0, gives up the recovered text. Any other result, a closed
    // question included, keeps it.
    return frame.prompter().Choose(frame.FrameWidget(), question,
                                   {QStringLiteral("Загрузить с диска"), QStringLiteral("Оставить мой текст")}) == 0;
}

} // namespace

void OfferRecovery(IFrame& frame, RecoveryKeeper& keeper)
{
    const QStringList files = keeper.Files();
    if (files.isEmpty())
        return;
    const QDir folder(keeper.folder());
    Workspace& ws = frame.workspace();

    std::map<QString, ProjectFiles> byProject;
    std::vector<Orphan> orphans;
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        QString reason;
        std::optional<RecoveryRecord> record;
        if (!file.open(QIODevice::ReadOnly))
            reason = file.errorString();
        else
            record = ReadRecovery(file.readAll(), &reason);
        // A file that could not be opened and one that could not be decoded both arrive here
        // without a record, with the cause in reason.
        if (!record) {
            orphans.push_back({name, QStringLiteral("файл %1 не прочитан: %2").arg(Quoted(name), reason)});
            continue;
        }
        ProjectFiles& group = byProject[RecoveryProjectKey(*record)];
        group.names << name;
        if (record->kind == RecoveryRecord::Kind::Project)
            group.project = std::move(*record);
        else
            group.modules.push_back(std::move(*record));
    }

    // What each group can come back to: an open project, or a project file still there.
    QStringList lines;
    // Points into byProject, which must not change from here on. The string is empty when there is
    // nothing to open: the project is open already or was never saved.
    std::vector<std::pair<const ProjectFiles*, QString>> restorable; // with its project file to open
    QStringList restorableNames;
    for (const auto& [key, group] : byProject) {
        const RecoveryRecord& any = group.project ? *group.project : group.modules.front();
        const int open = OpenProjectOf(ws, any);
        const bool onDisk = !any.projectFile.isEmpty() && QFileInfo::exists(any.projectFile);
        const bool neverSaved = any.projectFile.isEmpty();
        // Only a project that once had a file, is not open and whose file is gone ends here, and
        // then every file of its group becomes an orphan.
        if (open < 0 && !onDisk && !neverSaved) {
            const QString why = QStringLiteral("проекта %1 больше нет").arg(Quoted(QDir::toNativeSeparators(any.projectFile)));
            for (const QString& name : group.names)
                orphans.push_back({name, why});
            continue;
        }
        restorable.emplace_back(&group, open < 0 ? any.projectFile : QString());
        for (const QString& name : group.names)
            restorableNames << name;
        if (neverSaved && open < 0)
            lines << QStringLiteral("— несохранённый проект %1 в папке %2")
                         .arg(ProjectName(any), Quoted(QDir::toNativeSeparators(any.folder)));
        else if (group.project)
            lines << QStringLiteral("— свойства и файлы проекта %1").arg(ProjectName(any));
        for (const RecoveryRecord& module : group.modules)
            lines << QStringLiteral("— модуль %1 проекта %2").arg(Quoted(module.module), ProjectName(any));
    }
    QStringList orphanLines;
    for (const Orphan& orphan : orphans)
        orphanLines << QStringLiteral("— %1 (%2)").arg(orphan.name, orphan.reason);

    if (!restorable.empty()) {
        QString question = QStringLiteral("Ксалта IDE завершилась, не закончив работу. Остались несохранённые изменения:\n%1")
                               .arg(lines.join(u'\n'));
        if (!orphanLines.isEmpty())
            question += QStringLiteral("\n\nНе к чему вернуть:\n%1").arg(orphanLines.join(u'\n'));
        const int choice = frame.prompter().Choose(
            frame.FrameWidget(), question, {QStringLiteral("Восстановить"), QStringLiteral("Отказаться")});
        // Leaves before Adopt, so the keeper does not count these files as its own and no pass
        // removes them. The question about orphans is skipped as well.
        if (choice < 0)
            return; // asked again at the next start
        if (choice == 0) {
            for (const auto& [group, toOpen] : restorable) {
                const RecoveryRecord& any = group->project ? *group->project : group->modules.front();
                if (!toOpen.isEmpty()) {
                    QString error;
                    if (!LoadProject(frame, toOpen, false, &error)) {
                        frame.prompter().Warn(frame.FrameWidget(), error);
                        continue;
                    }
                }
                // Never-saved projects of one folder may share a title: each group is built anew
                // and keeps to its own project.
                const int index = any.projectFile.isEmpty() && OpenProjectOf(ws, any) < 0
                                      ? ws.ProjectIndex(RebuildNeverSaved(frame, *group))
                                      : OpenProjectOf(ws, any);
                if (index < 0)
                    continue;
                const int number = ws.projects[std::size_t(index)].number;
                // The project's record goes first: it adds the files that the module texts below
                // are then opened in.
                if (group->project)
                    ApplyProjectRecord(frame, number, *group->project);
                for (const RecoveryRecord& module : group->modules) {
                    // A module known neither to the store nor to the project's record has no place
                    // to go back to, so it joins the orphans at this late point.
                    if (!ws.texts.HasText(number, module.module) && !Lists(group->project, module.module)) {
                        orphans.push_back({RecoveryFileName(module),
                                           QStringLiteral("модуля %1 нет в проекте %2").arg(Quoted(module.module), ProjectName(any))});
                        // Without this the name would be adopted below, and the pass would remove
                        // the file before the user is asked about it.
                        restorableNames.removeAll(RecoveryFileName(module));
                        continue;
                    }
                    if (!ChangedSinceCrash(frame, number, module))
                        RestoreText(frame, number, module);
                }
            }
        }
        // Restored texts are unsaved work of this session now; refused ones are none: the pass
        // rewrites the first and removes the rest.
        keeper.Adopt(restorableNames);
        keeper.WriteNow();
        frame.UpdateCommands();
    }

    if (orphans.empty())
        return;
    // Built a second time because the restore may have added orphans since the first list was
    // shown.
    orphanLines.clear();
    for (const Orphan& orphan : orphans)
        orphanLines << QStringLiteral("— %1 (%2)").arg(orphan.name, orphan.reason);
    const QString kept = QDir::toNativeSeparators(keeper.KeptAsideFolder());
    const QString question =
        QStringLiteral("Эти файлы восстановления не к чему вернуть:\n%1\n\nОтложить их в папку %2? «Нет» удаляет их.")
            .arg(orphanLines.join(u'\n'), Quoted(kept));
    const Answer answer = frame.prompter().Confirm(frame.FrameWidget(), question);
    // The files stay where they are. As long as they do, EndSession finds them and leaves the mark
    // in place, so the next start offers them again.
    if (answer == Answer::Cancel)
        return;
    // A rename does not create the folder it moves into, so it has to exist first.
    QDir().mkpath(keeper.KeptAsideFolder());
    for (const Orphan& orphan : orphans) {
        const QString from = folder.filePath(orphan.name);
        if (answer == Answer::Yes) {
            // Dated, so that a file kept aside before is never replaced.
            const QString to = QDir(keeper.KeptAsideFolder())
                                   .filePath(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-")) + orphan.name);
            // QFile::rename does not overwrite an existing target; when it fails the file stays in
            // the recovery folder and the user is told.
            if (!QFile::rename(from, to))
                frame.prompter().Warn(frame.FrameWidget(), QStringLiteral("Файл %1 не отложен в папку %2.")
                                                               .arg(Quoted(QDir::toNativeSeparators(from)), Quoted(kept)));
        } else {
            QFile::remove(from);
        }
    }
}
