#pragma once

#include "editing/core/FindText.h"

#include <optional>

class CodeEditor;

// The find and replace routines' view of a source editor: a search that distinguishes case runs
// over its document without copying the text; a case-blind one searches the editor's Text(),
// read once and again after each change made through this view (a view serves one command, so
// nothing else edits the text while it lives). Selections scroll into view, a replace-all is
// one edit.
class EditorFindTarget final : public FindTarget {
public:
    explicit EditorFindTarget(CodeEditor& edit) : edit_(edit) {}

    int Find(const QString& pattern, int from, Qt::CaseSensitivity cs) const override;
    int SelStart() const override;
    int SelEnd() const override;
    QString SelText() const override;
    int Select(int start, int end) override;
    void ReplaceSelection(const QString& text) override;
    void ReplaceRanges(const QList<TextRange>& ranges, const QString& text) override;

private:
    long Length() const;

    CodeEditor& edit_;
    mutable std::optional<QString> text_; // Text() as a case-blind search read it
};
