// Intrusive reference counting shared by every engine object.
// create() hands out an autoreleased object; a parent's addChild (or a RefPtr) keeps it alive,
// and the autorelease pool releases the creation reference at the end of the frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();      // frees the object when the count reaches zero
    Ref* autorelease();  // hands one reference to the current pool
    uint32_t getReferenceCount() const { return m_refCount; }

private:
    uint32_t m_refCount = 1;
};

// The pool the director drains once per frame.
class AutoreleasePool final {
public:
    static AutoreleasePool& instance();
    void add(Ref* object);
    void drain();  // releases every object added since the last drain
    bool contains(const Ref* object) const;
    size_t size() const { return m_objects.size(); }

private:
    std::vector<Ref*> m_objects;
};

}  // namespace eng
