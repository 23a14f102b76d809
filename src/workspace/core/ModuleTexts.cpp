/*
 * Keeps, for each project, a list of files beside a parallel list of texts, with byName leading
 * from a name to its text. Lookups of one text go through Find, and its callers do nothing or give
 * an empty answer when it finds none. A change to what a text says takes a number from one shared
 * counter and is announced by TextChanged, while ChangedMarks reports the unsaved flags. Texts and
 * flags are updated before the signals go out, so a directly connected slot reads the new values.
 */
#include "workspace/core/ModuleTexts.h"

namespace {

// Files returns a reference, so the answer for an unknown project must be an object that outlives
// the call.
const std::vector<ProjectItem> kNoFiles;

} // namespace

ModuleTexts::ModuleTexts(QObject* parent) : QObject(parent) {}

ModuleTexts::~ModuleTexts() = default;

const std::vector<ProjectItem>& ModuleTexts::Files(int project) const
{
    const auto it = projects_.find(project);
    return it != projects_.end() ? it->second.items : kNoFiles;
}

QStringList ModuleTexts::Names(int project, FileFlag flag) const
{
    QStringList names;
    for (const ProjectItem& item : Files(project))
        if (item.flag == flag)
            names << item.name;
    return names;
}

std::vector<TextName> ModuleTexts::Texts(int project) const
{
    std::vector<TextName> texts;
    // One pass for each kind puts main files first whatever the order of adding: module a, main b,
    // module c comes out as b, a, c.
    for (const FileFlag flag : {FileFlag::Main, FileFlag::Module})
        for (const ProjectItem& item : Files(project))
            if (item.flag == flag)
                texts.push_back({item.name, flag == FileFlag::Main});
    return texts;
}

// Rebuilds the name index from the two lists. Entries without a text (content, or a repeated name)
// are skipped, and the first entry with a text wins. It must run whenever positions shift, since
// byName holds indexes into the lists.
void ModuleTexts::IndexNames(Project& p)
{
    p.byName.clear();
    for (std::size_t i = 0; i < p.items.size(); ++i)
        if (p.texts[i] && !p.byName.contains(p.items[i].name))
            p.byName.insert(p.items[i].name, i);
}

// The counter is shared by all texts and projects, so a text removed and added again under the
// same name gets a higher revision than before, never a repeated one.
quint64 ModuleTexts::Touch(Text& text)
{
    text.revision = ++lastRevision_;
    return text.revision;
}

bool ModuleTexts::AddText(int project, FileFlag flag, const QString& name, StoredText text, bool ownsFile)
{
    // Unlike the lookups, operator[] creates the project when the number is new.
    Project& p = projects_[project];
    if (const auto at = p.byName.constFind(name); at != p.byName.cend()) {
        // The Text object is reused, so an attached source stays attached and Lines still answers
        // from it.
        Text& same = *p.texts[*at];
        same.stored = std::move(text);
        same.ownsFile = ownsFile;
        same.changed = false;
        // The old stamp described the replaced bytes; cleared, it is unknown until SetStamp gives
        // a new one.
        same.stamp = {};
        p.items.push_back({flag, name});
        // The second entry holds no text of its own, which keeps items and texts the same length
        // and one owner for each text.
        p.texts.push_back(nullptr);
        Q_EMIT FilesChanged(project);
        Q_EMIT TextChanged(project, name, Touch(same));
        Q_EMIT ChangedMarks(project);
        return false;
    }
    auto added = std::make_unique<Text>();
    added->stored = std::move(text);
    added->ownsFile = ownsFile;
    const quint64 revision = Touch(*added);
    // The index is the size before the push: with 3 items present, the new one lands at 3.
    p.byName.insert(name, p.items.size());
    p.items.push_back({flag, name});
    p.texts.push_back(std::move(added));
    Q_EMIT FilesChanged(project);
    Q_EMIT TextChanged(project, name, revision);
    return true;
}

void ModuleTexts::AddContent(int project, const QString& name)
{
    Project& p = projects_[project];
    p.items.push_back({FileFlag::Media, name});
    p.texts.push_back(nullptr);
    Q_EMIT FilesChanged(project);
}

bool ModuleTexts::RemoveFile(int project, FileFlag flag, const QString& name)
{
    const auto it = projects_.find(project);
    if (it == projects_.end())
        return false;
    Project& p = it->second;
    for (std::size_t i = 0; i < p.items.size(); ++i) {
        if (p.items[i].flag != flag || p.items[i].name != name)
            continue;
        // Both facts are read before the erase destroys the text.
        const bool hadText = p.texts[i] != nullptr;
        const bool wasChanged = hadText && p.texts[i]->changed;
        p.items.erase(p.items.begin() + std::ptrdiff_t(i));
        p.texts.erase(p.texts.begin() + std::ptrdiff_t(i));
        // Later entries have moved down by one: with item 1 removed, the index must lead to 1 for
        // what stood at 2.
        IndexNames(p);
        Q_EMIT FilesChanged(project);
        // There is no Text left to touch, so a fresh number is drawn straight from the counter for
        // the listeners.
        if (hadText)
            Q_EMIT TextChanged(project, name, ++lastRevision_);
        if (wasChanged)
            Q_EMIT ChangedMarks(project);
        return true;
    }
    return false;
}

void ModuleTexts::RemoveProject(int project)
{
    if (projects_.erase(project) > 0) {
        Q_EMIT FilesChanged(project);
        Q_EMIT ChangedMarks(project);
    }
}

void ModuleTexts::Renumber(int from, int to)
{
    auto node = projects_.extract(from);
    if (node.empty() || projects_.contains(to))
        return;
    // Moving the map node under a new key leaves the Text objects in place, with their revisions,
    // flags and sources.
    node.key() = to;
    projects_.insert(std::move(node));
    Q_EMIT FilesChanged(from);
    Q_EMIT FilesChanged(to);
}

ModuleTexts::Text* ModuleTexts::Find(int project, const QString& name)
{
    // Uses find and not operator[], so that asking about an unknown project does not create an
    // empty one.
    const auto it = projects_.find(project);
    if (it == projects_.end())
        return nullptr;
    const auto at = it->second.byName.constFind(name);
    return at != it->second.byName.cend() ? it->second.texts[*at].get() : nullptr;
}

const ModuleTexts::Text* ModuleTexts::Find(int project, const QString& name) const
{
    return const_cast<ModuleTexts*>(this)->Find(project, name);
}

int ModuleTexts::TextCount() const
{
    int count = 0;
    // Counts names and not entries, so a name listed twice counts once.
    for (const auto& [number, p] : projects_)
        count += int(p.byName.size());
    return count;
}

bool ModuleTexts::HasText(int project, const QString& name) const
{
    return Find(project, name) != nullptr;
}

QStringList ModuleTexts::Lines(int project, const QString& name) const
{
    const Text* text = Find(project, name);
    if (!text)
        return {};
    return text->source ? text->source->SourceLines() : text->stored.Lines();
}

const StoredText* ModuleTexts::Stored(int project, const QString& name) const
{
    const Text* text = Find(project, name);
    return text ? &text->stored : nullptr;
}

quint64 ModuleTexts::Revision(int project, const QString& name) const
{
    const Text* text = Find(project, name);
    return text ? text->revision : 0;
}

bool ModuleTexts::SetLines(int project, const QString& name, const QStringList& lines)
{
    Text* text = Find(project, name);
    if (!text)
        return false;
    // Only the stored text is replaced: while a source is attached, Lines goes on answering from
    // the source.
    text->stored = StoredText::FromLines(lines);
    const bool wasChanged = text->changed;
    text->changed = true;
    Q_EMIT TextChanged(project, name, Touch(*text));
    if (!wasChanged)
        Q_EMIT ChangedMarks(project);
    return true;
}

bool ModuleTexts::Changed(int project, const QString& name) const
{
    const Text* text = Find(project, name);
    return text && text->changed;
}

bool ModuleTexts::AnyChanged(int project, bool detachedOnly) const
{
    const auto it = projects_.find(project);
    if (it == projects_.end())
        return false;
    // Null entries are content files or repeated names and have no flag to test.
    for (const std::unique_ptr<Text>& text : it->second.texts)
        if (text && text->changed && !(detachedOnly && text->source))
            return true;
    return false;
}

QStringList ModuleTexts::ChangedNames(int project) const
{
    QStringList names;
    const auto it = projects_.find(project);
    if (it == projects_.end())
        return names;
    const Project& p = it->second;
    for (std::size_t i = 0; i < p.items.size(); ++i)
        if (p.texts[i] && p.texts[i]->changed)
            names << p.items[i].name;
    return names;
}

bool ModuleTexts::OwnsFile(int project, const QString& name) const
{
    const Text* text = Find(project, name);
    return text && text->ownsFile;
}

void ModuleTexts::SetOwnsFile(int project, const QString& name, bool owns)
{
    if (Text* text = Find(project, name))
        text->ownsFile = owns;
}

// Clears all the flags first and then signals once for the project. Revisions stay as they are,
// because what the texts say has not changed.
void ModuleTexts::MarkStored(int project)
{
    const auto it = projects_.find(project);
    if (it == projects_.end())
        return;
    bool any = false;
    for (const std::unique_ptr<Text>& text : it->second.texts)
        if (text && text->changed) {
            text->changed = false;
            any = true;
        }
    if (any)
        Q_EMIT ChangedMarks(project);
}

void ModuleTexts::MarkChanged(int project, const QString& name)
{
    Text* text = Find(project, name);
    if (!text || text->changed)
        return;
    text->changed = true;
    Q_EMIT ChangedMarks(project);
}

DiskStamp ModuleTexts::Stamp(int project, const QString& name) const
{
    const Text* text = Find(project, name);
    return text ? text->stamp : DiskStamp{};
}

void ModuleTexts::SetStamp(int project, const QString& name, const DiskStamp& stamp)
{
    if (Text* text = Find(project, name))
        text->stamp = stamp;
}

bool ModuleTexts::ReloadFromDisk(int project, const QString& name, StoredText stored, const DiskStamp& stamp)
{
    Text* text = Find(project, name);
    if (!text)
        return false;
    text->stored = std::move(stored);
    text->stamp = stamp;
    text->ownsFile = true;
    // The old flag is kept so that ChangedMarks goes out only when the mark really went away.
    const bool wasChanged = text->changed;
    text->changed = false;
    Q_EMIT TextChanged(project, name, Touch(*text));
    if (wasChanged)
        Q_EMIT ChangedMarks(project);
    return true;
}

bool ModuleTexts::Attach(int project, const QString& name, TextSource* source)
{
    Text* text = Find(project, name);
    if (!text)
        return false;
    // Attaching the same source again raises no revision and sends no signals.
    if (text->source == source)
        return true;
    // The pointer is borrowed and never deleted here, so the holder must detach before it is
    // destroyed; Lines would otherwise call a dead object.
    text->source = source;
    Q_EMIT SourceAttached(project, name);
    Q_EMIT TextChanged(project, name, Touch(*text));
    return true;
}

void ModuleTexts::Detach(int project, const QString& name, TextSource* source)
{
    Text* text = Find(project, name);
    // A source that was replaced by another may still detach late; the comparison keeps it from
    // dropping the newer one.
    if (!text || text->source != source || !source)
        return;
    text->source = nullptr;
    Q_EMIT SourceDetached(project, name);
    // What the source held and the store holds may differ: whoever reads the text reads it again.
    Q_EMIT TextChanged(project, name, Touch(*text));
}

TextSource* ModuleTexts::Source(int project, const QString& name) const
{
    const Text* text = Find(project, name);
    return text ? text->source : nullptr;
}

// Raises the revision only. The changed flag and the stored text stay as they were until SetLines
// or MarkChanged is called.
void ModuleTexts::SourceEdited(int project, const QString& name)
{
    if (Text* text = Find(project, name); text && text->source)
        Q_EMIT TextChanged(project, name, Touch(*text));
}

// Counts the stored form alone; text held by attached sources is not included.
qsizetype ModuleTexts::HeldBytes() const
{
    qsizetype held = 0;
    for (const auto& [number, p] : projects_)
        for (const std::unique_ptr<Text>& text : p.texts)
            if (text)
                held += text->stored.HeldBytes();
    return held;
}
