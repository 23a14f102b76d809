/*
 * Reads the player text of the open projects on one worker thread and keeps the results for the
 * windows that show or mark them. Each change of a project's index leads to Read, which gathers
 * copies on the user interface thread and queues a job; the job posts its result back to Publish,
 * which stores it, marks the open editors and emits Changed. The members are touched only on the
 * user interface thread, while jobs work on captured copies. A generation number per project lets
 * Publish discard a result that a later Read has overtaken.
 */
#include "editing/PlayerTextKeeper.h"

#include "editing/EditorWindow.h"
#include "editing/IndexKeeper.h"
#include "editing/core/ProjectDictionary.h"
#include "platform/core/FileWrite.h"
#include "platform/core/Guard.h"
#include "editing/Frame.h"
#include "workspace/Workspace.h"

#include <QFile>
#include <QMdiSubWindow>

namespace {

// A file that is missing or cannot be opened counts as an empty dictionary.
QStringList ReadDictionaryFile(const QString& folder)
{
    QFile file(ProjectDictionaryPath(folder));
    return file.open(QIODevice::ReadOnly) ? ReadDictionaryWords(file.readAll()) : QStringList();
}

} // namespace

PlayerTextKeeper::PlayerTextKeeper(IFrame& frame, IndexKeeper& index, const QStringList& dictionaryFolders,
                                   QObject* parent)
    : QObject(parent), frame_(frame), index_(index)
{
    // One thread runs the jobs in the order they were queued, the dictionary load first.
    workers_.setMaxThreadCount(1);
    // First on the worker: every reading queued behind it finds the dictionaries there.
    workers_.start([this, dictionaryFolders] {
        Speller::Loaded loaded = Speller::Load(dictionaryFolders);
        // Posted back so that speller_ and loaded_ are written on the keeper's own thread, where
        // they are also read.
        QMetaObject::invokeMethod(this, [this, loaded = std::move(loaded)] {
            RunGuarded([&] {
                speller_ = loaded.speller;
                loaded_ = true;
                if (!loaded.missing.isEmpty())
                    frame_.ShowStatus(loaded.missing);
                // A reading takes speller_ as it was when queued, so those queued during the load
                // had none; every project is read again now that it is set.
                ReadAll();
            });
        }, Qt::QueuedConnection);
    });
    connect(&index, &IndexKeeper::Changed, this, [this](int projectNumber) { RunGuarded([&] { Read(projectNumber); }); });
}

PlayerTextKeeper::~PlayerTextKeeper()
{
    // Jobs not yet started are dropped first, so the wait is for the running one at most. It has
    // to be waited for because it still uses this to post its result.
    workers_.clear();
    workers_.waitForDone();
}

void PlayerTextKeeper::ReadAll()
{
    for (const project& p : frame_.workspace().projects)
        Read(p.number);
}

void PlayerTextKeeper::Read(int projectNumber)
{
    const Workspace& ws = frame_.workspace();
    const int at = ws.ProjectIndex(projectNumber);
    const IndexKeeper::Snapshot index = index_.Index(projectNumber);
    // A project that was closed or has no index loses its state; Changed is emitted only if there
    // was some, so repeated calls stay silent.
    if (at < 0 || !index) {
        if (projects_.erase(projectNumber))
            Q_EMIT Changed(projectNumber);
        return;
    }
    ProjectText& state = projects_[projectNumber];
    const QString& folder = ws.projects[std::size_t(at)].dir;
    // The dictionary file is read for a new state or when the project's folder changed, not at
    // each change of the index.
    if (state.dictionaryFolder != folder || state.dictionaryFolder.isNull()) {
        state.dictionaryFolder = folder;
        state.dictionary = ReadDictionaryFile(folder);
    }
    // The stored bytes are shared, not copied, and an open editor's taken as one copy of its
    // bytes; all are decoded on the worker, which also gathers the index's names: a project's
    // whole text never passes through this thread.
    QStringList modules;
    std::vector<IndexKeeper::TextCopy> copies;
    for (int m = 0; m < index->ModuleCount(); ++m) {
        modules << index->ModuleName(m);
        // Copies are pushed in the order of the names; TextOf later relies on a module's name and
        // its text having the same position.
        copies.push_back(index_.CopyOf(projectNumber, modules.back()));
    }
    // Raised at queueing time, so every earlier job of this project is out of date from here on.
    const int generation = ++state.generation;
    // Everything the job reads is captured by value, so a later change to the dictionary, the
    // skipped words or the speller does not reach a running job; it takes effect through a new
    // Read.
    workers_.start([this, projectNumber, generation, speller = speller_, index, dictionary = state.dictionary,
                    skipped = skipped_, modules = std::move(modules), copies = std::move(copies)]() mutable {
        KnownWords known;
        known.AddNamesOf(*index);
        for (const QString& word : std::as_const(dictionary))
            known.Add(word);
        for (const QString& word : std::as_const(skipped))
            known.Add(word);
        std::vector<ModulePlayerText> texts;
        texts.reserve(copies.size());
        for (IndexKeeper::TextCopy& module : copies) {
            texts.push_back(ReadPlayerText(module.Lines(), speller.get(), known));
            // Frees each module's copy as soon as it is read, instead of holding the whole project
            // until the job ends.
            module = {};
        }
        QMetaObject::invokeMethod(this, [this, projectNumber, generation, modules = std::move(modules),
                                         texts = std::move(texts)]() mutable {
            RunGuarded([&] { Publish(projectNumber, generation, std::move(modules), std::move(texts)); });
        }, Qt::QueuedConnection);
    });
}

void PlayerTextKeeper::Publish(int projectNumber, int generation, QStringList modules, std::vector<ModulePlayerText> texts)
{
    const auto it = projects_.find(projectNumber);
    // Also reached when the project was closed while the job ran. If Read queues generation 5
    // while 4 is running, the result of 4 ends here and that of 5 is stored.
    if (it == projects_.end() || it->second.generation != generation)
        return; // a newer reading is on its way
    it->second.modules = std::move(modules);
    it->second.texts = std::move(texts);
    // The marks are renewed before the signal, so its receivers find the editors already up to
    // date.
    MarkEditors(projectNumber);
    Q_EMIT Changed(projectNumber);
}

// The pointer leads into projects_ and holds only until the project's next Publish or removal; use
// it at once and do not store it.
const ModulePlayerText* PlayerTextKeeper::TextOf(int projectNumber, const QString& module) const
{
    const auto it = projects_.find(projectNumber);
    if (it == projects_.end())
        return nullptr;
    const qsizetype at = it->second.modules.indexOf(module);
    return at >= 0 && std::size_t(at) < it->second.texts.size() ? &it->second.texts[std::size_t(at)] : nullptr;
}

std::vector<const ModulePlayerText*> PlayerTextKeeper::Texts(int projectNumber) const
{
    std::vector<const ModulePlayerText*> out;
    if (const auto it = projects_.find(projectNumber); it != projects_.end())
        for (const ModulePlayerText& text : it->second.texts)
            out.push_back(&text);
    return out;
}

QStringList PlayerTextKeeper::Modules(int projectNumber) const
{
    const auto it = projects_.find(projectNumber);
    return it != projects_.end() ? it->second.modules : QStringList();
}

std::optional<Misspelling> PlayerTextKeeper::MisspellingAt(int projectNumber, const QString& module, int line,
                                                           int column) const
{
    if (const ModulePlayerText* text = TextOf(projectNumber, module))
        for (const Misspelling& wrong : text->misspellings)
            if (wrong.span.line == line && column >= wrong.span.column && column <= wrong.span.column + wrong.span.length)
                return wrong;
    return std::nullopt;
}

bool PlayerTextKeeper::AddToProjectDictionary(int projectNumber, const QString& word)
{
    const Workspace& ws = frame_.workspace();
    const int at = ws.ProjectIndex(projectNumber);
    if (at < 0)
        return false;
    const QString& folder = ws.projects[std::size_t(at)].dir;
    // Words another program added to the file since it was read are kept.
    QStringList words = ReadDictionaryFile(folder);
    words << word;
    const QByteArray bytes = DictionaryBytes(words);
    QString error;
    // On failure nothing in memory has changed yet, so the word is still reported as before.
    if (!WriteFileWhole(ProjectDictionaryPath(folder), bytes, &error)) {
        frame_.ShowStatus(QStringLiteral("Словарь проекта не записан: %1").arg(error));
        return false;
    }
    ProjectText& state = projects_[projectNumber];
    state.dictionaryFolder = folder;
    // Parsed from the very bytes written, so memory matches the file, and with the folder set
    // above Read does not load the file again.
    state.dictionary = ReadDictionaryWords(bytes);
    Read(projectNumber);
    return true;
}

void PlayerTextKeeper::SkipEverywhere(const QString& word)
{
    skipped_ << word;
    // Skipped words go into the known words of every project, so all of them are read again.
    ReadAll();
}

void PlayerTextKeeper::Mark(EditorWindow& window) const
{
    static const std::vector<Misspelling> kNone;
    const ModulePlayerText* text = TextOf(window.Tag, window.Caption());
    // A module without text gets an empty list, which replaces marks from an earlier reading.
    window.ShowSpelling(text ? text->misspellings : kNone);
}

void PlayerTextKeeper::MarkEditors(int projectNumber) const
{
    for (QMdiSubWindow* child : frame_.ChildWindows())
        if (auto* editor = qobject_cast<EditorWindow*>(child); editor && editor->Tag == projectNumber)
            Mark(*editor);
}
