#pragma once

// Where the program keeps what outlives a session, besides the state file.

#include <QString>

// The recent projects' settings file, in the user's configuration folder of the program.
QString RecentProjectsPath();

// The recovery folder, in the user's data folder of the program.
QString RecoveryFolderPath();

// The settings file of the bottom panel and the editors, beside the state file.
QString SettingsPath();
