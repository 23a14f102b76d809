#pragma once

class IFrame;
class RecoveryKeeper;

// At the start after the program ended without its close sequence: says which modules of which
// projects have unsaved text in the recovery folder and offers them. "Восстановить" opens their
// projects where needed and puts each text into its editor marked as unsaved (a project's
// changed values and added files come back too; nothing is written into the project);
// "Отказаться" removes them. Files whose project or module no longer exists are named and, after
// a question of their own, kept aside in a folder of their own (or removed). Closing the
// question leaves every file for the next start.
void OfferRecovery(IFrame& frame, RecoveryKeeper& keeper);
