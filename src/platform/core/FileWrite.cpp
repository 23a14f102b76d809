#include "platform/core/FileWrite.h"

#include "platform/core/AtOnce.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <limits>
#include <memory>
#include <thread>
#include <utility>

namespace {

constexpr qint64 kCopyBlock = 1 << 20;
// Files written at once. Each waits mostly for its own sync, and the file system commits the
// syncs of many files together: 501 modules of 72 KB take a third of the time they take in turn
// (measured on ext4: 8 writers as quick as 16 or 32, 4 slower, 1 three times slower).
constexpr unsigned kWriters = 8;
// Temporaries written before they are synced, each batch together; it bounds the files open.
constexpr int kBatch = 128;

void SetError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString ShortWrite(qint64 written, qint64 wanted)
{
    return QStringLiteral("записано %1 байт из %2, на диске нет места?").arg(written).arg(wanted);
}

constexpr Qt::CaseSensitivity kPathCase =
#ifdef Q_OS_WIN
    Qt::CaseInsensitive;
#else
    Qt::CaseSensitive;
#endif

// Lets go of the old files that replacements held, on a thread of its own; what is left when the
// program ends is let go then.
class Releaser {
public:
    static Releaser& Instance()
    {
        static Releaser releaser;
        return releaser;
    }
    void Release(native::Handle handle)
    {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            handles_.push_back(handle);
            if (!thread_.joinable())
                thread_ = std::thread([this] { Run(); });
        }
        changed_.notify_all();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return handles_.empty() && !busy_; });
    }
    ~Releaser()
    {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            ending_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            changed_.wait(hold, [this] { return !handles_.empty() || ending_; });
            if (handles_.empty())
                return;
            const native::Handle handle = handles_.front();
            handles_.pop_front();
            busy_ = true;
            hold.unlock();
            native::Release(handle);
            hold.lock();
            busy_ = false;
            if (handles_.empty())
                changed_.notify_all();
        }
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<native::Handle> handles_;
    bool busy_ = false;
    bool ending_ = false;
    std::thread thread_;
};

// The first failure of a set's steps, by the set's order.
int FirstFailure(const std::vector<QString>& reasons)
{
    for (std::size_t i = 0; i < reasons.size(); ++i)
        if (!reasons[i].isNull())
            return int(i);
    return -1;
}


// The record's first and last lines: a record cut off in the middle has no last line.
constexpr char kRecordHead[] = "ksalta-save 1";
constexpr char kRecordEnd[] = "end";
// Records are small; anything larger is no record of ours.
constexpr qint64 kRecordLimit = 16 << 20;

// A path below the record's folder as the record writes it: relative, in UTF-8, with every byte
// that could split a line or a pair escaped.
QByteArray RecordPath(const QDir& folder, const QString& path)
{
    return folder.relativeFilePath(path).toUtf8().toPercentEncoding("/._-~");
}

QString FromRecordPath(const QDir& folder, QByteArrayView text)
{
    return QDir::cleanPath(folder.absoluteFilePath(QString::fromUtf8(QByteArray::fromPercentEncoding(text.toByteArray()))));
}

// The record of one set being written (see WriteFilesWhole): made before the temporaries as the
// temporary of kSaveRecord, it replaces that once they are synced, and it goes when this is
// destroyed, which is after the temporaries (a kill is all that leaves it).
class SaveRecord {
public:
    explicit SaveRecord(const QString& realFolder)
        : folder_(realFolder), file_(realFolder + u'/' + kSaveRecord)
    {
    }
    ~SaveRecord()
    {
        if (committed_)
            native::Remove(file_.Target());
    }
    SaveRecord(const SaveRecord&) = delete;
    SaveRecord& operator=(const SaveRecord&) = delete;

    // Writes the pairs (temporary, target) to the begun record, not yet synced.
    bool Begin(const std::vector<QString>& temporaries, const std::vector<QString>& targets, QString* error)
    {
        const QDir folder(folder_);
        QByteArray text = QByteArray(kRecordHead) + '\n';
        for (std::size_t i = 0; i < temporaries.size(); ++i)
            text += RecordPath(folder, temporaries[i]) + ' ' + RecordPath(folder, targets[i]) + '\n';
        text += QByteArray(kRecordEnd) + '\n';
        const QString begun = folder_ + u'/' + kSaveRecordBegun;
        native::Remove(begun); // a begun record left over names nothing that is still there
        return (file_.OpenAs(begun, error) && file_.Write(text, error)) || Failed(error);
    }
    // Syncs the record and puts it in place: from here on the temporaries replace their
    // targets, whatever cuts the save off.
    bool Commit(QString* error)
    {
        if (!file_.Finish(error) || !file_.Replace(error))
            return Failed(error);
        committed_ = true;
        return native::SyncFolder(folder_, error) || Failed(error);
    }

private:
    static bool Failed(QString* error)
    {
        if (error)
            *error = QStringLiteral("запись %1: %2").arg(kSaveRecord, *error);
        return false;
    }

    QString folder_;
    WholeFile file_;
    bool committed_ = false;
};

} // namespace

bool WriteAll(QIODevice& device, QByteArrayView bytes, QString* error)
{
    const qint64 written = device.write(bytes.data(), bytes.size());
    if (written == bytes.size())
        return true;
    SetError(error, written < 0 ? device.errorString() : ShortWrite(written, bytes.size()));
    return false;
}

QString RealPath(const QString& path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    QString rest; // the part below `current` that is not there
    for (int hops = 0; hops < 64; ++hops) {
        const QFileInfo info(current);
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            return rest.isEmpty() ? canonical : QDir::cleanPath(canonical + u'/' + rest);
        if (info.isSymbolicLink()) {
            // A link that leads nowhere: where it would lead.
            const QString target = info.symLinkTarget();
            if (target.isEmpty() || target == current)
                break;
            current = target;
            continue;
        }
        const QString parent = info.absolutePath();
        if (parent == current || parent.isEmpty() || info.fileName().isEmpty())
            break;
        rest = rest.isEmpty() ? info.fileName() : info.fileName() + u'/' + rest;
        current = parent;
    }
    return QDir::cleanPath(rest.isEmpty() ? current : current + u'/' + rest);
}

bool IsInside(const QString& realFolder, const QString& path)
{
    QString folder = realFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return path.startsWith(folder, kPathCase);
}

WholeFile::WholeFile(const QString& target)
    : target_(RealPath(target)), handle_(native::NoHandle()), held_(native::NoHandle())
{
}

WholeFile::~WholeFile()
{
    Discard();
    if (held_ != native::NoHandle())
        Releaser::Instance().Release(held_);
}

bool WholeFile::Open(QString* error)
{
    Discard();
    return native::CreateBeside(target_, &handle_, &temporary_, error);
}

bool WholeFile::OpenAs(const QString& temporary, QString* error)
{
    Discard();
    if (!native::CreateAt(target_, temporary, &handle_, error))
        return false;
    temporary_ = temporary;
    return true;
}

bool WholeFile::Write(QByteArrayView bytes, QString* error)
{
    return native::WriteAll(handle_, temporary_, bytes.data(), bytes.size(), error);
}

bool WholeFile::SetModificationTime(const QDateTime& time, QString* error)
{
    return native::SetModificationTime(handle_, time.toMSecsSinceEpoch(), error);
}

void WholeFile::StartWriteback()
{
    native::StartWriteback(handle_);
}

bool WholeFile::Finish(QString* error)
{
    const bool synced = native::SyncData(handle_, temporary_, error);
    const native::Handle handle = std::exchange(handle_, native::NoHandle());
    // Closed even after a failed sync; the first failure is the one told.
    QString closing;
    const bool closed = native::Close(handle, temporary_, &closing);
    if (synced && !closed)
        SetError(error, closing);
    return synced && closed;
}

bool WholeFile::Replace(QString* error)
{
    const native::Handle old = native::Hold(target_);
    if (!native::Replace(temporary_, target_, error)) {
        native::Release(old);
        return false;
    }
    temporary_.clear();
    if (held_ != native::NoHandle())
        Releaser::Instance().Release(held_);
    held_ = old;
    return true;
}

void WholeFile::Discard()
{
    if (handle_ != native::NoHandle())
        native::Release(std::exchange(handle_, native::NoHandle()));
    if (!temporary_.isEmpty())
        native::Remove(std::exchange(temporary_, QString()));
}

FileSetResult WriteFilesWhole(const std::vector<FileBytes>& files, const QString& recordFolder)
{
    FileSetResult result;
    const int count = int(files.size());
    std::vector<QString> reasons(files.size());
    std::vector<QString> targets(files.size());
    std::vector<QString> temporaries(files.size());

    // The record first (it must outlive the temporaries, which go before it).
    std::optional<SaveRecord> record;
    if (!recordFolder.isEmpty() && count > 0) {
        const QString folder = RealPath(recordFolder);
        FinishInterruptedSave(folder, files.back().path, true);
        for (int i = 0; i < count; ++i) {
            targets[std::size_t(i)] = RealPath(files[std::size_t(i)].path);
            temporaries[std::size_t(i)] = native::NameBeside(targets[std::size_t(i)]);
        }
        record.emplace(folder);
        QString reason;
        if (!record->Begin(temporaries, targets, &reason)) {
            result.failed = count - 1;
            result.reason = reason;
            return result;
        }
    }
    std::vector<std::unique_ptr<WholeFile>> written(files.size());

    // Every temporary first, written and synced, several at once: a batch of them is written and
    // sent on to the disk, then the batch is synced, so that one journal commit serves many.
    const auto fails = [&](int i, bool done) {
        QString& reason = reasons[std::size_t(i)];
        if (!done && reason.isNull())
            reason = QStringLiteral("неизвестная ошибка");
        return done;
    };
    for (int from = 0; from < count && FirstFailure(reasons) < 0; from += kBatch) {
        const int size = std::min(kBatch, count - from);
        ForEachAtOnce(size, kWriters, [&](int k) {
            const int i = from + k;
            auto file = std::make_unique<WholeFile>(files[std::size_t(i)].path);
            QString& reason = reasons[std::size_t(i)];
            const QString& temporary = temporaries[std::size_t(i)];
            const bool opened = temporary.isEmpty() ? file->Open(&reason) : file->OpenAs(temporary, &reason);
            if (!fails(i, opened && file->Write(files[std::size_t(i)].bytes, &reason)))
                return false;
            file->StartWriteback();
            targets[std::size_t(i)] = file->Target();
            written[std::size_t(i)] = std::move(file);
            return true;
        });
        if (FirstFailure(reasons) >= 0)
            break;
        ForEachAtOnce(size, kWriters, [&](int k) {
            const int i = from + k;
            return fails(i, written[std::size_t(i)]->Finish(&reasons[std::size_t(i)]));
        });
    }
    if (const int failed = FirstFailure(reasons); failed >= 0) {
        result.failed = failed;
        result.reason = reasons[std::size_t(failed)];
        return result; // `written` removes every temporary, then `record` goes
    }
    if (record) {
        QString reason;
        if (!record->Commit(&reason)) {
            result.failed = count - 1;
            result.reason = reason;
            return result;
        }
    }

    // Then they replace their targets in turn (each rename is quick: the old files' blocks are
    // freed later, see Releaser), then their folders are synced, then the last goes in.
    const auto stopReplacing = [&](int failed, const QString& reason) {
        result.failed = failed;
        result.reason = reason;
        result.replacing = true;
        for (int i = 0; i < count; ++i)
            if (!written[std::size_t(i)])
                result.replaced.push_back(i);
        return result;
    };
    for (int i = 0; i + 1 < count; ++i) {
        QString reason;
        if (!written[std::size_t(i)]->Replace(&reason))
            return stopReplacing(i, reason);
        written[std::size_t(i)].reset();
    }
    if (count == 0)
        return result;
    QSet<QString> folders;
    for (int i = 0; i + 1 < count; ++i)
        folders.insert(QFileInfo(targets[std::size_t(i)]).absolutePath());
    for (const QString& folder : std::as_const(folders)) {
        QString reason;
        if (!native::SyncFolder(folder, &reason))
            return stopReplacing(count - 1, reason);
    }
    WholeFile& last = *written[std::size_t(count - 1)];
    QString reason;
    if (!last.Replace(&reason))
        return stopReplacing(count - 1, reason);
    const QString lastFolder = QFileInfo(targets[std::size_t(count - 1)]).absolutePath();
    written[std::size_t(count - 1)].reset();
    if (!native::SyncFolder(lastFolder, &reason))
        return stopReplacing(count - 1, reason);
    return result;
}

void WaitForReleasedFiles()
{
    Releaser::Instance().Wait();
}

bool WriteFileWhole(const QString& path, QByteArrayView bytes, QString* error)
{
    const FileSetResult result = WriteFilesWhole({FileBytes{path, bytes}});
    if (!result.ok())
        SetError(error, result.reason);
    return result.ok();
}

ReadResult ReadRegularFile(const QString& path, qint64 limit, QByteArray* bytes, QString* reason)
{
    native::Handle handle = native::NoHandle();
    qint64 size = 0;
    switch (native::OpenRegular(path, limit, &handle, &size, reason)) {
    case native::OpenResult::Opened:
        break;
    case native::OpenResult::Unreadable:
        return ReadResult::Unreadable;
    case native::OpenResult::NotRegular:
        return ReadResult::NotRegular;
    case native::OpenResult::TooLarge:
        return ReadResult::TooLarge;
    }
    // One byte more than the size: the read that finds the end needs no second buffer. A file
    // that grew since its size was taken is read on to its end, up to the limit.
    QByteArray read(std::min(size, limit) + 1, Qt::Uninitialized);
    qint64 done = 0;
    ReadResult result = ReadResult::Read;
    for (;;) {
        if (done == read.size()) {
            if (done > limit) {
                result = ReadResult::TooLarge;
                SetError(reason, QString());
                break;
            }
            read.resize(std::min<qint64>(read.size() * 2, limit + 1));
        }
        const qint64 got = native::ReadSome(handle, read.data() + done, read.size() - done, reason);
        if (got < 0) {
            result = ReadResult::Unreadable;
            break;
        }
        if (got == 0)
            break;
        done += got;
    }
    native::Release(handle);
    if (result != ReadResult::Read)
        return result;
    if (done > limit) {
        SetError(reason, QString());
        return ReadResult::TooLarge;
    }
    read.truncate(done);
    *bytes = std::move(read);
    return ReadResult::Read;
}

bool FileHolds(const QString& path, QByteArrayView bytes)
{
    QByteArray held;
    return ReadRegularFile(path, bytes.size(), &held, nullptr) == ReadResult::Read && QByteArrayView(held) == bytes;
}

bool CopyFileKeepDate(const QString& source, const QString& target, QString* error)
{
    const QFileInfo from(source);
    const QFileInfo to(target);
    if (source == target || (to.exists() && from.canonicalFilePath() == to.canonicalFilePath()))
        return true;
    native::Handle in = native::NoHandle();
    qint64 size = 0;
    QString reason;
    if (native::OpenRegular(source, std::numeric_limits<qint64>::max(), &in, &size, &reason)
        != native::OpenResult::Opened) {
        SetError(error, reason);
        return false;
    }
    const auto closeIn = qScopeGuard([&] { native::Release(in); });
    WholeFile out(target);
    if (!out.Open(error))
        return false;
    QByteArray block(kCopyBlock, Qt::Uninitialized);
    for (;;) {
        const qint64 got = native::ReadSome(in, block.data(), block.size(), error);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (!out.Write(QByteArrayView(block.constData(), got), error))
            return false;
    }
    // Dated before it replaces the target, so that a date that cannot be set replaces nothing.
    if (!out.SetModificationTime(from.lastModified(), error) || !out.Finish(error) || !out.Replace(error))
        return false;
    QString folderReason;
    native::SyncFolder(QFileInfo(out.Target()).absolutePath(), &folderReason);
    return true;
}

InterruptedSave FinishInterruptedSave(const QString& folder, const QString& alsoAllowed, bool apply)
{
    InterruptedSave result;
    const QString real = RealPath(folder);
    const QString done = real + u'/' + kSaveRecord;
    const QString begun = real + u'/' + kSaveRecordBegun;
    const bool committed = QFileInfo::exists(done);
    if (!committed && !QFileInfo::exists(begun))
        return result;
    const QString recordPath = committed ? done : begun;
    const auto refuse = [&](const QString& reason) {
        result.kind = InterruptedSave::Kind::Refused;
        result.reason = QStringLiteral("запись прерванного сохранения %1 не выполнена: %2")
                            .arg(QDir::toNativeSeparators(recordPath), reason);
        return result;
    };

    QByteArray text;
    QString reason;
    if (ReadRegularFile(recordPath, kRecordLimit, &text, &reason) != ReadResult::Read)
        return refuse(reason.isEmpty() ? QStringLiteral("она слишком велика") : reason);
    QList<QByteArray> lines = text.split('\n');
    const bool whole = lines.size() >= 3 && lines.front() == kRecordHead && lines.last().isEmpty()
                       && lines[lines.size() - 2] == kRecordEnd;
    if (!whole) {
        // A begun record is whole before any temporary is made: one cut off names none of them.
        if (!committed) {
            if (apply)
                native::Remove(begun);
            return result;
        }
        return refuse(QStringLiteral("она повреждена"));
    }

    // Every pair is checked before anything is done: a temporary beside its target, both in
    // the folder (or the project file itself), the temporary no link.
    static const QRegularExpression temporaryName(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    const QString allowed = alsoAllowed.isEmpty() ? QString() : RealPath(alsoAllowed);
    const QDir base(real);
    std::vector<std::pair<QString, QString>> pairs;
    for (qsizetype i = 1; i + 2 < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split(' ');
        if (fields.size() != 2)
            return refuse(QStringLiteral("она повреждена"));
        const QString temporary = FromRecordPath(base, fields[0]);
        const QString target = FromRecordPath(base, fields[1]);
        const QString realTarget = RealPath(target);
        if (!temporary.startsWith(target) || !temporaryName.match(temporary.mid(target.size())).hasMatch()
            || QFileInfo(temporary).isSymLink())
            return refuse(QStringLiteral("%1 — не временный файл сохранения").arg(QDir::toNativeSeparators(temporary)));
        if (!IsInside(real, realTarget) && realTarget != allowed)
            return refuse(QStringLiteral("файл %1 лежит за пределами папки проекта").arg(QDir::toNativeSeparators(target)));
        pairs.emplace_back(temporary, target);
    }

    QSet<QString> folders;
    for (const auto& [temporary, target] : pairs) {
        if (!QFileInfo(temporary).isFile())
            continue; // replaced already, or never made
        ++result.files;
        if (!apply)
            continue;
        if (!committed) {
            native::Remove(temporary);
            continue;
        }
        if (!native::Replace(temporary, target, &reason)) {
            result.kind = InterruptedSave::Kind::Failed;
            result.reason = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(target), reason);
            return result;
        }
        folders.insert(QFileInfo(target).absolutePath());
    }
    for (const QString& one : std::as_const(folders))
        if (!native::SyncFolder(one, &reason)) {
            result.kind = InterruptedSave::Kind::Failed;
            result.reason = reason;
            return result;
        }
    if (apply)
        native::Remove(recordPath);
    if (result.files > 0)
        result.kind = committed ? InterruptedSave::Kind::Completed : InterruptedSave::Kind::Undone;
    return result;
}
