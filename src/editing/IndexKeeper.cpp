#include "editing/IndexKeeper.h"

#include "editing/EditorWindow.h"
#include "platform/CodeEditor.h"
#include "platform/Guard.h"
#include "workspace/CaseMatch.h"
#include "workspace/Frame.h"
#include "workspace/Workspace.h"

#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTreeWidgetItem>

#include <memory>

namespace {

const std::vector<Problem> kNoProblems;

} // namespace

IndexKeeper::IndexKeeper(IFrame& frame, QObject* parent) : QObject(parent), frame_(frame)
{
    workers_.setMaxThreadCount(1);
    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMs);
    connect(&pause_, &QTimer::timeout, this, Guard(this, &IndexKeeper::ReindexDirty));
}

IndexKeeper::~IndexKeeper()
{
    // A result posted after this is dropped with the object's own events.
    workers_.clear();
    workers_.waitForDone();
}

void IndexKeeper::ModulesOf(int projectNumber, QStringList& names, std::vector<bool>& mains) const
{
    const Workspace& ws = frame_.workspace();
    const int at = ws.ProjectIndex(projectNumber);
    if (at < 0)
        return;
    const project& p = ws.projects[std::size_t(at)];
    for (QTreeWidgetItem* section : {p.mainNode, p.modulesNode}) {
        if (!section)
            continue;
        for (int i = 0; i < section->childCount(); ++i) {
            names << section->child(i)->text(0);
            mains.push_back(section == p.mainNode);
        }
    }
}

QStringList IndexKeeper::LinesOf(int projectNumber, const QString& module) const
{
    for (QMdiSubWindow* child : frame_.ChildWindows())
        if (auto* editor = qobject_cast<EditorWindow*>(child);
            editor && editor->Tag == projectNumber && editor->Caption() == module && editor->editor->Filled())
            return editor->editor->GetLines();
    const Workspace& ws = frame_.workspace();
    const int text = ws.TextIndex(module, projectNumber);
    return text >= 0 ? ws.texts[std::size_t(text)].lines : QStringList();
}

void IndexKeeper::Sync()
{
    const Workspace& ws = frame_.workspace();
    for (auto it = projects_.begin(); it != projects_.end();) {
        if (!ws.ProjectExists(it->first)) {
            const int gone = it->first;
            it = projects_.erase(it);
            Q_EMIT Changed(gone);
        } else {
            ++it;
        }
    }
    for (const project& p : ws.projects) {
        QStringList names;
        std::vector<bool> mains;
        ModulesOf(p.number, names, mains);
        ProjectState& state = projects_[p.number];
        if (state.generation > 0 && state.modules == names && state.mains == mains && state.dir == p.dir)
            continue;
        state.dir = p.dir;
        state.modules = names;
        state.mains = mains;
        StartBuild(p.number, state);
    }
    if (ws.currentProject != lastCurrent_) {
        lastCurrent_ = ws.currentProject;
        Q_EMIT Changed(lastCurrent_);
    }
}

void IndexKeeper::StartBuild(int projectNumber, ProjectState& state)
{
    const int generation = ++state.generation;
    state.moduleGenerations.assign(std::size_t(state.modules.size()), 0);
    state.dirty.clear();
    state.pending.clear();
    std::vector<ModuleSource> sources;
    for (qsizetype i = 0; i < state.modules.size(); ++i)
        sources.push_back({state.modules[i], LinesOf(projectNumber, state.modules[i]), state.mains[std::size_t(i)]});
    workers_.start([this, projectNumber, generation, sources = std::move(sources)] {
        ReferenceIndex index(sources);
        QMetaObject::invokeMethod(this, [this, projectNumber, generation, index = std::move(index)]() mutable {
            const auto it = projects_.find(projectNumber);
            if (it == projects_.end() || it->second.generation != generation)
                return;
            ProjectState& state = it->second;
            state.index = std::move(index);
            state.built = true;
            Recheck(projectNumber, state);
        }, Qt::QueuedConnection);
    });
}

void IndexKeeper::Follow(EditorWindow& window)
{
    // The window is named after it is added; by the time it goes it can no longer say its name.
    struct Owner {
        int projectNumber = 0;
        QString module;
    };
    auto owner = std::make_shared<Owner>();
    QPointer<EditorWindow> followed(&window);
    const auto learn = [followed, owner] {
        if (followed)
            *owner = {followed->Tag, followed->Caption()};
    };
    connect(window.editor, &CodeEditor::Change, this, [this, learn, owner] {
        learn();
        Edited(owner->projectNumber, owner->module);
    });
    connect(&window, &QObject::destroyed, this, [this, owner] {
        if (!owner->module.isEmpty())
            Edited(owner->projectNumber, owner->module);
    });
    // Once the window is named and filled (the opening does both after adding it): its marks.
    QTimer::singleShot(0, &window, [this, learn, owner] {
        learn();
        MarkEditors(owner->projectNumber);
    });
}

void IndexKeeper::Edited(int projectNumber, const QString& module)
{
    const auto it = projects_.find(projectNumber);
    if (it == projects_.end())
        return;
    ProjectState& state = it->second;
    const int at = int(state.modules.indexOf(module));
    if (at < 0)
        return;
    ++state.moduleGenerations[std::size_t(at)];
    state.dirty.insert(at);
    pause_.start();
}

void IndexKeeper::ReindexDirty()
{
    for (auto& [projectNumber, state] : projects_) {
        if (!state.built) {
            // The build reads the texts as they were when it started; the edits come after it.
            if (!state.dirty.isEmpty())
                pause_.start();
            continue;
        }
        for (const int module : std::as_const(state.dirty)) {
            const int generation = state.generation;
            const int moduleGeneration = state.moduleGenerations[std::size_t(module)];
            QStringList lines = LinesOf(projectNumber, state.modules[module]);
            state.pending.insert(module);
            const int number = projectNumber;
            workers_.start([this, number, generation, module, moduleGeneration, lines = std::move(lines)] {
                ModuleIndex index = IndexModule(lines);
                QMetaObject::invokeMethod(this, [this, number, generation, module, moduleGeneration,
                                                 index = std::move(index)]() mutable {
                    const auto it = projects_.find(number);
                    if (it == projects_.end() || it->second.generation != generation
                        || it->second.moduleGenerations[std::size_t(module)] != moduleGeneration)
                        return; // edited since: a newer text is read later, or was already
                    it->second.pending.remove(module);
                    it->second.index.Replace(module, std::move(index));
                    Recheck(number, it->second);
                }, Qt::QueuedConnection);
            });
        }
        state.dirty.clear();
    }
}

const ReferenceIndex* IndexKeeper::Index(int projectNumber) const
{
    const auto it = projects_.find(projectNumber);
    return it != projects_.end() && it->second.built ? &it->second.index : nullptr;
}

const ReferenceIndex* IndexKeeper::Current(int projectNumber)
{
    Sync();
    const auto it = projects_.find(projectNumber);
    if (it == projects_.end())
        return nullptr;
    ProjectState& state = it->second;
    // Whatever is on its way is older than what is read here.
    if (!state.built) {
        ++state.generation;
        std::vector<ModuleSource> sources;
        for (qsizetype i = 0; i < state.modules.size(); ++i)
            sources.push_back({state.modules[i], LinesOf(projectNumber, state.modules[i]), state.mains[std::size_t(i)]});
        state.index.Build(sources);
        state.built = true;
        state.moduleGenerations.assign(std::size_t(state.modules.size()), 0);
    } else {
        if (state.dirty.isEmpty() && state.pending.isEmpty())
            return &state.index;
        for (const int module : state.dirty + state.pending) {
            ++state.moduleGenerations[std::size_t(module)];
            state.index.Update(module, LinesOf(projectNumber, state.modules[module]));
        }
    }
    state.dirty.clear();
    state.pending.clear();
    Recheck(projectNumber, state);
    return &state.index;
}

const std::vector<Problem>& IndexKeeper::Problems(int projectNumber) const
{
    const auto it = projects_.find(projectNumber);
    return it != projects_.end() && it->second.built ? it->second.problems : kNoProblems;
}

void IndexKeeper::Recheck(int projectNumber, ProjectState& state)
{
    const QString folder = state.dir;
    // An include is found as opening a project finds a module: by letter case where need be.
    state.problems = FindProblems(state.index, [&folder](const QString& name) {
        const DiskMatch match = MatchOnDisk(folder, name);
        return match.found && !match.ambiguous() && QFileInfo(match.path).isFile();
    });
    MarkEditors(projectNumber);
    Q_EMIT Changed(projectNumber);
}

void IndexKeeper::MarkEditors(int projectNumber)
{
    const auto it = projects_.find(projectNumber);
    if (it == projects_.end() || !it->second.built)
        return;
    const ProjectState& state = it->second;
    for (QMdiSubWindow* child : frame_.ChildWindows()) {
        auto* editor = qobject_cast<EditorWindow*>(child);
        if (!editor || editor->Tag != projectNumber)
            continue;
        const int module = int(state.modules.indexOf(editor->Caption()));
        if (module >= 0)
            editor->ShowProblems(state.index, module, state.problems);
    }
}
