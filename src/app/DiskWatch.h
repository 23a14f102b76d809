#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <map>
#include <utility>
#include <vector>

class IFrame;
class QFileSystemWatcher;
class QTimer;

// A module text and the file a save writes it to.
struct TextFile {
    QString name;
    QString path;
};

// Before a save replaces them: the files of the project's texts that another program changed
// since the project read or wrote them are named, and the save goes on only on Yes. True when
// none was changed or the user agreed.
bool MayOverwriteChangedFiles(IFrame& frame, int project, const std::vector<TextFile>& files);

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

    // Looks at every watched file now (the frame was activated), asking where both changed.
    void CheckAll();
    // Watches the files of the projects as they are now (soon after their files change, by
    // itself); with `resolve` false the files known already are only watched again, as after a
    // program replaced some of them.
    void Rewatch(bool resolve = true);
    // The paths watched now, files and folders.
    QStringList Watched() const;

private:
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
    bool checking_ = false;      // a question is open: the activation it causes looks at nothing
};
