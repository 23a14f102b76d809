#pragma once

#include "editing/FindText.h"

class CodeEditor;

// The find and replace routines' view of a source editor: searches run over its document
// without copying the text, selections scroll into view, a replace-all is one edit.
class EditorFindTarget final : public FindTarget {
public:
    explicit EditorFindTarget(CodeEditor& edit) : edit_(edit) {}

    int Find(const QString& pattern, int from) const override;
    int SelStart() const override;
    int SelEnd() const override;
    QString SelText() const override;
    int Select(int start, int end) override;
    void ReplaceSelection(const QString& text) override;
    void ReplaceRanges(const QList<TextRange>& ranges, const QString& text) override;

private:
    long Length() const;

    CodeEditor& edit_;
};
