#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include "workspace/core/DiskStamp.h"

#include <map>
#include <utility>
#include <vector>

class IFrame;
class QFileSystemWatcher;
class QTimer;

// Notices when another program changes the files of the open projects: each main file's and
// module's file (and the folder that holds it) is watched, and every one is looked at again when
// the frame is activated. A text unchanged in the IDE takes the file's new text (an open editor
// keeps its caret's line) and the status line says so; one changed in both places asks whether
// to load the file or keep the IDE's text; a file gone from disk is said, and its text stays,
// marked unsaved, for the next save to write. Only texts that were read from or written to their
// files are watched: a text that never met its file has nothing to compare with.
class DiskWatch final : public QObject {
public:
    explicit DiskWatch(IFrame& frame, QObject* parent = nullptr);
    // Waits for a look under way.
    ~DiskWatch() override;

    // Looks at every watched file now, asking where both changed.
    void CheckAll();
    // The same as the frame is activated: the files are looked at on a thread of its own (a
    // project of 20,000 modules takes over 100 ms), and what changed is dealt with afterwards.
    void CheckInBackground();
    // Whether a look on the thread is under way.
    bool Looking() const;
    // Watches the files of the projects as they are now (soon after their files change, by
    // itself); with `resolve` false the files known already are only watched again, as after a
    // program replaced some of them, unless a project moved or a text met its file (a first save).
    void Rewatch(bool resolve = true);
    // The paths watched now, files and folders.
    QStringList Watched() const;

private:
    // One text's file to look at, with what was found there.
    struct Look {
        QString path;
        int project = 0;
        QString name;
        DiskStamp stamp; // the text's stamp when the look began
        DiskStamp now;
        DiskChange change = DiskChange::Same;
    };
    std::vector<Look> Looks(const QSet<QString>& paths) const;
    // The files that changed, or were touched, since their stamps; any thread.
    static std::vector<Look> FindChanges(std::vector<Look> looks);
    // Deals with what a look found: reloads, questions, deletions, and says what was done.
    void Apply(std::vector<Look> found, bool mayAsk);
    // Looks at the files at these paths (all with none given); questions only with `mayAsk`,
    // the others wait for the frame's activation.
    void Check(const QSet<QString>& paths, bool mayAsk);
    void Heard(const QString& path, bool folder);

    IFrame& frame_;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* settle_ = nullptr;   // changes heard close together are looked at once
    QTimer* rewatch_ = nullptr;  // files added and removed one by one are watched once
    QSet<QString> heard_;
    std::map<QString, std::vector<std::pair<int, QString>>> byPath_; // a file: the texts it holds
    std::map<int, QString> folders_; // each project's folder when byPath_ was made
    std::size_t stamped_ = 0;        // and the number of texts that had met their files
    bool checking_ = false;      // a question is open: the activation it causes looks at nothing
    QThreadPool looker_;
    bool looking_ = false;
    bool lookAgain_ = false;     // activated again during a look: one more follows
};
