#pragma once
// The followed machine's own body as the camera must keep off it: a box per drawn part (body,
// cab, wheels, the hitched implement), in the machine's own axes. Gathered again each frame, so
// an implement hitched or dropped counts at once.
#include <vector>

#include "platform/base/Math.h"

namespace hm {

class Transform;

class MachineShape {
public:
    // Every active renderer under `root`, `root` itself included.
    void Gather(const Transform& root);
    bool empty() const { return boxes_.empty(); }
    // Metres from `p` to the nearest part (0 inside one); very far with no parts.
    float Distance(const Vec3& p) const;
    // How far the machine reaches ahead of its origin along its heading, metres.
    float front() const { return front_; }

private:
    struct Box {
        Vec3 centre, half;
    };
    void add(const Transform& t);
    std::vector<Box> boxes_;
    Mat4 toLocal_{1.0f};
    float front_ = 0.0f;
};

}  // namespace hm
