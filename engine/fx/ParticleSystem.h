// Particle systems loaded from .plist emitter definitions (XML plist): gravity mode and radius
// mode, colours, sizes, spin, life, emission rate, duration (-1 endless), blend pair and
// texture. Randomness comes from the engine's seeded source, so a headless run repeats.
// Particles are drawn in the system's parent space (free movement): moving the emitter does
// not drag particles already emitted.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"

namespace eng {

class Texture;

class ParticleSystem : public Node {
public:
    static constexpr float DURATION_INFINITY = -1.0f;
    // Never null: an unreadable definition gives an inactive empty system, a log line and a
    // `missing` event.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithTotalParticles(int count);
    bool initWithFile(const std::string& plistFile);
    bool isLoaded() const { return m_loaded; }

    void resetSystem();  // restart emission from the beginning
    void stopSystem();   // stop emitting; live particles finish
    bool isActive() const { return m_active; }
    size_t getParticleCount() const { return m_particles.size(); }
    void setAutoRemoveOnFinish(bool remove) { m_autoRemove = remove; }

    void setDuration(float d) { m_duration = d; }
    float getDuration() const { return m_duration; }
    void setEmissionRate(float r) { m_emissionRate = r; }
    float getEmissionRate() const { return m_emissionRate; }
    void setTotalParticles(int n);
    int getTotalParticles() const { return m_totalParticles; }
    void setPosVar(const Vec2& v) { m_posVar = v; }
    const Vec2& getPosVar() const { return m_posVar; }
    void setGravity(const Vec2& g) { m_gravity = g; }
    const Vec2& getGravity() const { return m_gravity; }
    void setLife(float l) { m_life = l; }
    float getLife() const { return m_life; }
    void setStartSize(float s) { m_startSize = s; }
    void setEndSize(float s) { m_endSize = s; }
    void setSpeed(float s) { m_speed = s; }
    float getSpeed() const { return m_speed; }
    float getSpeedVar() const { return m_speedVar; }
    void setAngle(float a) { m_angle = a; }
    float getAngle() const { return m_angle; }
    float getAngleVar() const { return m_angleVar; }
    void setBlendFunc(const BlendFunc& b) { m_blend = b; }
    const BlendFunc& getBlendFunc() const { return m_blend; }
    void setTexture(Texture* texture);
    Texture* getTexture() const { return m_texture.get(); }
    const std::string& getFileName() const { return m_file; }

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity) override;
    void onEnter() override;
    void onExit() override;

    struct Particle {
        Vec2 pos, start, dir;
        float radialAccel, tangentialAccel;
        Color4F color, deltaColor;
        float size, deltaSize, rotation, deltaRotation, timeToLive;
        float angle, degreesPerSecond, radius, deltaRadius;  // radius mode
    };
    const std::vector<Particle>& particles() const { return m_particles; }

protected:
    ParticleSystem() = default;
    void addParticle();
    // The emitter's settings from the plist's keys (missing or unreadable numbers read as their
    // defaults), and its picture.
    void applySettings(const std::map<std::string, std::string>& d);
    void loadPicture(const std::string& plistFile, std::string tex);

    std::string m_file;
    bool m_loaded = false, m_active = false, m_autoRemove = false;
    int m_mode = 0;  // 0 gravity, 1 radius
    int m_totalParticles = 0;
    float m_duration = DURATION_INFINITY, m_elapsed = 0, m_emissionRate = 0, m_emitCounter = 0;
    Vec2 m_posVar, m_gravity;
    float m_angle = 0, m_angleVar = 0, m_speed = 0, m_speedVar = 0;
    float m_radialAccel = 0, m_radialAccelVar = 0, m_tangentialAccel = 0, m_tangentialAccelVar = 0;
    float m_life = 0, m_lifeVar = 0, m_startSize = 0, m_startSizeVar = 0, m_endSize = 0, m_endSizeVar = 0;
    Color4F m_startColor, m_startColorVar, m_endColor, m_endColorVar;
    float m_startSpin = 0, m_startSpinVar = 0, m_endSpin = 0, m_endSpinVar = 0;
    float m_startRadius = 0, m_startRadiusVar = 0, m_endRadius = 0, m_endRadiusVar = 0;
    float m_rotatePerSecond = 0, m_rotatePerSecondVar = 0;
    BlendFunc m_blend{0x302, 1};
    RefPtr<Texture> m_texture;
    std::vector<Particle> m_particles;
};

using ParticleSystemQuad = ParticleSystem;

}  // namespace eng
