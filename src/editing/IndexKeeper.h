#pragma once

#include "editing/core/ProjectProblems.h"
#include "editing/core/ReferenceIndex.h"
#include "workspace/core/StoredText.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <map>
#include <memory>
#include <vector>

class EditorWindow;
class IFrame;

// The reference index of every open project and its problems, kept current from the texts in
// the workspace's store (an open editor's unsaved edits count). A project is indexed when it
// enters the workspace or its modules change; a module is re-indexed a short pause after the
// store says its text changed (whoever changed it), the editors' marks when one attaches, off the user interface thread: its lines are copied, read by IndexModule on a
// worker, which also recombines a copy of the project's index and finds its problems, and the
// result put in place on this thread, unless the module was edited (or brought up to date by
// Current) meanwhile, when the stale result is dropped. Typing never waits.
class IndexKeeper : public QObject {
    Q_OBJECT
public:
    // How long after the last edit a module is re-indexed.
    static constexpr int kPauseMs = 400;

    explicit IndexKeeper(IFrame& frame, QObject* parent = nullptr);
    // Waits for the workers, whose results then go nowhere.
    ~IndexKeeper() override;

    // Brings the projects in step with the workspace: a project that entered or whose module
    // list changed is indexed anew, a closed one is forgotten. Cheap when nothing changed.
    void Sync();
    // The module of that project was edited: it is re-indexed after the pause.
    void Edited(int projectNumber, const QString& module);

    // An index as the keeper hands it out: never changed once made, so that a worker may read
    // it while this thread goes on; holding it keeps it alive after a newer one took its place.
    using Snapshot = std::shared_ptr<const ReferenceIndex>;
    // The project's index as it is, or none while the project is not indexed yet.
    Snapshot Index(int projectNumber) const;
    // The project's index brought up to date on this thread first (every pending edit read
    // now), for a command that acts on the text under the caret; none for no such project.
    // Its problems are found on the worker: Problems gives the earlier ones until they land.
    Snapshot Current(int projectNumber);
    // The project's problems as FindProblems orders them (none while it is not indexed).
    const std::vector<Problem>& Problems(int projectNumber) const;

    // The worker pool (one thread, so that results come in the order asked): a test holds it
    // busy to see a stale result dropped.
    QThreadPool& Workers() { return workers_; }

Q_SIGNALS:
    // The index or the problems of the project changed, or the current project did.
    void Changed(int projectNumber);

public:
    // A module's text taken on this thread for a worker, which decodes it into lines: an
    // editor's bytes (one copy), the stored text (its bytes shared with the store), or another
    // source's lines.
    struct TextCopy {
        enum class Kind { SourceLines, EditorBytes, Stored } kind = Kind::SourceLines;
        QByteArray utf8;
        StoredText stored;
        QStringList lines;
        // The lines, as LinesOf gave them when the copy was taken; any thread.
        QStringList Lines() const;
    };
    // The module's text now, at the cost of one copy of an editor's bytes at most.
    TextCopy CopyOf(int projectNumber, const QString& module) const;

private:
    // The module's text now: its editor's when one is open and filled, else the workspace's.
    QStringList LinesOf(int projectNumber, const QString& module) const;

    struct ProjectState {
        QString dir;
        QStringList modules; // in tree order
        std::vector<bool> mains;
        Snapshot index;
        std::vector<Problem> problems;
        bool built = false;
        int generation = 0;                 // of the module list: a new build bumps it
        std::vector<int> moduleGenerations; // of each module's text: an edit bumps it
        QSet<int> dirty;                    // edited, waiting for the pause
        QSet<int> pending;                  // on a worker now
    };

    // The module list of a project, as the store orders it.
    void ModulesOf(int projectNumber, QStringList& names, std::vector<bool>& mains) const;
    void StartBuild(int projectNumber, ProjectState& state);
    void ReindexDirty();
    // Finds the problems of the project's index as it is now on the worker, and puts them in
    // place unless another index took its place meanwhile.
    void FindProblemsLater(int projectNumber, const ProjectState& state);
    // Puts a new index and its problems in place and shows them.
    void Publish(int projectNumber, ProjectState& state, Snapshot index, std::vector<Problem> problems);
    // Puts the problems of the project into the marks of its open editors.
    void MarkEditors(int projectNumber);

    IFrame& frame_;
    std::map<int, ProjectState> projects_;
    int lastCurrent_ = -1;
    QTimer pause_;
    QThreadPool workers_;
    bool failureShown_ = false; // a worker's failure has been said in the status line
    // From a worker whose task failed (it threw): says so in the status line, once.
    void ReportFailure();
};
