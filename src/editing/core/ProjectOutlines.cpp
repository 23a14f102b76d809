/*
 * Keeps the completion lists and keywords in step with the outlines of a project's modules while
 * scanning and rebuilding as little as it can. Apply goes over the modules in order, renews the
 * kept entries of those whose revision or stamp moved, and notes whether any names differ. Only
 * then are the lists restored and refilled from the kept entries through AddOutlineNames. The last
 * step records the state that the next call compares with.
 */
#include "editing/core/ProjectOutlines.h"

#include "editing/core/ItemText.h"
#include "editing/core/ModuleOutline.h"
#include "editing/core/NameLists.h"
#include "workspace/core/ModuleTexts.h"

void AddOutlineNames(NameLists& names, const std::vector<OutlineEntry>& entries)
{
    QStringList keywords;
    keywords.reserve(qsizetype(entries.size()));
    for (const OutlineEntry& entry : entries) {
        if (entry.kind == OutlineEntry::Location)
            names.AddEntry(entry.name, LocationDisplayText(entry.name));
        else
            names.AddEntry(entry.name, entry.caption);
        keywords << entry.name;
    }
    names.AddKeywords(std::move(keywords));
}

namespace {

bool SameNames(const std::vector<OutlineEntry>& a, const std::vector<OutlineEntry>& b)
{
    // Both ends are given, so lists of different length compare as unequal instead of reading past
    // the shorter one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameDeclaration);
}

} // namespace

void ProjectOutlines::Apply(NameLists& names, const ModuleTexts& texts, int project, const QString& ownName,
                            const ModuleOutline* own)
{
    const std::vector<TextName> order = texts.Texts(project);
    QStringList modules;
    modules.reserve(qsizetype(order.size()));
    // A change count other than the recorded one means that something else altered the lists, so
    // they are refilled even if no module changed.
    bool rebuild = project != built_.project || names.Changes() != built_.namesChanges;
    for (const TextName& text : order) {
        modules << text.name;
        Kept& kept = kept_[{project, text.name}];
        const quint64 revision = texts.Revision(project, text.name);
        const bool fromOwn = own && own->Built() && text.name == ownName;
        // The open editor's module is judged by its outline's stamp, the others by their text's
        // revision.
        if (fromOwn ? kept.known && kept.stamp == own->Stamp() : kept.known && kept.revision == revision) {
            // Keeping the revision current here lets the entries taken from the editor serve on
            // after it closes, as long as the text stays the same.
            kept.revision = revision;
            continue;
        }
        std::vector<OutlineEntry> entries;
        if (fromOwn)
            entries = own->Entries();
        else if (const StoredText* stored = texts.Stored(project, text.name); stored && !texts.Source(project, text.name))
            entries = OutlineEntries(*stored);
        else
            entries = OutlineEntries(texts.Lines(project, text.name));
        // A first scan forces a rebuild; a later one does so only if the declarations differ. The
        // new entries are kept either way.
        rebuild = rebuild || !kept.known || !SameNames(kept.entries, entries);
        kept = {true, revision, fromOwn ? own->Stamp() : 0, std::move(entries)};
    }
    rebuild = rebuild || modules != built_.modules;
    if (rebuild) {
        {
            const NameLists::Rebuild once(names);
            names.Restore();
            for (const QString& name : std::as_const(modules))
                AddOutlineNames(names, kept_[{project, name}].entries);
        }
        // Texts gone from the project are forgotten with the build that no longer has them.
        for (auto it = kept_.begin(); it != kept_.end();)
            it = it->first.first == project && !modules.contains(it->first.second) ? kept_.erase(it) : std::next(it);
    }
    // The count is read after the rebuild, so the changes made above are not taken for foreign
    // ones on the next call.
    built_ = {project, std::move(modules), names.Changes()};
}
