#include "app/scene_dump.h"

#include "platform/stage/focus.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace orv {

namespace {

const char* typeName(ObjectType t) {
    switch (t) {
    case ObjectType::Group:
        return "group";
    case ObjectType::Image:
        return "image";
    case ObjectType::Text:
        return "text";
    case ObjectType::Rect:
        return "rect";
    }
    return "group";
}

// Hundredths are plenty for positions and opacity, and keep the dump readable.
double tidy(float v) {
    return std::round(static_cast<double>(v) * 100.0) / 100.0;
}

// A subtree that cannot be reached marks every object in it untouchable.
void clearTouchable(nlohmann::json& j) {
    j["touchable"] = false;
    if (j.contains("children"))
        for (auto& c : j["children"])
            clearTouchable(c);
}

// Mirrors how touches are offered: a hidden or fully transparent object
// takes none unless it is hit-testable, and a hidden group that is not
// hit-testable hides its whole subtree from touches.
nlohmann::json dumpObject(const DisplayObject& obj, float alphaAbove, float touchAlphaAbove,
                          bool visibleAbove, bool hiddenAbove, const DisplayObject* focused) {
    const float alpha = alphaAbove * obj.alpha;
    const bool visible = visibleAbove && obj.isVisible;
    const float touchAlpha = touchAlphaAbove * obj.alpha;
    const bool hidden = hiddenAbove || !obj.isVisible || touchAlpha <= 0;
    const bool reachable = !hidden || obj.isHitTestable;

    nlohmann::json j = nlohmann::json::object();
    j["type"] = typeName(obj.type());
    j["name"] = obj.name;
    if (obj.type() == ObjectType::Text) j["text"] = static_cast<const Text&>(obj).text();
    if (obj.type() == ObjectType::Image) j["file"] = static_cast<const Image&>(obj).file();
    const Bounds b = obj.contentBounds();
    j["x"] = tidy(b.xMin);
    j["y"] = tidy(b.yMin);
    j["width"] = tidy(b.width());
    j["height"] = tidy(b.height());
    j["alpha"] = tidy(alpha);
    j["visible"] = visible;
    j["touchable"] = reachable && static_cast<bool>(obj.touchListener());
    if (&obj == focused) j["focused"] = true;
    if (obj.type() == ObjectType::Group) {
        nlohmann::json kids = nlohmann::json::array();
        const bool passHidden = hidden && !obj.isHitTestable;
        const float passTouchAlpha = hidden ? 1.0f : touchAlpha;
        for (const auto& child : static_cast<const Group&>(obj).children()) {
            if (!child || child->isRemoved()) continue;
            nlohmann::json c =
                dumpObject(*child, alpha, passTouchAlpha, visible, passHidden, focused);
            if (!reachable) clearTouchable(c); // touches never get past this group
            kids.push_back(std::move(c));
        }
        j["children"] = std::move(kids);
    }
    return j;
}

} // namespace

nlohmann::json dumpScene(const DisplayObject& root) {
    nlohmann::json j =
        dumpObject(root, root.parent() ? root.parent()->effectiveAlpha() : 1.0f, 1.0f,
                   root.parent() ? root.parent()->onStage() : true, false, focusedControl());
    if (root.isRemoved()) clearTouchable(j);
    return j;
}

} // namespace orv
