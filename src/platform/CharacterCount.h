#pragma once

// Whether this build answers the editor component's counts of characters from the text's start
// from its line index and has found the component's own entry point for everything else (see
// CharacterCount.cpp); when not, the component counts by itself, correct and slow.
bool CountsCharactersFromLineIndex();
