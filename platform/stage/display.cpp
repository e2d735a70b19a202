/*
 * Builds and edits the display tree and works out where its objects land on the stage. Each object
 * yields a matrix from its own frame to its parent's; chaining these upwards gives stage
 * positions, while boxes are gathered downwards through a group's children. The factories build an
 * object and hand it to insert(), the one place that links a child to a parent. Removal first
 * marks the whole subtree, cancelling what runs on it, and then unlinks its top from the parent.
 */
#include "platform/stage/display.h"

#include "platform/base/current.h"
#include "platform/base/trace.h"
#include "platform/stage/media.h"
#include "platform/stage/touch.h"
#include "platform/stage/transition.h"
#include "platform/time/timer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orv {

// ---- Affine -------------------------------------------------------------

Affine Affine::operator*(const Affine& o) const {
    Affine r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    // The offset of `o` passes through this matrix before ours is added: scale 2 with tx 10, times
    // an offset of 5, gives tx 20.
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

std::optional<Affine> Affine::inverse() const {
    const double det = double(a) * d - double(b) * c;
    // A zero scale on either axis flattens the object to a line or point, which has no way back.
    if (std::fabs(det) < 1e-12) return std::nullopt;
    Affine r;
    r.a = float(d / det);
    r.b = float(-b / det);
    r.c = float(-c / det);
    r.d = float(a / det);
    // Undoes the offset in the inverted frame: scale 2 with tx 10 has det 4, so tx is -20 / 4 =
    // -5, and 10 maps back to 0.
    r.tx = float((double(c) * ty - double(d) * tx) / det);
    r.ty = float((double(b) * tx - double(a) * ty) / det);
    return r;
}

const char* toString(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began:
        return "began";
    case TouchPhase::Moved:
        return "moved";
    case TouchPhase::Ended:
        return "ended";
    case TouchPhase::Cancelled:
        return "cancelled";
    }
    return "cancelled";
}

Bounds boxUnder(const Affine& m, float x0, float y0, float x1, float y1) {
    // All four corners are needed because rotation can make any of them the extreme: a 10 x 20 box
    // turned by 90 degrees spans x -20..0 and y 0..10.
    const Point p[4] = {m.apply({x0, y0}), m.apply({x1, y0}), m.apply({x0, y1}), m.apply({x1, y1})};
    Bounds b{p[0].x, p[0].y, p[0].x, p[0].y};
    for (const auto& q : p) {
        b.xMin = std::min(b.xMin, q.x);
        b.yMin = std::min(b.yMin, q.y);
        b.xMax = std::max(b.xMax, q.x);
        b.yMax = std::max(b.yMax, q.y);
    }
    return b;
}

namespace {

void unite(std::optional<Bounds>& acc, const Bounds& b) {
    // The first box is taken as it is; starting from a zero box would wrongly pull the origin into
    // the result.
    if (!acc) {
        acc = b;
        return;
    }
    acc->xMin = std::min(acc->xMin, b.xMin);
    acc->yMin = std::min(acc->yMin, b.yMin);
    acc->xMax = std::max(acc->xMax, b.xMax);
    acc->yMax = std::max(acc->yMax, b.yMax);
}

// Box of `obj` in the frame that `toFrame` maps its local frame into.
std::optional<Bounds> boxIn(const DisplayObject& obj, const Affine& toFrame) {
    // Visibility and alpha are not looked at, so hidden objects count towards the box too.
    if (obj.type() != ObjectType::Group) return boxUnder(toFrame, 0, 0, obj.width(), obj.height());
    const auto& g = static_cast<const Group&>(obj);
    // Stays empty for a group with no children, so empty groups nested in others add nothing to
    // the union.
    std::optional<Bounds> acc;
    for (const auto& child : g.children()) {
        if (auto b = boxIn(*child, toFrame * child->localToParent())) unite(acc, *b);
    }
    if (acc && g.clip) {
        // Only what shows through the clip counts.
        const Bounds& c = *g.clip;
        // Moves the frame's origin to the clip's corner, so the clip can be measured from (0, 0).
        // With scale 2 and tx 10, a clip starting at x 5 gives tx 20.
        Affine at = toFrame;
        at.tx = toFrame.a * c.xMin + toFrame.c * c.yMin + toFrame.tx;
        at.ty = toFrame.b * c.xMin + toFrame.d * c.yMin + toFrame.ty;
        const Bounds cb = boxUnder(at, 0, 0, c.width(), c.height());
        acc->xMin = std::max(acc->xMin, cb.xMin);
        acc->yMin = std::max(acc->yMin, cb.yMin);
        acc->xMax = std::min(acc->xMax, cb.xMax);
        acc->yMax = std::min(acc->yMax, cb.yMax);
        // Children wholly outside the clip make the group count as empty; boxes that merely touch
        // leave one of zero width or height.
        if (acc->xMin > acc->xMax || acc->yMin > acc->yMax) return std::nullopt;
    }
    return acc;
}

// make_shared needs a public constructor; these local subclasses lend one.
template <class T> struct Made final : T { Made() = default; };

void attach(Group* parent, const std::shared_ptr<DisplayObject>& obj) {
    (parent ? parent : &stage())->insert(obj);
}

} // namespace

// ---- DisplayObject ------------------------------------------------------

DisplayObject::~DisplayObject() = default;

Affine DisplayObject::localToParent() const {
    const double rad = double(rotation) * std::numbers::pi / 180.0;
    const float cs = float(std::cos(rad)), sn = float(std::sin(rad));
    Affine m;
    m.a = cs * xScale;
    m.b = sn * xScale;
    m.c = -sn * yScale;
    m.d = cs * yScale;
    m.tx = x;
    m.ty = y;
    float ox = 0, oy = 0;
    // The offset is in local units and goes through the matrix below, which makes the anchor the
    // pivot of rotation and scaling. A 100 x 50 leaf at (160, 284) with anchor 0.5 gets (-50,
    // -25), so its corner lands at (110, 259).
    if (type() != ObjectType::Group) {
        // Leaf objects: the anchor point of the box lands on (x, y).
        ox = -anchorX * width();
        oy = -anchorY * height();
    } else if (static_cast<const Group&>(*this).anchorChildren) {
        // Measured in the group's own frame, which does not involve its own localToParent(), so
        // this cannot recurse endlessly.
        const Bounds cb = static_cast<const Group&>(*this).childBounds();
        ox = -(cb.xMin + anchorX * cb.width());
        oy = -(cb.yMin + anchorY * cb.height());
    }
    m.tx += m.a * ox + m.c * oy;
    m.ty += m.b * ox + m.d * oy;
    return m;
}

Affine DisplayObject::localToStageTransform() const {
    if (stageRoot_) return Affine{};
    Affine m = localToParent();
    // Stops below the stage root, whose own position and scale never count. For a detached object
    // the walk ends at its topmost ancestor instead.
    for (const Group* p = parent_; p && !p->stageRoot_; p = p->parent_)
        m = p->localToParent() * m;
    return m;
}

Point DisplayObject::localToContent(float lx, float ly) const {
    return localToStageTransform().apply({lx, ly});
}

Point DisplayObject::contentToLocal(float sx, float sy) const {
    if (auto inv = localToStageTransform().inverse()) return inv->apply({sx, sy});
    // An object scaled to nothing has no local point to give; callers cannot tell this from a real
    // (0, 0).
    return {0, 0};
}

Bounds DisplayObject::contentBounds() const {
    const Affine m = localToStageTransform();
    if (auto b = boxIn(*this, m)) return *b;
    // With nothing to measure, the result is a zero-size box at the object's origin on the stage.
    const Point o = m.apply({0, 0});
    return {o.x, o.y, o.x, o.y};
}

float DisplayObject::effectiveAlpha() const {
    float a = alpha;
    for (const Group* p = parent_; p; p = p->parent_)
        a *= p->alpha;
    return a;
}

bool DisplayObject::onStage() const {
    if (removed_) return false;
    const DisplayObject* o = this;
    for (; o->parent_; o = o->parent_)
        if (!o->isVisible) return false;
    // The loop ends at the topmost ancestor, which is the stage root only when the object is
    // attached.
    return o->stageRoot_ && o->isVisible;
}

void DisplayObject::toFront() {
    if (!parent_ || removed_) return;
    // Inserting into the same parent only reorders: the child is unlinked and put back, with its
    // timers and listener kept.
    parent_->insert(shared_from_this());
}

void DisplayObject::toBack() {
    if (!parent_ || removed_) return;
    parent_->insert(0, shared_from_this());
}

void DisplayObject::removeSelf() {
    if (removed_ || stageRoot_) return;
    // Keeps this object alive to the end even when the parent held the last
    // reference (removal from inside its own handler).
    const auto self = weak_from_this().lock();
    Group* p = parent_;
    // Marking comes before unlinking, so onRemoved() still finds parent() set.
    markRemoved();
    if (p) p->detach(this);
}

void DisplayObject::markRemoved() {
    if (removed_) return;
    // Set before the steps below, so a nested removal of the same object returns at once and
    // onRemoved() runs once.
    removed_ = true;
    cancelTransitions(*this);
    cancelTimers(*this);
    releaseFocus(*this);
    touch_ = nullptr;
    onRemoved();
    if (type() == ObjectType::Group) {
        auto& g = static_cast<Group&>(*this);
        // Taking the list out keeps the children alive through the loop and keeps it steady if a
        // child's onRemoved() touches this group.
        const auto kids = std::move(g.children_);
        g.children_.clear();
        for (const auto& k : kids) {
            k->markRemoved();
            k->parent_ = nullptr;
        }
    }
}

// ---- Group --------------------------------------------------------------

Group::~Group() {
    // Children can outlive the group through other shared pointers, so their raw back-reference
    // must not be left dangling.
    for (const auto& k : children_)
        if (k->parent_ == this) k->parent_ = nullptr;
}

std::shared_ptr<Group> Group::create() {
    return std::make_shared<Made<Group>>();
}

float Group::width() const {
    return childBounds().width();
}
float Group::height() const {
    return childBounds().height();
}

Bounds Group::childBounds() const {
    if (auto b = boxIn(*this, Affine{})) return *b;
    return {};
}

void Group::insert(std::shared_ptr<DisplayObject> child) {
    insert(children_.size(), std::move(child));
}

void Group::insert(size_t index, std::shared_ptr<DisplayObject> child) {
    if (!child || child.get() == this || child->removed_) return;
    // A group placed inside its own descendant would make every walk along the parents endless.
    for (const Group* p = this; p; p = p->parent_)
        if (p == child.get()) return; // would make a cycle
    if (removed_) {
        // Building into a removed screen: the new object is born inert.
        child->markRemoved();
        return;
    }
    if (Group* old = child->parent_) {
        if (old == this) {
            auto it = std::find(children_.begin(), children_.end(), child);
            // Unlinking shifts later siblings down by one. Moving B in [A, B, C, D] to index 3
            // uses 2 after the unlink and gives [A, C, B, D], still just below D.
            if (it != children_.end() && size_t(it - children_.begin()) < index) --index;
        }
        old->detach(child.get());
    }
    // An index past the end means the top.
    index = std::min(index, children_.size());
    child->parent_ = this;
    children_.insert(children_.begin() + std::ptrdiff_t(index), std::move(child));
}

void Group::detach(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    auto keep = *it; // the child may be destroyed only after it is unlinked
    children_.erase(it);
    keep->parent_ = nullptr;
}

StageRoot::StageRoot() : root(Group::create()) {
    root->name = "stage";
    root->stageRoot_ = true;
}

StageRoot::~StageRoot() {
    // Goes through removal rather than plain destruction, so objects still held elsewhere become
    // inert too.
    clear();
}

void StageRoot::clear() {
    const auto kids = root->children(); // removal edits the list
    for (const auto& k : kids)
        k->removeSelf();
}

Group& stage() {
    return *Current<StageRoot>::require().root;
}

// ---- Leaf objects -------------------------------------------------------

void Text::setText(const std::string& text) {
    text_ = text;
    measure();
}

void Text::setFontSize(float size) {
    size_ = size;
    measure();
}

void Text::measure() {
    // The size is stored, so width() and height() only read it; a change of text, font or size
    // needs a new call.
    const TextSize s = mediaProbe().measureText(text_, font_, size_);
    w_ = s.w;
    h_ = s.h;
}

// ---- Factories ----------------------------------------------------------

std::shared_ptr<Group> newGroup(Group* parent) {
    auto g = Group::create();
    attach(parent, g);
    return g;
}

std::shared_ptr<Image> newImage(Group* parent, const std::string& file, float w, float h) {
    // Probed even though the size is given: this detects a missing file and supplies the natural
    // pixel size.
    const auto size = mediaProbe().imageSize(file);
    if (!size) {
        trace().record("missing", {{"file", file}, {"what", "image"}});
        return nullptr;
    }
    auto img = std::make_shared<Made<Image>>();
    img->file_ = file;
    img->w_ = w;
    img->h_ = h;
    img->pw_ = size->w;
    img->ph_ = size->h;
    attach(parent, img);
    return img;
}

std::shared_ptr<Image> newImage(Group* parent, const std::string& file) {
    const auto size = mediaProbe().imageSize(file);
    // Returning here records a missing file just once, as the other overload is then not reached.
    if (!size) {
        trace().record("missing", {{"file", file}, {"what", "image"}});
        return nullptr;
    }
    // A 640 x 1136 picture comes out at 320 x 568, the full stage.
    return newImage(parent, file, static_cast<float>(size->w) / 2.0f,
                    static_cast<float>(size->h) / 2.0f);
}

std::shared_ptr<Text> newText(Group* parent, const std::string& text, float x, float y,
                              const std::string& font, float size) {
    auto t = std::make_shared<Made<Text>>();
    t->text_ = text;
    t->font_ = font;
    t->size_ = size;
    t->x = x;
    t->y = y;
    // Fields are set directly, bypassing the setters, so the measuring has to be done here.
    t->measure();
    attach(parent, t);
    return t;
}

std::shared_ptr<Rect> newRect(Group* parent, float x, float y, float w, float h) {
    auto r = std::make_shared<Made<Rect>>();
    // The default anchor of 0.5 makes this point the centre.
    r->x = x;
    r->y = y;
    r->w_ = w;
    r->h_ = h;
    attach(parent, r);
    return r;
}

} // namespace orv
