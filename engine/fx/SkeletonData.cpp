// Reading and writing skeleton json + atlas files. The format is described at the top of
// Skeleton.cpp. Anything the format does not allow (a bone whose parent comes later, a slot on
// an unknown bone, an attachment naming a region the atlas lacks, keys out of time order, a
// number that is not finite or absurdly large) rejects the whole file.
#include "engine/fx/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/fx/Skeleton.h"
#include "engine/platform/FileUtils.h"

namespace eng {
namespace {

using json = nlohmann::json;

// Content errors report this one text whatever their cause; only a json syntax error carries the
// parser's own words to the caller.
const char* const kBadSkeleton = "Error reading skeleton data file.";
const char* const kBadAtlas = "Error reading atlas file.";

// Thrown inside the json reader for content the format does not allow.
struct BadData {};

// Largest size a number in the json may have, tested before any scaling. With the scale limited to
// 1000, a length reaches at most 1e12, well inside the range of a float.
constexpr double kLargest = 1e9;

// A missing or null key gives `fallback`, but a value of the wrong type throws, so "x": "5"
// rejects the file instead of quietly becoming 0.
float number(const json& object, const char* key, float fallback) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return fallback;
    if (!it->is_number()) throw BadData{};
    double v = it->get<double>();
    // The size test alone would let NaN pass, since comparing with NaN is false.
    if (!std::isfinite(v) || std::fabs(v) > kLargest) throw BadData{};
    return static_cast<float>(v);
}

std::string text(const json& object, const char* key, const std::string& fallback) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return fallback;
    if (!it->is_string()) throw BadData{};
    return it->get<std::string>();
}

// Returns a reference into `parent`, or to a static empty object when the key is missing or null.
// The static is needed because callers loop over the result after this function has returned.
const json& objectAt(const json& parent, const char* key) {
    static const json empty = json::object();
    auto it = parent.find(key);
    if (it == parent.end() || it->is_null()) return empty;
    if (!it->is_object()) throw BadData{};
    return *it;
}

const json& arrayAt(const json& parent, const char* key) {
    static const json empty = json::array();
    auto it = parent.find(key);
    if (it == parent.end() || it->is_null()) return empty;
    if (!it->is_array()) throw BadData{};
    return *it;
}

// Reads one timeline. `a` and `b` name the json fields; a null `b` means single-valued keys, whose
// second value is stored as 0. `scale` multiplies both values, so a translate x of 10 read at
// scale 0.5 is kept as 5.
std::vector<SkeletonKey> readKeys(const json& list, const char* a, const char* b, float fallback, float scale) {
    if (!list.is_array()) throw BadData{};
    std::vector<SkeletonKey> keys;
    for (const json& k : list) {
        if (!k.is_object()) throw BadData{};
        SkeletonKey key;
        key.time = number(k, "time", 0);
        key.a = number(k, a, fallback) * scale;
        key.b = b ? number(k, b, fallback) * scale : 0;
        // Equal times are allowed and make a jump: with two keys at 1 s between others, sampling
        // at exactly 1 s gives the second one's value. Falling times would break the binary search
        // in sampleSkeletonKeys.
        if (!keys.empty() && key.time < keys.back().time) throw BadData{};
        keys.push_back(key);
    }
    return keys;
}

// Removes the '\r' of CRLF files and trailing blanks. Leading blanks must stay, because the atlas
// reader tells region properties from names by them.
void trimLine(std::string& s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
}

// "W,H" or "X,Y": two non-negative integers.
bool readPair(const std::string& value, int& a, int& b) {
    // The terminating zero is neither a space nor a digit, so the scans below stop at the end of
    // the text without a length check.
    const char* p = value.c_str();
    auto one = [&](int& out) {
        while (*p == ' ') ++p;
        if (*p < '0' || *p > '9') return false;
        long v = 0;
        while (*p >= '0' && *p <= '9') {
            v = v * 10 + (*p - '0');
            // Tested after each digit, so `v` cannot overflow however long the number is. 1000000
            // is accepted and 1000001 is not, which also keeps x + width within an int.
            if (v > 1000000) return false;
            ++p;
        }
        while (*p == ' ') ++p;
        out = static_cast<int>(v);
        return true;
    };
    if (!one(a) || *p != ',') return false;
    ++p;
    // Nothing may follow the second number, so "1,2,3" fails. `a` has already been written by
    // then, so the outputs mean nothing after a false return.
    return one(b) && *p == '\0';
}

}  // namespace

// The pointer goes into `regions` and is good only until that vector grows or is replaced.
const SkeletonRegion* SkeletonAtlas::find(const std::string& name) const {
    for (const auto& r : regions)
        if (r.name == name) return &r;
    return nullptr;
}

// Bones are found by their place in file order, and that index is what slots, timelines and child
// bones store. Reordering `bones` would break them all.
int SkeletonData::findBone(const std::string& name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

// Looks in the "default" skin only, by slot name and then attachment name. The parser does not
// check that a slot's attachment exists, so null is a normal result here and draw() leaves such a
// slot out. The pointer belongs to this data.
const SkeletonAttachment* SkeletonData::attachmentFor(const SkeletonSlot& slot) const {
    if (slot.attachment.empty()) return nullptr;
    auto skin = skins.find("default");
    if (skin == skins.end()) return nullptr;
    auto s = skin->second.find(slot.name);
    if (s == skin->second.end()) return nullptr;
    auto a = s->second.find(slot.attachment);
    return a == s->second.end() ? nullptr : &a->second;
}

// Works line by line through three stages: page name, page properties, then region blocks. `out`
// is cleared at the start and again on failure, so a false return never leaves a half-read atlas
// behind.
bool parseSkeletonAtlas(const std::string& input, SkeletonAtlas& out, std::string& error) {
    out = SkeletonAtlas{};
    std::istringstream in(input);
    std::string line;
    bool havePage = false, havePageSize = false;
    SkeletonRegion* region = nullptr;
    bool regionXY = false, regionSize = false;
    // Also true while there is no region yet, which lets the first region name through and allows
    // an atlas with no regions at all.
    auto regionDone = [&] { return !region || (regionXY && regionSize); };
    while (std::getline(in, line)) {
        trimLine(line);
        if (line.empty()) continue;
        bool indented = line[0] == ' ' || line[0] == '\t';
        size_t start = line.find_first_not_of(" \t");
        std::string body = line.substr(start);
        size_t colon = body.find(':');
        // The first line that is not blank is the page name whatever it holds, even a colon.
        if (!havePage) {
            if (indented) break;
            out.page = body;
            havePage = true;
            continue;
        }
        // Page properties end at the first region. After that an unindented line is a region name
        // even with a colon in it, so "arm:left" can name a later region but not the first.
        if (!indented && colon != std::string::npos && !region) {
            // Page properties: "size: W,H"; others (format, filter, repeat) are ignored.
            std::string key = body.substr(0, colon), value = body.substr(colon + 1);
            if (key == "size") {
                if (!readPair(value, out.width, out.height)) break;
                havePageSize = true;
            }
            continue;
        }
        if (!indented) {
            if (!havePageSize || !regionDone()) break;
            if (out.find(body)) break;  // one region per name
            out.regions.push_back(SkeletonRegion{body, 0, 0, 0, 0});
            // Taken again after each push_back, since growing the vector can move its elements and
            // leave the old pointer dangling.
            region = &out.regions.back();
            // Flags rather than values record what was read, because 0 is a valid coordinate and a
            // valid size.
            regionXY = regionSize = false;
            continue;
        }
        if (!region || colon == std::string::npos) break;
        std::string key = body.substr(0, colon), value = body.substr(colon + 1);
        if (key == "xy") {
            if (!readPair(value, region->x, region->y)) break;
            regionXY = true;
        } else if (key == "size") {
            if (!readPair(value, region->width, region->height)) break;
            regionSize = true;
        }
        // rotate, orig, offset, index: not used by our pictures, ignored.
    }
    bool ok = in.eof() && havePage && !out.page.empty() && havePageSize && regionDone();
    if (ok) {
        // A region may touch the page's edge: x 136 with width 120 on a 256 wide page gives 256
        // and passes, x 137 does not.
        for (const auto& r : out.regions) {
            if (r.x + r.width > out.width || r.y + r.height > out.height) ok = false;
        }
    }
    if (!ok) {
        error = kBadAtlas;
        out = SkeletonAtlas{};
    }
    return ok;
}

namespace {

// The parts of a skeleton file, in the order they refer to each other; each throws BadData on
// anything it cannot take.
void readBones(const json& root, float scale, SkeletonData& data) {
    for (const json& b : arrayAt(root, "bones")) {
        if (!b.is_object()) throw BadData{};
        SkeletonBone bone;
        bone.name = text(b, "name", "");
        if (bone.name.empty() || data.findBone(bone.name) >= 0) throw BadData{};
        std::string parent = text(b, "parent", "");
        if (!parent.empty()) {
            bone.parent = data.findBone(parent);
            if (bone.parent < 0) throw BadData{};
        }
        bone.x = number(b, "x", 0) * scale;
        bone.y = number(b, "y", 0) * scale;
        bone.rotation = number(b, "rotation", 0);
        bone.scaleX = number(b, "scaleX", 1);
        bone.scaleY = number(b, "scaleY", 1);
        data.bones.push_back(bone);
    }
    if (data.bones.empty()) throw BadData{};
}

void readSlots(const json& root, SkeletonData& data) {
    for (const json& s : arrayAt(root, "slots")) {
        if (!s.is_object()) throw BadData{};
        SkeletonSlot slot;
        slot.name = text(s, "name", "");
        slot.bone = data.findBone(text(s, "bone", ""));
        slot.attachment = text(s, "attachment", "");
        if (slot.name.empty() || slot.bone < 0) throw BadData{};
        for (const auto& other : data.slots)
            if (other.name == slot.name) throw BadData{};
        data.slots.push_back(slot);
    }
}

void readSkins(const json& root, const SkeletonAtlas& atlas, float scale, SkeletonData& data) {
    for (const auto& [skinName, skin] : objectAt(root, "skins").items()) {
        if (!skin.is_object()) throw BadData{};
        auto& skinOut = data.skins[skinName];
        for (const auto& slotItem : skin.items()) {
            const std::string& slotName = slotItem.key();
            const json& attachments = slotItem.value();
            bool known = std::any_of(data.slots.begin(), data.slots.end(),
                                     [&](const SkeletonSlot& s) { return s.name == slotName; });
            if (!known || !attachments.is_object()) throw BadData{};
            auto& slotOut = skinOut[slotName];
            for (const auto& [attachmentName, a] : attachments.items()) {
                if (!a.is_object()) throw BadData{};
                SkeletonAttachment att;
                att.region = text(a, "region", attachmentName);
                const SkeletonRegion* region = atlas.find(att.region);
                if (!region) throw BadData{};
                att.regionIndex = static_cast<int>(region - atlas.regions.data());
                att.x = number(a, "x", 0) * scale;
                att.y = number(a, "y", 0) * scale;
                att.rotation = number(a, "rotation", 0);
                att.width = number(a, "width", static_cast<float>(region->width)) * scale;
                att.height = number(a, "height", static_cast<float>(region->height)) * scale;
                slotOut[attachmentName] = att;
            }
        }
    }
}

void readAnimations(const json& root, float scale, SkeletonData& data) {
    for (const auto& [animName, anim] : objectAt(root, "animations").items()) {
        if (!anim.is_object()) throw BadData{};
        SkeletonAnimationData out;
        float lastKey = 0;
        for (const auto& item : objectAt(anim, "bones").items()) {
            const std::string& boneName = item.key();
            const json& timelines = item.value();
            if (!timelines.is_object()) throw BadData{};
            SkeletonBoneTimeline t;
            t.bone = data.findBone(boneName);
            if (t.bone < 0) throw BadData{};
            static const json none = json::array();
            auto get = [&](const char* key) -> const json& {
                auto it = timelines.find(key);
                return it == timelines.end() || it->is_null() ? none : *it;
            };
            t.rotate = readKeys(get("rotate"), "angle", nullptr, 0, 1);
            t.translate = readKeys(get("translate"), "x", "y", 0, scale);
            t.scale = readKeys(get("scale"), "x", "y", 1, 1);
            for (const auto* keys : {&t.rotate, &t.translate, &t.scale})
                if (!keys->empty()) lastKey = std::max(lastKey, keys->back().time);
            out.bones.push_back(std::move(t));
        }
        out.duration = number(anim, "duration", lastKey);
        if (out.duration < 0) throw BadData{};
        data.animations[animName] = std::move(out);
    }
}

}  // namespace

std::shared_ptr<SkeletonData> parseSkeletonJson(const std::string& input, const SkeletonAtlas& atlas, float scale,
                                                std::string& error) {
    json root;
    try {
        root = json::parse(input);
    } catch (const json::exception& e) {  // a syntax error, or a number too large to hold
        error = e.what();
        return nullptr;
    }
    auto data = std::make_shared<SkeletonData>();
    data->atlas = atlas;
    try {
        if (!root.is_object()) throw BadData{};
        if (!std::isfinite(scale) || scale <= 0 || scale > 1000) throw BadData{};
        const json& skel = objectAt(root, "skeleton");
        data->width = number(skel, "width", 0) * scale;
        data->height = number(skel, "height", 0) * scale;

        readBones(root, scale, *data);
        readSlots(root, *data);
        readSkins(root, atlas, scale, *data);
        readAnimations(root, scale, *data);
    } catch (const BadData&) {
        error = kBadSkeleton;
        return nullptr;
    } catch (const json::exception&) {
        error = kBadSkeleton;
        return nullptr;
    }
    return data;
}

nlohmann::ordered_json skeletonDataToJson(const SkeletonData& data) {
    using oj = nlohmann::ordered_json;
    oj root;
    root["skeleton"] = {{"width", data.width}, {"height", data.height}};
    oj bones = oj::array();
    for (const auto& b : data.bones) {
        oj j = {{"name", b.name}};
        if (b.parent >= 0) j["parent"] = data.bones[static_cast<size_t>(b.parent)].name;
        j["x"] = b.x;
        j["y"] = b.y;
        j["rotation"] = b.rotation;
        j["scaleX"] = b.scaleX;
        j["scaleY"] = b.scaleY;
        bones.push_back(j);
    }
    root["bones"] = bones;
    oj slots = oj::array();
    for (const auto& s : data.slots) {
        oj j = {{"name", s.name}, {"bone", data.bones[static_cast<size_t>(s.bone)].name}};
        if (!s.attachment.empty()) j["attachment"] = s.attachment;
        slots.push_back(j);
    }
    root["slots"] = slots;
    oj skins = oj::object();
    for (const auto& [skinName, skin] : data.skins) {
        oj sj = oj::object();
        for (const auto& [slotName, attachments] : skin) {
            oj aj = oj::object();
            for (const auto& [name, a] : attachments)
                aj[name] = {{"region", a.region},     {"x", a.x},         {"y", a.y},
                            {"rotation", a.rotation}, {"width", a.width}, {"height", a.height}};
            sj[slotName] = aj;
        }
        skins[skinName] = sj;
    }
    root["skins"] = skins;
    oj animations = oj::object();
    for (const auto& [name, anim] : data.animations) {
        oj bj = oj::object();
        for (const auto& t : anim.bones) {
            oj tj = oj::object();
            auto keys = [](const std::vector<SkeletonKey>& ks, const char* a, const char* b) {
                oj list = oj::array();
                for (const auto& k : ks) {
                    oj kj = {{"time", k.time}, {a, k.a}};
                    if (b) kj[b] = k.b;
                    list.push_back(kj);
                }
                return list;
            };
            if (!t.rotate.empty()) tj["rotate"] = keys(t.rotate, "angle", nullptr);
            if (!t.translate.empty()) tj["translate"] = keys(t.translate, "x", "y");
            if (!t.scale.empty()) tj["scale"] = keys(t.scale, "x", "y");
            // A bone may appear twice in a json object only once; later timelines win when read.
            bj[data.bones[static_cast<size_t>(t.bone)].name] = tj;
        }
        animations[name] = {{"duration", anim.duration}, {"bones", bj}};
    }
    root["animations"] = animations;
    return root;
}

std::string skeletonAtlasToText(const SkeletonAtlas& atlas) {
    std::string out = atlas.page + "\nsize: " + std::to_string(atlas.width) + "," + std::to_string(atlas.height) + "\n";
    for (const auto& r : atlas.regions) {
        out += r.name + "\n  xy: " + std::to_string(r.x) + "," + std::to_string(r.y) +
               "\n  size: " + std::to_string(r.width) + "," + std::to_string(r.height) + "\n";
    }
    return out;
}

void sampleSkeletonKeys(const std::vector<SkeletonKey>& keys, float time, float& a, float& b) {
    if (keys.empty()) return;
    if (time <= keys.front().time) {
        a = keys.front().a;
        b = keys.front().b;
        return;
    }
    if (time >= keys.back().time) {
        a = keys.back().a;
        b = keys.back().b;
        return;
    }
    // First key after `time`; the one before it starts the segment.
    auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const SkeletonKey& k) { return t < k.time; });
    auto prev = next - 1;
    float span = next->time - prev->time;
    float f = span > 0 ? (time - prev->time) / span : 1;
    a = prev->a + (next->a - prev->a) * f;
    b = prev->b + (next->b - prev->b) * f;
}

std::shared_ptr<SkeletonData> loadSkeletonData(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    FileUtils& files = FileUtils::instance();
    std::string error;
    SkeletonAtlas atlas;
    std::vector<uint8_t> bytes;
    if (!files.getData(atlasFile, bytes)) {
        trace::missing(atlasFile);
        logText("Error reading atlas file.", LogLevel::Warning);
        return nullptr;
    }
    if (!parseSkeletonAtlas(std::string(bytes.begin(), bytes.end()), atlas, error)) {
        logText(error, LogLevel::Warning);
        return nullptr;
    }
    if (!FileUtils::isConfinedAssetName(atlas.page)) {
        logWarning("atlas file %s: page picture \"%s\" refused: it must name a file inside the asset folders",
                   atlasFile.c_str(), atlas.page.c_str());
        return nullptr;
    }
    size_t slash = atlasFile.rfind('/');
    if (slash != std::string::npos) atlas.page = atlasFile.substr(0, slash + 1) + atlas.page;

    if (!files.getData(jsonFile, bytes)) {
        trace::missing(jsonFile);
        logText("Error reading skeleton data file.", LogLevel::Warning);
        return nullptr;
    }
    auto data = parseSkeletonJson(std::string(bytes.begin(), bytes.end()), atlas, scale, error);
    if (!data) logText(error, LogLevel::Warning);
    return data;
}

// The names are copies, so the list stays usable after `data` is gone.
std::vector<std::string> skeletonAnimationNames(const SkeletonData& data) {
    std::vector<std::string> names;
    for (const auto& [name, anim] : data.animations) names.push_back(name);
    return names;
}

}  // namespace eng
