// Skeletal animation: our own json + atlas format and the node that plays it.
//
// The atlas ("Fish.atlas") is text. The first line is the page picture's file name (relative
// to the atlas file's folder), the next `size: W,H` its size in pixels; then one block per
// region: a line with the region's name, then `  xy: X,Y` and `  size: W,H` (pixels, top-left
// origin in the page; indented lines). Blank lines are ignored, and so are other page or region
// properties (format, filter, rotate, ...). Every region must lie inside the page.
//
//   Fish.png
//   size: 256,128
//   body
//     xy: 0,0
//     size: 120,80
//
// The json:
//   {"skeleton": {"width": W, "height": H},
//    "bones": [{"name": "root"},
//              {"name": "body", "parent": "root", "x": 0, "y": 0, "rotation": 0,
//               "scaleX": 1, "scaleY": 1}, ...],
//    "slots": [{"name": "body", "bone": "body", "attachment": "body"}, ...],
//    "skins": {"default": {"<slot>": {"<attachment>": {"region": "<atlas region>", "x": 0, "y": 0,
//                                                      "rotation": 0, "width": W, "height": H}}}},
//    "animations": {"<name>": {"duration": D,
//        "bones": {"<bone>": {"rotate": [{"time": 0, "angle": 0}, ...],
//                             "translate": [{"time": 0, "x": 0, "y": 0}, ...],
//                             "scale": [{"time": 0, "x": 1, "y": 1}, ...]}}}}}
//
// A bone's parent is named before it (no parent: a root, placed at the node's origin). Missing
// numbers take their defaults (0; 1 for scales; an attachment's size is its region's; an
// animation's duration is its last key's time). Draw order is the order of "slots"; a slot
// shows the named attachment of the "default" skin, its region centred on (x, y) in the bone's
// space, rotated and stretched to width x height.
//
// Units: y up, rotations in degrees counter-clockwise. A bone's transform is
// translate(x, y) * rotate(rotation) * scale(scaleX, scaleY), under its parent's. Keys are
// sorted by time and interpolate linearly (before the first key: its value; after the last: the
// last one's). Rotate keys add to the bone's own rotation, translate keys add to its position,
// scale keys multiply its scale. Lengths are multiplied by the scale the data is loaded with.
//
// Tracks: each track plays one entry at a time; higher tracks are applied after lower ones, so
// a bone keyed by a higher track's animation takes that track's value.
#include "engine/fx/Skeleton.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/fx/SkeletonData.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace eng {

SkeletonAnimation* SkeletonAnimation::createWithData(std::shared_ptr<SkeletonData> data) {
    auto* node = new SkeletonAnimation();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->m_data = std::move(data);
    node->scheduleUpdate();
    node->autorelease();
    return node;
}

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& jsonFile, const std::string& atlasFile,
                                                     float scale) {
    return createWithData(loadSkeletonData(jsonFile, atlasFile, scale));
}

float SkeletonAnimation::durationOf(const std::string& animation) const {
    if (!m_data) return 0;
    auto it = m_data->animations.find(animation);
    return it == m_data->animations.end() ? 0 : it->second.duration;
}

bool SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    if (!m_data || !m_data->animations.count(name)) {
        logWarning("Skeleton animation not found: %s", name.c_str());
        return false;
    }
    auto& entries = m_tracks[track];
    entries.clear();
    entries.push_back(TrackEntry{name, loop, 0, 0, 0});
    return true;
}

bool SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    if (!m_data || !m_data->animations.count(name)) {
        logWarning("Skeleton animation not found: %s", name.c_str());
        return false;
    }
    if (!(delay >= 0)) delay = 0;
    auto& entries = m_tracks[track];
    TrackEntry entry{name, loop, delay, 0, 0};
    if (entries.empty()) entry.time = -delay;  // nothing to wait for but the delay
    entries.push_back(entry);
    if (entries.size() == 2) scheduleTakeOver(entries);
    return true;
}

// The entry behind the current one takes over when the current ends (a looping one: at the
// end of the loop it is in), plus its delay.
void SkeletonAnimation::scheduleTakeOver(std::vector<TrackEntry>& entries) const {
    const TrackEntry& current = entries[0];
    float duration = durationOf(current.animation);
    float end = duration;
    if (current.loop && duration > 0) end = (std::floor(std::max(0.0f, current.time) / duration) + 1) * duration;
    else if (current.loop) end = std::max(0.0f, current.time);
    entries[1].startAt = end + entries[1].delay;
}

void SkeletonAnimation::clearTracks() { m_tracks.clear(); }

std::string SkeletonAnimation::getCurrentAnimation(int track) const {
    auto it = m_tracks.find(track);
    if (it == m_tracks.end() || it->second.empty() || it->second.front().time < 0) return {};
    return it->second.front().animation;
}

size_t SkeletonAnimation::queuedCount(int track) const {
    auto it = m_tracks.find(track);
    return it == m_tracks.end() || it->second.empty() ? 0 : it->second.size() - 1;
}

void SkeletonAnimation::onEnter() { Node::onEnter(); }

void SkeletonAnimation::update(float dt) {
    float step = dt * m_timeScale;
    for (auto it = m_tracks.begin(); it != m_tracks.end();) {
        auto& entries = it->second;
        if (!entries.empty()) entries.front().time += step;
        while (entries.size() >= 2 && entries.front().time >= entries[1].startAt) {
            float over = entries.front().time - entries[1].startAt;
            entries.erase(entries.begin());
            entries.front().time = over;
            if (entries.size() >= 2) scheduleTakeOver(entries);
        }
        if (entries.size() == 1 && !entries.front().loop &&
            entries.front().time >= durationOf(entries.front().animation))
            entries.clear();
        if (entries.empty()) it = m_tracks.erase(it);
        else ++it;
    }
}

namespace {

// Rotation in degrees counter-clockwise (the engine's node rotation turns the other way).
AffineTransform ccw(float degrees) { return AffineTransform::rotationDegrees(-degrees); }

}  // namespace

void SkeletonAnimation::computePose(std::vector<AffineTransform>& world) const {
    const auto& bones = m_data->bones;
    std::vector<Pose> pose(bones.size());
    for (size_t i = 0; i < bones.size(); ++i)
        pose[i] = Pose{bones[i].x, bones[i].y, bones[i].rotation, bones[i].scaleX, bones[i].scaleY};
    for (const auto& [track, entries] : m_tracks) {  // ascending: higher tracks win
        if (entries.empty() || entries.front().time < 0) continue;
        const TrackEntry& e = entries.front();
        auto found = m_data->animations.find(e.animation);
        if (found == m_data->animations.end()) continue;
        const SkeletonAnimationData& anim = found->second;
        float t = e.time;
        if (e.loop && anim.duration > 0) t = std::fmod(t, anim.duration);
        else t = std::min(t, anim.duration);
        for (const auto& timeline : anim.bones) {
            const SkeletonBone& setup = bones[static_cast<size_t>(timeline.bone)];
            Pose& p = pose[static_cast<size_t>(timeline.bone)];
            float a = 0, b = 0;
            if (!timeline.rotate.empty()) {
                sampleSkeletonKeys(timeline.rotate, t, a, b);
                p.rotation = setup.rotation + a;
            }
            if (!timeline.translate.empty()) {
                sampleSkeletonKeys(timeline.translate, t, a, b);
                p.x = setup.x + a;
                p.y = setup.y + b;
            }
            if (!timeline.scale.empty()) {
                sampleSkeletonKeys(timeline.scale, t, a, b);
                p.scaleX = setup.scaleX * a;
                p.scaleY = setup.scaleY * b;
            }
        }
    }
    world.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        const Pose& p = pose[i];
        AffineTransform local =
            AffineTransform::translation(p.x, p.y) * ccw(p.rotation) * AffineTransform::scaling(p.scaleX, p.scaleY);
        world[i] = bones[i].parent >= 0 ? world[static_cast<size_t>(bones[i].parent)] * local : local;
    }
}

AffineTransform SkeletonAnimation::boneWorldTransform(const std::string& bone) const {
    if (!m_data) return AffineTransform::identity();
    int index = m_data->findBone(bone);
    if (index < 0) return AffineTransform::identity();
    std::vector<AffineTransform> world;
    computePose(world);
    return world[static_cast<size_t>(index)];
}

void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity) {
    if (!m_data || m_data->slots.empty()) return;
    std::vector<AffineTransform> world;
    computePose(world);
    Texture* page = TextureCache::instance().addImage(m_data->atlas.page);
    for (const SkeletonSlot& slot : m_data->slots) {
        const SkeletonAttachment* att = m_data->attachmentFor(slot);
        if (!att) continue;
        const SkeletonRegion& region = m_data->atlas.regions[static_cast<size_t>(att->regionIndex)];
        if (region.width <= 0 || region.height <= 0) continue;
        Quad q;
        q.texture = page;
        q.texRect = Rect(float(region.x), float(region.y), float(region.width), float(region.height));
        if (page && (page->isPlaceholder() || region.x + region.width > page->getPixelsWide() ||
                     region.y + region.height > page->getPixelsHigh()))
            q.texRect = Rect(0, 0, float(page->getPixelsWide()), float(page->getPixelsHigh()));
        if (q.texRect.size.width <= 0 || q.texRect.size.height <= 0) continue;
        q.transform = transform * world[static_cast<size_t>(slot.bone)] * AffineTransform::translation(att->x, att->y) *
                      ccw(att->rotation) *
                      AffineTransform::scaling(att->width / q.texRect.size.width, att->height / q.texRect.size.height) *
                      AffineTransform::translation(-q.texRect.size.width / 2, -q.texRect.size.height / 2);
        q.color = m_color;
        q.opacity = opacity;
        q.blend = BlendFunc::ALPHA_PREMULTIPLIED;
        renderer.drawQuad(q);
    }
}

}  // namespace eng
