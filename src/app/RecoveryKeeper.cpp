#include "app/RecoveryKeeper.h"

#include "editing/EditorWindow.h"
#include "platform/CodeEditor.h"
#include "platform/core/FileWrite.h"
#include "platform/core/NativeFile.h"
#include "editing/Frame.h"
#include "workspace/core/RecoveryFile.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {

const QString kRunningMark = QStringLiteral("running");
// The folder of a copy started beside one that holds the recovery folder: this and its process id.
const QString kInstancePrefix = QStringLiteral("instance-");

// The process id that a folder's running mark names; 0 for none (no mark, or one without an id,
// which no live process wrote).
qint64 MarkHolder(const QString& folder)
{
    QFile mark(QDir(folder).filePath(kRunningMark));
    if (!mark.open(QIODevice::ReadOnly))
        return 0;
    return mark.read(32).trimmed().toLongLong();
}

QStringList RecoveryFilesIn(const QString& folder)
{
    QStringList names;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        if (IsRecoveryFileName(name))
            names << name;
    return names;
}

} // namespace

// One file to write: the record, and for a module text without an editor its stored text,
// turned into the record's text on the writing thread.
struct RecoveryKeeper::Write {
    QString name;
    RecoveryRecord record;
    std::optional<StoredText> text;
};

RecoveryKeeper::RecoveryKeeper(IFrame& frame, QString folder, QObject* parent)
    : QObject(parent), frame_(frame), base_(folder), folder_(std::move(folder))
{
    writer_.setMaxThreadCount(1);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(kDelayMs);
    connect(timer_, &QTimer::timeout, this, &RecoveryKeeper::WriteNow);
}

RecoveryKeeper::~RecoveryKeeper()
{
    writer_.waitForDone();
}

void RecoveryKeeper::EditorChanged(EditorWindow* window)
{
    if (!enabled())
        return;
    if (std::find(changedEditors_.begin(), changedEditors_.end(), window) == changedEditors_.end())
        changedEditors_.emplace_back(window);
    Changed();
}

void RecoveryKeeper::Changed()
{
    // Not restarted by later changes: typing on and on must not put the pass off for ever.
    if (enabled() && !timer_->isActive())
        timer_->start();
}

void RecoveryKeeper::WriteNow()
{
    if (!enabled())
        return;
    timer_->stop();
    Workspace& ws = frame_.workspace();
    std::vector<Write> writes;
    QSet<QString> wanted;
    std::vector<EditorWindow*> editors;
    for (QMdiSubWindow* window : frame_.ChildWindows())
        if (auto* editor = qobject_cast<EditorWindow*>(window))
            editors.push_back(editor);
    auto wasChanged = [this](EditorWindow* editor) {
        return std::find(changedEditors_.begin(), changedEditors_.end(), editor) != changedEditors_.end();
    };

    for (const project& p : ws.projects) {
        RecoveryRecord base;
        base.projectFile = p.filename;
        base.folder = p.dir;
        base.title = p.title;
        base.number = p.number;
        QSet<QString> open;
        bool hasOpenChanged = false;
        for (EditorWindow* editor : editors) {
            if (editor->Tag != p.number)
                continue;
            open.insert(editor->Caption());
            if (!editor->modified || !ws.texts.HasText(p.number, editor->Caption()))
                continue;
            hasOpenChanged = true;
            RecoveryRecord record = base;
            record.module = editor->Caption();
            record.stamp = ws.texts.Stamp(p.number, record.module);
            const QString name = RecoveryFileName(record);
            wanted.insert(name);
            if (written_.contains(name) && !wasChanged(editor) && !due_.contains(name))
                continue;
            record.text = editor->editor->Utf8Text();
            writes.push_back({name, std::move(record), std::nullopt});
        }
        for (const QString& module : ws.texts.ChangedNames(p.number)) {
            if (open.contains(module))
                continue;
            RecoveryRecord record = base;
            record.module = module;
            record.stamp = ws.texts.Stamp(p.number, module);
            const QString name = RecoveryFileName(record);
            wanted.insert(name);
            const quint64 revision = ws.texts.Revision(p.number, module);
            const auto last = writtenRevisions_.find(name);
            if (written_.contains(name) && last != writtenRevisions_.end() && last->second == revision)
                continue;
            writtenRevisions_[name] = revision;
            writes.push_back({name, std::move(record), *ws.texts.Stored(p.number, module)});
        }
        // A project never saved has no file to say what it holds: whenever it has unsaved text,
        // its values and files are kept too, so that it can be built again.
        if (p.modified || (p.filename.isEmpty() && (hasOpenChanged || ws.texts.AnyChanged(p.number)))) {
            RecoveryRecord record = base;
            record.kind = RecoveryRecord::Kind::Project;
            record.author = p.author;
            record.created = p.created;
            for (const FileFlag flag : {FileFlag::Main, FileFlag::Module, FileFlag::Media})
                for (const QString& file : ws.texts.Names(p.number, flag))
                    record.files.push_back({flag, file});
            const QString name = RecoveryFileName(record);
            wanted.insert(name);
            QByteArray bytes = RecoveryBytes(record);
            if (written_.contains(name) && writtenProjects_[name] == bytes)
                continue;
            writtenProjects_[name] = std::move(bytes);
            writes.push_back({name, std::move(record), std::nullopt});
        }
    }
    changedEditors_.clear();

    QStringList removals;
    for (const QString& name : std::as_const(written_))
        if (!wanted.contains(name))
            removals << name;
    for (const QString& name : removals) {
        written_.remove(name);
        due_.remove(name);
        writtenRevisions_.erase(name);
        writtenProjects_.erase(name);
    }
    for (const Write& write : writes) {
        written_.insert(write.name);
        due_.remove(write.name);
    }
    if (!writes.empty() || !removals.isEmpty())
        Hand(std::move(writes), std::move(removals));
}

void RecoveryKeeper::Hand(std::vector<Write> writes, QStringList removals)
{
    writer_.start([this, folder = folder_, writes = std::move(writes), removals = std::move(removals)]() mutable {
        const QDir dir(folder);
        if (!writes.empty())
            dir.mkpath(QStringLiteral("."));
        QStringList failed;
        QString firstError;
        for (Write& write : writes) {
            if (write.text)
                write.record.text = write.text->Lines().join(QStringLiteral("\r\n")).toUtf8();
            QString error;
            // A recovery file that cannot be written is no reason to stop the user's work: it
            // stays due, and the passes try it again until it is written.
            if (!WriteFileWhole(dir.filePath(write.name), RecoveryBytes(write.record), &error)) {
                if (failed.isEmpty())
                    firstError = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(dir.filePath(write.name)), error);
                failed << write.name;
            }
        }
        for (const QString& name : removals)
            QFile::remove(dir.filePath(name));
        if (!writes.empty())
            QMetaObject::invokeMethod(this, [this, failed, firstError] { Written(failed, firstError); },
                                      Qt::QueuedConnection);
    });
}

void RecoveryKeeper::Written(const QStringList& failed, const QString& firstError)
{
    if (failed.isEmpty()) {
        failing_ = false; // the next failure is said again
        return;
    }
    for (const QString& name : failed) {
        if (!written_.contains(name))
            continue; // no longer unsaved work: nothing is due
        due_.insert(name);
        writtenRevisions_.erase(name);
        writtenProjects_.erase(name);
    }
    if (!failing_)
        frame_.ShowStatus(QStringLiteral("Файл восстановления не записан (%1); запись будет повторяться").arg(firstError));
    failing_ = true;
    Changed();
}

void RecoveryKeeper::Flush()
{
    writer_.waitForDone();
}

bool RecoveryKeeper::BeginSession()
{
    if (!enabled())
        return false;
    begun_ = true;
    const qint64 self = QCoreApplication::applicationPid();
    // The folder is the first copy's; while a live copy holds it, this one keeps its work in a
    // folder of its own beside the other copies'.
    if (const qint64 holder = MarkHolder(base_); holder != self && native::ProcessAlive(holder))
        folder_ = QDir(base_).filePath(kInstancePrefix + QString::number(self));
    const QDir dir(folder_);
    bool unclean = QFile::exists(dir.filePath(kRunningMark)) && !Files().isEmpty();
    dir.mkpath(QStringLiteral("."));
    // A copy that ended without its close left its work behind: it is offered with this
    // session's. The work of a copy still running is its own and stays where it is.
    for (const QString& name : QDir(base_).entryList({kInstancePrefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString other = QDir(base_).filePath(name);
        if (other == folder_ || native::ProcessAlive(MarkHolder(other)))
            continue;
        for (const QString& file : RecoveryFilesIn(other))
            if (QFile::rename(QDir(other).filePath(file), dir.filePath(file)))
                unclean = true;
        if (RecoveryFilesIn(other).isEmpty()) {
            QFile::remove(QDir(other).filePath(kRunningMark));
            QDir(base_).rmdir(name);
        }
    }
    QString error;
    WriteFileWhole(dir.filePath(kRunningMark), QByteArray::number(self) + '\n', &error);
    return unclean;
}

void RecoveryKeeper::EndSession()
{
    if (!enabled() || !begun_)
        return;
    timer_->stop();
    Hand({}, QStringList(written_.begin(), written_.end()));
    Flush();
    written_.clear();
    due_.clear();
    writtenRevisions_.clear();
    writtenProjects_.clear();
    if (Files().isEmpty()) {
        QFile::remove(QDir(folder_).filePath(kRunningMark));
        if (folder_ != base_)
            QDir(base_).rmdir(QFileInfo(folder_).fileName());
    }
}

QStringList RecoveryKeeper::Files() const
{
    return enabled() ? RecoveryFilesIn(folder_) : QStringList();
}

void RecoveryKeeper::Adopt(const QStringList& names)
{
    for (const QString& name : names)
        written_.insert(name);
}

QString RecoveryKeeper::KeptAsideFolder() const
{
    return QDir(folder_).filePath(QStringLiteral("kept"));
}
