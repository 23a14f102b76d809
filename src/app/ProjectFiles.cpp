#include "app/ProjectFiles.h"

#include "editing/ModuleEditors.h"
#include "editing/core/NameLists.h"
#include "editing/ModuleEntry.h"
#include "editing/EditorWindow.h"
#include "platform/core/AtOnce.h"
#include "platform/core/FileWrite.h"
#include "platform/Prompter.h"
#include "platform/TreeView.h"
#include "platform/CodeEditor.h"
#include "app/WindowArrangement.h"
#include "workspace/core/CaseMatch.h"
#include "workspace/Frame.h"
#include "workspace/ProjectEntry.h"
#include "workspace/core/ProjectFile.h"
#include "workspace/core/ProjectFolder.h"
#include "workspace/core/ProjectRead.h"
#include "workspace/Workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <algorithm>
#include <optional>

namespace {

// Threads that turn the texts into bytes at a save: 500 modules of 72 KB take 30-45 ms in one.
constexpr unsigned kConverters = 4;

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
    const QString projectFile = FullPath(path);
    const QString folder = FolderOf(projectFile);

    // The editors' texts go to the store first; their marks clear only once all is written. An
    // editor of a removed module holds a text no file takes: it keeps its mark.
    QList<QPointer<EditorWindow>> editors;
    for (QMdiSubWindow* window : frame.ChildWindows()) {
        auto* editor = qobject_cast<EditorWindow*>(window);
        if (!editor || editor->Tag != number || !ws.texts.HasText(number, editor->Caption()))
            continue;
        ws.texts.SetLines(number, editor->Caption(), editor->editor->GetLines());
        editors << editor;
    }

    // Every file's bytes first, so that characters Windows-1251 lacks are asked about before
    // anything is written.
    struct Pending {
        QString path;
        QByteArray bytes;
        QString text; // its module text; none for the project file
    };
    std::vector<Pending> pending;
    QStringList outside;
    const project& p = *current;
    if (!FitsAnsi(p.title) || !FitsAnsi(p.author) || !FitsAnsi(p.created))
        outside << QStringLiteral("%1, строка 1").arg(Quoted(QFileInfo(projectFile).fileName()));
    auto fail = [&frame, title = p.title](const QString& file, const QString& reason) {
        frame.prompter().Warn(frame.FrameWidget(),
                              QStringLiteral("Проект %1 не сохранён, ни один его файл не изменён: не удалось записать "
                                             "файл %2: %3.")
                                  .arg(Quoted(title), Quoted(file), reason));
        return false;
    };
    std::vector<ProjectFileEntry> listed;
    const bool samePlace = projectFile == p.filename;
    for (const FileFlag flag : {FileFlag::Main, FileFlag::Module, FileFlag::Media}) {
        const QStringList names = ws.texts.Names(number, flag);
        // Entries kept aside go back into the project file as they were read; they have no
        // text to write.
        for (const QString& name : WithKeptNames(names, flag, p.keptEntries))
            listed.push_back({flag, name});
        for (const QString& name : names) {
            if (!FitsAnsi(name))
                outside << QStringLiteral("имя %1").arg(Quoted(name));
            if (flag == FileFlag::Media)
                continue;
            if (const QString problem = NameProblem(name); !problem.isEmpty())
                return fail(FileSystemPath(folder, name), problem);
            // A name that differs from its file only in letter case writes that file, never a
            // second one beside it.
            const DiskMatch match = MatchOnDisk(folder, name);
            if (match.ambiguous())
                return fail(match.path, AmbiguityReason(match));
            // Every text, so that each file holds its text after the save; those that hold it
            // already are left alone below.
            if (ws.texts.HasText(number, name))
                pending.push_back({match.path, QByteArray(), name});
        }
    }
    // The texts' bytes, several at once: each text is read by one thread only.
    std::vector<int> firstOutside(pending.size(), 0);
    ForEachAtOnce(int(pending.size()), kConverters, [&](int i) {
        Pending& file = pending[std::size_t(i)];
        file.bytes = ws.texts.Stored(number, file.text)->FileBytes(&firstOutside[std::size_t(i)]);
        return true;
    });
    for (std::size_t i = 0; i < pending.size(); ++i)
        if (firstOutside[i])
            outside << QStringLiteral("%1, строка %2").arg(Quoted(pending[i].text)).arg(firstOutside[i]);
    const ProjectFileContent content{p.title, p.author, p.created, std::move(listed)};
    if (!outside.isEmpty()) {
        const QString question =
            QStringLiteral("Знаков, которых нет в кодировке Windows-1251, не сохранить: они будут записаны как "
                           "\"?\". Они есть здесь: %1. Сохранить всё равно?")
                .arg(outside.join(QStringLiteral("; ")));
        if (frame.prompter().Confirm(frame.FrameWidget(), question) != Answer::Yes)
            return false;
    }
    pending.push_back({projectFile, ProjectFileBytes(content)});

    // Nothing is written through a link that leads out of the folder, and what stands where a
    // file goes must be a file: both are found before anything is written.
    ProjectFolderCheck inside(folder);
    for (const Pending& file : pending) {
        if (!file.text.isEmpty())
            if (const QString problem = inside.Problem(file.path); !problem.isEmpty())
                return fail(file.path, problem);
        const QFileInfo info(file.path);
        if (info.exists() && !info.isFile())
            return fail(file.path, info.isDir() ? QStringLiteral("на его месте папка")
                                                : QStringLiteral("на его месте не обычный файл, а канал или устройство"));
    }

    // A file in the way that this project never read or wrote (another project's main file
    // of the same name, whatever lies where a "Save as" goes) is someone's work: asked about.
    QStringList foreign;
    for (const Pending& file : pending) {
        const bool owned = samePlace && (file.text.isEmpty() || ws.texts.OwnsFile(number, file.text));
        if (!owned && QFileInfo::exists(file.path) && !FileHolds(file.path, file.bytes))
            foreign << Quoted(QDir::toNativeSeparators(file.path));
    }
    if (!foreign.isEmpty()) {
        const QString question = QStringLiteral("Эти файлы уже есть и будут заменены: %1. Заменить их?")
                                     .arg(foreign.join(QStringLiteral(", ")));
        if (frame.prompter().Confirm(frame.FrameWidget(), question) != Answer::Yes)
            return false;
    }

    // The folders the files go to; those this save makes go again when it fails.
    QStringList made;
    const auto removeMade = [&made] {
        for (auto folder = made.crbegin(); folder != made.crend(); ++folder)
            QDir().rmdir(*folder);
    };
    QSet<QString> folders;
    for (const Pending& file : pending) {
        const QString subfolder = QFileInfo(file.path).absolutePath();
        if (folders.contains(subfolder))
            continue;
        folders.insert(subfolder);
        QStringList missing; // from the top one down
        for (QString up = subfolder; !QFileInfo(up).isDir(); up = QFileInfo(up).absolutePath()) {
            if (QFileInfo::exists(up) || QFileInfo(up).absolutePath() == up) {
                removeMade();
                return fail(file.path, QFileInfo::exists(up)
                                           ? QStringLiteral("не удаётся создать папку %1: на её месте файл").arg(Quoted(up))
                                           : QStringLiteral("нет диска %1").arg(Quoted(up)));
            }
            missing.prepend(up);
        }
        for (const QString& one : std::as_const(missing)) {
            if (!QDir().mkdir(one)) {
                removeMade();
                return fail(file.path, QStringLiteral("не удаётся создать папку %1").arg(Quoted(one)));
            }
            made << one;
        }
    }

    // Only the files that change are written, the project file (last in the list) last of all.
    std::vector<FileBytes> changing;
    std::vector<const Pending*> changed;
    for (const Pending& file : pending) {
        if (FileHolds(file.path, file.bytes))
            continue;
        changing.push_back({file.path, file.bytes});
        changed.push_back(&file);
    }
    const FileSetResult written = WriteFilesWhole(changing, folder);
    if (!written.ok()) {
        const Pending& failed = *changed[std::size_t(written.failed)];
        if (!written.replacing) {
            removeMade();
            return fail(failed.path, written.reason);
        }
        // Only the file system fails a rename: what is new already is said.
        QStringList replaced;
        for (const int i : written.replaced) {
            replaced << Quoted(changed[std::size_t(i)]->path);
            if (!changed[std::size_t(i)]->text.isEmpty())
                ws.texts.SetOwnsFile(number, changed[std::size_t(i)]->text, true);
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
    for (const Pending& file : pending)
        if (!file.text.isEmpty())
            ws.texts.SetOwnsFile(number, file.text, true);

    const int index = ws.ProjectIndex(number);
    if (index < 0)
        return false;
    project& saved = ws.projects[std::size_t(index)];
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
            AddModuleText(frame, p, entry.flag, entry.name, std::move(read->texts[nextText++]), true);
            if (entry.flag == FileFlag::Main)
                mainName = entry.name;
            break;
        }
        case FileFlag::Media:
            AddFileNode(tree, p.contentNode, entry.name);
            ws.texts.AddContent(number, entry.name);
            break;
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
    if (!read->unreadReasons.isEmpty())
        told << QStringLiteral("В проекте %1 не прочитаны файлы: %2. Они остаются в проекте, но не загружены.")
                    .arg(Quoted(projectFile), read->unreadReasons.join(QStringLiteral(", ")));
    if (warnings)
        *warnings << told;
    else
        for (const QString& warning : told)
            frame.prompter().Warn(frame.FrameWidget(), warning);

    if (openMain && !mainName.isEmpty())
        if (EditorWindow* editor = OpenModule(frame, mainName))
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

void OpenProjectCommand(IFrame& frame)
{
    int filter = int(OpenFilter::Project);
    const std::optional<QString> chosen = frame.prompter().OpenFile(frame.FrameWidget(), kOpenFilter, filter, QString());
    if (chosen)
        OpenProjectFile(frame, *chosen);
}

void OpenProjectFile(IFrame& frame, const QString& path)
{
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
