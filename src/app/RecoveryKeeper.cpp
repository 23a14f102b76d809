#include "app/RecoveryKeeper.h"

#include "editing/EditorWindow.h"
#include "platform/CodeEditor.h"
#include "platform/core/FileWrite.h"
#include "platform/core/NativeFile.h"
#include "workspace/Frame.h"
#include "workspace/core/RecoveryFile.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QTimer>
#include <QTreeWidgetItem>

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

// One file to write: the record, and for a module text not taken from an editor its lines,
// turned into the record's text on the writing thread.
struct RecoveryKeeper::Write {
    QString name;
    RecoveryRecord record;
    std::optional<QStringList> lines;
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
        QSet<QString> open;
        for (EditorWindow* editor : editors) {
            if (editor->Tag != p.number)
                continue;
            open.insert(editor->Caption());
            if (!editor->modified || ws.TextIndex(editor->Caption(), p.number) < 0)
                continue;
            RecoveryRecord record = base;
            record.module = editor->Caption();
            const QString name = RecoveryFileName(record);
            wanted.insert(name);
            if (written_.contains(name) && !wasChanged(editor))
                continue;
            record.text = editor->editor->Utf8Text();
            writes.push_back({name, std::move(record), std::nullopt});
        }
        for (const memtext& text : ws.texts) {
            if (text.projectNumber != p.number || !text.unsaved || open.contains(text.name)
                || text.name == kRemovedModuleMark)
                continue;
            RecoveryRecord record = base;
            record.module = text.name;
            const QString name = RecoveryFileName(record);
            wanted.insert(name);
            const auto last = writtenLines_.find(name);
            if (written_.contains(name) && last != writtenLines_.end() && last->second.isSharedWith(text.lines))
                continue;
            writtenLines_[name] = text.lines;
            writes.push_back({name, std::move(record), text.lines});
        }
        if (p.modified) {
            RecoveryRecord record = base;
            record.kind = RecoveryRecord::Kind::Project;
            record.author = p.author;
            record.created = p.created;
            const std::pair<QTreeWidgetItem*, FileFlag> sections[] = {
                {p.mainNode, FileFlag::Main}, {p.modulesNode, FileFlag::Module}, {p.contentNode, FileFlag::Media}};
            for (const auto& [section, flag] : sections)
                for (int i = 0; section && i < section->childCount(); ++i)
                    record.files.push_back({flag, section->child(i)->text(0)});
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
        writtenLines_.erase(name);
        writtenProjects_.erase(name);
    }
    for (const Write& write : writes)
        written_.insert(write.name);
    if (!writes.empty() || !removals.isEmpty())
        Hand(std::move(writes), std::move(removals));
}

void RecoveryKeeper::Hand(std::vector<Write> writes, QStringList removals)
{
    writer_.start([folder = folder_, writes = std::move(writes), removals = std::move(removals)]() mutable {
        const QDir dir(folder);
        if (!writes.empty())
            dir.mkpath(QStringLiteral("."));
        for (Write& write : writes) {
            if (write.lines)
                write.record.text = write.lines->join(QStringLiteral("\r\n")).toUtf8();
            QString error;
            // A recovery file that cannot be written is no reason to stop the user's work; the
            // next pass tries again with what is unsaved then.
            WriteFileWhole(dir.filePath(write.name), RecoveryBytes(write.record), &error);
        }
        for (const QString& name : removals)
            QFile::remove(dir.filePath(name));
    });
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
    writtenLines_.clear();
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
