#pragma once
// The three documents the load benchmark reads: built in memory, Windows-1251 bytes, CR LF lines.

#include <string>
#include <vector>

struct BenchDocument {
    std::string name;   // short name used in the figures: project, state, text
    std::string bytes;  // the whole file as it would lie on disk
};

// A project file with 200,000 module lines holding Cyrillic names and entity references.
std::string MakeProjectDocument();

// A state file with 50,000 empty window elements of 11 attributes each.
std::string MakeStateDocument();

// A document of long paragraphs of Cyrillic prose with line ends and entity references inside.
std::string MakeTextDocument();

// All three, in the order project, state, text.
std::vector<BenchDocument> MakeDocuments();

// The Windows-1251 bytes of a UTF-8 text made of ASCII and the Russian letters (А..я, Ё, ё).
std::string Cp1251(std::string_view utf8);
