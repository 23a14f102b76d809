#pragma once

#include "editing/core/SpellWords.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <mutex>

namespace nuspell {
inline namespace v5 {
class Dictionary;
}
} // namespace nuspell

// The dictionaries of the spell check: Russian (ru_RU) for Cyrillic words, English (en_US) for
// Latin ones, read by Nuspell from Hunspell's dictionary files. Loading takes a noticeable
// while (tenths of a second for ru_RU), so callers load once, off the user interface thread;
// a loaded speller answers from any thread.
class Speller {
public:
    // What a load found: the speller, or none when the Russian dictionary is missing, and the
    // sentence for the status line when a dictionary is missing (empty when both are there).
    struct Loaded {
        std::shared_ptr<const Speller> speller;
        QString missing;
    };
    // Reads ru_RU and en_US from the first of the folders that holds each (their .aff and
    // .dic). Never throws: a file that cannot be read counts as missing.
    static Loaded Load(const QStringList& folders);
    // The folders looked in: those of KSALTA_DICTIONARIES (separated as PATH is) when it is
    // set, else the system's (Debian's /usr/share/hunspell and the usual others).
    static QStringList DictionaryFolders();

    ~Speller();

    // Whether the dictionary of the word's alphabet knows it ("ё" read as "е" too when the
    // dictionary knows only that). A mixed word, or a Latin one without the English
    // dictionary, counts as right.
    bool Check(QStringView word, WordScript script) const;
    // Up to `count` corrections, best first; none for a word no dictionary checks.
    QStringList Suggest(QStringView word, WordScript script, int count = 5) const;
    // Whether Latin words are checked.
    bool HasEnglish() const { return english_ != nullptr; }

private:
    Speller();
    const nuspell::Dictionary* For(WordScript script) const;

    std::unique_ptr<nuspell::Dictionary> russian_;
    std::unique_ptr<nuspell::Dictionary> english_;
    mutable std::mutex mutex_; // Nuspell promises nothing of one dictionary read by two threads
};
