// The voice lines: the sound files in which the princess speaks to the player (each named by
// its sentence). The sound engine steps the music back under them and never lets two of them
// sound at once.
#pragma once
#include <string>
#include <vector>

// Every voice line's file name.
const std::vector<std::string>& voiceLineFiles();
// Tells the installed sound engine which effects are voice lines (once at launch; again is harmless).
void registerVoiceLines();
