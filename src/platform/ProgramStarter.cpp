#include "platform/ProgramStarter.h"

#include "platform/core/Ansi.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QTimer>

namespace {

// How often the output files are read while the program runs.
constexpr int kPollInterval = 100;

// A file of the temporary folder for one stream, kept (not removed on close) for the child.
QString MakeStreamFile(const QString& suffix)
{
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("ksalta-run-XXXXXX.") + suffix));
    file.setAutoRemove(false);
    return file.open() ? file.fileName() : QString();
}

} // namespace

// One watched program: the process, its two stream files read as they grow, and the timer.
class WatchedRun {
public:
    explicit WatchedRun(ProgramWatch& watch) : watch_(watch) {}
    ~WatchedRun()
    {
        // Only a run that is over is destroyed: its files go with it.
        poll_.stop();
        QObject::disconnect(&process_, nullptr, nullptr, nullptr);
        for (Stream& stream : streams_) {
            stream.file.close();
            if (!stream.file.fileName().isEmpty())
                QFile::remove(stream.file.fileName());
        }
    }

    bool Start(const QString& program, const QStringList& arguments, const QString& folder, QString* error)
    {
        for (int i = 0; i < 2; ++i) {
            const QString path = MakeStreamFile(i == 0 ? QStringLiteral("out") : QStringLiteral("err"));
            streams_[i].file.setFileName(path);
            if (path.isEmpty() || !streams_[i].file.open(QIODevice::ReadOnly)) {
                *error = QStringLiteral("не удаётся создать файл для вывода во временной папке");
                return false;
            }
        }
        process_.setProgram(program);
        process_.setArguments(arguments);
        process_.setWorkingDirectory(folder);
        process_.setStandardInputFile(QProcess::nullDevice());
        process_.setStandardOutputFile(streams_[0].file.fileName());
        process_.setStandardErrorFile(streams_[1].file.fileName());
        QObject::connect(&process_, &QProcess::finished, &poll_, [this](int code, QProcess::ExitStatus status) {
            Read();
            poll_.stop();
            done_ = true;
            // Qt gives the signal's number as the exit code of a program that a signal ended.
            watch_.Finished(code, status == QProcess::CrashExit);
        });
        process_.start();
        if (!process_.waitForStarted(-1)) {
            *error = process_.errorString();
            done_ = true;
            return false;
        }
        QObject::connect(&poll_, &QTimer::timeout, [this] { Read(); });
        poll_.start(kPollInterval);
        return true;
    }

    bool Done() const { return done_; }

    // Tells nothing more and reads nothing more: the program runs on by itself. True when it
    // has ended already, so that the run may go with its files.
    bool LetGo()
    {
        poll_.stop();
        QObject::disconnect(&process_, nullptr, nullptr, nullptr);
        // An end not yet heard of (its notice still queued) is taken now, without waiting.
        if (process_.state() != QProcess::NotRunning)
            process_.waitForFinished(0);
        done_ = process_.state() == QProcess::NotRunning;
        for (Stream& stream : streams_)
            stream.file.close();
        return done_;
    }

private:
    struct Stream {
        QFile file;
        QByteArray pending; // the start of a character whose other bytes have not come yet
    };

    void Read()
    {
        for (int i = 0; i < 2; ++i) {
            Stream& stream = streams_[i];
            QByteArray bytes = stream.pending + stream.file.readAll();
            stream.pending.clear();
            if (done_ || process_.state() != QProcess::NotRunning) {
                const qsizetype whole = WholeUtf8(bytes);
                stream.pending = bytes.sliced(whole);
                bytes.truncate(whole);
            }
            if (bytes.isEmpty())
                continue;
            // UTF-8 as the interpreter writes it on Linux; anything else is read as Windows-1251.
            QStringDecoder utf8(QStringDecoder::Utf8);
            QString text = utf8.decode(bytes);
            if (utf8.hasError())
                text = FromAnsi(bytes);
            watch_.Output(text, i == 1);
        }
    }

    // How many bytes from the start hold whole UTF-8 characters: an unfinished sequence at the
    // end waits for the next read.
    static qsizetype WholeUtf8(const QByteArray& bytes)
    {
        const qsizetype size = bytes.size();
        for (qsizetype back = 1; back <= 3 && back <= size; ++back) {
            const auto byte = uchar(bytes[size - back]);
            if ((byte & 0xC0) == 0x80)
                continue; // a continuation byte: its lead is further back
            const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
            return length > back ? size - back : size;
        }
        return size;
    }

    ProgramWatch& watch_;
    QProcess process_;
    Stream streams_[2];
    QTimer poll_;
    bool done_ = false;
};

QtProgramStarter::QtProgramStarter() = default;

QtProgramStarter::~QtProgramStarter()
{
    for (std::unique_ptr<WatchedRun>& run : runs_)
        if (!run->Done() && !run->LetGo())
            (void)run.release(); // destroying its process would kill the game
}

bool QtProgramStarter::StartDetached(const QString& program, const QStringList& arguments,
                                     const QString& workingFolder, QString* error)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    if (process.startDetached())
        return true;
    if (error)
        *error = process.errorString();
    return false;
}

bool QtProgramStarter::StartWatched(const QString& program, const QStringList& arguments, const QString& workingFolder,
                                    ProgramWatch& watch, QString* error)
{
    std::erase_if(runs_, [](const std::unique_ptr<WatchedRun>& run) { return run->Done(); });
    auto run = std::make_unique<WatchedRun>(watch);
    QString reason;
    if (!run->Start(program, arguments, workingFolder, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    runs_.push_back(std::move(run));
    return true;
}
