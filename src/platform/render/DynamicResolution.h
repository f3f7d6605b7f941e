#pragma once
// The 3D view's scale, following the measured frame time toward the frame budget: down when the
// frames run over it, back up, a small step at a time, once they run well under. The interface
// is drawn at the window's full resolution whatever this says.
namespace hm {

class DynamicResolution {
public:
    // Frames aim this far under the budget, so that a slower frame still makes it.
    static constexpr double kAim = 0.85;
    // Scales move in steps of this much; the view's pixels cost about the square of the scale.
    static constexpr float kStep = 0.025f;

    void Reset(float scale);
    // One frame's work (its start to its present) in milliseconds against the budget; returns
    // the scale for the next frame, within [lo, hi].
    float Update(double workMs, double budgetMs, float lo, float hi);
    float scale() const { return scale_; }

private:
    float scale_ = 1.0f;
    double smoothed_ = -1.0;  // the recent frames' work, milliseconds
    int hold_ = 0;            // frames before the next change, so each change shows in the time
};

}  // namespace hm
