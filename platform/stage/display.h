#pragma once
// The display tree: groups, images, texts and rectangles on a 320 x 568
// logical stage. Plain C++: no SDL here, so it runs and tests at a fixed step.
//
// Ownership: a group owns its children (shared_ptr); the parent pointer is a
// back-reference. Removing an object removes its subtree, cancels its
// transitions, timers and touch listener, and leaves it inert: never drawn,
// touched or animated again. Code that acts later holds a std::weak_ptr (or
// checks isRemoved()).
#include "platform/time/timer.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv {

class Group;
class DisplayObject;

struct Color {
    float r = 1, g = 1, b = 1, a = 1; // 0..1
    // From 0..255 channel values, as the game's data gives them.
    static Color rgb255(int r, int g, int b, float a = 1.0f) {
        return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                static_cast<float>(b) / 255.0f, a};
    }
};

struct Point {
    float x = 0, y = 0;
};

struct Bounds {
    float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    [[nodiscard]] float width() const { return xMax - xMin; }
    [[nodiscard]] float height() const { return yMax - yMin; }
    [[nodiscard]] bool contains(float x, float y) const {
        return x >= xMin && x <= xMax && y >= yMin && y <= yMax;
    }
};

// 2D affine transform: [a c tx; b d ty].
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    [[nodiscard]] Point apply(Point p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    [[nodiscard]] Affine operator*(const Affine& o) const; // this after o
    [[nodiscard]] std::optional<Affine> inverse() const;
};

// The upright stage box round the corners (x0, y0)-(x1, y1) under `m`.
[[nodiscard]] Bounds boxUnder(const Affine& m, float x0, float y0, float x1, float y1);

enum class TouchPhase { Began, Moved, Ended, Cancelled };
[[nodiscard]] const char* toString(TouchPhase phase); // "began", "moved", ...

struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    float x = 0, y = 0;           // stage coordinates
    float xStart = 0, yStart = 0; // where the touch began
    int id = 0;
    DisplayObject* target = nullptr; // the object whose listener is called
};

// Returns true to consume the touch (it then goes no further down).
using TouchListener = std::function<bool(const TouchEvent&)>;

enum class ObjectType { Group, Image, Text, Rect };

class DisplayObject : public std::enable_shared_from_this<DisplayObject>, public TimerOwner {
public:
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    [[nodiscard]] virtual ObjectType type() const = 0;

    // Plain fields, set directly as the game code does; transitions animate them.
    std::string name;
    float x = 0, y = 0;
    float anchorX = 0.5f, anchorY = 0.5f; // which point of the object sits at (x, y)
    float xScale = 1, yScale = 1;
    float rotation = 0; // degrees, clockwise
    float alpha = 1;    // 0..1
    bool isVisible = true;
    // Lets a fully transparent (or invisible) object still catch touches.
    bool isHitTestable = false;

    // Untransformed size in local units (images: the size asked for; texts:
    // the rendered size; rects: the rectangle; groups: their children's box).
    [[nodiscard]] virtual float width() const = 0;
    [[nodiscard]] virtual float height() const = 0;

    [[nodiscard]] Group* parent() const { return parent_; }
    // isRemoved() (a TimerOwner's): removed from the tree for good.

    // Removes the object and its subtree from the tree for good. Safe from
    // inside the object's own touch handler or transition completion.
    void removeSelf();

    void setTouchListener(TouchListener listener) { touch_ = std::move(listener); }
    [[nodiscard]] const TouchListener& touchListener() const { return touch_; }

    // Transform from this object's local coordinates (origin at its top-left
    // corner for leaf objects, at (0,0) for groups) to stage coordinates.
    [[nodiscard]] Affine localToStageTransform() const;
    [[nodiscard]] Point localToContent(float lx, float ly) const; // local -> stage
    [[nodiscard]] Point contentToLocal(float sx, float sy) const; // stage -> local
    // Axis-aligned box on the stage, all transforms applied.
    [[nodiscard]] Bounds contentBounds() const;

    // Effective opacity, parents included.
    [[nodiscard]] float effectiveAlpha() const;
    // Visible and every parent visible, and attached to the stage.
    [[nodiscard]] bool onStage() const;

    void toFront(); // top of its parent's children
    void toBack();

    [[nodiscard]] std::weak_ptr<DisplayObject> weak() { return weak_from_this(); }

    // Transform from this object's local frame to its parent's frame (the
    // renderer composes these down the tree).
    [[nodiscard]] Affine localToParent() const;

protected:
    DisplayObject() = default;
    // Called once when the object is removed, after its transitions, timers
    // and listener are gone (subclasses drop their own frame work here).
    virtual void onRemoved() {}

private:
    friend class Group;
    friend struct StageRoot;
    void markRemoved(); // recursive: cancels transitions, timers, listener
    Group* parent_ = nullptr;
    bool stageRoot_ = false; // the root of an engine's tree: never removed, never moved
    TouchListener touch_;
};

class Group : public DisplayObject {
public:
    [[nodiscard]] ObjectType type() const override { return ObjectType::Group; }
    [[nodiscard]] float width() const override;
    [[nodiscard]] float height() const override;

    // Adds (or moves) a child on top; insert at an index (0 = bottom).
    void insert(std::shared_ptr<DisplayObject> child);
    void insert(size_t index, std::shared_ptr<DisplayObject> child);
    [[nodiscard]] size_t numChildren() const { return children_.size(); }
    [[nodiscard]] const std::shared_ptr<DisplayObject>& child(size_t index) const {
        return children_.at(index);
    }
    [[nodiscard]] const std::vector<std::shared_ptr<DisplayObject>>& children() const {
        return children_;
    }
    // Local box of the children (empty box at 0,0 when none).
    [[nodiscard]] Bounds childBounds() const;

    // When set, the group is positioned by a point of its children's box:
    // (anchorX, anchorY) of childBounds() sits at (x, y), as for leaf
    // objects ("anchor the group at its centre"). Off by default: then the
    // group's origin sits at (x, y) and its anchor does not apply.
    bool anchorChildren = false;

    // Children are drawn and touched only inside this box (local units);
    // the scroll view uses it to cut its content to its window.
    std::optional<Bounds> clip;

    static std::shared_ptr<Group> create();
    ~Group() override;

protected:
    Group() {
        anchorX = 0;
        anchorY = 0;
    }

private:
    friend class DisplayObject;
    void detach(DisplayObject* child);
    std::vector<std::shared_ptr<DisplayObject>> children_;
};

class Image : public DisplayObject {
public:
    [[nodiscard]] ObjectType type() const override { return ObjectType::Image; }
    [[nodiscard]] float width() const override { return w_; }
    [[nodiscard]] float height() const override { return h_; }
    void setSize(float w, float h) {
        w_ = w;
        h_ = h;
    }
    [[nodiscard]] const std::string& file() const { return file_; }
    // Multiplies the picture's colours (white shows the tint exactly).
    void setFillColor(Color tint) { tint_ = tint; }
    [[nodiscard]] Color fillColor() const { return tint_; }
    // Natural pixel size of the picture file.
    [[nodiscard]] int pixelWidth() const { return pw_; }
    [[nodiscard]] int pixelHeight() const { return ph_; }

private:
    friend std::shared_ptr<Image> newImage(Group*, const std::string&, float, float);
    friend std::shared_ptr<Image> newImage(Group*, const std::string&);

protected:
    Image() = default;

private:
    std::string file_;
    float w_ = 0, h_ = 0;
    int pw_ = 0, ph_ = 0;
    Color tint_;
};

class Text : public DisplayObject {
public:
    [[nodiscard]] ObjectType type() const override { return ObjectType::Text; }
    [[nodiscard]] float width() const override { return w_; }
    [[nodiscard]] float height() const override { return h_; }
    [[nodiscard]] const std::string& text() const { return text_; }
    void setText(const std::string& text); // re-measures
    [[nodiscard]] const std::string& font() const { return font_; }
    [[nodiscard]] float fontSize() const { return size_; }
    void setFontSize(float size); // re-measures
    void setFillColor(Color c) { color_ = c; }
    [[nodiscard]] Color fillColor() const { return color_; }

private:
    friend std::shared_ptr<Text> newText(Group*, const std::string&, float, float,
                                         const std::string&, float);

protected:
    Text() = default;

private:
    void measure();
    std::string text_, font_;
    float size_ = 12;
    float w_ = 0, h_ = 0;
    Color color_;
};

class Rect : public DisplayObject {
public:
    [[nodiscard]] ObjectType type() const override { return ObjectType::Rect; }
    [[nodiscard]] float width() const override { return w_; }
    [[nodiscard]] float height() const override { return h_; }
    void setSize(float w, float h) {
        w_ = w;
        h_ = h;
    }
    void setFillColor(Color c) { fill_ = c; }
    void setStrokeColor(Color c) { stroke_ = c; }
    Color fill_{1, 1, 1, 1};
    Color stroke_{0, 0, 0, 0};
    float strokeWidth = 0;
    float cornerRadius = 0;

private:
    friend std::shared_ptr<Rect> newRect(Group*, float, float, float, float);

protected:
    Rect() = default;

private:
    float w_ = 0, h_ = 0;
};

// Factories. `parent` may be null: the object then lies on the stage's top,
// above every layer (popups, status messages, the splash).
std::shared_ptr<Group> newGroup(Group* parent = nullptr);
// A picture scaled to w x h logical units. Null when the file is missing or
// unreadable, so the caller can fall back. Paths are relative to resources.
std::shared_ptr<Image> newImage(Group* parent, const std::string& file, float w, float h);
// A picture at its natural size (pixels / 2, the pictures being made at 2x).
std::shared_ptr<Image> newImage(Group* parent, const std::string& file);
// One line of text centred on (x, y) with the game's font name.
std::shared_ptr<Text> newText(Group* parent, const std::string& text, float x, float y,
                              const std::string& font, float size);
// A rectangle centred on (x, y).
std::shared_ptr<Rect> newRect(Group* parent, float x, float y, float w, float h);

// One engine's stage: the root of its tree. The engine owns it; stage() is
// the current engine's.
struct StageRoot {
    StageRoot();
    ~StageRoot();
    StageRoot(const StageRoot&) = delete;
    StageRoot& operator=(const StageRoot&) = delete;
    // Removes everything on the stage (with its timers, transitions and
    // listeners, in the engine in use).
    void clear();
    std::shared_ptr<Group> root;
};
Group& stage();

// Logical screen size.
inline constexpr float screenWidth = 320.0f;
inline constexpr float screenHeight = 568.0f;

} // namespace orv
