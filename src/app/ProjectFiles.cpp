#include "app/ProjectFiles.h"

#include "editing/ModuleEditors.h"
#include "editing/core/NameLists.h"
#include "editing/ModuleEntry.h"
#include "editing/EditorWindow.h"
#include "platform/core/FileWrite.h"
#include "platform/Prompter.h"
#include "platform/TreeView.h"
#include "platform/CodeEditor.h"
#include "app/DiskWatch.h"
#include "app/WindowArrangement.h"
#include "workspace/core/CaseMatch.h"
#include "editing/Frame.h"
#include "workspace/ProjectEntry.h"
#include "workspace/core/ProjectFile.h"
#include "workspace/core/ProjectFolder.h"
#include "workspace/core/ProjectRead.h"
#include "workspace/core/SavePlan.h"
#include "workspace/Workspace.h"
#include "platform/core/MessageText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <optional>

namespace {

// The full path of a project file in the platform's form, and the folder that holds it.
QString FullPath(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString FolderOf(const QString& fullPath)
{
    return WithTrailingSeparator(QFileInfo(fullPath).absolutePath());
}


// Writes the current project and its texts as one: every file that changes is written and synced
// to a temporary beside it first, and only when all of them are there do they replace the old
// files, the project file last. On a failure the user is told which file and why, and every
// modified mark stays.
bool SaveProject(IFrame& frame, const QString& path)
{
    Workspace& ws = frame.workspace();
    const project* current = ws.Current();
    if (!current)
        return false;
    const int number = current->number;
    const project& p = *current;

    // The editors' texts go to the store first; the marks clear only once all is written. An
    // editor of a removed module holds a text no file takes: it keeps its mark. An editor that
    // holds what the store does is not taken: that would count its text as changed.
    QList<QPointer<EditorWindow>> editors;
    for (QMdiSubWindow* window : frame.ChildWindows()) {
        auto* editor = qobject_cast<EditorWindow*>(window);
        if (!editor || editor->Tag != number || !ws.texts.HasText(number, editor->Caption()))
            continue;
        const QString name = editor->Caption();
        // An editor untouched since its last save point holds the store's text: not copied.
        if (editor->MayDifferFromStore() || ws.texts.Changed(number, name))
            if (QStringList lines = editor->editor->GetLines();
                editor->modified || ws.texts.Changed(number, name) || lines != ws.texts.Stored(number, name)->Lines())
                ws.texts.SetLines(number, name, lines);
        editors << editor;
    }

    // A file another program changed since this project read or wrote it is its work too.
    const auto changedElsewhere = [&ws, number](const PlannedFile& file) {
        return !file.text.isEmpty()
               && ChangedOnDisk(ws.texts.Stamp(number, file.text), file.path) == DiskChange::Changed;
    };
    const SavePlan plan = PlanSave(
        ws.texts, {number, FullPath(path), p.filename, p.dir, p.title, p.author, p.created, p.keptEntries, p.declaration},
        changedElsewhere);
    auto fail = [&frame, title = p.title](const QString& file, const QString& reason) {
        frame.prompter().Warn(frame.FrameWidget(),
                              QStringLiteral("Проект %1 не сохранён, ни один его файл не изменён: не удалось записать "
                                             "файл %2: %3.")
                                  .arg(Quoted(title), Quoted(file), reason));
        return false;
    };
    if (plan.refusal)
        return fail(plan.refusal->path, plan.refusal->reason);
    const auto agreed = [&frame](const QStringList& places, const QString& question, const QString& between) {
        return places.isEmpty()
               || frame.prompter().Confirm(frame.FrameWidget(), question.arg(places.join(between))) == Answer::Yes;
    };
    const auto quotedAll = [](const QStringList& paths) {
        QStringList quoted;
        for (const QString& one : paths)
            quoted << Quoted(one);
        return quoted;
    };
    if (!agreed(plan.outside, QStringLiteral("Знаков, которых нет в кодировке Windows-1251, не сохранить: они будут "
                                             "записаны как \"?\". Они есть здесь: %1. Сохранить всё равно?"),
                QStringLiteral("; ")))
        return false;
    // A file in the way that this project never read or wrote (another project's main file of
    // the same name, whatever lies where a "Save as" goes) is someone's work: asked about.
    if (!agreed(quotedAll(plan.inTheWay), QStringLiteral("Эти файлы уже есть и будут заменены: %1. Заменить их?"),
                QStringLiteral(", ")))
        return false;
    // Named as the tree names them.
    QStringList changedElsewhereNames;
    for (const PlannedFile& file : plan.files)
        if (!file.text.isEmpty() && plan.changedOnDisk.contains(QDir::toNativeSeparators(file.path)))
            changedElsewhereNames << Quoted(file.text);
    if (!agreed(changedElsewhereNames,
                QStringLiteral("Эти файлы изменены на диске другой программой после того, как проект их прочитал: %1. "
                               "Сохранение заменит их текстом из IDE. Заменить?"),
                QStringLiteral(", ")))
        return false;

    // The folders the files go to; those this save makes go again when it fails.
    QStringList made;
    const auto removeMade = [&made] {
        for (auto folder = made.crbegin(); folder != made.crend(); ++folder)
            QDir().rmdir(*folder);
    };
    for (const QString& folder : plan.folders) {
        if (!QDir().mkdir(folder)) {
            removeMade();
            return fail(folder, QStringLiteral("не удаётся создать папку %1").arg(Quoted(folder)));
        }
        made << folder;
    }

    std::vector<FileBytes> changing;
    for (const PlannedFile& file : plan.files)
        changing.push_back({file.path, file.bytes});
    // The record of the save goes into the folder of the project file, where the next open of
    // the project finds it should a kill cut the save off.
    const FileSetResult written = WriteFilesWhole(changing, FolderOf(FullPath(path)));
    if (!written.ok()) {
        const PlannedFile& failed = plan.files[std::size_t(written.failed)];
        if (!written.replacing) {
            removeMade();
            return fail(failed.path, written.reason);
        }
        // Only the file system fails a rename: what is new already is said.
        QStringList replaced;
        for (const int i : written.replaced) {
            const PlannedFile& file = plan.files[std::size_t(i)];
            replaced << Quoted(file.path);
            if (!file.text.isEmpty())
                ws.texts.SetOwnsFile(number, file.text, true);
        }
        frame.prompter().Warn(
            frame.FrameWidget(),
            QStringLiteral("Проект %1 сохранён не полностью: не удалось заменить файл %2: %3. %4")
                .arg(Quoted(p.title), Quoted(failed.path), written.reason,
                     replaced.isEmpty() ? QStringLiteral("Ни один файл не заменён.")
                                        : QStringLiteral("Уже заменены новыми: %1; остальные файлы остались прежними.")
                                              .arg(replaced.join(QStringLiteral(", ")))));
        return false;
    }
    // Every text is in its file now: written, held already, or unchanged in a file it owned.
    for (const TextName& text : ws.texts.Texts(number))
        ws.texts.SetOwnsFile(number, text.name, true);
    // Each written text's file as it stands now: what a later look on the disk compares with.
    for (const PlannedFile& file : plan.files)
        if (!file.text.isEmpty())
            ws.texts.SetStamp(number, file.text, StampOf(file.path, file.bytes));

    const int index = ws.ProjectIndex(number);
    if (index < 0)
        return false;
    project& saved = ws.projects[std::size_t(index)];
    const QString projectFile = FullPath(path);
    const bool renamed = saved.filename != projectFile;
    saved.filename = projectFile;
    saved.modified = false;
    ws.texts.MarkStored(number);
    for (const QPointer<EditorWindow>& editor : editors)
        if (editor)
            editor->modified = false;
    frame.ProjectStored(number);
    if (renamed)
        frame.NoteStateChange();
    return true;
}

} // namespace

bool LoadProject(IFrame& frame, const QString& path, bool openMain, QString* error, QStringList* warnings,
                 QString* status)
{
    const QString projectFile = FullPath(path);
    const QString folder = FolderOf(projectFile);
    QString reason;
    std::optional<ProjectOnDisk> read = ReadProjectFromDisk(projectFile, folder, &reason, CutOffSave::Finish);
    if (!read) {
        if (error)
            *error = QStringLiteral("Проект %1 не открыт: %2.").arg(Quoted(projectFile), reason);
        return false;
    }

    Workspace& ws = frame.workspace();
    TreeView& tree = frame.projectTree();
    project record;
    record.title = read->content.title;
    record.author = read->content.author;
    record.created = read->content.created;
    record.filename = projectFile;
    record.dir = folder;
    record.keptEntries = std::move(read->unread);
    record.declaration = read->content.declaration;
    const int number = EnterWorkspace(ws, tree, std::move(record));
    const project& p = ws.projects[std::size_t(ws.ProjectIndex(number))];

    QString mainName;
    std::size_t nextText = 0;
    // The modules' names join the keywords in one merge.
    std::optional<NameLists::Rebuild> once(std::in_place, frame.names());
    for (const ProjectFileEntry& entry : read->content.files) {
        switch (entry.flag) {
        case FileFlag::Main:
        case FileFlag::Module: {
            AddModuleText(frame, p, entry.flag, entry.name, std::move(read->texts[nextText]), true);
            ws.texts.SetStamp(number, entry.name, read->stamps[nextText++]);
            if (entry.flag == FileFlag::Main)
                mainName = entry.name;
            break;
        }
        case FileFlag::Media:
            ws.texts.AddContent(number, entry.name);
            break;
        case FileFlag::Other:
            break; // kept aside as read
        }
    }
    once.reset();

    QStringList told;
    if (const QString cutOff = InterruptedSaveText(read->interrupted, CutOffSave::Finish); !cutOff.isEmpty()) {
        const InterruptedSave::Kind kind = read->interrupted.kind;
        if (kind == InterruptedSave::Kind::Refused || kind == InterruptedSave::Kind::Failed)
            told << cutOff;
        else if (status)
            *status = cutOff;
        else
            frame.ShowStatus(cutOff);
    }
    if (const QString warning = CaseWarning(projectFile, read->matches); !warning.isEmpty())
        told << warning;
    if (!read->passedOver.isEmpty())
        told << QStringLiteral("В проекте %1 пропущены файлы с негодными именами: %2. Они остаются в проекте, но не загружены.")
                    .arg(Quoted(projectFile), read->passedOver.join(QStringLiteral(", ")));
    if (!read->otherKinds.isEmpty())
        told << QStringLiteral("В проекте %1 есть записи неизвестного вида: %2. Они остаются в проекте как были, но не "
                               "загружены.")
                    .arg(Quoted(projectFile), read->otherKinds.join(QStringLiteral(", ")));
    if (!read->unreadReasons.isEmpty())
        told << QStringLiteral("В проекте %1 не прочитаны файлы: %2. Они остаются в проекте, но не загружены.")
                    .arg(Quoted(projectFile), read->unreadReasons.join(QStringLiteral(", ")));
    if (warnings)
        *warnings << told;
    else
        for (const QString& warning : told)
            frame.prompter().Warn(frame.FrameWidget(), warning);

    if (openMain && !mainName.isEmpty())
        if (EditorWindow* editor = OpenModule(frame, number, mainName))
            editor->showMaximized();
    return true;
}

bool SaveProjectAs(IFrame& frame, const QString& path)
{
    if (!path.isEmpty())
        return SaveProject(frame, path);
    const project* p = frame.workspace().Current();
    if (!p)
        return false;
    std::optional<QString> chosen = frame.prompter().SaveFile(frame.FrameWidget(), kSaveFilter, p->dir);
    if (!chosen)
        return false;
    // Only the file's own name counts: a dot in a folder's name is no extension.
    if (!QFileInfo(*chosen).fileName().contains(u'.'))
        *chosen += QStringLiteral(".xml");
    return SaveProject(frame, *chosen);
}

void OpenProjectCommand(IFrame& frame, const QString& startFolder)
{
    int filter = int(OpenFilter::Project);
    const std::optional<QString> chosen = frame.prompter().OpenFile(frame.FrameWidget(), kOpenFilter, filter, startFolder);
    if (chosen)
        OpenProjectFile(frame, *chosen);
}

void OpenProjectFile(IFrame& frame, const QString& path)
{
    // A second copy of an open project would let one copy's save overwrite the other's.
    Workspace& ws = frame.workspace();
    const QString full = FullPath(path);
    const auto open = std::ranges::find(ws.projects, full, &project::filename);
    if (open != ws.projects.end()) {
        const int number = open->number;
        const QString last = open->node;
        const QString main = open->mainNode->childCount() > 0 ? open->mainNode->child(0)->text(0) : QString();
        ws.SetCurrentProject(number);
        for (const QString& name : {last, main})
            if (!name.isEmpty() && FindEditor(frame, name, number, false))
                break;
        frame.ShowStatus(QStringLiteral("Проект [") + QFileInfo(path).fileName()
                         + QStringLiteral("] уже открыт: он сделан текущим"));
        frame.UpdateCommands();
        return;
    }
    QString error;
    QString cutOff;
    if (!LoadProject(frame, path, true, &error, nullptr, &cutOff)) {
        frame.prompter().Warn(frame.FrameWidget(), error);
        return;
    }
    if (const project* p = frame.workspace().Current()) {
        p->rootNode->setExpanded(true);
        frame.ProjectStored(p->number);
    }
    const QString opened = QStringLiteral("Проект [") + QFileInfo(path).fileName() + QStringLiteral("] открыт");
    frame.ShowStatus(cutOff.isEmpty() ? opened : opened + QStringLiteral(". ") + cutOff);
    frame.UpdateCommands();
    frame.NoteStateChange();
}

bool SaveProjectCommand(IFrame& frame, bool askName)
{
    const project* p = frame.workspace().Current();
    if (!p)
        return false;
    const bool written = SaveProjectAs(frame, askName ? QString() : p->filename);
    if (written)
        frame.ShowStatus(QStringLiteral("Сохранено"));
    frame.UpdateCommands();
    return written;
}

bool OfferToSaveProject(IFrame& frame, int number)
{
    Workspace& ws = frame.workspace();
    const int index = ws.ProjectIndex(number);
    if (index < 0 || !ws.projects[std::size_t(index)].modified)
        return true;
    const project& p = ws.projects[std::size_t(index)];
    switch (frame.prompter().Confirm(frame.FrameWidget(), QStringLiteral("Сохранить проект \"%1\"?").arg(p.title))) {
    case Answer::Yes: {
        const QString filename = p.filename;
        ws.SetCurrentProject(number);
        // A project that was not saved after all (its save failed or no name was given)
        // stays, rather than lose its changes.
        return SaveProjectAs(frame, filename);
    }
    case Answer::No:
        return true;
    case Answer::Cancel:
        return false;
    }
    return false;
}

bool CloseProjectCommand(IFrame& frame)
{
    Workspace& ws = frame.workspace();
    const project* current = ws.Current();
    if (!current)
        return false;
    const int number = current->number;
    if (!CloseProjectWindows(frame, number))
        return false; // an editor's Cancel keeps its window, and so the project, open

    if (!OfferToSaveProject(frame, number))
        return false;
    const int index = ws.ProjectIndex(number);
    if (index < 0)
        return false;

    const QString title = ws.projects[std::size_t(index)].title;
    frame.prompter().Inform(frame.FrameWidget(), QStringLiteral("Проект \"%1\" был закрыт.").arg(title));
    frame.projectTree().DeleteNode(ws.projects[std::size_t(index)].rootNode);
    ws.RemoveProjectRecord(number);
    ws.currentProject = 0;
    if (!ws.projects.empty())
        ws.SetCurrentProject(ws.projects.front().number);
    frame.UpdateCommands();
    frame.NoteStateChange();
    return true;
}
