#include "editing/IndexKeeper.h"

#include "editing/EditorWindow.h"
#include "platform/CodeEditor.h"
#include "platform/core/Guard.h"
#include "workspace/core/CaseMatch.h"
#include "editing/Frame.h"
#include "workspace/Workspace.h"

#include <QFileInfo>
#include <QMdiSubWindow>

#include <memory>

namespace {

// Problems returns a reference, so a project without a finished index needs an empty list that
// outlives the call.
const std::vector<Problem> kNoProblems;

// The problems of an index, its includes looked for in `folder` as opening a project finds a
// module: by letter case where need be. Reads only its arguments and the disk: any thread.
std::vector<Problem> ProblemsOf(const ReferenceIndex& index, const QString& folder)
{
    return FindProblems(index, [&folder](const QString& name) {
        const DiskMatch match = MatchOnDisk(folder, name);
        // A name that fits several files by letter case alone counts as missing, as does a folder
        // of that name.
        return match.found && !match.ambiguous() && QFileInfo(match.path).isFile();
    });
}

} // namespace

QStringList IndexKeeper::TextCopy::Lines() const
{
    switch (kind) {
    case Kind::EditorBytes: return CodeEditor::LinesOfUtf8(utf8);
    case Kind::Stored: return stored.Lines();
    case Kind::SourceLines: break;
    }
    return lines;
}

IndexKeeper::TextCopy IndexKeeper::CopyOf(int projectNumber, const QString& module) const
{
    const ModuleTexts& texts = frame_.workspace().texts;
    TextCopy copy;
    if (TextSource* source = texts.Source(projectNumber, module)) {
        // An editor's document is one run of bytes: one copy of them, decoded on the worker.
        if (const auto* window = dynamic_cast<const EditorWindow*>(source)) {
            copy.kind = TextCopy::Kind::EditorBytes;
            copy.utf8 = window->editor->Utf8Text();
        } else {
            copy.lines = source->SourceLines();
        }
    } else if (const StoredText* stored = texts.Stored(projectNumber, module)) {
        copy.kind = TextCopy::Kind::Stored;
        copy.stored = *stored; // its bytes shared with the store
    }
    return copy;
}

IndexKeeper::IndexKeeper(IFrame& frame, QObject* parent) : QObject(parent), frame_(frame)
{
    workers_.setMaxThreadCount(1);
    pause_.setSingleShot(true);
    pause_.setInterval(kPauseMs);
    connect(&pause_, &QTimer::timeout, this, Guard(this, &IndexKeeper::ReindexDirty));
    // Whoever changed a text (an editor, a rename, a restore, an editor closing), the store says so.
    const ModuleTexts& texts = frame.workspace().texts;
    connect(&texts, &ModuleTexts::TextChanged, this,
            [this](int projectNumber, const QString& module) { Edited(projectNumber, module); });
    // A window attached to its text is named and filled: its marks.
    connect(&texts, &ModuleTexts::SourceAttached, this, [this](int projectNumber) { MarkEditors(projectNumber); });
}

IndexKeeper::~IndexKeeper()
{
    // A result posted after this is dropped with the object's own events.
    workers_.clear();
    // Clearing drops the tasks not yet begun, but one already running still uses this object to
    // post its result, so it has to finish before the members go.
    workers_.waitForDone();
}

void IndexKeeper::ModulesOf(int projectNumber, QStringList& names, std::vector<bool>& mains) const
{
    for (const TextName& text : frame_.workspace().texts.Texts(projectNumber)) {
        names << text.name;
        mains.push_back(text.main);
    }
}

QStringList IndexKeeper::LinesOf(int projectNumber, const QString& module) const
{
    return frame_.workspace().texts.Lines(projectNumber, module);
}

void IndexKeeper::Sync()
{
    const Workspace& ws = frame_.workspace();
    for (auto it = projects_.begin(); it != projects_.end();) {
        if (!ws.ProjectExists(it->first)) {
            // The number is copied because erasing destroys the key. Listeners are told after the
            // erasure, so Index already answers null for that project.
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
        // Generation 0 marks a state that operator[] has just made: without that test a new
        // project with no modules and an empty folder name would equal the default state and not
        // be built.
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
    std::vector<std::pair<TextCopy, bool>> copies;
    for (qsizetype i = 0; i < state.modules.size(); ++i)
        copies.emplace_back(CopyOf(projectNumber, state.modules[i]), state.mains[std::size_t(i)]);
    workers_.start([this, projectNumber, generation, folder = state.dir, names = state.modules,
                    copies = std::move(copies)] {
        Snapshot index;
        std::vector<Problem> problems;
        try {
            std::vector<ModuleSource> sources;
            for (std::size_t i = 0; i < copies.size(); ++i)
                sources.push_back({names[qsizetype(i)], copies[i].first.Lines(), copies[i].second});
            index = std::make_shared<const ReferenceIndex>(sources);
            problems = ProblemsOf(*index, folder);
        } catch (...) {
            ReportFailure();
            return;
        }
        QMetaObject::invokeMethod(this, [this, projectNumber, generation, index = std::move(index),
                                         problems = std::move(problems)]() mutable {
            const auto it = projects_.find(projectNumber);
            if (it == projects_.end() || it->second.generation != generation)
                return;
            ProjectState& state = it->second;
            state.built = true;
            Publish(projectNumber, state, std::move(index), std::move(problems));
        }, Qt::QueuedConnection);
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
    // A task carries the number it read at. If it read at 3 and an edit makes it 4, its result is
    // recognised as stale on arrival.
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
        if (state.dirty.isEmpty())
            continue;
        // Every module edited since the last pass in one task: they all start from the index
        // as it is now, and the result replaces that index only if nothing else did first.
        struct Edit {
            int module;
            int generation;
            TextCopy text;
        };
        std::vector<Edit> edits;
        for (const int module : std::as_const(state.dirty)) {
            edits.push_back({module, state.moduleGenerations[std::size_t(module)], CopyOf(projectNumber, state.modules[module])});
            state.pending.insert(module);
        }
        state.dirty.clear();
        const int generation = state.generation;
        const int number = projectNumber;
        workers_.start([this, number, generation, base = state.index, folder = state.dir, edits = std::move(edits)] {
            std::shared_ptr<ReferenceIndex> next;
            std::vector<Problem> problems;
            try {
                next = std::make_shared<ReferenceIndex>(*base);
                for (const Edit& edit : edits)
                    next->Replace(edit.module, IndexModule(edit.text.Lines()));
                problems = ProblemsOf(*next, folder);
            } catch (...) {
                // The modules are pending no more: the index stays as it was until they change.
                QMetaObject::invokeMethod(this, [this, number, edits] {
                    if (const auto it = projects_.find(number); it != projects_.end())
                        for (const Edit& edit : edits)
                            it->second.pending.remove(edit.module);
                }, Qt::QueuedConnection);
                ReportFailure();
                return;
            }
            QMetaObject::invokeMethod(this, [this, number, generation, base, edits, next = Snapshot(std::move(next)),
                                             problems = std::move(problems)]() mutable {
                const auto it = projects_.find(number);
                if (it == projects_.end() || it->second.generation != generation)
                    return;
                ProjectState& state = it->second;
                bool stale = state.index != base; // another result took the place first
                for (const Edit& edit : edits)
                    stale = stale || state.moduleGenerations[std::size_t(edit.module)] != edit.generation;
                if (stale) {
                    // Every module of the task is read again, on the index as it is now: one
                    // edited since would otherwise hold back the others, which are pending no more.
                    for (const Edit& edit : edits)
                        if (state.pending.remove(edit.module))
                            state.dirty.insert(edit.module);
                    if (!state.dirty.isEmpty())
                        pause_.start();
                    return;
                }
                for (const Edit& edit : edits)
                    state.pending.remove(edit.module);
                Publish(number, state, std::move(next), std::move(problems));
            }, Qt::QueuedConnection);
        });
    }
}

void IndexKeeper::ReportFailure()
{
    // Said once: a project that cannot be indexed would otherwise say it at every pause.
    QMetaObject::invokeMethod(this, [this] {
        if (failureShown_)
            return;
        failureShown_ = true;
        frame_.ShowStatus(QStringLiteral("Проверка ссылок не обновлена: её не удалось построить (не хватило памяти?); "
                                         "отметки в тексте могут быть устаревшими"));
    }, Qt::QueuedConnection);
}

IndexKeeper::Snapshot IndexKeeper::Index(int projectNumber) const
{
    const auto it = projects_.find(projectNumber);
    // Before the first build ends this is null; after it, the snapshot may lag behind edits still
    // waiting. Current is the call for an index that includes them.
    return it != projects_.end() && it->second.built ? it->second.index : nullptr;
}

IndexKeeper::Snapshot IndexKeeper::Current(int projectNumber)
{
    Sync();
    const auto it = projects_.find(projectNumber);
    if (it == projects_.end())
        return nullptr;
    ProjectState& state = it->second;
    // Whatever is on its way is older than what is read here.
    std::shared_ptr<ReferenceIndex> next;
    if (!state.built) {
        ++state.generation;
        std::vector<ModuleSource> sources;
        for (qsizetype i = 0; i < state.modules.size(); ++i)
            sources.push_back({state.modules[i], LinesOf(projectNumber, state.modules[i]), state.mains[std::size_t(i)]});
        next = std::make_shared<ReferenceIndex>(sources);
        state.built = true;
        state.moduleGenerations.assign(std::size_t(state.modules.size()), 0);
    } else {
        if (state.dirty.isEmpty() && state.pending.isEmpty())
            return state.index;
        next = std::make_shared<ReferenceIndex>(*state.index);
        for (const int module : state.dirty + state.pending) {
            ++state.moduleGenerations[std::size_t(module)];
            next->Update(module, LinesOf(projectNumber, state.modules[module]));
        }
    }
    state.dirty.clear();
    state.pending.clear();
    // The index is what the command needs now; the problems, which cost far more to find,
    // follow from the worker, and the old ones stand until then.
    state.index = std::move(next);
    FindProblemsLater(projectNumber, state);
    Q_EMIT Changed(projectNumber);
    return state.index;
}

void IndexKeeper::FindProblemsLater(int projectNumber, const ProjectState& state)
{
    workers_.start([this, projectNumber, generation = state.generation, index = state.index, folder = state.dir] {
        std::vector<Problem> problems = ProblemsOf(*index, folder);
        QMetaObject::invokeMethod(this, [this, projectNumber, generation, index, problems = std::move(problems)]() mutable {
            const auto it = projects_.find(projectNumber);
            // A newer index brings problems of its own.
            if (it == projects_.end() || it->second.generation != generation || it->second.index != index)
                return;
            Publish(projectNumber, it->second, index, std::move(problems));
        }, Qt::QueuedConnection);
    });
}

const std::vector<Problem>& IndexKeeper::Problems(int projectNumber) const
{
    const auto it = projects_.find(projectNumber);
    return it != projects_.end() && it->second.built ? it->second.problems : kNoProblems;
}

void IndexKeeper::Publish(int projectNumber, ProjectState& state, Snapshot index, std::vector<Problem> problems)
{
    state.index = std::move(index);
    state.problems = std::move(problems);
    // The editors are marked before the signal goes out, so listeners find them already showing
    // the new problems.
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
        // Problems refer to modules by number, so the caption is turned into its position first. A
        // window whose caption is not among the modules is left as it is.
        const int module = int(state.modules.indexOf(editor->Caption()));
        if (module >= 0)
            editor->ShowProblems(*state.index, module, state.problems);
    }
}
