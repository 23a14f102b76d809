#pragma once

class EditorWindow;
class IFrame;
class QMenu;

// The spelling entries of the editor's right-click menu on a misspelt word of player text, put
// first: up to five corrections (the one chosen replaces the word as one undo step), "Добавить
// в словарь проекта" and "Пропустить везде". Nothing on any other place, or without the
// dictionaries.
void AddSpellingEntries(IFrame& frame, EditorWindow& window, QMenu& menu, int line, int column);
