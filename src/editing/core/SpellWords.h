#pragma once

#include <QStringView>

#include <cstdint>
#include <vector>

// The words of a run of player text, as spelling and the counts see them. A word is a run of
// letters and digits, an apostrophe or a hyphen between two letters joining it ("кто-то",
// "don't"); a backslash escape of a quoted literal ("\n", "\t", "\123") parts words.

// What alphabet a word is written in: the Russian dictionary checks Cyrillic words, the
// English one Latin words, and a word of digits or of both alphabets is checked by neither.
enum class WordScript : std::uint8_t { Cyrillic, Latin, Mixed };

struct Word {
    int column = 0; // UTF-16 units from the start of the run
    int length = 0;
    WordScript script = WordScript::Mixed;
    bool operator==(const Word&) const = default;
};

// The words of the text in order.
std::vector<Word> SplitWords(QStringView text);
// How many words the text holds (SplitWords(text).size(), without the list).
int CountWords(QStringView text);
