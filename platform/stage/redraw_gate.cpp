#include "platform/stage/redraw_gate.h"

#include <bit>
#include <string>

namespace orv {

namespace {

// FNV-1a over the fields, 64 bits.
class Hasher {
public:
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h_ ^= b[i];
            h_ *= 0x100000001b3ull;
        }
    }
    void add(std::uint64_t v) { bytes(&v, sizeof v); }
    void add(float v) { add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(v))); }
    void add(const std::string& s) {
        add(static_cast<std::uint64_t>(s.size()));
        bytes(s.data(), s.size());
    }
    void add(const Color& c) {
        add(c.r);
        add(c.g);
        add(c.b);
        add(c.a);
    }
    [[nodiscard]] std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

void addObject(Hasher& h, const DisplayObject& obj) {
    // The object itself: one put in place of another with the same fields
    // (a picture file rewritten on disk) still counts as a change.
    h.add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&obj)));
    if (obj.isRemoved() || !obj.isVisible || obj.alpha <= 0) {
        h.add(std::uint64_t{0});
        return;
    }
    h.add(static_cast<std::uint64_t>(obj.type()) + 1);
    for (float v :
         {obj.x, obj.y, obj.anchorX, obj.anchorY, obj.xScale, obj.yScale, obj.rotation, obj.alpha})
        h.add(v);
    // A group's size follows from its children, which are summed up below.
    if (obj.type() != ObjectType::Group) {
        h.add(obj.width());
        h.add(obj.height());
    }
    switch (obj.type()) {
    case ObjectType::Group: {
        const auto& g = static_cast<const Group&>(obj);
        h.add(static_cast<std::uint64_t>(g.anchorChildren));
        if (g.clip)
            for (float v : {g.clip->xMin, g.clip->yMin, g.clip->xMax, g.clip->yMax})
                h.add(v);
        h.add(static_cast<std::uint64_t>(g.numChildren()));
        for (const auto& c : g.children())
            if (c) addObject(h, *c);
        break;
    }
    case ObjectType::Image: {
        const auto& i = static_cast<const Image&>(obj);
        h.add(i.file());
        h.add(i.fillColor());
        break;
    }
    case ObjectType::Text: {
        const auto& t = static_cast<const Text&>(obj);
        h.add(t.text());
        h.add(t.font());
        h.add(t.fontSize());
        h.add(t.fillColor());
        break;
    }
    case ObjectType::Rect: {
        const auto& r = static_cast<const Rect&>(obj);
        h.add(r.fill_);
        h.add(r.stroke_);
        h.add(r.strokeWidth);
        h.add(r.cornerRadius);
        break;
    }
    }
}

} // namespace

std::uint64_t sceneSignature(const DisplayObject& root) {
    Hasher h;
    addObject(h, root);
    return h.value();
}

std::uint64_t contentSignature(const Group& group) {
    Hasher h;
    for (const auto& c : group.children())
        if (c) addObject(h, *c);
    return h.value();
}

bool RedrawGate::due(const DisplayObject& root) {
    const std::uint64_t now = sceneSignature(root);
    if (!invalid_ && now == drawn_) return false;
    invalid_ = false;
    drawn_ = now;
    return true;
}

} // namespace orv
