#include "tools/photos/layout.h"

namespace orv::photos {

namespace {

struct Slot {
    float x, y, size; // on a 240 x 240 picture
};

std::vector<Slot> slotsFor(size_t count, const std::string& layout) {
    if (count == 1) {
        if (layout == "low") return {{120, 138, 160}};
        if (layout == "high") return {{120, 104, 160}};
        return {{120, 122, 172}};
    }
    if (count == 2) {
        if (layout == "stack") return {{120, 78, 108}, {120, 164, 108}};
        if (layout == "diag") return {{88, 90, 130}, {170, 168, 92}};
        // The second emoji as a small sign on the first one's lower right.
        if (layout == "badge") return {{108, 110, 160}, {176, 176, 96}};
        // Two things side by side, a little overlapping, as one scene.
        if (layout == "near") return {{84, 126, 124}, {164, 134, 112}};
        return {{66, 122, 104}, {174, 122, 104}};
    }
    if (layout == "tri") return {{120, 70, 96}, {66, 170, 96}, {174, 170, 96}};
    if (layout == "hero") return {{120, 104, 132}, {52, 190, 72}, {188, 190, 72}};
    if (layout == "column") return {{120, 46, 72}, {120, 120, 72}, {120, 194, 72}};
    // Three overlapping, as a heap or a group.
    if (layout == "pile") return {{80, 150, 104}, {160, 150, 104}, {120, 92, 104}};
    return {{44, 122, 74}, {120, 122, 74}, {196, 122, 74}};
}

} // namespace

std::vector<Placement> layoutPicture(const Recipe& r, int side) {
    const float k = float(side) / 240.0f;
    std::vector<Slot> slots = slotsFor(r.emoji.size(), r.layout);
    std::vector<Placement> out;
    for (size_t i = 0; i < slots.size(); ++i) {
        Slot s = slots[i];
        // One size given applies to all; a list gives each its own.
        if (!r.size.empty())
            s.size = float(r.size.size() == 1 ? r.size[0] : r.size[std::min(i, r.size.size() - 1)]);
        Placement p;
        p.cx = s.x * k;
        p.cy = s.y * k;
        p.height = s.size * k;
        if (!r.rot.empty())
            p.rotDeg = float(r.rot.size() == 1 ? r.rot[0] : (i < r.rot.size() ? r.rot[i] : 0));
        if (!r.flip.empty())
            p.flip = r.flip.size() == 1 ? bool(r.flip[0]) : (i < r.flip.size() && r.flip[i]);
        out.push_back(p);
    }
    return out;
}

} // namespace orv::photos
