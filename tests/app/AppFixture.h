// The shared headless harness plus what the application-frame tests need on top: a settings
// store of their own in the temporary writable folder, launch values in every global, no host,
// and a plain scene in place of the splash.
#pragma once
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/Trace.h"
#include "engine/scene/Scene.h"
#include "support/Harness.h"

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // n frames of 1/60 s.
    void step(int frames);
    void stepSeconds(float seconds) { step(static_cast<int>(seconds * 60 + 0.5f)); }
    // Launches (the first time through the renderer initialisation, as a host does) on a
    // device frame of w x h pixels.
    void launch(float w, float h);
    // A running scene of our own (no transition), for tests that need one without launching.
    eng::Scene* runPlainScene(const std::string& name = "TestScene");

    // A one-bone skeleton with the animation "swim" (1 s) in the writable folder:
    // <name>.json, <name>.atlas and the atlas page <name>.png.
    void writeSkeleton(const std::string& name);

    // Trace events of one kind, parsed.
    std::vector<nlohmann::json> events(const std::string& kind) const;
    bool logged(const std::string& text) const;
    std::vector<std::string> logLines() const;

    gdtest::Harness h;
    std::string m_dir;  // writable folder, ends with '/'
};
