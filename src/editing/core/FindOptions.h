#pragma once

#include <QFlags>

// The options of a find or replace request and the controls they show, hide or disable. Each
// value is the flag the find and replace dialogs have always reported for it, so that a set
// of options reads the same as the flags of the dialog it came from.
enum TFindOption : unsigned {
    frDown = 0x1,
    frFindNext = 0x8,
    frHideMatchCase = 0x8000,
    frHideWholeWord = 0x10000,
    frHideUpDown = 0x4000,
    frMatchCase = 0x4,
    frDisableMatchCase = 0x800,
    frDisableUpDown = 0x400,
    frDisableWholeWord = 0x1000,
    frReplace = 0x10,
    frReplaceAll = 0x20,
    frWholeWord = 0x2,
    frShowHelp = 0x80,
};
Q_DECLARE_FLAGS(TFindOptions, TFindOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFindOptions)
