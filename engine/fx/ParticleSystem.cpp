// Particle systems from XML plist emitter definitions.
//
// Gravity mode: each particle leaves at angle +- variance with speed +- variance and is pulled
// by gravity plus radial and tangential accelerations about its emission point. Radius mode:
// particles circle the emission point, the radius going from maxRadius to minRadius while the
// angle turns by rotatePerSecond. Colours, sizes and spins interpolate linearly over each
// particle's life. Every random draw comes from eng::random in a fixed order, so a run under
// the same seed repeats exactly.
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include <pugixml.hpp>

#include "engine/base/HostMath.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Trace.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace eng {
namespace {

constexpr int kMaxParticles = 10000;
// As a finish size or minimum radius, this value means that the particle keeps the one it started
// with.
constexpr float kSizeSameAsStart = -1.0f;

// Used as base + variance * rm1(), so an angle of 90 with variance 10 falls between 80 and 100.
// Adding, dropping or moving a call changes what later particles draw under the same seed.
float rm1() { return random::randomMinus1To1(); }
float rad(float degrees) { return degrees * float(std::numbers::pi) / 180.0f; }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// A soft white dot for systems without a picture of their own.
Texture* defaultDot() {
    static Texture* dot = [] {
        constexpr int kSide = 32;
        std::vector<uint32_t> px(kSide * kSide);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                float dx = (x + 0.5f - kSide / 2.0f) / (kSide / 2.0f), dy = (y + 0.5f - kSide / 2.0f) / (kSide / 2.0f);
                float a = clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
                uint32_t v = uint32_t(std::lround(a * 255));
                px[size_t(y) * kSide + size_t(x)] = (v << 24) | (v << 16) | (v << 8) | v;
            }
        Texture* t = Texture::createWithPixels(kSide, kSide, std::move(px));
        t->setFileName("<particle dot>");
        t->retain();
        return t;
    }();
    return dot;
}

// The top-level <dict> of a plist as key -> text of the value element.
bool readPlist(const std::string& text, std::map<std::string, std::string>& out, std::string& error) {
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size());
    if (!r) {
        error = r.description();
        return false;
    }
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) dict = doc.child("dict");
    if (!dict) {
        error = "no <dict>";
        return false;
    }
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node v = k.next_sibling();
        if (!v) break;
        std::string name = v.name();
        // A std::string, not `cond ? "1" : "0"`: GCC 12 at -O3 warns (-Wrestrict) on assigning
        // the literal.
        if (name == "true" || name == "false") out[k.text().get()] = std::string(1, name == "true" ? '1' : '0');
        else out[k.text().get()] = v.text().get();
    }
    return true;
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* ps = new ParticleSystem();
    if (!ps->Node::init()) {
        delete ps;
        return nullptr;
    }
    ps->initWithFile(plistFile);  // an unreadable file leaves an inactive, empty system
    ps->autorelease();
    return ps;
}

// Builds a running system without a plist. m_loaded is set by hand because onEnter() and
// resetSystem() do nothing for a system that is not loaded.
ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
    auto* ps = new ParticleSystem();
    if (!ps->Node::init()) {
        delete ps;
        return nullptr;
    }
    ps->setTotalParticles(count);
    ps->m_texture = defaultDot();
    ps->m_loaded = true;
    ps->m_active = true;
    ps->scheduleUpdate();
    ps->autorelease();
    return ps;
}

void ParticleSystem::setTotalParticles(int n) {
    // A negative count becomes 0. Lowering the limit below the number alive removes nothing;
    // update() just emits no more until enough have died.
    m_totalParticles = std::clamp(n, 0, kMaxParticles);
    // With room for the whole limit, emission does not have to reallocate the list.
    m_particles.reserve(size_t(m_totalParticles));
}

void ParticleSystem::setTexture(Texture* texture) { m_texture = texture ? texture : defaultDot(); }

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    m_file = plistFile;
    m_loaded = false;
    m_active = false;
    m_particles.clear();
    FileUtils& files = FileUtils::instance();
    std::string text = files.getStringFromFile(plistFile);
    std::map<std::string, std::string> d;
    std::string error = files.isFileExist(plistFile) ? "the file is empty" : "file not found";
    if (text.empty() || !readPlist(text, d, error)) {
        logWarning("particle file %s cannot be read: %s", plistFile.c_str(), error.c_str());
        trace::missing(plistFile);
        return false;
    }
    applySettings(d);
    loadPicture(plistFile, d.count("textureFileName") ? d["textureFileName"] : std::string());
    m_loaded = true;
    m_elapsed = 0;
    m_emitCounter = 0;
    m_active = true;
    scheduleUpdate();
    return true;
}

void ParticleSystem::applySettings(const std::map<std::string, std::string>& d) {
    auto num = [&](const char* key, float fallback = 0) {
        auto it = d.find(key);
        if (it == d.end()) return fallback;
        char* end = nullptr;
        float v = std::strtof(it->second.c_str(), &end);
        return (end == it->second.c_str() || !std::isfinite(v)) ? fallback : v;
    };
    // Whole numbers (counts, modes, blend factors), held in range before conversion.
    auto whole = [&](const char* key, float fallback = 0) {
        return static_cast<long long>(std::clamp(num(key, fallback), -1e9f, 1e9f));
    };
    auto colour = [&](const char* prefix) {
        std::string p(prefix);
        return Color4F{num((p + "Red").c_str()), num((p + "Green").c_str()), num((p + "Blue").c_str()),
                       num((p + "Alpha").c_str())};
    };

    setTotalParticles(int(whole("maxParticles")));
    m_duration = num("duration", DURATION_INFINITY);
    m_mode = whole("emitterType") == 1 ? 1 : 0;
    m_angle = num("angle");
    m_angleVar = num("angleVariance");
    m_life = std::max(0.0f, num("particleLifespan"));
    m_lifeVar = num("particleLifespanVariance");
    m_emissionRate = num("emissionRate", m_life > 0 ? float(m_totalParticles) / m_life : 0);
    m_startSize = num("startParticleSize");
    m_startSizeVar = num("startParticleSizeVariance");
    m_endSize = num("finishParticleSize");
    m_endSizeVar = num("finishParticleSizeVariance");
    m_startColor = colour("startColor");
    m_startColorVar = colour("startColorVariance");
    m_endColor = colour("finishColor");
    m_endColorVar = colour("finishColorVariance");
    m_startSpin = num("rotationStart");
    m_startSpinVar = num("rotationStartVariance");
    m_endSpin = num("rotationEnd");
    m_endSpinVar = num("rotationEndVariance");
    m_posVar = Vec2(num("sourcePositionVariancex"), num("sourcePositionVariancey"));
    m_blend = BlendFunc{unsigned(whole("blendFuncSource", float(BlendFunc::SRC_ALPHA))),
                        unsigned(whole("blendFuncDestination", float(BlendFunc::ONE)))};
    if (m_mode == 0) {
        m_gravity = Vec2(num("gravityx"), num("gravityy"));
        m_speed = num("speed");
        m_speedVar = num("speedVariance");
        m_radialAccel = num("radialAcceleration");
        m_radialAccelVar = num("radialAccelVariance");
        m_tangentialAccel = num("tangentialAcceleration");
        m_tangentialAccelVar = num("tangentialAccelVariance");
    } else {
        m_startRadius = num("maxRadius");
        m_startRadiusVar = num("maxRadiusVariance");
        m_endRadius = num("minRadius");
        m_endRadiusVar = num("minRadiusVariance");
        m_rotatePerSecond = num("rotatePerSecond");
        m_rotatePerSecondVar = num("rotatePerSecondVariance");
    }
    if (d.count("sourcePositionx") || d.count("sourcePositiony"))
        setPosition(Vec2(num("sourcePositionx"), num("sourcePositiony")));
}

void ParticleSystem::loadPicture(const std::string& plistFile, std::string tex) {
    // The picture: beside the plist first, then as named; never outside the asset folders.
    FileUtils& files = FileUtils::instance();
    if (!tex.empty() && !FileUtils::isConfinedAssetName(tex)) {
        logWarning("particle file %s: picture \"%s\" refused: it must name a file inside the asset folders",
                   plistFile.c_str(), tex.c_str());
        tex.clear();
    }
    if (!tex.empty()) {
        size_t slash = plistFile.rfind('/');
        std::string beside = slash == std::string::npos ? tex : plistFile.substr(0, slash + 1) + tex;
        m_texture = TextureCache::instance().addImage(files.isFileExist(beside) ? beside : tex);
    } else {
        m_texture = defaultDot();
    }
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // A system whose file could not be read gets no updates from here.
    if (m_loaded) scheduleUpdate();
}

void ParticleSystem::onExit() { Node::onExit(); }

// Starts over at once and drops the live particles, unlike stopSystem(), which lets them live out
// their time.
void ParticleSystem::resetSystem() {
    if (!m_loaded) return;
    m_active = true;
    m_elapsed = 0;
    m_emitCounter = 0;
    m_particles.clear();
}

void ParticleSystem::stopSystem() {
    m_active = false;
    // Puts the clock at the end of the run; resetSystem() sets it back to 0 to emit again.
    m_elapsed = m_duration;
    m_emitCounter = 0;
}

void ParticleSystem::addParticle() {
    Particle p{};
    p.timeToLive = std::max(0.0f, m_life + m_lifeVar * rm1());
    p.start = getPosition();
    p.pos = Vec2(m_posVar.x * rm1(), m_posVar.y * rm1());
    auto vary = [](const Color4F& c, const Color4F& v) {
        Color4F r;
        r.r = clamp01(c.r + v.r * rm1());
        r.g = clamp01(c.g + v.g * rm1());
        r.b = clamp01(c.b + v.b * rm1());
        r.a = clamp01(c.a + v.a * rm1());
        return r;
    };
    Color4F start = vary(m_startColor, m_startColorVar), end = vary(m_endColor, m_endColorVar);
    const float life = p.timeToLive > 0 ? p.timeToLive : 1.0f;
    p.color = start;
    p.deltaColor =
        Color4F{(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life, (end.a - start.a) / life};
    float startSize = std::max(0.0f, m_startSize + m_startSizeVar * rm1());
    p.size = startSize;
    if (m_endSize == kSizeSameAsStart) {
        p.deltaSize = 0;
    } else {
        float endSize = std::max(0.0f, m_endSize + m_endSizeVar * rm1());
        p.deltaSize = (endSize - startSize) / life;
    }
    float startSpin = m_startSpin + m_startSpinVar * rm1(), endSpin = m_endSpin + m_endSpinVar * rm1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;
    float a = rad(m_angle + m_angleVar * rm1());
    if (m_mode == 0) {
        float s = m_speed + m_speedVar * rm1();
        p.dir = Vec2(hostmath::cos(a) * s, hostmath::sin(a) * s);
        p.radialAccel = m_radialAccel + m_radialAccelVar * rm1();
        p.tangentialAccel = m_tangentialAccel + m_tangentialAccelVar * rm1();
    } else {
        float startRadius = m_startRadius + m_startRadiusVar * rm1();
        float endRadius = m_endRadius == kSizeSameAsStart ? startRadius : m_endRadius + m_endRadiusVar * rm1();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = a;
        p.degreesPerSecond = rad(m_rotatePerSecond + m_rotatePerSecondVar * rm1());
    }
    m_particles.push_back(p);
}

// Emits first and moves afterwards, so a new particle already ages and moves by the full dt in the
// step that creates it.
void ParticleSystem::update(float dt) {
    if (dt < 0) return;
    if (m_active && m_emissionRate > 0) {
        // Seconds between two particles. At 50 a second this is 0.02: one step of 1/60 s emits
        // none, the second brings the counter to 0.033, emits one and leaves 0.013 for the next.
        const float rate = 1.0f / m_emissionRate;
        // No time is saved up while the system is full; otherwise a burst would follow as soon as
        // places came free.
        if (m_particles.size() < size_t(m_totalParticles)) m_emitCounter += dt;
        while (m_particles.size() < size_t(m_totalParticles) && m_emitCounter > rate) {
            addParticle();
            m_emitCounter -= rate;
        }
        m_elapsed += dt;
        // Checked after emission, so the step that passes the duration still emits its share.
        if (m_duration != DURATION_INFINITY && m_duration < m_elapsed) stopSystem();
    }
    // Older particles first; a dead particle's place goes to the next survivor, keeping order.
    size_t alive = 0;
    for (size_t i = 0; i < m_particles.size(); ++i) {
        Particle& p = m_particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) continue;
        if (m_mode == 0) {
            Vec2 radial;
            float len = p.pos.length();
            // A particle exactly on its emission point has no outward direction. Both vectors stay
            // zero, which avoids dividing by zero and leaves gravity as the only pull.
            if (len > 0) radial = p.pos / len;
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + m_gravity;
            // Velocity changes before position, so the new speed already counts in this step: from
            // rest, gravity of -100 and dt 0.1 give a speed of -10 and a move of -1. Swapping the
            // two lines would change the paths.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The minus signs place the particle opposite its angle: angle 0 and radius 50 give
            // (-50, 0). The position is rebuilt from angle and radius each step, so the random
            // offset from addParticle() does not last in this mode.
            p.pos = Vec2(-hostmath::cos(p.angle) * p.radius, -hostmath::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        // Colour and alpha are not clamped here; draw() clamps them before turning them into
        // bytes.
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        if (alive != i) m_particles[alive] = p;
        ++alive;
    }
    m_particles.resize(alive);
    // Must stay the last step: leaving the parent may release this object, and no member may be
    // touched after that. A system that is still active is kept even while it has no particles.
    if (m_autoRemove && !m_active && m_particles.empty() && getParent()) {
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity) {
    if (m_particles.empty() || !m_texture) return;
    // Particles live in the parent's space: undo this node's own transform.
    const AffineTransform parentToTarget = transform * getNodeToParentTransform().inverse();
    Texture* tex = m_texture.get();
    const float tw = float(tex->getPixelsWide()), th = float(tex->getPixelsHigh());
    Quad q;
    q.texture = tex;
    q.texRect = Rect(0, 0, tw, th);
    q.blend = m_blend;
    q.transientTint = true;
    for (const Particle& p : m_particles) {
        if (p.size <= 0) continue;
        float a = clamp01(p.color.a) * float(opacity) / 255.0f;
        q.opacity = uint8_t(std::lround(a * 255));
        if (q.opacity == 0) continue;
        q.color =
            Color3B{uint8_t(std::lround(clamp01(p.color.r) * 255)), uint8_t(std::lround(clamp01(p.color.g) * 255)),
                    uint8_t(std::lround(clamp01(p.color.b) * 255))};
        Vec2 at = p.start + p.pos;
        q.transform =
            parentToTarget * AffineTransform::translation(at.x, at.y) * AffineTransform::rotationDegrees(p.rotation) *
            AffineTransform::scaling(p.size / tw, p.size / th) * AffineTransform::translation(-tw / 2, -th / 2);
        renderer.drawQuad(q);
    }
}

}  // namespace eng
