/*
 * Collects the unsaved work of the open projects on the calling thread and leaves encoding,
 * writing and removal to a one-thread pool. Change notices only start a timer; the pass it
 * triggers compares what is unsaved now with what this session has already handed out, then gives
 * Hand one batch of writes and removals. BeginSession and EndSession put a mark file around this,
 * so that a later start can tell whether recovery files were left behind. The writer works on its
 * own copies and touches no member, so the bookkeeping needs no lock.
 */
#include "app/RecoveryKeeper.h"

#include "editing/EditorWindow.h"
#include "platform/CodeEditor.h"
#include "platform/core/FileWrite.h"
#include "workspace/Frame.h"
#include "workspace/core/RecoveryFile.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace {

const QString kRunningMark = QStringLiteral("running");

// Looks at the folder itself only, not below it: files moved into the "kept" subfolder are
// therefore not offered again.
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
    : QObject(parent), frame_(frame), folder_(std::move(folder))
{
    // With a single thread the batches run in the order they were handed out, so a file's removal
    // cannot overtake an earlier write of the same file.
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
    // A direct call does the work of a pending pass too, so that one is called off.
    timer_->stop();
    Workspace& ws = frame_.workspace();
    std::vector<Write> writes;
    // Names of the files that should exist after this pass, including those that need no rewrite.
    // A name in written_ but not in here is removed below, so each insert must come before the
    // check that may skip the write.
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
        for (EditorWindow* editor : editors) {
            if (editor->Tag != p.number)
                continue;
            // Goes in before the modified check: a module with an editor is judged by its editor
            // alone, and the loop over stored texts passes over it.
            open.insert(editor->Caption());
            if (!editor->modified || !ws.texts.HasText(p.number, editor->Caption()))
                continue;
            RecoveryRecord record = base;
            record.module = editor->Caption();
            const QString name = RecoveryFileName(record);
            wanted.insert(name);
            // A modified editor is skipped only if its file was handed out before and no change
            // was noted since. One without a file is written even if no change notice came.
            if (written_.contains(name) && !wasChanged(editor))
                continue;
            record.text = editor->editor->Utf8Text();
            writes.push_back({name, std::move(record), std::nullopt});
        }
        for (const QString& module : ws.texts.ChangedNames(p.number)) {
            if (open.contains(module))
                continue;
            RecoveryRecord record = base;
            record.module = module;
            const QString name = RecoveryFileName(record);
            wanted.insert(name);
            const quint64 revision = ws.texts.Revision(p.number, module);
            // If revision 7 was handed out last, a pass that finds 7 again writes nothing and one
            // that finds 8 writes. A name that came through Adopt has no revision here and is
            // written at its first pass.
            const auto last = writtenRevisions_.find(name);
            if (written_.contains(name) && last != writtenRevisions_.end() && last->second == revision)
                continue;
            writtenRevisions_[name] = revision;
            writes.push_back({name, std::move(record), *ws.texts.Stored(p.number, module)});
        }
        if (p.modified) {
            RecoveryRecord record = base;
            record.kind = RecoveryRecord::Kind::Project;
            record.author = p.author;
            record.created = p.created;
            for (const FileFlag flag : {FileFlag::Main, FileFlag::Module, FileFlag::Media})
                for (const QString& file : ws.texts.Names(p.number, flag))
                    record.files.push_back({flag, file});
            const QString name = RecoveryFileName(record);
            wanted.insert(name);
            // Projects have no revision to compare, so the whole record is encoded and checked
            // against the bytes handed out last.
            QByteArray bytes = RecoveryBytes(record);
            if (written_.contains(name) && writtenProjects_[name] == bytes)
                continue;
            writtenProjects_[name] = std::move(bytes);
            writes.push_back({name, std::move(record), std::nullopt});
        }
    }
    // Only now, since wasChanged reads this list for every project above.
    changedEditors_.clear();

    // Gathered first, because taking names out of written_ while looping over it would upset the
    // loop.
    QStringList removals;
    for (const QString& name : std::as_const(written_))
        if (!wanted.contains(name))
            removals << name;
    for (const QString& name : removals) {
        written_.remove(name);
        writtenRevisions_.erase(name);
        writtenProjects_.erase(name);
    }
    for (const Write& write : writes)
        written_.insert(write.name);
    if (!writes.empty() || !removals.isEmpty())
        Hand(std::move(writes), std::move(removals));
}

void RecoveryKeeper::Hand(std::vector<Write> writes, QStringList removals)
{
    // The folder is captured by value and the batch is moved in. The lambda is mutable because it
    // fills in record.text on the writing thread.
    writer_.start([folder = folder_, writes = std::move(writes), removals = std::move(removals)]() mutable {
        const QDir dir(folder);
        if (!writes.empty())
            dir.mkpath(QStringLiteral("."));
        for (Write& write : writes) {
            // Lines "a" and "b" become the four bytes a, CR, LF, b: the break stands between lines
            // and none is added after the last.
            if (write.text)
                write.record.text = write.text->Lines().join(QStringLiteral("\r\n")).toUtf8();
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
    const QDir dir(folder_);
    // Must be worked out before this session's own mark is written, or the mark would be found
    // every time. A mark without recovery files counts as a clean end, as there is nothing to
    // offer.
    const bool unclean = QFile::exists(dir.filePath(kRunningMark)) && !Files().isEmpty();
    dir.mkpath(QStringLiteral("."));
    QString error;
    WriteFileWhole(dir.filePath(kRunningMark), QByteArray::number(QCoreApplication::applicationPid()) + '\n', &error);
    return unclean;
}

void RecoveryKeeper::EndSession()
{
    if (!enabled() || !begun_)
        return;
    timer_->stop();
    // An empty batch of writes with every name of this session as a removal. The Flush after it is
    // needed because Files reads the folder and must not see files still waiting to be removed.
    Hand({}, QStringList(written_.begin(), written_.end()));
    Flush();
    written_.clear();
    writtenRevisions_.clear();
    writtenProjects_.clear();
    if (Files().isEmpty())
        QFile::remove(QDir(folder_).filePath(kRunningMark));
}

QStringList RecoveryKeeper::Files() const
{
    return enabled() ? RecoveryFilesIn(folder_) : QStringList();
}

// Once in written_, these files are treated as this session's own: the next pass removes those
// whose work is not unsaved by then. Names not adopted are left alone.
void RecoveryKeeper::Adopt(const QStringList& names)
{
    for (const QString& name : names)
        written_.insert(name);
}

QString RecoveryKeeper::KeptAsideFolder() const
{
    return QDir(folder_).filePath(QStringLiteral("kept"));
}
