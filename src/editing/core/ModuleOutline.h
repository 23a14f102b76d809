#pragma once

#include "editing/core/OutlineScan.h"

#include <QtGlobal>

#include <functional>
#include <vector>

// The outline of one module kept between refreshes: its entries in line order, brought up to
// date from the lines an edit touched instead of the whole text.
class ModuleOutline {
public:
    // Whether the entries were ever set: until then only Reset can make them.
    bool Built() const { return built_; }
    // The entries, in line order.
    const std::vector<OutlineEntry>& Entries() const { return entries_; }

    // The entries become those given, found in the whole text; true when their captions,
    // names or kinds differ from the ones held (line numbers aside), or none were held.
    bool Reset(std::vector<OutlineEntry> entries);
    // Lines `first` to `oldLast` of the text were replaced by lines `first` to `newLast` (an
    // empty old or new run has its last before its first): the entries of the old run go, the
    // later ones move with their lines, and the new run's lines are scanned through `lineAt`.
    // True when the entries differ from before other than by line numbers.
    bool Splice(int first, int oldLast, int newLast, const std::function<QString(int)>& lineAt);

    // Changes whenever the entries change other than by line numbers, and never takes a value
    // that another outline's stamp had: a reader that kept the stamp knows whether to look again.
    quint64 Stamp() const { return stamp_; }

    // The line of the first entry of that kind whose caption equals `caption`; -1 for none.
    int LineOf(const QString& caption, OutlineEntry::Kind kind) const;

private:
    std::vector<OutlineEntry> entries_;
    bool built_ = false;
    quint64 stamp_ = 0;
};

// Whether two entries declare the same (kind, caption and name), wherever their lines are.
bool SameDeclaration(const OutlineEntry& a, const OutlineEntry& b);
