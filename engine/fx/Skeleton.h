// Skeletal animation from a json + atlas pair in our own small format (documented in
// Skeleton.cpp): bones with parent, position, rotation and scale; slots showing region
// attachments from an atlas page; animations of linear rotate, translate and scale keys.
// A SkeletonAnimation node plays animations on tracks; higher tracks apply over lower ones.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace eng {

class Texture;

struct SkeletonData;  // parsed bones, slots, skins, animations and atlas regions (Skeleton.cpp)

// Parses a json + atlas pair at `scale`. Returns null, after logging "Error reading atlas
// file." or the json parser's error / "Error reading skeleton data file.", on failure.
std::shared_ptr<SkeletonData> loadSkeletonData(const std::string& jsonFile, const std::string& atlasFile, float scale);
std::vector<std::string> skeletonAnimationNames(const SkeletonData& data);

class SkeletonAnimation : public Node {
public:
    // `data` may be owned elsewhere (a cache): the node only shares it and never frees it.
    static SkeletonAnimation* createWithData(std::shared_ptr<SkeletonData> data);
    static SkeletonAnimation* createWithFile(const std::string& jsonFile, const std::string& atlasFile,
                                             float scale = 1.0f);
    bool hasData() const { return m_data != nullptr; }
    const SkeletonData* getData() const { return m_data.get(); }

    // Replaces what the track plays now. Returns false if the animation is unknown.
    bool setAnimation(int track, const std::string& name, bool loop);
    // Queues after the track's current (last queued) entry; starts `delay` s after it ends
    // (for a looping entry: after its current loop).
    bool addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    void clearTracks();
    // Name of what the track plays now, or empty. A non-looping entry with nothing queued after
    // it leaves the track when it ends, so the tracks below show through again.
    std::string getCurrentAnimation(int track) const;
    // Entries waiting behind the current one.
    size_t queuedCount(int track) const;
    void setTimeScale(float scale) { m_timeScale = scale; }

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity) override;
    void onEnter() override;

    struct TrackEntry {
        std::string animation;
        bool loop = false;
        float delay = 0;
        float time = 0;     // seconds into the animation; negative while waiting for its delay
        float startAt = 0;  // for the entry behind the current one: the current's time to take over
    };

    // Where a bone is now, in the node's space (y up); identity for an unknown bone.
    AffineTransform boneWorldTransform(const std::string& bone) const;

protected:
    SkeletonAnimation() = default;
    std::shared_ptr<SkeletonData> m_data;
    std::map<int, std::vector<TrackEntry>> m_tracks;  // front = playing
    float m_timeScale = 1;

private:
    struct Pose {
        float x, y, rotation, scaleX, scaleY;
    };
    void computePose(std::vector<AffineTransform>& world) const;
    void scheduleTakeOver(std::vector<TrackEntry>& entries) const;
    float durationOf(const std::string& animation) const;
};

}  // namespace eng
