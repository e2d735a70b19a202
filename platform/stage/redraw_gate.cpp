#include "platform/stage/redraw_gate.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <unordered_map>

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

// What a leaf object shows, apart from where: its picture, text or shape.
void addLeafLook(Hasher& h, const DisplayObject& obj) {
    h.add(obj.width());
    h.add(obj.height());
    switch (obj.type()) {
    case ObjectType::Group:
        break;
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

bool drawn(const DisplayObject& obj) {
    return !obj.isRemoved() && obj.isVisible && obj.alpha > 0;
}

void addObject(Hasher& h, const DisplayObject& obj) {
    // The object itself: one put in place of another with the same fields
    // (a picture file rewritten on disk) still counts as a change.
    h.add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&obj)));
    if (!drawn(obj)) {
        h.add(std::uint64_t{0});
        return;
    }
    h.add(static_cast<std::uint64_t>(obj.type()) + 1);
    for (float v :
         {obj.x, obj.y, obj.anchorX, obj.anchorY, obj.xScale, obj.yScale, obj.rotation, obj.alpha})
        h.add(v);
    if (obj.type() != ObjectType::Group) {
        addLeafLook(h, obj);
        return;
    }
    // A group's size follows from its children, which are summed up below.
    const auto& g = static_cast<const Group&>(obj);
    h.add(static_cast<std::uint64_t>(g.anchorChildren));
    if (g.clip)
        for (float v : {g.clip->xMin, g.clip->yMin, g.clip->xMax, g.clip->yMax})
            h.add(v);
    h.add(static_cast<std::uint64_t>(g.numChildren()));
    for (const auto& c : g.children())
        if (c) addObject(h, *c);
}

Bounds intersect(const Bounds& a, const Bounds& b) {
    return {std::max(a.xMin, b.xMin), std::max(a.yMin, b.yMin), std::min(a.xMax, b.xMax),
            std::min(a.yMax, b.yMax)};
}

bool empty(const Bounds& b) {
    return !(b.xMax > b.xMin && b.yMax > b.yMin); // NaN boxes are empty too
}

void unite(Bounds& into, const Bounds& b) {
    if (empty(b)) return;
    if (empty(into)) {
        into = b;
        return;
    }
    into = {std::min(into.xMin, b.xMin), std::min(into.yMin, b.yMin), std::max(into.xMax, b.xMax),
            std::max(into.yMax, b.yMax)};
}

// Every object the renderer would draw, in drawing order, with its look and
// its box on the stage (cut to the clips it is drawn under).
void collect(std::vector<RedrawGate::Drawn>& out, const DisplayObject& obj, const Affine& parent,
             float parentAlpha, const Bounds& clip, bool isRoot) {
    if (!drawn(obj)) return;
    const float alpha = parentAlpha * obj.alpha;
    // The stage itself is the frame everything is placed in.
    const Affine m = isRoot && !obj.parent() ? parent : parent * obj.localToParent();
    if (obj.type() == ObjectType::Group) {
        const auto& g = static_cast<const Group&>(obj);
        Bounds inner = clip;
        if (g.clip)
            inner = intersect(clip,
                              boxUnder(m, g.clip->xMin, g.clip->yMin, g.clip->xMax, g.clip->yMax));
        if (empty(inner)) return;
        for (const auto& c : g.children())
            if (c) collect(out, *c, m, alpha, inner, false);
        return;
    }
    // A rectangle's outline reaches half its width outside it; a pixel more
    // on every side covers what rounding to pixels touches.
    float pad = 1;
    if (obj.type() == ObjectType::Rect) pad += static_cast<const Rect&>(obj).strokeWidth / 2;
    Bounds box = boxUnder(m, 0, 0, obj.width(), obj.height());
    const float grow = pad * std::max(1.0f, std::sqrt(std::fabs(m.a * m.d - m.b * m.c)));
    box = intersect(clip, {box.xMin - grow, box.yMin - grow, box.xMax + grow, box.yMax + grow});
    if (empty(box)) return;
    Hasher shape;
    shape.add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&obj)));
    shape.add(static_cast<std::uint64_t>(obj.type()));
    for (float v : {alpha, clip.xMin, clip.yMin, clip.xMax, clip.yMax})
        shape.add(v);
    addLeafLook(shape, obj);
    Hasher look = shape;
    for (float v : {m.a, m.b, m.c, m.d, m.tx, m.ty})
        look.add(v);
    out.push_back({&obj, look.value(), shape.value(), m, obj.width(), obj.height(), box});
}

// How far the farthest corner of an object's box moved between two frames.
float cornerMove(const RedrawGate::Drawn& was, const RedrawGate::Drawn& is) {
    float most = 0;
    for (const Point p : {Point{0, 0}, Point{is.w, 0}, Point{0, is.h}, Point{is.w, is.h}}) {
        const Point a = was.m.apply(p), b = is.m.apply(p);
        most = std::max(most, std::hypot(b.x - a.x, b.y - a.y));
    }
    return most; // NaN when a transform is: no slight move
}

} // namespace

std::uint64_t contentSignature(const Group& group) {
    Hasher h;
    for (const auto& c : group.children())
        if (c) addObject(h, *c);
    return h.value();
}

bool RedrawGate::onlySlightMoves() const {
    if (!(pixelsPerUnit_ > 0) || now_.size() != last_.size()) return false;
    const float slight = 0.5f / pixelsPerUnit_;
    bool moved = false;
    for (size_t i = 0; i < now_.size(); ++i) {
        const Drawn &was = last_[i], &is = now_[i];
        if (was.obj != is.obj) return false;
        if (was.look == is.look) continue;
        if (was.shape != is.shape || !(cornerMove(was, is) < slight)) return false;
        moved = true;
    }
    return moved;
}

Damage RedrawGate::damage(const DisplayObject& root, float fullShare) {
    now_.clear();
    const Affine above = root.parent() ? root.parent()->localToStageTransform() : Affine{};
    // Nothing is drawn off the stage, however far an object reaches.
    const Bounds stageBox{0, 0, screenWidth, screenHeight};
    collect(now_, root, above, 1.0f, stageBox, true);

    Hasher scene;
    for (const Drawn& n : now_)
        scene.add(n.look);
    const bool moving = scene.value() != seen_;
    seen_ = scene.value();
    // Against the frame last drawn, so slight moves add up while they wait.
    holding_ = !invalid_ && moving && onlySlightMoves();
    if (holding_) return {};

    Damage d;
    if (invalid_) {
        d.full = true;
    } else {
        bool sameOrder = true;
        // The common case: the same objects in the same order, some changed.
        if (now_.size() == last_.size()) {
            for (size_t i = 0; i < now_.size() && sameOrder; ++i)
                sameOrder = now_[i].obj == last_[i].obj;
        } else {
            sameOrder = false;
        }
        if (sameOrder) {
            for (size_t i = 0; i < now_.size(); ++i)
                if (now_[i].look != last_[i].look) {
                    unite(d.box, now_[i].box);
                    unite(d.box, last_[i].box);
                }
        } else {
            // Objects came or went: their boxes change. If the ones on both
            // frames changed their order, what overlaps is stacked anew.
            std::unordered_map<const DisplayObject*, size_t> before;
            before.reserve(last_.size());
            for (size_t i = 0; i < last_.size(); ++i)
                before.emplace(last_[i].obj, i);
            std::vector<bool> kept(last_.size(), false);
            size_t previous = 0;
            bool first = true;
            for (const Drawn& n : now_) {
                const auto it = before.find(n.obj);
                if (it == before.end()) {
                    unite(d.box, n.box);
                    continue;
                }
                const size_t i = it->second;
                if (!first && i < previous) d.full = true;
                first = false;
                previous = i;
                kept[i] = true;
                if (last_[i].look != n.look) {
                    unite(d.box, n.box);
                    unite(d.box, last_[i].box);
                }
            }
            for (size_t i = 0; i < last_.size(); ++i)
                if (!kept[i]) unite(d.box, last_[i].box);
        }
        d.box = intersect(d.box, stageBox);
        if (empty(d.box)) d.box = {};
        if (!d.full && d.box.width() * d.box.height() > fullShare * screenWidth * screenHeight)
            d.full = true;
    }
    if (d.full) d.box = stageBox;
    invalid_ = false;
    last_.swap(now_);
    return d;
}

} // namespace orv
