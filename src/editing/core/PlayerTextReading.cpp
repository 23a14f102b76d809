/*
 * Turns a module's player text into counted runs and, when a speller is given, a list of misspelt
 * words with their places. KnownWords stores and looks up DictionaryKey forms, so a word must go
 * through the same key on both ways to match. ReadPlayerText takes its spans from PlayerTextSpans
 * and asks the known words before the speller.
 */
#include "editing/core/PlayerTextReading.h"

#include "editing/core/PlayerText.h"
#include "editing/core/ProjectDictionary.h"
#include "editing/core/ReferenceIndex.h"
#include "editing/core/SpellWords.h"
#include "editing/core/Speller.h"

#include <string_view>
#include <unordered_map>

void KnownWords::Add(QStringView word)
{
    keys_.insert(DictionaryKey(word));
}

void KnownWords::AddName(QStringView name)
{
    Add(name);
    // A name of a single word adds the same key twice, which the set absorbs.
    for (const Word& word : SplitWords(name))
        Add(name.sliced(word.column, word.length));
}

bool KnownWords::Contains(QStringView word) const
{
    return !keys_.isEmpty() && keys_.contains(DictionaryKey(word));
}

void KnownWords::AddNamesOf(const ReferenceIndex& index)
{
    for (int m = 0; m < index.ModuleCount(); ++m) {
        const ModuleIndex& module = index.Module(m);
        for (const LocationDef& location : module.locations)
            AddName(module.Name(location));
        for (const VariableUse& use : module.variables)
            AddName(module.Name(use));
    }
}

ModulePlayerText ReadPlayerText(const QStringList& lines, const Speller* speller, const KnownWords& known)
{
    ModulePlayerText out;
    const std::vector<TextSpan> spans = PlayerTextSpans(lines);
    out.runs.reserve(spans.size());
    // A game's text repeats its words: each written form is judged once, the key a view into
    // the lines, which outlive the reading.
    std::unordered_map<std::u16string_view, bool> verdicts;
    for (const TextSpan& span : spans) {
        const QStringView text = QStringView(lines[span.line]).sliced(span.column, span.length);
        const std::vector<Word> words = SplitWords(text);
        // The count takes in words of mixed script too, though these are never checked below.
        out.runs.push_back({span, int(words.size())});
        if (!speller)
            continue;
        for (const Word& word : words) {
            if (word.script == WordScript::Mixed)
                continue;
            const QStringView written = text.sliced(word.column, word.length);
            const std::u16string_view key(reinterpret_cast<const char16_t*>(written.utf16()), std::size_t(written.size()));
            auto [at, fresh] = verdicts.try_emplace(key, true);
            // Only the first occurrence of a form is looked up; forms that differ in letter case
            // are separate keys, because the speller is given the word as written.
            if (fresh)
                at->second = known.Contains(written) || speller->Check(written, word.script);
            // A word's column counts from the start of its run: a run at column 5 with a word at 3
            // gives column 8 of the line.
            if (!at->second)
                out.misspellings.push_back({{span.line, span.column + word.column, word.length}, written.toString()});
        }
    }
    return out;
}
