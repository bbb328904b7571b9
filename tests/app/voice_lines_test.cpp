// The game's list of voice lines is the content's: every sound the content makes as a spoken
// line (and nothing else) steps the music back and waits its turn.
#include "app/VoiceLines.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "engine/audio/AudioEngine.h"

TEST(VoiceLines, AreExactlyTheSpokenSoundsOfTheContent) {
    std::ifstream manifest(std::string(GD_SOURCE_DIR) + "/tools/assetgen/manifest.tsv");
    ASSERT_TRUE(manifest) << "the content's manifest is readable";
    std::set<std::string> spoken, other;
    std::string line;
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        std::string name, kind;
        if (!std::getline(fields, name, '\t') || !std::getline(fields, kind, '\t')) continue;
        if (kind == "voice") spoken.insert(name);
        else if (kind == "sfx" || kind == "music") other.insert(name);
    }
    ASSERT_GT(spoken.size(), 40u);
    EXPECT_EQ(std::set<std::string>(voiceLineFiles().begin(), voiceLineFiles().end()), spoken);
    registerVoiceLines();
    for (const std::string& f : spoken) EXPECT_TRUE(eng::AudioEngine::isVoiceLine(f)) << f;
    for (const std::string& f : other) EXPECT_FALSE(eng::AudioEngine::isVoiceLine(f)) << f;
}
