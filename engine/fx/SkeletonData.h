// The parsed form of a skeleton json + atlas pair (the format is described in Skeleton.cpp).
// Lengths (bone and attachment positions, attachment sizes, translate keys, the skeleton's
// size) are already multiplied by the scale the data was loaded with.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

struct SkeletonRegion {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;  // pixels in the page, top-left origin
};

struct SkeletonAtlas {
    std::string page;  // the page picture's file name
    int width = 0, height = 0;
    std::vector<SkeletonRegion> regions;
    const SkeletonRegion* find(const std::string& name) const;
};

struct SkeletonBone {
    std::string name;
    int parent = -1;  // index of an earlier bone, or -1 for a root
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SkeletonSlot {
    std::string name;
    int bone = 0;
    std::string attachment;  // empty: nothing shown
};

struct SkeletonAttachment {
    std::string region;
    int regionIndex = 0;
    float x = 0, y = 0, rotation = 0, width = 0, height = 0;
};

struct SkeletonKey {
    float time = 0;
    float a = 0, b = 0;  // rotate: angle in a; translate and scale: x in a, y in b
};

struct SkeletonBoneTimeline {
    int bone = 0;
    std::vector<SkeletonKey> rotate, translate, scale;
};

struct SkeletonAnimationData {
    float duration = 0;
    std::vector<SkeletonBoneTimeline> bones;
};

struct SkeletonData {
    float width = 0, height = 0;
    std::vector<SkeletonBone> bones;
    std::vector<SkeletonSlot> slots;  // in drawing order
    // skin name -> slot name -> attachment name -> attachment
    std::map<std::string, std::map<std::string, std::map<std::string, SkeletonAttachment>>> skins;
    std::map<std::string, SkeletonAnimationData> animations;
    SkeletonAtlas atlas;

    const SkeletonAttachment* attachmentFor(const SkeletonSlot& slot) const;
    int findBone(const std::string& name) const;
};

// Parsers. On failure they return false / null and put the message to log in `error`.
bool parseSkeletonAtlas(const std::string& text, SkeletonAtlas& out, std::string& error);
std::shared_ptr<SkeletonData> parseSkeletonJson(const std::string& text, const SkeletonAtlas& atlas, float scale,
                                                std::string& error);

// Writers of the same formats: parsing what they write gives the same data again.
nlohmann::ordered_json skeletonDataToJson(const SkeletonData& data);
std::string skeletonAtlasToText(const SkeletonAtlas& atlas);

// The value of a timeline at `time`: the first key before it, the last after it, linear between.
void sampleSkeletonKeys(const std::vector<SkeletonKey>& keys, float time, float& a, float& b);

}  // namespace eng
