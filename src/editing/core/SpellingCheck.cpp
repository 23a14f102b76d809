/*
 * Builds the command line's spelling rows: loads the dictionaries, gathers the words the project
 * counts as right, then reads each module's player text against both and writes a row per
 * misspelling.
 */
#include "editing/core/SpellingCheck.h"

#include "editing/core/PlayerTextReading.h"
#include "editing/core/ProjectDictionary.h"
#include "editing/core/Speller.h"
#include "workspace/core/ProjectFile.h"

#include <QFile>

SpellingRows SpellingCheckRows(const ReferenceIndex& index, const std::vector<ModuleSource>& modules,
                               const QString& projectFolder, const QString& shownFolder)
{
    SpellingRows out;
    const Speller::Loaded loaded = Speller::Load(Speller::DictionaryFolders());
    // Set before the early return, so the caller learns the reason even when there are no rows.
    out.off = loaded.missing;
    if (!loaded.speller)
        return out;
    KnownWords known;
    known.AddNamesOf(index);
    // A project dictionary that cannot be opened is passed over, leaving just the names from the
    // index.
    if (QFile file(ProjectDictionaryPath(projectFolder)); file.open(QIODevice::ReadOnly))
        for (const QString& word : ReadDictionaryWords(file.readAll()))
            known.Add(word);
    for (const ModuleSource& module : modules) {
        const ModulePlayerText text = ReadPlayerText(module.lines, loaded.speller.get(), known);
        for (const Misspelling& wrong : text.misspellings)
            out.rows << QStringLiteral("%1:%2: орфография: «%3»")
                            .arg(FileSystemPath(shownFolder, module.name))
                            .arg(wrong.span.line + 1)
                            .arg(wrong.word);
    }
    return out;
}
