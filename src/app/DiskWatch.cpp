/*
 * Notices when files behind the open projects' texts change on disk and brings the texts and their
 * editors into step. Watcher signals are gathered by Heard and, after a pause, go through Check;
 * CheckAll and CheckInBackground look at every file without waiting for a signal. All three ways
 * share the same steps: Looks copies what is to be compared, FindChanges compares it with the
 * disk, and Apply acts on the differences. Rewatch keeps byPath_, the map from a file to its
 * texts, and the watcher's own lists up to date. Only FindChanges may run on the worker thread;
 * the workspace is touched on the object's own thread.
 */
#include "app/DiskWatch.h"

#include "editing/EditorWindow.h"
#include "platform/Prompter.h"
#include "editing/Frame.h"
#include "workspace/Workspace.h"
#include "workspace/core/CaseMatch.h"
#include "workspace/core/DiskStamp.h"
#include "workspace/core/ProjectFile.h"
#include "workspace/core/ProjectFolder.h"
#include "platform/core/MessageText.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMdiSubWindow>
#include <QTimer>

namespace {

// Changes heard within this time are looked at together: a program writing a file in pieces,
// or a checkout replacing many, costs one look.
constexpr int kSettleMs = 200;

// The order in which the two answers are given to Choose matters: index 0 loads from disk, and
// anything else keeps the IDE's text.
const QString kLoadFromDisk = QStringLiteral("Загрузить с диска");
const QString kKeepMine = QStringLiteral("Оставить мой текст");

// The folder a project's files are in now: the project file's, once it has one.
QString FilesFolder(const project& p)
{
    return p.filename.isEmpty() ? p.dir : WithTrailingSeparator(QFileInfo(p.filename).absolutePath());
}

// An editor is known by its project number and its caption together, as two projects may hold
// texts of the same name. Gives null when the text has no window open.
EditorWindow* OpenEditor(IFrame& frame, int project, const QString& name)
{
    for (QMdiSubWindow* window : frame.ChildWindows())
        if (auto* editor = qobject_cast<EditorWindow*>(window); editor && editor->Tag == project && editor->Caption() == name)
            return editor;
    return nullptr;
}

QString NameList(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted << Quoted(name);
    return quoted.join(QStringLiteral(", "));
}

} // namespace

DiskWatch::DiskWatch(IFrame& frame, QObject* parent) : QObject(parent), frame_(frame)
{
    // One thread, so that background looks never run side by side.
    looker_.setMaxThreadCount(1);
    watcher_ = new QFileSystemWatcher(this);
    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    rewatch_ = new QTimer(this);
    rewatch_->setSingleShot(true);
    // With a zero interval the timer fires once control is back in the event loop, so a run of
    // FilesChanged signals costs one Rewatch.
    rewatch_->setInterval(0);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) { Heard(path, false); });
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& path) { Heard(path, true); });
    connect(settle_, &QTimer::timeout, this, [this] {
        // Emptied before the check, so that notices arriving meanwhile start a fresh set.
        const QSet<QString> paths = std::exchange(heard_, {});
        // Asked only while the author works in the IDE; otherwise at the frame's activation.
        const QWidget* frame = frame_.FrameWidget();
        Check(paths, frame && frame->isActiveWindow());
        Rewatch(false); // a file replaced by a rename is a new file: watched again
    });
    connect(rewatch_, &QTimer::timeout, this, [this] { Rewatch(); });
    connect(&frame.workspace().texts, &ModuleTexts::FilesChanged, this, [this] { rewatch_->start(); });
}

DiskWatch::~DiskWatch()
{
    // The running job uses this object to post its result, so it must end before the members go.
    looker_.waitForDone();
}

void DiskWatch::Heard(const QString& path, bool folder)
{
    if (folder) {
        // The trailing separator keeps a folder "a/b" from matching files in "a/bc".
        const QString inside = WithTrailingSeparator(path);
        for (const auto& [file, texts] : byPath_)
            if (file.startsWith(inside))
                heard_.insert(file);
    } else {
        heard_.insert(path);
    }
    // Each notice starts the wait anew: with notices at 0, 150 and 300 ms the look comes at about
    // 500 ms.
    if (!heard_.isEmpty())
        settle_->start();
}

// With resolve false the known paths are kept and only the watcher is refreshed, unless the
// folders or the number of stamped texts have changed.
void DiskWatch::Rewatch(bool resolve)
{
    Workspace& ws = frame_.workspace();
    // A project saved into another folder, or a text that met its file, needs its paths again.
    std::map<int, QString> projectFolders;
    std::size_t stamped = 0;
    for (const project& p : ws.projects) {
        projectFolders[p.number] = FilesFolder(p);
        for (const TextName& text : ws.texts.Texts(p.number))
            stamped += ws.texts.Stamp(p.number, text.name).known ? 1 : 0;
    }
    if (projectFolders != folders_ || stamped != stamped_)
        resolve = true;
    if (resolve) {
        // A rewatch still waiting would only repeat this work.
        rewatch_->stop();
        folders_ = std::move(projectFolders);
        stamped_ = stamped;
        byPath_.clear();
        for (const project& p : ws.projects) {
            const QString& folder = folders_[p.number];
            // Only a text with a known stamp has a file to compare with. Several texts may share
            // one path, hence the list under each.
            for (const TextName& text : ws.texts.Texts(p.number))
                if (ws.texts.Stamp(p.number, text.name).known)
                    byPath_[MatchOnDisk(folder, text.name).path].emplace_back(p.number, text.name);
        }
    }
    QSet<QString> files;
    QSet<QString> folders;
    for (const auto& [path, texts] : byPath_) {
        files.insert(path);
        folders.insert(QFileInfo(path).absolutePath());
    }
    const QStringList watchedFiles = watcher_->files();
    const QStringList watchedFolders = watcher_->directories();
    // The watch drops a file that is deleted or replaced by itself; what it still has is there.
    QStringList gone;
    // Removing a path from the wanted set as it is met leaves there only what the watcher lacks; a
    // path that was not wanted goes to gone.
    for (const QString& path : watchedFiles)
        if (!files.remove(path))
            gone << path;
    for (const QString& path : watchedFolders)
        if (!folders.remove(path))
            gone << path;
    if (!gone.isEmpty())
        watcher_->removePaths(gone);
    QStringList added;
    for (const QString& path : std::as_const(files))
        if (QFileInfo::exists(path))
            added << path;
    for (const QString& path : std::as_const(folders))
        if (QFileInfo(path).isDir())
            added << path;
    // Paths the system refuses (too many watches) are still looked at at every activation.
    if (!added.isEmpty())
        watcher_->addPaths(added);
}

QStringList DiskWatch::Watched() const
{
    return watcher_->files() + watcher_->directories();
}

// An empty set means every path. The stamps are copied into the looks, so the comparison can run
// on another thread without reading the workspace.
std::vector<DiskWatch::Look> DiskWatch::Looks(const QSet<QString>& paths) const
{
    const ModuleTexts& texts = frame_.workspace().texts;
    std::vector<Look> looks;
    for (const auto& [path, held] : byPath_)
        if (paths.isEmpty() || paths.contains(path))
            for (const auto& [number, name] : held)
                looks.push_back({path, number, name, texts.Stamp(number, name), {}, DiskChange::Same});
    return looks;
}

std::vector<DiskWatch::Look> DiskWatch::FindChanges(std::vector<Look> looks)
{
    std::vector<Look> found;
    for (Look& look : looks) {
        look.change = ChangedOnDisk(look.stamp, look.path, &look.now);
        // A touch is kept too: the next look need not read the file again.
        if (look.change != DiskChange::Same || look.now != look.stamp)
            found.push_back(std::move(look));
    }
    return found;
}

void DiskWatch::CheckAll()
{
    heard_.clear();
    settle_->stop();
    // A waiting rewatch is done first, otherwise the looks would use old paths.
    if (rewatch_->isActive())
        Rewatch();
    Apply(FindChanges(Looks({})), true);
}

void DiskWatch::CheckInBackground()
{
    if (looking_) {
        // Requests made during a look fold into one more look after it.
        lookAgain_ = true;
        return;
    }
    if (rewatch_->isActive())
        Rewatch();
    looking_ = true;
    lookAgain_ = false;
    looker_.start([this, looks = Looks({})]() mutable {
        std::vector<Look> found = FindChanges(std::move(looks));
        // Queued, so that Apply runs on this object's thread, where windows and texts may be
        // touched.
        QMetaObject::invokeMethod(this, [this, found = std::move(found)]() mutable {
            looking_ = false;
            Apply(std::move(found), true);
            if (lookAgain_)
                CheckInBackground();
        }, Qt::QueuedConnection);
    });
}

bool DiskWatch::Looking() const
{
    return looking_;
}

void DiskWatch::Check(const QSet<QString>& paths, bool mayAsk)
{
    Apply(FindChanges(Looks(paths)), mayAsk);
}

// The question below can let other events run, and a check started by them must not enter here a
// second time; checking_ turns it away.
void DiskWatch::Apply(std::vector<Look> found, bool mayAsk)
{
    if (checking_)
        return;
    checking_ = true;
    Workspace& ws = frame_.workspace();
    QStringList reloaded;
    QStringList deleted;
    QStringList unreadable;
    for (const Look& look : found) {
        const int number = look.project;
        const QString& name = look.name;
        const QString& path = look.path;
        // A question may let the author close a project, and a save may have stamped the text
        // since it was looked at: each text is looked up afresh.
        if (!ws.texts.HasText(number, name) || ws.texts.Stamp(number, name) != look.stamp)
            continue;
        const DiskStamp& now = look.now;
        if (look.change == DiskChange::Same) {
            ws.texts.SetStamp(number, name, now); // a touch: the same bytes under a newer time
            continue;
        }
        EditorWindow* editor = OpenEditor(frame_, number, name);
        if (look.change == DiskChange::Deleted) {
            ws.texts.SetStamp(number, name, now);
            // The editor first: the project's mark, which the store's signal refreshes, reads it.
            if (editor)
                editor->MarkUnsaved();
            // Marked as changed because no file holds this text any more.
            ws.texts.MarkChanged(number, name);
            deleted << name;
            continue;
        }
        // Unsaved work may be recorded in the store or still only in the editor, so both are
        // asked.
        const bool changedHere = ws.texts.Changed(number, name) || (editor && editor->modified);
        if (changedHere) {
            // The old stamp stays, so a later check that may ask finds the same difference again.
            if (!mayAsk)
                continue;
            const QString question =
                QStringLiteral("Файл %1 изменён на диске другой программой, а в IDE его текст тоже изменён и не "
                               "сохранён. Загрузить текст с диска (изменения в IDE пропадут) или оставить свой (при "
                               "сохранении он заменит файл)?")
                    .arg(Quoted(QDir::toNativeSeparators(path)));
            const int choice = frame_.prompter().Choose(frame_.FrameWidget(), question, {kLoadFromDisk, kKeepMine});
            if (!ws.texts.HasText(number, name))
                continue;
            if (choice != 0) {
                // Kept: asked no more about this change, and the save writes the IDE's text.
                ws.texts.SetStamp(number, name, now);
                continue;
            }
            // Looked up again, since the window may have been closed while the question was open.
            editor = OpenEditor(frame_, number, name);
        }
        // The time is taken before the bytes: if the file is written between the two, the stamp is
        // older than the file and the next look notices.
        const DiskStamp stat = StatStamp(path);
        QString reason;
        std::optional<QByteArray> bytes = ReadTextFileBytes(path, &reason);
        // The stamp is left alone, so the next look tries this file again.
        if (!bytes) {
            unreadable << QStringLiteral("%1 (%2)").arg(Quoted(name), reason);
            continue;
        }
        StoredText stored = StoredText::FromBytes(*bytes);
        if (editor)
            editor->ReloadText(stored.Lines());
        ws.texts.ReloadFromDisk(number, name, std::move(stored), WithBytes(stat, *bytes));
        reloaded << name;
    }
    checking_ = false;

    QStringList told;
    if (!reloaded.isEmpty())
        told << (reloaded.size() == 1 ? QStringLiteral("Файл %1 изменён на диске и загружен заново")
                                      : QStringLiteral("Файлы изменены на диске и загружены заново: %1"))
                    .arg(NameList(reloaded));
    if (!deleted.isEmpty())
        told << (deleted.size() == 1 ? QStringLiteral("Файл %1 удалён с диска; его текст остался в IDE и запишется при сохранении")
                                     : QStringLiteral("Файлы удалены с диска: %1; их тексты остались в IDE и запишутся при сохранении"))
                    .arg(NameList(deleted));
    if (!unreadable.isEmpty())
        told << QStringLiteral("Изменённые на диске файлы не прочитаны: %1").arg(unreadable.join(QStringLiteral(", ")));
    // The messages are gathered over the whole pass and shown as one line, so that a later one
    // does not replace an earlier one.
    if (!told.isEmpty()) {
        frame_.ShowStatus(told.join(QStringLiteral(". ")));
        frame_.UpdateCommands();
    }
}
