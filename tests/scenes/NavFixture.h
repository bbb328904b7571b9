// Boots the engine headless for the navigation tests and gives them a player's hands: taps in
// design units, the Back key, host callbacks, and the trace read back as JSON events.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Director.h"
#include "engine/base/Touch.h"
#include "app/Globals.h"
#include "pieces/ParentGate.h"
#include "support/Harness.h"

namespace navtest {

using Event = nlohmann::json;

class NavTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness = std::make_unique<gdtest::Harness>();
        resetGlobals();
        My_ScreenSize = eng::Size(768, 1024);  // as launch sets it
    }
    void TearDown() override { harness.reset(); }

    // Runs `scene` as the first scene (no transition) and lets it enter.
    void start(eng::Scene* scene) {
        ASSERT_NE(scene, nullptr);
        harness->run(scene);
        harness->step(1);
    }
    // Advances the virtual clock by whole frames covering `seconds`.
    void wait(double seconds) { harness->step(int(seconds * 60.0 + 0.5)); }
    void down(float x, float y) {
        harness->touchDown({x, y});
        harness->step(1);
    }
    void move(float x, float y) {
        harness->touchMove({x, y});
        harness->step(1);
    }
    void up(float x, float y) {
        harness->touchUp({x, y});
        harness->step(1);
    }
    void tap(float x, float y) {
        down(x, y);
        up(x, y);
    }
    void back() {
        harness->back();
        harness->step(1);
    }

    double now() const { return harness->now(); }
    eng::Scene* running() const { return eng::Director::getInstance().getRunningScene(); }
    std::string runningName() const { return running() ? running()->getTraceName() : std::string(); }
    // The scene's main layer, as the class the test expects (null if it is not that class).
    template <typename L>
    L* layer() const {
        eng::Scene* s = running();
        if (!s) return nullptr;
        for (eng::Node* child : s->getChildren())
            if (auto* l = dynamic_cast<L*>(child)) return l;
        return nullptr;
    }

    std::vector<Event> events(const std::string& kind) const { return harness->events(kind); }
    // Events of `kind` whose `field` equals `value`.
    std::vector<Event> events(const std::string& kind, const std::string& field, const std::string& value) const {
        std::vector<Event> out;
        for (const Event& e : events(kind))
            if (e.contains(field) && e[field].is_string() && e[field] == value) out.push_back(e);
        return out;
    }
    size_t count(const std::string& kind, const std::string& field, const std::string& value) const {
        return events(kind, field, value).size();
    }
    std::vector<std::string> sceneNames() const {
        std::vector<std::string> out;
        for (const Event& e : events("scene")) out.push_back(e.value("name", ""));
        return out;
    }

    // The grown-ups' gate open anywhere in the running scene, or null.
    ParentGate* gate() const {
        std::vector<eng::Node*> todo;
        if (running()) todo.push_back(running());
        while (!todo.empty()) {
            eng::Node* n = todo.back();
            todo.pop_back();
            if (auto* g = dynamic_cast<ParentGate*>(n)) return g;
            for (eng::Node* c : n->getChildren()) todo.push_back(c);
        }
        return nullptr;
    }
    // Taps the gate's number keys for `number`, digit by digit, as a grown-up would.
    void typeOnGate(int number) {
        ParentGate* g = gate();
        ASSERT_NE(g, nullptr);
        for (char digit : std::to_string(number)) {
            eng::Vec2 p = g->convertToWorldSpace(g->keyPosition(digit - '0'));
            tap(p.x, p.y);
        }
    }
    void answerGate() {
        ParentGate* g = gate();
        ASSERT_NE(g, nullptr);
        typeOnGate(g->answer());
    }

    std::unique_ptr<gdtest::Harness> harness;
};

}  // namespace navtest
