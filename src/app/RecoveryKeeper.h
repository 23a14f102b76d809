#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <map>
#include <vector>

class EditorWindow;
class IFrame;
class QTimer;
struct RecoveryRecord;

// Keeps the unsaved work of the frame's projects in a recovery folder, so that a crash or a
// killed process loses no edit older than the delay: each changed editor's text, each module
// text taken from an editor but not saved yet, and each changed project's values and files.
// The texts are copied between two keys; encoding and writing happen on a thread of its own,
// in the order handed out, each file written whole. Files of work that is no longer unsaved
// (saved, closed, answered "Нет") are removed at the next pass. A file that cannot be written
// (a full disk) is said once in the status line and tried again at every pass until it is.
class RecoveryKeeper : public QObject {
    Q_OBJECT
public:
    // A pass at most this long after the first change since the last one.
    static constexpr int kDelayMs = 2000;

    // Keeps the work of `frame` in `folder`; with an empty folder it keeps nothing.
    RecoveryKeeper(IFrame& frame, QString folder, QObject* parent = nullptr);
    // Waits for the writes handed out: a file is never left half done by the program itself.
    ~RecoveryKeeper() override;

    // The folder this session keeps its work in: the one given, or, while another live copy of
    // the program holds that, a folder of this process's own inside it.
    const QString& folder() const { return folder_; }
    // Whether a folder was given.
    bool enabled() const { return !folder_.isEmpty(); }

    // An editor's text changed: it is written at the next pass.
    void EditorChanged(EditorWindow* window);
    // Something unsaved may have changed: a pass comes within the delay.
    void Changed();
    // The pass: hands out the writes of what is unsaved and changed since the last pass and
    // the removal of files of what is no longer unsaved; does not wait for them.
    void WriteNow();
    // Waits until every write and removal handed out is done.
    void Flush();
    // Whether a write or removal handed out is still running.
    bool Writing() const { return writer_.activeThreadCount() > 0; }

    // The session starts: true when the last one ended without its close sequence (its mark
    // is still there) and left recovery files, or a copy that ran beside it did (its files join
    // this session's). Marks carry their process's id: the files of a copy still running are
    // never taken. The mark of this session is set.
    bool BeginSession();
    // The close sequence ended: this session's files go, and its mark unless recovery files
    // it did not write are still there (offered and kept for later). Nothing before the session
    // began: the last session's files must still be offered.
    void EndSession();

    // The recovery files in the folder, by name.
    QStringList Files() const;
    // Files found at the start that the next pass may remove once what they hold is unsaved
    // work of this session again (restored) or none at all (refused).
    void Adopt(const QStringList& names);
    // The folder that files of no open project are kept aside in.
    QString KeptAsideFolder() const;

private:
    struct Write;
    void Hand(std::vector<Write> writes, QStringList removals);
    // The writer's report of a batch: the files it could not write stay due, and the first
    // failure of a run of them is said in the status line.
    void Written(const QStringList& failed, const QString& firstError);

    IFrame& frame_;
    QString base_;
    QString folder_;
    QTimer* timer_ = nullptr;
    std::vector<QPointer<EditorWindow>> changedEditors_;
    // The files this session keeps, by name: a module text's revision as last handed out (so
    // that a text not changed since is not written again), a project's record.
    QSet<QString> written_;
    std::map<QString, quint64> writtenRevisions_;
    std::map<QString, QByteArray> writtenProjects_;
    QSet<QString> due_;   // handed out but not written (a full disk): written again at the next pass
    bool failing_ = false; // the last batch failed and it was said
    QThreadPool writer_;
    bool begun_ = false; // BeginSession ran: only then may the close take the mark away
};
